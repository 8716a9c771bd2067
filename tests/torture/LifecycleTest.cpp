// Instances born, run and destroyed the way hosts do it, also the careless ways: many at once,
// in quick succession, with no callback or a host too old, resumed twice, closed with the
// editor still open.
#include "KravnikTestAccess.h"
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace torture {
namespace {

constexpr int kInstances = 8;
constexpr int kBlock = 256;
constexpr int kBlocks = 200;  // about 1.2 s each

// What makes instance k different from the others: program, a few parameters, its audio.
struct Setup {
    int program;
    std::array<std::pair<int, float>, 4> changes;
};

Setup setupOf(int k) {
    const float f = static_cast<float>(k) / kInstances;
    return {k * 2 % kNumPrograms,
            {{{kCutoff, 0.1f + 0.8f * f}, {kResonance, f}, {lfoRate(k % kNumLfos), 0.55f + 0.4f * f},
              {lfoDepth(k % kNumLfos), 1.0f - f}}}};
}

void prepare(Plugin& p, int k) {
    const Setup s = setupOf(k);
    p->setProgram(s.program);
    for (const auto& [index, value] : s.changes) p->setParameter(index, value);
}

TEST(Lifecycle, EightInstancesAtOnceKeepTheirOwnState) {
    std::array<std::unique_ptr<Plugin>, kInstances> live;
    std::array<Stereo, kInstances> inputs;
    std::array<Stereo, kInstances> outputs;
    for (int k = 0; k < kInstances; ++k) {
        live[k] = std::make_unique<Plugin>(44100.0f, kBlock);
        prepare(*live[k], k);
        inputs[k] = harshSignal(kBlock * kBlocks, 100 + k, 0.2f + 0.1f * k);
        outputs[k] = Stereo(kBlock * kBlocks);
    }
    // Round robin, one block each, as a host with eight tracks does.
    for (int b = 0; b < kBlocks; ++b) {
        for (int k = 0; k < kInstances; ++k) {
            (*live[k])->processReplacing(inputs[k].at(b * kBlock), outputs[k].at(b * kBlock), kBlock);
        }
    }
    // Each alone, from a fresh object: the same output bit for bit, the same values.
    for (int k = 0; k < kInstances; ++k) {
        Plugin alone(44100.0f, kBlock);
        prepare(alone, k);
        const int sizes[] = {kBlock};
        const Stereo expected = renderReplacing(*alone, inputs[k], sizes);
        EXPECT_TRUE(outputs[k] == expected) << "instance " << k << " was disturbed by the others";
        EXPECT_EQ((*live[k])->program(), setupOf(k).program);
        EXPECT_EQ(live[k]->parameters(), alone.parameters()) << "instance " << k;
    }
}

TEST(Lifecycle, TwoHundredCreateAndCloseCyclesAllSoundTheSame) {
    Stereo in = harshSignal(2048, 7);
    const int sizes[] = {512};
    Stereo first;
    for (int cycle = 0; cycle < 200; ++cycle) {
        Plugin p;
        const Stereo out = renderReplacing(*p, in, sizes);
        ASSERT_EQ(firstNonFinite(out), -1) << "cycle " << cycle;
        if (cycle == 0) {
            first = out;
        } else {
            ASSERT_TRUE(out == first) << "cycle " << cycle << " sounds different from the first";
        }
        p->close();
    }
}

TEST(Lifecycle, NoCallbackOrAVersionZeroHostGetsNoRecord) {
    EXPECT_EQ(module().entry()(nullptr), nullptr);

    testhost::Host old;
    old.setVersion(0);
    vst::AEffect* effect = nullptr;
    {
        testhost::Host::ConstructionScope scope(old);
        effect = module().entry()(&testhost::Host::callback);
    }
    EXPECT_EQ(effect, nullptr);
    EXPECT_EQ(old.calls().count(vst::audioMasterVersion), 1);
    // Nothing was left behind: a host answering again gets a working effect.
    old.setVersion(2400);
    std::string error;
    auto again = testhost::Instance::create(module(), old, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->text(vst::effGetEffectName), "Kravnik II");
}

TEST(Lifecycle, ResumingTwiceAsksTwiceAndChangesNothingElse) {
    Plugin once, twice;
    twice->mainsChanged(true);
    EXPECT_EQ(once.host().calls().count(vst::audioMasterWantMidi), 1);
    EXPECT_EQ(twice.host().calls().count(vst::audioMasterWantMidi), 2);
    Stereo in = harshSignal(44100, 3);
    const int sizes[] = {512};
    EXPECT_TRUE(renderReplacing(*once, in, sizes) == renderReplacing(*twice, in, sizes));
}

TEST(Lifecycle, ClosingTheEffectWithItsEditorOpen) {
    for (int round = 0; round < 3; ++round) {
        Plugin p;
        EXPECT_EQ(p->editOpen(nullptr), 1);
        const auto* access = reinterpret_cast<const KravnikTestAccess*>(
            p->dispatch(vst::effVendorSpecific, KRAVNIK_TEST_ACCESS_MAGIC, KRAVNIK_TEST_ACCESS_VERSION));
        ASSERT_NE(access, nullptr);
        EXPECT_EQ(access->isHeadless(p->effect()), 1);
        Stereo in = harshSignal(4096, 11);
        const int sizes[] = {512};
        renderReplacing(*p, in, sizes);  // lamps and values reach the open panel
        p->editIdle();
        p->close();  // no effEditClose first; ASan sees any use after free or leak
    }
}

}  // namespace
}  // namespace torture
