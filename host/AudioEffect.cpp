/*
 * Connects the plain function pointers in a VST 2 record to the virtual methods of an effect
 * object. The constructor fills the record and stores the object's address in it; each entry
 * function recovers the object from there and forwards the host's arguments unchanged. Requests
 * that are not audio or parameter calls go through the dispatcher, which unpacks the loosely typed
 * arguments and calls a virtual operation or the attached editor. The record is a member of the
 * effect, so both end together when the host sends effClose.
 */
#include "AudioEffect.h"

#include <cstring>

namespace {

// The cast back from void* is valid because the constructor stored an AudioEffect* there. Storing
// a pointer of a derived type instead could give a wrong address under multiple inheritance.
AudioEffect* effectOf(vst::AEffect* e) { return static_cast<AudioEffect*>(e->object); }

// The call is virtual, so an override such as AudioEffectX's sees each request first. After
// effClose the record no longer exists, so nothing here may read e once the call returns.
vst::VstIntPtr dispatchEntry(vst::AEffect* e, vst::VstInt32 opcode, vst::VstInt32 index,
                             vst::VstIntPtr value, void* ptr, float opt) {
    return effectOf(e)->dispatcher(opcode, index, value, ptr, opt);
}

void processEntry(vst::AEffect* e, float** inputs, float** outputs, vst::VstInt32 frames) {
    effectOf(e)->process(inputs, outputs, frames);
}

void processReplacingEntry(vst::AEffect* e, float** inputs, float** outputs,
                           vst::VstInt32 frames) {
    effectOf(e)->processReplacing(inputs, outputs, frames);
}

void processDoubleEntry(vst::AEffect* e, double** inputs, double** outputs,
                        vst::VstInt32 frames) {
    effectOf(e)->processDoubleReplacing(inputs, outputs, frames);
}

void setParameterEntry(vst::AEffect* e, vst::VstInt32 index, float value) {
    effectOf(e)->setParameter(index, value);
}

float getParameterEntry(vst::AEffect* e, vst::VstInt32 index) {
    return effectOf(e)->getParameter(index);
}

}  // namespace

// The record is zeroed by its member initialiser, so flags and uniqueID stay 0 until a setter
// changes them. The program count is kept twice: the host reads the record, the dispatcher checks
// against the member, and the two must agree.
AudioEffect::AudioEffect(vst::audioMasterCallback audioMaster, vst::VstInt32 numPrograms,
                         vst::VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
    cEffect.magic = vst::kEffectMagic;
    cEffect.dispatcher = dispatchEntry;
    cEffect.process = processEntry;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingEntry;
    cEffect.processDoubleReplacing = processDoubleEntry;
}

// Derived destructors have already run by this point, so an editor's destructor must not touch
// members of the derived effect. Without an editor the pointer is null and the delete does
// nothing.
AudioEffect::~AudioEffect() { delete editor; }

void AudioEffect::setParameter(vst::VstInt32, float) {}
float AudioEffect::getParameter(vst::VstInt32) { return 0.0f; }
void AudioEffect::process(float**, float**, vst::VstInt32) {}
void AudioEffect::processReplacing(float**, float**, vst::VstInt32) {}

// The record does not announce double precision; a host that calls it anyway gets silence.
void AudioEffect::processDoubleReplacing(double**, double** outputs, vst::VstInt32 frames) {
    if (outputs == nullptr || frames <= 0) return;
    // The loop trusts the record's output count, so the host's array must hold at least that many
    // pointers; single null channels are skipped.
    for (vst::VstInt32 c = 0; c < cEffect.numOutputs; ++c) {
        // The early return for frames <= 0 matters here: a negative count would turn into a huge
        // size.
        if (outputs[c] != nullptr) std::memset(outputs[c], 0, sizeof(double) * frames);
    }
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    setFlag(vst::effFlagsHasEditor, editor != nullptr);
}

// What index, value, ptr and opt mean depends on the opcode. Text requests with a null buffer are
// dropped before the virtual call, because the default getters write a terminator without
// checking.
vst::VstIntPtr AudioEffect::dispatcher(vst::VstInt32 opcode, vst::VstInt32 index,
                                       vst::VstIntPtr value, void* ptr, float opt) {
    using namespace vst;
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effOpen:
            open();
            return 0;
        case effClose:
            // close() runs while the derived object is still whole; a virtual call from the base
            // destructor would no longer reach an override.
            close();
            // This needs an effect created with new. It destroys the record too, so only a
            // constant may be returned afterwards.
            delete this;
            return 1;
        case effSetProgram:
            // The whole pointer-sized value is checked: a cast alone could wrap into 0..15.
            if (value >= 0 && value < numPrograms) setProgram(static_cast<VstInt32>(value));
            return 0;
        case effGetProgram:
            return getProgram();
        case effSetProgramName:
            if (text != nullptr) setProgramName(text);
            return 0;
        case effGetProgramName:
            if (text != nullptr) getProgramName(text);
            return 0;
        case effGetParamLabel:
            if (text != nullptr) getParameterLabel(index, text);
            return 0;
        case effGetParamDisplay:
            if (text != nullptr) getParameterDisplay(index, text);
            return 0;
        case effGetParamName:
            if (text != nullptr) getParameterName(index, text);
            return 0;
        case effSetSampleRate:
            // The rate arrives in the float argument, while the block size below arrives in the
            // pointer-sized one.
            setSampleRate(opt);
            return 0;
        case effSetBlockSize:
            setBlockSize(static_cast<VstInt32>(value));
            return 0;
        case effMainsChanged:
            if (value != 0) {
                resume();
            } else {
                suspend();
            }
            return 0;
        case effEditGetRect:
            if (editor == nullptr || ptr == nullptr) return 0;
            // ptr is the address of the host's own ERect pointer, which the editor sets to a
            // rectangle it keeps alive.
            return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        case effEditOpen:
            if (editor == nullptr) return 0;
            // Some hosts open again without closing: that means close, then open.
            if (editor->isOpen()) editor->close();
            return editor->open(ptr) ? 1 : 0;
        case effEditClose:
            if (editor == nullptr) return 0;
            if (editor->isOpen()) editor->close();
            return 1;
        case effEditIdle:
            // Hosts idle before the first open and after close too.
            if (editor != nullptr && editor->isOpen()) editor->idle();
            return 0;
        case effEditKeyDown:
        case effEditKeyUp: {
            if (editor == nullptr) return 0;
            // The modifier bits come as a float; anything but a byte's value counts as none.
            const auto modifiers = opt >= 0.0f && opt < 256.0f ? static_cast<unsigned char>(opt) : 0;
            // The character comes in index and the virtual key in the low byte of value.
            VstKeyCode key{index, static_cast<unsigned char>(value), static_cast<unsigned char>(modifiers)};
            VstInt32 answer = opcode == effEditKeyDown ? editor->onKeyDown(key)
                                                       : editor->onKeyUp(key);
            // Only an answer of exactly 1 counts as handled, so the editor's default of -1 reaches
            // the host as 0.
            return answer == 1 ? 1 : 0;
        }
        case effSetEditKnobMode:
            return editor != nullptr && editor->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
        default:
            return 0;
    }
}
