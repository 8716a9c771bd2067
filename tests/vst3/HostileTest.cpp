// Calls no host should make, and the plug-in's answers: refusals, nothing touched, no crash.
#include <gtest/gtest.h>

#include <cmath>

#include "Vst3Fixture.h"

using namespace vst3test;
using moduletest::Stereo;

// newPlugin(false) leaves out the start, so process meets an instance that was never given a rate
// or block size. The output is prefilled with 0.5 so that even a write of silence would show up as
// a change.
TEST(Vst3Hostile, ProcessBeforeSetupProcessingIsRefusedAndTouchesNothing) {
    auto plugin = newPlugin(false);
    Stereo input = moduletest::testSignal(64, 1);
    Stereo output(64, 0.5f);
    EXPECT_EQ(plugin->process(input.ptrs(), output.ptrs(), 64), vst3::kNotInitialized);
    EXPECT_TRUE(output == Stereo(64, 0.5f));
}

TEST(Vst3Hostile, MissingBuffersAreSkippedAndAnOutputWithoutInputIsSilent) {
    auto plugin = newPlugin(true, 64);
    Stereo input = moduletest::testSignal(64, 1);
    Stereo output(64, 0.5f);
    // No buses at all, and buses without channel arrays.
    vst3::ProcessData data{};
    // The zeroed struct has no buses and null bus pointers, so only the sample size and the frame
    // count are set here.
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = 64;
    EXPECT_EQ(plugin->processor()->process(data), vst3::kResultOk);
    vst3::AudioBusBuffers empty{};
    data.numInputs = data.numOutputs = 1;
    // One zeroed bus serves as both input and output: it is announced by the counts but has no
    // channels and no channel array.
    data.inputs = data.outputs = &empty;
    EXPECT_EQ(plugin->processor()->process(data), vst3::kResultOk);
    // Left input missing: the left output is silent, the right one processed.
    float* in[2] = {nullptr, input.ch[1].data()};
    EXPECT_EQ(plugin->process(in, output.ptrs(), 64), vst3::kResultOk);
    for (float v : output.ch[0]) ASSERT_EQ(v, 0.0f);
    EXPECT_TRUE(moduletest::allFinite(output.ch[1]));
    // The last sample no longer holds the prefill, so the right channel was written up to the end
    // of the block.
    EXPECT_NE(output.ch[1][63], 0.5f);
    // No outputs: nothing written anywhere.
    EXPECT_EQ(plugin->process(input.ptrs(), nullptr, 64), vst3::kResultOk);
}

TEST(Vst3Hostile, ZeroFramesApplyTheirPointsAndRenderNothing) {
    auto plugin = newPlugin(true, 64);
    vst3host::ParameterChanges changes;
    changes.add(kResonance, 0, 0.75);
    changes.add(kProgramId, 0, programValue(3));
    Stereo output(4, 0.5f);
    // The same four frames are passed as input and output with a frame count of 0, so any sample
    // written would break the 0.5 pattern. The parameter points must still be taken in.
    EXPECT_EQ(plugin->process(output.ptrs(), output.ptrs(), 0, &changes), vst3::kResultOk);
    EXPECT_TRUE(output == Stereo(4, 0.5f));
    EXPECT_DOUBLE_EQ(plugin->controller()->getParamNormalized(kProgramId), programValue(3));
    EXPECT_EQ(plugin->controller()->getParamNormalized(kResonance), 0.75);
}

TEST(Vst3Hostile, NegativeFramesSixtyFourBitDataAndWildPointsAreHandled) {
    auto plugin = newPlugin(true, 64);
    Stereo io(64);
    EXPECT_EQ(plugin->process(io.ptrs(), io.ptrs(), -5), vst3::kInvalidArgument);
    vst3::ProcessData data{};
    // The frame count is valid and there are no buses, so the 64-bit sample size is the only
    // reason to refuse.
    data.symbolicSampleSize = vst3::kSample64;
    data.numSamples = 64;
    EXPECT_EQ(plugin->processor()->process(data), vst3::kInvalidArgument);
    // Points out of order, before the block, past it, for unknown IDs, NaN and out of range.
    vst3host::ParameterChanges wild;
    // Both points belong to one parameter and the later offset is added first. The value left at
    // the end is 0.25, so the point added last wins, not the one with the highest offset.
    wild.add(kDryWet, 50, 0.5);
    wild.add(kDryWet, 10, 0.25);
    // The block still succeeds with these points: NaN ends up as 0.0, and 7.0 at offset 1000 is
    // limited to 1.0 although the block has only 64 frames.
    wild.add(kCutoff, -20, std::nan(""));
    wild.add(kDrive, 1000, 7.0);
    wild.add(999, 5, 0.5);
    // This ID has its top bit set and would turn negative in a signed 32-bit index.
    wild.add(0x80000001u, 5, 0.5);
    Stereo input = moduletest::testSignal(64, 4);
    EXPECT_EQ(plugin->process(input.ptrs(), io.ptrs(), 64, &wild), vst3::kResultOk);
    EXPECT_TRUE(moduletest::allFinite(io.ch[0]) && moduletest::allFinite(io.ch[1]));
    EXPECT_EQ(plugin->controller()->getParamNormalized(kDryWet), 0.25);
    EXPECT_EQ(plugin->controller()->getParamNormalized(kCutoff), 0.0);
    EXPECT_EQ(plugin->controller()->getParamNormalized(kDrive), 1.0);
}

TEST(Vst3Hostile, UnknownParameterIdsAndBadTextsAreRefused) {
    auto plugin = newPlugin(false);
    vst3::IEditController* c = plugin->controller();
    vst3::String128 string{};
    EXPECT_EQ(c->getParamStringByValue(kNumIds, 0.5, string), vst3::kInvalidArgument);
    EXPECT_EQ(c->getParamStringByValue(0, 0.5, nullptr), vst3::kInvalidArgument);
    double value = 0.0;
    EXPECT_EQ(c->getParamValueByString(0, nullptr, value), vst3::kResultFalse);
    // The escape takes exactly four hex digits, so this is one non-ASCII character followed by
    // "100".
    std::u16string wide = u"\u20AC100";
    EXPECT_EQ(c->getParamValueByString(0, wide.data(), value), vst3::kResultFalse);
    EXPECT_EQ(c->setParamNormalized(kNumIds, 0.5), vst3::kInvalidArgument);
    // This call has no result code to refuse with, so an unknown ID reads as 0.0.
    EXPECT_EQ(c->getParamNormalized(kNumIds), 0.0);
    EXPECT_EQ(c->createView("not an editor"), nullptr);
    EXPECT_EQ(c->createView(nullptr), nullptr);
}
