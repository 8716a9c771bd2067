// A small LV2 host on lilv for the tests: the built bundle loaded by its path, one instance
// with every port connected, and the control port's atom sequence written per block with the
// atom forge (MIDI, time:Position, or raw bytes for malformed input).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include "PortLayout.h"

namespace lv2test {

constexpr const char* kPluginUri = lv2uri::kPlugin;
constexpr std::uint32_t kNumPorts = lv2port::kNumPorts;

// URIDs handed out in order; the tests run single-threaded per map.
class UridMap {
public:
    UridMap();
    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;
    LV2_URID_Map* feature() { return &map_; }
    LV2_URID_Unmap* unmapFeature() { return &unmap_; }

private:
    std::vector<std::string> uris_;
    LV2_URID_Map map_;
    LV2_URID_Unmap unmap_;
};

// The lilv world with only the built bundle loaded.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    LilvWorld* world() const { return world_; }
    const LilvPlugin* plugin() const { return plugin_; }
    LilvNode* uri(const char* text) const;  // caller frees

private:
    LilvWorld* world_;
    const LilvPlugin* plugin_ = nullptr;
};

// The position fields a test sends; NaN leaves a field out.
struct Position {
    double beat;
    double beatsPerMinute;
    double speed;
    double beatUnit = 4.0;
    double beatsPerBar = 4.0;
    // Sent as Ardour sends them: the bar as a long, the beat within it as a float.
    double bar = std::numeric_limits<double>::quiet_NaN();
    double barBeat = std::numeric_limits<double>::quiet_NaN();
};

class Instance {
public:
    static constexpr std::size_t kSequenceBytes = 1 << 16;

    // Every port connected; control inputs at their defaults. `withMap` false passes no
    // feature at all, and then `ok()` tells whether the plug-in accepted that.
    Instance(World& world, double rate, bool withMap = true);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool ok() const { return instance_ != nullptr; }
    float& control(std::uint32_t port) { return controls_[port]; }
    float lamp(std::uint32_t a) const { return controls_[lv2port::kFirstLamp + a]; }

    // The next run's control sequence; cleared after each run.
    void midi(std::int64_t frame, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void midiBytes(std::int64_t frame, const std::uint8_t* bytes, std::uint32_t size);
    void position(std::int64_t frame, const Position& p);
    // A position on the time port, which carries no MIDI, as hosts send it on tracks without MIDI.
    void timePortPosition(std::int64_t frame, const Position& p);
    // Replaces the whole sequence (header included) by these bytes.
    void rawSequence(const std::vector<std::uint8_t>& bytes);
    // The sequence written so far as such bytes; the next run still gets it.
    std::vector<std::uint8_t> sequenceBytes();

    // One run over these buffers (in place when they are the same).
    void run(const float* inL, const float* inR, float* outL, float* outR, std::uint32_t frames);
    LilvInstance* raw() const { return instance_; }
    UridMap& urids() { return map_; }

private:
    void beginSequence();
    static void writePosition(LV2_Atom_Forge& forge, UridMap& map, std::int64_t frame, const Position& p);

    UridMap map_;
    LV2_Feature mapFeature_;
    LilvInstance* instance_ = nullptr;
    float controls_[kNumPorts] = {};
    std::unique_ptr<std::uint64_t[]> sequence_;
    LV2_Atom_Forge forge_;
    LV2_Atom_Forge_Frame frame_;
    bool raw_ = false;
    std::unique_ptr<std::uint64_t[]> timeSequence_;
    LV2_Atom_Forge timeForge_;
    LV2_Atom_Forge_Frame timeFrame_;
};

}  // namespace lv2test
