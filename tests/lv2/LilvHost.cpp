/*
 * Drives the built bundle as a small host: World finds the plug-in, and Instance instantiates it,
 * connects its ports and runs it block by block. Between runs the event writers append to one of
 * two atom sequences; run closes both, processes the block and opens empty ones. Sequences and
 * plug-in share the instance's own UridMap, so the numbers written as types mean the same on both
 * sides. The World owns the plug-in's description and must outlive its instances.
 */
#include "LilvHost.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

namespace lv2test {

// Both C structs carry this object's address as their handle, so the map must stay where it was
// built: a copy's structs would still call the original.
UridMap::UridMap() {
    map_.handle = this;
    map_.map = [](LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*>(handle)->map(uri); };
    unmap_.handle = this;
    unmap_.unmap = [](LV2_URID_Unmap_Handle handle, LV2_URID urid) {
        return static_cast<UridMap*>(handle)->unmap(urid);
    };
}

// A URID is the position in the list plus one, because 0 means "no URID" in LV2. The first URI
// gets 1, the next new one 2, and a URI seen before gets its old number again.
LV2_URID UridMap::map(const char* uri) {
    for (std::size_t i = 0; i < uris_.size(); ++i) {
        if (uris_[i] == uri) return static_cast<LV2_URID>(i + 1);
    }
    uris_.emplace_back(uri);
    return static_cast<LV2_URID>(uris_.size());
}

// Null for 0 and for numbers not handed out. The text points into the list, so use it before
// mapping a new URI.
const char* UridMap::unmap(LV2_URID urid) const {
    return urid >= 1 && urid <= uris_.size() ? uris_[urid - 1].c_str() : nullptr;
}

World::World() : world_(lilv_world_new()) {
    // A bundle is a directory and its URI must end in a slash, or relative names in it would
    // resolve beside it.
    LilvNode* bundle = lilv_new_file_uri(world_, nullptr, KRAVNIK_LV2_BUNDLE "/");
    lilv_world_load_bundle(world_, bundle);
    lilv_node_free(bundle);
    LilvNode* uri = lilv_new_uri(world_, kPluginUri);
    plugin_ = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri);
    lilv_node_free(uri);
    if (plugin_ == nullptr) {
        // A throwing constructor never reaches the destructor, so the world is freed here.
        lilv_world_free(world_);
        throw std::runtime_error("the bundle " KRAVNIK_LV2_BUNDLE " has no plug-in " + std::string(kPluginUri));
    }
}

World::~World() { lilv_world_free(world_); }

LilvNode* World::uri(const char* text) const { return lilv_new_uri(world_, text); }

// The buffers are made of 64-bit words because atoms must be 8-byte aligned. The feature data
// points at map_, a member, so it lives as long as the plug-in does.
Instance::Instance(World& world, double rate, bool withMap)
    : sequence_(new std::uint64_t[kSequenceBytes / sizeof(std::uint64_t)]()),
      timeSequence_(new std::uint64_t[kSequenceBytes / sizeof(std::uint64_t)]()) {
    mapFeature_ = {LV2_URID__map, map_.feature()};
    const LV2_Feature* features[] = {&mapFeature_, nullptr};
    instance_ = lilv_plugin_instantiate(world.plugin(), rate, withMap ? features : nullptr);
    // A refusal ends here with nothing connected or activated; ok() is then false and the
    // destructor has nothing to release.
    if (instance_ == nullptr) return;
    std::vector<float> mins(kNumPorts), maxs(kNumPorts), defaults(kNumPorts);
    lilv_plugin_get_port_ranges_float(world.plugin(), mins.data(), maxs.data(), defaults.data());
    for (std::uint32_t p = 0; p < kNumPorts; ++p) {
        // lilv reports NaN for a port without a default.
        controls_[p] = std::isnan(defaults[p]) ? 0.0f : defaults[p];
        if (lv2port::isParameter(p) || lv2port::isLamp(p)) lilv_instance_connect_port(instance_, p, &controls_[p]);
    }
    lilv_instance_connect_port(instance_, lv2port::kControl, sequence_.get());
    lilv_instance_connect_port(instance_, lv2port::kTime, timeSequence_.get());
    lv2_atom_forge_init(&forge_, map_.feature());
    lv2_atom_forge_init(&timeForge_, map_.feature());
    beginSequence();
    lilv_instance_activate(instance_);
}

Instance::~Instance() {
    if (instance_ == nullptr) return;
    lilv_instance_deactivate(instance_);
    lilv_instance_free(instance_);
}

// Writes fresh heads over the start of both buffers, which drops the previous block's events. It
// must run before any event is appended.
void Instance::beginSequence() {
    raw_ = false;
    lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<std::uint8_t*>(sequence_.get()), kSequenceBytes);
    lv2_atom_forge_sequence_head(&forge_, &frame_, 0);
    lv2_atom_forge_set_buffer(&timeForge_, reinterpret_cast<std::uint8_t*>(timeSequence_.get()), kSequenceBytes);
    lv2_atom_forge_sequence_head(&timeForge_, &timeFrame_, 0);
}

void Instance::midi(std::int64_t frame, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    const std::uint8_t bytes[3] = {status, data1, data2};
    midiBytes(frame, bytes, 3);
}

// Events land in call order, unsorted, so callers give rising frames. Three bytes take 24: 8 for
// the time, 8 for the atom header, 3 of data and 5 of padding.
void Instance::midiBytes(std::int64_t frame, const std::uint8_t* bytes, std::uint32_t size) {
    lv2_atom_forge_frame_time(&forge_, frame);
    lv2_atom_forge_atom(&forge_, size, map_.map(LV2_MIDI__MidiEvent));
    if (size > 0) lv2_atom_forge_write(&forge_, bytes, size);  // the forge copies with memcpy
}

void Instance::position(std::int64_t frame, const Position& p) { writePosition(forge_, map_, frame, p); }

void Instance::timePortPosition(std::int64_t frame, const Position& p) { writePosition(timeForge_, map_, frame, p); }

namespace {

enum class AtomNumber { float32, int32, int64, float64 };

// One property of an object being written, left out when the value is NaN.
void writeProperty(LV2_Atom_Forge& forge, LV2_URID key, double value, AtomNumber type) {
    if (std::isnan(value)) return;
    lv2_atom_forge_key(&forge, key);
    switch (type) {
        case AtomNumber::float32: lv2_atom_forge_float(&forge, static_cast<float>(value)); break;
        case AtomNumber::int32: lv2_atom_forge_int(&forge, static_cast<std::int32_t>(value)); break;
        case AtomNumber::int64: lv2_atom_forge_long(&forge, static_cast<std::int64_t>(value)); break;
        case AtomNumber::float64: lv2_atom_forge_double(&forge, value); break;
    }
}

}  // namespace

// With bar and barBeat left at NaN the object holds five properties. The pop at the end closes it;
// otherwise later events would count as part of it.
void Instance::writePosition(LV2_Atom_Forge& forge, UridMap& map, std::int64_t frame, const Position& p) {
    lv2_atom_forge_frame_time(&forge, frame);
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_object(&forge, &object, 0, map.map(LV2_TIME__Position));
    writeProperty(forge, map.map(LV2_TIME__speed), p.speed, AtomNumber::float32);
    writeProperty(forge, map.map(LV2_TIME__beatUnit), p.beatUnit, AtomNumber::int32);
    writeProperty(forge, map.map(LV2_TIME__beatsPerBar), p.beatsPerBar, AtomNumber::float32);
    writeProperty(forge, map.map(LV2_TIME__beatsPerMinute), p.beatsPerMinute, AtomNumber::float32);
    writeProperty(forge, map.map(LV2_TIME__beat), p.beat, AtomNumber::float64);
    writeProperty(forge, map.map(LV2_TIME__bar), p.bar, AtomNumber::int64);
    writeProperty(forge, map.map(LV2_TIME__barBeat), p.barBeat, AtomNumber::float32);
    lv2_atom_forge_pop(&forge, &object);
}

void Instance::rawSequence(const std::vector<std::uint8_t>& bytes) {
    // Input beyond the 65536 bytes of the buffer is cut off.
    std::memcpy(sequence_.get(), bytes.data(), bytes.size() < kSequenceBytes ? bytes.size() : kSequenceBytes);
    raw_ = true;
}

std::vector<std::uint8_t> Instance::sequenceBytes() {
    if (!raw_) lv2_atom_forge_pop(&forge_, &frame_);
    // The sequence is closed now, so run must not pop it again. Add no events between this call
    // and the run, as the header would not count them.
    raw_ = true;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sequence_.get());
    const auto* atom = reinterpret_cast<const LV2_Atom*>(bytes);
    // The size in the header leaves out the header itself, so it is added: an empty sequence gives
    // 8 + 8 = 16 bytes.
    return {bytes, bytes + sizeof(LV2_Atom) + atom->size};
}

void Instance::run(const float* inL, const float* inR, float* outL, float* outR, std::uint32_t frames) {
    // Raw bytes bring their own header and have no open frame to close; the time sequence has one
    // at every run.
    if (!raw_) lv2_atom_forge_pop(&forge_, &frame_);
    lv2_atom_forge_pop(&timeForge_, &timeFrame_);
    lilv_instance_connect_port(instance_, lv2port::kInputLeft, const_cast<float*>(inL));
    lilv_instance_connect_port(instance_, lv2port::kInputRight, const_cast<float*>(inR));
    lilv_instance_connect_port(instance_, lv2port::kOutputLeft, outL);
    lilv_instance_connect_port(instance_, lv2port::kOutputRight, outR);
    lilv_instance_run(instance_, frames);
    beginSequence();
}

}  // namespace lv2test
