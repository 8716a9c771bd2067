// The audio path neither allocates nor locks. This executable links the counting allocator and
// mutex lock, which replace the process's own (it exports them, so the dlopened module's calls
// bind to them too) and count what a watched thread does. Kept in an executable of its own so
// that no other test runs under it; sanitizer builds own the allocator, so there it skips.
#include "CallCounter.h"
#include "LoadedModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>
#include <new>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

using namespace moduletest;

namespace {

struct Counted {
    long allocations, releases, locks;
};

// Runs `work` on a thread of its own, as a host's audio thread, watched from start to end.
template <typename Work>
Counted onAudioThread(Work work) {
    Counted c{};
    std::thread([&] {
        callcount::Watch watch;
        work();
        const callcount::Counts counts = watch.counts();
        c = {counts.allocations, counts.releases, counts.locks};
    }).join();
    return c;
}

bool skipped() { return !callcount::interposed(); }
constexpr const char* kSanitizerOwnsThem = "the sanitizer owns malloc and the locks in this build";

}  // namespace

// The interposers work, for this executable's calls and for the module's: building an effect
// allocates and closing it frees; opening the editor loads its bitmaps.
TEST(Realtime, TheCountersSeeAllocationsAndLocks) {
    if (skipped()) GTEST_SKIP() << kSanitizerOwnsThem;
    const Counted own = onAudioThread([] {
        delete new std::vector<int>(100);
        delete new std::string(100, 'x');
        std::mutex m;
        m.lock();
        m.unlock();
    });
    EXPECT_GE(own.allocations, 2);
    EXPECT_GE(own.releases, 2);
    EXPECT_GE(own.locks, 1);

    testhost::Host host;
    vst::AEffect* effect = nullptr;
    const Counted built = onAudioThread([&] {
        testhost::Host::ConstructionScope scope(host);
        effect = module().entry()(&testhost::Host::callback);
    });
    ASSERT_NE(effect, nullptr);
    effect->user = &host;
    const Counted closed = onAudioThread([&] { effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f); });
    EXPECT_GT(built.allocations, 0) << "the module's allocations do not reach the interposer";
    EXPECT_GT(closed.releases, 0);

    Plugin p;
    const Counted editor = onAudioThread([&] {
        p->editOpen(nullptr);
        p->editClose();
    });
    EXPECT_GT(editor.allocations, 0);
    EXPECT_GT(editor.releases, 0);
}

// main without a callback, or for a host answering version 0, allocates nothing at all; an
// effect created and closed gives back all it took.
TEST(Realtime, RefusedEntryLeavesNothingAllocated) {
    if (skipped()) GTEST_SKIP() << kSanitizerOwnsThem;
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

namespace {

struct Setting {
    bool editorOpen;
    bool timeInfo;  // false: the host has no time record to give
};

std::string describe(const Setting& s) {
    return std::string(s.editorOpen ? "EditorOpen" : "EditorClosed") + (s.timeInfo ? "WithTime" : "WithoutTime");
}

void PrintTo(const Setting& s, std::ostream* os) { *os << describe(s); }

std::string nameOf(const testing::TestParamInfo<Setting>& info) { return describe(info.param); }

class RealtimeCalls : public testing::TestWithParam<Setting> {};

}  // namespace

// Every call the audio thread makes, on every program kind, with and without the editor open
// and the host's time record.
TEST_P(RealtimeCalls, AudioThreadCallsNeitherAllocateNorLock) {
    if (skipped()) GTEST_SKIP() << kSanitizerOwnsThem;
    const Setting setting = GetParam();
    Plugin p;
    if (setting.editorOpen) {
        ASSERT_EQ(p->editOpen(nullptr), 1);
    }
    // Storage prepared before the watch, the way a host prepares its buffers.
    Stereo in = harshSignal(8192, 1);
    Stereo out(8192);
    // Control changes on every channel with notes among them, in one list and spread over a block.
    std::vector<testhost::MidiMessage> spread;
    for (int i = 0; i < 2000; ++i) {
        spread.push_back({i % 512, static_cast<std::uint8_t>(0xB0 | (i % 16)), static_cast<std::uint8_t>(68 + i % 30),
                          static_cast<std::uint8_t>(i % 128)});
        if (i % 7 == 0) spread.push_back({i % 512, 0x90, 64, 90});
    }
    std::vector<testhost::MidiMessage> oneBlock;
    for (int i = 0; i < 64; ++i) {
        oneBlock.push_back({i * 16, 0xB0, static_cast<std::uint8_t>(68 + i % 30), static_cast<std::uint8_t>(i * 2)});
        oneBlock.push_back({i * 16, 0x90, 60, 100});
    }
    const float hostile[] = {0.0f, 0.3f, 0.5f, 0.51f, 0.77f, 1.0f, 1.5f, -0.5f, 1e30f, NAN};
    vst::VstTimeInfo time{};
    time.sampleRate = kRate;
    time.tempo = 140.0;
    time.flags = vst::kVstPpqPosValid | vst::kVstTempoValid;
    p.host().setTimeInfo(setting.timeInfo ? &time : nullptr);
    // Fast free-running oscillators: lamps switch on and off and reach the editor.
    for (int a = 0; a < kNumLfos; ++a) {
        p->setParameter(lfoRate(a), 0.9f);
        p->setParameter(lfoDepth(a), 1.0f);
    }
    // Transport start in Ardour, whole cycles, single frames, empty calls and long blocks.
    const int sizes[] = {317, 707, kBlock, kBlock, 1, 0, 31, 64, 512, 4096, 8192, 0};

    struct Case {
        const char* name;
        std::function<void()> call;
    };
    int pass = 0;
    const std::vector<Case> cases = {
        {"processReplacing",
         [&] {
             for (const int frames : sizes) {
                 time.ppqPos += 0.1;
                 p->processReplacing(in.ptrs(), out.ptrs(), frames);
             }
         }},
        {"process",
         [&] {
             for (const int frames : sizes) p->process(in.ptrs(), out.ptrs(), frames);
         }},
        {"overlapping buffers",
         [&] {
             // Swapped, and shifted against the inputs: the inputs are read from the engine's copy.
             float* swapped[2] = {in.ch[1].data(), in.ch[0].data()};
             float* shifted[2] = {in.ch[1].data() + 3, in.ch[0].data() + 5};
             for (const int frames : sizes) {
                 p->processReplacing(in.ptrs(), swapped, frames);
                 p->process(in.ptrs(), shifted, std::min(frames, 8192 - 5));
             }
         }},
        {"processEvents and the drain",
         [&] {
             const std::span<const testhost::MidiMessage> all(spread);
             for (std::size_t at = 0; at < all.size(); at += 300) {
                 p->processEvents(all.subspan(at, std::min<std::size_t>(300, all.size() - at)));
                 p->processReplacing(in.ptrs(), out.ptrs(), 256);
             }
             p->processEvents(oneBlock);
             p->processReplacing(in.ptrs(), out.ptrs(), kBlock);
         }},
        {"setParameter",
         [&] {
             for (int i = 0; i < 3000; ++i) {
                 p->setParameter(i % kNumParams, static_cast<float>(i % 101) / 100.0f);
                 if (i % 100 == 0) p->processReplacing(in.ptrs(), out.ptrs(), 64);
             }
             for (int i = 0; i < kNumParams; ++i) {
                 for (float v : hostile) p->setParameter(i, v);
             }
             p->setParameter(-1, 0.5f);
             p->setParameter(kNumParams, 0.5f);
         }},
        {"setProgram",
         [&] {
             for (int n = -1; n <= kNumPrograms; ++n) {
                 p->setProgram(n + pass);
                 p->processReplacing(in.ptrs(), out.ptrs(), 128);
             }
         }},
    };
    // Twice over: the first pass may meet first-time work, the second must be just as clean.
    for (pass = 0; pass < 2; ++pass) {
        for (int program : {0, 1, 2, 3, 4, 7}) {
            for (const Case& c : cases) {
                p->setProgram(program);
                const Counted counted = onAudioThread(c.call);
                SCOPED_TRACE(testing::Message() << c.name << ", program " << program << ", pass " << pass);
                EXPECT_EQ(counted.allocations, 0);
                EXPECT_EQ(counted.releases, 0);
                EXPECT_EQ(counted.locks, 0);
                if (setting.editorOpen) p->editIdle();  // the UI thread draws what the calls left
            }
        }
    }
    p.host().setTimeInfo(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Module, RealtimeCalls,
                         testing::Values(Setting{false, true}, Setting{true, true}, Setting{false, false},
                                         Setting{true, false}),
                         nameOf);
