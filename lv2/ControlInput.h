// Reads the control port's atom sequence of one run call: MIDI messages become the VST 2 event
// list the effect's processEvents takes, time:Position objects update the transport. Every
// size is checked against the sequence's own, so a malformed sequence ends the reading early
// instead of reading past it. Audio thread; allocates nothing.
#pragma once

#include <cstdint>

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include "HostTransport.h"
#include "VstInterface.h"

class CrushEffect;

struct ControlUrids {
    LV2_URID atomSequence, atomObject, atomBlank, atomInt, atomLong, atomFloat, atomDouble,
        atomFrameTime, midiEvent, timePosition, timeBar, timeBarBeat, timeBeat, timeBeatUnit,
        timeBeatsPerBar, timeBeatsPerMinute, timeSpeed;

    explicit ControlUrids(const LV2_URID_Map& map);
};

// The messages of one call, passed on in batches as a VST 2 host passes its event list.
class MidiBatch {
public:
    static constexpr int kCapacity = 256;

    MidiBatch();
    // Note on, note off and control change with both data bytes; the effect ignores the rest.
    void add(const std::uint8_t* message, std::uint32_t size, std::int32_t frame, CrushEffect& effect);
    void flush(CrushEffect& effect);

private:
    // Same layout as vst::VstEvents, with room for kCapacity pointers.
    struct List {
        vst::VstInt32 numEvents;
        vst::VstIntPtr reserved;
        vst::VstEvent* events[kCapacity];
    };
    List list{};
    vst::VstMidiEvent messages[kCapacity]{};
};

// Reads `sequence` for a block of `frames` frames that starts at absolute frame `blockStart`.
// Event times outside the block count as its nearer end.
void readControl(const LV2_Atom_Sequence* sequence, std::uint32_t frames, std::int64_t blockStart,
                 const ControlUrids& urids, MidiBatch& midi, HostTransport& transport,
                 CrushEffect& effect);
