#include "BlockProcessor.h"

#include <cmath>

#include "Conversions.h"
#include "CopiedInputs.h"
#include "FloatModeScope.h"
#include "SampleKernel.h"

namespace engine {
namespace {

constexpr double kPerMinute = 1.0 / 60.0;
constexpr float kControlPeriodSeconds = 0.005f;

struct Kernels {
    void (*channel)(EngineState&, int, const float*, float*, int);
    void (*stereo)(EngineState&, const float* const[2], float* const[2], int);
};
constexpr Kernels kAccumulating = {processChannel, processStereo};
constexpr Kernels kReplacing = {processChannelReplacing, processStereoReplacing};

float cube(float v) { return v * v * v; }

void setTargets(EngineState& s, BlockClient& client, std::int32_t sampleRateHz) {
    const Lfo* lfo = s.lfo;
    const float p5 = client.programValue(5);
    const float p6 = client.programValue(6);
    const float p7 = client.programValue(7);
    const float p8 = client.programValue(8);
    const float p9 = client.programValue(9);

    const std::int32_t hold = truncClamped(unitSum(cube(p5) + lfo[0].output) * 96000.0f, 0,
                                           96000);
    s.holdRateTarget = hold < sampleRateHz ? hold : sampleRateHz;

    // A rate of 0 Hz makes this 0/0; the clamp gives the bottom of the range.
    const float cutoff =
        unitSum(cube(p6) + lfo[1].output) * 96000.0f / static_cast<float>(sampleRateHz);
    s.cutoffTarget = unitSum(cutoff);

    s.dampingTarget = 1.05f - unitSum(p7 + lfo[2].output);
    s.bitIndex = truncClamped(unitSum(p8 + lfo[3].output) * 240.0f, 0, kBitIndexOff);
    s.driveTarget = unitSum(p9 + lfo[4].output);
}

// One NaN or infinity from upstream would otherwise stay in the recurrences for good.
void clearNonFiniteState(EngineState& s) {
    auto clear = [](float& v) {
        if (!std::isfinite(v)) v = 0.0f;
    };
    for (float& v : s.heldSample) clear(v);
    for (float& v : s.filter.low) clear(v);
    for (float& v : s.filter.band) clear(v);
    for (float& v : s.filter.high) clear(v);
}

// Counts `frames` off every lit lamp's hold, switches off each whose hold runs out, and
// finds when the next one is due.
[[gnu::noinline]] void countLamps(EngineState& s, BlockClient& client, std::int64_t frames) {
    std::int32_t due = INT32_MAX;
    for (std::int32_t a = 0; a < kNumLfos; ++a) {
        if (s.lampHold[a] == 0) continue;
        const std::int64_t left = s.lampHold[a] - frames;
        if (left > 0) {
            s.lampHold[a] = static_cast<std::int32_t>(left);
            due = s.lampHold[a] < due ? s.lampHold[a] : due;
            continue;
        }
        s.lampHold[a] = 0;
        client.showLfoLamp(a, 0.0f);
    }
    s.lampsDue = due;
    s.lampsDueIn = due;
}

// The frames counted since the holds were: fewer than the first hold left then, so no lamp
// runs out by them.
std::int32_t lampFramesPending(const EngineState& s) { return s.lampsDue - s.lampsDueIn; }

// The end of a call of `sampleFrames` frames: a lamp goes off at the end of the call in which
// its hold runs out.
void countDownLamps(EngineState& s, BlockClient& client, std::int32_t sampleFrames) {
    if (s.lampsDueIn == INT32_MAX) return;  // none lit: nothing to count, no store
    if (sampleFrames < s.lampsDueIn) {
        s.lampsDueIn -= sampleFrames;
        return;
    }
    countLamps(s, client, std::int64_t{lampFramesPending(s)} + sampleFrames);
}

// A lamp lit by an oscillator's wrap, for `hold` samples. A hold of 0 (below 4 Hz, where a
// quarter second is no sample) is never counted down: that lamp stays lit.
void lightLamp(EngineState& s, BlockClient& client, std::int32_t a, std::int32_t hold) {
    countLamps(s, client, lampFramesPending(s));
    s.lampHold[a] = hold;
    countLamps(s, client, 0);  // when the first is due, this one among them
    client.showLfoLamp(a, 1.0f);
}

// Both channels present: the stereo kernel serves them. A null array counts as every channel
// of it missing.
bool bothChannels(float** inputs, float** outputs) {
    return inputs != nullptr && outputs != nullptr && inputs[0] != nullptr &&
           inputs[1] != nullptr && outputs[0] != nullptr && outputs[1] != nullptr;
}

// A sub-block of `count` frames, reading the inputs from frame `from` on and writing the
// outputs from frame `done` on.
void runSubBlock(EngineState& s, const Kernels& kernels, bool stereo, float** inputs,
                 std::int32_t from, float** outputs, std::int32_t done, std::int32_t count) {
    if (stereo) {
        // A call's first sub-block, and most calls at small blocks have one, takes the host's
        // arrays as they are.
        if (from == 0 && done == 0) {
            kernels.stereo(s, inputs, outputs, count);
            return;
        }
        const float* const in[2] = {inputs[0] + from, inputs[1] + from};
        float* const out[2] = {outputs[0] + done, outputs[1] + done};
        kernels.stereo(s, in, out, count);
        return;
    }
    for (int c = 0; c < kNumChannels; ++c) {
        float* in = inputs != nullptr ? inputs[c] : nullptr;
        float* out = outputs != nullptr ? outputs[c] : nullptr;
        if (in == nullptr || out == nullptr) continue;
        kernels.channel(s, c, in + from, out + done, count);
    }
}

// The clock of one call: a position the host moved is taken as it is, otherwise the clock
// runs on by the call's length. A record with no usable rate or tempo leaves it where it
// stands.
void followClock(EngineState& s, double hostPosition, double sampleRate, double tempo,
                 std::int32_t n) {
    if (hostPosition != s.lastHostPosition) {
        s.lastHostPosition = hostPosition;
        s.position = hostPosition;
    } else {
        const double advance = (n / sampleRate) * tempo * kPerMinute;
        if (std::isfinite(advance)) s.position = s.position + advance;
    }
    s.positionBars = s.position * 0.25;
}

// Position tracking of one call, in the caller's floating-point mode. Without a record from
// the host the own clock runs at 120 beats per minute at the engine's rate, from position 0
// on. Out of line: the compiler may move arithmetic across a switch of the mode, but not a
// call that writes the state.
[[gnu::noinline]] void trackPosition(EngineState& s, const Transport* time, std::int32_t n) {
    if (time == nullptr) {
        followClock(s, 0.0, s.sampleRateHz.load(std::memory_order_relaxed), 120.0, n);
        return;
    }
    followClock(s, time->positionValid ? time->position : 0.0, time->sampleRate,
                time->tempoValid ? time->tempo : 120.0, n);
}

// The sub-blocks of a call, each run by runSpan(done, count), with the control updates between.
template <typename RunSpan>
void runSubBlocks(EngineState& s, BlockClient& client, std::int32_t n, RunSpan runSpan) {
    std::int32_t done = 0;
    std::int32_t left = n;
    while (left > 0) {
        const auto count = static_cast<std::int32_t>(s.samplesToControl);
        // One kernel run per sub-block, whether or not an update ends it.
        const bool updateDue = count <= left;
        runSpan(done, updateDue ? count : left);
        if (!updateDue) {
            s.samplesToControl = s.samplesToControl - static_cast<float>(left);
            return;
        }
        done += count;
        left -= count;
        // At least one sample per period, so that no rate can stall the loop.
        float period = static_cast<float>(s.sampleRateHz.load(std::memory_order_relaxed)) *
                       kControlPeriodSeconds;
        period = period < 1.0f ? 1.0f : period;
        s.samplesToControl = s.samplesToControl - static_cast<float>(count) + period;
        controlUpdate(s, client);
    }
}

// The sub-blocks of a call that reaches a control update, or whose channels the stereo
// kernel does not serve, on the host's buffers. Out of line, so that the common call keeps a
// small frame.
[[gnu::noinline]] void runOnHostBuffers(EngineState& s, BlockClient& client,
                                        const Kernels& kernel, float** inputs, float** outputs,
                                        std::int32_t n) {
    const bool stereo = bothChannels(inputs, outputs);
    runSubBlocks(s, client, n, [&](std::int32_t done, std::int32_t count) {
        runSubBlock(s, kernel, stereo, inputs, done, outputs, done, count);
    });
}

// The sub-blocks of a call whose outputs overlap its inputs, reading copies of the inputs.
[[gnu::noinline]] void runOnCopiedInputs(EngineState& s, BlockClient& client,
                                         const Kernels& kernel, float** inputs,
                                         float** outputs, std::int32_t n) {
    const bool stereo = bothChannels(inputs, outputs);
    CopiedInputs copies(s, inputs, n);
    runSubBlocks(s, client, n, [&](std::int32_t done, std::int32_t count) {
        if (float** copied = copies.at(done, count)) {
            runSubBlock(s, kernel, stereo, copied, 0, outputs, done, count);
        } else {
            runSubBlock(s, kernel, stereo, inputs, done, outputs, done, count);
        }
    });
}

// A call that ends before the next control update, with both channels on buffers apart
// (buffersApart). The time and the clock are needed only by that update, so they are asked
// for and followed after the span: the clock's double arithmetic does not hold up the switch
// into the call's floating-point mode, and the call keeps fewer values across its calls.
[[gnu::always_inline]] inline void runStereoCall(EngineState& s, BlockClient& client,
                                                 const Kernels& kernel, float** inputs,
                                                 float** outputs, std::int32_t n) {
    {
        FloatModeScope floatMode(s.floatModeMemo);
        kernel.stereo(s, inputs, outputs, n);
        s.samplesToControl = s.samplesToControl - static_cast<float>(n);
        countDownLamps(s, client, n);
    }
    trackPosition(s, client.hostTransport(), n);
}

// Every other call: the position is followed first, for the control updates within the call.
// Outputs that overlap inputs other than in place read copies of the inputs. Out of line, so
// that the common call keeps a small frame.
[[gnu::noinline]] void runCall(EngineState& s, BlockClient& client, const Kernels& kernel,
                               float** inputs, float** outputs, std::int32_t n) {
    trackPosition(s, client.hostTransport(), n);
    if (n == 0) return;
    FloatModeScope floatMode(s.floatModeMemo);
    if (outputsOverlapInputs(inputs, outputs, n)) {
        runOnCopiedInputs(s, client, kernel, inputs, outputs, n);
    } else {
        runOnHostBuffers(s, client, kernel, inputs, outputs, n);
    }
    countDownLamps(s, client, n);
}

// Inline in each entry, so that the common call reaches its kernel directly.
[[gnu::always_inline]] inline void processBlock(EngineState& s, BlockClient& client,
                                                const Kernels& kernel, float** inputs,
                                                float** outputs, std::int32_t n) {
    if (n < 0) return;
    // Most calls at small blocks.
    if (n > 0 && bothChannels(inputs, outputs) && static_cast<std::int32_t>(s.samplesToControl) > n &&
        buffersApart(inputs, outputs, n)) {
        runStereoCall(s, client, kernel, inputs, outputs, n);
        return;
    }
    runCall(s, client, kernel, inputs, outputs, n);
}

}  // namespace

void controlUpdate(EngineState& s, BlockClient& client) {
    client.drainEvents();
    const std::int32_t sampleRateHz = s.sampleRateHz.load(std::memory_order_relaxed);
    const unsigned wrapped = advanceLfos(s.lfo, s.positionBars, s.noiseTable);
    for (std::int32_t a = 0; a < kNumLfos; ++a) {
        if ((wrapped >> a & 1u) == 0) continue;
        lightLamp(s, client, a, sampleRateHz / 4);
    }
    setTargets(s, client, sampleRateHz);
    clearNonFiniteState(s);
    refreshUnfilteredReadiness(s);
}

void followTransport(EngineState& state, const Transport* time, std::int32_t sampleFrames) {
    trackPosition(state, time, sampleFrames);
}

void process(EngineState& state, BlockClient& client, float** inputs, float** outputs,
             std::int32_t sampleFrames) {
    processBlock(state, client, kAccumulating, inputs, outputs, sampleFrames);
}

void processReplacing(EngineState& state, BlockClient& client, float** inputs,
                      float** outputs, std::int32_t sampleFrames) {
    processBlock(state, client, kReplacing, inputs, outputs, sampleFrames);
}

}  // namespace engine
