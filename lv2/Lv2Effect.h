// The effect as the LV2 binary runs it: the same CrushEffect the VST 2 module builds, with a
// host callback of its own that answers the time request from the transport the run call
// derived from time:Position, and lamps kept for the output ports instead of an editor.
//
// Threads: everything here runs on the host's audio thread inside run(), except construction
// and destruction (instantiate, activate, cleanup), which the host never overlaps with run().
#pragma once

#include <cstdint>

#include "CrushEffect.h"
#include "PortLayout.h"

class Lv2Effect final : public CrushEffect {
public:
    explicit Lv2Effect(float sampleRate);

    // The record the next audio call's time request gets; null plays a host with no time.
    // The caller keeps it alive until the call returns.
    void setTime(const vst::VstTimeInfo* info) { time = info; }
    // The last state the block processor gave lamp a: 1 lit, 0 off.
    float lamp(std::uint32_t a) const { return lamps[a]; }

    void setLfoLamp(vst::VstInt32 lfo, float value) override;

private:
    static vst::VstIntPtr answerHost(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index,
                                     vst::VstIntPtr value, void* ptr, float opt);

    const vst::VstTimeInfo* time = nullptr;
    float lamps[lv2port::kNumLamps] = {};
};
