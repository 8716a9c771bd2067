/*
 * Drives the LFO one update at a time: each test stores settings, passes advanceLfo a position and
 * checks the phase, the output or the returned wrap flag. The fixture resets the LFO and rebuilds
 * the noise table before each test, but inside a test state carries from call to call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FakeBlockClient.h"
#include "Lfo.h"

using namespace engine;

namespace {

struct LfoFixture : ::testing::Test {
    float noise[kNoiseTableSize];
    Lfo lfo;
    void SetUp() override {
        buildNoiseTable(noise);
        lfo.reset();
        lfo.depth.store(1.0f);
    }
};

}  // namespace

TEST_F(LfoFixture, SyncedPhaseFollowsThePositionPlusOffset) {
    lfo.rate.store(1.0f);
    lfo.offset.store(0.25f);
    // 1.5 cycles leave a phase of 0.5, and the offset brings it to 0.75.
    advanceLfo(lfo, 1.5, noise);
    EXPECT_FLOAT_EQ(lfo.phase, 0.75f);
}

TEST_F(LfoFixture, FreeRunningStepWrapsEveryHundredUpdates) {
    // A negative rate ignores the position, held at 0.0 here, and steps by its size: 0.01 wraps
    // after about 100 updates.
    lfo.rate.store(-0.01f);
    int wraps = 0;
    int firstWrap = -1;
    for (int update = 1; update <= 1000; ++update) {
        if (advanceLfo(lfo, 0.0, noise)) {
            ++wraps;
            if (firstWrap < 0) firstWrap = update;
        }
    }
    // Rounding in the repeated additions can move a wrap by one update.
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
    // The phase falls from 0.5 to 0.1, which counts as a wrap and selects the next noise entry.
    EXPECT_TRUE(advanceLfo(lfo, 1.1, noise));
    EXPECT_EQ(lfo.output, noise[1]);
}

TEST_F(LfoFixture, NonFinitePositionOrRateDoesNotStickTheOscillator) {
    lfo.rate.store(-INFINITY);
    advanceLfo(lfo, 0.0, noise);
    EXPECT_TRUE(std::isfinite(lfo.phase));
    lfo.rate.store(1.0f);
    advanceLfo(lfo, NAN, noise);
    EXPECT_TRUE(std::isfinite(lfo.output));
    // A NaN kept from the earlier calls would show up here.
    advanceLfo(lfo, 0.25, noise);
    EXPECT_FLOAT_EQ(lfo.phase, 0.25f);
}
