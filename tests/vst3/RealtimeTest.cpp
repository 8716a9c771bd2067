// The audio call neither allocates nor locks: process with parameter points inside the block,
// a program change, the bypass and a transport, on a watched thread. Its own executable, with
// the counting allocator and lock (tests/support); sanitizer builds own those, so there it
// skips.
#include <gtest/gtest.h>

#include <thread>

#include "CallCounter.h"
#include "Vst3Fixture.h"

using namespace vst3test;

// The counters see the module's own calls: making an instance allocates inside it.
TEST(Vst3Realtime, TheCountersSeeTheModulesAllocations) {
    if (!callcount::interposed()) GTEST_SKIP() << "the sanitizer owns malloc and the locks in this build";
    bundle();
    callcount::Counts counts;
    std::thread([&] {
        callcount::Watch watch;
        void* object = nullptr;
        vst3::PClassInfo info{};
        bundle().factory()->getClassInfo(0, &info);
        bundle().factory()->createInstance(reinterpret_cast<const char*>(info.cid), vst3::IComponent::iid.id(), &object);
        counts = watch.counts();
        if (object != nullptr) static_cast<vst3::FUnknown*>(object)->release();
    }).join();
    EXPECT_GT(counts.allocations, 0);
}

TEST(Vst3Realtime, ProcessNeitherAllocatesNorLocks) {
    if (!callcount::interposed()) GTEST_SKIP() << "the sanitizer owns malloc and the locks in this build";
    auto plugin = newPlugin(true, 512);
    moduletest::Stereo input = moduletest::testSignal(512, 8);
    moduletest::Stereo output(512);
    // Filled before the watch: the host's side of the call is not the plug-in's.
    vst3host::ParameterChanges changes[4];
    changes[0].add(kProgramId, 0, programValue(1));
    changes[1].add(kCutoff, 100, 0.6);
    changes[1].add(kDryWet, 300, 0.4);
    changes[2].add(kBypassId, 200, 1.0);
    changes[3].add(kBypassId, 0, 0.0);
    changes[3].add(kProgramId, 256, programValue(4));
    callcount::Counts counts;
    std::thread([&] {
        callcount::Watch watch;
        for (int block = 0; block < 64; ++block) {
            vst3::ProcessContext context = vst3host::playingContext(kRate, 120.0, block * 512 / kRate * 2.0);
            plugin->process(input.ptrs(), output.ptrs(), 512, &changes[block % 4], block % 3 == 0 ? nullptr : &context);
        }
        plugin->process(input.ptrs(), output.ptrs(), 0, &changes[1], nullptr);
        counts = watch.counts();
    }).join();
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.releases, 0);
    EXPECT_EQ(counts.locks, 0);
}
