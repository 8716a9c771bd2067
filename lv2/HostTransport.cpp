#include "HostTransport.h"

#include <cmath>

namespace {

constexpr double kPerMinute = 1.0 / 60.0;
constexpr double kMaxTempo = 1e6;
// Time signatures beyond this are nonsense; the bound keeps their whole parts within an int.
constexpr double kMaxSignature = 1024.0;

bool isFinite(double v) { return std::isfinite(v); }
bool inSignature(double v) { return v > 0.0 && v <= kMaxSignature; }

}  // namespace

void HostTransport::update(std::int64_t frame, const PositionFields& position) {
    if (numWaiting == kMaxWaiting) {
        take(waiting[0].frame, waiting[0].fields);
        dropFirstWaiting(1);
    }
    // The control and time ports are read one after the other, so frames may arrive out of order.
    int at = numWaiting;
    for (; at > 0 && waiting[at - 1].frame > frame; --at) waiting[at] = waiting[at - 1];
    waiting[at] = {frame, position};
    ++numWaiting;
}

std::int64_t HostTransport::spanEnd(std::int64_t frame, std::int64_t end) const {
    for (int i = 0; i < numWaiting; ++i) {
        if (waiting[i].frame > frame) return waiting[i].frame < end ? waiting[i].frame : end;
    }
    return end;
}

void HostTransport::dropFirstWaiting(int count) {
    for (int i = count; i < numWaiting; ++i) waiting[i - count] = waiting[i];
    numWaiting -= count;
}

void HostTransport::take(std::int64_t frame, const PositionFields& p) {
    // The position so far, at this frame, before any field changes how it moves.
    const double carried = quarterNotesAt(frame);
    if (p.hasTempo && isFinite(p.beatsPerMinute) && p.beatsPerMinute > 0.0 &&
        p.beatsPerMinute <= kMaxTempo) {
        beatsPerMinute = p.beatsPerMinute;
    }
    if (p.hasSpeed && isFinite(p.speed)) speed = p.speed;
    if (p.hasBeatUnit && inSignature(p.beatUnit)) beatUnit = p.beatUnit;
    if (p.hasBeatsPerBar && inSignature(p.beatsPerBar)) beatsPerBar = p.beatsPerBar;

    double beats = 0.0;
    bool placed = false;
    if (p.hasBeat && isFinite(p.beat)) {
        beats = p.beat;
        placed = true;
    } else if (p.hasBar && p.hasBarBeat && isFinite(p.bar) && isFinite(p.barBeat)) {
        beats = p.bar * beatsPerBar + p.barBeat;
        placed = isFinite(beats);
    }
    anchorFrame = frame;
    if (placed) {
        // Quarter notes, whatever the beat unit: the engine counts bars of four of them.
        anchorQuarterNotes = beatUnit == 4.0 ? beats : beats * 4.0 / beatUnit;
        known = true;
    } else {
        anchorQuarterNotes = carried;
        known = known || p.hasTempo || p.hasSpeed;
    }
}

double HostTransport::quarterNotesAt(std::int64_t frame) const {
    if (!known) return 0.0;
    if (speed == 0.0 || frame == anchorFrame) return anchorQuarterNotes;
    // The difference is negative when a position arrived inside the block and the record is asked
    // for its start. At 48000 Hz, 120 BPM and speed 1, 24000 frames move it by 1.0.
    const double moved = static_cast<double>(frame - anchorFrame) / sampleRate * beatsPerMinute *
                         kPerMinute * speed;
    return isFinite(moved) ? anchorQuarterNotes + moved : anchorQuarterNotes;
}

const engine::Transport* HostTransport::recordAt(std::int64_t frame) {
    int taken = 0;
    for (; taken < numWaiting && waiting[taken].frame <= frame; ++taken) take(waiting[taken].frame, waiting[taken].fields);
    dropFirstWaiting(taken);
    if (!known) return nullptr;
    record.sampleRate = sampleRate;
    record.position = quarterNotesAt(frame);
    record.tempo = beatsPerMinute;
    record.positionValid = true;
    record.tempoValid = true;
    return &record;
}
