#pragma once
// The request and reply body cipher: AES-128 in OFB mode through OpenSSL's EVP interface, one fresh
// context per call, the same key and IV both ways. Output has exactly the input's length.

#include <cstddef>
#include <string>

namespace net {

// `key` and `iv` are 16 bytes each (their first 16 characters are used; shorter ones fail).
// Returns false (and empties `out`) when the cipher cannot run.
bool aes128Ofb(const std::string& in, const std::string& key, const std::string& iv, std::string& out);
// The same from a buffer, into `out`, whose storage is reused when large enough.
bool aes128Ofb(const char* in, size_t size, const std::string& key, const std::string& iv, std::string& out);

}  // namespace net
