// The host's transport as hosts send it through time:Position, against the VST 2 module given the
// time records a VST 2 host gives for the same song, bit for bit, with every oscillator synced
// so that a position off by a frame's worth shows. A host that moves its transport in the middle
// of a block is, for the VST 2 module, a host that cut its block there.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "LilvHost.h"
#include "LoadedModule.h"

namespace {

using moduletest::Stereo;

constexpr double kRate = 44100.0;
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// One time:Position a host sends, at a frame of its block, on the MIDI port or the time port.
struct Sent {
    std::uint32_t frame;
    lv2test::Position position;
};

// A song as the two kinds of host play it: the LV2 host's blocks and what it sends in each;
// the VST 2 host's record for a call that starts at an absolute frame (none: no time).
struct Song {
    std::string name;
    std::vector<std::uint32_t> blocks;
    std::function<std::vector<Sent>(std::size_t block, std::int64_t start)> sends;
    std::function<std::optional<vst::VstTimeInfo>(std::int64_t start)> vstTime;
};

vst::VstTimeInfo record(double quarterNotes, double tempo, bool playing) {
    vst::VstTimeInfo info{};
    info.sampleRate = kRate;
    info.ppqPos = quarterNotes;
    info.tempo = tempo;
    info.flags = vst::kVstPpqPosValid | vst::kVstTempoValid | (playing ? vst::kVstTransportPlaying : 0);
    return info;
}

// Where a transport that stood at `anchor` quarter notes at frame `from` stands at `frame`,
// moving at `tempo` quarter notes a minute times `speed`.
double movedOn(double anchor, std::int64_t from, std::int64_t frame, double tempo, double speed) {
    if (frame == from || speed == 0.0) return anchor;
    return anchor + static_cast<double>(frame - from) / kRate * tempo * (1.0 / 60.0) * speed;
}

// A position as Ardour sends it: the bar as a whole number, the beat within it as a float (the
// VST 2 host's position is the same number of quarter notes).
lv2test::Position barAndBeat(double beats, double beatsPerBar, double beatUnit, double tempo, double speed) {
    const double bar = std::floor(beats / beatsPerBar);
    return {kNan, tempo, speed, beatUnit, beatsPerBar, bar, beats - bar * beatsPerBar};
}
double quarterNotesOf(const lv2test::Position& p) {
    const double barBeat = static_cast<float>(p.barBeat);
    return (p.bar * p.beatsPerBar + barBeat) * 4.0 / p.beatUnit;
}

std::vector<std::uint32_t> blocksOf(std::uint32_t size, int count) { return std::vector<std::uint32_t>(count, size); }

// Ardour: while it pre-rolls, one position at speed 0 where the song starts, and again at the
// end of the pre-roll, in a block cut short there; then one position at the start of every
// block at speed 1. In `metre`: beats a bar, beat unit.
Song ardour(const std::string& name, double beatsPerBar, double beatUnit) {
    constexpr int kPreRoll = 8;
    constexpr std::int64_t kRollStart = kPreRoll * 1024 + 768;
    constexpr double kTempo = 120.0;
    std::vector<std::uint32_t> blocks = blocksOf(1024, kPreRoll);
    blocks.push_back(768);
    blocks.push_back(256);
    for (int b = 0; b < 40; ++b) blocks.push_back(1024);
    // The song in beats of its unit at an absolute frame, once rolling.
    auto beatsAt = [=](std::int64_t frame) {
        return frame <= kRollStart ? 0.0 : static_cast<double>(frame - kRollStart) / kRate * kTempo / 60.0 * beatUnit / 4.0;
    };
    Song song{name, blocks, nullptr, nullptr};
    song.sends = [=](std::size_t block, std::int64_t start) -> std::vector<Sent> {
        if (block != 0 && block < static_cast<std::size_t>(kPreRoll)) return {};
        const double speed = start < kRollStart ? 0.0 : 1.0;
        return {{0, barAndBeat(beatsAt(start), beatsPerBar, beatUnit, kTempo, speed)}};
    };
    song.vstTime = [=](std::int64_t start) -> std::optional<vst::VstTimeInfo> {
        const bool playing = start >= kRollStart;
        return record(quarterNotesOf(barAndBeat(beatsAt(start), beatsPerBar, beatUnit, kTempo, 1.0)), kTempo, playing);
    };
    return song;
}

// One position at the start, then only where the transport changes: a relocation with a new
// tempo in the middle of block 5, a stop in the middle of block 9, a start again at block 13.
// Between them the position moves on at the tempo.
Song changesWithinBlocks() {
    constexpr std::int64_t kRelocate = 5 * 512 + 300, kStop = 9 * 512 + 77, kStart = 13 * 512;
    constexpr double kFirstTempo = 133.0, kSecondTempo = 97.0;
    const double stopAt = movedOn(0.5, kRelocate, kStop, kSecondTempo, 1.0);
    Song song{"ChangesWithinBlocks", blocksOf(512, 30), nullptr, nullptr};
    song.sends = [=](std::size_t block, std::int64_t) -> std::vector<Sent> {
        switch (block) {
            case 0: return {{0, {8.0, kFirstTempo, 1.0}}};
            case 5: return {{300, {0.5, kSecondTempo, 1.0}}};
            case 9: return {{77, {stopAt, kSecondTempo, 0.0}}};
            case 13: return {{0, {stopAt, kSecondTempo, 1.0}}};
            default: return {};
        }
    };
    song.vstTime = [=](std::int64_t start) -> std::optional<vst::VstTimeInfo> {
        if (start < kRelocate) return record(movedOn(8.0, 0, start, kFirstTempo, 1.0), kFirstTempo, true);
        if (start < kStop) return record(movedOn(0.5, kRelocate, start, kSecondTempo, 1.0), kSecondTempo, true);
        if (start < kStart) return record(stopAt, kSecondTempo, false);
        return record(movedOn(stopAt, kStart, start, kSecondTempo, 1.0), kSecondTempo, true);
    };
    return song;
}

// One position given as bar and bar beat only, then the transport runs on by itself.
Song barAndBeatOnce(const std::string& name, double beatsPerBar, double beatUnit) {
    constexpr double kTempo = 111.0;
    const lv2test::Position start = barAndBeat(3 * beatsPerBar + 1.25, beatsPerBar, beatUnit, kTempo, 1.0);
    Song song{name, blocksOf(1024, 40), nullptr, nullptr};
    song.sends = [=](std::size_t block, std::int64_t) -> std::vector<Sent> {
        if (block != 0) return {};
        return {{0, start}};
    };
    song.vstTime = [=](std::int64_t frame) -> std::optional<vst::VstTimeInfo> {
        return record(movedOn(quarterNotesOf(start), 0, frame, kTempo, 1.0), kTempo, true);
    };
    return song;
}

struct Case {
    Song song;
    bool timePort;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.song.name << (c.timePort ? " on the time port" : " on the MIDI port"); }

// Every oscillator synced to a short cycle, so that the position shows at every update.
void synced(std::vector<float>& values) {
    const float rates[moduletest::kNumLfos] = {0.47f, 0.48f, 0.45f, 0.46f, 0.42f};  // 1/8, 1/16, 1/4, 1/2, 1/1 bar
    for (int a = 0; a < moduletest::kNumLfos; ++a) {
        values[moduletest::lfoRate(a)] = rates[a];
        values[moduletest::lfoDepth(a)] = 0.6f;
        values[moduletest::lfoShape(a)] = 0.25f;  // saw
        values[moduletest::lfoOffset(a)] = 0.0f;
    }
    values[moduletest::lfoShape(moduletest::kDriveLfo)] = 0.7f;  // square
}

std::size_t lengthOf(const Song& song) {
    std::size_t frames = 0;
    for (std::uint32_t b : song.blocks) frames += b;
    return frames;
}

// The VST 2 module, its calls cut where the LV2 host sends a position within a block.
Stereo renderVst(const Song& song, const std::vector<float>& values, const Stereo& input, bool withTime) {
    moduletest::Plugin fx(static_cast<float>(kRate), 1024);
    fx.setParameters(values);
    Stereo in = input;
    Stereo out(in.frames());
    vst::VstTimeInfo info{};
    std::int64_t start = 0;
    for (std::size_t b = 0; b < song.blocks.size(); ++b) {
        std::vector<std::int64_t> cuts = {start};
        for (const Sent& s : song.sends(b, start)) {
            if (s.frame > 0 && s.frame < song.blocks[b]) cuts.push_back(start + s.frame);
        }
        cuts.push_back(start + song.blocks[b]);
        for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
            const std::optional<vst::VstTimeInfo> time = withTime ? song.vstTime(cuts[c]) : std::nullopt;
            if (time) info = *time;
            fx.host().setTimeInfo(time ? &info : nullptr);
            const auto at = static_cast<std::size_t>(cuts[c]);
            float* ins[2] = {in.ch[0].data() + at, in.ch[1].data() + at};
            float* outs[2] = {out.ch[0].data() + at, out.ch[1].data() + at};
            fx->processReplacing(ins, outs, static_cast<vst::VstInt32>(cuts[c + 1] - cuts[c]));
        }
        start += song.blocks[b];
    }
    fx.host().setTimeInfo(nullptr);
    return out;
}

Stereo renderLv2(lv2test::World& world, const Case& c, const std::vector<float>& values, const Stereo& input) {
    lv2test::Instance fx(world, kRate);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(kNumParams); ++i) fx.control(i) = values[i];
    Stereo in = input;
    Stereo out(in.frames());
    std::int64_t start = 0;
    for (std::size_t b = 0; b < c.song.blocks.size(); ++b) {
        for (const Sent& s : c.song.sends(b, start)) {
            if (c.timePort) {
                fx.timePortPosition(s.frame, s.position);
            } else {
                fx.position(s.frame, s.position);
            }
        }
        const auto at = static_cast<std::size_t>(start);
        fx.run(in.ch[0].data() + at, in.ch[1].data() + at, out.ch[0].data() + at, out.ch[1].data() + at,
               c.song.blocks[b]);
        start += c.song.blocks[b];
    }
    return out;
}

class Transport : public ::testing::TestWithParam<Case> {
protected:
    static lv2test::World& world() {
        static lv2test::World shared;
        return shared;
    }
};

TEST_P(Transport, synced_oscillators_follow_the_song_as_the_vst2_module_does) {
    const Case& c = GetParam();
    moduletest::Plugin reference;
    std::vector<float> values = reference.parameters();
    synced(values);
    const Stereo input = moduletest::testSignal(lengthOf(c.song), 11);
    const Stereo expected = renderVst(c.song, values, input, true);
    // The song moves the oscillators: without time the module sounds otherwise.
    ASSERT_NE(moduletest::firstDifference(expected, renderVst(c.song, values, input, false)), -1)
        << "the song's positions changed nothing";
    const Stereo actual = renderLv2(world(), c, values, input);
    EXPECT_EQ(moduletest::firstDifference(expected, actual), -1) << moduletest::describeDifference(expected, actual);
}

std::vector<Case> cases() {
    std::vector<Case> list;
    for (bool timePort : {true, false}) {
        for (const Song& song : {ardour("Ardour", 4.0, 4.0), ardour("Ardour68", 6.0, 8.0), ardour("Ardour22", 2.0, 2.0),
                                 ardour("Ardour34", 3.0, 4.0), ardour("Ardour74", 7.0, 4.0), changesWithinBlocks(),
                                 barAndBeatOnce("BarAndBeat34", 3.0, 4.0), barAndBeatOnce("BarAndBeat74", 7.0, 4.0),
                                 barAndBeatOnce("BarAndBeat68", 6.0, 8.0), barAndBeatOnce("BarAndBeat22", 2.0, 2.0)}) {
            list.push_back({song, timePort});
        }
    }
    return list;
}

INSTANTIATE_TEST_SUITE_P(Songs, Transport, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.song.name + (info.param.timePort ? "_TimePort" : "_MidiPort");
                         });

}  // namespace
