// Event lists as a host hands them to process and flush: an input list the test fills before
// the call and an output list that keeps what the plug-in pushed. Both hold their storage from
// construction, so filling and pushing allocate nothing and may run on the audio thread.
#pragma once

#include <clap/events.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace claphost {

// Room for the largest core event a list carries.
union EventSlot {
    clap_event_header_t header;
    clap_event_note_t note;
    clap_event_param_value_t paramValue;
    clap_event_param_mod_t paramMod;
    clap_event_param_gesture_t gesture;
    clap_event_transport_t transport;
    clap_event_midi_t midi;
    clap_event_midi_sysex_t sysex;
    clap_event_midi2_t midi2;
};

class InputEvents {
public:
    static constexpr std::size_t kCapacity = 4096;

    InputEvents();
    const clap_input_events_t* list() const { return &list_; }
    std::uint32_t size() const { return count_; }

    void clear() { count_ = 0; }
    // Each appends one event; the test keeps them in time order, as CLAP asks of a host.
    void paramValue(std::uint32_t time, clap_id id, double value);
    void midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint16_t port = 0);
    void transport(std::uint32_t time, const clap_event_transport_t& transport);
    // Any event as given (of another space or type, or with a bad size), at most a slot's size.
    void raw(const void* event, std::size_t bytes);

private:
    EventSlot& append();
    static std::uint32_t sizeOf(const clap_input_events_t* list);
    static const clap_event_header_t* get(const clap_input_events_t* list, std::uint32_t index);

    clap_input_events_t list_;
    std::unique_ptr<EventSlot[]> slots_;
    std::uint32_t count_ = 0;
};

class OutputEvents {
public:
    static constexpr std::size_t kCapacity = 4096;

    OutputEvents();
    const clap_output_events_t* list() const { return &list_; }

    // Copies of what the plug-in pushed, in order; pushes beyond the capacity are refused.
    std::vector<EventSlot> events() const;
    void clear() { count_ = 0; }

private:
    static bool tryPush(const clap_output_events_t* list, const clap_event_header_t* event);

    clap_output_events_t list_;
    std::unique_ptr<EventSlot[]> slots_;
    std::uint32_t count_ = 0;
};

// A transport at `beats` quarter notes and `tempo` beats per minute, playing or not, with
// tempo and beat timeline valid; the position is CLAP's fixed point, as hosts send it.
clap_event_transport_t transportAt(double beats, double tempo, bool playing);
// The quarter notes a transport's fixed-point position stands for, exactly.
double beatsOf(const clap_event_transport_t& transport);

}  // namespace claphost
