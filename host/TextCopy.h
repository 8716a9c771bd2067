// Bounded, always-terminated text copy into a buffer that a host owns.
#pragma once

#include <cstddef>

namespace vst {

// Copies at most size - 1 characters of source into dest and terminates it; writes nothing past
// dest[size - 1]. A null dest or a size of 0 writes nothing; a null source gives an empty text.
inline void copyText(char* dest, const char* source, std::size_t size) {
    if (dest == nullptr || size == 0) return;
    std::size_t i = 0;
    if (source != nullptr) {
        for (; i + 1 < size && source[i] != '\0'; ++i) dest[i] = source[i];
    }
    dest[i] = '\0';
}

}  // namespace vst
