// The bitmaps from the resources of the module the code runs in. A resource's bytes stay in
// the module's mapped image: only the decoded copy the editor makes while open is memory of
// its own.
#include "BitmapResources.h"

#include "ModuleInstance.h"

namespace resources {

Blob bitmapResource(int id) {
    constexpr int kFirst = 128, kLast = 138;
    if (id < kFirst || id > kLast) return {nullptr, 0};
    HINSTANCE instance = moduleInstance();
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (found == nullptr) return {nullptr, 0};
    HGLOBAL loaded = LoadResource(instance, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return {nullptr, 0};
    return {static_cast<const unsigned char*>(bytes), SizeofResource(instance, found)};
}

}  // namespace resources
