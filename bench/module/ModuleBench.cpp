// Cost per stereo frame of the built module in 32-frame and 1-frame host blocks beside
// 512-frame ones, for every factory program and the plain decimate-and-crush setting, called
// through the project's host as a host calls it: processReplacing on noise at 44.1 kHz, with
// the host's time record asked for on every call. The two block sizes run on two instances
// timed in turns over the same stretch of audio; "ratio" is the small blocks' cost per frame
// over the large ones', "extra_per_call" what a small call costs beyond the same frames' share
// of the large blocks' work.
// Transport "playing" moves the host's position every call, "stopped" leaves it standing so
// the effect runs its own clock.
//
// The host charges the effect only for its own work, as a DAW's does: it updates its time
// record once per block, and its callback finds the host through the effect's record and
// answers audioMasterGetTime with that record's address. Its call counting is off, so no
// locked counter runs inside the effect's call.
//
// The module is the one built beside this program, or the one given by --module=PATH.
#include <cstdio>
#include <memory>
#include <string>

#include "Host.h"
#include "Instance.h"
#include "Module.h"
#include "NoiseSignal.h"
#include "PathArguments.h"
#include "TimedInTurns.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr double kTempo = 120.0;
constexpr int kLargeBlock = 512;
// Audio per turn: some microseconds, so reading the clock costs little.
constexpr int kFramesPerTurn = 4 * kLargeBlock;
constexpr int kNumFactoryPrograms = 5;
constexpr int kDecimateAndCrush = kNumFactoryPrograms;  // the benchmark's own setting
constexpr int kInitProgram = 5;
constexpr int kSampleRateParam = 5, kBitDepthParam = 8;

const char* modulePath = KRAVNIK_MODULE_PATH;

// One effect with a host of its own that keeps a transport like a sequencer's.
class HostedEffect {
public:
    HostedEffect(const testhost::Module& module, int setting, bool playing) : playing(playing) {
        host.setCountingCalls(false);
        std::string error;
        instance = testhost::Instance::create(module, host, error);
        if (instance == nullptr) return;
        time.sampleRate = kRate;
        time.tempo = kTempo;
        time.flags = vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstTransportPlaying;
        host.setTimeInfo(&time);
        instance->open();
        instance->setSampleRate(kRate);
        instance->setBlockSize(kLargeBlock);
        instance->mainsChanged(true);
        select(setting);
    }
    bool loaded() const { return instance != nullptr; }

    void select(int setting) {
        if (setting < kNumFactoryPrograms) {
            instance->setProgram(setting);
            return;
        }
        instance->setProgram(kInitProgram);  // filter off, drive 0, depths 0, fully wet
        instance->setParameter(kSampleRateParam, 0.35f);  // 0.35^3 x 96000 = 4116 Hz
        instance->setParameter(kBitDepthParam, 0.3333f);  // about 8 bits
    }
    std::string name() { return instance->programName(); }

    // kFramesPerTurn frames in host blocks of `block` frames.
    void render(NoiseSignal& signal, int block) {
        for (int done = 0; done < kFramesPerTurn; done += block) {
            float* in[2] = {signal.inputs[0] + done, signal.inputs[1] + done};
            float* out[2] = {signal.outputs[0] + done, signal.outputs[1] + done};
            instance->processReplacing(in, out, block);
            if (playing) time.ppqPos += block / static_cast<double>(kRate) * kTempo / 60.0;
        }
        benchmark::DoNotOptimize(signal.out[0].data());
        benchmark::ClobberMemory();
    }

private:
    testhost::Host host;
    vst::VstTimeInfo time{};
    bool playing;
    std::unique_ptr<testhost::Instance> instance;
};

void smallAgainstLargeBlocks(benchmark::State& state, const testhost::Module* module) {
    const int setting = static_cast<int>(state.range(0));
    const bool playing = state.range(1) != 0;
    const int smallBlock = static_cast<int>(state.range(2));
    // On the heap, where a DAW keeps its plug-in hosts and their time records: on this stack,
    // about four launches in ten ran every small call some 20 ns slower, by where the stack
    // happened to start, and neither placement of the effect's own memory changed that.
    const auto smallOwned = std::make_unique<HostedEffect>(*module, setting, playing);
    const auto largeOwned = std::make_unique<HostedEffect>(*module, setting, playing);
    HostedEffect& small = *smallOwned;
    HostedEffect& large = *largeOwned;
    if (!small.loaded() || !large.loaded()) {
        state.SkipWithError("the module gave no effect");
        return;
    }
    const std::string name = setting == kDecimateAndCrush ? "decimate-and-crush" : small.name();
    state.SetLabel(name + (playing ? ", playing" : ", stopped"));
    NoiseSignal smallSignal(kFramesPerTurn);
    NoiseSignal largeSignal(kFramesPerTurn);
    auto runSmall = [&] { small.render(smallSignal, smallBlock); };
    auto runLarge = [&] { large.render(largeSignal, kLargeBlock); };
    for (int warm = 0; warm < 50; ++warm) {
        runSmall();
        runLarge();
    }
    const std::string smallName = "block" + std::to_string(smallBlock);
    timeInTurns(state, {smallName, kFramesPerTurn}, runSmall, {"block512", kFramesPerTurn},
                runLarge);
    const double extra = state.counters[smallName] - state.counters["block512"];
    state.counters["extra_per_call"] = extra * smallBlock;
}

}  // namespace

int main(int argc, char** argv) {
    takePathArguments(argc, argv, {{"--module=", &modulePath}});
    benchmark::Initialize(&argc, argv);
    std::string error;
    const std::unique_ptr<testhost::Module> module = testhost::Module::load(modulePath, error);
    if (module == nullptr) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    benchmark::RegisterBenchmark("SmallAgainstLargeBlocks", smallAgainstLargeBlocks, module.get())
        ->ArgsProduct({{0, 1, 2, 3, 4, kDecimateAndCrush}, {1, 0}, {32, 1}})
        ->ArgNames({"setting", "playing", "block"});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
