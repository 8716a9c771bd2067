// The instance handle of the module the code runs in: the plug-in DLL once its DllMain has
// recorded it, else the program's own (code linked straight into a test program).
#pragma once

#include <windows.h>

HINSTANCE moduleInstance();
// Called by DllMain on process attach; nothing else runs at load.
void recordModuleInstance(HINSTANCE instance);
