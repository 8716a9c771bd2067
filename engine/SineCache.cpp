#include "SineCache.h"

namespace engine {

static_assert(std::atomic<std::uint64_t>::is_always_lock_free,
              "the audio path must not wait on a lock inside an atomic");

constinit std::atomic<std::uint64_t> sineCache[1 << kSineCacheBits] = {};

}  // namespace engine
