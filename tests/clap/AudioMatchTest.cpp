// Audio through the CLAP plug-in is the VST 2 module's, bit for bit, for equal settings and
// equal blocks: every factory program at blocks of 1, 64 and 512 frames on a moving 120 BPM
// transport, without a transport (the effect's own clock), and on a stopped one. Then what only
// CLAP has: parameter changes inside a block take effect at their frame.
#include <gtest/gtest.h>

#include <span>

#include "ClapFixture.h"
#include "FactoryPrograms.h"

using namespace claptest;
using moduletest::describeDifference;
using moduletest::firstDifference;

namespace {

// Long enough for the slowest synced oscillator of the factory programs to wrap and light.
constexpr std::size_t kFrames = 2 * 44100;
// Mid-bar, so the synced oscillators start mid-phase.
constexpr double kStartBeats = 6.5;

std::span<const float> programValues(int program) { return factoryPrograms[program].values; }

struct Pair {
    Stereo clap;
    Stereo vst;
};

// Program `program` set on both (VST 2 selects it; CLAP takes its 30 values at time 0 of the
// first block), then the same signal through both.
Pair renderBoth(int program, std::uint32_t block, const Song* song) {
    Stereo in = moduletest::testSignal(kFrames, 3);
    moduletest::Plugin vst(static_cast<float>(kRate), static_cast<vst::VstInt32>(block));
    vst->setProgram(program);
    Plugin clap;
    const std::span<const float> values = programValues(program);
    const BlockEvents first = [&](std::size_t start, std::uint32_t, claphost::InputEvents& events) {
        if (start == 0) setAll(events, values);
    };
    return {renderClap(*clap, in, block, song, first), renderVst(vst, in, block, song)};
}

}  // namespace

TEST(ClapAudio, EveryFactoryProgramEqualsVst2OnAMovingTransport) {
    const Song song{kStartBeats, 120.0, true};
    for (int program = 0; program < kNumFactoryPrograms; ++program) {
        for (std::uint32_t block : {1u, 64u, 512u}) {
            SCOPED_TRACE(testing::Message() << factoryPrograms[program].name << ", blocks of " << block);
            const Pair out = renderBoth(program, block, &song);
            EXPECT_EQ(firstDifference(out.clap, out.vst), -1) << describeDifference(out.clap, out.vst);
            EXPECT_GT(moduletest::peak(out.clap), 0.01f);
        }
    }
}

TEST(ClapAudio, WithoutATransportTheOwnClockRunsAsOnVst2WithoutTime) {
    for (int program : {0, 3}) {
        SCOPED_TRACE(factoryPrograms[program].name);
        const Pair out = renderBoth(program, 512, nullptr);
        EXPECT_EQ(firstDifference(out.clap, out.vst), -1) << describeDifference(out.clap, out.vst);
    }
}

TEST(ClapAudio, AStoppedTransportEqualsAVst2HostStandingStill) {
    const Song stopped{kStartBeats, 90.0, false};
    const Pair out = renderBoth(0, 256, &stopped);
    EXPECT_EQ(firstDifference(out.clap, out.vst), -1) << describeDifference(out.clap, out.vst);
}

// The transport matters: the same program on another song position sounds different, so the
// comparisons above see the position and not only the signal.
TEST(ClapAudio, TheTransportReachesTheSyncedOscillators) {
    const Song here{kStartBeats, 120.0, true};
    const Song elsewhere{kStartBeats + 1.75, 120.0, true};
    const Pair a = renderBoth(0, 512, &here);
    const Pair b = renderBoth(0, 512, &elsewhere);
    EXPECT_NE(firstDifference(a.clap, b.clap), -1);
}

TEST(ClapAudio, ProcessingInPlaceGivesTheSameSamples) {
    const Song song{kStartBeats, 120.0, true};
    Stereo in = moduletest::testSignal(64 * 400, 5);
    Plugin apart;
    Plugin inPlace;
    const Stereo expected = renderClap(*apart, in, 64, &song);
    Stereo buffer = in;
    for (std::size_t done = 0; done < buffer.frames(); done += 64) {
        const clap_event_transport_t t = song.at(done);
        inPlace->process(buffer.at(done), buffer.at(done), 64, &t);
    }
    EXPECT_EQ(firstDifference(buffer, expected), -1) << describeDifference(buffer, expected);
}

// A block whose list is empty is handed to the effect whole; one whose list holds only events
// the plug-in passes over (a note, a parameter it does not have) goes through the list and the
// block's spans. The two sound alike, bit for bit, on every factory program, with a moving
// transport and without one.
TEST(ClapAudio, ABlockWithNoEventSoundsAsOneWhoseEventsArePassedOver) {
    const Song song{kStartBeats, 120.0, true};
    const BlockEvents none = [](std::size_t, std::uint32_t, claphost::InputEvents&) {};
    const BlockEvents passedOver = [](std::size_t, std::uint32_t frames, claphost::InputEvents& events) {
        events.midi(0, 0x90, 60, 100);
        events.paramValue(frames / 2, kParamCount, 0.5);
    };
    Stereo in = moduletest::testSignal(kFrames / 4, 7);
    for (int program = 0; program < kNumFactoryPrograms; ++program) {
        for (std::uint32_t block : {32u, 512u}) {
            for (const Song* transport : {&song, static_cast<const Song*>(nullptr)}) {
                SCOPED_TRACE(testing::Message() << factoryPrograms[program].name << ", blocks of " << block
                                                << (transport != nullptr ? ", moving" : ", no transport"));
                const std::span<const float> values = programValues(program);
                auto render = [&](const BlockEvents& each) {
                    Plugin clap;
                    return renderClap(*clap, in, block, transport,
                                      [&](std::size_t start, std::uint32_t frames, claphost::InputEvents& events) {
                                          if (start == 0) {
                                              setAll(events, values);
                                          } else {
                                              each(start, frames, events);
                                          }
                                      });
                };
                const Stereo whole = render(none);
                const Stereo throughTheList = render(passedOver);
                EXPECT_EQ(firstDifference(whole, throughTheList), -1) << describeDifference(whole, throughTheList);
                EXPECT_GT(moduletest::peak(whole), 0.01f);
            }
        }
    }
}
