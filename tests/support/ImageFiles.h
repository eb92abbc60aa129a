#pragma once
// Tiny real image files for tests: PNG and JPEG encoded with libpng and libjpeg, in memory or on disk.

#include <cstdint>
#include <string>
#include <vector>

namespace vqtest {

// A w x h PNG of one RGBA colour (colour type RGBA, 8 bits), encoded at the fastest level without
// filters.
std::vector<uint8_t> makePng(int w, int h, uint32_t rgba = 0xff0000ffu);
// A w x h baseline JPEG of one RGB colour.
std::vector<uint8_t> makeJpeg(int w, int h, uint32_t rgb = 0x00ff00u, int quality = 90);
// A PNG that announces w x h in its header but carries only a few rows of data: lets a test check
// that oversized images are refused from the header alone.
std::vector<uint8_t> makePngHeaderOnly(uint32_t w, uint32_t h);

// Writes `bytes` to `path`, creating parent folders; false on failure.
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace vqtest
