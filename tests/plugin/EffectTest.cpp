/*
 * Drives a CrushEffect directly through its methods, with FakeHost's callback standing in for the
 * host, and checks both what the host sees and what reaches the engine state. A parameter value is
 * stored as it arrives and separately mapped to engine settings; some of these change at once,
 * while knob targets such as the cutoff wait until processReplacing runs a control update. The
 * fixture builds a new effect for each test, starting on factory program 0, so expected values
 * that no test has set come from that program. FakeHost's call counts are shared between tests and
 * have to be reset before an effect is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CrushEffect.h"
#include "FakeHost.h"
#include "SyncRatio.h"

namespace {

// Each test writes and reads on the same thread, so the loads need no ordering.
constexpr auto relaxed = std::memory_order_relaxed;

struct EffectFixture : ::testing::Test {
    std::unique_ptr<CrushEffect> effect;
    void SetUp() override {
        // The reset comes before construction so that calls counted in an earlier test do not add
        // to this effect's.
        FakeHost::reset();
        effect = std::make_unique<CrushEffect>(FakeHost::callback);
    }
    // Returns the live state, not a snapshot, so a reference taken at the start of a test shows
    // later changes.
    const engine::EngineState& engine() const { return effect->engineState(); }
};

// Records the lamp calls the block processor makes.
struct LampEffect : CrushEffect {
    using CrushEffect::CrushEffect;
    std::vector<std::pair<int, float>> lamps;
    // Does not forward to the base class, so the list holds the calls in order and nothing else
    // acts on them.
    void setLfoLamp(vst::VstInt32 lfo, float value) override { lamps.emplace_back(lfo, value); }
};

}  // namespace

TEST_F(EffectFixture, IdentityAndCapabilities) {
    char text[64];
    EXPECT_TRUE(effect->getEffectName(text));
    EXPECT_STREQ(text, "Kravnik II");
    EXPECT_TRUE(effect->getProductString(text));
    EXPECT_STREQ(text, "Kravnik II");
    EXPECT_TRUE(effect->getVendorString(text));
    EXPECT_STREQ(text, "Qorv");
    EXPECT_EQ(effect->getVendorVersion(), 1);
    const vst::AEffect& record = *effect->getAeffect();
    EXPECT_EQ(record.numInputs, 2);
    EXPECT_EQ(record.numOutputs, 2);
    EXPECT_EQ(record.uniqueID, ('K' << 24) | ('R' << 16) | ('V' << 8) | 'N');
    // The mask leaves other flags free; only these two must be set.
    EXPECT_EQ(record.flags & (vst::effFlagsCanMono | vst::effFlagsCanReplacing),
              vst::effFlagsCanMono | vst::effFlagsCanReplacing);

    // Only whole, case-sensitive words earn 1. A trailing s, a different capital or an empty
    // string gives -1.
    const std::pair<const char*, int> answers[] = {
        {"mixDryWet", 1},   {"1in1out", 1},    {"receiveVstMidiEvent", 1}, {"2in2out", 1},
        {"receiveVstEvents", 1}, {"receiveVstTimeInfo", 1}, {"plugAsChannelInsert", 1},
        {"plugAsSend", 1},  {"mixDryWets", -1}, {"1in1outs", -1}, {"receiveVstMidiEvents", -1},
        {"", -1},           {"offline", -1},   {"MixDryWet", -1}};
    for (const auto& [word, answer] : answers) EXPECT_EQ(effect->canDo(word), answer) << word;

    // Hosts ask before listing a parameter for automation.
    for (int index : {0, 29}) EXPECT_EQ(effect->dispatcher(vst::effCanBeAutomated, index, 0, nullptr, 0), 1);
    for (int index : {-1, 30}) EXPECT_EQ(effect->dispatcher(vst::effCanBeAutomated, index, 0, nullptr, 0), 0);
}

// A null callback still gives a usable object whose parameters hold their values, but the identity
// is not written to the record: uniqueID stays 0.
TEST(EffectConstruction, WithoutHostTheRecordKeepsItsDefaults) {
    CrushEffect bare(nullptr);
    EXPECT_EQ(bare.getAeffect()->uniqueID, 0);
    EXPECT_EQ(bare.getParameter(5), 0.25f);
}

// Checks both halves of loading a program: the stored values and the engine settings mapped from
// them. An oscillator depth of 0.125 is what a value of 0.5 gives once cubed.
TEST_F(EffectFixture, ConstructionAppliesRandomTrash) {
    EXPECT_EQ(effect->getProgram(), 0);
    for (int i = 0; i < kNumParams; ++i) {
        EXPECT_EQ(effect->getParameter(i), factoryPrograms[0].values[i]) << "parameter " << i;
    }
    const engine::EngineState& s = engine();
    EXPECT_EQ(s.filterOutput.load(relaxed), s.filterOutputTable[1]);
    EXPECT_EQ(s.filter24db.load(relaxed), 1);
    EXPECT_EQ(s.mixTarget.load(relaxed), 1.0f);
    EXPECT_EQ(s.lfo[0].rate.load(relaxed), 1.0f);
    EXPECT_EQ(s.lfo[0].depth.load(relaxed), 0.125f);
    EXPECT_EQ(s.lfo[0].shape.load(relaxed), engine::kShapeRandom);
    EXPECT_EQ(s.lfo[1].rate.load(relaxed), 0.125f);
    EXPECT_EQ(s.lfo[1].shape.load(relaxed), engine::kShapeRandom);
    EXPECT_EQ(s.lfo[3].depth.load(relaxed), 0.0f);
    EXPECT_EQ(s.lfo[2].offset.load(relaxed), 0.5f);
    // Running values keep their reset form until audio runs.
    EXPECT_EQ(s.holdRate, 44100);
    EXPECT_EQ(s.bitIndex, 240);
    EXPECT_EQ(s.samplesToControl, 0.0f);
}

// One value carries two rate modes. Up to 0.5 it picks a synced cycle length in bars, stored as a
// positive number; above 0.5 it sets a free-running frequency, stored as a negative one.
TEST_F(EffectFixture, OscillatorSettingsFromParameterValues) {
    struct Case {
        int index;
        float value;
        float rate;
    };
    // Raising the value shortens the cycle, from 32 bars at 0 to 1/32 at 0.49 and 0.5. Values
    // below the range give the longest cycle and NaN the shortest, so no input may index outside
    // the ratio table.
    const Case rates[] = {{10, 0.5f, 0.03125f}, {10, 0.0f, 32.0f},   {10, 0.25f, 14.0f},
                          {10, 0.42f, 1.0f},    {10, 0.49f, 0.03125f}, {10, 0.48f, 0.0625f},
                          {10, -7.0f, 32.0f},   {10, NAN, 0.03125f}};
    for (const Case& c : rates) {
        effect->setParameter(c.index, c.value);
        EXPECT_EQ(engine().lfo[0].rate.load(relaxed), c.rate) << c.value;
    }
    for (float v : {std::nextafter(0.5f, 1.0f), 0.75f, 1.0f}) {
        effect->setParameter(14, v);
        // For 0.75, r is 0.5 and the stored rate is -0.25.
        const float r = 2.0f * (v - 0.5f);
        EXPECT_LT(engine().lfo[1].rate.load(relaxed), 0.0f) << v;
        EXPECT_FLOAT_EQ(engine().lfo[1].rate.load(relaxed), -(r * r)) << v;
    }
    effect->setParameter(11, 0.5f);
    effect->setParameter(15, 0.5f);
    effect->setParameter(19, 0.5f);
    effect->setParameter(23, 0.5f);
    effect->setParameter(27, 0.5f);
    // The first two oscillators, for sample rate and cutoff, cube their depth: 0.5 becomes 0.125.
    // The other three take it unchanged.
    EXPECT_EQ(engine().lfo[0].depth.load(relaxed), 0.125f);
    EXPECT_EQ(engine().lfo[1].depth.load(relaxed), 0.125f);
    for (int a = 2; a < 5; ++a) EXPECT_EQ(engine().lfo[a].depth.load(relaxed), 0.5f) << a;

    // Each shape covers a fifth of the range, with the upper edge belonging to the lower shape:
    // 0.2 is still 0 and 0.2001 is 1. Values outside the range go to the first or last shape.
    const std::pair<float, int> shapes[] = {{0.2f, 0}, {0.2001f, 1}, {0.8f, 3}, {0.81f, 4},
                                            {1.0f, 4}, {1e30f, 4},   {-1.0f, 0}};
    for (const auto& [value, shape] : shapes) {
        effect->setParameter(24, value);
        EXPECT_EQ(engine().lfo[3].shape.load(relaxed), shape) << value;
    }
}

// Parameters 1, 2 and 3 add 1, 2 and 4 to the index into filterOutputTable. With all three off the
// pointer is null; turning on 3 selects entry 4, and adding 2 selects entry 6. Parameter 4 sets
// the slope separately.
TEST_F(EffectFixture, FilterTogglesAndSlopeSwitchAtOneHalf) {
    const engine::EngineState& s = engine();
    for (int i : {1, 2, 3}) effect->setParameter(i, std::nextafter(0.5f, 0.0f));
    EXPECT_EQ(s.filterOutput.load(relaxed), nullptr);
    effect->setParameter(3, 0.5f);
    EXPECT_EQ(s.filterOutput.load(relaxed), s.filterOutputTable[4]);
    effect->setParameter(2, 1.0f);
    EXPECT_EQ(s.filterOutput.load(relaxed), s.filterOutputTable[6]);
    effect->setParameter(4, 0.5f);
    EXPECT_EQ(s.filter24db.load(relaxed), 1);
    effect->setParameter(4, 0.49f);
    EXPECT_EQ(s.filter24db.load(relaxed), 0);
}

TEST_F(EffectFixture, DryWetActsAtOnceAndKnobValuesWaitForTheControlUpdate) {
    effect->setParameter(0, 0.3f);
    EXPECT_EQ(engine().mixTarget.load(relaxed), 0.3f);
    const float before = engine().cutoffTarget;
    effect->setParameter(6, 0.9f);
    EXPECT_EQ(engine().cutoffTarget, before);
    float in[2][256] = {};
    float out[2][256];
    float* inputs[2] = {in[0], in[1]};
    float* outputs[2] = {out[0], out[1]};
    // One block of 256 silent frames is enough to reach a control update, which is what moves the
    // cutoff target.
    effect->processReplacing(inputs, outputs, 256);
    EXPECT_EQ(engine().cutoffTarget, 1.0f);
}

TEST_F(EffectFixture, IndicesOutsideTheSetChangeNothing) {
    effect->setParameter(30, 0.9f);
    effect->setParameter(-1, 0.9f);
    for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(effect->getParameter(i), factoryPrograms[0].values[i]);
    EXPECT_EQ(engine().mixTarget.load(relaxed), 1.0f);
    EXPECT_EQ(effect->getParameter(30), 0.0f);
    EXPECT_EQ(effect->getParameter(-5), 0.0f);
    // The preset word tells an untouched buffer from an emptied one: the display call leaves it
    // alone, while name and label write an empty string.
    char text[16] = "keep";
    effect->getParameterDisplay(30, text);
    EXPECT_STREQ(text, "keep");
    effect->getParameterName(-1, text);
    EXPECT_STREQ(text, "");
    // The name call has just emptied the buffer, so it is filled again; otherwise the label check
    // would pass even if nothing were written.
    std::strcpy(text, "keep");
    effect->getParameterLabel(-1, text);
    EXPECT_STREQ(text, "");
}

// The host reads back exactly what it set, even outside 0 to 1. Limits apply only where a value is
// mapped to an engine setting.
TEST_F(EffectFixture, ValuesAreStoredAsTheyArrive) {
    effect->setParameter(3, 1.5f);
    EXPECT_EQ(effect->getParameter(3), 1.5f);
    effect->setParameter(7, -0.25f);
    EXPECT_EQ(effect->getParameter(7), -0.25f);
}

TEST_F(EffectFixture, NamesLabelsAndTexts) {
    char text[16];
    effect->getParameterName(5, text);
    EXPECT_STREQ(text, "Samplerate");
    effect->getParameterLabel(13, text);
    EXPECT_STREQ(text, "degrees");
    effect->getParameterLabel(7, text);
    EXPECT_STREQ(text, "");
    effect->getParameterDisplay(8, text);
    EXPECT_STREQ(text, "8.1bits");
    effect->getParameterName(29, text);
    EXPECT_STREQ(text, "LFO DR O");
}

// Converting a NaN or an out-of-range float to int is undefined in C++, so these cases need
// defined results: NaN and negative rates give 0, and 1e20 stops at 1 << 30.
TEST_F(EffectFixture, SampleRateIsTruncatedAndDefinedForAnyFloat) {
    const std::pair<float, int> cases[] = {{44100.9f, 44100}, {96000.0f, 96000}, {22050.7f, 22050},
                                           {0.5f, 0},         {-44100.0f, 0},   {NAN, 0},
                                           {1e20f, 1 << 30}};
    for (const auto& [rate, hz] : cases) {
        effect->setSampleRate(rate);
        EXPECT_EQ(effect->sampleRateHz(), hz) << rate;
    }
}

// There is no suspend between the two calls, so the request for MIDI must not depend on a change
// of state.
TEST_F(EffectFixture, ResumeAsksForMidiEachTime) {
    effect->resume();
    effect->resume();
    EXPECT_EQ(FakeHost::calls[vst::audioMasterWantMidi], 2);
    EXPECT_EQ(engine().samplesToControl, 0.0f);
}

TEST(EffectLamps, WithoutEditorLampCallsReachOnlyTheOverride) {
    FakeHost::reset();
    LampEffect effect(FakeHost::callback);
    effect.setParameter(14, 0.9f);  // cutoff oscillator free-running, 0.64 cycles per update
    // Input and output share the same buffers, so the block is processed in place.
    float buffer[2][512] = {};
    float* io[2] = {buffer[0], buffer[1]};
    effect.processReplacing(io, io, 512);
    // Has to stop the test when it fails, since front() on an empty vector is undefined.
    ASSERT_FALSE(effect.lamps.empty());
    // Parameter 14 is the rate of oscillator 1, so the first recorded call must switch that
    // oscillator's lamp on.
    EXPECT_EQ(effect.lamps.front(), std::make_pair(1, 1.0f));
}
