#include "Host.h"

namespace testhost {

namespace {

thread_local Host* hostUnderConstruction = nullptr;

// Out of line, so that the callback of a constructed effect saves no register on its way to
// the answer.
[[gnu::noinline]] vst::VstIntPtr answerDuringConstruction(vst::AEffect* effect, vst::VstInt32 opcode,
                                                          vst::VstInt32 index, vst::VstIntPtr value,
                                                          void* ptr, float opt) {
    Host* host = hostUnderConstruction;
    return host ? host->answer(effect, opcode, index, value, ptr, opt) : 0;
}

}  // namespace

Host::ConstructionScope::ConstructionScope(Host& host) noexcept : previous_(hostUnderConstruction) {
    hostUnderConstruction = &host;
}

Host::ConstructionScope::~ConstructionScope() { hostUnderConstruction = previous_; }

// The answer is taken in here, so that a constructed effect's call costs what one host
// function with a switch costs.
[[gnu::flatten]] vst::VstIntPtr Host::callback(vst::AEffect* effect, vst::VstInt32 opcode,
                                               vst::VstInt32 index, vst::VstIntPtr value,
                                               void* ptr, float opt) {
    if (effect && effect->user) {
        return static_cast<Host*>(effect->user)->answer(effect, opcode, index, value, ptr, opt);
    }
    return answerDuringConstruction(effect, opcode, index, value, ptr, opt);
}

vst::VstIntPtr Host::answer(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index,
                            vst::VstIntPtr value, void* /*ptr*/, float opt) noexcept {
    if (countingCalls_.load(std::memory_order_relaxed)) calls_.countCall(opcode);
    switch (opcode) {
        case vst::audioMasterVersion:
            return version();
        case vst::audioMasterGetTime:
            return reinterpret_cast<vst::VstIntPtr>(timeInfo());
        case vst::audioMasterAutomate:
            calls_.recordEvent(HostEventKind::automate, index, opt);
            return 0;
        case vst::audioMasterBeginEdit:
            calls_.recordEvent(HostEventKind::beginEdit, index, 0.0f);
            return 1;
        case vst::audioMasterEndEdit:
            calls_.recordEvent(HostEventKind::endEdit, index, 0.0f);
            return 1;
        case vst::audioMasterWantMidi:
        case vst::audioMasterIdle:
            return 1;
        case vst::audioMasterSizeWindow:
            // Two words, each whole; the editor asks on the UI thread only.
            windowWidth_.store(index, std::memory_order_relaxed);
            windowHeight_.store(value, std::memory_order_relaxed);
            return 1;
        case vst::audioMasterCurrentId:
            return effect ? effect->uniqueID : 0;
        default:
            return 0;
    }
}

}  // namespace testhost
