// A readout: a short text in the bitmap font over the panel background, centred or
// right-aligned. Clicks do nothing.
#pragma once

#include "CControl.h"

class CBitmap;

class CrushValueDisplay : public CControl {
public:
    static constexpr int kMaxGlyphs = 31;
    static constexpr unsigned char kEnd = 255;

    CrushValueDisplay(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* font);

    void draw(CDrawContext* context) override;
    // Characters without a glyph are left out; at most kMaxGlyphs glyphs are kept.
    virtual void setText(const char* text, bool centred);

    int getTextWidth() const { return textWidth; }
    const unsigned char* getGlyphs() const { return glyphs; }

private:
    int startColumn() const;

    CBitmap* font;
    unsigned char glyphs[kMaxGlyphs + 1] = {kEnd};
    int textWidth = 0;
    bool centred = false;
};
