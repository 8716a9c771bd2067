// The BMP decoder on files built here: row order, row padding, palette and broken headers.
#include "BmpDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Writes the lowest byte first, as BMP headers store numbers, whatever the byte order of the
// machine. The caller makes sure that four bytes fit at the position.
void put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// An 8-bit BMP whose pixel (x, y) has palette index x + y * width (mod 256); palette entry i
// is the colour (i, 255 - i, i / 2).
std::vector<unsigned char> makeBmp(int width, int height, bool bottomUp, int colours = 256) {
    // Rows are padded to a multiple of four bytes: width 5 gives (5 + 3) / 4 * 4 = 8, and width 8
    // stays 8.
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    const std::size_t offset = 14 + 40 + 4 * static_cast<std::size_t>(colours);
    std::vector<unsigned char> b(offset + stride * height, 0xEE);  // padding bytes are junk
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    put32(b, 10, static_cast<std::uint32_t>(offset));
    put32(b, 14, 40);
    put32(b, 18, static_cast<std::uint32_t>(width));
    // A negative height marks rows stored from the top down; the cast keeps its two's complement
    // bits.
    put32(b, 22, static_cast<std::uint32_t>(bottomUp ? height : -height));
    b[26] = 1; b[27] = 0;
    b[28] = 8; b[29] = 0;
    put32(b, 30, 0);
    put32(b, 34, 0);
    put32(b, 38, 2835);
    put32(b, 42, 2835);
    // For an 8-bit image a colour count of 0 means the full 256, so the header is tested in both
    // forms.
    put32(b, 46, static_cast<std::uint32_t>(colours == 256 ? 0 : colours));
    put32(b, 50, 0);
    for (int i = 0; i < colours; ++i) {
        const std::size_t e = 54 + 4 * static_cast<std::size_t>(i);
        // Palette entries are stored blue, green, red and a spare byte.
        b[e] = static_cast<unsigned char>(i / 2);
        b[e + 1] = static_cast<unsigned char>(255 - i);
        b[e + 2] = static_cast<unsigned char>(i);
        b[e + 3] = 0;
    }
    for (int y = 0; y < height; ++y) {
        // Bottom-up files hold the last row first: with height 3, row 0 is written as the third
        // row of the data.
        const std::size_t row = offset + stride * static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
        for (int x = 0; x < width; ++x) b[row + x] = static_cast<unsigned char>((x + y * width) % colours);
    }
    return b;
}

// The palette colour as the decoder returns it, 0xRRGGBB: index 10 gives 0x0AF505.
std::uint32_t colourOf(int index) {
    return (static_cast<std::uint32_t>(index) << 16) | (static_cast<std::uint32_t>(255 - index) << 8) |
           static_cast<std::uint32_t>(index / 2);
}

TEST(BmpDecoder, DecodesRowsInOrderAcrossPadding) {
    struct Case {
        int width, height;
        bool bottomUp;
        int colours;
    };
    // Widths 5, 7, 3 and 1 need 3, 1, 1 and 3 padding bytes, width 8 needs none, and the
    // nine-colour case moves the pixel data forward.
    const Case cases[] = {{5, 3, true, 256}, {8, 2, true, 256}, {7, 4, false, 256}, {3, 3, true, 9}, {1, 1, true, 256}};
    for (const Case& c : cases) {
        const auto bytes = makeBmp(c.width, c.height, c.bottomUp, c.colours);
        const auto image = decodeBmp(bytes.data(), bytes.size());
        ASSERT_TRUE(image.has_value()) << c.width << "x" << c.height;
        ASSERT_EQ(image->width(), c.width);
        ASSERT_EQ(image->height(), c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                EXPECT_EQ(image->at(x, y), colourOf((x + y * c.width) % c.colours)) << x << "," << y;
            }
        }
    }
}

TEST(BmpDecoder, RefusesWhatItCannotRead) {
    const auto good = makeBmp(5, 3, true);
    auto truncated = good;
    // The missing byte is only padding of the last stored row, yet the file is still refused.
    truncated.resize(good.size() - 1);
    auto notBmp = good;
    notBmp[0] = 'X';
    auto fourBit = good;
    fourBit[28] = 4;
    auto compressed = good;
    put32(compressed, 30, 1);
    auto hugeWidth = good;
    put32(hugeWidth, 18, 0x7FFFFFFF);
    auto zeroHeight = good;
    put32(zeroHeight, 22, 0);
    auto offsetPastEnd = good;
    // So close to the top of 32 bits that adding the 24 bytes of pixel data would wrap round to 8.
    put32(offsetPastEnd, 10, 0xFFFFFFF0);
    for (const auto* bytes : {&truncated, &notBmp, &fourBit, &compressed, &hugeWidth, &zeroHeight, &offsetPastEnd}) {
        EXPECT_FALSE(decodeBmp(bytes->data(), bytes->size()).has_value());
    }
    EXPECT_FALSE(decodeBmp(nullptr, 0).has_value());
    // Twenty bytes end inside the 54 bytes of headers.
    EXPECT_FALSE(decodeBmp(good.data(), 20).has_value());
}

// An index past a short palette reads black instead of past the palette.
TEST(BmpDecoder, IndexPastAShortPaletteIsBlack) {
    auto bytes = makeBmp(4, 1, true, 2);
    // With two colours the pixel data starts at 14 + 40 + 8 = 62, so this sets pixel 2 of the
    // single row to index 200.
    bytes[14 + 40 + 8 + 2] = 200;
    const auto image = decodeBmp(bytes.data(), bytes.size());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->at(2, 0), 0u);
    // The neighbouring pixel keeps its colour, so one bad index does not spoil the rest of the
    // image.
    EXPECT_EQ(image->at(1, 0), colourOf(1));
}

}  // namespace
