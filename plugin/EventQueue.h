// The ring of MIDI-driven parameter changes. The host's event delivery fills it and the block
// processor drains it at its next control-rate update; hosts never run the two at once, so the
// ring needs no lock. Invariant: readIndex + count == writeIndex (mod kEventQueueSize).
#pragma once

#include <cstdint>

#include "VstInterface.h"

inline constexpr std::int32_t kEventQueueSize = 1024;

// A control change as the drain applies it: the parameter and its new value.
struct QueuedEvent {
    std::int32_t paramIndex;
    float value;
};

class EventQueue {
public:
    void clear();
    bool full() const { return count == kEventQueueSize; }
    // Queues a change unless the ring is full, in which case the newest is dropped.
    void push(std::int32_t paramIndex, float value);
    // The oldest waiting entry, or null; `release` counts it handled.
    const QueuedEvent* take();
    void release() { count = count > 0 ? count - 1 : 0; }

    std::int32_t waiting() const { return count; }
    std::int32_t readPosition() const { return readIndex; }
    std::int32_t writePosition() const { return writeIndex; }

    // Queues the control changes 68..97 of a host's list; the rest (notes too, which move
    // nothing), and anything arriving while the ring is full, is dropped.
    void queueMidi(const vst::VstEvents& events);
    // Queues control change `controller` at `level` (0..127) as the change of parameter
    // controller - 68 to level / 127 when it is one of 68..97; the rest is dropped.
    void queueController(std::int32_t controller, std::int32_t level);

private:
    std::int32_t writeIndex = 0;
    std::int32_t readIndex = 0;
    std::int32_t count = 0;
    QueuedEvent entries[kEventQueueSize] = {};
};
