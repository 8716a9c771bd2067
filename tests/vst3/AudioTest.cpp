// Audio through the bundle against the VST 2 module: the same input, program, blocks and
// transport give the same samples bit for bit; a point inside a block cuts it there; bypass
// passes the input through.
#include <gtest/gtest.h>

#include "Vst3Fixture.h"

using namespace vst3test;
using moduletest::Stereo;

namespace {

constexpr std::size_t kFrames = 8192;

// The program selector at offset 0 of the first block.
vst3host::ParameterChanges selectProgram(int program) {
    vst3host::ParameterChanges changes;
    changes.add(kProgramId, 0, programValue(program));
    return changes;
}

}  // namespace

class Vst3AudioMatch : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(Vst3AudioMatch, EqualsVst2ProcessReplacingBitForBitWithAMoving120BpmTransport) {
    const auto [program, block] = GetParam();
    Stereo input = moduletest::testSignal(kFrames, 7);
    moduletest::Plugin vst2(static_cast<float>(kRate), block);
    vst2->setProgram(program);
    const Stereo expected = renderVst2(vst2, input, block);

    auto plugin = newPlugin(true, block);
    vst3host::ParameterChanges changes = selectProgram(program);
    const Stereo got = render(*plugin, input, block, &changes);
    EXPECT_TRUE(got == expected) << "program " << program << ", blocks of " << block << ": "
                                 << moduletest::describeDifference(got, expected);
}

INSTANTIATE_TEST_SUITE_P(FactoryProgramsAndBlocks, Vst3AudioMatch,
                         ::testing::Combine(::testing::Range(0, 5), ::testing::Values(1, 64, 512)));

TEST(Vst3Audio, WithoutAContextTheEffectsOwnClockRunsAsOnVst2) {
    Stereo input = moduletest::testSignal(kFrames, 3);
    moduletest::Plugin vst2(static_cast<float>(kRate), 256);
    const Stereo expected = renderVst2(vst2, input, 256, 120.0, false);
    auto plugin = newPlugin(true, 256);
    const Stereo got = render(*plugin, input, 256, nullptr, 120.0, false);
    EXPECT_TRUE(got == expected) << moduletest::describeDifference(got, expected);
}

// A host rolling towards the song's start (Ardour's pre-roll) gives VST 3 the negative time
// while it gives VST 2 position 0: the VST 3 renders as the VST 2 module does there.
TEST(Vst3Audio, APositionBeforeTheStartCountsAsTheStart) {
    constexpr int kBlock = 256;
    Stereo input = moduletest::testSignal(kBlock * 8, 6);
    moduletest::Plugin vst2(static_cast<float>(kRate), kBlock);
    vst::VstTimeInfo info{};
    info.sampleRate = kRate;
    info.tempo = 120.0;
    info.flags = vst::kVstPpqPosValid | vst::kVstTempoValid;
    vst2.host().setTimeInfo(&info);
    Stereo expected(input.frames());
    auto plugin = newPlugin(true, kBlock);
    Stereo got(input.frames());
    const double before[] = {-0.2, -0.1};
    for (int block = 0; block < 8; ++block) {
        const std::size_t at = static_cast<std::size_t>(block * kBlock);
        const double quarters = block < 2 ? before[block] : (block - 2) * kBlock / kRate * 2.0;
        info.ppqPos = quarters > 0.0 ? quarters : 0.0;
        vst2->processReplacing(input.at(at), expected.at(at), kBlock);
        vst3::ProcessContext context = vst3host::playingContext(kRate, 120.0, quarters);
        ASSERT_EQ(plugin->process(input.at(at), got.at(at), kBlock, nullptr, &context), vst3::kResultOk);
    }
    vst2.host().setTimeInfo(nullptr);
    EXPECT_TRUE(got == expected) << moduletest::describeDifference(got, expected);
}

// The oscillators' depths at 0, so that the clock's part is the same in calls of any length.
constexpr int kDepths[] = {11, 15, 19, 23, 27};

// A point at frame k of a block acts from frame k on: the same as a VST 2 host that calls
// processReplacing for frames 0 to k, sets the parameter and calls for the rest of the block.
TEST(Vst3Audio, APointInsideABlockCutsItThere) {
    constexpr int kBlock = 512;
    constexpr int kAt = 300;
    Stereo input = moduletest::testSignal(kBlock * 4, 5);

    moduletest::Plugin vst2(static_cast<float>(kRate), kBlock);
    for (int d : kDepths) vst2->setParameter(d, 0.0f);
    Stereo expected(input.frames());
    vst2->processReplacing(input.at(0), expected.at(0), kBlock);
    vst2->processReplacing(input.at(kBlock), expected.at(kBlock), kAt);
    vst2->setParameter(kCutoff, 0.8f);
    vst2->setParameter(kDryWet, 0.5f);
    vst2->processReplacing(input.at(kBlock + kAt), expected.at(kBlock + kAt), kBlock - kAt);
    vst2->processReplacing(input.at(2 * kBlock), expected.at(2 * kBlock), 2 * kBlock);

    auto plugin = newPlugin(true, kBlock);
    Stereo got(input.frames());
    vst3host::ParameterChanges first;
    for (int d : kDepths) first.add(static_cast<vst3::ParamID>(d), 0, 0.0);
    ASSERT_EQ(plugin->process(input.at(0), got.at(0), kBlock, &first), vst3::kResultOk);
    vst3host::ParameterChanges inside;
    inside.add(kCutoff, kAt, 0.8f);
    inside.add(kDryWet, kAt, 0.5f);
    ASSERT_EQ(plugin->process(input.at(kBlock), got.at(kBlock), kBlock, &inside), vst3::kResultOk);
    ASSERT_EQ(plugin->process(input.at(2 * kBlock), got.at(2 * kBlock), 2 * kBlock), vst3::kResultOk);
    EXPECT_TRUE(got == expected) << moduletest::describeDifference(got, expected);
    EXPECT_EQ(plugin->controller()->getParamNormalized(kCutoff), static_cast<double>(0.8f));

    // Where the point falls is what matters: at offset 0 the output differs from frame 0 on.
    auto early = newPlugin(true, kBlock);
    Stereo atStart(input.frames());
    early->process(input.at(0), atStart.at(0), kBlock, &first);
    vst3host::ParameterChanges before;
    before.add(kCutoff, 0, 0.8f);
    before.add(kDryWet, 0, 0.5f);
    early->process(input.at(kBlock), atStart.at(kBlock), kBlock, &before);
    EXPECT_EQ(moduletest::firstDifference(atStart, got), kBlock);
}

TEST(Vst3Audio, SeveralPointsOfOneParameterInABlockEachTakeTheirPlace) {
    constexpr int kBlock = 1024;
    Stereo input = moduletest::testSignal(kBlock, 9);
    moduletest::Plugin vst2(static_cast<float>(kRate), kBlock);
    for (int d : kDepths) vst2->setParameter(d, 0.0f);
    Stereo expected(input.frames());
    vst2->processReplacing(input.at(0), expected.at(0), 100);
    vst2->setParameter(kDryWet, 0.25f);
    vst2->processReplacing(input.at(100), expected.at(100), 400);
    vst2->setParameter(kDryWet, 0.75f);
    vst2->processReplacing(input.at(500), expected.at(500), kBlock - 500);

    auto plugin = newPlugin(true, kBlock);
    Stereo got(input.frames());
    vst3host::ParameterChanges points;
    for (int d : kDepths) points.add(static_cast<vst3::ParamID>(d), 0, 0.0);
    points.add(kDryWet, 100, 0.25f);
    points.add(kDryWet, 500, 0.75f);
    ASSERT_EQ(plugin->process(input.ptrs(), got.ptrs(), kBlock, &points), vst3::kResultOk);
    EXPECT_TRUE(got == expected) << moduletest::describeDifference(got, expected);
}

TEST(Vst3Audio, BypassPassesTheInputThroughUnchangedAndBack) {
    constexpr int kBlock = 256;
    Stereo input = moduletest::testSignal(kBlock * 2, 11);
    auto plugin = newPlugin(true, kBlock);
    vst3host::ParameterChanges on;
    on.add(kBypassId, 0, 1.0);
    Stereo got(input.frames());
    ASSERT_EQ(plugin->process(input.at(0), got.at(0), kBlock, &on), vst3::kResultOk);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(std::vector<float>(got.ch[c].begin(), got.ch[c].begin() + kBlock),
                  std::vector<float>(input.ch[c].begin(), input.ch[c].begin() + kBlock));
    }
    EXPECT_EQ(plugin->controller()->getParamNormalized(kBypassId), 1.0);
    vst3host::ParameterChanges off;
    off.add(kBypassId, 0, 0.0);
    ASSERT_EQ(plugin->process(input.at(kBlock), got.at(kBlock), kBlock, &off), vst3::kResultOk);
    EXPECT_NE(got.ch[0][kBlock + 100], input.ch[0][kBlock + 100]);
}

// A host maps controller 68 + i to parameter i (IMidiMapping) and sends it as a point.
TEST(Vst3Audio, AMappedControllerMovesItsParameter) {
    auto plugin = newPlugin(true, 64);
    vst3::ParamID id = 0;
    ASSERT_EQ(plugin->midiMapping()->getMidiControllerAssignment(0, 3, 75, id), vst3::kResultTrue);
    vst3host::ParameterChanges cc;
    cc.add(id, 10, 64.0 / 127.0);
    Stereo input = moduletest::testSignal(64, 2);
    Stereo out(64);
    ASSERT_EQ(plugin->process(input.ptrs(), out.ptrs(), 64, &cc), vst3::kResultOk);
    EXPECT_EQ(plugin->controller()->getParamNormalized(7), static_cast<double>(static_cast<float>(64.0 / 127.0)));
}
