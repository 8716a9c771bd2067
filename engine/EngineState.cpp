/*
 * Initialises the engine in two independent parts: one fills the tables, clock and lamp holds, the
 * other restores the running values and can be repeated without rebuilding a table. A reset leaves
 * the sample rate, clock, lamps and filter selection as they stand.
 */
#include "EngineState.h"

#include <bit>
#include <cmath>

#include "FloatModeScope.h"
#include "Sine.h"

namespace engine {

namespace {
constexpr auto relaxed = std::memory_order_relaxed;
}

void buildEngine(EngineState& state) {
    state.lastHostPosition = 0.0;
    state.position = 0.0;
    state.positionBars = 0.0;
    state.sampleRateHz.store(44100, relaxed);
    // Must come before the table builders; it lasts to the end of the function.
    NearestRoundingScope nearest;
    buildBitTable(state.bitTable);
    state.unfilteredSetup = UnfilteredSetup{};  // built from the old table, if any
    buildNoiseTable(state.noiseTable);
    for (std::int32_t& hold : state.lampHold) hold = 0;
    state.litLamps = 0;
    buildFilterOutputTable(state.filterOutputTable);
    // An all-ones NaN as the empty mark: should that very argument come, its sine is this one.
    const float emptyMark = std::bit_cast<float>(~std::uint32_t{0});
    for (auto& entry : state.sineCache) entry = {~std::uint32_t{0}, driveSine(emptyMark)};
    state.filterOutput.store(nullptr, relaxed);
}

void resetEngine(EngineState& state) {
    state.mixTarget.store(1.0f, relaxed);
    // Like each smoothed value below, starts equal to its target, so nothing ramps until a target
    // moves.
    state.mix = 1.0f;
    state.holdRateTarget = 44100;
    state.holdRate = 44100;
    for (int c = 0; c < kNumChannels; ++c) {
        // From 0 the first step falls to 0 or less, so the first sample is captured at once.
        state.holdCounter[c] = 0;
        state.heldSample[c] = 0.0f;
    }
    state.cutoffTarget = 1.0f;
    state.cutoff = 1.0f;
    state.dampingTarget = 0.0f;
    state.damping = 0.0f;
    state.driveTarget = 0.0f;
    state.drive = 0.0f;
    state.bitIndex = kBitIndexOff;
    state.filter = FilterState{};
    // With 0 left, the next call with samples runs controlUpdate before its first sample.
    state.samplesToControl = 0.0f;
    for (Lfo& lfo : state.lfo) lfo.reset();
    state.unfilteredReadyRateHz = -1;
}

}  // namespace engine
