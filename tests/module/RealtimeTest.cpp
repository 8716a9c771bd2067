// The audio path allocates nothing: this executable links the counting allocator, which
// replaces the process's own and counts only what the calling thread does around the calls
// under test. Kept in an executable of its own so that no other test runs under it.
#include "CallCounter.h"
#include "LoadedModule.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

using namespace moduletest;

namespace {

struct Counted {
    long allocations;
    long releases;
};

template <typename Body>
Counted counting(Body&& body) {
    callcount::Watch watch;
    body();
    const callcount::Counts counts = watch.counts();
    return {counts.allocations, counts.releases};
}

class Realtime : public testing::Test {
protected:
    void SetUp() override {
        if (!callcount::interposed()) GTEST_SKIP() << "the sanitizer owns the allocator in this build";
    }
};

}  // namespace

// The counter sees what the module allocates: building an effect allocates, closing it frees.
TEST_F(Realtime, TheCounterSeesTheModulesAllocations) {
    testhost::Host host;
    vst::AEffect* effect = nullptr;
    const Counted built = counting([&] {
        testhost::Host::ConstructionScope scope(host);
        effect = module().entry()(&testhost::Host::callback);
    });
    ASSERT_NE(effect, nullptr);
    effect->user = &host;
    const Counted closed = counting([&] { effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f); });
    EXPECT_GT(built.allocations, 0);
    EXPECT_GT(closed.releases, 0);
    const Counted own = counting([] { delete new std::string(100, 'x'); });
    EXPECT_GE(own.allocations, 1);
    EXPECT_GE(own.releases, 1);
}

TEST_F(Realtime, TheAudioPathAllocatesNothing) {
    vst::VstTimeInfo moving{};
    moving.sampleRate = kRate;
    moving.tempo = 128.0;
    moving.flags = vst::kVstPpqPosValid | vst::kVstTempoValid;
    std::vector<testhost::MidiMessage> midi;
    for (int i = 0; i < 64; ++i) {
        midi.push_back({i * 16, 0xB0, static_cast<std::uint8_t>(68 + i % 30), static_cast<std::uint8_t>(i * 2)});
        midi.push_back({i * 16, 0x90, 60, 100});
    }
    const std::vector<float> values = {0.0f, 0.3f, 0.5f, 0.51f, 0.77f, 1.0f, 1.5f, -0.5f, 1e30f, NAN};
    const std::span<const float> valueSpan(values);
    const std::span<const testhost::MidiMessage> midiSpan(midi);

    struct Step {
        const char* what;
        void (*run)(Plugin&, Stereo&, Stereo&, std::span<const testhost::MidiMessage>, std::span<const float>);
    };
    const Step steps[] = {
        {"processReplacing",
         [](Plugin& p, Stereo& in, Stereo& out, auto, auto) {
             for (int n : {317, 707, kBlock, kBlock, 1, 0, kBlock}) p->processReplacing(in.ptrs(), out.ptrs(), n);
         }},
        {"process",
         [](Plugin& p, Stereo& in, Stereo& out, auto, auto) {
             for (int n : {317, 707, kBlock, kBlock, 1, 0, kBlock}) p->process(in.ptrs(), out.ptrs(), n);
         }},
        {"effProcessEvents and the drain",
         [](Plugin& p, Stereo& in, Stereo& out, auto midi, auto) {
             p->processEvents(midi);
             p->processReplacing(in.ptrs(), out.ptrs(), kBlock);
         }},
        {"setParameter",
         [](Plugin& p, Stereo&, Stereo&, auto, auto values) {
             for (int i = 0; i < kNumParams; ++i) {
                 for (float v : values) p->setParameter(i, v);
             }
             p->setParameter(-1, 0.5f);
             p->setParameter(30, 0.5f);
         }},
        {"setProgram",
         [](Plugin& p, Stereo&, Stereo&, auto, auto) {
             for (int program = 0; program < kNumPrograms; ++program) p->setProgram(program);
             p->setProgram(0);
         }},
    };

    for (vst::VstTimeInfo* time : {&moving, static_cast<vst::VstTimeInfo*>(nullptr)}) {
        Plugin p;
        p.host().setTimeInfo(time);
        Stereo in = testSignal(kBlock);
        Stereo out(kBlock);
        for (const Step& step : steps) step.run(p, in, out, midiSpan, valueSpan);  // warm-up
        for (const Step& step : steps) {
            for (int program : {0, 1, 2, 3, 4, 7}) {
                p->setProgram(program);
                const Counted counted = counting([&] {
                    for (int repeat = 0; repeat < 8; ++repeat) {
                        step.run(p, in, out, midiSpan, valueSpan);
                        moving.ppqPos += 0.05;
                    }
                });
                EXPECT_EQ(counted.allocations, 0) << step.what << ", program " << program
                                                  << (time ? ", with time info" : ", without time info");
                EXPECT_EQ(counted.releases, 0) << step.what << ", program " << program
                                               << (time ? ", with time info" : ", without time info");
            }
        }
        p.host().setTimeInfo(nullptr);
    }
}
