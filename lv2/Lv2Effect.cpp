#include "Lv2Effect.h"

namespace {

// What a VST 2.4 host answers; the effect only checks that it is not 0.
constexpr vst::VstIntPtr kHostVersion = 2400;

}  // namespace

Lv2Effect::Lv2Effect(float sampleRate) : CrushEffect(answerHost) {
    setSampleRate(sampleRate);
    // A VST 2 host resumes the effect before audio; resume only asks for MIDI, which LV2
    // delivers through the atom port anyway.
    resume();
}

void Lv2Effect::setLfoLamp(vst::VstInt32 lfo, float value) {
    if (lfo >= 0 && static_cast<std::uint32_t>(lfo) < lv2port::kNumLamps) lamps[lfo] = value;
}

// Called from inside the effect: by the block processor on the audio thread, by resume in
// the constructor. The effect record's object is the effect.
vst::VstIntPtr Lv2Effect::answerHost(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32,
                                     vst::VstIntPtr, void*, float) {
    switch (opcode) {
        case vst::audioMasterVersion:
            return kHostVersion;
        case vst::audioMasterWantMidi:
            return 1;
        case vst::audioMasterGetTime: {
            if (effect == nullptr || effect->object == nullptr) return 0;
            auto* self = static_cast<Lv2Effect*>(static_cast<AudioEffect*>(effect->object));
            return reinterpret_cast<vst::VstIntPtr>(self->time);
        }
        default:
            return 0;
    }
}
