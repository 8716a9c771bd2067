// What misbehaving hosts send the bundle: parameter values far outside 0..1 and not finite,
// malformed atom sequences and MIDI, events timed past their block, positions with nonsense
// tempos, blocks of no frames. Nothing may crash; input that carries no meaning changes
// nothing, and once sane values return the output is finite within one control period.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

#include "LilvHost.h"
#include "LoadedModule.h"
#include "Program.h"

namespace {

using moduletest::Stereo;

constexpr double kRate = 44100.0;
constexpr std::uint32_t kBlock = 512;
constexpr int kBlocks = 24;
constexpr std::size_t kFrames = kBlock * kBlocks;
constexpr std::size_t kControlPeriod = 221;  // the longest at 44.1 kHz
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();

lv2test::World& world() {
    static lv2test::World shared;
    return shared;
}

// Program 0 through the bundle; `before` runs ahead of each block's run.
Stereo render(const std::function<void(lv2test::Instance&, int)>& before) {
    lv2test::Instance fx(world(), kRate);
    Stereo in = moduletest::testSignal(kFrames, 3);
    Stereo out(kFrames);
    for (int b = 0; b < kBlocks; ++b) {
        before(fx, b);
        const std::size_t at = static_cast<std::size_t>(b) * kBlock;
        fx.run(in.ch[0].data() + at, in.ch[1].data() + at, out.ch[0].data() + at, out.ch[1].data() + at, kBlock);
    }
    return out;
}

bool sameBits(const Stereo& a, const Stereo& b) {
    return std::memcmp(a.ch[0].data(), b.ch[0].data(), kFrames * sizeof(float)) == 0 &&
           std::memcmp(a.ch[1].data(), b.ch[1].data(), kFrames * sizeof(float)) == 0;
}

std::size_t firstNonFiniteFrom(const Stereo& s, std::size_t from) {
    for (std::size_t i = from; i < kFrames; ++i) {
        if (!std::isfinite(s.ch[0][i]) || !std::isfinite(s.ch[1][i])) return i;
    }
    return kFrames;
}

const Stereo& plain() {
    static const Stereo rendered = render([](lv2test::Instance&, int) {});
    return rendered;
}

class HostileValue : public ::testing::TestWithParam<float> {};

// Every parameter port at the value for blocks 2 to 9, program 0's values again from block 10.
TEST_P(HostileValue, on_every_port_is_survived_and_sane_values_bring_finite_output_back) {
    const float hostile = GetParam();
    const Stereo out = render([hostile](lv2test::Instance& fx, int b) {
        for (std::uint32_t i = 0; i < 30; ++i) {
            if (b == 2) fx.control(i) = hostile;
            if (b == 10) fx.control(i) = factoryPrograms[0].values[i];
        }
    });
    const std::size_t sane = 10 * kBlock + kControlPeriod;
    EXPECT_GE(firstNonFiniteFrom(out, 0), 2 * kBlock) << "non-finite before any hostile value";
    EXPECT_EQ(firstNonFiniteFrom(out, sane), kFrames) << "non-finite one control period after sane values";
}

INSTANTIATE_TEST_SUITE_P(BadInput, HostileValue,
                         ::testing::Values(kNaN, kInf, -kInf, -1.0f, 2.0f, 1e30f, kMax, -kMax, 1e-45f));

// Sequences whose sizes lie: each is survived and changes nothing a sound host would see.
TEST(BadInput, malformed_atom_sequences_change_nothing) {
    // Every instance maps the same URIs in the same order, so a probe's numbers are theirs.
    lv2test::Instance probe(world(), kRate);
    const LV2_URID sequence = probe.urids().map(LV2_ATOM__Sequence);
    const LV2_URID midiType = probe.urids().map(LV2_MIDI__MidiEvent);
    auto header = [&](std::uint32_t size, LV2_URID type) {
        std::vector<std::uint8_t> bytes(256, 0);
        LV2_Atom_Sequence seq{{size, type}, {0, 0}};
        std::memcpy(bytes.data(), &seq, sizeof seq);
        return bytes;
    };
    auto withEvent = [&](std::uint32_t seqSize, std::uint32_t eventSize, LV2_URID eventType) {
        auto bytes = header(seqSize, sequence);
        LV2_Atom_Event event{};
        event.time.frames = 0;
        event.body = {eventSize, eventType};
        std::memcpy(bytes.data() + sizeof(LV2_Atom_Sequence), &event, sizeof event);
        const std::uint8_t cc[3] = {0xB0, 68, 0};  // Dry/Wet to 0, were it read
        std::memcpy(bytes.data() + sizeof(LV2_Atom_Sequence) + sizeof event, cc, 3);
        return bytes;
    };
    const std::vector<std::vector<std::uint8_t>> cases = {
        header(0, sequence),                              // empty body, no room for the body header
        header(4, sequence),                              // shorter than the body header
        withEvent(0xFFFF, 0, 0),                          // claims more than the buffer holds in zeros
        withEvent(8 + 16 + 2, 3, midiType),               // the event's body runs past the sequence
        withEvent(8 + 16 + 8, 0xFFFFFFFFu, midiType),     // an event size that wraps any sum
        withEvent(8 + 16 + 8, 3, 12345),                  // an unmapped event type
        withEvent(8 + 16 + 8, 3, sequence + 1000),        // a type no one mapped
        header(8, 7),                                     // not a sequence at all
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        // Case 2 claims 64 KiB, mostly zeros: the buffer holds that much, as a host's would.
        const Stereo out = render([&](lv2test::Instance& fx, int b) {
            if (b >= 2 && b < 6) fx.rawSequence(cases[c]);
        });
        EXPECT_TRUE(sameBits(out, plain())) << "case " << c;
    }
}

// Malformed MIDI is dropped; the valid control change in the same block still works, exactly
// as when it came alone.
TEST(BadInput, malformed_midi_is_dropped_and_valid_controllers_still_work) {
    const std::vector<std::vector<std::uint8_t>> junk = {
        {},                    // no bytes
        {0xB0},                // status alone
        {0xB0, 69},            // control change without its level
        {0xB0, 69, 0x90},      // a level with bit 7 set
        {0xB0, 0xC5, 0},       // a controller with bit 7 set
        {69, 127},             // running status: data without a status byte
        {0xB0, 69, 127, 0},    // one byte too many
        {0xF0, 0x7E, 0xF7},    // system exclusive
        {0xB0, 67, 127},       // a controller below the range
        {0xB0, 98, 127},       // and above it
        {0xC0, 5},             // program change
        {0xE0, 0, 64},         // pitch bend
    };
    auto valid = [](lv2test::Instance& fx) { fx.midi(3, 0xB5, 68 + 6, 20); };  // Cutoff
    const Stereo alone = render([&](lv2test::Instance& fx, int b) {
        if (b == 4) valid(fx);
    });
    ASSERT_FALSE(sameBits(alone, plain())) << "the valid controller changed nothing";
    const Stereo mixed = render([&](lv2test::Instance& fx, int b) {
        if (b < 2 || b > 5) return;
        for (const auto& bytes : junk) fx.midiBytes(1, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        if (b == 4) valid(fx);
    });
    EXPECT_TRUE(sameBits(mixed, alone));
}

// A control change takes effect at the next control update whatever its time, so one timed
// past the block (or before it) sounds as one at frame 0.
TEST(BadInput, events_timed_outside_their_block_count_as_inside_it) {
    const Stereo atZero = render([](lv2test::Instance& fx, int b) {
        if (b == 3) fx.midi(0, 0xB0, 68 + 5, 10);
    });
    for (std::int64_t frame : {std::int64_t{kBlock}, std::int64_t{1} << 40, std::int64_t{-5}}) {
        const Stereo outside = render([frame](lv2test::Instance& fx, int b) {
            if (b == 3) fx.midi(frame, 0xB0, 68 + 5, 10);
        });
        EXPECT_TRUE(sameBits(outside, atZero)) << "frame " << frame;
    }
}

// Positions whose numbers mean nothing are survived, and the output stays finite throughout.
TEST(BadInput, positions_with_nonsense_numbers_keep_the_output_finite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const lv2test::Position cases[] = {
        {4.0, nan, 1.0},   {4.0, inf, 1.0},   {4.0, -120.0, 1.0}, {4.0, 0.0, 1.0},     {4.0, 3e38, 1.0},
        {nan, 120.0, 1.0}, {inf, 120.0, 1.0}, {-1e300, 120.0, 1.0}, {-3.5, 120.0, 1.0}, {4.0, 120.0, inf},
        {4.0, 120.0, -8.0}, {4.0, 120.0, 1.0, 0.0, 4.0}, {4.0, 120.0, 1.0, -4.0, -3.0}, {1e300, 3e38, 3e38, 1e9, 3e38},
    };
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        const Stereo out = render([&](lv2test::Instance& fx, int b) {
            for (std::uint32_t i = 10; i < 30; i += 4) fx.control(i) = 0.45f;  // synced: the position counts
            if (b % 3 == 1) fx.position(b % 2 == 0 ? 0 : 700, cases[c]);
        });
        EXPECT_EQ(firstNonFiniteFrom(out, 0), kFrames) << "case " << c;
    }
}

// A block of no frames leaves everything as it was: the output around it is the same.
TEST(BadInput, blocks_of_zero_frames_change_nothing) {
    lv2test::Instance fx(world(), kRate);
    Stereo in = moduletest::testSignal(kFrames, 3);
    Stereo out(kFrames);
    for (int b = 0; b < kBlocks; ++b) {
        fx.run(in.ch[0].data(), in.ch[1].data(), out.ch[0].data(), out.ch[1].data(), 0);
        const std::size_t at = static_cast<std::size_t>(b) * kBlock;
        fx.run(in.ch[0].data() + at, in.ch[1].data() + at, out.ch[0].data() + at, out.ch[1].data() + at, kBlock);
    }
    EXPECT_TRUE(sameBits(out, plain()));
}

}  // namespace
