// Floating-point modes of the engine.
#pragma once

#include <cfenv>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace engine {

// The mode of an audio call: round toward zero, and subnormals flushed to zero so that
// decaying filter state never costs a slow path nor reaches the host's buffers. The caller's
// floating-point state comes back whole when the scope ends. On x86-64 all float and double
// arithmetic runs in SSE, whose whole state is the one MXCSR word: saving and loading it costs
// a few cycles, where the full environment calls cost some hundred nanoseconds per call.
class FloatModeScope {
public:
#if defined(__SSE2__)
    FloatModeScope() : saved(_mm_getcsr()) {
        constexpr unsigned kRoundingMask = 0x6000;
        constexpr unsigned kTowardZero = 0x6000;
        constexpr unsigned kFlushToZero = 0x8000;
        constexpr unsigned kDenormalsAreZero = 0x0040;
        _mm_setcsr((saved & ~kRoundingMask) | kTowardZero | kFlushToZero | kDenormalsAreZero);
    }
    ~FloatModeScope() { _mm_setcsr(saved); }
#else
    FloatModeScope() {
        std::fegetenv(&saved);
        std::fesetround(FE_TOWARDZERO);
    }
    ~FloatModeScope() { std::fesetenv(&saved); }
#endif
    FloatModeScope(const FloatModeScope&) = delete;
    FloatModeScope& operator=(const FloatModeScope&) = delete;

private:
#if defined(__SSE2__)
    unsigned saved;
#else
    std::fenv_t saved;
#endif
};

// Round to nearest for the tables built at construction, so that they come out the same
// whatever mode the host constructs the effect in.
class NearestRoundingScope {
public:
    NearestRoundingScope() {
        std::fegetenv(&saved);
        std::fesetround(FE_TONEAREST);
    }
    ~NearestRoundingScope() { std::fesetenv(&saved); }
    NearestRoundingScope(const NearestRoundingScope&) = delete;
    NearestRoundingScope& operator=(const NearestRoundingScope&) = delete;

private:
    std::fenv_t saved;
};

}  // namespace engine
