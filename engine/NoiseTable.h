// Values of the "Random" oscillator shape: 1024 draws in 0..1, the same on every platform.
#pragma once

#include <cstdint>

namespace engine {

inline constexpr int kNoiseTableSize = 1024;
inline constexpr std::uint32_t kNoiseSeed = 19787;

// The classic 15-bit linear congruential generator; libc's rand differs between platforms.
class Lcg15 {
public:
    explicit Lcg15(std::uint32_t seed) : state(seed) {}
    // A whole number 0..32767.
    int next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t state;
};

void buildNoiseTable(float (&table)[kNoiseTableSize]);

// The one table every engine in the process reads, built once (BuiltOnce.h).
const float (&sharedNoiseTable())[kNoiseTableSize];

}  // namespace engine
