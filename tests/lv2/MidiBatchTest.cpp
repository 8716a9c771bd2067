// More MIDI messages in one run than the adapter hands the effect in one event list: 600 control
// changes in one block all reach the effect, in the order sent, as one VST 2 event list of the
// 600 does; the batch that carries them is reused, never written past (the sanitizer build runs
// this too).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "LilvHost.h"
#include "LoadedModule.h"

namespace {

using moduletest::Stereo;

constexpr double kRate = 44100.0;
constexpr std::uint32_t kBlock = 1024;
constexpr int kBlocks = 10;
constexpr int kMidiBlock = 1;

// 20 changes of each of the 30 controllers on all channels, spread over the block; the levels
// differ from change to change, so the output tells which change of each came last.
std::vector<testhost::MidiMessage> sixHundredChanges() {
    std::vector<testhost::MidiMessage> list;
    for (int i = 0; i < 600; ++i) {
        list.push_back({static_cast<vst::VstInt32>(i * static_cast<int>(kBlock) / 600),
                        static_cast<std::uint8_t>(0xB0 | (i % 16)), static_cast<std::uint8_t>(68 + i % 30),
                        static_cast<std::uint8_t>((i * 53 + 7) % 128)});
    }
    return list;
}

Stereo renderVst(const std::vector<testhost::MidiMessage>& messages, const Stereo& input) {
    moduletest::Plugin fx(static_cast<float>(kRate), kBlock);
    Stereo in = input;
    Stereo out(in.frames());
    for (int b = 0; b < kBlocks; ++b) {
        if (b == kMidiBlock) fx->processEvents(messages);
        const std::size_t at = static_cast<std::size_t>(b) * kBlock;
        fx->processReplacing(in.at(at), out.at(at), static_cast<vst::VstInt32>(kBlock));
    }
    return out;
}

Stereo renderLv2(const std::vector<testhost::MidiMessage>& messages, const Stereo& input) {
    lv2test::World world;
    lv2test::Instance fx(world, kRate);
    Stereo in = input;
    Stereo out(in.frames());
    for (int b = 0; b < kBlocks; ++b) {
        if (b == kMidiBlock) {
            for (const auto& m : messages) fx.midi(m.deltaFrames, m.status, m.data1, m.data2);
        }
        const std::size_t at = static_cast<std::size_t>(b) * kBlock;
        fx.run(in.ch[0].data() + at, in.ch[1].data() + at, out.ch[0].data() + at, out.ch[1].data() + at, kBlock);
    }
    return out;
}

TEST(MidiBatch, six_hundred_control_changes_in_one_block_all_apply_in_the_order_sent) {
    const Stereo input = moduletest::testSignal(kBlock * kBlocks, 5);
    const std::vector<testhost::MidiMessage> all = sixHundredChanges();
    const Stereo expected = renderVst(all, input);
    // The reference tells a lost tail and a changed order apart from the whole list in order.
    const std::vector<testhost::MidiMessage> firstBatch(all.begin(), all.begin() + 256);
    ASSERT_NE(moduletest::firstDifference(expected, renderVst(firstBatch, input)), -1);
    std::vector<testhost::MidiMessage> reversed(all.rbegin(), all.rend());
    ASSERT_NE(moduletest::firstDifference(expected, renderVst(reversed, input)), -1);

    const Stereo actual = renderLv2(all, input);
    EXPECT_EQ(moduletest::firstDifference(expected, actual), -1) << moduletest::describeDifference(expected, actual);
}

}  // namespace
