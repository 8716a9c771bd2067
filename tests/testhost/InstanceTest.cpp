// The host library driving the built module through its real entry, as a DAW would.
#include "Instance.h"
#include "Module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using testhost::Host;
using testhost::Instance;
using testhost::MidiMessage;
using testhost::Module;

namespace {

constexpr float kSampleRate = 44100.0f;
constexpr int kBlock = 1024;

// Loads the module before each test. The fixture owns it and the instances are locals of the test
// bodies, so an instance is destroyed before the module whose code it runs.
class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        module = Module::load(KRAVNIK_MODULE_PATH, error);
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // module without checking it.
        ASSERT_TRUE(module) << error;
    }

    // Opens the effect and sets rate and block size, but leaves it suspended: a test that renders
    // has to call mainsChanged(true) first, directly or through renderReplacing. The host passed
    // in has to outlive the instance, since the effect's user field points to it.
    std::unique_ptr<Instance> start(Host& host) {
        std::string error;
        auto instance = Instance::create(*module, host, error);
        // ASSERT_TRUE returns without a value and cannot be used in a function that returns one,
        // hence the expectation followed by a null return.
        EXPECT_TRUE(instance) << error;
        if (!instance) return nullptr;
        instance->open();
        instance->setSampleRate(kSampleRate);
        instance->setBlockSize(kBlock);
        return instance;
    }

    std::unique_ptr<Module> module;
};

// A deterministic, busy test signal: a sum of two sines per channel.
struct StereoBlock {
    explicit StereoBlock(int frames) : left(frames), right(frames), outLeft(frames), outRight(frames) {
        for (int i = 0; i < frames; ++i) {
            left[i] = 0.5f * std::sin(0.031f * i) + 0.3f * std::sin(0.17f * i);
            right[i] = 0.5f * std::sin(0.023f * i) - 0.3f * std::sin(0.11f * i);
        }
    }
    float** inputs() { return in; }
    float** outputs() { return out; }

    std::vector<float> left, right, outLeft, outRight;
    // These pointers are taken when the struct is built, so the vectors must be declared above
    // them and must not be resized. A copy of the struct would still point into the original's
    // buffers.
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
};

// Resumes the effect, leaves it resumed, and feeds the same input block each time. The result
// holds 1024 left samples, then 1024 right ones, block after block, not interleaved frames.
std::vector<float> renderReplacing(Instance& instance, int blocks) {
    std::vector<float> all;
    StereoBlock block(kBlock);
    instance.mainsChanged(true);
    for (int b = 0; b < blocks; ++b) {
        instance.processReplacing(block.inputs(), block.outputs(), kBlock);
        all.insert(all.end(), block.outLeft.begin(), block.outLeft.end());
        all.insert(all.end(), block.outRight.begin(), block.outRight.end());
    }
    return all;
}

}  // namespace

TEST_F(InstanceTest, LivesThroughAHostsWholeSequence) {
    Host host;
    auto instance = start(host);
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->effect()->magic, vst::kEffectMagic);
    EXPECT_EQ(instance->effect()->user, &host);
    // One version request covers creation, opening and the rate and block size settings together.
    EXPECT_EQ(host.calls().count(vst::audioMasterVersion), 1);

    const auto output = renderReplacing(*instance, 4);
    for (float sample : output) ASSERT_TRUE(std::isfinite(sample));
    instance->mainsChanged(false);
    instance->close();
    EXPECT_TRUE(instance->closed());
}

// The entry asks for the version while it is building the effect. An answer of 0 makes it give up,
// which create reports as a null instance with a message.
TEST_F(InstanceTest, AVersionZeroHostGetsNoRecord) {
    Host host;
    host.setVersion(0);
    std::string error;
    EXPECT_FALSE(Instance::create(*module, host, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(host.calls().count(vst::audioMasterVersion), 1);
}

TEST_F(InstanceTest, TwoInstancesLiveSideBySide) {
    Host firstHost, secondHost;
    auto first = start(firstHost);
    auto second = start(secondHost);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->effect(), second->effect());

    // The second instance's value is read before the first is changed, so the test does not depend
    // on the parameter's default.
    const float before = second->getParameter(0);
    first->setParameter(0, 0.25f);
    EXPECT_EQ(first->getParameter(0), 0.25f);
    EXPECT_EQ(second->getParameter(0), before);

    first->mainsChanged(true);
    EXPECT_EQ(firstHost.calls().count(vst::audioMasterWantMidi), 1);
    EXPECT_EQ(secondHost.calls().count(vst::audioMasterWantMidi), 0);
}

TEST_F(InstanceTest, ResumeAsksForMidiEachTime) {
    Host host;
    auto instance = start(host);
    ASSERT_TRUE(instance);
    // Opening and configuring do not ask for MIDI; the request comes with resuming, and suspending
    // adds none, so two resumes give a count of 2.
    EXPECT_EQ(host.calls().count(vst::audioMasterWantMidi), 0);
    instance->mainsChanged(true);
    EXPECT_EQ(host.calls().count(vst::audioMasterWantMidi), 1);
    instance->mainsChanged(false);
    instance->mainsChanged(true);
    EXPECT_EQ(host.calls().count(vst::audioMasterWantMidi), 2);
}

// The effect asks for the time on every audio call, whether or not the host has one, and
// follows the tempo the host's record gives.
TEST_F(InstanceTest, TimeRecordPresentOrAbsent) {
    vst::VstTimeInfo slow{};
    slow.sampleRate = kSampleRate;
    slow.tempo = 40.0;
    slow.flags = vst::kVstPpqPosValid | vst::kVstTempoValid;

    constexpr int kBlocks = 120;  // almost 3 s: enough for the tempo-synced oscillators to part
    Host absentHost, presentHost;
    presentHost.setTimeInfo(&slow);
    auto absent = start(absentHost);
    auto present = start(presentHost);
    ASSERT_TRUE(absent && present);
    // Both effects are fresh and get the same input, so a difference between the outputs comes
    // from the time record. At 40 beats per minute a beat lasts 1.5 s, or 66150 samples, so the
    // 122880 frames rendered cover nearly two beats.
    const auto withoutTime = renderReplacing(*absent, kBlocks);
    const auto withTime = renderReplacing(*present, kBlocks);
    EXPECT_EQ(absentHost.calls().count(vst::audioMasterGetTime), kBlocks);
    EXPECT_EQ(presentHost.calls().count(vst::audioMasterGetTime), kBlocks);
    EXPECT_NE(withoutTime, withTime);
}

TEST_F(InstanceTest, MidiControlChangesReachParameters) {
    Host host;
    auto instance = start(host);
    ASSERT_TRUE(instance);
    // Controllers 68 and up move parameters 0 and up, on any channel.
    const MidiMessage messages[] = {{0, 0xB0, 68, 0}, {10, 0xB5, 69, 127}};
    EXPECT_EQ(instance->processEvents(messages), 1);
    // One block is rendered before the parameters are read, so the check holds even if the changes
    // are applied during audio processing. The data bytes 0 and 127 are the ends of the MIDI range
    // and give exactly 0 and 1.
    renderReplacing(*instance, 1);
    EXPECT_EQ(instance->getParameter(0), 0.0f);
    EXPECT_EQ(instance->getParameter(1), 1.0f);
}

// process adds to what the buffers hold; processReplacing overwrites them.
TEST_F(InstanceTest, BothAudioEntriesAgree) {
    // Rendering advances an effect's state, so each entry gets a fresh instance; running both on
    // one would compare different moments.
    Host replacingHost, accumulatingHost;
    auto replacing = start(replacingHost);
    auto accumulating = start(accumulatingHost);
    ASSERT_TRUE(replacing && accumulating);
    StereoBlock a(kBlock), b(kBlock);
    // Starting from 1 rather than 0 tells adding from overwriting: with zeros both entries would
    // leave the same samples.
    std::fill(b.outLeft.begin(), b.outLeft.end(), 1.0f);
    std::fill(b.outRight.begin(), b.outRight.end(), 1.0f);
    replacing->mainsChanged(true);
    accumulating->mainsChanged(true);
    replacing->processReplacing(a.inputs(), a.outputs(), kBlock);
    accumulating->process(b.inputs(), b.outputs(), kBlock);
    for (int i = 0; i < kBlock; ++i) {
        // The comparison allows a few units in the last place, since the sum may be rounded
        // differently inside the effect than here.
        ASSERT_FLOAT_EQ(b.outLeft[i], 1.0f + a.outLeft[i]) << i;
        ASSERT_FLOAT_EQ(b.outRight[i], 1.0f + a.outRight[i]) << i;
    }
}

TEST_F(InstanceTest, TextRequestsComeBackAsStrings) {
    Host host;
    auto instance = start(host);
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->text(vst::effGetEffectName), "Kravnik II");
    EXPECT_EQ(instance->text(vst::effGetVendorString), "Qorv");
    EXPECT_EQ(instance->parameterName(0), "Dry/Wet");
    EXPECT_EQ(instance->parameterLabel(0), "%");
    // The name request has no index of its own and answers for the current program, so the program
    // is selected first.
    instance->setProgram(3);
    EXPECT_EQ(instance->program(), 3);
    EXPECT_EQ(instance->programName(), "Dentists Trash");
}

// Hosts ask for the editor's size before opening it; the rect comes back through ptr.
TEST_F(InstanceTest, EditorRectArrivesBeforeTheEditorOpens) {
    Host host;
    auto instance = start(host);
    ASSERT_TRUE(instance);
    const auto rect = instance->editGetRect();
    EXPECT_EQ(rect.answer, 1);
    ASSERT_NE(rect.rect, nullptr);
    // The size is taken as a difference of edges, so the test does not require the rect to start
    // at 0.
    EXPECT_EQ(rect.rect->right - rect.rect->left, 512);
    EXPECT_EQ(rect.rect->bottom - rect.rect->top, 237);
    instance->editIdle();  // before any open: must be harmless
}
