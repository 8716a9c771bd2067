// The host's time record: present and moving, present and standing still, or absent. Audio is
// produced in every case; synced oscillators follow the host's position.
#include "LoadedModule.h"

#include <gtest/gtest.h>

#include <limits>

using namespace moduletest;

namespace {

enum class Transport { moving, standing, absent };

struct Clock {
    double startPpq = 0.0;
    double tempo = 120.0;
    // Position jump: from this call on the host reports `jump` quarter notes further on.
    int jumpAtCall = -1;
    double jump = 0.0;
};

// Renders `calls` host blocks of the test signal with the time record the transport gives.
Stereo play(Plugin& p, Transport transport, int calls, const Clock& clock = {}) {
    vst::VstTimeInfo info{};
    info.sampleRate = kRate;
    info.tempo = clock.tempo;
    info.ppqPos = clock.startPpq;
    info.flags = vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstTransportPlaying;
    p.host().setTimeInfo(transport == Transport::absent ? nullptr : &info);
    Stereo input = testSignal(static_cast<std::size_t>(calls) * kBlock);
    Stereo output(input.frames());
    for (int call = 0; call < calls; ++call) {
        if (call == clock.jumpAtCall) info.ppqPos += clock.jump;
        float* in[2] = {input.ch[0].data() + call * kBlock, input.ch[1].data() + call * kBlock};
        float* out[2] = {output.ch[0].data() + call * kBlock, output.ch[1].data() + call * kBlock};
        p->processReplacing(in, out, kBlock);
        if (transport == Transport::moving) {
            info.ppqPos += kBlock / kRate * info.tempo / 60.0;
            info.samplePos += kBlock;
        }
    }
    p.host().setTimeInfo(nullptr);
    return output;
}

std::vector<float> frames(const std::vector<float>& v, int fromCall, int toCall) {
    return {v.begin() + fromCall * kBlock, v.begin() + toCall * kBlock};
}

}  // namespace

TEST(TimeInfo, AudioWithEveryKindOfTransport) {
    constexpr int kCalls = 60;
    for (Transport t : {Transport::moving, Transport::standing, Transport::absent}) {
        SCOPED_TRACE(static_cast<int>(t));
        Plugin p;
        const Stereo out = play(p, t, kCalls);
        const Stereo in = testSignal(out.frames());
        for (int c = 0; c < 2; ++c) {
            EXPECT_TRUE(allFinite(out.ch[c]));
            EXPECT_NE(out.ch[c], in.ch[c]);
            EXPECT_NE(out.ch[c], std::vector<float>(out.frames(), 0.0f));
        }
        EXPECT_EQ(p.host().calls().count(vst::audioMasterGetTime), kCalls);
    }
}

// With no record the effect runs its own clock at 120 beats per minute from position 0: the same
// as a host that stands still at 0 with that tempo.
TEST(TimeInfo, NoRecordIsAHostStandingStillAtTheDefaultTempo) {
    constexpr int kCalls = 120;
    Plugin standing, absent, slower;
    const Stereo a = play(standing, Transport::standing, kCalls);
    const Stereo b = play(absent, Transport::absent, kCalls);
    Clock halfTempo;
    halfTempo.tempo = 60.0;
    const Stereo c = play(slower, Transport::standing, kCalls, halfTempo);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(sameValues(a, c));  // the standing host's tempo drives the clock
}

// The drive oscillator as a square over one bar: silent modulation in the first half of the
// bar, full drive in the second. A host that jumps by half a bar changes the sound from there on.
TEST(TimeInfo, ASyncedOscillatorFollowsTheHostPosition) {
    constexpr int kCalls = 16;
    constexpr int kJumpAt = 6;
    auto prepare = [](Plugin& p) {
        p->setParameter(kDrive, 0.0f);
        p->setParameter(lfoRate(kDriveLfo), 0.42f);    // one bar
        p->setParameter(lfoDepth(kDriveLfo), 1.0f);
        p->setParameter(lfoShape(kDriveLfo), 0.7f);    // square
        p->setParameter(lfoOffset(kDriveLfo), 0.0f);
    };
    Plugin steady, jumping, again;
    prepare(steady);
    prepare(jumping);
    prepare(again);
    Clock clock;
    clock.startPpq = 0.25;
    const Stereo a = play(steady, Transport::moving, kCalls, clock);
    const Stereo repeat = play(again, Transport::moving, kCalls, clock);
    clock.jumpAtCall = kJumpAt;
    clock.jump = 2.0;
    const Stereo b = play(jumping, Transport::moving, kCalls, clock);
    ASSERT_TRUE(a == repeat);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(frames(a.ch[c], 0, kJumpAt), frames(b.ch[c], 0, kJumpAt)) << c;
        EXPECT_NE(frames(a.ch[c], kJumpAt, kCalls), frames(b.ch[c], kJumpAt, kCalls)) << c;
        EXPECT_TRUE(allFinite(b.ch[c]));
    }
}

// Records no host should send: negative and non-finite positions, a tempo or sample rate of 0
// or not finite. The effect keeps producing finite audio from finite input.
TEST(TimeInfo, OddRecordsStillGiveFiniteAudio) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double sampleRate, tempo, ppqPos, stepPerCall;
    };
    const Case cases[] = {
        {kRate, 120, -7.3, 0.05},     {kRate, 120, -1e9, 0.05},   {kRate, 120, 0.0, -0.05},
        {kRate, 120, kNaN, 0},        {kRate, 120, kInf, 0},      {kRate, 120, -kInf, 0},
        {kRate, 120, 1e300, 1e290},   {0.0, 120, 0.0, 0},         {-kRate, 120, 0.0, 0},
        {kNaN, 120, 0.0, 0},          {1e-300, 120, 0.0, 0},      {kRate, 0.0, 0.0, 0},
        {kRate, -120, 0.0, 0},        {kRate, kNaN, 0.0, 0},      {kRate, 1e300, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.sampleRate << ", tempo " << c.tempo << ", position "
                                        << c.ppqPos << " moving by " << c.stepPerCall);
        for (int program : {0, 1, 4}) {
            Plugin p;
            p->setProgram(program);
            vst::VstTimeInfo info{};
            info.sampleRate = c.sampleRate;
            info.tempo = c.tempo;
            info.ppqPos = c.ppqPos;
            info.flags = vst::kVstPpqPosValid | vst::kVstTempoValid;
            p.host().setTimeInfo(&info);
            Stereo input = testSignal(kBlock);
            Stereo output(kBlock);
            std::size_t badCalls = 0;
            for (int call = 0; call < 60; ++call) {
                p->processReplacing(input.ptrs(), output.ptrs(), kBlock);
                if (!allFinite(output.ch[0]) || !allFinite(output.ch[1])) ++badCalls;
                info.ppqPos += c.stepPerCall;
            }
            p.host().setTimeInfo(nullptr);
            EXPECT_EQ(badCalls, 0u) << "program " << program;
            EXPECT_NE(output.ch[0], std::vector<float>(kBlock, 0.0f)) << "program " << program;
        }
    }
}
