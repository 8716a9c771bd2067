// The DSP binary's entry: the LV2 descriptor and the instance that drives one FormatEffect:
// ports in, control changes and the host's time from the atom port, lamps out.
// The host calls instantiate, activate, deactivate and cleanup on its instantiation thread and
// never at the same time as run; connect_port may come on either; run on its audio thread.
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include "ControlInput.h"
#include "FormatEffect.h"
#include "HostTransport.h"
#include "PortLayout.h"

namespace {

struct Instance {
    Instance(float rate, const LV2_URID_Map& map) : sampleRate(rate), urids(map) {
        transport.setSampleRate(rate);
    }

    float sampleRate;
    ControlUrids urids;
    std::unique_ptr<FormatEffect> effect;
    // The values last given to the effect: a port that still holds one costs no setParameter.
    std::uint32_t applied[kNumParams] = {};

    const float* parameters[kNumParams] = {};
    const float* inputs[2] = {};
    float* outputs[2] = {};
    const LV2_Atom_Sequence* control = nullptr;
    const LV2_Atom_Sequence* time = nullptr;
    float* lamps[lv2port::kNumLamps] = {};

    HostTransport transport;
    std::int64_t frame = 0;  // frames run since activation
};

// A fresh effect, as a VST 2 host gets from the module: program 0 in force, the engine reset.
std::unique_ptr<FormatEffect> freshEffect(Instance& instance) {
    std::unique_ptr<FormatEffect> effect = FormatEffect::create();
    if (effect == nullptr) return nullptr;
    effect->setSampleRate(instance.sampleRate);
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        instance.applied[i] = std::bit_cast<std::uint32_t>(effect->parameter(i));
    }
    return effect;
}

const LV2_URID_Map* findMap(const LV2_Feature* const* features) {
    for (int i = 0; features != nullptr && features[i] != nullptr; ++i) {
        if (std::strcmp(features[i]->URI, LV2_URID__map) == 0 && features[i]->data != nullptr) {
            return static_cast<const LV2_URID_Map*>(features[i]->data);
        }
    }
    return nullptr;
}

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) {
    const LV2_URID_Map* map = findMap(features);
    if (map == nullptr) return nullptr;
    auto* instance = new (std::nothrow) Instance(static_cast<float>(rate), *map);
    if (instance == nullptr) return nullptr;
    instance->effect = freshEffect(*instance);
    if (instance->effect == nullptr) {
        delete instance;
        return nullptr;
    }
    return instance;
}

void connectPort(LV2_Handle handle, std::uint32_t port, void* data) {
    auto& instance = *static_cast<Instance*>(handle);
    if (lv2port::isParameter(port)) {
        instance.parameters[port] = static_cast<const float*>(data);
    } else if (lv2port::isLamp(port)) {
        instance.lamps[port - lv2port::kFirstLamp] = static_cast<float*>(data);
    } else if (port == lv2port::kInputLeft || port == lv2port::kInputRight) {
        instance.inputs[port - lv2port::kInputLeft] = static_cast<const float*>(data);
    } else if (port == lv2port::kOutputLeft || port == lv2port::kOutputRight) {
        instance.outputs[port - lv2port::kOutputLeft] = static_cast<float*>(data);
    } else if (port == lv2port::kControl) {
        instance.control = static_cast<const LV2_Atom_Sequence*>(data);
    } else if (port == lv2port::kTime) {
        instance.time = static_cast<const LV2_Atom_Sequence*>(data);
    }
}

// Re-activation starts over as a newly loaded VST 2 module would, with the values the ports
// last gave; ports changed since reach it in the first run.
void activate(LV2_Handle handle) {
    auto& instance = *static_cast<Instance*>(handle);
    instance.effect->restart();
    instance.transport = HostTransport{};
    instance.transport.setSampleRate(instance.sampleRate);
    instance.frame = 0;
}

void applyParameters(Instance& instance) {
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        if (instance.parameters[i] == nullptr) continue;
        const float value = *instance.parameters[i];
        const auto bits = std::bit_cast<std::uint32_t>(value);
        if (bits == instance.applied[i]) continue;
        instance.applied[i] = bits;
        instance.effect->setParameter(i, value);
    }
}

void run(LV2_Handle handle, std::uint32_t frames) {
    auto& instance = *static_cast<Instance*>(handle);
    FormatEffect& effect = *instance.effect;
    // As a VST 2 host does: parameters, then the block's events, then the audio calls.
    applyParameters(instance);
    readControl(instance.control, frames, instance.frame, instance.urids, instance.transport, effect);
    readControl(instance.time, frames, instance.frame, instance.urids, instance.transport, effect);
    // The engine takes a signed count; no host sends a block of 2^31 frames.
    const std::int64_t end = instance.frame + (frames & 0x7FFFFFFFu);
    // One block of the effect per span between the positions within the run's block, each with
    // the record its positions give; most blocks are one span.
    std::int64_t start = instance.frame;
    do {
        const std::int64_t spanEnd = instance.transport.spanEnd(start, end);
        const auto offset = static_cast<std::int32_t>(start - instance.frame);
        const auto count = static_cast<std::int32_t>(spanEnd - start);
        effect.beginBlock(count, instance.transport.recordAt(start));
        effect.process(instance.inputs, instance.outputs, offset, count);
        start = spanEnd;
    } while (start < end);
    for (std::uint32_t a = 0; a < lv2port::kNumLamps; ++a) {
        if (instance.lamps[a] != nullptr) *instance.lamps[a] = effect.lamp(static_cast<std::int32_t>(a));
    }
    instance.frame += frames;
}

void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle handle) { delete static_cast<Instance*>(handle); }

const void* extensionData(const char*) { return nullptr; }

const LV2_Descriptor kDescriptor = {lv2uri::kPlugin, instantiate, connectPort, activate, run,
                                    deactivate,      cleanup,     extensionData};

}  // namespace

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}
