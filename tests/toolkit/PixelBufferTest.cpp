// The two copies everything is drawn with, clipped on both sides.
#include "PixelBuffer.h"

#include <gtest/gtest.h>

namespace {

// Source pixel (x, y) holds x + 16 y + 1, so a copied pixel tells where it came from.
PixelBuffer numbered(int w, int h) {
    PixelBuffer b(w, h);
    for (int y = 0; y < h; ++y) {
        // The numbers are unique for widths up to 16, and the added 1 keeps 0 free to mean a
        // target pixel that was not written.
        for (int x = 0; x < w; ++x) b.set(x, y, static_cast<std::uint32_t>(x + 16 * y + 1));
    }
    return b;
}

TEST(PixelCopy, OpaqueCopyIsClippedToBothBuffers) {
    struct Case {
        const char* name;
        CRect dest;
        CPoint source;
        CRect written;
    };
    // Clipping one side moves the other along. For the target {-2, -1, 3, 2} the first pixel
    // written is (0, 0), and it takes source pixel (2, 1). A source offset of (-1, -2) has nothing
    // for the first column and two rows, so writing starts at (1, 2).
    const Case cases[] = {
        {"inside", {2, 2, 5, 4}, {1, 1}, {2, 2, 5, 4}},
        {"past the right and bottom of the target", {6, 6, 12, 12}, {0, 0}, {6, 6, 8, 8}},
        {"left of and above the target", {-2, -1, 3, 2}, {0, 0}, {0, 0, 3, 2}},
        {"source runs out", {0, 0, 8, 8}, {3, 2}, {0, 0, 3, 4}},
        {"negative source offset", {0, 0, 4, 4}, {-1, -2}, {1, 2, 4, 4}},
        {"nothing inside", {9, 9, 12, 12}, {0, 0}, {}},
    };
    const PixelBuffer src = numbered(6, 6);
    for (const Case& c : cases) {
        PixelBuffer dst(8, 8, 0);
        const CRect written = copyOpaque(dst, c.dest, src, c.source);
        EXPECT_EQ(written, c.written) << c.name;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Uses the rectangle the copy returned, so the pixels are checked against its own
                // account of what it wrote; outside it the target must still be 0.
                const bool inside = written.contains({x, y});
                const std::uint32_t want =
                    inside ? src.at(c.source.x + x - c.dest.left, c.source.y + y - c.dest.top) : 0;
                ASSERT_EQ(dst.at(x, y), want) << c.name << " at " << x << "," << y;
            }
        }
    }
}

TEST(PixelCopy, KeyedCopyLeavesTheKeyColourOut) {
    PixelBuffer src(3, 1);
    src.set(0, 0, 0x112233);
    src.set(1, 0, 0xFF00FF);
    src.set(2, 0, 0xFFFF00FF);  // the unused top byte does not hide the key
    // A fill that differs from every source pixel, so a pixel left out is seen as 0x777777.
    PixelBuffer dst(3, 1, 0x777777);
    copyKeyed(dst, {0, 0, 3, 1}, src, {0, 0}, 0xFF00FF);
    EXPECT_EQ(dst.at(0, 0), 0x112233u);
    EXPECT_EQ(dst.at(1, 0), 0x777777u);
    EXPECT_EQ(dst.at(2, 0), 0x777777u);
}

TEST(PixelCopy, FillIsClipped) {
    PixelBuffer dst(4, 4, 0);
    // Right and bottom are exclusive, so (1, 3) is the last pixel filled; the two zeros checked
    // below lie just right of the area and just above it.
    EXPECT_EQ(fillRect(dst, {-3, 2, 2, 9}, 5), (CRect{0, 2, 2, 4}));
    EXPECT_EQ(dst.at(1, 3), 5u);
    EXPECT_EQ(dst.at(2, 3), 0u);
    EXPECT_EQ(dst.at(1, 1), 0u);
}

}  // namespace
