// Three host threads on one instance at once, as a DAW runs them: audio with events before each
// block, automation as fast as it goes, and the editor opened, idled at 60 Hz and closed.
// Built under ThreadSanitizer (label threads): no race may be reported, and a watchdog turns a
// deadlock into a failure.
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace torture {
namespace {

using Clock = std::chrono::steady_clock;

// At least five seconds; KRAVNIK_TORTURE_THREAD_SECONDS asks for longer.
std::chrono::milliseconds runTime() {
    // Text that atof cannot read gives 0, so std::max falls back to five seconds; "12.5" gives
    // 12500 ms. The supervisor's sleep and the watchdog's limit both use this value, so a longer
    // run also gets a later limit.
    double seconds = 5.0;
    if (const char* env = std::getenv("KRAVNIK_TORTURE_THREAD_SECONDS")) seconds = std::max(seconds, std::atof(env));
    return std::chrono::milliseconds(static_cast<long>(seconds * 1000));
}

// Shared by the three threads while they run. The counters can be relaxed because no other data
// depends on their order, and the test reads them only after joining the supervisor, which has
// joined the writers.
struct Counts {
    std::atomic<long> blocks{0}, automation{0}, idles{0}, opens{0};
    std::atomic<bool> nonFinite{false};
};

void audioThread(testhost::Instance& fx, const std::atomic<bool>& stop, Counts& counts) {
    Stereo in = harshSignal(512, 1);
    Stereo out(512);
    std::mt19937 rng(1);
    std::vector<testhost::MidiMessage> messages;
    for (long block = 0; !stop.load(std::memory_order_relaxed); ++block) {
        messages.clear();
        const int n = static_cast<int>(rng() % 8);
        for (int i = 0; i < n; ++i) {
            // Control changes 68 to 97 on any of the 16 channels. The offset is 0 to 31, so an
            // event lies inside the block even when that block is the short one of 32 frames.
            messages.push_back({static_cast<vst::VstInt32>(rng() % 32), static_cast<std::uint8_t>(0xB0 | (rng() % 16)),
                                static_cast<std::uint8_t>(68 + rng() % 30), static_cast<std::uint8_t>(rng() % 128)});
        }
        if (rng() % 5 == 0) messages.push_back({0, 0x90, 60, 100});
        fx.processEvents(messages);
        // Short and long blocks alternate, both within the 512 frames the buffers hold.
        const int frames = block % 2 == 0 ? 32 : 512;
        fx.processReplacing(in.ptrs(), out.ptrs(), frames);
        for (int i = 0; i < frames; ++i) {
            if (!std::isfinite(out.ch[0][i]) || !std::isfinite(out.ch[1][i])) counts.nonFinite.store(true);
        }
        counts.blocks.fetch_add(1, std::memory_order_relaxed);
    }
}

void automationThread(testhost::Instance& fx, const std::atomic<bool>& stop, Counts& counts) {
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    char text[vst::kVstMaxProgNameLen + 8];
    while (!stop.load(std::memory_order_relaxed)) {
        const auto index = static_cast<vst::VstInt32>(rng() % kNumParams);
        // Cases 0 to 5 take one draw in eight each and the default takes 6 and 7, so about a
        // quarter of the calls write a parameter and the rest switch programs or read.
        switch (rng() % 8) {
            case 0: fx.setProgram(static_cast<vst::VstInt32>(rng() % kNumPrograms)); break;
            case 1: (void)fx.getParameter(index); break;
            case 2: fx.getParameterDisplay(index, text); break;
            case 3: fx.getParameterName(index, text); break;
            case 4: fx.getParameterLabel(index, text); break;
            case 5: fx.dispatch(vst::effGetProgramName, 0, 0, text); break;
            default: fx.setParameter(index, unit(rng)); break;
        }
        counts.automation.fetch_add(1, std::memory_order_relaxed);
    }
}

void uiThread(testhost::Instance& fx, const std::atomic<bool>& stop, Counts& counts) {
    using namespace std::chrono_literals;
    auto next = Clock::now();
    while (!stop.load(std::memory_order_relaxed)) {
        fx.editOpen(nullptr);
        counts.opens.fetch_add(1, std::memory_order_relaxed);
        // Thirty idles of 16.667 ms keep the editor open for about half a second, so a five-second
        // run opens it about ten times. Testing `stop` before each idle ends the thread within
        // about one frame, and the close below still runs.
        for (int i = 0; i < 30 && !stop.load(std::memory_order_relaxed); ++i) {
            fx.editIdle();
            counts.idles.fetch_add(1, std::memory_order_relaxed);
            // The deadline moves by a fixed step instead of being taken from the current time, so
            // a late idle is made up: sleep_until returns at once for a time already past.
            next += 16667us;
            std::this_thread::sleep_until(next);
        }
        fx.editClose();
    }
}

TEST(Threads, AudioAutomationAndEditorAtOnce) {
    Plugin p;
    Counts counts;
    std::atomic<bool> stop{false};
    std::mutex m;
    std::condition_variable finished;
    bool joined = false;

    // The workers are started and joined on a thread of their own because std::thread::join has no
    // time limit. The test thread can then wait on the condition variable and give up.
    std::thread supervisor([&] {
        std::thread audio(audioThread, std::ref(*p), std::cref(stop), std::ref(counts));
        std::thread automation(automationThread, std::ref(*p), std::cref(stop), std::ref(counts));
        std::thread ui(uiThread, std::ref(*p), std::cref(stop), std::ref(counts));
        std::this_thread::sleep_for(runTime());
        stop.store(true);
        audio.join();
        automation.join();
        ui.join();
        // The flag changes under the mutex the waiter holds while it tests it. A notification sent
        // before the wait begins is not lost, since wait_for checks the flag first.
        std::lock_guard lock(m);
        joined = true;
        finished.notify_all();
    });
    {
        std::unique_lock lock(m);
        // With the default run time the limit is 65 seconds: five of work and sixty for the
        // threads to notice `stop` and return.
        const bool done = finished.wait_for(lock, runTime() + std::chrono::seconds(60), [&] { return joined; });
        if (!done) {
            ADD_FAILURE() << "deadlock: the threads did not stop within a minute of being told";
            // The stuck threads cannot be joined, so the process has to end here. abort need not
            // flush open streams, so they are flushed first to keep the failure message.
            std::fflush(nullptr);
            std::abort();
        }
    }
    supervisor.join();
    EXPECT_FALSE(counts.nonFinite.load()) << "non-finite output with every value in 0..1";
    // Low floors: they show that each thread really made progress beside the others and do not
    // measure speed.
    EXPECT_GT(counts.blocks.load(), 100);
    EXPECT_GT(counts.automation.load(), 1000);
    EXPECT_GE(counts.opens.load(), 2);
    EXPECT_GT(counts.idles.load(), 100);
    // Still whole: the editor closed, audio and requests go on.
    p->editClose();
    Stereo in = harshSignal(4096, 3);
    const int sizes[] = {512};
    EXPECT_EQ(firstNonFinite(renderReplacing(*p, in, sizes)), -1);
}

}  // namespace
}  // namespace torture
