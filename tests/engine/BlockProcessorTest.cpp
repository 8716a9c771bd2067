#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif
#include <vector>

#include "FakeBlockClient.h"

using namespace engine;

namespace {

struct BlockFixture : ::testing::Test {
    EngineState s;
    FakeBlockClient client;
    std::vector<float> left, right, outLeft, outRight;

    void SetUp() override {
        buildAndReset(s);
        for (float& v : client.values) v = 0.0f;
        client.values[5] = 1.0f;  // full sample rate
        client.values[8] = 1.0f;  // no quantising
    }
    void setRate(int hz) { s.sampleRateHz = hz; }
    // One processReplacing call of n frames of a constant input.
    void process(int n, float x = 0.25f) {
        left.assign(n, x);
        right.assign(n, x);
        outLeft.assign(n, NAN);
        outRight.assign(n, NAN);
        float* in[2] = {left.data(), right.data()};
        float* out[2] = {outLeft.data(), outRight.data()};
        processReplacing(s, client, in, out, n);
    }
    int written() const {
        int k = 0;
        while (k < static_cast<int>(outLeft.size()) && !std::isnan(outLeft[k])) ++k;
        return k;
    }
};

}  // namespace

TEST_F(BlockFixture, FirstCallAt44100IsCut0_220_220_72) {
    std::vector<int> updateAt;
    client.onDrain = [&] { updateAt.push_back(written()); };
    process(512);
    EXPECT_EQ(updateAt, (std::vector<int>{0, 220, 440}));
    EXPECT_NEAR(s.samplesToControl, 149.5f, 0.001f);
}

TEST_F(BlockFixture, PeriodsAt48000Are239Then240) {
    setRate(48000);
    std::vector<int> updateAt;
    client.onDrain = [&] { updateAt.push_back(written()); };
    process(1000);
    EXPECT_EQ(updateAt, (std::vector<int>{0, 239, 479, 719, 959}));
}

TEST_F(BlockFixture, ABlockEndingOnABoundaryUpdatesAtItsEnd) {
    process(220);
    EXPECT_EQ(client.drains, 2);
}

TEST_F(BlockFixture, TwoHundredUpdatesPerSecondAtEveryRateAndBlockSize) {
    for (int rate : {8000, 22050, 44100, 48000, 88200, 96000, 192000, 384000}) {
        for (int block : {1, 31, 512, 4096}) {
            EngineState fresh;
            buildAndReset(fresh);
            fresh.sampleRateHz = rate;
            FakeBlockClient counter;
            std::vector<float> buffer(block, 0.0f);
            float* io[2] = {buffer.data(), buffer.data()};
            // One second of audio after the initial update.
            for (int done = 0; done < rate; done += block) {
                processReplacing(fresh, counter, io, io, std::min(block, rate - done));
            }
            EXPECT_NEAR(counter.drains - 1, 200, 1) << rate << " Hz, blocks of " << block;
        }
    }
}

TEST_F(BlockFixture, RatesBelowOneHertzDoNotStall) {
    for (int rate : {0, 1}) {
        setRate(rate);
        client.drains = 0;
        process(64);
        EXPECT_EQ(written(), 64);
        EXPECT_GE(client.drains, 64);
    }
}

TEST_F(BlockFixture, TargetsFromKnobValues) {
    struct Case {
        int index;
        float value;
        std::int32_t EngineState::*intField;
        float EngineState::*floatField;
        double expected;
    };
    const Case cases[] = {
        {5, 0.5f, &EngineState::holdRateTarget, nullptr, 12000},
        {5, 1.0f, &EngineState::holdRateTarget, nullptr, 44100},
        {6, 0.5f, nullptr, &EngineState::cutoffTarget, 12000.0 / 44100.0},
        {6, 0.8f, nullptr, &EngineState::cutoffTarget, 1.0},
        {7, 0.7f, nullptr, &EngineState::dampingTarget, 0.35},
        {8, 0.3375f, &EngineState::bitIndex, nullptr, 81},
        {9, 1.0f, nullptr, &EngineState::driveTarget, 1.0},
    };
    for (const Case& c : cases) {
        client.values[c.index] = c.value;
        controlUpdate(s, client);
        if (c.intField) {
            EXPECT_EQ(s.*c.intField, c.expected) << "parameter " << c.index << " = " << c.value;
        } else {
            EXPECT_NEAR(s.*c.floatField, c.expected, 1e-6) << "parameter " << c.index;
        }
    }
}

TEST_F(BlockFixture, ModulatedSumsAreCappedAtOneAndFlooredAtZero) {
    s.lfo[2].depth.store(0.3f);
    s.lfo[2].shape.store(kShapeSquare);
    s.lfo[2].rate.store(1.0f);
    s.lfo[2].offset.store(0.5f);  // square high from the start
    client.values[7] = 0.9f;
    controlUpdate(s, client);
    EXPECT_NEAR(s.dampingTarget, 0.05f, 1e-6f);

    // A negative host position gives negative phases; the targets stay in range.
    engine::Transport time{};
    time.position = -7.3;
    time.tempo = 120;
    time.sampleRate = 44100;
    time.positionValid = true;
    time.tempoValid = true;
    client.time = &time;
    s.lfo[3].depth.store(1.0f);
    s.lfo[3].shape.store(kShapeSaw);
    s.lfo[3].rate.store(1.0f);
    client.values[8] = 0.0f;
    process(300);
    EXPECT_GE(s.bitIndex, 0);
    EXPECT_LE(s.bitIndex, 240);
    EXPECT_GE(s.holdRateTarget, 0);
}

TEST_F(BlockFixture, PositionFollowsAMovingHostAndRunsItsOwnClockOtherwise) {
    engine::Transport time{};
    time.tempo = 120;
    time.sampleRate = 44100;
    time.positionValid = true;
    time.tempoValid = true;
    client.time = &time;
    time.position = 8.0;
    process(512);
    EXPECT_EQ(s.position, 8.0);
    process(512);  // standing still
    EXPECT_DOUBLE_EQ(s.position, 8.0 + 512.0 / 44100.0 * 2.0);
    EXPECT_DOUBLE_EQ(s.positionBars, s.position * 0.25);

    time.tempoValid = false;  // tempo missing counts as 120
    time.tempo = 60;
    const double before = s.position;
    process(441);
    EXPECT_DOUBLE_EQ(s.position, before + 441.0 / 44100.0 * 2.0);
}

// Each call steps the clock by its own block size, rate and tempo; a change of any of them
// counts from that call on.
TEST_F(BlockFixture, OwnClockStepsExactlyAsBlockSizeRateAndTempoChange) {
    engine::Transport time{};
    time.positionValid = true;
    time.tempoValid = true;
    client.time = &time;
    struct Step {
        std::int32_t frames;
        double rate;
        double tempo;
    };
    const Step steps[] = {{512, 44100, 120}, {512, 44100, 120}, {256, 44100, 120},
                          {256, 48000, 120}, {256, 48000, 93.5}, {256, 48000, 93.5},
                          {512, 44100, 120}};
    process(64);  // the host's position 0 is the first one seen
    double expected = s.position;
    for (const Step& step : steps) {
        time.sampleRate = step.rate;
        time.tempo = step.tempo;
        process(step.frames);
        expected = expected + (step.frames / step.rate) * step.tempo * (1.0 / 60.0);
        EXPECT_EQ(s.position, expected) << step.frames << " " << step.rate << " " << step.tempo;
    }
}

// Small calls that end before the next control update step the clock as every other call,
// with and without a time record.
TEST_F(BlockFixture, CallsBetweenUpdatesStepTheClockAsEveryCall) {
    struct Case {
        bool record;
        std::int32_t frames;
        double rate;
        double tempo;
    };
    const Case cases[] = {{true, 32, 44100, 120},  {true, 17, 44100, 93.7},
                          {true, 1, 48000, 133.3}, {true, 31, 96000, 61.1},
                          {false, 32, 44100, 120}, {false, 7, 44100, 120}};
    for (const Case& c : cases) {
        buildAndReset(s);
        setRate(static_cast<int>(c.rate));
        engine::Transport time{};
        time.positionValid = true;
        time.tempoValid = true;
        time.sampleRate = c.rate;
        time.tempo = c.tempo;
        client.time = c.record ? &time : nullptr;
        const double tempo = c.record ? c.tempo : 120.0;
        process(1);  // the update at the start, and position 0 taken
        const int drains = client.drains;
        double expected = s.position;
        for (int call = 0; call < 3; ++call) {
            process(c.frames);
            expected = expected + (c.frames / c.rate) * tempo * (1.0 / 60.0);
        }
        EXPECT_EQ(client.drains, drains) << "no update in these calls";
        EXPECT_EQ(s.position, expected) << c.record << " " << c.frames << " " << c.tempo;
        EXPECT_EQ(s.positionBars, s.position * 0.25);
    }
}

TEST_F(BlockFixture, NoTimeRecordRunsTheClockAt120AtTheEngineRate) {
    setRate(48000);
    process(480);
    EXPECT_DOUBLE_EQ(s.position, 480.0 / 48000.0 * 2.0);
}

TEST_F(BlockFixture, ZeroFramesOnlyTracksTimeAndNegativeFramesDoNothing) {
    process(0);
    EXPECT_EQ(client.drains, 0);
    float* none[2] = {nullptr, nullptr};
    processReplacing(s, client, none, none, -5);
    EXPECT_EQ(s.position, 0.0);
}

TEST_F(BlockFixture, MissingChannelIsNeitherReadNorWritten) {
    std::vector<float> in(64, 0.5f), out(64, 7.0f);
    float* inputs[2] = {in.data(), nullptr};
    float* outputs[2] = {nullptr, out.data()};
    processReplacing(s, client, inputs, outputs, 64);
    for (float v : out) EXPECT_EQ(v, 7.0f);
    processReplacing(s, client, nullptr, nullptr, 64);
}

TEST_F(BlockFixture, RestoresTheCallersFloatingPointMode) {
    std::fesetround(FE_UPWARD);
#if defined(__SSE2__)
    const unsigned before = _mm_getcsr();
#endif
    process(300, 1e-39f);  // subnormal input
    const int rounding = std::fegetround();
#if defined(__SSE2__)
    const unsigned after = _mm_getcsr();
#endif
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(rounding, FE_UPWARD);
#if defined(__SSE2__)
    constexpr unsigned kFlags = 0x3F;  // the position step before the scope may raise "inexact"
    EXPECT_EQ(after & ~kFlags, before & ~kFlags);  // rounding, flush modes and exception masks
#endif
}

#if defined(__SSE2__)
// The call's mode is kept from call to call for the host's word: a host whose word changed
// between calls, in any bit, gets the mode made from its own word, and its own word back.
TEST(FloatModes, TheCallsModeFollowsTheHostsWordFromCallToCall) {
    constexpr unsigned kInexactRaised = 0x1FA0, kDownward = 0x3F80, kFlushingAlready = 0x9FC0;
    const unsigned hostWords[] = {0x1F80, 0x1F80,           kInexactRaised, kDownward,
                                  kDownward, kFlushingAlready, 0x1F80};
    constexpr unsigned kRounding = 0x6000, kTowardZero = 0x6000, kFlushing = 0x8040;
    FloatModeMemo memo;
    const unsigned original = _mm_getcsr();
    for (unsigned host : hostWords) {
        _mm_setcsr(host);
        unsigned inside = 0;
        {
            FloatModeScope scope(memo);
            inside = _mm_getcsr();
        }
        const unsigned after = _mm_getcsr();
        _mm_setcsr(original);
        EXPECT_EQ(inside, (host & ~kRounding) | kTowardZero | kFlushing) << std::hex << host;
        EXPECT_EQ(after, host) << std::hex << host;
    }
}
#endif

TEST_F(BlockFixture, NonFiniteInputDoesNotPoisonTheEffect) {
    client.values[6] = 0.4f;
    client.values[7] = 0.5f;
    s.filterOutput.store(s.filterOutputTable[1]);
    s.filter24db.store(1);
    process(512);
    process(300, NAN);
    process(300, INFINITY);
    // Within one control period (221 samples at 44100 Hz) the output is finite again.
    process(1024);
    for (int k = 221; k < 1024; ++k) ASSERT_TRUE(std::isfinite(outLeft[k])) << k;
}

TEST_F(BlockFixture, ImpulseDecaysWithoutSubnormalOutput) {
    client.values[6] = 0.2f;
    client.values[7] = 1.0f;
    s.filterOutput.store(s.filterOutputTable[4]);
    s.filter24db.store(1);
    process(512, 0.0f);
    left.assign(512, 0.0f);
    process(512, 1.0f);
    for (int block = 0; block < 256; ++block) {
        process(512, 0.0f);
        for (float v : outLeft) ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL) << block;
    }
}

TEST_F(BlockFixture, LampLightsOnAWrapAndGoesOffAfterAQuarterSecond) {
    s.lfo[1].rate.store(-0.5f);  // two updates per cycle
    process(512);
    ASSERT_FALSE(client.lamps.empty());
    EXPECT_EQ(client.lamps.front(), std::make_pair(1, 1.0f));
    // Stop it: rate 1 bar and a still clock will not wrap again soon.
    s.lfo[1].rate.store(32.0f);
    s.lfo[1].phase = 0.0f;
    client.lamps.clear();
    int callsUntilOff = 0;
    while (client.lamps.empty() && callsUntilOff < 100) {
        process(512);
        ++callsUntilOff;
    }
    ASSERT_EQ(client.lamps.size(), 1u);
    EXPECT_EQ(client.lamps.front(), std::make_pair(1, 0.0f));
    EXPECT_EQ(callsUntilOff, 21);  // 22 calls counted from the one that lit it
    EXPECT_EQ(s.lampHold[1], 0);
}

// Lamps lit at different times, and lit again while still lit, each go off after the call in
// which its own quarter second runs out, whatever the calls' lengths: a model that counts each
// lamp's hold from the lamp calls alone predicts every switch-off, and at the end every lamp is
// dark. Calls of one frame count down to the frame; calls over several updates light lamps
// within the call and count it down whole at its end.
TEST_F(BlockFixture, EachLampGoesOffWhenItsOwnHoldRunsOut) {
    const std::vector<int> patterns[] = {{64}, {1}, {1, 7, 300, 2, 64, 1, 1, 1024, 3}, {2048},
                                         {11025, 1, 11024}};
    constexpr int kFrames = 224000;
    constexpr int kStopAt = 192000;
    for (const std::vector<int>& pattern : patterns) {
        SetUp();
        client.lamps.clear();
        // One relit on every other update, the others dark between their wraps.
        const float steps[kNumLfos] = {-0.017f, -0.013f, -0.5f, -0.0071f, -0.009f};
        for (int a = 0; a < kNumLfos; ++a) s.lfo[a].rate.store(steps[a]);
        const int holdFrames = s.sampleRateHz / 4;
        int hold[kNumLfos] = {};
        int offs = 0;
        bool stopped = false;
        for (int call = 0, done = 0; done < kFrames; ++call) {
            const int frames = pattern[call % pattern.size()];
            if (!stopped && done >= kStopAt) {
                // Stop them all: a synced cycle of 32 bars on a standing clock does not wrap again.
                for (Lfo& lfo : s.lfo) {
                    lfo.rate.store(32.0f);
                    lfo.phase = 0.0f;
                }
                stopped = true;
            }
            client.lamps.clear();
            process(frames);
            done += frames;
            bool expectOff[kNumLfos] = {};
            for (const auto& [lfo, value] : client.lamps) {
                if (value == 1.0f) hold[lfo] = holdFrames;
            }
            for (int a = 0; a < kNumLfos; ++a) {
                if (hold[a] == 0) continue;
                hold[a] -= frames;
                if (hold[a] > 0) continue;
                hold[a] = 0;
                expectOff[a] = true;
            }
            for (int a = 0; a < kNumLfos; ++a) {
                const bool off = std::count(client.lamps.begin(), client.lamps.end(), std::make_pair(a, 0.0f)) == 1;
                ASSERT_EQ(off, expectOff[a]) << "lamp " << a << " call " << call << ", calls of "
                                             << pattern.front() << " frames first";
                offs += off ? 1 : 0;
            }
        }
        EXPECT_GT(offs, 20) << pattern.front();  // the lamps did light and go dark many times
        for (int a = 0; a < kNumLfos; ++a) EXPECT_EQ(s.lampHold[a], 0) << a;
    }
}
