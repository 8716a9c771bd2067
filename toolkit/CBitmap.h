// A decoded bitmap shared by reference count: `remember` takes a reference, `forget` drops one
// and deletes the bitmap with the last.
#pragma once

#include "CColor.h"
#include "Geometry.h"
#include "PixelBuffer.h"

#include <cstddef>

class CDrawContext;

class CBitmap {
public:
    // Decodes an 8-bit palette BMP blob; an undecodable blob gives an empty (0 x 0) bitmap.
    CBitmap(const unsigned char* data, std::size_t size);
    explicit CBitmap(PixelBuffer pixels);
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    void remember() { ++references; }
    void forget();

    int getWidth() const { return image.width(); }
    int getHeight() const { return image.height(); }
    const PixelBuffer& pixels() const { return image; }

    void setTransparentColor(CColor colour) { transparent = colour; }

    // Copies the block starting at `offset` into `rect` of the context, clipped.
    void draw(CDrawContext* context, const CRect& rect, CPoint offset = {});
    // The same, leaving out pixels of the transparent colour.
    void drawTransparent(CDrawContext* context, const CRect& rect, CPoint offset = {});

private:
    ~CBitmap() = default;

    PixelBuffer image;
    CColor transparent = kMagentaCColor;
    int references = 1;
};
