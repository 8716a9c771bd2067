// The instance driven from two threads as a host drives it: the audio thread processes blocks
// with parameter points, program changes and a transport, while the UI thread sets and reads
// the controller's values and texts, saves the state and loads it back.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "StartGate.h"
#include "Vst3Fixture.h"

using namespace vst3test;

TEST(Vst3Threads, TheControllerAndStateOnTheUiThreadWhileProcessing) {
    constexpr int kBlock = 256;
    auto plugin = newPlugin(true, kBlock);
    moduletest::Stereo input = moduletest::testSignal(kBlock, 12);
    moduletest::Stereo output(kBlock);
    vst3host::ParameterChanges changes[3];
    changes[0].add(kCutoff, 17, 0.6);
    changes[1].add(kProgramId, 0, programValue(2));
    changes[1].add(kDryWet, 100, 0.5);
    changes[2].add(kProgramId, 128, programValue(0));
    std::atomic<bool> audioDone{false};
    std::atomic<int> uiRounds{0};
    StartGate start(2);

    std::thread audio([&] {
        start.arriveAndWait();
        while (uiRounds.load() == 0) std::this_thread::yield();
        for (int block = 0; block < 400; ++block) {
            vst3::ProcessContext context = vst3host::playingContext(kRate, 120.0, block * kBlock / kRate * 2.0);
            plugin->process(input.ptrs(), output.ptrs(), kBlock, &changes[block % 3], &context);
        }
        audioDone.store(true);
    });
    std::thread ui([&] {
        start.arriveAndWait();
        vst3::IEditController* c = plugin->controller();
        for (int round = 0; !audioDone.load(); ++round, ++uiRounds) {
            for (vst3::ParamID id = 0; id < static_cast<vst3::ParamID>(kNumIds); ++id) {
                c->setParamNormalized(id, (round + id) % 7 / 7.0);
                vst3::String128 text{};
                c->getParamStringByValue(id, c->getParamNormalized(id), text);
            }
            const std::vector<std::uint8_t> saved = state(plugin->component());
            vst3host::MemoryStream stream(saved);
            EXPECT_EQ(plugin->component()->setState(&stream), vst3::kResultOk);
        }
    });
    audio.join();
    ui.join();
    EXPECT_GT(uiRounds.load(), 0);
    EXPECT_TRUE(moduletest::allFinite(output.ch[0]) && moduletest::allFinite(output.ch[1]));
}
