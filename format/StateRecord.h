// The saved state of the effect that VST 3, CLAP and later formats keep in the host's session:
// the current program, the 16 program names and the 30 parameter values, behind a magic
// number and a version. Stored as exactly kStateSize bytes, little-endian whatever the
// machine: the magic, the version, the current program and the values as 32-bit words, then
// each name in kProgramNameSize bytes. A record that does not read back whole is refused,
// never half applied. Plain data; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "FactoryPrograms.h"
#include "ParameterTable.h"

inline constexpr std::uint32_t kStateMagic = 0x5356524B;  // "KRVS" in the stored byte order
inline constexpr std::uint32_t kStateVersion = 1;
inline constexpr std::size_t kStateSize = 3 * 4 + kNumParams * 4 + kNumPrograms * kProgramNameSize;

struct StateRecord {
    std::int32_t program = 0;
    float values[kNumParams] = {};
    char programNames[kNumPrograms][kProgramNameSize] = {};
};

// Whether `record` may be applied: a program 0..15, every value finite and within 0..1,
// every name terminated within its kProgramNameSize bytes.
bool isValidState(const StateRecord& record);

// Writes `record` as its kStateSize bytes.
void serialiseState(const StateRecord& record, std::uint8_t (&bytes)[kStateSize]);
// Reads `size` bytes into `record`. False, leaving `record` as it is, for anything but
// exactly kStateSize bytes of this magic and version that hold a valid record.
bool deserialiseState(const void* bytes, std::size_t size, StateRecord& record);
