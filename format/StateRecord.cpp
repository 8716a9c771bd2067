/*
 * Converts a state record to and from its fixed byte layout and decides which records are
 * acceptable. Writing and reading each move one pointer through the fields, so both must keep the
 * same field order. Reading fills a local record and copies it out only once isValidState accepts
 * it.
 */
#include "StateRecord.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Lowest byte first, moving the caller's pointer on by 4: 0x5356524B is stored as 4B 52 56 53.
void putWord(std::uint8_t*& at, std::uint32_t word) {
    for (int b = 0; b < 4; ++b) *at++ = static_cast<std::uint8_t>(word >> (8 * b));
}

std::uint32_t getWord(const std::uint8_t*& at) {
    std::uint32_t word = 0;
    for (int b = 0; b < 4; ++b) word |= static_cast<std::uint32_t>(*at++) << (8 * b);
    return word;
}

bool terminated(const char (&name)[kProgramNameSize]) {
    return std::memchr(name, '\0', kProgramNameSize) != nullptr;
}

}  // namespace

bool isValidState(const StateRecord& record) {
    if (record.program < 0 || record.program >= kNumPrograms) return false;
    for (float v : record.values) {
        // isfinite is what refuses NaN, since both comparisons are false for it.
        if (!std::isfinite(v) || v < 0.0f || v > 1.0f) return false;
    }
    for (const auto& name : record.programNames) {
        if (!terminated(name)) return false;
    }
    return true;
}

void serialiseState(const StateRecord& record, std::uint8_t (&bytes)[kStateSize]) {
    std::uint8_t* at = bytes;
    putWord(at, kStateMagic);
    putWord(at, kStateVersion);
    putWord(at, static_cast<std::uint32_t>(record.program));
    for (float v : record.values) putWord(at, std::bit_cast<std::uint32_t>(v));
    // Each name up to its terminator, the rest of its field zero, so equal states give
    // equal bytes.
    for (const auto& name : record.programNames) {
        const void* end = std::memchr(name, '\0', kProgramNameSize);
        const std::size_t length =
            end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - name) : kProgramNameSize - 1;
        // The copy below leaves the terminator out; these zeros supply it, also for a name cut to
        // kProgramNameSize - 1.
        std::memset(at, 0, kProgramNameSize);
        std::memcpy(at, name, length);
        at += kProgramNameSize;
    }
}

bool deserialiseState(const void* bytes, std::size_t size, StateRecord& record) {
    if (bytes == nullptr || size != kStateSize) return false;
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    // The operands run left to right, so the magic is read before the version.
    if (getWord(at) != kStateMagic || getWord(at) != kStateVersion) return false;
    StateRecord read;
    // A stored FFFFFFFF becomes -1 here, which isValidState refuses.
    read.program = static_cast<std::int32_t>(getWord(at));
    for (float& v : read.values) v = std::bit_cast<float>(getWord(at));
    for (auto& name : read.programNames) {
        std::memcpy(name, at, kProgramNameSize);
        at += kProgramNameSize;
    }
    if (!isValidState(read)) return false;
    record = read;
    return true;
}
