// Hosts that process in parallel (Ardour does) run instances of the bundle on several threads
// at once, and instantiate one while others run: instances share nothing, so each renders
// what it renders alone. Run under ThreadSanitizer (label threads).
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "LilvHost.h"
#include "ModuleHost.h"
#include "Program.h"

namespace {

constexpr std::size_t kFrames = 22050;
constexpr std::uint32_t kBlock = 256;

std::vector<float> renderProgram(lv2test::World& world, int program) {
    lv2test::Instance fx(world, 44100.0);
    for (std::uint32_t p = 0; p < 30; ++p) fx.control(p) = factoryPrograms[program].values[p];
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

TEST(Lv2Threads, instances_on_parallel_threads_render_as_alone) {
    lv2test::World world;
    std::vector<std::vector<float>> alone;
    for (int k = 0; k < kNumFactoryPrograms; ++k) alone.push_back(renderProgram(world, k));
    std::vector<std::vector<float>> parallel(kNumFactoryPrograms);
    std::vector<std::thread> threads;
    // lilv's world is not for several threads; the instances are, each with its own map.
    std::vector<std::unique_ptr<lv2test::World>> worlds;
    for (int k = 0; k < kNumFactoryPrograms; ++k) worlds.push_back(std::make_unique<lv2test::World>());
    for (int k = 0; k < kNumFactoryPrograms; ++k) {
        threads.emplace_back([&, k] { parallel[static_cast<std::size_t>(k)] = renderProgram(*worlds[static_cast<std::size_t>(k)], k); });
    }
    for (auto& t : threads) t.join();
    for (int k = 0; k < kNumFactoryPrograms; ++k) {
        const auto& a = alone[static_cast<std::size_t>(k)];
        const auto& b = parallel[static_cast<std::size_t>(k)];
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << "program " << k;
    }
}

}  // namespace
