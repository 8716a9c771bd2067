// How each kind of value reads in the two places that show it: the host's parameter text and
// the panel's readout. Both show the same quantity (ValueMapping.h). The panel draws with a
// bitmap font of its own, so its formats are written in the font's characters: 'H' is the
// glyph of the word Hz, 'b' of bits, 'B' of bit, T S R Q N the wave shapes (tri, saw, rmp, sqr,
// rnd) and the byte 0xB0 the degree sign. The two differ in these ways only:
// - units: the host writes " Hz" and "bits", the panel draws one glyph; the panel adds the
//   degree sign to an offset;
// - bit depths: the host rounds v x 24 to a tenth, the panel truncates to tenths (as the
//   engine does) and draws a depth of exactly one bit as "1.0" with the singular glyph;
// - shapes: the host writes the name, the panel one letter;
// - the switches and the slope have no readout: the filter strip shows them;
// - the panel centres percentages, shapes and note ratios and right-aligns the rest.
#pragma once

#include "ParameterTable.h"
#include "ValueMapping.h"

#include <cstddef>

extern const char* const shapeNames[kNumShapes];
// The host's words of a switch and of the slope, off (below 0.5) and on.
extern const char* const switchWords[2];
extern const char* const slopeWords[2];

enum class Display : std::uint8_t { host, panel };

// The text of a value of `kind` for `display`, at most size - 1 characters and terminated;
// values outside 0..1 and non-finite values give bounded texts too. The panel's text is empty
// for the kinds it has no readout for.
void formatValue(Display display, TextKind kind, float v, char* text, std::size_t size);

// Whether the panel centres the readout of this value (else it is right-aligned).
bool readoutCentred(TextKind kind, float v);
