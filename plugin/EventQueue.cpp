#include "EventQueue.h"

namespace {

constexpr float kPerLevel = 1.0f / 127.0f;
constexpr int kFirstController = 68;
constexpr int kLastController = 97;
constexpr int kControlChange = 0xB0;

}  // namespace

void EventQueue::clear() {
    writeIndex = 0;
    readIndex = 0;
    count = 0;
    for (QueuedEvent& entry : entries) entry = QueuedEvent{-1, 0.0f};
}

void EventQueue::push(std::int32_t paramIndex, float value) {
    if (full()) return;
    entries[writeIndex] = QueuedEvent{paramIndex, value};
    writeIndex = (writeIndex + 1) % kEventQueueSize;
    ++count;
}

const QueuedEvent* EventQueue::take() {
    if (count == 0) return nullptr;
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
        const auto controller = static_cast<unsigned char>(midi->midiData[1]);
        const auto level = static_cast<unsigned char>(midi->midiData[2]);
        if ((status & 0xF0) != kControlChange) continue;
        queueController(controller, level);
    }
}

void EventQueue::queueController(std::int32_t controller, std::int32_t level) {
    if (controller < kFirstController || controller > kLastController) return;
    push(controller - kFirstController, static_cast<float>(level) * kPerLevel);
}
