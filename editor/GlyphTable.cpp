#include "GlyphTable.h"

const Glyph glyphTable[kNumGlyphs + 1] = {
    {'0', 0, 5},    {'1', 7, 5},    {'2', 14, 5},   {'3', 20, 5},    {'4', 27, 5},
    {'5', 34, 5},   {'6', 40, 5},   {'7', 47, 5},   {'8', 53, 5},    {'9', 60, 5},
    {'/', 67, 4},   {'m', 73, 11},  {'H', 85, 10},  {'.', 97, 3},    {0xB0, 102, 4},
    {'b', 107, 14}, {'B', 107, 10}, {'T', 122, 10}, {'S', 134, 17},  {'R', 153, 17},
    {'Q', 172, 14}, {'N', 188, 14}, {'%', 203, 9},  {0, 0, 0},
};

int glyphIndexOf(unsigned char character) {
    // The end entry's character 0 stops the search, so no text can read past the table.
    for (int i = 0; glyphTable[i].character != 0; ++i) {
        if (glyphTable[i].character == character) return i;
    }
    return -1;
}
