// The bundle's output equals the VST 2 module's, bit for bit, on the same input and settings:
// every factory program, in the block sizes hosts use (each side run in the same blocks, so a
// block that cuts a control period shows in both), in place and not, with no time, with a
// position every block, with one position and a rolling transport, and with a stopped one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "LilvHost.h"
#include "LoadedModule.h"

namespace {

using moduletest::Stereo;

constexpr double kRate = 44100.0;
// One second at kRate. It is no multiple of 64, 512 or 1024, so those renders end in a partial
// block of 4, 68 and 68 frames.
constexpr std::size_t kFrames = 44100;
constexpr double kStartBeat = 3.0;
constexpr double kTempo = 133.0;

// How the two sides learn the time. With everyBlock both get a fresh position before each block;
// with rolling and stopped the LV2 side gets one position before the first block, while the VST 2
// side's time info is still filled in for each block.
enum class Time { none, everyBlock, rolling, stopped };

const char* timeName(Time t) {
    switch (t) {
        case Time::none: return "NoTime";
        case Time::everyBlock: return "PositionEveryBlock";
        case Time::rolling: return "Rolling";
        default: return "Stopped";
    }
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Time;
// failures then show the name instead of raw bytes.
void PrintTo(Time t, std::ostream* os) { *os << timeName(t); }

// Where a rolling transport stands at `frame`, computed as the plug-in's transport does.
double rollingBeat(std::size_t frame) {
    // The order of the operations matters: multiplying by 1.0 / 60.0 can round differently from
    // dividing by 60.0, and the renders are compared bit for bit. Frame 22050 gives 3 + 0.5 * 133
    // / 60, about 4.108.
    return frame == 0 ? kStartBeat : kStartBeat + static_cast<double>(frame) / kRate * kTempo * (1.0 / 60.0) * 1.0;
}

// Control changes at fixed frames of the whole render, whatever the block size.
struct Cc {
    std::size_t frame;
    std::uint8_t status, controller, level;
};

std::vector<Cc> controlChanges(bool wanted) {
    std::vector<Cc> list;
    if (!wanted) return list;
    for (std::size_t j = 0; j * 1500 < kFrames; ++j) {
        // Each stretch of 1500 frames holds one change, so the list is in ascending frame order,
        // which the cursor in both renderers relies on. For j = 2 the frame is 3000 + 194 = 3194,
        // the status 0xB2, the controller 82 and the level 74.
        list.push_back({j * 1500 + (j * 97) % 1500, static_cast<std::uint8_t>(0xB0 | (j % 16)),
                        static_cast<std::uint8_t>(68 + (j * 7) % 30), static_cast<std::uint8_t>((j * 37) % 128)});
    }
    return list;
}

struct Settings {
    int program;
    int block;
    bool inPlace;
    Time time;
    // Off unless given, so the four-value initialisation in the first test renders without control
    // changes.
    bool midi = false;
};

// Renders through a fresh module instance, so nothing carries over from an earlier render. In each
// block the time info and the events are handed over before processReplacing, as they apply to
// that block.
Stereo renderVst(const Settings& s, const Stereo& input) {
    moduletest::Plugin fx(static_cast<float>(kRate), s.block);
    fx->setProgram(s.program);
    // Declared outside the loop because the host is given its address; it has to outlive every
    // block, and the host is set back to null before it goes out of scope.
    vst::VstTimeInfo info{};
    Stereo in = input;
    Stereo out(kFrames);
    const auto changes = controlChanges(s.midi);
    std::size_t next = 0;
    for (std::size_t start = 0; start < kFrames; start += static_cast<std::size_t>(s.block)) {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(s.block), kFrames - start);
        if (s.time != Time::none) {
            info = vst::VstTimeInfo{};
            info.sampleRate = kRate;
            info.tempo = kTempo;
            // Stopped keeps the same beat in every block. Rolling uses the transport's own
            // formula, and everyBlock uses the very expression that renderLv2 sends, so both sides
            // start each block from an identical double.
            info.ppqPos = s.time == Time::stopped ? kStartBeat
                          : s.time == Time::rolling ? rollingBeat(start)
                                                    : kStartBeat + static_cast<double>(start) / kRate * kTempo / 60.0;
            info.flags = vst::kVstPpqPosValid | vst::kVstTempoValid;
            fx.host().setTimeInfo(&info);
        }
        std::vector<testhost::MidiMessage> messages;
        // The cursor carries on from block to block, so a change goes out once, in the block that
        // contains its frame. Its offset counts from the block start: frame 3194 in blocks of 1024
        // falls in the one starting at 3072, at offset 122.
        for (; next < changes.size() && changes[next].frame < start + n; ++next) {
            const Cc& c = changes[next];
            messages.push_back({static_cast<vst::VstInt32>(c.frame - start), c.status, c.controller, c.level});
        }
        if (!messages.empty()) fx->processEvents(messages);
        float* ins[2] = {in.ch[0].data() + start, in.ch[1].data() + start};
        float* outs[2] = {out.ch[0].data() + start, out.ch[1].data() + start};
        fx->processReplacing(ins, outs, static_cast<vst::VstInt32>(n));
    }
    fx.host().setTimeInfo(nullptr);
    return out;
}

Stereo renderLv2(lv2test::World& world, const Settings& s, const Stereo& input) {
    moduletest::Plugin reference(static_cast<float>(kRate), s.block);
    reference->setProgram(s.program);
    lv2test::Instance fx(world, kRate);
    // The settings are read back from a module instance that is used for nothing else, so the LV2
    // ports get the exact floats the module holds for this program. Port i takes parameter i.
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(kNumParams); ++i) {
        fx.control(i) = reference->getParameter(static_cast<vst::VstInt32>(i));
    }
    Stereo buffer = input;  // the output too, when in place
    Stereo out(kFrames);
    const auto changes = controlChanges(s.midi);
    std::size_t next = 0;
    for (std::size_t start = 0; start < kFrames; start += static_cast<std::size_t>(s.block)) {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(s.block), kFrames - start);
        const bool first = start == 0;
        // The position and the control changes must be written before run, which consumes the
        // sequence and leaves it cleared. The position goes first, at frame 0, so the events stay
        // in time order.
        if (s.time == Time::everyBlock) {
            fx.position(0, {kStartBeat + static_cast<double>(start) / kRate * kTempo / 60.0, kTempo, 1.0});
        } else if (first && s.time != Time::none) {
            // Sent once only. In the rolling case the plug-in has to carry the beat forward by
            // itself from here, and is measured against rollingBeat on the other side.
            fx.position(0, {kStartBeat, kTempo, s.time == Time::rolling ? 1.0 : 0.0});
        }
        for (; next < changes.size() && changes[next].frame < start + n; ++next) {
            const Cc& c = changes[next];
            fx.midi(static_cast<std::int64_t>(c.frame - start), c.status, c.controller, c.level);
        }
        float* inL = buffer.ch[0].data() + start;
        float* inR = buffer.ch[1].data() + start;
        // In place, the outputs are the input pointers themselves, so the result replaces the
        // input copy in buffer and out is not used.
        float* outL = s.inPlace ? inL : out.ch[0].data() + start;
        float* outR = s.inPlace ? inR : out.ch[1].data() + start;
        fx.run(inL, inR, outL, outR, static_cast<std::uint32_t>(n));
    }
    return s.inPlace ? buffer : out;
}

class RenderMatch : public ::testing::TestWithParam<std::tuple<int, int, bool, Time>> {
protected:
    static lv2test::World& world() {
        // Built on first use and then shared by all tests of this fixture and of MidiMatch, so the
        // bundle is loaded once for them.
        static lv2test::World shared;
        return shared;
    }
};

TEST_P(RenderMatch, equals_the_vst2_module_bit_for_bit) {
    const auto [program, block, inPlace, time] = GetParam();
    const Settings s{program, block, inPlace, time};
    const Stereo input = moduletest::testSignal(kFrames, 7);
    const Stereo expected = renderVst(s, input);
    const Stereo actual = renderLv2(world(), s, input);
    // A render that did nothing would match a module that did nothing; this one changes sound.
    ASSERT_NE(moduletest::firstDifference(expected, input), -1) << "the reference left the input as it was";
    EXPECT_EQ(moduletest::firstDifference(expected, actual), -1) << moduletest::describeDifference(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(
    FactoryPrograms, RenderMatch,
    ::testing::Combine(::testing::Range(0, 5), ::testing::Values(1, 64, 512, 1024), ::testing::Bool(),
                       ::testing::Values(Time::none, Time::everyBlock, Time::rolling, Time::stopped)),
    [](const ::testing::TestParamInfo<RenderMatch::ParamType>& info) {
        // Gives names such as Program0_Block64_InPlace_Rolling. GoogleTest needs each name to be
        // unique and made of letters, digits and underscores; the 5 * 4 * 2 * 4 combinations make
        // 160 tests.
        return "Program" + std::to_string(std::get<0>(info.param)) + "_Block" + std::to_string(std::get<1>(info.param)) +
               (std::get<2>(info.param) ? "_InPlace_" : "_Separate_") + timeName(std::get<3>(info.param));
    });

// MIDI control changes reach the effect as a VST 2 host's event list does: same values, same
// order, applied at the same control updates.
class MidiMatch : public RenderMatch {};

TEST_P(MidiMatch, control_changes_equal_the_vst2_module_bit_for_bit) {
    const auto [program, block, inPlace, time] = GetParam();
    Settings s{program, block, inPlace, time, true};
    const Stereo input = moduletest::testSignal(kFrames, 11);
    const Stereo expected = renderVst(s, input);
    s.midi = false;
    // Renders the module again without the control changes. If that gave the same sound, the
    // comparison below would pass even with the events dropped, so the test stops here. The flag
    // must be set again before the LV2 render.
    ASSERT_NE(moduletest::firstDifference(expected, renderVst(s, input)), -1) << "the control changes changed nothing";
    s.midi = true;
    const Stereo actual = renderLv2(world(), s, input);
    EXPECT_EQ(moduletest::firstDifference(expected, actual), -1) << moduletest::describeDifference(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(ControlChanges, MidiMatch,
                         ::testing::Values(std::make_tuple(0, 64, false, Time::none),
                                           std::make_tuple(1, 1, true, Time::everyBlock),
                                           std::make_tuple(3, 1024, false, Time::rolling)));

}  // namespace
