// The parameters as a CLAP host sees them, held against the VST 2 module's: the same 30 in the
// same order and names, program 0's values as defaults, the VST 2 texts with their labels and
// the way back from them, and values that arrive while no audio runs (flush).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ClapFixture.h"

using namespace claptest;

namespace {

bool isSwitch(std::uint32_t index) { return index >= 1 && index <= 4; }

// The VST 2 text of parameter `index` at `value`, as a host shows the display and the label
// side by side; the label is left out where the display already ends with it.
std::string vstText(moduletest::Plugin& vst, std::uint32_t index, float value) {
    const auto i = static_cast<vst::VstInt32>(index);
    vst->setParameter(i, value);
    std::string text = vst->parameterDisplay(i);
    const std::string label = vst->parameterLabel(i);
    const bool carriesLabel = text.size() >= label.size() && text.compare(text.size() - label.size(), label.size(), label) == 0;
    if (!carriesLabel) text += " " + label;
    return text;
}

// Values across the range, the edges and the steps of the texts included.
const float kProbeValues[] = {0.0f, 1e-7f, 0.1f, 0.2f, 0.21f, 0.25f, 0.29f, 0.3f, 0.3375f, 0.38f, 0.4f, 0.42f,
                              0.45f, 0.47f, 0.48f, 0.49999997f, 0.5f, 0.5000001f, 0.6f, 0.7f, 0.75f, 0.8f, 0.9f,
                              0.99f, 1.0f};

}  // namespace

TEST(ClapParams, TheThirtyOfVst2InOrderWithProgramZeroAsDefaults) {
    Plugin p(false);
    moduletest::Plugin vst;
    ASSERT_EQ(p->paramCount(), kParamCount);
    for (std::uint32_t i = 0; i < kParamCount; ++i) {
        SCOPED_TRACE(testing::Message() << "parameter " << i);
        clap_param_info_t info{};
        ASSERT_TRUE(p->paramInfo(i, info));
        EXPECT_EQ(info.id, i);
        EXPECT_EQ(std::string(info.name), vst->parameterName(static_cast<vst::VstInt32>(i)));
        EXPECT_EQ(info.min_value, 0.0);
        EXPECT_EQ(info.max_value, 1.0);
        EXPECT_EQ(info.default_value, static_cast<double>(vst->getParameter(static_cast<vst::VstInt32>(i))));
        EXPECT_EQ(p->paramValue(i), info.default_value);
        EXPECT_NE(info.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u);
        // Stepped means whole plain values: only the switches have just 0 and 1. Shapes and
        // rates keep their 0..1 values, as on VST 2, and read as steps through their texts.
        EXPECT_EQ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, isSwitch(i));
        EXPECT_EQ(info.flags & (CLAP_PARAM_IS_READONLY | CLAP_PARAM_IS_HIDDEN | CLAP_PARAM_IS_BYPASS), 0u);
    }
    clap_param_info_t info{};
    EXPECT_FALSE(p->paramInfo(kParamCount, info));
    EXPECT_FALSE(p->paramInfo(UINT32_MAX, info));
}

TEST(ClapParams, TextsAreVst2TextsWithTheirLabels) {
    Plugin p(false);
    moduletest::Plugin vst;
    for (std::uint32_t i = 0; i < kParamCount; ++i) {
        for (float v : kProbeValues) {
            SCOPED_TRACE(testing::Message() << "parameter " << i << " at " << v);
            EXPECT_EQ(p->valueText(i, v), vstText(vst, i, v));
        }
    }
    EXPECT_EQ(p->valueText(0, 0.5), "50%");
    EXPECT_EQ(p->valueText(5, 0.25), "1500 Hz");
    EXPECT_EQ(p->valueText(13, 0.7), "251 degrees");
    EXPECT_EQ(p->valueText(10, 0.42), "1/1 Hz");
    EXPECT_EQ(p->valueText(12, 1.0), "Random");
}

TEST(ClapParams, TextsReadBackToAValueOfTheSameText) {
    Plugin p(false);
    for (std::uint32_t i = 0; i < kParamCount; ++i) {
        for (float v : kProbeValues) {
            SCOPED_TRACE(testing::Message() << "parameter " << i << " at " << v);
            const std::string text = p->valueText(i, v);
            double back = -1.0;
            ASSERT_TRUE(p->textValue(i, text.c_str(), back)) << text;
            EXPECT_GE(back, 0.0);
            EXPECT_LE(back, 1.0);
            EXPECT_EQ(p->valueText(i, back), text);
        }
    }
}

TEST(ClapParams, TypedTextsWithoutTheLabelOrWithSpacesRead) {
    Plugin p(false);
    struct Case {
        std::uint32_t index;
        const char* text;
        const char* reads;  // the text of the value read
    };
    const Case cases[] = {
        {0, "50", "50%"},          {0, " 50% ", "50%"},        {1, "On", "On"},
        {4, "12db", "12db"},       {5, "1500", "1500 Hz"},     {12, "Square", "Square"},
        {10, "1/4", "1/4 Hz"},     {10, "50.0 Hz", "50.0 Hz"}, {13, "180", "180 degrees"},
        {8, "8.1bits", "8.1bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "parameter " << c.index << " \"" << c.text << '"');
        double v = -1.0;
        ASSERT_TRUE(p->textValue(c.index, c.text, v));
        EXPECT_EQ(p->valueText(c.index, v), c.reads);
    }
}

TEST(ClapParams, TextsThatNameNoValueAreRefused) {
    Plugin p(false);
    struct Case {
        std::uint32_t index;
        const char* text;
    };
    const Case cases[] = {{0, ""}, {0, "loud"}, {1, "maybe"}, {12, "Sine"}, {10, "1/3"}, {5, "Hz"}, {kParamCount, "50"}};
    for (const Case& c : cases) {
        double v = 123.0;
        EXPECT_FALSE(p->textValue(c.index, c.text, v)) << c.index << " \"" << c.text << '"';
        EXPECT_EQ(v, 123.0);
    }
}

TEST(ClapParams, FlushWhileInactiveAppliesValues) {
    Plugin p(false);
    p->inputEvents().paramValue(0, 0, 0.25);
    p->inputEvents().paramValue(0, 12, 0.7);
    p->flush();
    EXPECT_EQ(p->paramValue(0), 0.25);
    EXPECT_EQ(p->paramValue(12), static_cast<double>(0.7f));
    EXPECT_EQ(p->valueText(12, p->paramValue(12)), "Square");
}

TEST(ClapParams, FlushWhileActiveButNotProcessingAppliesValues) {
    Plugin p(true);
    p->stopProcessing();
    p->inputEvents().paramValue(0, 7, 0.5);
    p->flush();
    EXPECT_EQ(p->paramValue(7), 0.5);
}
