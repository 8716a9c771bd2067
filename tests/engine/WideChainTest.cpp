// The unfiltered chain that holds, quantises and mixes four samples at a time (filter off, drive
// 0, hold rate and mix on their targets) against the plain one-pass chain, bit for bit, at the
// edges of where it runs and through every way the kernel is entered.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "FakeBlockClient.h"
#include "FloatModeScope.h"
#include "ReferenceChain.h"
#include "SampleKernel.h"

using namespace engine;

namespace {

struct WideCase {
    const char* name;
    std::int32_t sampleRateHz;
    std::int32_t holdRate;
    std::int32_t counter[2];  // the channels' counters at the start
    std::int32_t bitIndex;
    float mix;
    int specialEvery;  // every so many samples the input holds a huge or non-finite value; 0, never
};

// Counters and rates at and beside the limits of the four-at-a-time hold: a rate of a quarter
// of the sample rate, and a counter whose first capture leaves more than three steps
// (counter > 4 x rate - sampleRate). Fully wet, the held runs are stored whole: long runs, a
// first capture from a counter below 0, and non-finite inputs now and then, which fall in a
// span's first run, its runs in between or its last ones.
const WideCase kCases[] = {
    {"decimate_and_crush", 44100, 4116, {0, 0}, 79, 1.0f, 0},
    {"quarter_rate", 44100, 11025, {44100, 7}, 80, 1.0f, 0},
    {"just_above_a_quarter", 44100, 11026, {44100, 11026}, 80, 1.0f, 0},
    {"two_captures_in_four", 44100, 14000, {44100, 3}, 80, 1.0f, 0},
    {"every_sample", 44100, 44100, {44100, 0}, 80, 1.0f, 0},
    {"rate_zero_captures_once", 44100, 0, {0, -5}, 80, 1.0f, 0},
    {"rate_zero_never_captures", 44100, 0, {5, 1}, 80, 1.0f, 0},
    {"counter_just_fits", 44100, 4000, {-28099, 1}, 60, 1.0f, 0},
    {"counter_just_too_low", 44100, 4000, {-28100, -30000}, 60, 1.0f, 0},
    {"counter_above_the_rate", 44100, 3000, {90000, 44101}, 120, 1.0f, 0},
    {"quantiser_off", 48000, 2500, {1, 48000}, kBitIndexOff, 1.0f, 0},
    {"one_step_quantiser", 44100, 1000, {300, 900}, 0, 1.0f, 0},
    {"settled_part_mix", 96000, 9000, {17, 96000}, 100, 0.3f, 0},
    {"huge_and_non_finite_input", 44100, 5000, {0, 2000}, 200, 0.6f, 7},
    {"fully_wet_huge_and_non_finite_input", 44100, 5000, {0, 2000}, 200, 1.0f, 7},
    {"fully_wet_now_and_then_non_finite", 44100, 4116, {300, 44100}, 79, 1.0f, 97},
    {"fully_wet_seldom_non_finite_unquantised", 48000, 3000, {1, 48000}, kBitIndexOff, 1.0f, 301},
    {"fully_wet_long_runs", 44100, 300, {44100, 1}, 90, 1.0f, 0},
    {"fully_wet_first_capture_from_below_zero", 44100, 10000, {-4099, 0}, 70, 1.0f, 0},
};

// How the kernel is entered; the plain chain always runs channel 0's span, then channel 1's.
enum class Entry {
    stereo,
    stereoAccumulating,
    perChannel,
    perChannelAccumulating,
    inPlace,
    channel0IntoChannel1,
    bothIntoOneOutput,
    channel0InPlace
};
const Entry kEntries[] = {Entry::stereo,     Entry::stereoAccumulating,
                          Entry::perChannel, Entry::perChannelAccumulating,
                          Entry::inPlace,    Entry::channel0IntoChannel1};

bool accumulates(Entry e) {
    return e == Entry::stereoAccumulating || e == Entry::perChannelAccumulating;
}

std::vector<float> signal(int frames, unsigned seed, int specialEvery) {
    std::vector<float> v(frames);
    for (int k = 0; k < frames; ++k) {
        seed = seed * 1664525u + 1013904223u;
        v[k] = 1.2f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        if (specialEvery == 0) continue;
        const float special[] = {std::numeric_limits<float>::infinity(), -3e38f, std::nanf(""),
                                 9e6f, -0.0f};
        if (k % specialEvery == 3) v[k] = special[(k / specialEvery) % 5];
    }
    return v;
}

// The case's rates, depth and mix, with the filter off, leaving the counters and held values
// as they are.
void setSettings(EngineState& s, const WideCase& c) {
    s.sampleRateHz.store(c.sampleRateHz);
    s.filterOutput.store(nullptr);
    s.holdRate = s.holdRateTarget = c.holdRate;
    s.bitIndex = c.bitIndex;
    s.mix = c.mix;
    s.mixTarget.store(c.mix);
}

void settle(EngineState& s, const WideCase& c) {
    buildAndReset(s);
    setSettings(s, c);
    s.holdCounter[0] = c.counter[0];
    s.holdCounter[1] = c.counter[1];
    s.heldSample[0] = 0.25f;
    s.heldSample[1] = -0.5f;
}

// Two channels of a buffer laid out as the entry needs: in place shares each channel's input
// and output, channel0IntoChannel1 makes channel 0's output channel 1's input.
struct Buffers {
    std::vector<float> store[4];
    const float* in[2];
    float* out[2];

    Buffers(Entry entry, const std::vector<float>& left, const std::vector<float>& right) {
        store[0] = left;
        store[1] = right;
        const float fill = accumulates(entry) ? 0.125f : 7.0f;
        store[2].assign(left.size(), fill);
        store[3].assign(left.size(), fill);
        in[0] = store[0].data();
        in[1] = store[1].data();
        out[0] = store[2].data();
        out[1] = store[3].data();
        if (entry == Entry::inPlace) {
            out[0] = store[0].data();
            out[1] = store[1].data();
        }
        if (entry == Entry::channel0IntoChannel1) in[1] = out[0];
        if (entry == Entry::bothIntoOneOutput) out[1] = out[0];
        if (entry == Entry::channel0InPlace) out[0] = store[0].data();
    }
};

void runKernel(EngineState& s, Entry entry, const Buffers& b, int done, int count) {
    const float* in[2] = {b.in[0] + done, b.in[1] + done};
    float* out[2] = {b.out[0] + done, b.out[1] + done};
    switch (entry) {
        case Entry::stereoAccumulating:
            processStereo(s, in, out, count);
            return;
        case Entry::perChannel:
            for (int c = 0; c < 2; ++c) processChannelReplacing(s, c, in[c], out[c], count);
            return;
        case Entry::perChannelAccumulating:
            for (int c = 0; c < 2; ++c) processChannel(s, c, in[c], out[c], count);
            return;
        default:
            processStereoReplacing(s, in, out, count);
            return;
    }
}

// `filter`: the output combination, 0 for none.
void runPlain(EngineState& s, Entry entry, const Buffers& b, int done, int count,
              int filter = 0) {
    for (int c = 0; c < 2; ++c) {
        reference::processChannel(s, filter, false, c, b.in[c] + done, b.out[c] + done, count,
                                  accumulates(entry));
    }
}

bool sameBits(const float* a, const float* b, std::size_t n) {
    return std::memcmp(a, b, n * sizeof(float)) == 0;
}

std::string nameOf(Entry e) {
    const char* names[] = {"stereo",
                           "stereo accumulating",
                           "per channel",
                           "per channel accumulating",
                           "in place",
                           "channel 0 into channel 1",
                           "both into one output",
                           "channel 0 in place"};
    return names[static_cast<int>(e)];
}

// The spans through the kernel and through the plain chain from the case's start, found ready
// first where `ready`; every buffer, counter and held value must come out the same.
void expectTheSpansAsThePlainChain(const WideCase& c, Entry entry, const std::vector<float>& left,
                                   const std::vector<float>& right, std::span<const int> spans,
                                   bool ready) {
    EngineState wide, plain;
    settle(wide, c);
    settle(plain, c);
    Buffers wideBuffers(entry, left, right), plainBuffers(entry, left, right);
    FloatModeScope mode;
    if (ready) refreshUnfilteredReadiness(wide);
    int done = 0;
    for (int n : spans) {
        runKernel(wide, entry, wideBuffers, done, n);
        runPlain(plain, entry, plainBuffers, done, n);
        done += n;
    }
    for (int ch = 0; ch < 4; ++ch) {
        const float* wideOut = wideBuffers.store[ch].data();
        const float* plainOut = plainBuffers.store[ch].data();
        EXPECT_TRUE(sameBits(wideOut, plainOut, left.size())) << "buffer " << ch;
    }
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(wide.holdCounter[ch], plain.holdCounter[ch]) << "channel " << ch;
        EXPECT_TRUE(sameBits(&wide.heldSample[ch], &plain.heldSample[ch], 1))
            << "channel " << ch;
    }
}

TEST(WideChain, MatchesThePlainChainBitForBitAtTheEdgesOfWhereItRuns) {
    // Spans that are and are not multiples of four, carried across calls.
    const int spans[] = {5, 32, 220, 3, 512, 1, 64};
    int frames = 0;
    for (int n : spans) frames += n;
    for (const WideCase& c : kCases) {
        const std::vector<float> left = signal(frames, 11, c.specialEvery);
        const std::vector<float> right = signal(frames, 23, c.specialEvery);
        for (Entry entry : kEntries) {
            SCOPED_TRACE(std::string(c.name) + ", " + nameOf(entry));
            expectTheSpansAsThePlainChain(c, entry, left, right, spans, false);
        }
    }
}

// Fully wet, both channels' held runs go side by side, each on its own counter, with one
// quantiser step for a capture of each; they must give what channel 0's span and then
// channel 1's give. Counters equal, apart by less than a step and by many, one channel
// capturing at the span's first sample from below 0; runs of one to four groups of four and
// longer; spans just below, at and above where the held runs start; non-finite inputs in one
// channel or both, and huge ones; in place, one channel in place, and both channels into one
// output.
TEST(WideChain, BothChannelsHeldRunsSideBySideMatchThePlainChain) {
    struct Special {
        int channels;  // 1: channel 0, 2: channel 1, 3: both, at the same samples
        float value;
    };
    struct RunsCase {
        const char* name;
        std::int32_t sampleRateHz;
        std::int32_t holdRate;
        std::int32_t counter[2];
        std::int32_t bitIndex;
        Special special;  // every 89th sample from the 40th on; channels 0: none
    };
    const float inf = std::numeric_limits<float>::infinity();
    const RunsCase cases[] = {
        {"equal_counters", 44100, 4116, {0, 0}, 79, {0, 0}},
        {"apart_by_less_than_a_step", 44100, 4116, {42944, 42000}, 79, {0, 0}},
        {"apart_by_many_steps", 44100, 4116, {44100, 300}, 79, {0, 0}},
        {"one_capturing_from_below_zero", 44100, 10000, {3, -4099}, 70, {0, 0}},
        {"one_group_per_run", 44100, 11025, {44100, 11025}, 80, {0, 0}},
        {"two_groups_per_run", 44100, 7000, {9, 7001}, 80, {0, 0}},
        {"four_groups_per_run", 44100, 3000, {44100, 2999}, 100, {0, 0}},
        {"five_groups_per_run", 48000, 2500, {1, 48000}, 60, {0, 0}},
        {"long_runs_unquantised", 44100, 300, {44100, 1}, kBitIndexOff, {0, 0}},
        {"rate_zero", 44100, 0, {0, 5}, 80, {0, 0}},
        {"channel_0_not_finite", 44100, 4116, {42944, 42000}, 79, {1, inf}},
        {"channel_1_not_finite", 44100, 4116, {42944, 42000}, 79, {2, std::nanf("")}},
        {"infinities_of_both_signs", 44100, 4116, {1000, 1000}, 79, {3, -inf}},
        {"huge_inputs", 44100, 4116, {42944, 42000}, 79, {3, 3e38f}},
    };
    const int spans[] = {64, 63, 65, 512, 4, 31, 32, 33, 300, 128, 1000};
    int frames = 0;
    for (int n : spans) frames += n;
    const Entry entries[] = {Entry::stereo, Entry::inPlace, Entry::channel0InPlace,
                             Entry::bothIntoOneOutput};
    for (const RunsCase& rc : cases) {
        std::vector<float> inputs[2] = {signal(frames, 31, 0), signal(frames, 37, 0)};
        for (int k = 40; k < frames && rc.special.channels != 0; k += 89) {
            for (int ch = 0; ch < 2; ++ch) {
                if ((rc.special.channels >> ch & 1) != 0) inputs[ch][k] = rc.special.value;
            }
            if (rc.special.channels == 3 && rc.special.value == -inf) inputs[1][k] = inf;
        }
        const WideCase c = {rc.name, rc.sampleRateHz, rc.holdRate, {rc.counter[0], rc.counter[1]},
                            rc.bitIndex, 1.0f, 0};
        for (Entry entry : entries) {
            SCOPED_TRACE(std::string(rc.name) + ", " + nameOf(entry));
            expectTheSpansAsThePlainChain(c, entry, inputs[0], inputs[1], spans, true);
        }
    }
}

// The settled chain must also hand over exactly to the moving one and back: a mix ramp, a
// hold-rate jump and the drive switching on and off between spans, the spans in which they
// move run through the stereo entry or one call per channel. The spans are shorter than the
// ramps, so a ramp may end in channel 1's call. It starts ready, as after a control update.
// Targets move at control updates, which end by finding the readiness anew; the mix target is
// set from any thread, so the span's own check alone must see it, and the span that ends its
// ramp must leave the chain ready for the new mix.
TEST(WideChain, HandsOverToTheMovingChainExactly) {
    const WideCase& c = kCases[0];
    const std::vector<float> left = signal(4096, 5, 0);
    const std::vector<float> right = signal(4096, 9, 0);
    auto change = [](EngineState& s, int step) {
        if (step == 1) s.mixTarget.store(0.5f);
        if (step == 3) s.holdRateTarget = 9000;
        if (step == 5) s.driveTarget = 0.25f;
        if (step == 7) s.driveTarget = 0.0f;
        if (step == 3 || step == 5 || step == 7) refreshUnfilteredReadiness(s);
    };
    for (Entry whileMoving : {Entry::stereo, Entry::perChannel}) {
        SCOPED_TRACE("moving spans through " + nameOf(whileMoving));
        EngineState wide, plain;
        settle(wide, c);
        settle(plain, c);
        Buffers wideBuffers(Entry::stereo, left, right), plainBuffers(Entry::stereo, left, right);
        FloatModeScope mode;
        refreshUnfilteredReadiness(wide);
        int done = 0;
        constexpr int kSpan = 64;
        for (int step = 0; done + kSpan <= 4096; ++step, done += kSpan) {
            change(wide, step);
            change(plain, step);
            const Entry entry = step % 2 == 1 ? whileMoving : Entry::stereo;
            runKernel(wide, entry, wideBuffers, done, kSpan);
            runPlain(plain, Entry::stereo, plainBuffers, done, kSpan);
        }
        for (int ch = 2; ch < 4; ++ch) {
            const float* wideOut = wideBuffers.store[ch].data();
            EXPECT_TRUE(sameBits(wideOut, plainBuffers.store[ch].data(), 4096)) << ch;
        }
        EXPECT_EQ(wide.holdRate, 9000);
        EXPECT_EQ(wide.drive, 0.0f);
        EXPECT_EQ(wide.mix, 0.5f);
    }
}

// The chain keeps what it computes before a span from call to call, with the settings it
// came from, and whether it may run at all. Each of those settings, changed between spans and
// changed back, must reach the very next span as the plain chain takes it, through every
// entry. A change of the call's own values is followed by finding the readiness anew, as the
// control update does; what other threads set (the sample rate, the filter) is not.
TEST(WideChain, EveryChangeOfWhatItsSetupComesFromReachesTheNextSpan) {
    struct Change {
        const char* name;
        void (*apply)(EngineState&);
        bool ownValues;  // the audio call's own values, not those other threads set
        int filter;      // the filter output the plain chain takes while the change holds
    };
    const Change changes[] = {
        {"sample rate", [](EngineState& s) { s.sampleRateHz.store(48000); }, false, 0},
        {"filter on", [](EngineState& s) { s.filterOutput.store(s.filterOutputTable[3]); },
         false, 3},
        {"hold rate", [](EngineState& s) { s.holdRate = s.holdRateTarget = 5000; }, true, 0},
        {"hold rate beyond a quarter",
         [](EngineState& s) { s.holdRate = s.holdRateTarget = 12000; }, true, 0},
        {"bit depth", [](EngineState& s) { s.bitIndex = 121; }, true, 0},
        {"quantiser off", [](EngineState& s) { s.bitIndex = kBitIndexOff; }, true, 0},
        {"mix",
         [](EngineState& s) {
             s.mix = 0.3f;
             s.mixTarget.store(0.3f);
         },
         true, 0},
    };
    const WideCase& c = kCases[0];
    // Calls of the small blocks live hosts use, one of them not a multiple of four.
    const int spans[] = {32, 32, 32, 37, 32, 32};
    int frames = 0;
    for (int n : spans) frames += n;
    const std::vector<float> left = signal(frames, 3, 0);
    const std::vector<float> right = signal(frames, 4, 0);
    for (const Change& change : changes) {
        for (Entry entry : kEntries) {
            SCOPED_TRACE(std::string(change.name) + ", " + nameOf(entry));
            EngineState wide, plain;
            settle(wide, c);
            settle(plain, c);
            Buffers wideBuffers(entry, left, right), plainBuffers(entry, left, right);
            FloatModeScope mode;
            int done = 0;
            for (std::size_t i = 0; i < std::size(spans); ++i) {
                if (i == 2) {
                    change.apply(wide);
                    change.apply(plain);
                    if (change.ownValues) refreshUnfilteredReadiness(wide);
                }
                if (i == 4) {
                    setSettings(wide, c);
                    setSettings(plain, c);
                    refreshUnfilteredReadiness(wide);
                }
                const bool changed = i == 2 || i == 3;
                runKernel(wide, entry, wideBuffers, done, spans[i]);
                runPlain(plain, entry, plainBuffers, done, spans[i], changed ? change.filter : 0);
                done += spans[i];
            }
            for (int ch = 0; ch < 4; ++ch) {
                EXPECT_TRUE(sameBits(wideBuffers.store[ch].data(), plainBuffers.store[ch].data(),
                                     frames))
                    << "buffer " << ch;
            }
            for (int ch = 0; ch < 2; ++ch) {
                EXPECT_EQ(wide.holdCounter[ch], plain.holdCounter[ch]) << "channel " << ch;
            }
        }
    }
}

// Resetting puts the readiness back with every running value: a state that ran the chain,
// reset and given another hold rate must run as the plain chain does from its first span.
TEST(WideChain, AResetStateTakesNothingFromBefore) {
    const WideCase& c = kCases[0];
    const std::vector<float> left = signal(256, 7, 0);
    const std::vector<float> right = signal(256, 8, 0);
    EngineState wide, plain;
    settle(wide, c);
    Buffers before(Entry::stereo, left, right);
    FloatModeScope mode;
    refreshUnfilteredReadiness(wide);
    runKernel(wide, Entry::stereo, before, 0, 128);
    WideCase other = c;
    other.holdRate = 5000;
    settle(wide, other);
    settle(plain, other);
    Buffers wideBuffers(Entry::stereo, left, right), plainBuffers(Entry::stereo, left, right);
    runKernel(wide, Entry::stereo, wideBuffers, 0, 256);
    runPlain(plain, Entry::stereo, plainBuffers, 0, 256);
    for (int ch = 2; ch < 4; ++ch) {
        EXPECT_TRUE(sameBits(wideBuffers.store[ch].data(), plainBuffers.store[ch].data(), 256))
            << "buffer " << ch;
    }
}

}  // namespace
