/*
 * Packs 32-bit pixels into three-byte RGB rows and has libpng encode them into a vector. encodePng
 * owns the pixel rows and the output; writeRows only borrows them while libpng runs, and a failure
 * there becomes an empty result.
 */
#include "PngWriter.h"

#include <png.h>

#include <vector>

namespace {

// Into memory: the file is written in one piece by the caller, whose writes are all checked.
void append(png_structp png, png_bytep data, png_size_t size) {
    auto& bytes = *static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    bytes.insert(bytes.end(), data, data + size);
}

// A real function rather than null, for which libpng would use its own flush, and that expects a
// FILE pointer.
void flushNothing(png_structp) {}

// libpng reports errors by longjmp; the rows are prepared before it starts.
bool writeRows(std::vector<unsigned char>& out, int width, int height, std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // An error in the calls below jumps back here with a nonzero value, and both structs are
    // freed. Keep objects with destructors out of the lines below, since the jump would skip them.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, append, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<unsigned char> encodePng(const std::uint32_t* pixels, int width, int height) {
    if (pixels == nullptr || width <= 0 || height <= 0) return {};
    const int w = width;
    // Widened before multiplying, so a large panel does not overflow int.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * height * 3);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        unsigned char* line = rgb.data() + static_cast<std::size_t>(y) * w * 3;
        rows[static_cast<std::size_t>(y)] = line;
        const std::uint32_t* source = pixels + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = source[x];
            // The casts keep the low byte: 0x00112233 gives 0x11, 0x22, 0x33, and the top byte is
            // dropped.
            line[x * 3] = static_cast<unsigned char>(p >> 16);
            line[x * 3 + 1] = static_cast<unsigned char>(p >> 8);
            line[x * 3 + 2] = static_cast<unsigned char>(p);
        }
    }
    std::vector<unsigned char> file;
    // Bytes appended before a failure are discarded, so the caller never gets a partial image.
    if (!writeRows(file, w, height, rows)) return {};
    return file;
}
