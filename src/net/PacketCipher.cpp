#include "net/PacketCipher.h"

#include <openssl/evp.h>

#include <memory>

namespace net {

bool aes128Ofb(const std::string& in, const std::string& key, const std::string& iv, std::string& out) {
    out.clear();
    if (key.size() < 16 || iv.size() < 16) return false;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    if (!ctx) return false;
    // OFB is its own inverse: encrypting and decrypting are the same keystream XOR.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ofb(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.data()),
                           reinterpret_cast<const unsigned char*>(iv.data())) != 1)
        return false;
    std::string buf(in.size() + 16, '\0');
    int len = 0;
    if (!in.empty() && EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(buf.data()), &len,
                                         reinterpret_cast<const unsigned char*>(in.data()),
                                         static_cast<int>(in.size())) != 1)
        return false;
    int tail = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(buf.data()) + len, &tail) != 1)
        return false;
    buf.resize(static_cast<size_t>(len + tail));
    out.swap(buf);
    return true;
}

}  // namespace net
