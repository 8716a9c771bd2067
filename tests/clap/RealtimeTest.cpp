// The audio thread's calls neither allocate nor lock: process with parameter, MIDI and
// transport events, blocks that split, flush while active, start and stop. This executable
// links the counting allocator and lock (tests/support/CallCounter.h), which the loaded
// plug-in's calls bind to as well; sanitizer builds own the allocator, so there it skips.
#include <gtest/gtest.h>

#include <thread>

#include "CallCounter.h"
#include "ClapFixture.h"

using namespace claptest;

TEST(ClapRealtime, TheCountersSeeThePluginsAllocations) {
    if (!callcount::interposed()) GTEST_SKIP() << "the sanitizer owns malloc and the locks in this build";
    claphost::Host host;
    const callcount::Counts built = callcount::countOnThread([&] {
        host.setMainThread(std::this_thread::get_id());  // where the instance is made
        std::string error;
        auto fx = claphost::Instance::create(module(), host, error);
        ASSERT_NE(fx, nullptr) << error;
    });
    EXPECT_GT(built.allocations, 0) << "the plug-in's allocations do not reach the interposer";
    EXPECT_GT(built.releases, 0);
}

TEST(ClapRealtime, AudioThreadCallsNeitherAllocateNorLock) {
    if (!callcount::interposed()) GTEST_SKIP() << "the sanitizer owns malloc and the locks in this build";
    Plugin p;
    p->stopProcessing();
    Stereo in = moduletest::testSignal(4096);
    Stereo out(4096);
    const Song song{2.0, 120.0, true};
    const callcount::Counts counts = callcount::countOnThread([&] {
        claphost::Host::AudioThreadScope audio(p.host());
        p->startProcessing();
        claphost::InputEvents& e = p->inputEvents();
        for (std::uint32_t block = 0; block < 64; ++block) {
            e.clear();
            const std::uint32_t frames = 1 + (block * 97) % 1024;
            e.paramValue(0, block % kParamCount, 0.25);
            e.midi(frames / 3, 0xB0, static_cast<std::uint8_t>(68 + block % 30), 100);
            e.paramValue(frames / 2, (block + 7) % kParamCount, 0.75);
            e.transport(frames / 2, song.at(block * 1024 + frames / 2));
            const clap_event_transport_t t = song.at(block * 1024);
            p->process(in.ptrs(), out.ptrs(), frames, block % 5 == 0 ? nullptr : &t);
        }
        p->stopProcessing();
        e.clear();
        e.paramValue(0, 3, 1.0);
        p->flush();
        p->startProcessing();
        p->process(in.ptrs(), out.ptrs(), 512);
        p->stopProcessing();
    });
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.releases, 0);
    EXPECT_EQ(counts.locks, 0);
}
