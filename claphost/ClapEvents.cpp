/*
 * Fills fixed arrays of event slots and exposes them through CLAP's C list structs, whose
 * callbacks find their object again through ctx. Input events are appended before a call and read
 * back by index; output events are copied in as they are pushed and handed out afterwards as a
 * vector. Two helpers convert between quarter notes and CLAP's fixed-point song position.
 */
#include "ClapEvents.h"

#include <cmath>
#include <cstring>

namespace claphost {

namespace {

template <typename Event>
clap_event_header_t headerOf(std::uint32_t time, std::uint16_t type) {
    return {static_cast<std::uint32_t>(sizeof(Event)), time, CLAP_CORE_EVENT_SPACE_ID, type, 0};
}

}  // namespace

// The list's ctx holds this object's address, so the object must stay where it was built while the
// list is in use. The slots start uninitialised; get serves only those below count_.
InputEvents::InputEvents() : list_{this, sizeOf, get}, slots_(new EventSlot[kCapacity]) {}

EventSlot& InputEvents::append() {
    // A full list drops the newest: tests stay far below the capacity.
    if (count_ == kCapacity) return slots_[kCapacity - 1];
    return slots_[count_++];
}

void InputEvents::paramValue(std::uint32_t time, clap_id id, double value) {
    clap_event_param_value_t& e = append().paramValue;
    // Clearing first matters because a slot reused after clear() still holds its former event's
    // bytes.
    e = {};
    e.header = headerOf<clap_event_param_value_t>(time, CLAP_EVENT_PARAM_VALUE);
    e.param_id = id;
    // Minus one in these four fields is CLAP's wildcard: the value is for the whole parameter, not
    // one note.
    e.note_id = -1;
    e.port_index = -1;
    e.channel = -1;
    e.key = -1;
    e.value = value;
}

void InputEvents::midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                       std::uint16_t port) {
    clap_event_midi_t& e = append().midi;
    e = {};
    e.header = headerOf<clap_event_midi_t>(time, CLAP_EVENT_MIDI);
    e.port_index = port;
    e.data[0] = status;
    e.data[1] = data1;
    e.data[2] = data2;
}

void InputEvents::transport(std::uint32_t time, const clap_event_transport_t& transport) {
    clap_event_transport_t& e = append().transport;
    e = transport;
    // The caller's header is replaced, so the time given here wins over the one in the record.
    e.header = headerOf<clap_event_transport_t>(time, CLAP_EVENT_TRANSPORT);
}

void InputEvents::raw(const void* event, std::size_t bytes) {
    EventSlot& slot = append();
    // Bytes past a short event read as zero, while the header keeps whatever size the caller wrote
    // in it.
    std::memset(&slot, 0, sizeof slot);
    std::memcpy(&slot, event, bytes < sizeof slot ? bytes : sizeof slot);
}

std::uint32_t InputEvents::sizeOf(const clap_input_events_t* list) {
    return static_cast<const InputEvents*>(list->ctx)->count_;
}

const clap_event_header_t* InputEvents::get(const clap_input_events_t* list, std::uint32_t index) {
    const auto* self = static_cast<const InputEvents*>(list->ctx);
    return index < self->count_ ? &self->slots_[index].header : nullptr;
}

OutputEvents::OutputEvents() : list_{this, tryPush}, slots_(new EventSlot[kCapacity]) {}

std::vector<EventSlot> OutputEvents::events() const { return {slots_.get(), slots_.get() + count_}; }

bool OutputEvents::tryPush(const clap_output_events_t* list, const clap_event_header_t* event) {
    auto* self = static_cast<OutputEvents*>(list->ctx);
    // The event's own size governs the copy, so one larger than a slot is refused before count_
    // moves.
    if (event == nullptr || self->count_ == kCapacity || event->size > sizeof(EventSlot)) return false;
    EventSlot& slot = self->slots_[self->count_++];
    std::memset(&slot, 0, sizeof slot);
    std::memcpy(&slot, event, event->size);
    return true;
}

clap_event_transport_t transportAt(double beats, double tempo, bool playing) {
    clap_event_transport_t t{};
    t.header = headerOf<clap_event_transport_t>(0, CLAP_EVENT_TRANSPORT);
    t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_TIME_SIGNATURE |
              (playing ? CLAP_TRANSPORT_IS_PLAYING : 0);
    // With a factor of 2^31, 1.5 beats become 3221225472.
    t.song_pos_beats = std::llround(beats * static_cast<double>(CLAP_BEATTIME_FACTOR));
    t.tempo = tempo;
    t.tsig_num = 4;
    t.tsig_denom = 4;
    return t;
}

double beatsOf(const clap_event_transport_t& transport) {
    return static_cast<double>(transport.song_pos_beats) / static_cast<double>(CLAP_BEATTIME_FACTOR);
}

}  // namespace claphost
