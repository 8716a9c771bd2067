// The host's text and the panel's readout of one value name the same state: the same number in
// each display's own units, over the whole range of every parameter that has a readout.
#include "ParameterTable.h"
#include "ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// The text kind comes from the table, so a test names only the parameter. Returning the buffer
// builds a std::string from it, so formatValue has to terminate it even when it has nothing to
// show.
std::string text(Display display, int index, float v) {
    char buffer[32];
    formatValue(display, parameterTable[index].text, v, buffer, 16);
    return buffer;
}

// The readout's font characters written out the host's way.
std::string inHostUnits(std::string panel, TextKind kind) {
    // A letter missing from this map comes back with a question mark in front, which matches no
    // host word and so counts as a mismatch.
    static const std::map<std::string, std::string> shapes = {
        {"T", "Triangle"}, {"S", "Saw"}, {"R", "Ramp"}, {"Q", "Square"}, {"N", "Random"}};
    if (kind == TextKind::shape) return shapes.count(panel) ? shapes.at(panel) : "?" + panel;
    // "50.0H" becomes "50.0 Hz". The degree sign is dropped instead, as the host's text is
    // expected to carry the number alone.
    if (!panel.empty() && panel.back() == 'H') return panel.substr(0, panel.size() - 1) + " Hz";
    if (!panel.empty() && panel.back() == '\xB0') return panel.substr(0, panel.size() - 1);
    return panel;
}

// An even grid of 4001 values can step over an error right at a switching point, so the
// neighbouring floats on both sides of each such point are added.
std::vector<float> valuesAcrossTheRange() {
    std::vector<float> values;
    for (int i = 0; i <= 4000; ++i) values.push_back(static_cast<float>(i) / 4000.0f);
    // At 0.5 the rate passes from synced to free-running, just above 0.2 the shape changes, and
    // 10/240 is where v x 24 reaches 1.0.
    for (float v : {0.5f, 0.51f, 0.2f, 0.2001f, 0.75f, 10.0f / 240.0f}) {
        values.push_back(std::nextafter(v, 0.0f));
        values.push_back(v);
        values.push_back(std::nextafter(v, 1.0f));
    }
    return values;
}

}  // namespace

TEST(ValueText, PanelAndHostShowTheSameQuantity) {
    const std::vector<float> values = valuesAcrossTheRange();
    for (const ParameterDescriptor& p : parameterTable) {
        if (p.control != ControlKind::knob) continue;
        int mismatches = 0;
        for (float v : values) {
            const std::string host = text(Display::host, p.index, v);
            const std::string panel = text(Display::panel, p.index, v);
            if (p.text == TextKind::bits) {
                // The host rounds v x 24 to a tenth, the panel truncates it.
                const double hostBits = std::atof(host.c_str());
                const double panelBits = std::atof(panel.c_str());
                // A rounded tenth is never below the truncated one and at most 0.1 above it: 8.08
                // reads 8.1 on the host and 8.0 on the panel. The 1e-9 absorbs the error of
                // parsing decimals into doubles.
                const double difference = hostBits - panelBits;
                const bool unitsRight = host.ends_with("bits") && (panel.ends_with("b") || panel == "1.0B");
                mismatches += !(unitsRight && difference > -1e-9 && difference < 0.1 + 1e-9);
            } else {
                mismatches += inHostUnits(panel, p.text) != host;
            }
            // Only the first mismatch of a parameter is printed. The extra increment moves the
            // count past 1; otherwise each matching value that followed would print again. The
            // final count is therefore one more than the real number of mismatches.
            if (mismatches == 1) {
                ADD_FAILURE() << p.name << " at " << v << ": host \"" << host << "\", panel \"" << panel << "\"";
                ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0) << p.name;
    }
}

// Exactly 0.5 counts as on, and the next float below it as off.
TEST(ValueText, SwitchesHaveHostWordsAndNoReadout) {
    const float belowHalf = std::nextafter(0.5f, 0.0f);
    for (int index = kLowPass; index <= kFilterType; ++index) {
        const bool slope = index == kFilterType;
        EXPECT_EQ(text(Display::host, index, 0.5f), slope ? "24db" : "On") << index;
        EXPECT_EQ(text(Display::host, index, belowHalf), slope ? "12db" : "Off") << index;
        EXPECT_EQ(text(Display::panel, index, 1.0f), "") << index;
    }
}

// The free-running rate reads as the frequency the oscillator runs at, on both.
TEST(ValueText, FreeRunningRatesReadTheOscillatorsFrequency) {
    // The expected figures are 200 times the square of 2(v - 0.5): 0.9 gives 0.64 x 200 = 128, and
    // 0.51 gives 0.08, shown as 0.1.
    struct Case {
        float value;
        const char* host;
        const char* panel;
    };
    const Case cases[] = {
        {0.51f, "0.1 Hz", "0.1H"}, {0.75f, "50.0 Hz", "50.0H"}, {0.9f, "128.0 Hz", "128.0H"}, {1.0f, "200.0 Hz", "200.0H"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(Display::host, lfoParameter(1, kLfoRate), c.value), c.host) << c.value;
        EXPECT_EQ(text(Display::panel, lfoParameter(1, kLfoRate), c.value), c.panel) << c.value;
        EXPECT_FALSE(readoutCentred(TextKind::rate, c.value)) << c.value;
    }
    EXPECT_TRUE(readoutCentred(TextKind::rate, 0.5f));
}
