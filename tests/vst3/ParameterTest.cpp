// The parameters as a VST 3 host lists them, against what the VST 2 module answers for the
// same parameters: titles, units, defaults, texts, and texts read back; the program selector
// and its list; the bypass switch; the MIDI controller mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Vst3Fixture.h"

using namespace vst3test;

namespace {

// A refusal becomes a marker text, so a comparison against the expected text fails visibly instead
// of matching an empty string.
std::string valueText(vst3::IEditController* c, vst3::ParamID id, double v) {
    vst3::String128 string{};
    if (c->getParamStringByValue(id, v, string) != vst3::kResultOk) return "<refused>";
    return text(string);
}

// Values across the range and at the texts' edges.
const std::vector<float> kValues = {0.0f, 0.01f, 0.2f, 0.21f, 0.25f, 0.29f, 0.3f, 0.3375f, 0.38f, 0.4f, 0.42f,
                                    0.45f, 0.47f, 0.48f, std::nextafter(0.5f, 0.0f), 0.5f, 0.51f, 0.7f, 0.75f,
                                    0.9f, 0.999f, 1.0f};

}  // namespace

// A fresh VST 2 instance supplies the expected answers, so no names or defaults are written out
// here. It must stay unedited, because its current values stand for the defaults.
TEST(Vst3Parameters, TheThirtyInVst2OrderWithVst2NamesLabelsAndDefaults) {
    auto plugin = newPlugin(false);
    moduletest::Plugin vst2;
    vst3::IEditController* c = plugin->controller();
    ASSERT_EQ(c->getParameterCount(), kNumIds);
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        vst3::ParameterInfo info{};
        ASSERT_EQ(c->getParameterInfo(i, info), vst3::kResultOk);
        // Index and ID are the same number, which lets the other tests pass an ID where an index
        // is expected.
        EXPECT_EQ(info.id, static_cast<vst3::ParamID>(i));
        EXPECT_EQ(text(info.title), vst2->parameterName(i)) << i;
        EXPECT_EQ(text(info.units), vst2->parameterLabel(i)) << i;
        // VST 2 values are floats and VST 3 values doubles; narrowing to float first makes the
        // exact comparison meaningful.
        EXPECT_EQ(static_cast<float>(info.defaultNormalizedValue), vst2->getParameter(i)) << i;
        EXPECT_EQ(static_cast<float>(c->getParamNormalized(info.id)), vst2->getParameter(i)) << i;
        EXPECT_EQ(info.flags & vst3::ParameterInfo::kCanAutomate, vst3::ParameterInfo::kCanAutomate);
    }
    vst3::ParameterInfo info{};
    // kNumIds is the first index past the end, and -1 checks the signed lower side.
    EXPECT_EQ(c->getParameterInfo(kNumIds, info), vst3::kInvalidArgument);
    EXPECT_EQ(c->getParameterInfo(-1, info), vst3::kInvalidArgument);
}

// A step count is the number of states minus one: 1 for an on/off switch, 4 for five shapes, 15
// for sixteen programs, and 0 for a continuous parameter.
TEST(Vst3Parameters, StepsForTheSwitchesAndShapesOnly) {
    auto plugin = newPlugin(false);
    for (std::int32_t i = 0; i < kNumIds; ++i) {
        vst3::ParameterInfo info{};
        ASSERT_EQ(plugin->controller()->getParameterInfo(i, info), vst3::kResultOk);
        const bool isSwitch = i >= kLowPass && i <= kFilterType;
        // The oscillator parameters come in groups of four, so the remainder gives the place
        // within a group. The upper bound keeps the IDs after the plain parameters out of this
        // pattern; the two lines below set their expected counts.
        const bool isShape = i >= kFirstLfoParam && (i - kFirstLfoParam) % 4 == kLfoShape && i < kNumParams;
        int expected = isSwitch ? 1 : isShape ? 4 : 0;
        if (i == static_cast<int>(kProgramId)) expected = 15;
        if (i == static_cast<int>(kBypassId)) expected = 1;
        EXPECT_EQ(info.stepCount, expected) << i;
    }
}

TEST(Vst3Parameters, TextsAreTheVst2DisplayTextsAndReadBack) {
    auto plugin = newPlugin(false);
    moduletest::Plugin vst2;
    vst3::IEditController* c = plugin->controller();
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        // The list holds 0.5 and the float just below it, so a text that flips at the midpoint is
        // checked on both sides. Widening each float to double is exact, so both modules get the
        // same value.
        for (float v : kValues) {
            vst2->setParameter(i, v);
            const std::string shown = valueText(c, static_cast<vst3::ParamID>(i), v);
            EXPECT_EQ(shown, vst2->parameterDisplay(i)) << "parameter " << i << " at " << v;
            // The text reads back as a value that shows the same text.
            std::u16string typed = text16(shown);
            // The start value lies outside 0 to 1, so it cannot pass for a converted one.
            double back = -1.0;
            ASSERT_EQ(c->getParamValueByString(static_cast<vst3::ParamID>(i), typed.data(), back), vst3::kResultOk)
                << i << " '" << shown << "'";
            // Texts are compared here, not values: a rounded text can stand for many values, so
            // the original number need not come back.
            EXPECT_EQ(valueText(c, static_cast<vst3::ParamID>(i), back), shown) << i;
        }
        std::u16string nonsense = text16("loud");
        // A refused text must leave the caller's variable as it was, which is why it starts at a
        // recognisable 0.25.
        double untouched = 0.25;
        EXPECT_EQ(c->getParamValueByString(static_cast<vst3::ParamID>(i), nonsense.data(), untouched),
                  vst3::kResultFalse);
        EXPECT_EQ(untouched, 0.25);
    }
}

TEST(Vst3Parameters, TheProgramSelectorListsTheSixteenProgramsByTheirVst2Names) {
    auto plugin = newPlugin(false);
    moduletest::Plugin vst2;
    vst3::IEditController* c = plugin->controller();
    vst3::ParameterInfo info{};
    ASSERT_EQ(c->getParameterInfo(static_cast<std::int32_t>(kProgramId), info), vst3::kResultOk);
    EXPECT_EQ(info.flags & vst3::ParameterInfo::kIsProgramChange, vst3::ParameterInfo::kIsProgramChange);
    EXPECT_EQ(info.flags & vst3::ParameterInfo::kIsList, vst3::ParameterInfo::kIsList);

    vst3::IUnitInfo* units = plugin->unitInfo();
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->getUnitCount(), 1);
    vst3::UnitInfo unit{};
    ASSERT_EQ(units->getUnitInfo(0, unit), vst3::kResultOk);
    EXPECT_EQ(unit.id, vst3::kRootUnitId);
    ASSERT_EQ(units->getProgramListCount(), 1);
    vst3::ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), vst3::kResultOk);
    // The unit refers to its program list by ID, and this link is how a host finds the list for
    // the selector.
    EXPECT_EQ(unit.programListId, list.id);
    ASSERT_EQ(list.programCount, 16);
    for (int p = 0; p < 16; ++p) {
        // The VST 2 instance is switched to each program in turn, since programName() answers for
        // the current one.
        vst2->setProgram(p);
        vst3::String128 name{};
        ASSERT_EQ(units->getProgramName(list.id, p, name), vst3::kResultOk);
        EXPECT_EQ(text(name), vst2->programName()) << p;
        EXPECT_EQ(valueText(c, kProgramId, programValue(p)), vst2->programName()) << p;
        std::u16string typed = text16(vst2->programName());
        double back = -1.0;
        // Reading a name back is checked for programs 0 to 4 only; the two conversions below cover
        // all sixteen.
        if (p < 5) {
            ASSERT_EQ(c->getParamValueByString(kProgramId, typed.data(), back), vst3::kResultOk);
            EXPECT_DOUBLE_EQ(back, programValue(p));
        }
        // The plain value of the selector is the program index itself, so index and normalized
        // value must convert both ways. The way back is compared exactly and has to give a whole
        // number.
        EXPECT_DOUBLE_EQ(c->plainParamToNormalized(kProgramId, p), programValue(p));
        EXPECT_EQ(c->normalizedParamToPlain(kProgramId, programValue(p)), p);
    }
    vst3::String128 name{};
    // Valid program indices end at 15, and the next list ID belongs to no list; each call has one
    // wrong argument.
    EXPECT_NE(units->getProgramName(list.id, 16, name), vst3::kResultOk);
    EXPECT_NE(units->getProgramName(list.id + 1, 0, name), vst3::kResultOk);
}

TEST(Vst3Parameters, TheBypassSwitch) {
    auto plugin = newPlugin(false);
    vst3::ParameterInfo info{};
    ASSERT_EQ(plugin->controller()->getParameterInfo(static_cast<std::int32_t>(kBypassId), info), vst3::kResultOk);
    // The flag is masked out so that further flags on the parameter do not matter.
    EXPECT_EQ(info.flags & vst3::ParameterInfo::kIsBypass, vst3::ParameterInfo::kIsBypass);
    EXPECT_EQ(info.defaultNormalizedValue, 0.0);
    EXPECT_EQ(valueText(plugin->controller(), kBypassId, 1.0), "On");
    EXPECT_EQ(valueText(plugin->controller(), kBypassId, 0.0), "Off");
}

TEST(Vst3Parameters, ControllersSixtyEightToNinetySevenOfAnyChannelMapToTheThirty) {
    auto plugin = newPlugin(false);
    vst3::IMidiMapping* midi = plugin->midiMapping();
    ASSERT_NE(midi, nullptr);
    // First, middle and last of the sixteen zero-based MIDI channels stand in for the full range.
    for (std::int16_t channel : {0, 9, 15}) {
        for (std::int16_t cc = 0; cc < 128; ++cc) {
            // 1000 matches no expected ID, so an assignment that reports success without writing
            // the ID would fail.
            vst3::ParamID id = 1000;
            const vst3::tresult result = midi->getMidiControllerAssignment(0, channel, cc, id);
            // Controller 68 gives parameter 0 and 97 gives parameter 29; 67 and 98 are the nearest
            // ones that must be refused.
            if (cc >= 68 && cc <= 97) {
                EXPECT_EQ(result, vst3::kResultTrue) << cc;
                EXPECT_EQ(id, static_cast<vst3::ParamID>(cc - 68));
            } else {
                EXPECT_EQ(result, vst3::kResultFalse) << cc;
            }
        }
    }
    vst3::ParamID id = 0;
    // Controller 70 is mapped on bus 0, so these refusals come from the bus index 1 and from
    // channel 16, one past the last.
    EXPECT_EQ(midi->getMidiControllerAssignment(1, 0, 70, id), vst3::kResultFalse);
    EXPECT_EQ(midi->getMidiControllerAssignment(0, 16, 70, id), vst3::kResultFalse);
}
