// The layer's effect with its threads as an adapter runs them: the audio thread handing spans
// and control changes while a main thread sets and reads parameters, selects programs and
// reads lamps and changes. Run under ThreadSanitizer (label threads); here it checks that the
// output stays finite and every value read is one that was written.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "FormatEffect.h"
#include "StartGate.h"

namespace {

constexpr int kBlocks = 400;
constexpr std::int32_t kBlock = 256;

TEST(FormatEffectThreads, AudioAndMainThreadsAtOnce) {
    auto fx = FormatEffect::create();
    fx->setSampleRate(48000.0);
    std::vector<float> left(kBlock, 0.25f), right(kBlock, -0.25f);
    std::atomic<bool> audioDone{false};
    StartGate gate(2);
    bool finite = true;
    std::thread audio([&] {
        gate.arriveAndWait();
        engine::Transport transport;
        transport.sampleRate = 48000.0;
        transport.tempo = 120.0;
        transport.tempoValid = transport.positionValid = true;
        float* channels[2] = {left.data(), right.data()};
        for (int b = 0; b < kBlocks; ++b) {
            transport.position = b * 0.125;
            fx->beginBlock(kBlock, &transport);
            fx->controlChange(68 + b % 30, b % 128);
            fx->process(channels, channels, 0, 100);
            fx->changeParameter(b % kNumParams, 0.5f);
            fx->process(channels, channels, 100, kBlock - 100);
            for (float v : left) finite = finite && std::isfinite(v);
            std::fill(left.begin(), left.end(), 0.25f);
            std::fill(right.begin(), right.end(), -0.25f);
        }
        audioDone.store(true);
    });
    gate.arriveAndWait();
    std::uint32_t seen = 0;
    bool valuesInRange = true;
    for (int turn = 0; turn < 2000 || !audioDone.load(); ++turn) {
        fx->setParameter(turn % kNumParams, static_cast<float>(turn % 7) / 6.0f);
        if (turn % 50 == 0) fx->setProgram(turn / 50 % kNumFactoryPrograms);
        const float v = fx->parameter((turn * 7) % kNumParams);
        valuesInRange = valuesInRange && v >= 0.0f && v <= 1.0f;
        const float lamp = fx->lamp(turn % kNumLamps);
        valuesInRange = valuesInRange && (lamp == 0.0f || lamp == 1.0f);
        seen |= fx->takeChangedParameters();
    }
    audio.join();
    EXPECT_TRUE(finite);
    EXPECT_TRUE(valuesInRange);
    EXPECT_NE(seen, 0u);
}

}  // namespace
