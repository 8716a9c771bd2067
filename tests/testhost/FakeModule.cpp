// Shared libraries that look like VST 2 modules to a loader but are not usable ones, built
// once per kind so the host's refusals are tested through a real dlopen.
#include "VstInterface.h"

#if defined(_WIN32)
#define FAKE_EXPORT extern "C" __declspec(dllexport)
#else
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#if defined(FAKE_NO_RECORD)
FAKE_EXPORT vst::AEffect* VSTPluginMain(vst::audioMasterCallback) { return nullptr; }
#elif defined(FAKE_BAD_MAGIC)
FAKE_EXPORT vst::AEffect* VSTPluginMain(vst::audioMasterCallback) {
    static vst::AEffect record{};
    record.magic = vst::fourCharCode('N', 'o', 'p', 'e');
    return &record;
}
#else
// No entry at all: a plain library.
FAKE_EXPORT int fakeModuleAnswer() { return 42; }
#endif
