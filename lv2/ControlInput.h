// Reads the control port's atom sequence of one run call: MIDI control changes go to the
// effect, time:Position objects update the transport. Every size is checked against the
// sequence's own, so a malformed sequence ends the reading early instead of reading past it.
// Audio thread; allocates nothing.
#pragma once

#include <cstdint>

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include "HostTransport.h"

class FormatEffect;

struct ControlUrids {
    LV2_URID atomSequence, atomObject, atomBlank, atomInt, atomLong, atomFloat, atomDouble,
        atomFrameTime, midiEvent, timePosition, timeBar, timeBarBeat, timeBeat, timeBeatUnit,
        timeBeatsPerBar, timeBeatsPerMinute, timeSpeed;

    explicit ControlUrids(const LV2_URID_Map& map);
};

// Reads `sequence` for a block of `frames` frames that starts at absolute frame `blockStart`.
// Event times outside the block count as its nearer end.
void readControl(const LV2_Atom_Sequence* sequence, std::uint32_t frames, std::int64_t blockStart,
                 const ControlUrids& urids, HostTransport& transport, FormatEffect& effect);
