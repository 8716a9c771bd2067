// The audio thread and the main thread at once, as CLAP lets a host run them: blocks with
// parameter and MIDI events on one, parameter reads, texts, and state saves and loads on the
// other. The ThreadSanitizer build runs this label; everywhere the results must stay sound.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ClapFixture.h"
#include "StartGate.h"

using namespace claptest;

TEST(ClapThreads, MainThreadCallsBesideProcessing) {
    Plugin p;
    Plugin source(false);
    source->inputEvents().paramValue(0, 0, 0.5);
    source->flush();
    const std::vector<std::uint8_t> other = source->saveState();
    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    StartGate gate(2);
    std::thread audio([&] {
        claphost::Host::AudioThreadScope scope(p.host());
        gate.arriveAndWait();
        Stereo in = moduletest::testSignal(256);
        Stereo out(256);
        const Song song{0.0, 120.0, true};
        claphost::InputEvents events;
        // At least 400 blocks, and on until the main thread has been through a few rounds.
        for (std::uint32_t block = 0; block < 400 || rounds < 20; ++block) {
            events.clear();
            events.paramValue(block % 200, block % kParamCount, (block % 7) / 6.0);
            events.midi(block % 256, 0xB0, static_cast<std::uint8_t>(68 + block % 30), block % 128);
            const clap_event_transport_t t = song.at(block * 256);
            EXPECT_EQ(p->process(in.ptrs(), out.ptrs(), 256, &t, &events), CLAP_PROCESS_CONTINUE);
        }
        EXPECT_EQ(moduletest::firstNonFinite(out), -1);
        done = true;
    });
    gate.arriveAndWait();
    while (!done) {
        for (std::uint32_t i = 0; i < kParamCount; ++i) {
            const double v = p->paramValue(i);
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 1.0);
            EXPECT_NE(p->valueText(i, v), "(refused)");
        }
        const std::vector<std::uint8_t> saved = p->saveState();
        EXPECT_EQ(saved.size(), 516u);
        EXPECT_TRUE(p->loadState(rounds % 2 == 0 ? other : saved));
        ++rounds;
    }
    audio.join();
    EXPECT_GT(rounds, 0);
}
