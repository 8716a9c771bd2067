/*
 * Holds decoded pixels and copies blocks of them into a context, moving the rectangle by the
 * context's origin and passing the area returned by the copy to touched, so that it gets
 * presented.
 */
#include "CBitmap.h"

#include "BmpDecoder.h"
#include "CDrawContext.h"

#include <utility>

CBitmap::CBitmap(const unsigned char* data, std::size_t size)
    : image(decodeBmp(data, size).value_or(PixelBuffer{})) {}

CBitmap::CBitmap(PixelBuffer pixels) : image(std::move(pixels)) {}

void CBitmap::forget() {
    // The count starts at 1 for the creator, who must also call forget; after the last one the
    // pointer is dead.
    if (--references == 0) delete this;
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, CPoint offset) {
    context->touched(copyOpaque(context->target(), rect.offset(context->origin().x, context->origin().y),
                                image, offset));
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, CPoint offset) {
    context->touched(copyKeyed(context->target(),
                               rect.offset(context->origin().x, context->origin().y), image,
                               offset, transparent.pixel()));
}
