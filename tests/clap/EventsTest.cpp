// Events inside a block: a parameter change takes effect at its frame (the block is split
// there, as a VST 2 host would split its call), and MIDI control changes 68 to 97 on any
// channel set parameters 0 to 29 as on VST 2, whatever their frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ClapFixture.h"
#include "FactoryPrograms.h"

using namespace claptest;
using moduletest::describeDifference;
using moduletest::firstDifference;

namespace {

constexpr std::uint32_t kBlock = 512;
constexpr std::size_t kFrames = 16 * kBlock;
const Song kSong{6.5, 120.0, true};

struct Change {
    std::uint32_t frame;  // within the first block
    clap_id param;
    float value;
};

// Program 0 with every oscillator's depth at 0: nothing depends on the song position, so a
// VST 2 host calling twice around a change is an exact reference for a split block.
std::vector<float> unmodulated() {
    std::vector<float> v(factoryPrograms[0].values, factoryPrograms[0].values + kParamCount);
    for (int lfo = 0; lfo < 5; ++lfo) v[11 + 4 * lfo] = 0.0f;
    return v;
}

Stereo clapWithChanges(const std::vector<float>& settings, const std::vector<Change>& changes, Stereo& in) {
    Plugin clap;
    return renderClap(*clap, in, kBlock, &kSong, [&](std::size_t start, std::uint32_t, claphost::InputEvents& events) {
        if (start != 0) return;
        setAll(events, settings);
        for (const Change& c : changes) events.paramValue(c.frame, c.param, c.value);
    });
}

// The VST 2 module called as a host without sample-accurate automation would have to: the
// first block cut at each change, the value set between the calls.
Stereo vstWithChanges(const std::vector<float>& settings, const std::vector<Change>& changes, Stereo& in) {
    moduletest::Plugin vst(static_cast<float>(kRate), kBlock);
    vst.setParameters(settings);
    vst::VstTimeInfo info{};
    info.sampleRate = kRate;
    info.flags = vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstTransportPlaying;
    vst.host().setTimeInfo(&info);
    Stereo out(in.frames());
    auto call = [&](std::size_t from, std::size_t to) {
        if (to <= from) return;
        const clap_event_transport_t t = kSong.at(from);
        info.ppqPos = claphost::beatsOf(t);
        info.tempo = t.tempo;
        vst->processReplacing(in.at(from), out.at(from), static_cast<vst::VstInt32>(to - from));
    };
    std::size_t done = 0;
    for (const Change& c : changes) {
        call(done, c.frame);
        done = std::max<std::size_t>(done, c.frame);
        vst->setParameter(static_cast<vst::VstInt32>(c.param), c.value);
    }
    call(done, kBlock);
    for (std::size_t start = kBlock; start < in.frames(); start += kBlock) call(start, start + kBlock);
    vst.host().setTimeInfo(nullptr);
    return out;
}

std::uint8_t controlChange(int channel) { return static_cast<std::uint8_t>(0xB0 | channel); }

}  // namespace

TEST(ClapAutomation, AChangeInsideABlockActsFromItsFrame) {
    const std::vector<float> settings = unmodulated();
    Stereo in = moduletest::testSignal(kFrames, 7);
    Plugin plain;
    const Stereo unchanged = renderClap(*plain, in, kBlock, &kSong, [&](std::size_t start, std::uint32_t, auto& events) {
        if (start == 0) setAll(events, settings);
    });
    const std::vector<std::vector<Change>> cases = {
        {{200, 0, 0.3f}},                                   // dry/wet: the next sample
        {{300, 6, 0.8f}},                                   // cutoff: the next control update
        {{1, 0, 0.0f}, {100, 0, 0.5f}, {100, 0, 0.7f}},    // the last at one frame wins
        {{64, 1, 0.0f}, {64, 3, 1.0f}, {400, 4, 0.0f}},    // switches and slope
        {{511, 9, 1.0f}},
    };
    for (const std::vector<Change>& changes : cases) {
        SCOPED_TRACE(testing::Message() << "first change at frame " << changes.front().frame << " to parameter "
                                        << changes.front().param);
        const Stereo clap = clapWithChanges(settings, changes, in);
        const Stereo vst = vstWithChanges(settings, changes, in);
        EXPECT_EQ(firstDifference(clap, vst), -1) << describeDifference(clap, vst);
        // Each call runs the left channel before the right one through the same smoothing,
        // so a split moves the right channel of the frames before it too; the left channel
        // of those frames is the unsplit block's.
        const std::size_t frame = changes.front().frame;
        EXPECT_TRUE(std::equal(clap.ch[0].begin(), clap.ch[0].begin() + frame, unchanged.ch[0].begin()))
            << "the left channel moved before the change";
        EXPECT_NE(firstDifference(clap, unchanged), -1) << "the change did nothing";
    }
}

TEST(ClapAutomation, EventsAtOrBeyondTheBlocksEndActAtItsEnd) {
    const std::vector<float> settings = unmodulated();
    Stereo in = moduletest::testSignal(kFrames, 9);
    const Stereo late = clapWithChanges(settings, {{kBlock, 0, 0.2f}, {kBlock + 1000, 6, 0.1f}}, in);
    const Stereo atEnd = vstWithChanges(settings, {{kBlock, 0, 0.2f}, {kBlock, 6, 0.1f}}, in);
    EXPECT_EQ(firstDifference(late, atEnd), -1) << describeDifference(late, atEnd);
}

TEST(ClapAutomation, OutOfRangeValuesAreClampedAndNaNIgnored) {
    Plugin p;
    p->inputEvents().paramValue(0, 0, 7.0);
    p->inputEvents().paramValue(0, 6, -3.0);
    p->inputEvents().paramValue(0, 7, std::nan(""));
    p->inputEvents().paramValue(0, kParamCount, 0.5);
    p->inputEvents().paramValue(0, UINT32_MAX, 0.5);
    Stereo in = moduletest::testSignal(64);
    Stereo out(64);
    EXPECT_EQ(p->process(in.ptrs(), out.ptrs(), 64), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(p->paramValue(0), 1.0);
    EXPECT_EQ(p->paramValue(6), 0.0);
    EXPECT_EQ(p->paramValue(7), static_cast<double>(factoryPrograms[0].values[7]));
    EXPECT_EQ(moduletest::firstNonFinite(out), -1);
}

TEST(ClapMidi, ControlChangesActAsOnVst2) {
    struct Message {
        std::uint32_t frame;
        std::uint8_t status, data1, data2;
    };
    const std::vector<std::vector<Message>> cases = {
        {{0, controlChange(0), 68, 127}},
        {{100, controlChange(15), 97, 0}, {300, controlChange(9), 75, 64}},
        {{0, controlChange(3), 74, 10}, {0, controlChange(3), 74, 120}},  // the last wins
        {{511, controlChange(0), 73, 127}},
    };
    for (const std::vector<Message>& messages : cases) {
        SCOPED_TRACE(testing::Message() << messages.size() << " messages, the first controller "
                                        << int(messages.front().data1));
        Stereo in = moduletest::testSignal(kFrames, 10);
        moduletest::Plugin vst(static_cast<float>(kRate), kBlock);
        std::vector<testhost::MidiMessage> list;
        for (const Message& m : messages) list.push_back({static_cast<vst::VstInt32>(m.frame), m.status, m.data1, m.data2});
        vst->processEvents(list);
        const Stereo expected = renderVst(vst, in, kBlock, &kSong);
        Plugin clap;
        const Stereo got = renderClap(*clap, in, kBlock, &kSong, [&](std::size_t start, std::uint32_t, auto& events) {
            if (start != 0) return;
            for (const Message& m : messages) events.midi(m.frame, m.status, m.data1, m.data2);
        });
        EXPECT_EQ(firstDifference(got, expected), -1) << describeDifference(got, expected);
        for (std::uint32_t i = 0; i < kParamCount; ++i) {
            EXPECT_EQ(clap->paramValue(i), static_cast<double>(vst->getParameter(static_cast<vst::VstInt32>(i)))) << i;
        }
    }
}

TEST(ClapMidi, OtherMessagesAndPortsMoveNothing) {
    Plugin p;
    const std::vector<double> before = values(*p);
    claphost::InputEvents& e = p->inputEvents();
    e.midi(0, 0xB0, 67, 127);
    e.midi(0, 0xBF, 98, 0);
    e.midi(0, 0x90, 60, 100);
    e.midi(0, 0x80, 60, 0);
    e.midi(0, 0xC0, 5, 0);
    e.midi(0, 0xE0, 0, 64);
    e.midi(0, 0xB0, 68, 0, 1);  // a port the plug-in does not have
    Stereo in = moduletest::testSignal(kBlock);
    Stereo out(kBlock);
    p->process(in.ptrs(), out.ptrs(), kBlock);
    EXPECT_EQ(values(*p), before);
}

// The host learns of what a control change moved, marked not to be recorded (it records the
// controller itself), at the end of the block whose control update applied it.
TEST(ClapMidi, TheHostIsToldOfMovedValuesNotToRecordThem) {
    Plugin p;
    p->inputEvents().midi(0, 0xB3, 68 + 9, 127);  // Drive to 1
    Stereo in = moduletest::testSignal(kBlock);
    Stereo out(kBlock);
    p->process(in.ptrs(), out.ptrs(), kBlock);
    const std::vector<claphost::EventSlot> told = p->outputEvents().events();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].header.type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(told[0].paramValue.param_id, 9u);
    EXPECT_EQ(told[0].paramValue.value, 1.0);
    EXPECT_NE(told[0].header.flags & CLAP_EVENT_DONT_RECORD, 0u);
    // Values the host sets itself are not echoed back.
    p->outputEvents().clear();
    p->inputEvents().clear();
    p->inputEvents().paramValue(0, 9, 0.5);
    p->process(in.ptrs(), out.ptrs(), kBlock);
    EXPECT_TRUE(p->outputEvents().events().empty());
}
