// The bundle's audio path neither allocates nor locks: run() with parameter changes, MIDI and
// time:Position events. This executable links the counting allocator and mutex lock, which
// replace the process's own (exported, so the dlopened DSP binary's calls bind to them too);
// sanitizer builds own the allocator, so there it skips.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "CallCounter.h"
#include "LilvHost.h"

namespace {

constexpr const char* kSanitizerOwnsThem = "the sanitizer owns malloc and the locks in this build";

lv2test::World& world() {
    static lv2test::World shared;
    return shared;
}

// The counters work here: making and freeing an instance (lilv and the DSP binary) allocates.
TEST(Lv2Realtime, the_counters_see_an_instance_made_and_freed) {
    if (!callcount::interposed()) GTEST_SKIP() << kSanitizerOwnsThem;
    const callcount::Counts made = callcount::countOnThread([] {
        const LV2_Descriptor* descriptor = lilv_instance_get_descriptor(lv2test::Instance(world(), 44100.0).raw());
        EXPECT_NE(descriptor, nullptr);
    });
    EXPECT_GT(made.allocations, 0);
    EXPECT_GT(made.releases, 0);
}

TEST(Lv2Realtime, run_allocates_and_locks_nothing) {
    if (!callcount::interposed()) GTEST_SKIP() << kSanitizerOwnsThem;
    lv2test::Instance fx(world(), 44100.0);
    std::vector<float> in(1024, 0.25f), outL(1024), outR(1024);
    for (std::uint32_t port : {6u, 14u}) fx.control(port) = 0.4f;  // a first run applies changes
    const callcount::Counts c = callcount::countOnThread([&] {
        for (int block = 0; block < 200; ++block) {
            fx.control(static_cast<std::uint32_t>(block % 30)) = static_cast<float>(block % 7) / 7.0f;
            if (block % 3 == 0) fx.position(block % 64, {block * 0.5, 90.0 + block, block % 2 ? 1.0 : 0.0});
            for (int m = 0; m < 40; ++m) fx.midi(m, static_cast<std::uint8_t>(0xB0 | (m % 16)), 68 + m % 30, m * 3);
            fx.run(in.data(), in.data(), outL.data(), outR.data(), static_cast<std::uint32_t>(1 + block * 5));
        }
    });
    EXPECT_EQ(c.allocations, 0);
    EXPECT_EQ(c.releases, 0);
    EXPECT_EQ(c.locks, 0);
}

}  // namespace
