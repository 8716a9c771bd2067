// Cost of one VST 3 process call per stereo frame beside the VST 2 module's processReplacing
// on the same program, block and signal, timed in turns (TimedInTurns.h): `ratio` is what the
// VST 3 adapter (process data, parameter points, the context as the engine's transport) costs
// over the VST 2 call. With and without a transport per block (a context per call; a time
// record per call on VST 2), and with and without one parameter point at offset 0 per block
// (on VST 2 the same value set before each call, as a host sends automation).
#include <benchmark/benchmark.h>

#include "TimedInTurns.h"
#include "Vst3Fixture.h"

namespace {

void vst3BesideVst2(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    const bool withTime = state.range(1) != 0;
    const bool withPoint = state.range(2) != 0;
    auto plugin = vst3test::newPlugin(true, frames);
    moduletest::Plugin vst2(static_cast<float>(vst3test::kRate), frames);
    // The VST 3 host counts nothing either.
    vst2.host().setCountingCalls(false);
    moduletest::Stereo in = moduletest::testSignal(static_cast<std::size_t>(frames));
    moduletest::Stereo out3(static_cast<std::size_t>(frames));
    moduletest::Stereo out2(static_cast<std::size_t>(frames));

    vst3::ProcessContext context = vst3host::playingContext(vst3test::kRate, 120.0, 2.0);
    vst::VstTimeInfo info{};
    info.sampleRate = vst3test::kRate;
    info.tempo = 120.0;
    info.ppqPos = 2.0;
    info.flags = vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstTransportPlaying;
    if (withTime) vst2.host().setTimeInfo(&info);
    // The program's own value: the point costs its reading, not a change of sound.
    const float dryWet = vst2->getParameter(kDryWet);
    vst3host::ParameterChanges point;
    point.add(kDryWet, 0, dryWet);

    timeInTurns(
        state, {"vst3", static_cast<double>(frames)},
        [&] {
            plugin->process(in.ptrs(), out3.ptrs(), frames, withPoint ? &point : nullptr, withTime ? &context : nullptr);
            benchmark::DoNotOptimize(out3.ch[0].data());
        },
        {"vst2", static_cast<double>(frames)},
        [&] {
            if (withPoint) vst2->setParameter(kDryWet, dryWet);
            vst2->processReplacing(in.ptrs(), out2.ptrs(), frames);
            benchmark::DoNotOptimize(out2.ch[0].data());
        });
    vst2.host().setTimeInfo(nullptr);
}

BENCHMARK(vst3BesideVst2)->ArgNames({"frames", "time", "point"})->ArgsProduct({{64, 512}, {0, 1}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
