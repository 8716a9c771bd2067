// The sine of the drive. On Linux the C library's sinf, whose output the reference renders
// hold. mingw-w64's sinf computes on the x87 unit and costs several times as much per call,
// which made the driven programs four times slower in the Windows DLLs; there the sine is
// evaluated here in double precision and rounded once to float, which gives the correctly
// rounded result but in rare near-tie cases (the platforms may differ in the last bit where
// the drive runs, nowhere else). Two sines cost about one there: driveSines takes them in
// the two lanes of one SSE register.
#pragma once

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

#if defined(__SSE2__)

namespace detail {

// Two doubles, one per lane, with the arithmetic written as for one: the polynomials below
// give each lane exactly what they give a double, operation for operation.
struct DoublePair {
    __m128d v;
};
inline DoublePair operator+(DoublePair a, DoublePair b) { return {_mm_add_pd(a.v, b.v)}; }
inline DoublePair operator-(DoublePair a, DoublePair b) { return {_mm_sub_pd(a.v, b.v)}; }
inline DoublePair operator*(DoublePair a, DoublePair b) { return {_mm_mul_pd(a.v, b.v)}; }
inline DoublePair operator+(double a, DoublePair b) { return {_mm_add_pd(_mm_set1_pd(a), b.v)}; }
inline DoublePair operator*(double a, DoublePair b) { return {_mm_mul_pd(_mm_set1_pd(a), b.v)}; }
inline DoublePair operator*(DoublePair a, double b) { return {_mm_mul_pd(a.v, _mm_set1_pd(b))}; }

// Taylor terms to r^13 and r^14: below 3e-14 of the result for |r| <= pi/4, far closer than
// the float the result is rounded to. The coefficients are constant expressions, so they are
// folded when compiling even with -frounding-math (where a plain 1.0 / 6 is divided at run
// time, in the caller's rounding mode).
constexpr double kSine[] = {-1.0 / 6, 1.0 / 120, -1.0 / 5040, 1.0 / 362880, -1.0 / 39916800, 1.0 / 6227020800};
constexpr double kCosine[] = {-1.0 / 2,         1.0 / 24,          -1.0 / 720,       1.0 / 40320,
                              -1.0 / 3628800,   1.0 / 479001600,   -1.0 / 87178291200};

// In pairs of terms (Estrin's scheme): a shorter chain of dependent operations than Horner's.
template <typename Real>
Real sinePolynomial(Real r) {
    const Real r2 = r * r;
    const Real r4 = r2 * r2;
    const Real r8 = r4 * r4;
    const Real tail = (kSine[0] + kSine[1] * r2) + r4 * (kSine[2] + kSine[3] * r2) + r8 * (kSine[4] + kSine[5] * r2);
    return r + r * r2 * tail;
}

template <typename Real>
Real cosinePolynomial(Real r) {
    const Real r2 = r * r;
    const Real r4 = r2 * r2;
    const Real r8 = r4 * r4;
    const Real tail = (kCosine[0] + kCosine[1] * r2) + r4 * (kCosine[2] + kCosine[3] * r2) +
                      r8 * ((kCosine[4] + kCosine[5] * r2) + r4 * kCosine[6]);
    return 1.0 + r2 * tail;
}

// pi/2 in three parts (33, 33 and 53 significant bits), so n * part is exact for the n below.
constexpr double kHalfPi1 = 1.5707963267341256;
constexpr double kHalfPi2 = 6.077100506303966e-11;
constexpr double kHalfPi3 = 2.0222662487959506e-21;
constexpr double kTwoOverPi = 0.6366197723675814;
constexpr double kLargest = 1048576.0;  // 2^20; beyond (and for NaN) the C library's sine

template <typename Real>
Real reduced(Real v, Real n) {
    return ((v - kHalfPi1 * n) - kHalfPi2 * n) - kHalfPi3 * n;
}

// The sines of both lanes of v, each within +-2^20. For each lane: the nearest quarter turn,
// half away from zero (a conversion to int truncates whatever the rounding mode; the quarter
// only has to be near, the polynomials reach a little past pi/4), both polynomials of what is
// left, then a choice by bit masks: the quadrant of an audio signal's sine follows no pattern
// a branch predictor could learn, and a choice through memory stalls 32-bit code on the store.
inline __m128d polynomialSines(__m128d v) {
    const __m128d turns = _mm_mul_pd(v, _mm_set1_pd(kTwoOverPi));
    const __m128d half = _mm_or_pd(_mm_and_pd(turns, _mm_set1_pd(-0.0)), _mm_set1_pd(0.5));
    const __m128i quarters = _mm_cvttpd_epi32(_mm_add_pd(turns, half));
    const DoublePair n{_mm_cvtepi32_pd(quarters)};
    const DoublePair r = reduced(DoublePair{v}, n);
    const __m128d sin = sinePolynomial(r).v;
    const __m128d cos = cosinePolynomial(r).v;
    // Each lane's quarter in both halves of its 64 bits.
    const __m128i wide = _mm_shuffle_epi32(quarters, _MM_SHUFFLE(1, 1, 0, 0));
    const __m128d odd = _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(wide, _mm_set1_epi32(1)), _mm_set1_epi32(1)));
    const __m128d flip = _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(wide, _mm_set1_epi32(2)), _mm_set1_epi32(2)));
    const __m128d negative = _mm_and_pd(flip, _mm_set1_pd(-0.0));
    return _mm_xor_pd(_mm_or_pd(_mm_andnot_pd(odd, sin), _mm_and_pd(odd, cos)), negative);
}

inline bool withinPolynomialRange(double v) { return v < kLargest && v > -kLargest; }

}  // namespace detail

// sin(x) evaluated in double precision and rounded once to float: the correctly rounded result
// but in rare near-tie cases. Comparisons and SSE bit operations rather than fabs and copysign,
// which 32-bit mingw-w64 routes through the x87 unit and memory.
inline float polynomialSine(float x) {
    const double v = x;
    if (!detail::withinPolynomialRange(v)) return std::sin(x);
    return static_cast<float>(_mm_cvtsd_f64(detail::polynomialSines(_mm_set_sd(v))));
}

// polynomialSine of a and of b, both at the cost of about one.
inline void polynomialSines(float a, float b, float& sineA, float& sineB) {
    const double va = a, vb = b;
    if (!detail::withinPolynomialRange(va) || !detail::withinPolynomialRange(vb)) {
        sineA = polynomialSine(a);
        sineB = polynomialSine(b);
        return;
    }
    const __m128d sines = detail::polynomialSines(_mm_set_pd(vb, va));
    sineA = static_cast<float>(_mm_cvtsd_f64(sines));
    sineB = static_cast<float>(_mm_cvtsd_f64(_mm_unpackhi_pd(sines, sines)));
}

#endif

#if defined(_WIN32)

inline float driveSine(float x) { return polynomialSine(x); }
inline void driveSines(float a, float b, float& sineA, float& sineB) {
    polynomialSines(a, b, sineA, sineB);
}

#else

inline float driveSine(float x) { return std::sin(x); }
inline void driveSines(float a, float b, float& sineA, float& sineB) {
    sineA = std::sin(a);
    sineB = std::sin(b);
}

#endif

}  // namespace engine
