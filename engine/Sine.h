// The sine of the drive. On Linux the C library's sinf, whose output the reference renders
// hold. mingw-w64's sinf computes on the x87 unit and costs several times as much per call,
// which made the driven programs four times slower in the Windows DLLs; there the sine is
// evaluated here in double precision and rounded once to float, which gives the correctly
// rounded result but in rare near-tie cases (the platforms may differ in the last bit where
// the drive runs, nowhere else).
#pragma once

#include <cmath>

namespace engine {

#if defined(_WIN32)

namespace detail {

// Taylor terms to r^15 and r^16: below 5e-17 of the result for |r| <= pi/4.
inline double sinePolynomial(double r) {
    const double r2 = r * r;
    return r + r * r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 +
           r2 * (-1.0 / 39916800 + r2 * (1.0 / 6227020800 + r2 * (-1.0 / 1307674368000)))))));
}

inline double cosinePolynomial(double r) {
    const double r2 = r * r;
    return 1.0 + r2 * (-1.0 / 2 + r2 * (1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 +
           r2 * (1.0 / 479001600 + r2 * (-1.0 / 87178291200 + r2 * (1.0 / 20922789888000))))))));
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
    if (!(std::fabs(v) < kLargest)) return std::sin(x);
    // floor is exact in every rounding mode; n only has to be near, the polynomials reach
    // a little past pi/4.
    const double n = std::floor(v * kTwoOverPi + 0.5);
    const double r = ((v - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3;
    const int quadrant = static_cast<int>(n) & 3;
    const double s = (quadrant & 1) ? detail::cosinePolynomial(r) : detail::sinePolynomial(r);
    return static_cast<float>(quadrant & 2 ? -s : s);
}

#else

inline float driveSine(float x) { return std::sin(x); }

#endif

}  // namespace engine
