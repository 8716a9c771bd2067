// One effect created from a Module, with helpers that drive its dispatcher and audio entries
// the way a host does. The Module and the Host must outlive the Instance.
#pragma once

#include "Host.h"
#include "Module.h"
#include "VstInterface.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace testhost {

struct MidiMessage {
    vst::VstInt32 deltaFrames;
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;
};

struct EditorRect {
    vst::VstIntPtr answer;
    const vst::ERect* rect;  // as the plug-in left it in the pointer the host passed; may be null
};

class Instance {
public:
    // Most MIDI messages one processEvents call passes.
    static constexpr std::size_t kMaxEvents = 4096;

    // Calls the module's entry with the Host's callback. On failure (no record, or one
    // without the 'VstP' magic) answers null with one line in `error`.
    static std::unique_ptr<Instance> create(const Module& module, Host& host, std::string& error);

    // Sends effClose unless close() already did.
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    vst::AEffect* effect() const noexcept { return effect_; }
    Host& host() const noexcept { return host_; }

    vst::VstIntPtr dispatch(vst::VstInt32 opcode, vst::VstInt32 index = 0, vst::VstIntPtr value = 0,
                            void* ptr = nullptr, float opt = 0.0f);

    void open();
    // Destroys the plug-in's object; the instance is unusable afterwards.
    void close();
    bool closed() const noexcept { return effect_ == nullptr; }

    void setSampleRate(float rate);
    void setBlockSize(vst::VstInt32 frames);
    void mainsChanged(bool on);

    void setParameter(vst::VstInt32 index, float value);
    float getParameter(vst::VstInt32 index);
    // Raw text requests into a caller's buffer, for tests that check bounds.
    vst::VstIntPtr getParameterName(vst::VstInt32 index, char* buffer);
    vst::VstIntPtr getParameterDisplay(vst::VstInt32 index, char* buffer);
    vst::VstIntPtr getParameterLabel(vst::VstInt32 index, char* buffer);
    std::string parameterName(vst::VstInt32 index);
    std::string parameterDisplay(vst::VstInt32 index);
    std::string parameterLabel(vst::VstInt32 index);
    // Any request that writes a text into ptr (effGetEffectName, effGetVendorString, ...).
    std::string text(vst::VstInt32 opcode, vst::VstInt32 index = 0);

    void setProgram(vst::VstInt32 program);
    vst::VstInt32 program();
    std::string programName();
    void setProgramName(const char* name);

    vst::VstIntPtr canDo(const char* what);

    // Passes up to kMaxEvents messages as one event list; storage is preallocated, so this
    // allocates nothing and may run on the audio thread.
    vst::VstIntPtr processEvents(std::span<const MidiMessage> messages);
    vst::VstIntPtr processEvents(vst::VstEvents* events);

    EditorRect editGetRect();
    vst::VstIntPtr editOpen(void* parent, vst::VstIntPtr value = 0);
    void editIdle();
    void editClose();

    void process(float** inputs, float** outputs, vst::VstInt32 frames);
    void processReplacing(float** inputs, float** outputs, vst::VstInt32 frames);

private:
    Instance(vst::AEffect* effect, Host& host);

    // Same layout as vst::VstEvents, with room for kMaxEvents pointers.
    struct EventList {
        vst::VstInt32 numEvents;
        vst::VstIntPtr reserved;
        vst::VstEvent* events[kMaxEvents];
    };

    vst::AEffect* effect_;
    Host& host_;
    std::unique_ptr<EventList> eventList_;
    std::unique_ptr<std::array<vst::VstMidiEvent, kMaxEvents>> midiEvents_;
};

}  // namespace testhost
