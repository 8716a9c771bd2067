// Sines of recent drive arguments, shared by every engine in the process: a quantised signal
// takes few distinct values, and the same argument bits give the same sine, since every audio
// call computes in the one fixed floating-point mode (FloatModeScope). Each entry is one word,
// the argument's bits above the sine's, read and written whole, so engines on several threads
// share it safely; two of them racing for an entry cost at most a sine taken again. All zero
// is a true entry (the sine of +0 is +0), so the cache needs no building.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>

#include "Sine.h"

#if defined(__i386__) && defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

inline constexpr int kSineCacheBits = 11;
extern std::atomic<std::uint64_t> sineCache[1 << kSineCacheBits];

// The sine of an argument its entry does not hold, stored there; answers the sine's bits. Out
// of line, so that a loop of look-ups keeps its registers (the 32-bit build has few), and the
// bits come back in an integer register, as they are.
[[gnu::noinline]] std::uint32_t takeDriveSine(std::atomic<std::uint64_t>& entry,
                                              std::uint32_t bits, float argument);

// The entry of an argument's bits.
inline std::uint32_t sineCacheIndex(std::uint32_t bits) {
    return (bits * 2654435761u) >> (32 - kSineCacheBits);
}

inline float cachedDriveSine(float argument) {
    const auto bits = std::bit_cast<std::uint32_t>(argument);
    std::atomic<std::uint64_t>& entry = sineCache[sineCacheIndex(bits)];
    const std::uint64_t word = entry.load(std::memory_order_relaxed);
#if defined(__i386__) && defined(__SSE2__)
    // The 32-bit build loads the word into an SSE register; its halves are taken there, where
    // as an integer they would pass through the stack to reach two general registers.
    const __m128i halves = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&word));
    if (static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_epi64(halves, 32))) == bits) {
        return _mm_cvtss_f32(_mm_castsi128_ps(halves));
    }
#else
    if (static_cast<std::uint32_t>(word >> 32) == bits) {
        return std::bit_cast<float>(static_cast<std::uint32_t>(word));
    }
#endif
    return std::bit_cast<float>(takeDriveSine(entry, bits, argument));
}

}  // namespace engine
