// The engine's state: tables built once, the targets set at control rate or by the parameter
// setter, the values the kernel smooths towards them, filter and oscillator state, and the
// position tracking. The fields marked "any thread" are written by the parameter setter; the
// rest belongs to the audio call (threads: plugin/CrushEffect.h).
#pragma once

#include <atomic>
#include <cstdint>

#include "BitTable.h"
#include "FilterOutput.h"
#include "FilterState.h"
#include "FloatModeScope.h"
#include "Lfo.h"
#include "NoiseTable.h"
#include "UnfilteredSetup.h"

namespace engine {

inline constexpr float kHoldOffset = 9.313225746154785e-10f;  // 2^-30
// Samples per kernel pass: the filtered values wait in a buffer of this size per channel
// between the decimate-and-filter pass and the quantise-drive-mix pass (PassBuffers). A
// control period fits whole up to 204 kHz.
inline constexpr int kKernelChunk = 1024;

// What a kernel pass keeps between its two passes: the filtered values of the channels it
// runs, then the drive's sines. Written before they are read, so they need no initial values.
// Each array starts where the one before ends, rounded up to a cache line, so that a short
// span touches the pages it needs and no more.
struct PassBuffers {
    static constexpr int kLine = 16;  // floats in a cache line of 64 bytes

    alignas(16) float samples[(kNumChannels + 1) * kKernelChunk];

    // Array `index` of a pass over `count` samples (at most kKernelChunk): the filtered values
    // of its channels from 0 on, the sines after them.
    float* array(int index, int count) {
        return samples + index * ((count + kLine - 1) / kLine * kLine);
    }
};

struct EngineState {
    // Tables: the two that every engine shares, and the selectors, built at construction.
    const BitRow (&bitTable)[kNumBitRows] = sharedBitTable();
    const float (&noiseTable)[kNoiseTableSize] = sharedNoiseTable();
    FilterOutputTable filterOutputTable;

    // Any thread: the host may set the rate while audio runs; read once per kernel call and
    // per control update.
    std::atomic<std::int32_t> sampleRateHz{44100};

    // Any thread: set straight by the parameter setter.
    std::atomic<float> mixTarget{1.0f};
    std::atomic<const FilterSelector*> filterOutput{nullptr};  // null: filter bypassed
    std::atomic<std::int32_t> filter24db{0};

    // Targets of the control-rate update and the values smoothed towards them.
    std::int32_t holdRateTarget = 44100;
    std::int32_t holdRate = 44100;
    float cutoffTarget = 1.0f;
    float cutoff = 1.0f;
    float dampingTarget = 0.0f;
    float damping = 0.0f;
    float driveTarget = 0.0f;
    float drive = 0.0f;
    float mix = 1.0f;
    std::int32_t bitIndex = kBitIndexOff;

    std::int32_t holdCounter[kNumChannels] = {};
    float heldSample[kNumChannels] = {};
    FilterState filter;

    float samplesToControl = 0.0f;
    // The per-sample steps for the rate they were last taken at (at first 0 Hz, whose steps
    // are 0); taken inside the audio call's rounding mode, so they are the values the call
    // would compute itself.
    std::int32_t stepsRateHz = 0;
    std::int32_t rateStep = 0;
    float smoothStep = 0.0f;
    Lfo lfo[kNumLfos];
    // Samples each lamp stays lit, as they were last counted (0: off). A call counts them only
    // where the first of them runs out: lampsDue (below) is when, in frames from that count,
    // and lampsDueIn the frames left until then, so a call's frames cost one subtraction, and
    // a comparison while none is lit.
    std::int32_t lampHold[kNumLfos] = {};
    std::int32_t lampsDueIn = INT32_MAX;  // none lit: never

    // Whole pages fewer than the buffers and sine cache that once were here, so that every
    // field after them keeps its place within a page (small blocks ran far slower with the
    // fields moved by other amounts).
    PassBuffers passBuffers;

    double lastHostPosition = 0.0;
    double position = 0.0;      // quarter notes
    double positionBars = 0.0;  // bars of four quarter notes
    // Read only where the lamps are counted; here, where the setup's alignment left room, so
    // that no field moves.
    std::int32_t lampsDue = INT32_MAX;

    // The unfiltered chain's constants for the settings they were last built from; built
    // inside the audio call's rounding mode, like the per-sample steps.
    UnfilteredSetup unfilteredSetup;
    // The sample rate at which the values above, and the audio call's own values it depends
    // on, let the unfiltered chain run both channels; -1, no rate, where they do not. Set
    // wherever those values may have changed (see refreshUnfilteredReadiness), so that a call
    // checks only what other threads may have moved since.
    std::int32_t unfilteredReadyRateHz = -1;
    FloatModeMemo floatModeMemo;  // the audio call's floating-point mode

    // Copies of the inputs of a call whose outputs overlap them (CopiedInputs); last, so that
    // the fields above keep their places.
    static constexpr int kCopiedFrames = 8192;
    alignas(16) float copiedInputs[kNumChannels][kCopiedFrames];
};

// Builds the selector table and sets the values given once at construction.
void buildEngine(EngineState& state);
// Puts every running value in its initial form (the event queue is the caller's).
void resetEngine(EngineState& state);

}  // namespace engine
