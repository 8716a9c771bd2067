/*
 * Allocates pixel blocks and copies or fills rectangles in them. Both copies share one clipping
 * step, after which their row loops index without further checks.
 */
#include "PixelBuffer.h"

#include <algorithm>

// Negative sizes become an empty buffer. Widening before the multiplication keeps the pixel count
// out of int arithmetic.
PixelBuffer::PixelBuffer(int width, int height, std::uint32_t fill)
    : w(std::max(width, 0)), h(std::max(height, 0)),
      pixels(static_cast<std::size_t>(w) * h, fill) {}

namespace {

struct Span {
    CRect dst;       // clipped destination
    CPoint srcStart; // source pixel for dst's top-left corner
};

// Clips the destination to `dst`, then trims it further where the source runs out.
Span clip(const PixelBuffer& dst, const CRect& dstRect, const PixelBuffer& src, CPoint srcOffset) {
    CRect r = dstRect.intersect(dst.bounds());
    // Whatever clipping cut off the destination's left or top is skipped in the source as well.
    CPoint s{srcOffset.x + (r.left - dstRect.left), srcOffset.y + (r.top - dstRect.top)};
    // A source start of -3 moves the left edge 3 pixels right and reads from column 0.
    if (s.x < 0) { r.left -= s.x; s.x = 0; }
    if (s.y < 0) { r.top -= s.y; s.y = 0; }
    // Uses the adjusted left edge. A start beyond the source's width puts right before left, which
    // callers see as empty.
    r.right = std::min(r.right, r.left + (src.width() - s.x));
    r.bottom = std::min(r.bottom, r.top + (src.height() - s.y));
    return {r, s};
}

}  // namespace

CRect copyOpaque(PixelBuffer& dst, const CRect& dstRect, const PixelBuffer& src, CPoint srcOffset) {
    Span span = clip(dst, dstRect, src, srcOffset);
    if (span.dst.isEmpty()) return {};
    for (int y = 0; y < span.dst.height(); ++y) {
        const std::uint32_t* from = src.row(span.srcStart.y + y) + span.srcStart.x;
        std::copy(from, from + span.dst.width(), dst.row(span.dst.top + y) + span.dst.left);
    }
    return span.dst;
}

CRect copyKeyed(PixelBuffer& dst, const CRect& dstRect, const PixelBuffer& src, CPoint srcOffset,
                std::uint32_t key) {
    Span span = clip(dst, dstRect, src, srcOffset);
    if (span.dst.isEmpty()) return {};
    for (int y = 0; y < span.dst.height(); ++y) {
        const std::uint32_t* from = src.row(span.srcStart.y + y) + span.srcStart.x;
        std::uint32_t* to = dst.row(span.dst.top + y) + span.dst.left;
        for (int x = 0; x < span.dst.width(); ++x) {
            // The source's top byte is ignored, so key must have its own top byte zero to match.
            if ((from[x] & 0xFFFFFFu) != key) to[x] = from[x];
        }
    }
    return span.dst;
}

CRect fillRect(PixelBuffer& dst, const CRect& rect, std::uint32_t pixel) {
    CRect r = rect.intersect(dst.bounds());
    if (r.isEmpty()) return {};
    for (int y = r.top; y < r.bottom; ++y) std::fill(dst.row(y) + r.left, dst.row(y) + r.right, pixel);
    return r;
}
