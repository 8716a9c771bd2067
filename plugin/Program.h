// A program: a name and a full set of parameter values. The values of the current program
// are the parameter values; each is an atomic word (threads: CrushEffect.h).
#pragma once

#include <atomic>
#include <cstdint>

#include "FactoryPrograms.h"
#include "Parameters.h"

struct Program {
    char name[kProgramNameSize] = {};
    std::atomic<float> values[kNumParams] = {};
};

void loadProgram(Program& program, const FactoryProgram& source);
