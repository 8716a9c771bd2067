// The module's entry point. Hosts look for VSTPluginMain first and main as the older name;
// both build one effect per call and touch no file, window or thread.
#include <new>

#include "CrushEffectEdit.h"

namespace {

vst::AEffect* createEffect(vst::audioMasterCallback hostCallback) {
    // The version question needs a host to ask.
    if (hostCallback == nullptr) return nullptr;
    if (hostCallback(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    auto* effect = new (std::nothrow) CrushEffectEdit(hostCallback);
    if (effect == nullptr) return nullptr;
    if (effect->editorFailed) {
        delete effect;
        return nullptr;
    }
    return effect->getAeffect();
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(
    vst::audioMasterCallback hostCallback) {
    return createEffect(hostCallback);
}

#if !defined(_WIN32)
// The classic entry name; `main` with this signature is what VST 2 hosts call. The Windows
// DLL exports the same function under both names through its module definition instead.
__attribute__((visibility("default"))) vst::AEffect* main_entry(
    vst::audioMasterCallback hostCallback) __asm__("main");
vst::AEffect* main_entry(vst::audioMasterCallback hostCallback) {
    return createEffect(hostCallback);
}
#endif

}
