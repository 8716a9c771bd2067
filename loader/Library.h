// The platform's dynamic loader, as a host uses it for plug-in files: dlopen on Linux,
// LoadLibrary on Windows.
#pragma once

#include <string>

namespace loader {

// A loaded library or null, with one line of explanation in `error`.
void* openLibrary(const std::string& path, std::string& error);
// The address of an exported symbol, or null.
void* librarySymbol(void* library, const char* name);
void closeLibrary(void* library);

// An exported function as the type it is called through, or null.
template <typename Function>
Function libraryFunction(void* library, const char* name) {
    return reinterpret_cast<Function>(librarySymbol(library, name));
}

}  // namespace loader
