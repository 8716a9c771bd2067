// The host's transport as time:Position objects tell it, turned into the engine's transport
// record the effect follows once per block. Hosts send a position when the transport changes
// (start, stop, relocation, tempo), some on every cycle; in between the position moves on at
// the last tempo and speed:
//     quarter notes at frame f = anchor + (f - anchorFrame) / rate * tempo / 60 * speed
// A stopped transport (speed 0) therefore stands still, and the block processor then runs its
// own clock at the host's tempo, as it does for a VST 2 host whose position stands still.
// Before the first position the record is null, as from a VST 2 host without time.
// Positions count from their own frame: the run call cuts its block where one arrives, and the
// span after the cut gets the record that position gives, as a VST 2 host that had cut its
// block there would pass it.
// Beats and bar beats are in the host's beat unit and become quarter notes; the tempo is taken
// as the VST 2 host gives it, in quarter notes a minute, as Ardour sends it in every metre.
// Audio thread only.
#pragma once

#include <cstdint>

#include "Transport.h"

// The fields one time:Position carried; a field it lacks keeps the value held before.
struct PositionFields {
    bool hasBeat = false;
    double beat = 0.0;  // beats since the start of the timeline, in beat units
    bool hasBar = false;
    double bar = 0.0;
    bool hasBarBeat = false;
    double barBeat = 0.0;
    bool hasBeatsPerBar = false;
    double beatsPerBar = 4.0;
    bool hasBeatUnit = false;
    double beatUnit = 4.0;
    bool hasTempo = false;
    double beatsPerMinute = 120.0;
    bool hasSpeed = false;
    double speed = 0.0;
};

class HostTransport {
public:
    // Positions one block may hold before the earliest waiting one is taken at once (from the
    // span that starts next rather than at its own frame). Hosts send one or a few per block;
    // every instance holds the array, and more entries only cost memory each instance keeps.
    static constexpr int kMaxWaiting = 8;

    void setSampleRate(double rate) { sampleRate = rate; }
    // A position seen at absolute frame `frame` (frames counted since activation), taken when the
    // span that starts at that frame asks for its record. Non-finite values, tempos outside
    // (0, 1e6] and beat units or beats per bar outside (0, 1024] are ignored.
    void update(std::int64_t frame, const PositionFields& position);
    // Where the span that starts at `frame` ends: at the next waiting position after it, or at
    // `end`, whichever comes first.
    std::int64_t spanEnd(std::int64_t frame, std::int64_t end) const;
    // The record for a span that starts at absolute frame `frame`, after every position waiting
    // up to that frame; null before any position. Valid until the next call.
    const engine::Transport* recordAt(std::int64_t frame);

private:
    struct Waiting {
        std::int64_t frame;
        PositionFields fields;
    };

    void take(std::int64_t frame, const PositionFields& position);
    void dropFirstWaiting(int count);
    double quarterNotesAt(std::int64_t frame) const;

    Waiting waiting[kMaxWaiting];
    int numWaiting = 0;  // in order of frame, as they arrived among equal frames

    bool known = false;
    double sampleRate = 44100.0;
    double anchorQuarterNotes = 0.0;
    std::int64_t anchorFrame = 0;
    double beatsPerMinute = 120.0;
    double speed = 0.0;
    double beatsPerBar = 4.0;
    double beatUnit = 4.0;
    engine::Transport record{};
};
