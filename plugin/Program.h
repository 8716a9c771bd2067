// A program: a name and a full set of parameter values. The values of the current program
// are the parameter values; each is an atomic word (threads: CrushEffect.h).
#pragma once

#include <atomic>
#include <cstdint>

#include "Parameters.h"

inline constexpr std::int32_t kNumPrograms = 16;
inline constexpr std::size_t kProgramNameSize = 24;  // 23 characters and the terminator

struct Program {
    char name[kProgramNameSize] = {};
    std::atomic<float> values[kNumParams] = {};
};

// A constant preset: the same layout with plain values.
struct FactoryProgram {
    char name[kProgramNameSize];
    float values[kNumParams];
};

inline constexpr int kNumFactoryPrograms = 5;
extern const FactoryProgram factoryPrograms[kNumFactoryPrograms];
// Programs 5 to 15 start as this: nothing but the hold's tiny offset changes the sound.
extern const FactoryProgram initProgram;

void loadProgram(Program& program, const FactoryProgram& source);
