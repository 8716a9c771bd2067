/*
 * Copies a factory program into a live one, storing each value as its own atomic write.
 */
#include "Program.h"

#include <cstring>

void loadProgram(Program& program, const FactoryProgram& source) {
    std::memcpy(program.name, source.name, kProgramNameSize);
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        program.values[i].store(source.values[i], std::memory_order_relaxed);
    }
}
