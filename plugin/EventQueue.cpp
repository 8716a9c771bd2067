/*
 * Turns a host's MIDI list into entries of a fixed ring and hands them out oldest first. Writing
 * takes two steps, push then commit, and so does reading, take then release: the index moves in
 * the first step, the count in the second. The ring's invariant therefore holds only between
 * finished pairs, so each push needs its commit and each non-null take its release.
 */
#include "EventQueue.h"

namespace {

constexpr float kPerLevel = 1.0f / 127.0f;
constexpr int kFirstController = 68;
constexpr int kLastController = 97;

}  // namespace

void EventQueue::clear() {
    writeIndex = 0;
    readIndex = 0;
    count = 0;
    for (QueuedEvent& entry : entries) {
        entry = QueuedEvent{};
        entry.note = -1;
        entry.paramIndex = -1;
    }
}

QueuedEvent& EventQueue::push(std::int32_t channel, std::int32_t sampleOffset) {
    QueuedEvent& slot = entries[writeIndex];
    slot.sampleOffset = sampleOffset;
    slot.channel = channel;
    slot.kind = kEventParam;
    slot.note = -1;
    slot.reserved = 0;
    slot.paramIndex = -1;
    writeIndex = (writeIndex + 1) % kEventQueueSize;
    return slot;
}

const QueuedEvent* EventQueue::take() {
    if (count == 0) return nullptr;
    // The entry stays counted until release, so with 1024 waiting the ring still reads full, and a
    // caller that checks before push cannot overwrite it while it is being handled.
    const QueuedEvent* slot = &entries[readIndex];
    readIndex = (readIndex + 1) % kEventQueueSize;
    return slot;
}

void EventQueue::queueMidi(const vst::VstEvents& list) {
    // The list holds numEvents pointers, more than the two its declaration shows.
    vst::VstEvent* const* items = list.events;
    for (std::int32_t i = 0; i < list.numEvents; ++i) {
        const vst::VstEvent* event = items[i];
        if (event == nullptr || event->type != vst::kVstMidiType) continue;
        // A full ring keeps what waits and drops the newcomer.
        if (full()) return;
        const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
        const auto status = static_cast<unsigned char>(midi->midiData[0]);
        const auto data1 = static_cast<unsigned char>(midi->midiData[1]);
        const auto data2 = static_cast<unsigned char>(midi->midiData[2]);
        const std::int32_t channel = status & 0x0F;
        const int message = status & 0xF0;
        if (message == 0x80 || message == 0x90) {
            // In MIDI a note-on with velocity 0 means note-off, so both forms end in the same
            // branch below.
            const int velocity = message == 0x80 ? 0 : data2;
            QueuedEvent& slot = push(channel, midi->deltaFrames);
            slot.note = data1;
            if (velocity > 0) {
                slot.velocity = velocity;
                slot.kind = kEventNoteOn;
                slot.value = static_cast<float>(velocity) * kPerLevel;
            } else {
                slot.kind = kEventNoteOff;
            }
            commit();
        } else if (message == 0xB0) {
            queueController(channel, data1, data2, midi->deltaFrames);
        }
    }
}

void EventQueue::queueController(std::int32_t channel, std::int32_t controller, std::int32_t level,
                                 std::int32_t sampleOffset) {
    // Room is tested here too, because push itself does not check for it.
    if (controller < kFirstController || controller > kLastController || full()) return;
    QueuedEvent& slot = push(channel, sampleOffset);
    // Controller 74 at level 127 becomes parameter 6 with value 1.0.
    slot.paramIndex = controller - kFirstController;
    slot.value = static_cast<float>(level) * kPerLevel;
    commit();
}
