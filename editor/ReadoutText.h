// The text a readout shows for a parameter value, in the font's characters (params/ValueText.h
// tells them and where they differ from the host's texts).
#pragma once

inline constexpr int kReadoutTextSize = 12;  // 11 characters and the end byte

struct ReadoutText {
    char text[kReadoutTextSize];
    bool centred;
};

// Parameters 0 and 5 to 29; the switches 1 to 4 have no readout and give an empty text.
ReadoutText readoutText(int index, float value);
