// Cost of one run() of the LV2 bundle per stereo frame, beside the VST 2 module's
// processReplacing on the same program, block and signal: what the adapter (ports, the atom
// sequence, the transport) adds to the sound core. Each with and without a time:Position per
// block (a time record per call on VST 2); the host's side of that is a copy of bytes written
// once, so what is timed is the plug-in's reading.
#include <benchmark/benchmark.h>

#include <vector>

#include "LilvHost.h"
#include "LoadedModule.h"

namespace {

void reportPerFrame(benchmark::State& state, int frames) {
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

lv2test::World& world() {
    static lv2test::World shared;
    return shared;
}

void lv2Run(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    const bool withTime = state.range(1) != 0;
    lv2test::Instance fx(world(), 44100.0);
    moduletest::Stereo in = moduletest::testSignal(static_cast<std::size_t>(frames));
    moduletest::Stereo out(static_cast<std::size_t>(frames));
    fx.position(0, {2.0, 120.0, 1.0});
    const std::vector<std::uint8_t> position = fx.sequenceBytes();
    // A run of no frames takes the position in; the sequence after it is an empty one.
    fx.run(nullptr, nullptr, nullptr, nullptr, 0);
    const std::vector<std::uint8_t> empty = fx.sequenceBytes();
    for (auto _ : state) {
        fx.rawSequence(withTime ? position : empty);
        fx.run(in.ch[0].data(), in.ch[1].data(), out.ch[0].data(), out.ch[1].data(), static_cast<std::uint32_t>(frames));
        benchmark::DoNotOptimize(out.ch[0].data());
    }
    reportPerFrame(state, frames);
}

void vstProcessReplacing(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    const bool withTime = state.range(1) != 0;
    moduletest::Plugin fx(44100.0f, frames);
    moduletest::Stereo in = moduletest::testSignal(static_cast<std::size_t>(frames));
    moduletest::Stereo out(static_cast<std::size_t>(frames));
    vst::VstTimeInfo info{};
    info.sampleRate = 44100.0;
    info.tempo = 120.0;
    info.flags = vst::kVstPpqPosValid | vst::kVstTempoValid;
    if (withTime) fx.host().setTimeInfo(&info);
    info.ppqPos = 2.0;
    for (auto _ : state) {
        fx->processReplacing(in.ptrs(), out.ptrs(), frames);
        benchmark::DoNotOptimize(out.ch[0].data());
    }
    fx.host().setTimeInfo(nullptr);
    reportPerFrame(state, frames);
}

void blocks(benchmark::internal::Benchmark* b) {
    b->ArgNames({"frames", "time"});
    for (int frames : {64, 512}) {
        for (int time : {0, 1}) b->Args({frames, time});
    }
}

BENCHMARK(lv2Run)->Apply(blocks);
BENCHMARK(vstProcessReplacing)->Apply(blocks);

}  // namespace

BENCHMARK_MAIN();
