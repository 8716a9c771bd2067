#include "Library.h"

#include <dlfcn.h>

namespace loader {

void* openLibrary(const std::string& path, std::string& error) {
    // RTLD_LOCAL keeps two plug-ins' symbols apart, as a real host must.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = std::string("cannot load ") + path + ": " + (reason != nullptr ? reason : "unknown reason");
    }
    return library;
}

void* librarySymbol(void* library, const char* name) { return dlsym(library, name); }

void closeLibrary(void* library) { dlclose(library); }

}  // namespace loader
