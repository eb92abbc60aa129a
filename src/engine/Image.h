#pragma once
// Decoded pictures: PNG (libpng) and JPEG (libjpeg) from a file or from bytes (downloaded images).
// Pixels are RGBA, 8 bits a channel, rows top to bottom. Decoding refuses corrupt, truncated and
// oversized input (judged from the header, before any pixel buffer is allocated) and never crashes;
// a JPEG that libjpeg only warns about (cut short, damaged data) is refused as well.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Image : public Ref {
public:
    enum class Format { Unknown, PNG, JPEG };
    // 4096 x 4096: the largest texture the game's phones take.
    static constexpr uint64_t kMaxPixels = 4096ull * 4096ull;

    // An empty image, returned autoreleased; fill it with one of the init calls.
    static Image* create();
    Image() = default;

    // `path` is looked up with FileUtils::fullPathForFilename. False when missing or not a
    // decodable image; the image is left empty then.
    bool initWithImageFile(const std::string& path);
    bool initWithData(const uint8_t* data, size_t size);
    bool initWithData(const std::vector<uint8_t>& data) { return initWithData(data.data(), data.size()); }

    // The format the leading bytes announce (no decoding).
    static Format detectFormat(const uint8_t* data, size_t size);

    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    Format getFormat() const { return format_; }
    // False for JPEG and for PNG without an alpha channel or transparency chunk.
    bool hasAlpha() const { return hasAlpha_; }
    // width * height * 4 bytes.
    const std::vector<uint8_t>& getData() const { return pixels_; }

private:
    void reset();
    bool decodePng(const uint8_t* data, size_t size);
    bool decodeJpeg(const uint8_t* data, size_t size);

    int width_ = 0;
    int height_ = 0;
    Format format_ = Format::Unknown;
    bool hasAlpha_ = false;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
