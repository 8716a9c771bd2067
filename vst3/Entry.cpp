// The module's entry points: the factory, and the load and unload calls hosts make around it
// (ModuleEntry and ModuleExit on Linux, InitDll and ExitDll on Windows). Nothing happens at
// load or unload: the factory and every instance are built on demand.
//
// All are plain C calls. GetPluginFactory takes no arguments, so the stdcall convention hosts
// declare it with on 32-bit Windows is the same call; written as cdecl, its name needs no
// decoration in the module definition.
#include "PluginFactory.h"

#if defined(_WIN32)
#define KRAVNIK_VST3_EXPORT
#else
#define KRAVNIK_VST3_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

KRAVNIK_VST3_EXPORT vst3::IPluginFactory* GetPluginFactory() {
    vst3::IPluginFactory* factory = vst3plugin::pluginFactory();
    factory->addRef();
    return factory;
}

#if defined(_WIN32)
KRAVNIK_VST3_EXPORT bool InitDll() { return true; }
KRAVNIK_VST3_EXPORT bool ExitDll() { return true; }
#else
KRAVNIK_VST3_EXPORT bool ModuleEntry(void*) { return true; }
KRAVNIK_VST3_EXPORT bool ModuleExit() { return true; }
#endif

}
