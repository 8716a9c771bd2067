/*
 * Defines the shared sine table and its miss path, which computes the sine and overwrites whatever
 * argument held the entry.
 */
#include "SineCache.h"

namespace engine {

static_assert(std::atomic<std::uint64_t>::is_always_lock_free,
              "the audio path must not wait on a lock inside an atomic");

constinit std::atomic<std::uint64_t> sineCache[1 << kSineCacheBits] = {};

std::uint32_t takeDriveSine(std::atomic<std::uint64_t>& entry, std::uint32_t bits,
                            float argument) {
    const auto sine = std::bit_cast<std::uint32_t>(driveSine(argument));
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
    entry.store(std::uint64_t{bits} << 32 | sine, std::memory_order_relaxed);
    return sine;
}

}  // namespace engine
