// The DLL's load and unload: the module handle is recorded for the toolkit, nothing else
// happens (no window, thread or file), as the loader lock forbids most of it anyway.
#include "ModuleInstance.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) recordModuleInstance(instance);
    return TRUE;
}
