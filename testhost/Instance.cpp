/*
 * Drives one VST 2 effect through the function pointers in its record, as a host would. Creation
 * runs the module's entry, checks the magic and ties the effect to its Host; after that most
 * requests become a single dispatcher call, while parameter values and audio go straight to the
 * record's own functions. MIDI messages are first rewritten into storage allocated once per
 * instance. Closing clears the effect pointer the other calls dereference, so it must come last.
 */
#include "Instance.h"

#include <algorithm>
#include <cstddef>

namespace testhost {

namespace {

// Larger than any text a plug-in may write, so an overlong answer is seen, not a crash.
constexpr std::size_t kTextBuffer = 256;

// With 8-byte pointers the 4-byte count is padded to 8 and the reserved field fills 8 more, so the
// event pointers begin at 16; with 4-byte pointers they begin at 4 + 4 = 8.
static_assert(offsetof(vst::VstEvents, events) == vst::byPointerSize(16, 8), "event list header layout");

}  // namespace

std::unique_ptr<Instance> Instance::create(const Module& module, Host& host, std::string& error) {
    vst::AEffect* effect = nullptr;
    {
        // The effect's user field cannot be set until the entry returns, so callbacks made during
        // the call find the host through this scope, which ends right after it.
        Host::ConstructionScope scope(host);
        effect = module.entry()(&Host::callback);
    }
    if (!effect) {
        error = module.path() + ": the plug-in's entry returned no effect";
        return nullptr;
    }
    if (effect->magic != vst::kEffectMagic) {
        // Not ours to close: without the magic nothing says the dispatcher is one.
        error = module.path() + " is not a VST 2 effect (its record lacks the 'VstP' magic)";
        return nullptr;
    }
    effect->user = &host;
    return std::unique_ptr<Instance>(new Instance(effect, host));
}

Instance::Instance(vst::AEffect* effect, Host& host)
    : effect_(effect),
      host_(host),
      eventList_(std::make_unique<EventList>()),
      midiEvents_(std::make_unique<std::array<vst::VstMidiEvent, kMaxEvents>>()) {
    // Checked here because EventList is private; processEvents casts it to vst::VstEvents, which
    // works only while both pointer arrays start at the same offset.
    static_assert(offsetof(EventList, events) == offsetof(vst::VstEvents, events));
}

Instance::~Instance() { close(); }

vst::VstIntPtr Instance::dispatch(vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                  float opt) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

void Instance::open() { dispatch(vst::effOpen); }

void Instance::close() {
    // A second close, such as the destructor's after an explicit one, stops here, so effClose is
    // sent once.
    if (!effect_) return;
    dispatch(vst::effClose);
    effect_ = nullptr;
}

void Instance::setSampleRate(float rate) { dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate); }
void Instance::setBlockSize(vst::VstInt32 frames) { dispatch(vst::effSetBlockSize, 0, frames); }
void Instance::mainsChanged(bool on) { dispatch(vst::effMainsChanged, 0, on ? 1 : 0); }

void Instance::setParameter(vst::VstInt32 index, float value) { effect_->setParameter(effect_, index, value); }
float Instance::getParameter(vst::VstInt32 index) { return effect_->getParameter(effect_, index); }

vst::VstIntPtr Instance::getParameterName(vst::VstInt32 index, char* buffer) {
    return dispatch(vst::effGetParamName, index, 0, buffer);
}
vst::VstIntPtr Instance::getParameterDisplay(vst::VstInt32 index, char* buffer) {
    return dispatch(vst::effGetParamDisplay, index, 0, buffer);
}
vst::VstIntPtr Instance::getParameterLabel(vst::VstInt32 index, char* buffer) {
    return dispatch(vst::effGetParamLabel, index, 0, buffer);
}

std::string Instance::text(vst::VstInt32 opcode, vst::VstInt32 index) {
    // Zero-filled, so a plug-in that writes nothing yields an empty string.
    char buffer[kTextBuffer] = {};
    dispatch(opcode, index, 0, buffer);
    // Ends an unterminated answer at 255 characters, so building the string cannot read past the
    // buffer.
    buffer[kTextBuffer - 1] = '\0';
    return buffer;
}

std::string Instance::parameterName(vst::VstInt32 index) { return text(vst::effGetParamName, index); }
std::string Instance::parameterDisplay(vst::VstInt32 index) { return text(vst::effGetParamDisplay, index); }
std::string Instance::parameterLabel(vst::VstInt32 index) { return text(vst::effGetParamLabel, index); }

void Instance::setProgram(vst::VstInt32 program) { dispatch(vst::effSetProgram, 0, program); }
vst::VstInt32 Instance::program() { return static_cast<vst::VstInt32>(dispatch(vst::effGetProgram)); }
std::string Instance::programName() { return text(vst::effGetProgramName); }
void Instance::setProgramName(const char* name) {
    dispatch(vst::effSetProgramName, 0, 0, const_cast<char*>(name));
}

vst::VstIntPtr Instance::canDo(const char* what) { return dispatch(vst::effCanDo, 0, 0, const_cast<char*>(what)); }

vst::VstIntPtr Instance::processEvents(std::span<const MidiMessage> messages) {
    // Messages beyond the limit are dropped without notice: of 5000, the first 4096 are sent.
    const std::size_t count = std::min(messages.size(), kMaxEvents);
    for (std::size_t i = 0; i < count; ++i) {
        vst::VstMidiEvent& event = (*midiEvents_)[i];
        // The slots are reused, so fields left from an earlier call are cleared first.
        event = {};
        event.type = vst::kVstMidiType;
        event.byteSize = sizeof(vst::VstMidiEvent);
        event.deltaFrames = messages[i].deltaFrames;
        event.midiData[0] = static_cast<char>(messages[i].status);
        event.midiData[1] = static_cast<char>(messages[i].data1);
        event.midiData[2] = static_cast<char>(messages[i].data2);
        eventList_->events[i] = reinterpret_cast<vst::VstEvent*>(&event);
    }
    // Pointers past this count may remain from a longer earlier call; the count tells the plug-in
    // where to stop.
    eventList_->numEvents = static_cast<vst::VstInt32>(count);
    eventList_->reserved = 0;
    return processEvents(reinterpret_cast<vst::VstEvents*>(eventList_.get()));
}

vst::VstIntPtr Instance::processEvents(vst::VstEvents* events) { return dispatch(vst::effProcessEvents, 0, 0, events); }

EditorRect Instance::editGetRect() {
    // The plug-in is given this pointer's address to fill in; if it leaves it alone, the result
    // carries null.
    vst::ERect* rect = nullptr;
    const vst::VstIntPtr answer = dispatch(vst::effEditGetRect, 0, 0, &rect);
    return {answer, rect};
}

vst::VstIntPtr Instance::editOpen(void* parent, vst::VstIntPtr value) {
    return dispatch(vst::effEditOpen, 0, value, parent);
}
void Instance::editIdle() { dispatch(vst::effEditIdle); }
void Instance::editClose() { dispatch(vst::effEditClose); }

void Instance::process(float** inputs, float** outputs, vst::VstInt32 frames) {
    effect_->process(effect_, inputs, outputs, frames);
}

void Instance::processReplacing(float** inputs, float** outputs, vst::VstInt32 frames) {
    effect_->processReplacing(effect_, inputs, outputs, frames);
}

}  // namespace testhost
