// Cost of processReplacing per stereo frame for the factory programs and a plain
// decimate-and-crush setting, beside two hand-written references: the whole chain in one
// pass per sample, and a loop that only decimates and quantises.
#include <benchmark/benchmark.h>

#include <memory>

#include "CrushEffect.h"
#include "FloatModeScope.h"
#include "NoiseSignal.h"
#include "ReferenceChain.h"

namespace {

vst::VstIntPtr silentHost(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr,
                          void*, float) {
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

// Seconds per frame, shown with its SI prefix (e.g. "2.7n").
void reportPerFrame(benchmark::State& state, int frames) {
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(frames),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void runEffect(benchmark::State& state, CrushEffect& effect) {
    const int frames = static_cast<int>(state.range(0));
    NoiseSignal signal(frames);
    for (int warm = 0; warm < 200; ++warm) effect.processReplacing(signal.inputs, signal.outputs, frames);
    for (auto _ : state) {
        effect.processReplacing(signal.inputs, signal.outputs, frames);
        benchmark::DoNotOptimize(signal.out[0].data());
        benchmark::ClobberMemory();
    }
    reportPerFrame(state, frames);
}

void BM_FactoryProgram(benchmark::State& state) {
    auto effect = std::make_unique<CrushEffect>(silentHost);
    effect->setProgram(static_cast<int>(state.range(1)));
    char name[32];
    effect->getProgramName(name);
    state.SetLabel(name);
    runEffect(state, *effect);
}
BENCHMARK(BM_FactoryProgram)->ArgsProduct({{32, 512, 4096}, {0, 1, 2, 3, 4}});

// Filter off, drive 0, fully wet, "Samplerate" near 4 kHz, about 8 bits.
void BM_DecimateAndCrush(benchmark::State& state) {
    auto effect = std::make_unique<CrushEffect>(silentHost);
    effect->setProgram(5);
    effect->setParameter(kSampleRate, 0.35f);  // 0.35^3 x 96000 = 4116 Hz
    effect->setParameter(kBitDepth, 0.3333f);
    runEffect(state, *effect);
}
BENCHMARK(BM_DecimateAndCrush)->Arg(32)->Arg(512)->Arg(4096);

// An engine in Random Trash's steady state: 24 dB low-pass, quantiser at 8.1 bits, drive
// part way up, every ramp moving.
void settleLikeRandomTrash(engine::EngineState& s) {
    engine::buildEngine(s);
    engine::resetEngine(s);
    s.holdRateTarget = 1500;
    s.cutoffTarget = 0.06f;
    s.dampingTarget = 0.7f;
    s.bitIndex = 81;
    s.driveTarget = 0.6f;
    s.filterOutput.store(s.filterOutputTable[1]);
    s.filter24db.store(1);
}

void BM_OnePassReference(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    NoiseSignal signal(frames);
    engine::EngineState s;
    settleLikeRandomTrash(s);
    for (auto _ : state) {
        engine::FloatModeScope mode;
        for (int c = 0; c < 2; ++c) {
            reference::processChannel(s, 1, true, c, signal.inputs[c], signal.outputs[c], frames, false);
        }
        // Keep the ramps moving as the oscillators would.
        s.driveTarget = s.driveTarget == 0.6f ? 0.4f : 0.6f;
        benchmark::DoNotOptimize(signal.out[0].data());
        benchmark::ClobberMemory();
    }
    reportPerFrame(state, frames);
}
BENCHMARK(BM_OnePassReference)->Arg(32)->Arg(512)->Arg(4096);

void BM_DecimateQuantiseReference(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    NoiseSignal signal(frames);
    engine::EngineState s;
    engine::buildEngine(s);
    engine::resetEngine(s);
    const engine::BitRow row = s.bitTable[80];
    const std::int32_t rate = 4116;
    for (auto _ : state) {
        engine::FloatModeScope mode;
        for (int c = 0; c < 2; ++c) {
            std::int32_t counter = s.holdCounter[c];
            float held = s.heldSample[c];
            const float* in = signal.inputs[c];
            float* out = signal.outputs[c];
            for (int k = 0; k < frames; ++k) {
                counter -= rate;
                if (counter <= 0) {
                    counter += s.sampleRateHz;
                    held = in[k];
                }
                out[k] = engine::truncTowardZero(held * row.scale) * row.inverse;
            }
            s.holdCounter[c] = counter;
            s.heldSample[c] = held;
        }
        benchmark::DoNotOptimize(signal.out[0].data());
        benchmark::ClobberMemory();
    }
    reportPerFrame(state, frames);
}
BENCHMARK(BM_DecimateQuantiseReference)->Arg(32)->Arg(512)->Arg(4096);

// What every audio call pays however short it is: the rounding and flushing mode set on entry,
// from the word kept from the call before, and the host's mode restored on return.
void BM_CallFloatMode(benchmark::State& state) {
    engine::FloatModeMemo memo;
    float value = 1.0f;
    for (auto _ : state) {
        engine::FloatModeScope mode(memo);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_CallFloatMode);

}  // namespace

BENCHMARK_MAIN();
