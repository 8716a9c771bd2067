// The floating-point mode of an audio call: round toward zero, and subnormals flushed to zero
// so that decaying filter state never costs a slow path nor reaches the host's buffers.
// The caller's complete floating-point state comes back when the scope ends.
#pragma once

#include <cfenv>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace engine {

class FloatModeScope {
public:
    FloatModeScope() {
        std::fegetenv(&saved);
        std::fesetround(FE_TOWARDZERO);
#if defined(__SSE__) || defined(__x86_64__)
        constexpr unsigned kFlushToZero = 0x8000;
        constexpr unsigned kDenormalsAreZero = 0x0040;
        _mm_setcsr(_mm_getcsr() | kFlushToZero | kDenormalsAreZero);
#endif
    }
    ~FloatModeScope() { std::fesetenv(&saved); }
    FloatModeScope(const FloatModeScope&) = delete;
    FloatModeScope& operator=(const FloatModeScope&) = delete;

private:
    std::fenv_t saved;
};

// Round to nearest for the tables built at construction, so that they come out the same
// whatever mode the host constructs the effect in.
class NearestRoundingScope {
public:
    NearestRoundingScope() : saved(std::fegetround()) { std::fesetround(FE_TONEAREST); }
    ~NearestRoundingScope() { std::fesetround(saved); }
    NearestRoundingScope(const NearestRoundingScope&) = delete;
    NearestRoundingScope& operator=(const NearestRoundingScope&) = delete;

private:
    int saved;
};

}  // namespace engine
