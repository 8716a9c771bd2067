// The quantiser four samples at a time: trunc(v x scale) x inverse, the truncation toward
// zero as truncTowardZero does it for every float.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include "BitTable.h"

namespace engine {

class WideQuantiser {
public:
    explicit WideQuantiser(const BitRow& row)
        : scale(_mm_set1_ps(row.scale)), inverse(_mm_set1_ps(row.inverse)) {}
    // A row already in every lane.
    WideQuantiser(__m128 scale, __m128 inverse) : scale(scale), inverse(inverse) {}

    __m128 operator()(__m128 values) const {
        // The conversion's result is used only where the magnitude is below 2^23; the rest
        // (whole already, or not finite) passes unchanged.
        const __m128 v = _mm_mul_ps(values, scale);
        const __m128 whole = _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
        const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
        const __m128 small = _mm_cmplt_ps(magnitude, _mm_set1_ps(8388608.0f));
        const __m128 y = _mm_or_ps(_mm_and_ps(small, whole), _mm_andnot_ps(small, v));
        return _mm_mul_ps(y, inverse);
    }

private:
    __m128 scale;
    __m128 inverse;
};

}  // namespace engine
#endif
