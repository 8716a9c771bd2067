// What the buffer-layout tests of every format run: block sizes and settings of the effect.
#pragma once

#include "Instance.h"
#include "ParameterTable.h"

namespace moduletest {

// Past the engine's copy of a call's inputs (8192 frames), and odd sizes that cut control
// periods (221 frames) anywhere.
inline constexpr int kLayoutBlockSizes[] = {1, 2, 3, 31, 32, 64, 221, 512, 777, 4096, 9000, 20001};

// Frames a layout test renders in blocks of `block`: a few control periods, and some blocks.
inline int layoutFrames(int block) { return block * 2 + 123 > 4096 ? block * 2 + 123 : 4096; }

// Programs that modulate and filter, and the plain decimate-and-crush setting that the
// unfiltered stereo chain serves.
enum class Setting { randomTrash, dentistsTrash, simpleLowPass, decimateAndCrush };
inline constexpr Setting kLayoutSettings[] = {Setting::randomTrash, Setting::dentistsTrash,
                                              Setting::simpleLowPass, Setting::decimateAndCrush};

// Half-way through a render the dry/wet share changes to this, so that a ramp the two
// channels share runs too.
inline constexpr float kHalfWayDryWet = 0.6f;

inline void select(testhost::Instance& fx, Setting setting) {
    constexpr int kInitProgram = 5;
    switch (setting) {
        case Setting::randomTrash: fx.setProgram(0); return;
        case Setting::dentistsTrash: fx.setProgram(3); return;
        case Setting::simpleLowPass: fx.setProgram(4); return;
        case Setting::decimateAndCrush:
            fx.setProgram(kInitProgram);  // filter off, drive 0, depths 0, fully wet
            fx.setParameter(kSampleRate, 0.35f);
            fx.setParameter(kBitDepth, 0.3333f);
            return;
    }
}

}  // namespace moduletest
