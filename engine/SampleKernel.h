// The per-sample chain of one channel: sample-and-hold, filter, quantiser, sine drive and the
// dry/wet mix, with the smoothed values moving one step per sample towards their targets.
// Both channels share the smoothed values; channel 1 continues where channel 0 left them.
// Every kernel call runs inside the audio call's floating-point mode (FloatModeScope): the
// quantiser's truncation and the sine cache (SineCache.h) rely on that one fixed mode.
#pragma once

#include <cstdint>

#include "BitTable.h"

namespace engine {

struct EngineState;

// What a kernel call reads once, before its first sample.
struct KernelCall {
    std::int32_t sampleRateHz;
    std::int32_t rateStep;  // hertz per sample for the hold-rate ramp
    float smoothStep;       // per-sample step of cutoff, damping, drive and mix
    BitRow bits;            // quantiser row of bitIndex
    bool quantise;          // bitIndex below 240
    float mixTarget;
};

// Adds the effect's output to output[0..count).
void processChannel(EngineState& state, int channel, const float* input, float* output,
                    int count);
// Writes the effect's output to output[0..count); input may be the same buffer.
void processChannelReplacing(EngineState& state, int channel, const float* input,
                             float* output, int count);

// Both channels over the same span: the same as channel 0's call followed by channel 1's.
// While the hold rate, cutoff and damping sit on their targets the two channels' recurrences
// are independent and run interleaved; a span of one frame runs the one-pass chain.
void processStereo(EngineState& state, const float* const input[2], float* const output[2],
                   int count);
void processStereoReplacing(EngineState& state, const float* const input[2],
                            float* const output[2], int count);

// Finds whether the unfiltered chain can take the next stereo spans, building its setup where
// the settings changed. Every kernel call ends with it but the unfiltered stereo chain's,
// which keeps it true; whoever else moves the targets, the smoothed values, the bit depth or
// the hold counters calls it after, inside the audio call's floating-point mode.
void refreshUnfilteredReadiness(EngineState& state);

}  // namespace engine
