/*
 * Advances low-frequency oscillators and checks their phase, output, noise index and the flag that
 * reports a wrap. A positive rate is a cycle length in bars and ties the phase to the song
 * position; a negative one runs freely, adding its magnitude to the phase at each update. The
 * fixture tests check a single oscillator against hand-worked values. The batch test then takes
 * the single-oscillator step as the reference and demands that advancing all of them together
 * gives the same bits, update by update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "FakeBlockClient.h"
#include "FloatModeScope.h"
#include "Lfo.h"

using namespace engine;

namespace {

struct LfoFixture : ::testing::Test {
    float noise[kNoiseTableSize];
    Lfo lfo;
    void SetUp() override {
        buildNoiseTable(noise);
        lfo.reset();
        // At full depth the output is the bare wave, so tests can compare it with noise entries
        // directly.
        lfo.depth.store(1.0f);
    }
};

}  // namespace

TEST_F(LfoFixture, SyncedPhaseFollowsThePositionPlusOffset) {
    lfo.rate.store(1.0f);
    lfo.offset.store(0.25f);
    // 1.5 bars over a one-bar cycle leave phase 0.5, and the offset of 0.25 brings it to 0.75.
    advanceLfo(lfo, 1.5, noise);
    EXPECT_FLOAT_EQ(lfo.phase, 0.75f);
}

TEST_F(LfoFixture, FreeRunningStepWrapsEveryHundredUpdates) {
    lfo.rate.store(-0.01f);
    int wraps = 0;
    int firstWrap = -1;
    for (int update = 1; update <= 1000; ++update) {
        // The position stays at 0 throughout, so only the free-running step of 0.01 can move the
        // phase. Adding 0.01 in floats is inexact, so a wrap may come one update early or late.
        if (advanceLfo(lfo, 0.0, noise)) {
            ++wraps;
            if (firstWrap < 0) firstWrap = update;
        }
    }
    EXPECT_NEAR(firstWrap, 100, 1);
    EXPECT_NEAR(wraps, 10, 1);
}

TEST_F(LfoFixture, WaveShapes) {
    struct Case {
        LfoShape shape;
        double positionBars;  // phase with a one-bar cycle
        float value;
    };
    const Case cases[] = {
        {kShapeTriangle, 0.25, 0.5f}, {kShapeTriangle, 0.5, 1.0f}, {kShapeTriangle, 0.75, 0.5f},
        {kShapeSaw, 0.25, 0.25f},     {kShapeRamp, 0.25, 0.75f},   {kShapeSquare, 0.5, 1.0f},
        {kShapeSquare, 0.4999, 0.0f},
    };
    lfo.rate.store(1.0f);
    // Half depth shows that the wave is scaled: the triangle at 0.25 is 0.5 and comes out as 0.25.
    lfo.depth.store(0.5f);
    for (const Case& c : cases) {
        lfo.shape.store(c.shape);
        advanceLfo(lfo, c.positionBars, noise);
        EXPECT_FLOAT_EQ(lfo.output, c.value * 0.5f) << "shape " << c.shape << " at " << c.positionBars;
    }
}

TEST_F(LfoFixture, RandomShapeStepsThroughTheNoiseTableAtWraps) {
    lfo.rate.store(1.0f);
    lfo.shape.store(kShapeRandom);
    advanceLfo(lfo, 0.5, noise);
    EXPECT_EQ(lfo.output, noise[0]);
    // Position 1.1 leaves phase 0.1 in the next cycle, so the call reports a wrap and the output
    // moves on to the next noise entry.
    EXPECT_TRUE(advanceLfo(lfo, 1.1, noise));
    EXPECT_EQ(lfo.output, noise[1]);
}

TEST_F(LfoFixture, NonFinitePositionOrRateDoesNotStickTheOscillator) {
    // Free running builds on the stored phase, so an infinity or NaN kept there would never leave
    // it again.
    lfo.rate.store(-INFINITY);
    advanceLfo(lfo, 0.0, noise);
    EXPECT_TRUE(std::isfinite(lfo.phase));
    lfo.rate.store(1.0f);
    advanceLfo(lfo, NAN, noise);
    EXPECT_TRUE(std::isfinite(lfo.output));
    advanceLfo(lfo, 0.25, noise);
    // The phase must be the one a fresh oscillator would have, with nothing left of the NaN
    // position before.
    EXPECT_FLOAT_EQ(lfo.phase, 0.25f);
}

namespace {

struct OscillatorSetting {
    // Above 0, the bars in a cycle, so 1/32 means 32 cycles a bar; below 0, the phase added per
    // update, whatever the position.
    float rate;
    float offset;
    LfoShape shape;
    float depth;
};

struct BatchCase {
    const char* name;
    OscillatorSetting lfo[kNumLfos];
    double start;  // the position of the first update, in bars
    double step;   // and how far each further one moves it
};

// Compares the sign of zero and the bits of a NaN too, which == cannot do.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// All five oscillators advanced together, their phases side by side, must step exactly as
// each advanced alone: synced and free-running ones in one update, positions below zero and
// about where position over rate reaches 2^31, a rate of 0 as after reset and of -0, non-finite
// rates, offsets and positions, negative zeros, huge positions, rates changed under a running
// phase; in the engine's floating-point mode and outside it.
TEST(LfoBatch, AdvancingAllTogetherStepsAsEachAlone) {
    const float inf = INFINITY;
    // Starts and steps are chosen so that 400 updates cross the edge in question. From -3 in steps
    // of 0.0125 the position passes 0 at about update 240 and ends near 2. At a rate of 1/32, 2^26
    // bars (67108864) make 2^31 cycles, where a signed 32-bit integer overflows; starting 0.4 bars
    // below in steps of 0.0025, that point comes at about update 160, before the rates are
    // swapped.
    const BatchCase cases[] = {
        {"synced and free side by side",
         {{1.0f / 32, 0.0f, kShapeTriangle, 1.0f},
          {3.0f, 0.25f, kShapeSaw, 0.5f},
          {-0.01f, 0.0f, kShapeRamp, 1.0f},
          {32.0f, 0.999f, kShapeSquare, 0.2f},
          {-0.3f, 0.0f, kShapeRandom, 1.0f}},
         0.0, 0.0025},
        {"position rising through zero",
         {{0.25f, 0.5f, kShapeRandom, 1.0f},
          {1.0f, 0.0f, kShapeTriangle, 1.0f},
          {1.0f / 16, 0.75f, kShapeSaw, 1.0f},
          {7.0f, 0.0f, kShapeRandom, 0.0f},
          {-0.2f, 0.0f, kShapeSquare, 1.0f}},
         -3.0, 0.0125},
        {"position over rate about 2^31",
         {{1.0f / 32, 0.1f, kShapeSaw, 1.0f},
          {1.0f, 0.0f, kShapeRandom, 1.0f},
          {1.0f / 32, 0.9f, kShapeTriangle, 1.0f},
          {-0.04f, 0.0f, kShapeRamp, 1.0f},
          {2.0f, 0.3f, kShapeRandom, 1.0f}},
         67108864.0 - 0.4, 0.0025},
        {"position over rate about 2^31 for the second and the fourth",
         {{1.0f, 0.1f, kShapeSaw, 1.0f},
          {1.0f / 32, 0.0f, kShapeRandom, 1.0f},
          {2.0f, 0.9f, kShapeTriangle, 1.0f},
          {1.0f / 32, 0.5f, kShapeRamp, 1.0f},
          {-0.3f, 0.3f, kShapeRandom, 1.0f}},
         67108864.0 - 0.4, 0.0025},
        {"a rate of 0, as after reset",
         {{0.0f, 0.0f, kShapeTriangle, 1.0f},
          {4.0f, 0.0f, kShapeSaw, 1.0f},
          {-0.5f, 0.0f, kShapeRandom, 1.0f},
          {1.0f, 0.5f, kShapeSquare, 1.0f},
          {0.5f, 0.0f, kShapeRandom, 1.0f}},
         0.5, 0.01},
        {"a rate of -0",
         {{-0.0f, 0.0f, kShapeTriangle, 1.0f},
          {4.0f, 0.0f, kShapeSaw, 1.0f},
          {-0.5f, 0.0f, kShapeRandom, 1.0f},
          {1.0f, 0.5f, kShapeSquare, 1.0f},
          {-0.05f, 0.0f, kShapeRandom, 1.0f}},
         0.5, 0.01},
        {"non-finite synced rates",
         {{NAN, 0.0f, kShapeTriangle, 1.0f},
          {1.0f, 0.0f, kShapeSaw, 1.0f},
          {-0.1f, 0.0f, kShapeRamp, 1.0f},
          {2.0f, 0.0f, kShapeRandom, 1.0f},
          {inf, 0.0f, kShapeSquare, 1.0f}},
         1.0, 0.0025},
        {"non-finite offsets and free rates",
         {{1.0f, inf, kShapeTriangle, 1.0f},
          {1.0f, NAN, kShapeSaw, 1.0f},
          {-inf, 0.0f, kShapeRamp, 1.0f},
          {2.0f, -inf, kShapeRandom, 1.0f},
          {-0.5f, 0.0f, kShapeSquare, 1.0f}},
         1.0, 0.0025},
        {"phases beyond 2^31",
         {{1.0f, 3e9f, kShapeTriangle, 1.0f},
          {-3e9f, 0.0f, kShapeSaw, 1.0f},
          {4.0f, -5e9f, kShapeRandom, 1.0f},
          {-1e20f, 0.0f, kShapeSquare, 1.0f},
          {0.5f, 2.2e9f, kShapeRamp, 1.0f}},
         1.0, 0.0025},
        {"negative zeros",
         {{1.0f, -0.0f, kShapeTriangle, 1.0f},
          {3.0f, -0.0f, kShapeSaw, 1.0f},
          {-0.25f, -0.0f, kShapeRamp, 1.0f},
          {0.25f, -0.0f, kShapeRandom, 1.0f},
          {1.0f / 32, -0.0f, kShapeSquare, 1.0f}},
         -0.0, 0.0},
        {"non-finite position",
         {{1.0f, 0.0f, kShapeTriangle, 1.0f},
          {-0.1f, 0.0f, kShapeSaw, 1.0f},
          {3.0f, 0.2f, kShapeRandom, 1.0f},
          {1.0f / 8, 0.0f, kShapeSquare, 1.0f},
          {-0.7f, 0.0f, kShapeRandom, 1.0f}},
         NAN, 0.0},
        {"huge positions",
         {{1.0f, 0.0f, kShapeSaw, 1.0f},
          {5.0f, 0.4f, kShapeRandom, 1.0f},
          {-0.01f, 0.0f, kShapeTriangle, 1.0f},
          {1.0f / 4, 0.0f, kShapeSaw, 1.0f},
          {32.0f, 0.6f, kShapeRamp, 1.0f}},
         1e300, 1e298},
        {"all free running",
         {{-0.01f, 0.0f, kShapeTriangle, 1.0f},
          {-0.49f, 0.0f, kShapeSaw, 1.0f},
          {-1e-9f, 0.0f, kShapeRandom, 1.0f},
          {-1.0f, 0.0f, kShapeSquare, 1.0f},
          {-0.25f, 0.0f, kShapeRamp, 0.7f}},
         0.0, 0.0025},
    };
    float noise[kNoiseTableSize];
    buildNoiseTable(noise);
    for (bool engineMode : {true, false}) {
        for (const BatchCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (engineMode ? ", engine mode" : ", host mode"));
            Lfo together[kNumLfos], alone[kNumLfos];
            for (int a = 0; a < kNumLfos; ++a) {
                for (Lfo* lfo : {&together[a], &alone[a]}) {
                    // Has to precede the stores, since a reset puts the rate back to 0.
                    lfo->reset();
                    lfo->rate.store(c.lfo[a].rate);
                    lfo->offset.store(c.lfo[a].offset);
                    lfo->shape.store(c.lfo[a].shape);
                    lfo->depth.store(c.lfo[a].depth);
                }
            }
            // Optional, so that the mode can be entered on a condition and still last to the end
            // of the case; a scope declared inside the if would end before the first update.
            std::optional<FloatModeScope> mode;
            if (engineMode) mode.emplace();
            for (int update = 0; update < 400; ++update) {
                // Midway the first and the last oscillator swap rates, each from a phase the
                // other rate left.
                if (update == 200) {
                    // Both sets get the same swap while their phases stay as they are. In the
                    // first case oscillator 0 goes from synced at 1/32 to free running at -0.3,
                    // and the last one the other way.
                    for (Lfo* lfos : {together, alone}) {
                        const float first = lfos[0].rate.load();
                        lfos[0].rate.store(lfos[kNumLfos - 1].rate.load());
                        lfos[kNumLfos - 1].rate.store(first);
                    }
                }
                // Multiplying rather than summing keeps rounding errors from piling up. A step of
                // 0 takes the start as it is, because -0.0 + 0.0 is +0.0 and the negative-zero
                // case would lose its sign.
                const double position = c.step == 0.0 ? c.start : c.start + update * c.step;
                // Bit a of the result is oscillator a's wrap flag: a value of 18, binary 10010,
                // means that oscillators 1 and 4 wrapped.
                const unsigned wrapped = advanceLfos(together, position, noise);
                for (int a = 0; a < kNumLfos; ++a) {
                    const bool wrappedAlone = advanceLfo(alone[a], position, noise);
                    ASSERT_EQ((wrapped >> a & 1u) != 0, wrappedAlone) << a << " at " << update;
                    // The output alone could hide a wrong phase: a square wave gives the same
                    // value over half a cycle.
                    ASSERT_TRUE(sameBits(together[a].phase, alone[a].phase)) << a << " at " << update;
                    ASSERT_TRUE(sameBits(together[a].output, alone[a].output))
                        << a << " at " << update;
                    // An oscillator with depth 0 and the random shape is among the cases; its
                    // output cannot tell which noise entry it has reached, but the index can.
                    ASSERT_EQ(together[a].randomIndex, alone[a].randomIndex) << a;
                }
            }
        }
    }
}
