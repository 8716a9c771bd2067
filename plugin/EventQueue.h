// The ring of MIDI-driven parameter changes. The host's event delivery fills it and the block
// processor drains it at its next control-rate update; hosts never run the two at once, so the
// ring needs no lock. Invariant: readIndex + count == writeIndex (mod kEventQueueSize).
#pragma once

#include <cstdint>

#include "VstInterface.h"

inline constexpr std::int32_t kEventQueueSize = 1024;

enum QueuedEventKind : std::int32_t {
    kEventParam = 1,
    kEventNoteOn = 2,
    kEventNoteOff = 4,
};

struct QueuedEvent {
    std::int32_t sampleOffset;
    std::int32_t kind;
    std::int32_t channel;
    std::int32_t note;  // -1 for a parameter change
    std::int32_t reserved;
    std::int32_t paramIndex;  // -1 for a note
    std::int32_t velocity;
    float value;
};

class EventQueue {
public:
    void clear();
    bool full() const { return count == kEventQueueSize; }
    // Fills the slot at writeIndex as a parameter change of the channel and advances; the
    // caller completes it and commits. Callers check `full` first: a full ring drops the newest.
    QueuedEvent& push(std::int32_t channel, std::int32_t sampleOffset);
    void commit() { count = count < kEventQueueSize ? count + 1 : kEventQueueSize; }
    // The oldest waiting entry, or null; `release` counts it handled.
    const QueuedEvent* take();
    void release() { count = count > 0 ? count - 1 : 0; }

    std::int32_t waiting() const { return count; }
    std::int32_t readPosition() const { return readIndex; }
    std::int32_t writePosition() const { return writeIndex; }

    // Queues the MIDI events of a host's list: control changes 68..97 and notes; the rest,
    // and anything arriving while the ring is full, is dropped.
    void queueMidi(const vst::VstEvents& events);
    // Queues control change `controller` at `level` (0..127) as a parameter change when it
    // is one of 68..97 (parameters 0..29, level / 127); the rest, and anything arriving while
    // the ring is full, is dropped.
    void queueController(std::int32_t channel, std::int32_t controller, std::int32_t level,
                         std::int32_t sampleOffset);

private:
    std::int32_t writeIndex = 0;
    std::int32_t readIndex = 0;
    std::int32_t count = 0;
    QueuedEvent entries[kEventQueueSize] = {};
};
