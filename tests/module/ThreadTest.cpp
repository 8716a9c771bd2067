// The effect driven from two threads as Ardour drives it: the audio thread resumes and processes,
// the GUI thread automates parameters and switches programs at the same time.
#include "LoadedModule.h"
#include "StartGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace moduletest;

// Resume twice on the audio thread without a suspend, partial blocks at transport start then
// whole ones, processReplacing only, while the GUI thread automates.
TEST(Threads, AutomationFromAnotherThreadWhileProcessing) {
    Plugin p(kRate, kBlock, false);
    Stereo input = testSignal(80 * kBlock);
    Stereo output(input.frames());
    std::atomic<bool> audioDone{false};
    std::atomic<unsigned> guiRounds{0};
    StartGate start(2);
    int calls = 0;

    std::thread audio([&] {
        start.arriveAndWait();
        p->mainsChanged(true);
        p->mainsChanged(true);
        // The GUI thread is automating before the transport starts.
        while (guiRounds.load() == 0) std::this_thread::yield();
        std::size_t done = 0;
        for (std::size_t n : {317u, 707u}) {
            float* in[2] = {input.ch[0].data() + done, input.ch[1].data() + done};
            float* out[2] = {output.ch[0].data() + done, output.ch[1].data() + done};
            p->processReplacing(in, out, static_cast<vst::VstInt32>(n));
            done += n;
            ++calls;
        }
        for (; done < input.frames(); done += kBlock, ++calls) {
            float* in[2] = {input.ch[0].data() + done, input.ch[1].data() + done};
            float* out[2] = {output.ch[0].data() + done, output.ch[1].data() + done};
            p->processReplacing(in, out, kBlock);
        }
        audioDone.store(true);
    });
    std::thread gui([&] {
        start.arriveAndWait();
        for (unsigned round = 0; !audioDone.load(); ++round, ++guiRounds) {
            for (int i = 0; i < kNumParams; ++i) p->setParameter(i, static_cast<float>((round * 7 + i) % 11) / 10.0f);
            if (round % 16 == 0) p->setProgram(static_cast<vst::VstInt32>(round / 16 % 5));
        }
    });
    audio.join();
    gui.join();

    EXPECT_TRUE(allFinite(output.ch[0]));
    EXPECT_TRUE(allFinite(output.ch[1]));
    EXPECT_EQ(p.host().calls().count(vst::audioMasterWantMidi), 2);
    EXPECT_EQ(p.host().calls().count(vst::audioMasterGetTime), calls);
    EXPECT_EQ(p.host().calls().count(vst::audioMasterAutomate), 0);

    // The last values set are the ones in force: all dry, so the input comes through unchanged
    // once the wet share has ramped down.
    p->setProgram(0);
    p->setParameter(kDryWet, 0.0f);
    EXPECT_EQ(p->getParameter(kDryWet), 0.0f);
    Stereo tail = testSignal(4 * kBlock, 5);
    Stereo tailOut(tail.frames());
    std::thread([&] {
        for (std::size_t done = 0; done < tail.frames(); done += kBlock) {
            float* in[2] = {tail.ch[0].data() + done, tail.ch[1].data() + done};
            float* out[2] = {tailOut.ch[0].data() + done, tailOut.ch[1].data() + done};
            p->processReplacing(in, out, kBlock);
        }
    }).join();
    for (int c = 0; c < 2; ++c) {
        EXPECT_TRUE(std::equal(tailOut.ch[c].begin() + kBlock, tailOut.ch[c].end(), tail.ch[c].begin() + kBlock))
            << "channel " << c;
    }
}

// Instances made and played on several threads at once share the tables built on first use
// (bit depths, the random shape's values) and the drive's sine cache. Each thread's first
// instance is among the first the process makes, so the tables are built while the others
// wait for them; every render must still be the one an instance gives alone.
TEST(Threads, InstancesMadeOnSeveralThreadsAtOnceRenderAsOneAlone) {
    constexpr int kThreads = 4;
    constexpr int kBlocks = 24;
    module();  // loaded here, so that what the threads race for is the first instances
    const Stereo input = testSignal(kBlocks * kBlock);
    // Random Trash (random oscillators, quantised, driven) and Simple low-pass (driven).
    const int programs[kThreads] = {0, 4, 0, 4};
    auto render = [&](int program) {
        Plugin p;
        p->setProgram(program);
        Stereo in = input;
        Stereo out(in.frames());
        for (std::size_t done = 0; done < in.frames(); done += kBlock) {
            float* ins[2] = {in.ch[0].data() + done, in.ch[1].data() + done};
            float* outs[2] = {out.ch[0].data() + done, out.ch[1].data() + done};
            p->processReplacing(ins, outs, kBlock);
        }
        return out;
    };
    StartGate start(kThreads);
    std::vector<Stereo> rendered(kThreads, Stereo(input.frames()));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arriveAndWait();
            rendered[t] = render(programs[t]);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(rendered[t] == render(programs[t])) << "thread " << t;
    }
}
