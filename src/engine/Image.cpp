/*
 * Turns PNG or JPEG bytes into one RGBA buffer. initWithImageFile checks the file size, loads the
 * bytes and passes them to initWithData, which picks the decoder from the leading bytes, not from
 * the file name. Both libraries report fatal errors through a callback that jumps back into the
 * decoding function with longjmp, so the vectors are owned one frame further out, by decodePng and
 * decodeJpeg. Size, format and alpha are stored only after a decoder has succeeded, and a failed
 * init leaves the image empty.
 */
#include "engine/Image.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/FileUtils.h"

namespace engine {

namespace {

// Files bigger than this are not pictures the game ships or downloads.
constexpr uintmax_t kMaxFileBytes = 128ull * 1024ull * 1024ull;

// The 64-bit parameters keep the product of two 32-bit sides from wrapping. The cap is on the
// area, not on each side: 16384 x 1024 passes just as 4096 x 4096 does, while 4097 x 4096 is
// refused.
bool pixelCountAllowed(uint64_t w, uint64_t h) { return w > 0 && h > 0 && w * h <= Image::kMaxPixels; }

// --- PNG ---

struct PngSource {
    const uint8_t* data;
    size_t size;
    // Never exceeds size, because pngRead checks the length before it advances; the subtraction
    // there relies on this.
    size_t offset;
};

struct PngErrorState {
    std::jmp_buf jump;
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // Compared with the remainder, since offset + length could wrap. png_error does not return, so
    // the copy below stays inside the input.
    if (length > src->size - src->offset) png_error(png, "truncated");
    std::memcpy(out, src->data + src->offset, length);
    src->offset += length;
}

// libpng requires that its error callback never returns. The jump lands in the setjmp branch of
// decodePngInto, which frees the libpng structs.
[[noreturn]] void pngFail(png_structp png, png_const_charp) {
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    std::longjmp(state->jump, 1);
}

// Replaces libpng's default handler, which prints to stderr. A warning alone does not make a PNG
// fail.
void pngWarn(png_structp, png_const_charp) {}

// Decodes into `pixels` (sized here). Only plain data lives in this frame across the setjmp: the
// vectors belong to the caller, so the longjmp skips no destructor.
bool decodePngInto(const uint8_t* data, size_t size, std::vector<uint8_t>& pixels,
                   std::vector<png_bytep>& rows, int* outW, int* outH, bool* outAlpha) {
    PngErrorState state;
    PngSource src{data, size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, pngFail, pngWarn);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Any png_error from here on resumes in this branch. png and info are not modified between the
    // setjmp and such a jump, so their values are still defined for the cleanup.
    if (setjmp(state.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, pngRead);
    png_read_info(png, info);

    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    // Refusals made here also go through png_error, so that they share the cleanup above.
    if (!pixelCountAllowed(w, h)) png_error(png, "too large");
    const int colorType = png_get_color_type(png, info);
    // Read before png_read_update_info, which rewrites info to describe the transformed output
    // instead of the file.
    const bool alpha =
        (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    // Together these calls bring each colour type to 8-bit RGBA. A 16-bit grey pixel, for example,
    // goes from 2 bytes to 1, then to 3 equal channels, then to 4 with the filler as opaque alpha.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below assume 4 bytes a pixel; with a wider row libpng would write past the
    // end of the buffer.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unexpected layout");

    pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    rows.resize(h);
    // These pointers go straight into pixels, which must not be resized until the read is over.
    // With w = 10, row 2 starts at byte 80.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its pixel data is refused too.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    *outW = static_cast<int>(w);
    *outH = static_cast<int>(h);
    *outAlpha = alpha;
    return true;
}

// --- JPEG ---

struct JpegError {
    // Must stay the first member: libjpeg only holds a pointer to mgr, and jpegFail casts that
    // pointer back to the whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which ends the process.
[[noreturn]] void jpegFail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Silences the printing only; libjpeg still counts warnings in num_warnings, which decides the
// result after decoding.
void jpegQuiet(j_common_ptr) {}

// `row` is scratch space for one RGB line. It comes from the caller because a longjmp would skip
// its destructor if it lived here.
bool decodeJpegInto(const uint8_t* data, size_t size, std::vector<uint8_t>& pixels, std::vector<uint8_t>& row,
                    int* outW, int* outH) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    // The error manager has to be in place before jpeg_create_decompress, which already reports
    // through it.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.output_message = jpegQuiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (!pixelCountAllowed(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Set after the header, since jpeg_read_header fills in a default, and before decompression
    // starts. Greyscale and YCbCr files are converted; libjpeg has no CMYK to RGB conversion, so
    // those files end in jpegFail.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const size_t w = cinfo.output_width, h = cinfo.output_height;
    pixels.assign(w * h * 4, 0);
    row.resize(w * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const size_t y = cinfo.output_scanline;
        JSAMPROW rowPtr = row.data();
        if (jpeg_read_scanlines(&cinfo, &rowPtr, 1) != 1) break;
        uint8_t* out = pixels.data() + y * w * 4;
        // Widens RGB to RGBA: pixel 2 is read from bytes 6 to 8 of the row and written to bytes 8
        // to 11 of the output line.
        for (size_t x = 0; x < w; ++x) {
            out[x * 4 + 0] = row[x * 3 + 0];
            out[x * 4 + 1] = row[x * 3 + 1];
            out[x * 4 + 2] = row[x * 3 + 2];
            out[x * 4 + 3] = 0xff;
        }
    }
    const bool complete = cinfo.output_scanline == cinfo.output_height;
    // libjpeg raises an error when asked to finish with scanlines still unread, so an incomplete
    // picture goes straight to the destroy call.
    if (complete) jpeg_finish_decompress(&cinfo);
    // libjpeg pads a truncated or damaged stream with grey and only warns: refuse those.
    const bool clean = complete && err.mgr.num_warnings == 0;
    jpeg_destroy_decompress(&cinfo);
    if (!clean) return false;
    *outW = static_cast<int>(w);
    *outH = static_cast<int>(h);
    return true;
}

}  // namespace

Image* Image::create() {
    auto* img = new Image();
    img->autorelease();
    return img;
}

// clear() alone would keep the capacity, which can be 64 MiB for a picture at the pixel cap.
void Image::reset() {
    width_ = height_ = 0;
    format_ = Format::Unknown;
    hasAlpha_ = false;
    pixels_.clear();
    pixels_.shrink_to_fit();
}

Image::Format Image::detectFormat(const uint8_t* data, size_t size) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data) return Format::Unknown;
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return Format::PNG;
    if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return Format::JPEG;
    return Format::Unknown;
}

bool Image::initWithImageFile(const std::string& path) {
    reset();
    if (path.empty()) return false;
    FileUtils* files = FileUtils::getInstance();
    std::error_code ec;
    // Checked before loading, so an oversized file is never read into memory. With the error_code
    // overload a missing file sets ec instead of throwing.
    const uintmax_t bytes = std::filesystem::file_size(files->fullPathForFilename(path), ec);
    if (ec || bytes > kMaxFileBytes) return false;
    bool ok = false;
    const std::vector<uint8_t> data = files->getFileData(path, &ok);
    return ok && initWithData(data.data(), data.size());
}

bool Image::initWithData(const uint8_t* data, size_t size) {
    reset();
    switch (detectFormat(data, size)) {
        case Format::PNG:
            if (!decodePng(data, size)) break;
            format_ = Format::PNG;
            return true;
        case Format::JPEG:
            if (!decodeJpeg(data, size)) break;
            format_ = Format::JPEG;
            return true;
        case Format::Unknown:
            break;
    }
    // The decoders write into pixels_ directly, so a failure halfway can leave it sized and partly
    // filled.
    reset();
    return false;
}

bool Image::decodePng(const uint8_t* data, size_t size) {
    std::vector<png_bytep> rows;
    int w = 0, h = 0;
    bool alpha = false;
    if (!decodePngInto(data, size, pixels_, rows, &w, &h, &alpha)) return false;
    width_ = w;
    height_ = h;
    hasAlpha_ = alpha;
    return true;
}

bool Image::decodeJpeg(const uint8_t* data, size_t size) {
    std::vector<uint8_t> row;
    int w = 0, h = 0;
    if (!decodeJpegInto(data, size, pixels_, row, &w, &h)) return false;
    width_ = w;
    height_ = h;
    hasAlpha_ = false;
    return true;
}

}  // namespace engine
