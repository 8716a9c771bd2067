/*
 * Translates a text into glyph indices once, in setText, and paints them from the font strip at
 * each draw. The width summed during translation decides the start column, so both must change
 * together. Drawing lays the matching piece of the panel background first and then the glyphs from
 * left to right.
 */
#include "CrushValueDisplay.h"

#include "CBitmap.h"
#include "CFrame.h"
#include "COffscreenContext.h"
#include "GlyphTable.h"

CrushValueDisplay::CrushValueDisplay(const CRect& size, CControlListener* listener,
                                     std::int32_t tag, CBitmap* font)
    : CControl(size, listener, tag), font(font) {}

void CrushValueDisplay::setText(const char* text, bool centre) {
    textWidth = 0;
    int count = 0;
    for (const char* c = text; *c != '\0' && count < kMaxGlyphs; ++c) {
        const int index = glyphIndexOf(static_cast<unsigned char>(*c));
        // A skipped character uses up neither a glyph slot nor any width.
        if (index < 0) continue;
        glyphs[count++] = static_cast<unsigned char>(index);
        textWidth += glyphTable[index].width;
    }
    // The array has one slot more than kMaxGlyphs, so the end mark fits after 31 glyphs.
    glyphs[count] = kEnd;
    centred = centre;
    setDirty(true);
}

int CrushValueDisplay::startColumn() const {
    const int width = size.width();
    // Three digits are 15 wide; in a 32 pixel readout they start at 16 - 7 = 9 centred, or at 17
    // right-aligned.
    return centred ? width / 2 - textWidth / 2 : width - textWidth;
}

// Drawn off screen and copied once, so the old text never shows through the new one.
void CrushValueDisplay::draw(CDrawContext* context) {
    COffscreenContext offscreen(frame, size.width(), size.height());
    CBitmap* panel = frame != nullptr ? frame->getBackground() : nullptr;
    if (panel != nullptr) panel->draw(&offscreen, {0, 0, size.width(), size.height()}, {size.left, size.top});
    int x = startColumn();
    for (const unsigned char* g = glyphs; *g != kEnd && font != nullptr; ++g) {
        const Glyph& glyph = glyphTable[*g];
        font->draw(&offscreen, {x, 0, x + glyph.width, size.height()}, {glyph.x, 0});
        x += glyph.width;
    }
    offscreen.copyFrom(context, size);
    setDirty(false);
}
