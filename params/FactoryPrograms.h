// The programs every format shares: sixteen slots, the first five the factory presets, the rest
// starting as the init program. Constants only; the effect keeps its live programs
// (plugin/Program.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ParameterTable.h"

inline constexpr std::int32_t kNumPrograms = 16;
inline constexpr std::size_t kProgramNameSize = 24;  // 23 characters and the terminator

// A constant preset: a name and a full set of parameter values.
struct FactoryProgram {
    char name[kProgramNameSize];
    float values[kNumParams];
};

inline constexpr int kNumFactoryPrograms = 5;
extern const FactoryProgram factoryPrograms[kNumFactoryPrograms];
// Programs 5 to 15 start as this: nothing but the hold's tiny offset changes the sound.
extern const FactoryProgram initProgram;

// What program slot `index` holds before anyone renames or edits it.
inline const FactoryProgram& startingProgram(std::int32_t index) {
    return index < kNumFactoryPrograms ? factoryPrograms[index] : initProgram;
}
