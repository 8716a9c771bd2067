// Parameters and lamp states arriving on an audio thread while the UI thread idles, draws and
// reopens the panel. Run under ThreadSanitizer (label threads): no race may be reported, and
// the last values sent must be what the panel shows.
#include "Instance.h"
#include "KravnikTestAccess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Loaded {
    std::unique_ptr<testhost::Module> module;
    testhost::Host host;
    std::unique_ptr<testhost::Instance> instance;
    const KravnikTestAccess* access = nullptr;

    Loaded() {
        std::string error;
        module = testhost::Module::load(KRAVNIK_MODULE_PATH, error);
        instance = module ? testhost::Instance::create(*module, host, error) : nullptr;
        if (instance == nullptr) throw std::runtime_error(error);
        access = reinterpret_cast<const KravnikTestAccess*>(instance->dispatch(
            vst::effVendorSpecific, KRAVNIK_TEST_ACCESS_MAGIC, KRAVNIK_TEST_ACCESS_VERSION));
    }
    std::vector<std::uint32_t> pixels() const {
        const std::uint32_t* p = access->pixels(instance->effect());
        return {p, p + 512 * 237};
    }
};

float finalValue(int index) { return static_cast<float>((index * 7) % 10) / 10.0f; }

void runAudio(testhost::Instance& fx, std::atomic<bool>& done) {
    constexpr int kFrames = 64;
    std::vector<float> in(kFrames, 0.0f), outL(kFrames), outR(kFrames);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    // Fast free-running oscillators wrap often: lamps switch on and off all the time.
    for (int lfo = 0; lfo < 5; ++lfo) fx.setParameter(10 + 4 * lfo, 0.8f);
    for (int i = 0; i < 3000; ++i) {
        const int index = i % 30;
        const bool rate = index >= 10 && (index - 10) % 4 == 0;
        fx.setParameter(index, rate ? 0.8f : static_cast<float>(i % 97) / 96.0f);
        fx.processReplacing(inputs, outputs, kFrames);
    }
    for (int index = 0; index < 30; ++index) fx.setParameter(index, finalValue(index));
    // Long enough without a wrap for every lamp to go dark again.
    for (int i = 0; i < 44100 / kFrames; ++i) fx.processReplacing(inputs, outputs, kFrames);
    done.store(true, std::memory_order_relaxed);
}

TEST(EditorThreads, AudioThreadChangesReachThePanelWithoutRaces) {
    Loaded live;
    live.instance->setSampleRate(44100.0f);
    live.instance->mainsChanged(true);
    live.instance->editOpen(nullptr);
    std::atomic<bool> done{false};
    std::thread audio(runAudio, std::ref(*live.instance), std::ref(done));
    for (int pass = 0; !done.load(std::memory_order_relaxed); ++pass) {
        live.instance->editIdle();
        if (pass % 50 == 49) live.instance->editOpen(nullptr);  // reopen while audio runs
    }
    audio.join();
    live.instance->editIdle();

    Loaded reference;
    reference.instance->editOpen(nullptr);
    for (int index = 0; index < 30; ++index) reference.instance->setParameter(index, finalValue(index));
    reference.instance->editIdle();
    EXPECT_EQ(live.pixels(), reference.pixels());
}

}  // namespace
