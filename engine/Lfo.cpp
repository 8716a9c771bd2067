#include "Lfo.h"

#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

constexpr auto relaxed = std::memory_order_relaxed;

float waveValue(std::int32_t shape, float phase, float noise) {
    switch (shape) {
        case kShapeTriangle: {
            float t = 2.0f * phase;
            return t < 1.0f ? t : 2.0f - t;
        }
        case kShapeSaw:
            return phase;
        case kShapeRamp:
            return 1.0f - phase;
        case kShapeSquare:
            return phase < 0.5f ? 0.0f : 1.0f;
        default:
            return noise;
    }
}

// std::trunc, inline where a conversion to a 32-bit integer gives the same bits: above 0 and
// below 2^31 (std::trunc keeps the sign of a zero, which the conversion would lose).
template <typename Real>
Real truncated(Real v) {
    constexpr Real kIntRange = 2147483648.0;
    if (v > 0 && v < kIntRange) return static_cast<Real>(static_cast<std::int32_t>(v));
    return std::trunc(v);
}

// The oscillator at its new phase: its output, and whether the phase wrapped.
bool takePhase(Lfo& lfo, float phase, const float (&noiseTable)[kNoiseTableSize]) {
    const bool wrapped = phase < lfo.phase;
    lfo.phase = phase;
    if (wrapped) lfo.randomIndex = (lfo.randomIndex + 1) & (kNoiseTableSize - 1);
    const float w = waveValue(lfo.shape.load(relaxed), phase, noiseTable[lfo.randomIndex]);
    lfo.output = w * lfo.depth.load(relaxed);
    return wrapped;
}

// The oscillator's phase at this position, for its rate and offset.
float nextPhase(const Lfo& lfo, double positionBars) {
    const float rate = lfo.rate.load(relaxed);
    float phase;
    if (rate < 0.0f) {
        phase = lfo.phase - rate;
    } else {
        // A sync ratio in bars; 0 only between reset and the first rate setting, where the
        // division gives a non-finite phase that the check below turns into 0.
        double q = positionBars / rate;
        phase = static_cast<float>((q - truncated(q)) + lfo.offset.load(relaxed));
    }
    phase = phase - truncated(phase);
    // A non-finite position, rate or offset must not leave the oscillator stuck on NaN.
    if (!std::isfinite(phase)) phase = 0.0f;
    return phase;
}

#if defined(__SSE2__)
// std::trunc of every lane below 2^31 in magnitude: the conversion keeps the whole part, and
// the value's sign ORed back keeps the sign of a zero.
__m128d wholeBelow31(__m128d v) {
    return _mm_or_pd(_mm_cvtepi32_pd(_mm_cvttpd_epi32(v)), _mm_and_pd(v, _mm_set1_pd(-0.0)));
}
__m128 wholeBelow31(__m128 v) {
    return _mm_or_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(v)), _mm_and_ps(v, _mm_set1_ps(-0.0f)));
}

// nextPhase() of four oscillators at once, lane by lane with the same operations; false where
// a synced lane's position over rate is 2^31 or more in magnitude, or not finite. Where the
// lanes are not Four oscillators but one in every lane, one pair of them is computed.
template <bool Four>
bool nextPhases(const Lfo& a, const Lfo& b, const Lfo& c, const Lfo& d, double positionBars,
                float* next) {
    // Set from the fields, not loaded from them as stored one by one, which would wait.
    const __m128 rate = _mm_setr_ps(a.rate.load(relaxed), b.rate.load(relaxed),
                                    c.rate.load(relaxed), d.rate.load(relaxed));
    const __m128 offset = _mm_setr_ps(a.offset.load(relaxed), b.offset.load(relaxed),
                                      c.offset.load(relaxed), d.offset.load(relaxed));
    const __m128 free = _mm_cmplt_ps(rate, _mm_setzero_ps());
    const __m128d position = _mm_set1_pd(positionBars);
    const __m128d limit = _mm_set1_pd(2147483648.0);
    const __m128d sign = _mm_set1_pd(-0.0);
    auto synced = [&](__m128 r, __m128 o, __m128d& below) {
        const __m128d q = _mm_div_pd(position, _mm_cvtps_pd(r));
        below = _mm_cmplt_pd(_mm_andnot_pd(sign, q), limit);
        return _mm_cvtpd_ps(_mm_add_pd(_mm_sub_pd(q, wholeBelow31(q)), _mm_cvtps_pd(o)));
    };
    __m128d belowLow, belowHigh;
    const __m128 low = synced(rate, offset, belowLow);
    belowHigh = belowLow;
    const __m128 high =
        Four ? synced(_mm_movehl_ps(rate, rate), _mm_movehl_ps(offset, offset), belowHigh) : low;
    const __m128 below = _mm_shuffle_ps(_mm_castpd_ps(belowLow), _mm_castpd_ps(belowHigh),
                                        _MM_SHUFFLE(2, 0, 2, 0));
    if (_mm_movemask_ps(_mm_or_ps(below, free)) != 0xF) return false;
    const __m128 old = _mm_setr_ps(a.phase, b.phase, c.phase, d.phase);
    __m128 v = _mm_or_ps(_mm_and_ps(free, _mm_sub_ps(old, rate)),
                         _mm_andnot_ps(free, _mm_movelh_ps(low, high)));
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
    const __m128 small = _mm_cmplt_ps(magnitude, _mm_set1_ps(2147483648.0f));
    v = _mm_sub_ps(v, _mm_or_ps(_mm_and_ps(small, wholeBelow31(v)), _mm_andnot_ps(small, v)));
    const __m128 finite =
        _mm_cmplt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), v), _mm_set1_ps(std::numeric_limits<float>::infinity()));
    _mm_storeu_ps(next, _mm_and_ps(v, finite));
    return true;
}
#endif

}  // namespace

void Lfo::reset() {
    output = 0.0f;
    rate.store(0.0f, relaxed);
    depth.store(0.0f, relaxed);
    offset.store(0.0f, relaxed);
    phase = 0.0f;
    shape.store(kShapeTriangle, relaxed);
    randomIndex = 0;
}

bool advanceLfo(Lfo& lfo, double positionBars, const float (&noiseTable)[kNoiseTableSize]) {
    return takePhase(lfo, nextPhase(lfo, positionBars), noiseTable);
}

unsigned advanceLfos(Lfo (&lfos)[kNumLfos], double positionBars,
                     const float (&noiseTable)[kNoiseTableSize]) {
    float next[8];
#if defined(__SSE2__)
    // The fifth oscillator in every lane of the second four.
    const Lfo& last = lfos[4];
    const bool wide = nextPhases<true>(lfos[0], lfos[1], lfos[2], lfos[3], positionBars, next) &&
                      nextPhases<false>(last, last, last, last, positionBars, next + 4);
#else
    const bool wide = false;
#endif
    if (!wide) {
        for (int a = 0; a < kNumLfos; ++a) next[a] = nextPhase(lfos[a], positionBars);
    }
    unsigned wrapped = 0;
    for (int a = 0; a < kNumLfos; ++a) {
        if (takePhase(lfos[a], next[a], noiseTable)) wrapped |= 1u << a;
    }
    return wrapped;
}

}  // namespace engine
