// A host callback for effects built in-process: answers the version question and counts what
// the effect asks for.
#pragma once

#include <map>

#include "VstInterface.h"

struct FakeHost {
    static inline std::map<vst::VstInt32, int> calls;
    static inline vst::VstTimeInfo* time = nullptr;

    static vst::VstIntPtr callback(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32,
                                   vst::VstIntPtr, void*, float) {
        ++calls[opcode];
        if (opcode == vst::audioMasterVersion) return 2400;
        if (opcode == vst::audioMasterGetTime) return reinterpret_cast<vst::VstIntPtr>(time);
        return 0;
    }
    static void reset() {
        calls.clear();
        time = nullptr;
    }
};
