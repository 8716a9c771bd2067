// Hosts that process in parallel (Ardour does) run instances of the bundle on several threads
// at once, and instantiate one while others run: instances share nothing, so each renders
// what it renders alone. Run under ThreadSanitizer (label threads).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "LilvHost.h"
#include "LoadedModule.h"
#include "Program.h"

namespace {

constexpr std::size_t kFrames = 22050;
constexpr std::uint32_t kBlock = 256;

void setProgram(lv2test::Instance& fx, int program) {
    for (std::uint32_t p = 0; p < 30; ++p) fx.control(p) = factoryPrograms[program].values[p];
}

std::vector<float> render(lv2test::Instance& fx, int program) {
    moduletest::Stereo in = moduletest::testSignal(kFrames, static_cast<std::uint32_t>(program) + 1);
    moduletest::Stereo out(kFrames);
    for (std::size_t at = 0; at < kFrames; at += kBlock) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(kBlock, kFrames - at));
        fx.run(in.ch[0].data() + at, in.ch[1].data() + at, out.ch[0].data() + at, out.ch[1].data() + at, n);
    }
    std::vector<float> both(out.ch[0]);
    both.insert(both.end(), out.ch[1].begin(), out.ch[1].end());
    return both;
}

// lilv itself is not for several threads at once, so the instances are made on this thread
// (one of them while the others run), as hosts make them on one thread of their own.
TEST(Lv2Threads, instances_on_parallel_threads_render_as_alone) {
    lv2test::World world;
    std::vector<std::vector<float>> alone;
    for (int k = 0; k < kNumFactoryPrograms; ++k) {
        lv2test::Instance fx(world, 44100.0);
        setProgram(fx, k);
        alone.push_back(render(fx, k));
    }
    std::vector<std::unique_ptr<lv2test::Instance>> instances;
    for (int k = 0; k + 1 < kNumFactoryPrograms; ++k) {
        instances.push_back(std::make_unique<lv2test::Instance>(world, 44100.0));
        setProgram(*instances.back(), k);
    }
    std::vector<std::vector<float>> parallel(kNumFactoryPrograms);
    std::vector<std::thread> threads;
    for (int k = 0; k + 1 < kNumFactoryPrograms; ++k) {
        threads.emplace_back([&, k] {
            const auto i = static_cast<std::size_t>(k);
            parallel[i] = render(*instances[i], k);
        });
    }
    const int last = kNumFactoryPrograms - 1;
    lv2test::Instance late(world, 44100.0);
    setProgram(late, last);
    parallel[static_cast<std::size_t>(last)] = render(late, last);
    for (auto& t : threads) t.join();
    for (int k = 0; k < kNumFactoryPrograms; ++k) {
        const auto& a = alone[static_cast<std::size_t>(k)];
        const auto& b = parallel[static_cast<std::size_t>(k)];
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << "program " << k;
    }
}

}  // namespace
