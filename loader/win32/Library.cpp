#include "Library.h"

#include <windows.h>

namespace loader {

void* openLibrary(const std::string& path, std::string& error) {
    // No error boxes: a plug-in that does not load is an answer, not a dialog.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE library = LoadLibraryA(path.c_str());
    const DWORD reason = GetLastError();
    SetErrorMode(previousMode);
    if (library == nullptr) error = "cannot load " + path + " (error " + std::to_string(reason) + ")";
    return library;
}

// Through void*: FARPROC is a generic function pointer type, and a symbol may be data.
void* librarySymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace loader
