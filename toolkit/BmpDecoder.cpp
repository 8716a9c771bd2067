/*
 * Turns a palette BMP blob into 32-bit pixels: the header is read field by field, the palette is
 * expanded to 0x00RRGGBB, and each index byte is then looked up in it. The sizes the header claims
 * are checked against the blob's length before the data behind them is read.
 */
#include "BmpDecoder.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Also keeps stride times height at 2^28 or less, so that product cannot overflow.
constexpr int kMaxSide = 16384;

std::uint32_t read32(const unsigned char* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}
std::uint16_t read16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

std::optional<PixelBuffer> decodeBmp(const unsigned char* data, std::size_t size) {
    constexpr std::size_t kFileHeader = 14;
    // 54 bytes cover every fixed header field read below.
    if (data == nullptr || size < kFileHeader + 40 || data[0] != 'B' || data[1] != 'M') return {};
    const std::size_t pixelOffset = read32(data + 10);
    const std::size_t infoSize = read32(data + 14);
    const auto width = static_cast<std::int32_t>(read32(data + 18));
    const auto rawHeight = static_cast<std::int32_t>(read32(data + 22));
    const std::uint16_t bitsPerPixel = read16(data + 28);
    const std::uint32_t compression = read32(data + 30);
    std::uint32_t colours = read32(data + 46);
    if (bitsPerPixel != 8 || compression != 0 || infoSize < 40) return {};
    // This value has no positive counterpart in 32 bits, so abs would overflow.
    if (rawHeight == INT32_MIN) return {};
    const int height = std::abs(rawHeight);
    if (width <= 0 || width > kMaxSide || height == 0 || height > kMaxSide) return {};
    if (colours == 0 || colours > 256) colours = 256;

    const std::size_t paletteOffset = kFileHeader + infoSize;
    if (paletteOffset + std::size_t{colours} * 4 > size) return {};
    // Zero-filled, so an index beyond the stored colours gives black.
    std::uint32_t palette[256] = {};
    for (std::uint32_t i = 0; i < colours; ++i) {
        const unsigned char* e = data + paletteOffset + i * 4;  // blue, green, red, unused
        palette[i] = (std::uint32_t{e[2]} << 16) | (std::uint32_t{e[1]} << 8) | e[0];
    }

    // Rounds up to a multiple of 4: a width of 5 gives 8.
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    // Testing the offset first keeps the unsigned subtraction from wrapping.
    if (pixelOffset > size || stride * height > size - pixelOffset) return {};
    const bool bottomUp = rawHeight > 0;
    PixelBuffer image(width, height);
    for (int y = 0; y < height; ++y) {
        // Bottom-up with height 3, y = 0 reads stored row 2.
        const unsigned char* src = data + pixelOffset + stride * (bottomUp ? height - 1 - y : y);
        std::uint32_t* dst = image.row(y);
        for (int x = 0; x < width; ++x) dst[x] = palette[src[x]];
    }
    return image;
}
