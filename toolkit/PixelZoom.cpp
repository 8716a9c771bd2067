#include "PixelZoom.h"

#include <algorithm>

namespace {

// One source row spread over the first target row; the others are copies of that one.
template <int kZoom>
void spreadRow(std::uint32_t* to, const std::uint32_t* from, int count) {
    for (int x = 0; x < count; ++x) {
        for (int i = 0; i < kZoom; ++i) to[x * kZoom + i] = from[x];
    }
}

void spreadRow(std::uint32_t* to, const std::uint32_t* from, int count, int zoom) {
    switch (zoom) {
        case 2: spreadRow<2>(to, from, count); return;
        case 3: spreadRow<3>(to, from, count); return;
        default:
            for (int x = 0; x < count; ++x) std::fill_n(to + x * zoom, zoom, from[x]);
    }
}

}  // namespace

CRect zoomArea(PixelBuffer& target, const PixelBuffer& source, const CRect& area, int zoom) {
    if (zoom < 1) return {};
    // Only whole source pixels whose block lies inside the target are written.
    const CRect fits{0, 0, target.width() / zoom, target.height() / zoom};
    const CRect from = area.intersect(source.bounds()).intersect(fits);
    if (from.isEmpty()) return {};
    const CRect to = zoomed(from, zoom);
    for (int y = from.top; y < from.bottom; ++y) {
        std::uint32_t* first = target.row(y * zoom) + to.left;
        spreadRow(first, source.row(y) + from.left, from.width(), zoom);
        for (int copy = 1; copy < zoom; ++copy) {
            std::copy(first, first + to.width(), target.row(y * zoom + copy) + to.left);
        }
    }
    return to;
}
