// The buses: one stereo input, one stereo output and an event input; other arrangements are
// refused and leave the buses stereo; 64-bit samples are refused.
#include <gtest/gtest.h>

#include "Vst3Fixture.h"

using namespace vst3test;

// Index 0 must describe a bus wherever a count of 1 is expected, and index 1, one past the end,
// must be refused.
TEST(Vst3Buses, OneStereoInputOneStereoOutputAndAnEventInput) {
    auto plugin = newPlugin(false);
    vst3::IComponent* c = plugin->component();
    EXPECT_EQ(c->getBusCount(vst3::kAudio, vst3::kInput), 1);
    EXPECT_EQ(c->getBusCount(vst3::kAudio, vst3::kOutput), 1);
    EXPECT_EQ(c->getBusCount(vst3::kEvent, vst3::kInput), 1);
    EXPECT_EQ(c->getBusCount(vst3::kEvent, vst3::kOutput), 0);
    for (std::int32_t dir : {vst3::kInput, vst3::kOutput}) {
        vst3::BusInfo bus{};
        ASSERT_EQ(c->getBusInfo(vst3::kAudio, dir, 0, bus), vst3::kResultOk);
        EXPECT_EQ(bus.channelCount, 2);
        EXPECT_EQ(bus.busType, vst3::kMain);
        // Masking first lets the bus carry other flags without failing the check.
        EXPECT_EQ(bus.flags & vst3::BusInfo::kDefaultActive, vst3::BusInfo::kDefaultActive);
        EXPECT_EQ(c->getBusInfo(vst3::kAudio, dir, 1, bus), vst3::kInvalidArgument);
    }
    vst3::BusInfo events{};
    ASSERT_EQ(c->getBusInfo(vst3::kEvent, vst3::kInput, 0, events), vst3::kResultOk);
    EXPECT_EQ(events.mediaType, vst3::kEvent);
    // The event output count is 0, so even index 0 names no bus and activation must fail as a bad
    // argument.
    EXPECT_EQ(c->activateBus(vst3::kEvent, vst3::kOutput, 0, 1), vst3::kInvalidArgument);
}

// All cases run on one instance, so a refusal that altered the buses would show up in the checks
// that follow it.
TEST(Vst3Buses, OnlyStereoToStereoIsAcceptedAndTheBusesStayStereo) {
    auto plugin = newPlugin(false);
    vst3::IAudioProcessor* p = plugin->processor();
    vst3::SpeakerArrangement mono = vst3::kSpeakerL;
    vst3::SpeakerArrangement stereo = vst3::kStereo;
    vst3::SpeakerArrangement surround = 0x3F;  // 5.1
    vst3::SpeakerArrangement two[2] = {vst3::kStereo, vst3::kStereo};
    // A count goes with each pointer because the call takes an array of arrangements per
    // direction, one entry per bus.
    struct Case {
        vst3::SpeakerArrangement* in;
        std::int32_t ins;
        vst3::SpeakerArrangement* out;
        std::int32_t outs;
    };
    // The cases vary one thing at a time: channel width on both sides or on one, then two buses
    // each way, no input bus, and last a null array whose count still claims one entry.
    for (const Case& refused : {Case{&mono, 1, &mono, 1}, Case{&stereo, 1, &mono, 1}, Case{&mono, 1, &stereo, 1},
                                Case{&surround, 1, &surround, 1}, Case{two, 2, two, 2}, Case{&stereo, 0, &stereo, 1},
                                Case{nullptr, 1, nullptr, 1}}) {
        EXPECT_EQ(p->setBusArrangements(refused.in, refused.ins, refused.out, refused.outs), vst3::kResultFalse);
        for (std::int32_t dir : {vst3::kInput, vst3::kOutput}) {
            // Starts at 0, which is not the stereo value, so the comparison passes only if the
            // call really wrote the arrangement.
            vst3::SpeakerArrangement arrangement = 0;
            ASSERT_EQ(p->getBusArrangement(dir, 0, arrangement), vst3::kResultOk);
            EXPECT_EQ(arrangement, vst3::kStereo);
        }
    }
    // The earlier refusals must not stop a valid request from being accepted afterwards.
    EXPECT_EQ(p->setBusArrangements(&stereo, 1, &stereo, 1), vst3::kResultTrue);
    vst3::SpeakerArrangement arrangement = 0;
    EXPECT_EQ(p->getBusArrangement(vst3::kOutput, 1, arrangement), vst3::kInvalidArgument);
}

TEST(Vst3Buses, ThirtyTwoBitSamplesOnly) {
    auto plugin = newPlugin(false);
    vst3::IAudioProcessor* p = plugin->processor();
    EXPECT_EQ(p->canProcessSampleSize(vst3::kSample32), vst3::kResultTrue);
    EXPECT_EQ(p->canProcessSampleSize(vst3::kSample64), vst3::kResultFalse);
    // Only the sample size is meant to be unacceptable here. The check takes any result but
    // success, so the exact error code is not pinned down.
    vst3::ProcessSetup doubles{vst3::kRealtime, vst3::kSample64, 512, kRate};
    EXPECT_NE(p->setupProcessing(doubles), vst3::kResultOk);
    EXPECT_EQ(p->getLatencySamples(), 0u);
}
