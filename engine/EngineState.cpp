/*
 * Gives the engine its starting values in two steps: one for what is set once, one for what a
 * restart must clear. Resetting leaves the position, sample rate, lamps and chosen filter output
 * as they stand. Smoothed values start equal to their targets, so nothing glides in from earlier
 * settings.
 */
#include "EngineState.h"

namespace engine {

namespace {
constexpr auto relaxed = std::memory_order_relaxed;
}

void buildEngine(EngineState& state) {
    state.lastHostPosition = 0.0;
    state.position = 0.0;
    state.positionBars = 0.0;
    state.sampleRateHz.store(44100, relaxed);
    state.unfilteredSetup = UnfilteredSetup{};
    for (std::int32_t& hold : state.lampHold) hold = 0;
    state.lampsDue = INT32_MAX;
    state.lampsDueIn = INT32_MAX;
    buildFilterOutputTable(state.filterOutputTable);
    state.filterOutput.store(nullptr, relaxed);
}

void resetEngine(EngineState& state) {
    state.mixTarget.store(1.0f, relaxed);
    state.mix = 1.0f;
    state.holdRateTarget = 44100;
    state.holdRate = 44100;
    for (int c = 0; c < kNumChannels; ++c) {
        // At 0 the held-run path's firstCapture() returns 0, so the first sample is captured at
        // once.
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
    state.samplesToControl = 0.0f;
    for (Lfo& lfo : state.lfo) lfo.reset();
    state.unfilteredReadyRateHz = -1;
}

}  // namespace engine
