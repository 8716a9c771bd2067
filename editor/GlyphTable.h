// The readouts' bitmap font (bitmap 136): where each glyph lies in the font strip. Several
// entries are whole words (units and wave shapes); widths include the spacing after a glyph.
#pragma once

struct Glyph {
    unsigned char character;
    unsigned char x;
    unsigned char width;
};

inline constexpr int kNumGlyphs = 23;
// kNumGlyphs entries, then an end entry of zeros.
extern const Glyph glyphTable[kNumGlyphs + 1];

// The index of the first entry for `character`, or -1 when the font has none.
int glyphIndexOf(unsigned char character);
