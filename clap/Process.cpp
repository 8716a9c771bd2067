// A host block and a flush: the event list read once in time order, parameter values applied
// at their frame (the block rendered in spans between them), MIDI control changes queued as a
// VST 2 host's event list is before its call, and the changes the host should learn of pushed
// to its output list.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include <clap/events.h>
#include <clap/process.h>

#include "ClapPlugin.h"
#include "Extensions.h"
#include "Transport.h"

namespace kravnikclap {

namespace {

constexpr std::uint8_t kControlChange = 0xB0;

// The core events the plug-in reads, checked whole: another space or a short event is skipped.
template <typename Event>
const Event* coreEvent(const clap_event_header_t* header, std::uint16_t type) {
    if (header == nullptr || header->space_id != CLAP_CORE_EVENT_SPACE_ID || header->type != type ||
        header->size < sizeof(Event)) {
        return nullptr;
    }
    return reinterpret_cast<const Event*>(header);
}

// The song position in quarter notes and the tempo, each where the host marks it valid; the
// block processor follows the position when it moves and runs its own clock when it stands.
engine::Transport transportOf(const clap_event_transport_t& t, double sampleRate) {
    engine::Transport record;
    record.sampleRate = sampleRate;
    record.tempoValid = (t.flags & CLAP_TRANSPORT_HAS_TEMPO) != 0 && std::isfinite(t.tempo);
    record.tempo = t.tempo;
    record.positionValid = (t.flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0;
    // Times 2^-31, exactly the fixed point's division.
    record.position = static_cast<double>(t.song_pos_beats) * (1.0 / static_cast<double>(CLAP_BEATTIME_FACTOR));
    return record;
}

// The first port's two channel pointers, null where the host gives none; a mono port's one
// channel counts as the left.
struct Channels {
    float* pointers[2] = {nullptr, nullptr};
    Channels(const clap_audio_buffer_t* buffers, std::uint32_t count) {
        if (buffers == nullptr || count == 0 || buffers[0].data32 == nullptr) return;
        if (buffers[0].channel_count > 0) pointers[0] = buffers[0].data32[0];
        if (buffers[0].channel_count > 1) pointers[1] = buffers[0].data32[1];
    }
};

// The block's transport in the engine's record, or none where the host gives none.
struct BlockTransport {
    engine::Transport record;
    bool given = false;
    BlockTransport(const clap_event_transport_t* transport, double sampleRate) {
        if (transport == nullptr) return;
        record = transportOf(*transport, sampleRate);
        given = true;
    }
    const engine::Transport* get() const { return given ? &record : nullptr; }
};

clap_event_param_value_t valueEvent(std::uint32_t index, double value, std::uint32_t flags) {
    clap_event_param_value_t e{};
    e.header = {sizeof e, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, flags};
    e.param_id = index;
    e.note_id = -1;
    e.port_index = -1;
    e.channel = -1;
    e.key = -1;
    e.value = value;
    return e;
}

std::int32_t framesOf(const clap_process_t& audio) {
    return static_cast<std::int32_t>(std::min<std::uint32_t>(audio.frames_count, INT32_MAX));
}

// A parameter's new value as the plug-in takes it: clamped to 0..1, at the event's frame.
struct ValueChange {
    std::int32_t index;
    float value;
    std::uint32_t time;
};

// None for another event, a parameter the plug-in has not, or NaN.
std::optional<ValueChange> valueChange(const clap_event_header_t* header) {
    const auto* change = coreEvent<clap_event_param_value_t>(header, CLAP_EVENT_PARAM_VALUE);
    if (change == nullptr || change->param_id >= kNumParams || std::isnan(change->value)) return std::nullopt;
    return ValueChange{static_cast<std::int32_t>(change->param_id),
                       static_cast<float>(std::clamp(change->value, 0.0, 1.0)), change->header.time};
}

std::uint32_t eventCount(const clap_input_events_t* in) {
    return in != nullptr && in->size != nullptr && in->get != nullptr ? in->size(in) : 0;
}

}  // namespace

std::int32_t ClapPlugin::beginBlock(const clap_process_t& audio) {
    const BlockTransport transport(audio.transport, sampleRate_.load(std::memory_order_relaxed));
    const std::int32_t frames = framesOf(audio);
    effect_->beginBlock(frames, transport.get());
    return frames;
}

void ClapPlugin::processBlock(const clap_process_t& audio) {
    // Most blocks carry no event: the block whole, without the list's two passes.
    if (eventCount(audio.in_events) == 0) {
        const Channels inputs(audio.audio_inputs, audio.audio_inputs_count);
        const Channels outputs(audio.audio_outputs, audio.audio_outputs_count);
        const BlockTransport transport(audio.transport, sampleRate_.load(std::memory_order_relaxed));
        effect_->processBlock(framesOf(audio), transport.get(), inputs.pointers, outputs.pointers);
    } else {
        applyBlockEvents(audio);
    }
    reportChanges(audio.out_events);
}

void ClapPlugin::applyBlockEvents(const clap_process_t& audio) {
    const clap_input_events_t* in = audio.in_events;
    const std::uint32_t count = eventCount(in);
    // A VST 2 host delivers a block's MIDI before the call, and the effect applies it at its
    // next control update whatever the frame: the same here, so both formats sound alike.
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto* midi = coreEvent<clap_event_midi_t>(in->get(in, i), CLAP_EVENT_MIDI);
        if (midi != nullptr && midi->port_index == kMidiPort && (midi->data[0] & 0xF0) == kControlChange) {
            effect_->controlChange(midi->data[1], midi->data[2]);
        }
    }

    const Channels inputs(audio.audio_inputs, audio.audio_inputs_count);
    const Channels outputs(audio.audio_outputs, audio.audio_outputs_count);
    const std::int32_t frames = beginBlock(audio);
    std::int32_t done = 0;
    std::uint32_t moved = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::optional<ValueChange> change = valueChange(in->get(in, i));
        if (!change) continue;
        // Frames past the block's end act at its end; a host's list out of order acts where
        // the block has got to. The spans before the change are rendered first.
        const auto at = static_cast<std::int32_t>(std::min<std::uint32_t>(change->time, frames));
        if (at > done) {
            effect_->process(inputs.pointers, outputs.pointers, done, at - done);
            done = at;
        }
        effect_->changeParameter(change->index, change->value);
        moved |= std::uint32_t{1} << change->index;
    }
    if (frames > done) effect_->process(inputs.pointers, outputs.pointers, done, frames - done);
    if (moved != 0) markForPanel(moved);
}

void ClapPlugin::applyFlushEvents(const clap_input_events_t* in) {
    const std::uint32_t count = eventCount(in);
    std::uint32_t moved = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::optional<ValueChange> change = valueChange(in->get(in, i));
        if (!change) continue;
        effect_->setParameter(change->index, change->value);
        moved |= std::uint32_t{1} << change->index;
    }
    if (moved != 0) markForPanel(moved);
}

void ClapPlugin::reportChanges(const clap_output_events_t* out) {
    // The effect's own changes (MIDI control changes drained by the block) go to the panel
    // and to the host, marked not to be recorded: the controller is what the host records.
    const std::uint32_t changed = effect_->takeChangedParameters();
    // Most blocks: nothing to tell.
    if (changed == 0 && panelEdits_.empty()) return;
    if (changed != 0) markForPanel(changed);
    const bool canPush = out != nullptr && out->try_push != nullptr;
    for (std::uint32_t bits = changed; bits != 0 && canPush; bits &= bits - 1) {
        const auto index = static_cast<std::uint32_t>(std::countr_zero(bits));
        const clap_event_param_value_t e =
            valueEvent(index, effect_->parameter(static_cast<std::int32_t>(index)), CLAP_EVENT_DONT_RECORD);
        out->try_push(out, &e.header);
    }
    PanelEdit edit;
    while (panelEdits_.pop(edit)) {
        if (!canPush) continue;
        if (edit.kind == PanelEdit::value) {
            const clap_event_param_value_t e = valueEvent(edit.index, edit.level, 0);
            out->try_push(out, &e.header);
            continue;
        }
        const std::uint16_t type = edit.kind == PanelEdit::gestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                                         : CLAP_EVENT_PARAM_GESTURE_END;
        clap_event_param_gesture_t e{};
        e.header = {sizeof e, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0};
        e.param_id = edit.index;
        out->try_push(out, &e.header);
    }
}

}  // namespace kravnikclap
