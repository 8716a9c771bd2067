// A block of 32-bit pixels (0x00RRGGBB, rows top-down) and the copies the toolkit draws with.
#pragma once

#include "Geometry.h"

#include <cstdint>
#include <vector>

class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(int width, int height, std::uint32_t fill = 0);

    int width() const { return w; }
    int height() const { return h; }
    CRect bounds() const { return {0, 0, w, h}; }
    std::uint32_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * w; }
    const std::uint32_t* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * w; }
    std::uint32_t at(int x, int y) const { return row(y)[x]; }
    void set(int x, int y, std::uint32_t p) { row(y)[x] = p; }
    const std::uint32_t* data() const { return pixels.data(); }

private:
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> pixels;
};

// Copies the block of `src` that starts at `srcOffset` into `dstRect` of `dst`. Both sides are
// clipped: what lies outside either buffer is left out. Answers the rectangle written in `dst`.
CRect copyOpaque(PixelBuffer& dst, const CRect& dstRect, const PixelBuffer& src, CPoint srcOffset);
// The same, leaving out source pixels of the key colour.
CRect copyKeyed(PixelBuffer& dst, const CRect& dstRect, const PixelBuffer& src, CPoint srcOffset,
                std::uint32_t key);
CRect fillRect(PixelBuffer& dst, const CRect& rect, std::uint32_t pixel);
