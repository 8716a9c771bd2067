// Floating-point modes of the engine.
#pragma once

#include <cfenv>

namespace engine {

// The audio call's MXCSR word for the host's last one, kept from call to call. Loading MXCSR
// from a word stored just before, or computing the word from one saved just before, waits for
// that store; a word kept from an earlier call is ready, and a predicted comparison picks it.
struct FloatModeMemo {
    unsigned hostCsr = ~0u;  // no MXCSR has its reserved top bits set: nothing kept yet
    unsigned callCsr = 0;
};

// The rounding and flushing modes of the units that compute floats, read and written
// directly. Where all float and double arithmetic runs in SSE (x86-64, and 32-bit x86 built
// with SSE2 maths) that is the one MXCSR word: saving and loading it costs a few cycles, where
// the full environment calls cost some hundred nanoseconds. 32-bit code still reaches the x87
// unit, since the runtime's maths functions compute there and return in its registers, so its
// control word is kept beside. Some C runtimes' fesetenv (mingw-w64's) does not restore the SSE
// mode at all, so no scope relies on it alone.
class MachineModes {
public:
#if defined(__SSE2__)
    void save() {
        __asm__ volatile("stmxcsr %0" : "=m"(csr));
#if defined(__i386__)
        __asm__ volatile("fnstcw %0" : "=m"(x87));
#endif
    }
    void restore() const {
        __asm__ volatile("ldmxcsr %0" : : "m"(csr));
#if defined(__i386__)
        __asm__ volatile("fldcw %0" : : "m"(x87));
#endif
    }
    // Round toward zero in every unit, subnormals flushed to zero in SSE; the rest of the
    // saved word (exception masks and flags) stays.
    void setTowardZeroFlushing(FloatModeMemo& memo) const {
        constexpr unsigned kRoundingMask = 0x6000;
        constexpr unsigned kTowardZero = 0x6000;
        constexpr unsigned kFlushToZero = 0x8000;
        constexpr unsigned kDenormalsAreZero = 0x0040;
        if (csr != memo.hostCsr) {
            memo.hostCsr = csr;
            memo.callCsr = (csr & ~kRoundingMask) | kTowardZero | kFlushToZero | kDenormalsAreZero;
        }
        __asm__ volatile("ldmxcsr %0" : : "m"(memo.callCsr));
#if defined(__i386__)
        constexpr unsigned short kX87TowardZero = 0x0C00;
        const unsigned short word = x87 | kX87TowardZero;
        __asm__ volatile("fldcw %0" : : "m"(word));
#endif
    }
#else
    void save() { std::fegetenv(&environment); }
    void restore() const { std::fesetenv(&environment); }
    void setTowardZeroFlushing(FloatModeMemo&) const { std::fesetround(FE_TOWARDZERO); }
#endif

private:
#if defined(__SSE2__)
    unsigned csr = 0;
#if defined(__i386__)
    unsigned short x87 = 0;
#endif
#else
    std::fenv_t environment{};
#endif
};

// The mode of an audio call: round toward zero, and subnormals flushed to zero so that
// decaying filter state never costs a slow path nor reaches the host's buffers. The caller's
// floating-point state comes back whole when the scope ends.
class FloatModeScope {
public:
    // `memo` keeps the mode's word from one call to the next.
    explicit FloatModeScope(FloatModeMemo& memo) {
        saved.save();
        saved.setTowardZeroFlushing(memo);
    }
    // Nothing kept: the word is computed anew.
    FloatModeScope() {
        saved.save();
        FloatModeMemo fresh;
        saved.setTowardZeroFlushing(fresh);
    }
    ~FloatModeScope() { saved.restore(); }
    FloatModeScope(const FloatModeScope&) = delete;
    FloatModeScope& operator=(const FloatModeScope&) = delete;

private:
    MachineModes saved;
};

// Round to nearest for the tables built at construction, so that they come out the same
// whatever mode the host constructs the effect in.
class NearestRoundingScope {
public:
    NearestRoundingScope() {
        saved.save();
        std::fegetenv(&environment);
        std::fesetround(FE_TONEAREST);
    }
    ~NearestRoundingScope() {
        std::fesetenv(&environment);
        saved.restore();
    }
    NearestRoundingScope(const NearestRoundingScope&) = delete;
    NearestRoundingScope& operator=(const NearestRoundingScope&) = delete;

private:
    MachineModes saved;
    std::fenv_t environment;
};

}  // namespace engine
