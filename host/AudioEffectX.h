// The extended effect base: identity and capability requests, MIDI events, host time and the
// automation callbacks.
#pragma once

#include "AudioEffect.h"

class AudioEffectX : public AudioEffect {
public:
    using AudioEffect::AudioEffect;

    vst::VstIntPtr dispatcher(vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr value,
                              void* ptr, float opt) override;

    // Host processing thread; answers 1.
    virtual vst::VstInt32 processEvents(vst::VstEvents*) { return 0; }
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual vst::VstInt32 getVendorVersion() { return 0; }
    // The name of program `index` of a category (hosts pass -1 or 0) into a buffer of
    // kVstMaxProgNameLen bytes, without selecting it; false for a program that does not exist.
    virtual bool getProgramNameIndexed(vst::VstInt32, vst::VstInt32, char*) { return false; }
    // 1 yes, -1 no, 0 don't know.
    virtual vst::VstInt32 canDo(const char*) { return 0; }
    virtual vst::VstInt32 getPlugCategory() { return vst::kPlugCategEffect; }
    virtual vst::VstInt32 getVstVersion() { return 2200; }
    virtual vst::VstIntPtr vendorSpecific(vst::VstInt32, vst::VstIntPtr, void*, float) { return 0; }
    // Every parameter can be automated unless an effect says otherwise.
    virtual bool canParameterBeAutomated(vst::VstInt32 index) { return index >= 0 && index < numParams; }

    // The host's time record for the given kVst*Valid filter, or null when it has none.
    vst::VstTimeInfo* getTimeInfo(vst::VstInt32 filter) {
        return reinterpret_cast<vst::VstTimeInfo*>(callHost(vst::audioMasterGetTime, 0, filter));
    }
    bool wantEvents(vst::VstInt32 filter = 1) {
        return callHost(vst::audioMasterWantMidi, 0, filter) != 0;
    }
    // A change made by the user: applied, then reported for automation recording.
    virtual void setParameterAutomated(vst::VstInt32 index, float value) {
        setParameter(index, value);
        callHost(vst::audioMasterAutomate, index, 0, nullptr, value);
    }
    bool beginEdit(vst::VstInt32 index) { return callHost(vst::audioMasterBeginEdit, index) != 0; }
    bool endEdit(vst::VstInt32 index) { return callHost(vst::audioMasterEndEdit, index) != 0; }
    void masterIdle() { callHost(vst::audioMasterIdle); }
};
