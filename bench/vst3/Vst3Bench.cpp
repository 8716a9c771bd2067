// Cost of one VST 3 process call per stereo frame, beside the VST 2 module's processReplacing
// on the same program, block and signal: what the adapter (process data, parameter points,
// the context as the engine's transport) adds to the sound core. Each with and without a
// transport per block (a context per call, a time record per call on VST 2), and the VST 3
// call also with one parameter point at offset 0, as hosts send automation.
#include <benchmark/benchmark.h>

#include "Vst3Fixture.h"

namespace {

void reportPerFrame(benchmark::State& state, int frames) {
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void vst3Process(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    const bool withTime = state.range(1) != 0;
    const bool withPoint = state.range(2) != 0;
    auto plugin = vst3test::newPlugin(true, frames);
    moduletest::Stereo in = moduletest::testSignal(static_cast<std::size_t>(frames));
    moduletest::Stereo out(static_cast<std::size_t>(frames));
    vst3::ProcessContext context = vst3host::playingContext(vst3test::kRate, 120.0, 2.0);
    vst3host::ParameterChanges point;
    // The program's own value: the point costs its reading, not a change of sound.
    point.add(kDryWet, 0, plugin->controller()->getParamNormalized(kDryWet));
    for (auto _ : state) {
        plugin->process(in.ptrs(), out.ptrs(), frames, withPoint ? &point : nullptr, withTime ? &context : nullptr);
        benchmark::DoNotOptimize(out.ch[0].data());
    }
    reportPerFrame(state, frames);
}

void vst2ProcessReplacing(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    const bool withTime = state.range(1) != 0;
    moduletest::Plugin fx(static_cast<float>(vst3test::kRate), frames);
    moduletest::Stereo in = moduletest::testSignal(static_cast<std::size_t>(frames));
    moduletest::Stereo out(static_cast<std::size_t>(frames));
    vst::VstTimeInfo info{};
    info.sampleRate = vst3test::kRate;
    info.tempo = 120.0;
    info.ppqPos = 2.0;
    info.flags = vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstTransportPlaying;
    if (withTime) fx.host().setTimeInfo(&info);
    fx.host().setCountingCalls(false);
    for (auto _ : state) {
        fx->processReplacing(in.ptrs(), out.ptrs(), frames);
        benchmark::DoNotOptimize(out.ch[0].data());
    }
    fx.host().setTimeInfo(nullptr);
    reportPerFrame(state, frames);
}

void vst3Blocks(benchmark::internal::Benchmark* b) {
    b->ArgNames({"frames", "time", "point"});
    for (int frames : {64, 512}) {
        for (int time : {0, 1}) {
            for (int point : {0, 1}) b->Args({frames, time, point});
        }
    }
}

void vst2Blocks(benchmark::internal::Benchmark* b) {
    b->ArgNames({"frames", "time"});
    for (int frames : {64, 512}) {
        for (int time : {0, 1}) b->Args({frames, time});
    }
}

BENCHMARK(vst3Process)->Apply(vst3Blocks);
BENCHMARK(vst2ProcessReplacing)->Apply(vst2Blocks);

}  // namespace

BENCHMARK_MAIN();
