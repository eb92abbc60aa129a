#pragma once
// The 64-bit FNV-1a hash the golden replays pin their digests with.

#include <cstdint>
#include <string>

namespace vqtest {

inline uint64_t fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace vqtest
