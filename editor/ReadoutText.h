// The text a readout shows for a parameter value, in the font's characters: 'H' is the Hz
// glyph, 'b' bits, 'B' bit, T S R Q N the wave shapes, 0xB0 the degree sign.
#pragma once

inline constexpr int kReadoutTextSize = 12;  // 11 characters and the end byte

struct ReadoutText {
    char text[kReadoutTextSize];
    bool centred;
};

// Parameters 0 and 5 to 29; the switches 1 to 4 have no readout and give an empty text.
ReadoutText readoutText(int index, float value);
