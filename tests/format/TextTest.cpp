// The layer's parameter texts are the VST 2 module's, and each display text reads back as a
// value that shows the same text.
#include <gtest/gtest.h>

#include <string>

#include "FormatEffect.h"
#include "LoadedModule.h"

namespace {

// Loops run to kSteps inclusive, giving 201 values 0.005 apart with both 0 and 1 among them.
constexpr int kSteps = 200;

float gridValue(int k) { return static_cast<float>(k) / static_cast<float>(kSteps); }

// The buffer starts with a marker, so a call that writes nothing returns "unchanged" and cannot
// pass for an empty text.
std::string layerText(int index, float v) {
    char text[64] = "unchanged";
    FormatEffect::parameterText(index, v, text, sizeof text);
    return text;
}

TEST(ParameterTexts, AreTheVst2ModulesNamesLabelsAndDisplays) {
    moduletest::Plugin fx;
    for (int i = 0; i < kNumParams; ++i) {
        char name[64] = {}, label[64] = {};
        fx->getParameterName(i, name);
        fx->getParameterLabel(i, label);
        EXPECT_STREQ(FormatEffect::parameterName(i), name);
        EXPECT_STREQ(FormatEffect::parameterLabel(i), label);
        for (int k = 0; k <= kSteps; ++k) {
            // The module shows the value it holds, so it must be set before the display is read;
            // the layer's function takes the value as an argument and needs no effect.
            fx->setParameter(i, gridValue(k));
            char display[64] = {};
            fx->getParameterDisplay(i, display);
            ASSERT_EQ(layerText(i, gridValue(k)), display) << "parameter " << i << " at " << gridValue(k);
        }
    }
}

// Uses the nearest indices outside the set, -1 and kNumParams. The failed parse must also leave
// the caller's value alone.
TEST(ParameterTexts, OutsideTheSetAreEmpty) {
    EXPECT_STREQ(FormatEffect::parameterName(kNumParams), "");
    EXPECT_STREQ(FormatEffect::parameterLabel(-1), "");
    EXPECT_EQ(layerText(kNumParams, 0.5f), "");
    float value = 0.25f;
    EXPECT_FALSE(FormatEffect::parseParameterText(-1, "50%", value));
    EXPECT_EQ(value, 0.25f);
}

TEST(ParameterTexts, ReadBackAsAValueWithTheSameText) {
    for (int i = 0; i < kNumParams; ++i) {
        const std::string label = FormatEffect::parameterLabel(i);
        for (int k = 0; k <= kSteps; ++k) {
            const std::string text = layerText(i, gridValue(k));
            // Three ways to type a text: as shown, followed by a space and the label, and with
            // spaces around it.
            for (const std::string& typed : {text, text + " " + label, "  " + text + "  "}) {
                float value = -1.0f;
                ASSERT_TRUE(FormatEffect::parseParameterText(i, typed.c_str(), value))
                    << "parameter " << i << " text '" << typed << "'";
                // Compares texts rather than values, because a display is rounded: the value read
                // back may differ from the grid value as long as it shows the same.
                EXPECT_EQ(layerText(i, value), text) << "parameter " << i << " text '" << typed << "'";
                EXPECT_GE(value, 0.0f);
                EXPECT_LE(value, 1.0f);
            }
        }
    }
}

// The value is the expected result; for refused texts it is not looked at.
struct Typed {
    int index;
    const char* text;
    float value;
};

// Numbers beyond a parameter's range clamp to it; words must be the parameter's own.
TEST(ParameterTexts, ReadTypedValues) {
    // For example, 250% would be 2.5 and clamps to 1, while -3 clamps to 0. The unit may be left
    // out, as in "0.5", or follow without a space, as in "24.0bits".
    const Typed cases[] = {
        {kDryWet, "250%", 1.0f},       {kDryWet, "-3", 0.0f},         {kLowPass, "On", 1.0f},
        {kFilterType, "12db", 0.0f},   {kFilterType, "24db db", 1.0f}, {kCutoff, "96000 Hz", 1.0f},
        {kResonance, "0.5", 0.5f},     {kBitDepth, "24.0bits", 1.0f}, {lfoParameter(0, kLfoShape), "Saw", 0.25f},
        {lfoParameter(1, kLfoRate), "32/1", 0.0f},
    };
    for (const Typed& c : cases) {
        float value = -1.0f;
        ASSERT_TRUE(FormatEffect::parseParameterText(c.index, c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Covers an empty text, a wrong unit, a word with a letter too many and a word of another
    // parameter. "nan" and "inf" matter because the C library's number parsers accept them.
    const Typed refused[] = {
        {kDryWet, "", 0}, {kDryWet, "half", 0}, {kDryWet, "50 Hz", 0}, {kLowPass, "Onn", 0},
        {kFilterType, "On", 0}, {lfoParameter(0, kLfoShape), "Sine", 0}, {kResonance, "nan", 0},
        {kResonance, "inf", 0}, {lfoParameter(1, kLfoRate), "1/3", 0},
    };
    for (const Typed& c : refused) {
        // -1 lies outside the range of valid results, so any write by a refused parse is noticed.
        float value = -1.0f;
        EXPECT_FALSE(FormatEffect::parseParameterText(c.index, c.text, value)) << c.text;
        EXPECT_EQ(value, -1.0f) << c.text;
    }
    float value = -1.0f;
    EXPECT_FALSE(FormatEffect::parseParameterText(kDryWet, nullptr, value));
}

}  // namespace
