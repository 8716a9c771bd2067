// The effect base class behind the VST 2 record: it owns the record, routes the host's requests
// to virtual operations and wraps the host callback. The effect object is the record's `object`.
#pragma once

#include "AEffEditor.h"
#include "VstInterface.h"

class AudioEffect {
public:
    AudioEffect(vst::audioMasterCallback audioMaster, vst::VstInt32 numPrograms,
                vst::VstInt32 numParams);
    virtual ~AudioEffect();
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    vst::AEffect* getAeffect() { return &cEffect; }

    // Any host thread; parameter values are normalised 0..1.
    virtual void setParameter(vst::VstInt32 index, float value);
    virtual float getParameter(vst::VstInt32 index);
    // Host processing thread.
    virtual void process(float** inputs, float** outputs, vst::VstInt32 sampleFrames);
    virtual void processReplacing(float** inputs, float** outputs, vst::VstInt32 sampleFrames);
    virtual void processDoubleReplacing(double** inputs, double** outputs,
                                        vst::VstInt32 sampleFrames);

    virtual vst::VstInt32 getProgram() { return curProgram; }
    virtual void setProgram(vst::VstInt32 program) { curProgram = program; }
    virtual void setProgramName(const char*) {}
    virtual void getProgramName(char* name) { *name = '\0'; }
    virtual void getParameterLabel(vst::VstInt32, char* label) { *label = '\0'; }
    virtual void getParameterDisplay(vst::VstInt32, char* text) { *text = '\0'; }
    virtual void getParameterName(vst::VstInt32, char* text) { *text = '\0'; }

    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(vst::VstInt32 size) { blockSize = size; }
    virtual void suspend() {}
    virtual void resume() {}
    virtual void open() {}
    virtual void close() {}

    // Attaches the editor (owned from then on) and announces it in the record.
    void setEditor(AEffEditor* newEditor);
    AEffEditor* getEditor() const { return editor; }

    void setNumInputs(vst::VstInt32 inputs) { cEffect.numInputs = inputs; }
    void setNumOutputs(vst::VstInt32 outputs) { cEffect.numOutputs = outputs; }
    void setUniqueID(vst::VstInt32 id) { cEffect.uniqueID = id; }
    void canProcessReplacing(bool state = true) { setFlag(vst::effFlagsCanReplacing, state); }
    void canMono(bool state = true) { setFlag(vst::effFlagsCanMono, state); }

    // The host's request entry; answers 0 for what the effect does not know.
    virtual vst::VstIntPtr dispatcher(vst::VstInt32 opcode, vst::VstInt32 index,
                                      vst::VstIntPtr value, void* ptr, float opt);

    vst::VstIntPtr callHost(vst::VstInt32 opcode, vst::VstInt32 index = 0,
                            vst::VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
    }

protected:
    void setFlag(vst::VstInt32 flag, bool state) {
        cEffect.flags = state ? (cEffect.flags | flag) : (cEffect.flags & ~flag);
    }

    float sampleRate = 44100.0f;
    vst::VstInt32 blockSize = 1024;
    AEffEditor* editor = nullptr;
    vst::audioMasterCallback audioMaster;
    vst::VstInt32 numPrograms;
    vst::VstInt32 numParams;
    vst::VstInt32 curProgram = 0;
    vst::AEffect cEffect{};
};
