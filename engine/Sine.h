// The sine of the drive. On Linux the C library's sinf, whose output the reference renders
// hold. mingw-w64's sinf computes on the x87 unit and costs several times as much per call,
// which made the driven programs four times slower in the Windows DLLs; there the sine is
// evaluated here in double precision and rounded once to float, which gives the correctly
// rounded result but in rare near-tie cases (the platforms may differ in the last bit where
// the drive runs, nowhere else).
#pragma once

#include <cmath>

#if defined(_WIN32)
#include <emmintrin.h>
#endif

namespace engine {

#if defined(_WIN32)

namespace detail {

// Taylor terms to r^13 and r^14: below 3e-14 of the result for |r| <= pi/4, far closer than
// the float the result is rounded to. The coefficients are constant expressions, so they are
// folded when compiling even with -frounding-math (where a plain 1.0 / 6 is divided at run
// time, in the caller's rounding mode).
constexpr double kSine[] = {-1.0 / 6, 1.0 / 120, -1.0 / 5040, 1.0 / 362880, -1.0 / 39916800, 1.0 / 6227020800};
constexpr double kCosine[] = {-1.0 / 2,         1.0 / 24,          -1.0 / 720,       1.0 / 40320,
                              -1.0 / 3628800,   1.0 / 479001600,   -1.0 / 87178291200};

// In pairs of terms (Estrin's scheme): a shorter chain of dependent operations than Horner's.
inline double sinePolynomial(double r) {
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double tail = (kSine[0] + kSine[1] * r2) + r4 * (kSine[2] + kSine[3] * r2) + r8 * (kSine[4] + kSine[5] * r2);
    return r + r * r2 * tail;
}

inline double cosinePolynomial(double r) {
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double tail = (kCosine[0] + kCosine[1] * r2) + r4 * (kCosine[2] + kCosine[3] * r2) +
                        r8 * ((kCosine[4] + kCosine[5] * r2) + r4 * kCosine[6]);
    return 1.0 + r2 * tail;
}

}  // namespace detail

inline float driveSine(float x) {
    // pi/2 in three parts (33, 33 and 53 significant bits), so n * part is exact for the n below.
    constexpr double kHalfPi1 = 1.5707963267341256;
    constexpr double kHalfPi2 = 6.077100506303966e-11;
    constexpr double kHalfPi3 = 2.0222662487959506e-21;
    constexpr double kTwoOverPi = 0.6366197723675814;
    constexpr double kLargest = 1048576.0;  // 2^20; beyond (and for NaN) the C library's sine
    const double v = x;
    // Comparisons and SSE bit operations rather than fabs and copysign, which 32-bit mingw-w64
    // routes through the x87 unit and memory.
    if (!(v < kLargest && v > -kLargest)) return std::sin(x);
    // The nearest quarter turn, half away from zero. A conversion to int truncates whatever the
    // rounding mode (std::floor would be a library call here); the quarter only has to be near,
    // the polynomials reach a little past pi/4.
    const __m128d turns = _mm_set_sd(v * kTwoOverPi);
    const __m128d half = _mm_or_pd(_mm_and_pd(turns, _mm_set_sd(-0.0)), _mm_set_sd(0.5));
    const int quarter = _mm_cvttsd_si32(_mm_add_sd(turns, half));
    const double n = quarter;
    const double r = ((v - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3;
    // Both polynomials, then a choice by bit masks in the SSE registers: the quadrant of an
    // audio signal's sine follows no pattern a branch predictor could learn, and a choice
    // through memory stalls 32-bit code on the store.
    const __m128d sin = _mm_set_sd(detail::sinePolynomial(r));
    const __m128d cos = _mm_set_sd(detail::cosinePolynomial(r));
    const __m128d odd = _mm_castsi128_pd(_mm_set1_epi64x(-static_cast<long long>(quarter & 1)));
    const __m128d negative = _mm_castsi128_pd(_mm_set1_epi64x(static_cast<long long>(quarter & 2) << 62));
    const __m128d chosen = _mm_xor_pd(_mm_or_pd(_mm_andnot_pd(odd, sin), _mm_and_pd(odd, cos)), negative);
    return static_cast<float>(_mm_cvtsd_f64(chosen));
}

#else

inline float driveSine(float x) { return std::sin(x); }

#endif

}  // namespace engine
