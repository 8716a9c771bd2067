/*
 * Runs the sample kernel through its per-channel entry points, one overwriting the output and one
 * adding to it, and checks both the samples and the state left behind. The first test sets it bit
 * for bit against a plain reference chain while parameters ramp; the fixture tests then isolate
 * one stage at a time with values worked by hand. Ramps are state shared by both channels, so the
 * number and order of samples run decide the expected values. The last test steps a 32-bit hold
 * counter beside a 64-bit one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FakeBlockClient.h"
#include "FloatModeScope.h"
#include "Hold.h"
#include "ReferenceChain.h"
#include "SampleKernel.h"

using namespace engine;

namespace {

constexpr float kOffset = kHoldOffset;

// Repeatable samples in [-1, 1). The seed wraps modulo 2^32; its top 24 bits fit a float exactly,
// and dividing by 2^23 gives 0 to just below 2 before 1 is taken off: a shifted value of 4194304
// gives 0.5 - 1 = -0.5.
std::vector<float> noise(int count, unsigned seed) {
    std::vector<float> v(count);
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    return v;
}

// The kernel's state for the plain tests: every sample captured, filter off, no quantiser,
// no drive, fully wet. Expected values are computed in the kernel's rounding mode too.
struct KernelFixture : ::testing::Test {
    FloatModeScope mode;
    EngineState s;
    void SetUp() override { buildAndReset(s); }
    void setFilter(int combination, bool twoStages) {
        s.filterOutput.store(s.filterOutputTable[combination]);
        s.filter24db.store(twoStages ? 1 : 0);
    }
    // State carries over between calls, so a row of calls is one continuous stream, and each call
    // moves a running ramp by one sample.
    float runOne(float x, int channel = 0) {
        float out = 0.0f;
        FloatModeScope mode;
        processChannelReplacing(s, channel, &x, &out, 1);
        return out;
    }
    std::vector<float> run(const std::vector<float>& in, int channel = 0) {
        std::vector<float> out(in.size());
        FloatModeScope mode;
        processChannelReplacing(s, channel, in.data(), out.data(), static_cast<int>(in.size()));
        return out;
    }
};

struct ChainCase {
    int combination;
    bool twoStages;
    int bitIndex;
    float driveTarget;
    float mixTarget;
};

// Stricter than ==: 0 and -0 differ, while two NaNs with the same bits match.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// The two-pass kernel against the plain per-sample chain, with every ramp under way and runs
// longer than one pass buffer, for both channels and both output modes.
TEST(Kernel, MatchesThePlainChainBitForBit) {
    const ChainCase cases[] = {
        {0, false, 240, 0.0f, 1.0f}, {0, false, 81, 0.0f, 0.6f}, {1, false, 240, 0.7f, 1.0f},
        {1, true, 81, 1.0f, 1.0f},   {2, false, 30, 0.3f, 0.0f}, {3, true, 120, 0.0f, 0.5f},
        {4, false, 240, 1.0f, 0.2f}, {4, true, 5, 0.5f, 1.0f},   {5, true, 200, 0.9f, 0.9f},
        {6, false, 81, 0.0f, 1.0f},  {7, false, 10, 0.2f, 0.7f}, {7, true, 240, 1.0f, 0.3f},
    };
    const std::vector<float> input = noise(700, 7);
    for (const ChainCase& c : cases) {
        for (bool accumulate : {false, true}) {
            EngineState kernel;
            EngineState plain;
            for (EngineState* s : {&kernel, &plain}) {
                buildAndReset(*s);
                s->holdRateTarget = 9000;
                s->cutoffTarget = 0.3f;
                s->dampingTarget = 0.4f;
                s->driveTarget = c.driveTarget;
                s->mixTarget.store(c.mixTarget);
                s->bitIndex = c.bitIndex;
                s->filterOutput.store(s->filterOutputTable[c.combination]);
                s->filter24db.store(c.twoStages ? 1 : 0);
            }
            // The fill of 0.25 gives the accumulating entry something to add to, and shows up in
            // replacing mode if a sample is not overwritten.
            std::vector<float> a[2] = {std::vector<float>(700, 0.25f), std::vector<float>(700, 0.25f)};
            std::vector<float> b[2] = {a[0], a[1]};
            {
                FloatModeScope mode;
                // Channel 0's whole span goes before channel 1's in both chains: the ramps run on
                // from one call to the next, so another order would give each channel other
                // parameter values.
                for (int ch = 0; ch < 2; ++ch) {
                    if (accumulate) {
                        processChannel(kernel, ch, input.data(), a[ch].data(), 700);
                    } else {
                        processChannelReplacing(kernel, ch, input.data(), a[ch].data(), 700);
                    }
                    reference::processChannel(plain, c.combination, c.twoStages, ch, input.data(),
                                              b[ch].data(), 700, accumulate);
                }
            }
            for (int ch = 0; ch < 2; ++ch) {
                for (int k = 0; k < 700; ++k) {
                    ASSERT_TRUE(sameBits(a[ch][k], b[ch][k]))
                        << "combination " << c.combination << " 24dB " << c.twoStages
                        << " bits " << c.bitIndex << " accumulate " << accumulate << " channel "
                        << ch << " sample " << k << ": " << a[ch][k] << " vs " << b[ch][k];
                }
            }
            // Equal samples are not enough: a ramp or filter memory that ended elsewhere would
            // only show in the next call.
            EXPECT_EQ(kernel.holdRate, plain.holdRate);
            EXPECT_EQ(kernel.cutoff, plain.cutoff);
            EXPECT_EQ(kernel.drive, plain.drive);
            EXPECT_EQ(kernel.mix, plain.mix);
            EXPECT_EQ(std::memcmp(&kernel.filter, &plain.filter, sizeof kernel.filter), 0);
        }
    }
}

TEST_F(KernelFixture, CountZeroChangesNothing) {
    float out = 3.0f;
    const float in = 1.0f;
    // Leaves a ramp pending, so a step taken without a sample would move holdRate off 44100.
    s.holdRateTarget = 100;
    processChannelReplacing(s, 0, &in, &out, 0);
    processChannel(s, 0, &in, &out, 0);
    EXPECT_EQ(out, 3.0f);
    EXPECT_EQ(s.holdRate, 44100);
    EXPECT_EQ(s.holdCounter[0], 0);
}

TEST_F(KernelFixture, FullRateCapturesEverySampleAndAddsTheHoldOffset) {
    const std::vector<float> in = noise(300, 3);
    const std::vector<float> out = run(in);
    for (size_t k = 0; k < in.size(); ++k) EXPECT_EQ(out[k], in[k] + kOffset) << k;
}

TEST_F(KernelFixture, HoldRateZeroKeepsTheHeldValue) {
    runOne(0.5f);
    s.holdCounter[0] = 100;  // a counter at 0 would capture again even at rate 0
    // Rate and target are set together so that no ramp starts; at rate 0 the counter then stays at
    // 100 and nothing new is captured.
    s.holdRate = 0;
    s.holdRateTarget = 0;
    for (float x : {0.1f, -0.9f, 0.7f}) EXPECT_EQ(runOne(x), 0.5f + kOffset);
}

// The way from 44100 to 4410 is 39690. 902 steps of 44 cover 39688 and leave 4412; the 903rd would
// overshoot and must land on the target instead.
TEST_F(KernelFixture, HoldRateRampSettlesAfter903SamplesOverBothChannels) {
    s.holdRateTarget = 4410;
    // 451 samples on each channel make the 902 steps, which holds only if both channels move the
    // same ramp.
    const std::vector<float> in(451, 0.0f);
    run(in, 0);
    run(in, 1);
    EXPECT_EQ(s.holdRate, 44100 - 902 * 44);
    runOne(0.0f, 0);
    EXPECT_EQ(s.holdRate, 4410);
}

TEST_F(KernelFixture, MixRampLandsExactlyOnItsTarget) {
    s.mixTarget.store(0.0f);
    int steps = 0;
    float last = s.mix;
    // The cap of 1000 makes a ramp that never arrives fail the test rather than hang it.
    while (s.mix > 0.0f && steps < 1000) {
        last = s.mix;
        runOne(0.5f, steps % 2);
        ++steps;
    }
    EXPECT_NEAR(steps, 200, 1);
    EXPECT_GT(last, 0.0f);
    // The last value before the target is at most one step of 0.005 away. From 1 to 0 that makes
    // 200 steps, give or take one for rounding.
    EXPECT_LE(last, 0.005f);
    EXPECT_EQ(s.mix, 0.0f);
    EXPECT_EQ(runOne(0.3f), 0.3f);  // fully dry: the input itself
}

// Truncation differs from flooring below zero: in row 10, -0.99 must give 0, not -1. In row 80,
// 0.25 lands on 32 steps, so the scale is about 128 to 132; -0.01 is then some -1.3 steps and
// becomes -1, while -0.005 is about -0.65 and becomes 0.
TEST_F(KernelFixture, QuantiserTruncatesTowardZero) {
    struct Case {
        int bitIndex;
        float in;
        float out;
    };
    const Case cases[] = {
        {10, 0.99f, 0.0f},  {10, -0.99f, 0.0f}, {10, 1.5f, 1.0f},  {10, -1.5f, -1.0f},
        {0, 1.9f, 0.0f},    {0, -2.5f, -1.0f},  {80, -0.005f, 0.0f},
        {80, -0.01f, -s.bitTable[80].inverse},  {80, 0.25f, 32.0f * s.bitTable[80].inverse},
    };
    for (const Case& c : cases) {
        s.bitIndex = c.bitIndex;
        EXPECT_EQ(runOne(c.in), c.out) << "row " << c.bitIndex << " input " << c.in;
    }
}

TEST_F(KernelFixture, QuantiserIsDefinedForHugeAndNonFiniteValues) {
    s.bitIndex = 200;
    // The expected value has no truncation in it: a float of this size has no fraction left to
    // cut, and it is far too large to pass through a 32-bit integer.
    EXPECT_EQ(runOne(1e30f), (1e30f + kOffset) * s.bitTable[200].scale * s.bitTable[200].inverse);
    EXPECT_TRUE(std::isnan(runOne(NAN)));
    // Accepts an infinity or a NaN; only a finite result would be wrong.
    EXPECT_FALSE(std::isfinite(runOne(INFINITY)));
}

TEST_F(KernelFixture, FullDriveFoldsThroughTheSine) {
    s.drive = 1.0f;
    s.driveTarget = 1.0f;
    // Full drive gives sin(pi x), so 0.5, 1 and 1.5 map to 1, 0 and -1. The sine is flat at its
    // peaks but steepest at x = 1, where a tiny shift of the input shows most, hence the wider
    // tolerance there.
    EXPECT_NEAR(runOne(0.5f), 1.0f, 1e-6f);
    EXPECT_NEAR(runOne(1.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(runOne(1.5f), -1.0f, 1e-6f);
}

TEST_F(KernelFixture, InPlaceEqualsSeparateBuffers) {
    s.holdRateTarget = 8000;
    s.bitIndex = 60;
    s.driveTarget = 0.5f;
    setFilter(3, true);
    // A second state with the same settings is needed because the first run leaves its own ramps,
    // counter and filter memory moved.
    EngineState copy;
    buildAndReset(copy);
    copy.holdRateTarget = 8000;
    copy.bitIndex = 60;
    copy.driveTarget = 0.5f;
    copy.filterOutput.store(copy.filterOutputTable[3]);
    copy.filter24db.store(1);

    std::vector<float> buffer = noise(600, 11);
    // Has to come before the in-place run, which overwrites the input in buffer.
    const std::vector<float> separate = run(buffer);
    FloatModeScope mode;
    processChannelReplacing(copy, 0, buffer.data(), buffer.data(), 600);
    for (int k = 0; k < 600; ++k) ASSERT_EQ(buffer[k], separate[k]) << k;
}

TEST_F(KernelFixture, AccumulatingTwiceAddsTwoResults) {
    const float in = 0.25f;
    float out = 1.0f;
    FloatModeScope mode;
    processChannel(s, 0, &in, &out, 1);
    processChannel(s, 0, &in, &out, 1);
    // The brackets follow the order of the kernel's additions; float addition is not associative,
    // so regrouping could change the last bit.
    EXPECT_EQ(out, (1.0f + (in + kOffset)) + (in + kOffset));
}

TEST_F(KernelFixture, LowPassSettlesOnTheHeldValuePlusTheStageOffset) {
    s.cutoff = s.cutoffTarget = 0.5f;
    s.damping = s.dampingTarget = 0.5f;
    setFilter(1, false);
    // A constant input for 4000 samples lets the low output converge until it equals the held
    // value exactly, as the comparison below demands.
    const std::vector<float> out = run(std::vector<float>(4000, 0.25f));
    EXPECT_EQ(out.back(), (0.25f + kOffset) + kOffset);
}

TEST_F(KernelFixture, AllThreeOutputsSumToInputPlusScaledBand) {
    s.cutoff = s.cutoffTarget = 0.3f;
    s.damping = s.dampingTarget = 0.4f;
    setFilter(7, false);
    const std::vector<float> in = noise(50, 5);
    const std::vector<float> out = run(in);
    const float x = in.back() + kOffset;
    // Only the last sample can be checked this way, since the state keeps just the newest band
    // value.
    EXPECT_NEAR(out.back(), x + 1.4f * s.filter.band[0] + kOffset, 1e-6f);
}

TEST_F(KernelFixture, BypassLeavesFilterStateAndCoefficientsAlone) {
    s.cutoffTarget = 0.1f;
    // A planted value: clearing or running the filter while it is bypassed would change it. The
    // cutoff likewise has to stay at 1 although its target is 0.1.
    s.filter.low[0] = 0.5f;
    run(noise(100, 2));
    EXPECT_EQ(s.cutoff, 1.0f);
    EXPECT_EQ(s.filter.low[0], 0.5f);
}

TEST_F(KernelFixture, TwentyFourDbFeedsTheChosenSumIntoTheSecondStage) {
    s.cutoff = s.cutoffTarget = 0.4f;
    s.damping = s.dampingTarget = 0.3f;
    setFilter(4, true);
    const float x = 0.6f;
    const float out = runOne(x);
    // Stage 0 from rest: B = 0, L = 0, H = held; stage 1 is fed H + offset.
    const float stage1Input = (x + kOffset) + kOffset;
    EXPECT_EQ(s.filter.high[0], x + kOffset);
    // Index 2 is the second stage of channel 0, index 0 its first. Stage 1 also starts from rest,
    // so its high output equals what it is fed.
    EXPECT_EQ(s.filter.high[2], stage1Input);
    EXPECT_EQ(out, stage1Input);
}

// The 32-bit counter counts as the 64-bit one at the edges of where it is let run: from the
// counter's floor, at the highest rate, with no refill, for the longest span, and from the top.
TEST(NarrowHold, CountsAsTheWideCounterWhereverItIsLetRun) {
    struct Edge {
        std::int32_t counter, rate, sampleRateHz;
    };
    // Without a refill, 1024 steps at rate 2^19 take 2^29 off the counter, the furthest it can
    // fall from the floor. The third row starts at the top of the 32-bit range, and the fourth
    // never captures, as rate 0 leaves its counter at 1.
    const Edge edges[] = {{static_cast<std::int32_t>(kHoldCounterFloor), 1 << 19, 0},
                          {static_cast<std::int32_t>(kHoldCounterFloor), 1 << 19, 8000},
                          {INT32_MAX, 1 << 19, INT32_MAX},
                          {1, 0, INT32_MAX},
                          {137, 96000, 44100},
                          {-5, 3000, 44100}};
    constexpr int kCount = 1 << 10;
    for (const Edge& e : edges) {
        ASSERT_TRUE(narrowHoldFits(e.counter, e.rate, e.sampleRateHz, kCount));
        EngineState s;
        s.holdCounter[0] = e.counter;
        s.heldSample[0] = 0.25f;
        Hold wide(s, 0);
        NarrowHold narrow(s, 0);
        for (int k = 0; k < kCount; ++k) {
            // A different input at each step makes a capture one step early or late visible in the
            // returned value.
            const float x = static_cast<float>(k) * 0.001f;
            const float a = wide.step(e.rate, e.sampleRateHz, x);
            const float b = narrow.step(e.rate, e.sampleRateHz, x);
            ASSERT_EQ(std::int64_t{narrow.counter}, wide.counter) << "step " << k;
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "step " << k;
        }
        wide.store(s, 0);
        // Both counters store into the same field, so the wide one's result is set aside before
        // the narrow one overwrites it.
        const std::int32_t stored = s.holdCounter[0];
        narrow.store(s, 0);
        EXPECT_EQ(s.holdCounter[0], stored);
    }
    // Each call breaks a single limit, by the smallest amount: counter, rate above, rate below,
    // sample rate, count.
    EXPECT_FALSE(narrowHoldFits(kHoldCounterFloor - 1, 1000, 44100, kCount));
    EXPECT_FALSE(narrowHoldFits(0, (1 << 19) + 1, 44100, kCount));
    EXPECT_FALSE(narrowHoldFits(0, -1, 44100, kCount));
    EXPECT_FALSE(narrowHoldFits(0, 1000, -1, kCount));
    EXPECT_FALSE(narrowHoldFits(0, 1000, 44100, kCount + 1));
}
