/*
 * Walks the events of one atom sequence and sorts them by type. A MIDI event goes through readMidi
 * straight to the effect, while a position object is flattened by readPosition into PositionFields
 * and queued in the transport under its absolute frame. The walk over events and the walk over an
 * object's properties follow the same pattern: check that a header fits, check that its body fits,
 * use it, then step by the padded size. Types and keys are compared as the integers ControlUrids
 * obtained from the host's map, so that object has to exist before the first read.
 */
#include "ControlInput.h"

#include <cstring>

#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

#include "FormatEffect.h"

namespace {

LV2_URID mapped(const LV2_URID_Map& map, const char* uri) { return map.map(map.handle, uri); }

// The bytes an atom occupies after its header, rounded up to the 8-byte grid atoms keep.
std::uint64_t padded(std::uint32_t size) { return (static_cast<std::uint64_t>(size) + 7u) & ~std::uint64_t{7}; }

// Widens any of the four numeric atom types to double, since a host may pick any of them for a
// property. On false, out is left as it was. The memcpy avoids reading the body through a pointer
// of another type.
bool readNumber(const LV2_Atom* value, const ControlUrids& u, double& out) {
    const void* body = value + 1;
    if (value->type == u.atomFloat && value->size >= sizeof(float)) {
        float v;
        std::memcpy(&v, body, sizeof v);
        out = v;
    } else if (value->type == u.atomDouble && value->size >= sizeof(double)) {
        std::memcpy(&out, body, sizeof out);
    } else if (value->type == u.atomInt && value->size >= sizeof(std::int32_t)) {
        std::int32_t v;
        std::memcpy(&v, body, sizeof v);
        out = v;
    } else if (value->type == u.atomLong && value->size >= sizeof(std::int64_t)) {
        std::int64_t v;
        std::memcpy(&v, body, sizeof v);
        out = static_cast<double>(v);
    } else {
        return false;
    }
    return true;
}

// A value that isn't a number leaves its has flag unset, so the transport keeps what it held.
// Unknown keys are skipped, and the last of a repeated key wins.
void readProperty(LV2_URID key, const LV2_Atom* value, const ControlUrids& u, PositionFields& p) {
    double v = 0.0;
    if (!readNumber(value, u, v)) return;
    if (key == u.timeBeat) {
        p.hasBeat = true, p.beat = v;
    } else if (key == u.timeBar) {
        p.hasBar = true, p.bar = v;
    } else if (key == u.timeBarBeat) {
        p.hasBarBeat = true, p.barBeat = v;
    } else if (key == u.timeBeatsPerBar) {
        p.hasBeatsPerBar = true, p.beatsPerBar = v;
    } else if (key == u.timeBeatUnit) {
        p.hasBeatUnit = true, p.beatUnit = v;
    } else if (key == u.timeBeatsPerMinute) {
        p.hasTempo = true, p.beatsPerMinute = v;
    } else if (key == u.timeSpeed) {
        p.hasSpeed = true, p.speed = v;
    }
}

// The properties of an object whose body holds `size` bytes.
PositionFields readPosition(const LV2_Atom_Object_Body* object, std::uint32_t size, const ControlUrids& u) {
    PositionFields fields;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(object);
    std::uint64_t offset = sizeof(LV2_Atom_Object_Body);
    // This test also keeps the unsigned subtraction for room from wrapping.
    while (offset + sizeof(LV2_Atom_Property_Body) <= size) {
        const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*>(bytes + offset);
        const std::uint64_t room = size - offset - sizeof(LV2_Atom_Property_Body);
        if (property->value.size > room) break;
        readProperty(property->key, &property->value, u, fields);
        // A float property takes 16 bytes of header and 4 of value padded to 8, so the next one
        // starts 24 bytes on.
        offset += sizeof(LV2_Atom_Property_Body) + padded(property->value.size);
    }
    return fields;
}

// The result may equal frames, one past the last frame: such a position stays queued until the
// next block starts there.
std::int32_t frameWithin(std::int64_t frame, std::uint32_t frames) {
    if (frame < 0) return 0;
    return frame > static_cast<std::int64_t>(frames) ? static_cast<std::int32_t>(frames)
                                                     : static_cast<std::int32_t>(frame);
}

// A control change with both data bytes; the effect takes nothing else.
void readMidi(const std::uint8_t* message, std::uint32_t size, FormatEffect& effect) {
    // The size is tested first, so no byte beyond the message is read. The mask drops the channel:
    // B3 07 40 passes as controller 7, value 64.
    if (size != 3 || (message[0] & 0xF0) != 0xB0 || (message[1] & 0x80) != 0 || (message[2] & 0x80) != 0) return;
    effect.controlChange(message[1], message[2]);
}

}  // namespace

ControlUrids::ControlUrids(const LV2_URID_Map& map)
    : atomSequence(mapped(map, LV2_ATOM__Sequence)),
      atomObject(mapped(map, LV2_ATOM__Object)),
      atomBlank(mapped(map, LV2_ATOM__Blank)),
      atomInt(mapped(map, LV2_ATOM__Int)),
      atomLong(mapped(map, LV2_ATOM__Long)),
      atomFloat(mapped(map, LV2_ATOM__Float)),
      atomDouble(mapped(map, LV2_ATOM__Double)),
      atomFrameTime(mapped(map, LV2_ATOM__frameTime)),
      midiEvent(mapped(map, LV2_MIDI__MidiEvent)),
      timePosition(mapped(map, LV2_TIME__Position)),
      timeBar(mapped(map, LV2_TIME__bar)),
      timeBarBeat(mapped(map, LV2_TIME__barBeat)),
      timeBeat(mapped(map, LV2_TIME__beat)),
      timeBeatUnit(mapped(map, LV2_TIME__beatUnit)),
      timeBeatsPerBar(mapped(map, LV2_TIME__beatsPerBar)),
      timeBeatsPerMinute(mapped(map, LV2_TIME__beatsPerMinute)),
      timeSpeed(mapped(map, LV2_TIME__speed)) {}

void readControl(const LV2_Atom_Sequence* sequence, std::uint32_t frames, std::int64_t blockStart,
                 const ControlUrids& u, HostTransport& transport, FormatEffect& effect) {
    if (sequence == nullptr || sequence->atom.type != u.atomSequence) return;
    // Counts the bytes after the atom header, so offsets are measured from the sequence body,
    // whose unit and pad fields come first.
    const std::uint32_t size = sequence->atom.size;
    // Beat-timed sequences carry no frames; their events count as the block's start.
    const bool frameTimed = sequence->body.unit == 0 || sequence->body.unit == u.atomFrameTime;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&sequence->body);
    std::uint64_t offset = sizeof(LV2_Atom_Sequence_Body);
    while (offset + sizeof(LV2_Atom_Event) <= size) {
        const auto* event = reinterpret_cast<const LV2_Atom_Event*>(bytes + offset);
        const std::uint64_t room = size - offset - sizeof(LV2_Atom_Event);
        if (event->body.size > room) break;
        const std::int32_t frame = frameTimed ? frameWithin(event->time.frames, frames) : 0;
        const auto* body = reinterpret_cast<const std::uint8_t*>(&event->body + 1);
        if (event->body.type == u.midiEvent) {
            // The event's frame isn't passed on, so a control change takes effect ahead of the
            // whole block's audio.
            readMidi(body, event->body.size, effect);
        } else if ((event->body.type == u.atomObject || event->body.type == u.atomBlank) &&
                   event->body.size >= sizeof(LV2_Atom_Object_Body)) {
            const auto* object = reinterpret_cast<const LV2_Atom_Object_Body*>(body);
            if (object->otype == u.timePosition) {
                // With blockStart 48000, an event at frame 100 is queued for 48100.
                transport.update(blockStart + frame, readPosition(object, event->body.size, u));
            }
        }
        offset += sizeof(LV2_Atom_Event) + padded(event->body.size);
    }
}
