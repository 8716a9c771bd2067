// The format layer's effect against the built VST 2 module: a host block handed as spans
// (split where a format's events would fall) renders bit for bit what the module renders for
// the same block in one processReplacing call, for every factory program, with no time, a
// moving 120 BPM position and a stopped one, with control changes, in place and not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <tuple>
#include <vector>

#include "FormatEffect.h"
#include "LoadedModule.h"

namespace {

using moduletest::Stereo;

constexpr double kRate = 44100.0;
constexpr std::size_t kFrames = 22050;
constexpr double kTempo = 120.0;
constexpr double kStartBeat = 2.0;

enum class Time { none, moving, stopped };

void PrintTo(Time t, std::ostream* os) {
    *os << (t == Time::none ? "NoTime" : t == Time::moving ? "Moving120" : "Stopped");
}

double beatAt(Time t, std::size_t frame) {
    return t == Time::stopped ? kStartBeat : kStartBeat + static_cast<double>(frame) / kRate * kTempo / 60.0;
}

// One control change every 700 frames, handed with the block it falls in.
bool controlChangeIn(std::size_t start, std::size_t n, std::uint8_t& controller, std::uint8_t& level) {
    const std::size_t next = (start + 699) / 700 * 700;
    if (next >= start + n) return false;
    const std::size_t j = next / 700;
    controller = static_cast<std::uint8_t>(68 + (j * 11) % 30);
    level = static_cast<std::uint8_t>((j * 53) % 128);
    return true;
}

struct Case {
    int program;
    int block;
    Time time;
    bool inPlace;
};

Stereo renderVst2(const Case& c, const Stereo& input) {
    moduletest::Plugin fx(static_cast<float>(kRate), c.block);
    fx->setProgram(c.program);
    Stereo in = input;
    Stereo out(kFrames);
    vst::VstTimeInfo info{};
    for (std::size_t start = 0; start < kFrames; start += static_cast<std::size_t>(c.block)) {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(c.block), kFrames - start);
        if (c.time != Time::none) {
            info = vst::VstTimeInfo{};
            info.sampleRate = kRate;
            info.tempo = kTempo;
            info.ppqPos = beatAt(c.time, start);
            info.flags = vst::kVstPpqPosValid | vst::kVstTempoValid;
            fx.host().setTimeInfo(&info);
        }
        std::uint8_t controller = 0, level = 0;
        if (controlChangeIn(start, n, controller, level)) {
            const testhost::MidiMessage message[] = {{0, 0xB3, controller, level}};
            fx->processEvents(message);
        }
        fx->processReplacing(in.at(start), out.at(start), static_cast<vst::VstInt32>(n));
    }
    fx.host().setTimeInfo(nullptr);
    return out;
}

// Each block in up to four spans at seeded offsets.
std::vector<std::int32_t> spanEnds(std::int32_t n, std::mt19937& random) {
    std::vector<std::int32_t> ends;
    std::uniform_int_distribution<std::int32_t> cut(0, n);
    for (int k = 0; k < 3; ++k) ends.push_back(cut(random));
    ends.push_back(n);
    std::sort(ends.begin(), ends.end());
    return ends;
}

// With `wholeEveryOther`, every other block is handed whole (processBlock) instead of as
// spans, so the whole block's path follows and precedes blocks of spans.
Stereo renderSpans(const Case& c, const Stereo& input, bool wholeEveryOther = false) {
    auto fx = FormatEffect::create();
    fx->setSampleRate(kRate);
    fx->setProgram(c.program);
    Stereo buffer = input;
    Stereo out(kFrames);
    std::mt19937 random(static_cast<std::uint32_t>(c.block * 31 + c.program));
    for (std::size_t start = 0; start < kFrames; start += static_cast<std::size_t>(c.block)) {
        const auto n = static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(c.block), kFrames - start));
        engine::Transport transport;
        transport.sampleRate = kRate;
        transport.tempo = kTempo;
        transport.position = beatAt(c.time, start);
        transport.tempoValid = transport.positionValid = true;
        const engine::Transport* time = c.time == Time::none ? nullptr : &transport;
        std::uint8_t controller = 0, level = 0;
        const bool changes = controlChangeIn(start, static_cast<std::size_t>(n), controller, level);
        float* const* ins = buffer.at(start);
        float* const* outs = c.inPlace ? ins : out.at(start);
        if (wholeEveryOther && start / static_cast<std::size_t>(c.block) % 2 == 0) {
            if (changes) fx->controlChange(controller, level);
            fx->processBlock(n, time, ins, outs);
            continue;
        }
        fx->beginBlock(n, time);
        if (changes) fx->controlChange(controller, level);
        std::int32_t done = 0;
        for (std::int32_t end : spanEnds(n, random)) {
            fx->process(ins, outs, done, end - done);
            done = end;
        }
    }
    return c.inPlace ? buffer : out;
}

using Params = std::tuple<int, int, Time, bool>;

void expectTheModulesOutput(const Params& params, bool wholeEveryOther) {
    const auto [program, block, time, inPlace] = params;
    const Case c{program, block, time, inPlace};
    const Stereo input = moduletest::testSignal(kFrames, 7);
    const Stereo expected = renderVst2(c, input);
    const Stereo actual = renderSpans(c, input, wholeEveryOther);
    EXPECT_TRUE(actual == expected) << moduletest::describeDifference(actual, expected);
}

class SpansEqualOneCall : public ::testing::TestWithParam<Params> {};

TEST_P(SpansEqualOneCall, BitForBit) { expectTheModulesOutput(GetParam(), false); }

INSTANTIATE_TEST_SUITE_P(Programs, SpansEqualOneCall,
                         ::testing::Combine(::testing::Range(0, 5), ::testing::Values(1, 64, 512, 1000),
                                            ::testing::Values(Time::none, Time::moving, Time::stopped),
                                            ::testing::Bool()));

// A block handed whole is the block announced and handed as one span: blocks handed whole
// between blocks of spans leave the output as the module's.
class WholeBlocksEqualOneCall : public ::testing::TestWithParam<Params> {};

TEST_P(WholeBlocksEqualOneCall, BitForBit) { expectTheModulesOutput(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Programs, WholeBlocksEqualOneCall,
                         ::testing::Combine(::testing::Range(0, 5), ::testing::Values(1, 64, 512),
                                            ::testing::Values(Time::none, Time::moving, Time::stopped),
                                            ::testing::Bool()));

// Spans with no block announced run as calls of their own on the own clock, as a VST 2 host
// without time has it.
TEST(Spans, WithoutABlockRunAsCallsWithNoTime) {
    const Case c{0, 256, Time::none, false};
    const Stereo input = moduletest::testSignal(kFrames, 3);
    const Stereo expected = renderVst2(c, input);
    auto fx = FormatEffect::create();
    fx->setSampleRate(kRate);
    Stereo in = input;
    Stereo out(kFrames);
    for (std::size_t start = 0; start < kFrames; start += 256) {
        const auto n = static_cast<std::int32_t>(std::min<std::size_t>(256, kFrames - start));
        std::uint8_t controller = 0, level = 0;
        if (controlChangeIn(start, static_cast<std::size_t>(n), controller, level)) fx->controlChange(controller, level);
        fx->process(in.at(start), out.at(start), 0, n);
    }
    EXPECT_TRUE(out == expected) << moduletest::describeDifference(out, expected);
}

// A change between two spans takes effect exactly there: the same as a VST 2 host that ends
// its call at that frame, sets the value and calls again. The program's oscillators are off,
// so the one clock per block of the spans and the two of the calls sound alike.
TEST(Spans, AChangeBetweenSpansFallsAtItsFrame) {
    constexpr int kProgram = 2;
    constexpr std::int32_t kBlock = 512;
    constexpr std::int32_t kAt = 300;
    const Stereo input = moduletest::testSignal(kFrames, 5);
    moduletest::Plugin reference(static_cast<float>(kRate), kBlock);
    reference->setProgram(kProgram);
    auto fx = FormatEffect::create();
    fx->setSampleRate(kRate);
    fx->setProgram(kProgram);
    EXPECT_EQ(fx->takeChangedParameters(), (std::uint32_t{1} << kNumParams) - 1);  // the program's values
    Stereo in = input;
    Stereo expected(kFrames);
    Stereo actual(kFrames);
    float cutoff = 0.0f;
    for (std::size_t start = 0; start + kBlock <= kFrames; start += kBlock) {
        cutoff = (start / kBlock) % 2 == 0 ? 0.8f : 0.2f;
        reference->processReplacing(in.at(start), expected.at(start), kAt);
        reference->setParameter(kCutoff, cutoff);
        reference->processReplacing(in.at(start + kAt), expected.at(start + kAt), kBlock - kAt);
        fx->beginBlock(kBlock, nullptr);
        fx->process(in.at(start), actual.at(start), 0, kAt);
        fx->changeParameter(kCutoff, cutoff);
        fx->process(in.at(start), actual.at(start), kAt, kBlock - kAt);
    }
    EXPECT_TRUE(actual == expected) << moduletest::describeDifference(actual, expected);
    EXPECT_EQ(fx->parameter(kCutoff), cutoff);
    EXPECT_EQ(fx->takeChangedParameters(), 0u);  // the adapter's own changes
}

Stereo renderBlocks(FormatEffect& fx, const Stereo& input, std::int32_t block) {
    Stereo in = input;
    Stereo out(input.frames());
    for (std::size_t start = 0; start < input.frames(); start += static_cast<std::size_t>(block)) {
        const auto n = static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(block), input.frames() - start));
        engine::Transport transport;
        transport.sampleRate = 48000.0;
        transport.tempo = kTempo;
        transport.position = static_cast<double>(start) / 48000.0 * kTempo / 60.0;
        transport.tempoValid = transport.positionValid = true;
        fx.beginBlock(n, &transport);
        fx.process(in.at(start), out.at(start), 0, n / 3);
        fx.process(in.at(start), out.at(start), n / 3, n - n / 3);
    }
    return out;
}

// A restarted effect sounds as a new one with the same settings: filter, oscillators, clock,
// lamps and queued control changes start over; parameters, program and rate stay.
TEST(Spans, RestartSoundsAsANewEffect) {
    const Stereo input = moduletest::testSignal(kFrames, 11);
    auto used = FormatEffect::create();
    used->setSampleRate(48000.0);
    used->setProgram(3);
    used->setParameter(kDrive, 0.7f);
    renderBlocks(*used, input, 300);
    used->controlChange(75, 90);  // would still wait for the next update
    used->beginBlock(128, nullptr);  // a block left unfinished
    used->restart();
    for (std::int32_t a = 0; a < kNumLamps; ++a) EXPECT_EQ(used->lamp(a), 0.0f) << a;
    auto fresh = FormatEffect::create();
    fresh->setSampleRate(48000.0);
    fresh->setProgram(3);
    fresh->setParameter(kDrive, 0.7f);
    const Stereo expected = renderBlocks(*fresh, input, 300);
    const Stereo actual = renderBlocks(*used, input, 300);
    EXPECT_TRUE(actual == expected) << moduletest::describeDifference(actual, expected);
}

// Control changes reach parameters 0 to 29 as on VST 2, and the effect reports them.
TEST(Spans, ControlChangesSetParametersAtTheNextUpdate) {
    auto fx = FormatEffect::create();
    fx->setSampleRate(kRate);
    fx->controlChange(68, 127);
    fx->controlChange(97, 0);
    fx->controlChange(80, 64);
    fx->controlChange(67, 100);   // below the mapping
    fx->controlChange(98, 100);   // above it
    fx->controlChange(70, 128);   // not a 7-bit level
    EXPECT_EQ(fx->parameter(0), 1.0f);  // program 0's own value, until the update
    Stereo buffer(64);
    fx->beginBlock(64, nullptr);
    fx->process(buffer.ptrs(), buffer.ptrs(), 0, 64);
    EXPECT_EQ(fx->parameter(0), 1.0f);
    EXPECT_EQ(fx->parameter(29), 0.0f);
    EXPECT_EQ(fx->parameter(12), 64.0f * (1.0f / 127.0f));
    EXPECT_EQ(fx->parameter(2), factoryPrograms[0].values[2]);
    EXPECT_EQ(fx->takeChangedParameters(), (1u << 0) | (1u << 29) | (1u << 12));
    EXPECT_EQ(fx->takeChangedParameters(), 0u);
}

}  // namespace
