// Parameters and lamp states arriving on an audio thread while the UI thread idles, draws and
// reopens the panel. Run under ThreadSanitizer (label threads): no race may be reported, and
// the last values sent must be what the panel shows.
#include "LoadedModule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Loaded = moduletest::Plugin;

bool isRate(int index) { return parameterTable[index].engine == EngineMapping::lfoRate; }

// Rates end synced to 32 bars: with the clock standing near the start no oscillator wraps in
// the last phase, and every lamp goes dark.
float finalValue(int index) { return isRate(index) ? 0.0f : static_cast<float>((index * 7) % 10) / 10.0f; }

// The audio thread's last phase begins only once the UI thread has seen it coming and so is
// not in the middle of a reopen.
struct Phases {
    std::atomic<bool> settling{false};
    std::atomic<bool> reopeningStopped{false};
    std::atomic<bool> done{false};
};

void runAudio(testhost::Instance& fx, Phases& phases) {
    constexpr int kFrames = 64;
    std::vector<float> in(kFrames, 0.0f), outL(kFrames), outR(kFrames);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    // Fast free-running oscillators wrap often: lamps switch on and off all the time.
    for (int lfo = 0; lfo < moduletest::kNumLfos; ++lfo) fx.setParameter(moduletest::lfoRate(lfo), 0.8f);
    for (int i = 0; i < 3000; ++i) {
        const int index = i % kNumParams;
        fx.setParameter(index, isRate(index) ? 0.8f : static_cast<float>(i % 97) / 96.0f);
        fx.processReplacing(inputs, outputs, kFrames);
    }
    // A reopen reselects the program and writes back the values it read, which would undo a
    // change made on this thread in between; the reopening stops before the final values.
    phases.settling.store(true);
    while (!phases.reopeningStopped.load()) std::this_thread::yield();
    for (int index = 0; index < kNumParams; ++index) fx.setParameter(index, finalValue(index));
    // Long enough without a wrap for every lamp to go dark again.
    for (int i = 0; i < 44100 / kFrames; ++i) fx.processReplacing(inputs, outputs, kFrames);
    phases.done.store(true);
}

TEST(EditorThreads, AudioThreadChangesReachThePanelWithoutRaces) {
    Loaded live;
    live->setSampleRate(44100.0f);
    live->mainsChanged(true);
    live->editOpen(nullptr);
    Phases phases;
    std::thread audio(runAudio, std::ref(*live), std::ref(phases));
    for (int pass = 0; !phases.done.load(); ++pass) {
        live->editIdle();
        if (phases.settling.load()) {
            phases.reopeningStopped.store(true);
        } else if (pass % 50 == 49) {
            live->editOpen(nullptr);  // reopen while audio runs
        }
    }
    audio.join();
    live->editIdle();

    Loaded reference;
    reference->editOpen(nullptr);
    for (int index = 0; index < kNumParams; ++index) reference->setParameter(index, finalValue(index));
    reference->editIdle();
    EXPECT_EQ(live.pixels(), reference.pixels());
}

}  // namespace
