// The interface's UTF-16 texts from and to this plug-in's texts, which are ASCII throughout
// (names, labels, value texts; Latin-1 bytes are passed on as their code points).
#pragma once

#include <cstddef>

#include "api/Base.h"

namespace vst3plugin {

// Copies `text` into `out`, at most size - 1 characters and terminated.
inline void toText16(const char* text, vst3::char16* out, std::size_t size) {
    if (out == nullptr || size == 0) return;
    std::size_t i = 0;
    for (; text != nullptr && text[i] != '\0' && i + 1 < size; ++i) {
        out[i] = static_cast<vst3::char16>(static_cast<unsigned char>(text[i]));
    }
    out[i] = 0;
}

// Copies `text` into `out`, at most size - 1 characters and terminated; false when a character
// beyond Latin-1 occurs or the text does not fit, which no text of this plug-in does.
inline bool fromText16(const vst3::char16* text, char* out, std::size_t size) {
    if (out == nullptr || size == 0) return false;
    out[0] = '\0';
    if (text == nullptr) return false;
    std::size_t i = 0;
    for (; text[i] != 0; ++i) {
        if (i + 1 >= size || text[i] > 0xFF) return false;
        out[i] = static_cast<char>(text[i]);
    }
    out[i] = '\0';
    return true;
}

}  // namespace vst3plugin
