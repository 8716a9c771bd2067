// The platform's dynamic loader, as a host uses it for plug-in files.
#pragma once

#include <string>

namespace claphost {

// A loaded library or null, with one line of explanation in `error`.
void* openLibrary(const std::string& path, std::string& error);
void* librarySymbol(void* library, const char* name);
void closeLibrary(void* library);

}  // namespace claphost
