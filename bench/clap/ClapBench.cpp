// Cost per stereo frame of the CLAP plug-in's process beside the VST 2 module's
// processReplacing, both built beside this program and called through the project's hosts:
// the same factory program, block size and noise, a transport moving at 120 BPM given with
// every block (the CLAP transport, the VST 2 time record), timed in turns on two instances over
// the same stretch of audio. "ratio" is CLAP's cost over VST 2's: what the CLAP adapter and
// the format layer add to the sound core. Neither host counts calls.
#include <memory>
#include <string>

#include "ClapFixture.h"
#include "FactoryPrograms.h"
#include "NoiseSignal.h"
#include "TimedInTurns.h"

namespace {

constexpr double kRate = 44100.0;
constexpr double kTempo = 120.0;
// Audio per turn: some microseconds, so reading the clock costs little.
constexpr int kFramesPerTurn = 2048;

double beatsAt(std::int64_t frame) { return static_cast<double>(frame) / kRate * kTempo / 60.0; }

// The instance called as a DAW calls it: one process record kept from call to call, its
// buffers, frame count and transport updated in place.
class ClapSide {
public:
    explicit ClapSide(int program) {
        claptest::setAll(plugin_->inputEvents(), factoryPrograms[program].values);
        plugin_->flush();
        plugin_->inputEvents().clear();
        record_.steady_time = -1;
        record_.transport = &transport_;
        record_.audio_inputs = &inputs_;
        record_.audio_outputs = &outputs_;
        record_.audio_inputs_count = 1;
        record_.audio_outputs_count = 1;
        record_.in_events = plugin_->inputEvents().list();
        record_.out_events = plugin_->outputEvents().list();
    }
    void render(NoiseSignal& signal, int block) {
        const clap_plugin_t* raw = plugin_.raw();
        record_.frames_count = static_cast<std::uint32_t>(block);
        for (int done = 0; done < kFramesPerTurn; done += block) {
            for (int c = 0; c < 2; ++c) {
                in_[c] = signal.inputs[c] + done;
                out_[c] = signal.outputs[c] + done;
            }
            // CLAP's fixed point, as a host keeps it; positions here are never negative.
            transport_.song_pos_beats = static_cast<clap_beattime>(beatsAt(frame_) * CLAP_BEATTIME_FACTOR + 0.5);
            raw->process(raw, &record_);
            frame_ += block;
        }
        benchmark::DoNotOptimize(signal.out[0].data());
        benchmark::ClobberMemory();
    }

private:
    claptest::Plugin plugin_;
    clap_event_transport_t transport_ = claphost::transportAt(0.0, kTempo, true);
    float* in_[2] = {};
    float* out_[2] = {};
    clap_audio_buffer_t inputs_{in_, nullptr, 2, 0, 0};
    clap_audio_buffer_t outputs_{out_, nullptr, 2, 0, 0};
    clap_process_t record_{};
    std::int64_t frame_ = 0;
};

class VstSide {
public:
    explicit VstSide(int program, int block) : plugin_(static_cast<float>(kRate), block) {
        plugin_.host().setCountingCalls(false);
        time_.sampleRate = kRate;
        time_.tempo = kTempo;
        time_.flags = vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstTransportPlaying;
        plugin_.host().setTimeInfo(&time_);
        plugin_->setProgram(program);
    }
    ~VstSide() { plugin_.host().setTimeInfo(nullptr); }
    void render(NoiseSignal& signal, int block) {
        for (int done = 0; done < kFramesPerTurn; done += block) {
            float* in[2] = {signal.inputs[0] + done, signal.inputs[1] + done};
            float* out[2] = {signal.outputs[0] + done, signal.outputs[1] + done};
            time_.ppqPos = beatsAt(frame_);
            plugin_->processReplacing(in, out, block);
            frame_ += block;
        }
        benchmark::DoNotOptimize(signal.out[0].data());
        benchmark::ClobberMemory();
    }

private:
    moduletest::Plugin plugin_;
    vst::VstTimeInfo time_{};
    std::int64_t frame_ = 0;
};

void clapAgainstVst2(benchmark::State& state) {
    const int program = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    state.SetLabel(factoryPrograms[program].name);
    ClapSide clap(program);
    VstSide vst(program, block);
    NoiseSignal clapSignal(kFramesPerTurn);
    NoiseSignal vstSignal(kFramesPerTurn);
    auto runClap = [&] { clap.render(clapSignal, block); };
    auto runVst = [&] { vst.render(vstSignal, block); };
    for (int warm = 0; warm < 50; ++warm) {
        runClap();
        runVst();
    }
    timeInTurns(state, {"clap", kFramesPerTurn}, runClap, {"vst2", kFramesPerTurn}, runVst);
}

}  // namespace

BENCHMARK(clapAgainstVst2)->ArgsProduct({{0, 1, 2, 3, 4}, {32, 64, 512}})->ArgNames({"program", "block"});

BENCHMARK_MAIN();
