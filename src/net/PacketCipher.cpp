/*
 * Runs AES-128-OFB over a whole body in one call, with the string overload going through the
 * buffer overload.
 */
#include "net/PacketCipher.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace net {

bool aes128Ofb(const std::string& in, const std::string& key, const std::string& iv, std::string& out) {
    // The buffer overload clears its output before reading, so a separate string lets `in` and
    // `out` be the same object.
    std::string buf;
    if (!aes128Ofb(in.data(), in.size(), key, iv, buf)) {
        out.clear();
        return false;
    }
    out.swap(buf);
    return true;
}

bool aes128Ofb(const char* in, size_t size, const std::string& key, const std::string& iv, std::string& out) {
    out.clear();
    // A null input is accepted only with size 0. The upper bound keeps size + 16 within int, the
    // length type EVP takes.
    if (key.size() < 16 || iv.size() < 16 || (!in && size > 0) || size > static_cast<size_t>(INT_MAX - 16))
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    if (!ctx) return false;
    // OFB is its own inverse: encrypting and decrypting are the same keystream XOR.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ofb(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.data()),
                           reinterpret_cast<const unsigned char*>(iv.data())) != 1)
        return false;
    out.resize(size + 16);
    int len = 0;
    if (size > 0 &&
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                          reinterpret_cast<const unsigned char*>(in), static_cast<int>(size)) != 1) {
        out.clear();
        return false;
    }
    int tail = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len, &tail) != 1) {
        out.clear();
        return false;
    }
    // OFB adds no padding, so this drops the spare room: 5 input bytes give a 21-byte buffer, cut
    // back to 5.
    out.resize(static_cast<size_t>(len + tail));
    return true;
}

}  // namespace net
