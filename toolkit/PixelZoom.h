// Pixel-art zoom: each pixel becomes a k x k block of itself, nothing blended.
#pragma once

#include "PixelBuffer.h"

// Writes `area` of `source` (clipped to it), each pixel repeated `zoom` times across and down,
// into `target` at `zoom` times the area's position; the part outside `target` is left out.
// Answers the rectangle written in `target`.
CRect zoomArea(PixelBuffer& target, const PixelBuffer& source, const CRect& area, int zoom);

// `area` in zoomed pixels.
inline CRect zoomed(const CRect& area, int zoom) {
    return {area.left * zoom, area.top * zoom, area.right * zoom, area.bottom * zoom};
}
