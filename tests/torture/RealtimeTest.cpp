// The audio path must neither allocate nor lock. This executable links the counting allocator
// and mutex lock, which replace the process's own (the module's calls bind to them first) and
// count what a watched thread does. Sanitizer builds own the allocator, so there the tests
// are skipped.
#include "CallCounter.h"
#include "KravnikTestAccess.h"
#include "TortureSupport.h"

#include <gtest/gtest.h>


#include <atomic>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

namespace torture {
namespace {

#define SKIP_UNDER_SANITIZERS()                                           \
    do {                                                                  \
        if (!callcount::interposed()) GTEST_SKIP() << "the sanitizer owns malloc and the locks here"; \
    } while (false)

struct Counted {
    long allocations, releases, locks;
};

// Runs `work` on a thread of its own, watched from start to end.
template <typename Work>
Counted onAudioThread(Work work) {
    Counted c{};
    std::thread([&] {
        {
            callcount::Watch watch;
            work();
            const callcount::Counts counts = watch.counts();
            c = {counts.allocations, counts.releases, counts.locks};
        }
    }).join();
    return c;
}

// The interposers work, for this executable's calls and for the module's: opening the editor
// loads its bitmaps, which the module allocates.
TEST(Realtime, TheCountersSeeAllocationsAndLocks) {
    SKIP_UNDER_SANITIZERS();
    const Counted own = onAudioThread([] {
        auto* p = new std::vector<int>(100);
        delete p;
        std::mutex m;
        m.lock();
        m.unlock();
    });
    EXPECT_GE(own.allocations, 2);
    EXPECT_GE(own.releases, 2);
    EXPECT_GE(own.locks, 1);
    Plugin p;
    const Counted module = onAudioThread([&] {
        p->editOpen(nullptr);
        p->editClose();
    });
    EXPECT_GT(module.allocations, 0) << "the module's allocations do not reach the interposer";
    EXPECT_GT(module.releases, 0);
}

class RealtimeCalls : public ::testing::TestWithParam<bool> {};

// Every call the audio thread makes, with and without the editor open.
TEST_P(RealtimeCalls, AudioThreadCallsNeitherAllocateNorLock) {
    SKIP_UNDER_SANITIZERS();
    const bool editorOpen = GetParam();
    Plugin p;
    if (editorOpen) {
        ASSERT_EQ(p->editOpen(nullptr), 1);
    }
    // Storage prepared before the watch, the way a host prepares its buffers.
    Stereo in = harshSignal(8192, 1);
    Stereo out(8192);
    std::vector<testhost::MidiMessage> messages;
    for (int i = 0; i < 2000; ++i) {
        messages.push_back({i % 512, static_cast<std::uint8_t>(0xB0 | (i % 16)), static_cast<std::uint8_t>(68 + i % 30),
                            static_cast<std::uint8_t>(i % 128)});
        if (i % 7 == 0) messages.push_back({i % 512, 0x90, 64, 90});
    }
    vst::VstTimeInfo time{};
    time.sampleRate = 44100.0;
    time.tempo = 140.0;
    time.flags = vst::kVstPpqPosValid | vst::kVstTempoValid;
    p.host().setTimeInfo(&time);
    // Fast free-running oscillators: lamps switch on and off and reach the editor.
    for (int a = 0; a < kNumLfos; ++a) {
        p->setParameter(lfoRate(a), 0.9f);
        p->setParameter(lfoDepth(a), 1.0f);
    }

    struct Case {
        const char* name;
        std::function<void()> call;
    };
    int step = 0;
    const std::vector<Case> cases = {
        {"processReplacing",
         [&] {
             for (const int frames : {1, 31, 64, 512, 4096, 8192, 0}) {
                 time.ppqPos += 0.1;
                 p->processReplacing(in.ptrs(), out.ptrs(), frames);
             }
         }},
        {"process",
         [&] {
             for (const int frames : {1, 31, 64, 512, 4096, 8192, 0}) p->process(in.ptrs(), out.ptrs(), frames);
         }},
        {"processEvents",
         [&] {
             const std::span<const testhost::MidiMessage> all(messages);
             for (std::size_t at = 0; at < all.size(); at += 300) {
                 p->processEvents(all.subspan(at, std::min<std::size_t>(300, all.size() - at)));
                 p->processReplacing(in.ptrs(), out.ptrs(), 256);
             }
         }},
        {"setParameter",
         [&] {
             for (int i = 0; i < 3000; ++i) {
                 p->setParameter(i % kNumParams, static_cast<float>(i % 101) / 100.0f);
                 if (i % 100 == 0) p->processReplacing(in.ptrs(), out.ptrs(), 64);
             }
             p->setParameter(-1, 0.5f);
             p->setParameter(30, 0.5f);
         }},
        {"setProgram",
         [&] {
             for (int n = -1; n <= kNumPrograms; ++n) {
                 p->setProgram(n + step);
                 p->processReplacing(in.ptrs(), out.ptrs(), 128);
             }
         }},
    };
    // Twice over: the first pass may meet first-time work, the second must be just as clean.
    for (step = 0; step < 2; ++step) {
        for (const Case& c : cases) {
            const Counted counted = onAudioThread(c.call);
            EXPECT_EQ(counted.allocations, 0) << c.name << (editorOpen ? " with the editor open" : "");
            EXPECT_EQ(counted.releases, 0) << c.name << (editorOpen ? " with the editor open" : "");
            EXPECT_EQ(counted.locks, 0) << c.name << (editorOpen ? " with the editor open" : "");
            if (editorOpen) p->editIdle();  // the UI thread draws what the calls left
        }
    }
    p.host().setTimeInfo(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Torture, RealtimeCalls, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "EditorOpen" : "EditorClosed"; });

// main without a callback, or for a host answering version 0, allocates nothing at all.
TEST(Realtime, RefusedEntryLeavesNothingAllocated) {
    SKIP_UNDER_SANITIZERS();
    testhost::Host old;
    old.setVersion(0);
    const auto entry = module().entry();
    vst::AEffect* withoutCallback = nullptr;
    vst::AEffect* forOldHost = nullptr;
    const Counted counted = onAudioThread([&] {
        withoutCallback = entry(nullptr);
        testhost::Host::ConstructionScope scope(old);
        forOldHost = entry(&testhost::Host::callback);
    });
    EXPECT_EQ(withoutCallback, nullptr);
    EXPECT_EQ(forOldHost, nullptr);
    EXPECT_EQ(counted.allocations, 0);
    EXPECT_EQ(counted.releases, 0);
    // And a created and closed effect gives back all it took.
    long taken = 0, given = 0;
    std::thread([&] {
        testhost::Host host;
        callcount::Watch watch;
        vst::AEffect* effect = nullptr;
        {
            testhost::Host::ConstructionScope scope(host);
            effect = entry(&testhost::Host::callback);
        }
        effect->user = &host;
        effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
        taken = watch.counts().allocations;
        given = watch.counts().releases;
    }).join();
    EXPECT_GT(taken, 0);
    EXPECT_EQ(taken, given) << "an effect created and closed leaves blocks behind";
}

}  // namespace
}  // namespace torture
