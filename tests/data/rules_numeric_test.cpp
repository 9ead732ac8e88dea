/*
 * Checks the number helpers that give a defined answer where plain C++ would not: conversions from
 * floating point to integers, four rounding rules, and int32 arithmetic that wraps. A conversion
 * whose result does not fit, or whose input is NaN, yields the smallest value of the target type.
 * Rounding comes first and the range check applies to the rounded value, so the same input can fit
 * under one rule and not under another. On x86-64 the truncating helpers are also compared with
 * the processor's own instructions.
 */
#include "data/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();
// Serves both as a legitimate result and as the answer for anything out of range, so a caller
// cannot tell the two apart from the result alone.
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

struct DoubleCase {
  double in;
  std::int32_t out;
};

TEST(Numeric, TruncateDoubleToInt32) {
  // The limits apply after the fraction is dropped: 2147483647.9 still gives the maximum, while
  // 2147483648.0 is one too many.
  const DoubleCase cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {1.9, 1},
      {-1.9, -1},
      {2147483647.0, kMax32},
      {2147483647.9, kMax32},
      {2147483648.0, kMin32},  // just out of range: the indefinite value
      {-2147483648.0, kMin32},
      {-2147483648.9, kMin32},  // truncates into range
      {-2147483649.0, kMin32},
      {1e300, kMin32},
      {-1e300, kMin32},
      {kInf, kMin32},
      {-kInf, kMin32},
      {kNaN, kMin32},
      {-kNaN, kMin32},
  };
  for (const auto& c : cases) EXPECT_EQ(Numeric::TruncateToInt32(c.in), c.out) << c.in;
}

// Floats near 2^31 have no fractions: they are 128 apart below it and 256 apart above. The
// neighbours tested are therefore 2^31 - 128 and -(2^31 + 256).
TEST(Numeric, TruncateFloatToInt32) {
  struct Case {
    float in;
    std::int32_t out;
  };
  // clang-format off
  const Case cases[] = {
      {0.0f, 0},
      {-2.5f, -2},
      {2147483520.0f, 2147483520},  // largest float below 2^31
      {2147483648.0f, kMin32},
      {-2147483648.0f, kMin32},
      {-2147483904.0f, kMin32},  // next float below -2^31
      {kInff, kMin32},
      {-kInff, kMin32},
      {kNaNf, kMin32},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(Numeric::TruncateToInt32(c.in), c.out) << c.in;
}

TEST(Numeric, TruncateToInt64) {
  EXPECT_EQ(Numeric::TruncateToInt64(-7.99), -7);
  EXPECT_EQ(Numeric::TruncateToInt64(4294967296.5), 4294967296LL);
  // This is 2^63 - 1024, the largest double below 2^63. The next double is 2^63 itself, which no
  // longer fits.
  EXPECT_EQ(Numeric::TruncateToInt64(9223372036854774784.0), 9223372036854774784LL);
  EXPECT_EQ(Numeric::TruncateToInt64(9223372036854775808.0), kMin64);
  // Exactly -2^63 is in range, although the result looks the same as the out-of-range answer.
  EXPECT_EQ(Numeric::TruncateToInt64(-9223372036854775808.0), kMin64);
  EXPECT_EQ(Numeric::TruncateToInt64(-1e19), kMin64);
  EXPECT_EQ(Numeric::TruncateToInt64(kInf), kMin64);
  EXPECT_EQ(Numeric::TruncateToInt64(kNaN), kMin64);
  EXPECT_EQ(Numeric::TruncateToInt64(-3.5f), -3);
  // The largest float below 2^63, which is 2^39 less.
  EXPECT_EQ(Numeric::TruncateToInt64(9223371487098961920.0f), 9223371487098961920LL);
  EXPECT_EQ(Numeric::TruncateToInt64(9223372036854775808.0f), kMin64);
  EXPECT_EQ(Numeric::TruncateToInt64(-kInff), kMin64);
  EXPECT_EQ(Numeric::TruncateToInt64(kNaNf), kMin64);
  // Also requires both helpers to work in constant expressions, so their bodies cannot call
  // functions that only run at run time.
  static_assert(Numeric::TruncateToInt32(3.7) == 3 && Numeric::TruncateToInt64(-3.7f) == -3);
  (void)kMax64;
}

TEST(Numeric, RoundingRulesDiffer) {
  struct Case {
    double in;
    double halfEven, halfAway, floor, ceiling;
  };
  // Ties show where the rules part: 2.5 goes to 2, 3, 2 and 3. The values next to 0.5 and above
  // 2^52 defeat the shortcut of adding 0.5 and flooring, because that sum is itself rounded:
  // 0.49999999999999994 + 0.5 becomes 1.0, though the right answer is 0.
  const Case cases[] = {
      {0.5, 0, 1, 0, 1},
      {1.5, 2, 2, 1, 2},
      {2.5, 2, 3, 2, 3},
      {-0.5, 0, -1, -1, 0},
      {-1.5, -2, -2, -2, -1},
      {-2.5, -2, -3, -3, -2},
      {2.4999999999999996, 2, 2, 2, 3},
      {0.49999999999999994, 0, 0, 0, 1},
      {-0.49999999999999994, 0, 0, -1, 0},
      {4503599627370497.0, 4503599627370497.0, 4503599627370497.0, 4503599627370497.0, 4503599627370497.0},
      {1.25, 1, 1, 1, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Numeric::RoundHalfEven(c.in), c.halfEven) << c.in;
    EXPECT_EQ(Numeric::RoundHalfAwayFromZero(c.in), c.halfAway) << c.in;
    EXPECT_EQ(Numeric::FloorToInt64(c.in), static_cast<std::int64_t>(c.floor)) << c.in;
    EXPECT_EQ(Numeric::CeilingToInt64(c.in), static_cast<std::int64_t>(c.ceiling)) << c.in;
    EXPECT_EQ(Numeric::RoundHalfEvenToInt64(c.in), static_cast<std::int64_t>(c.halfEven)) << c.in;
    const float f = static_cast<float>(c.in);
    // The float overloads are tried only if the value survives the narrowing. 0.49999999999999994
    // would turn into 0.5f, a tie with a different expected result.
    if (static_cast<double>(f) == c.in) {
      EXPECT_EQ(Numeric::RoundHalfEven(f), static_cast<float>(c.halfEven)) << c.in;
      EXPECT_EQ(Numeric::RoundHalfAwayFromZero(f), static_cast<float>(c.halfAway)) << c.in;
    }
  }
}

TEST(Numeric, RoundHalfEvenKeepsSignOfZeroAndSpecials) {
  // The sign bit has to be read directly, since -0.0 == 0.0 is true and an ordinary comparison
  // would miss a lost sign.
  EXPECT_TRUE(std::signbit(Numeric::RoundHalfEven(-0.4)));
  EXPECT_TRUE(std::signbit(Numeric::RoundHalfEven(-0.5)));
  EXPECT_TRUE(std::signbit(Numeric::RoundHalfEven(-0.0)));
  EXPECT_FALSE(std::signbit(Numeric::RoundHalfEven(0.5)));
  EXPECT_TRUE(std::signbit(Numeric::RoundHalfEven(-0.49999997f)));
  EXPECT_EQ(Numeric::RoundHalfEven(-0.49999997f), 0.0f);
  EXPECT_EQ(Numeric::RoundHalfEven(8388609.0f), 8388609.0f);  // odd and whole, above 2^23
  EXPECT_EQ(Numeric::RoundHalfEven(kInf), kInf);
  EXPECT_EQ(Numeric::RoundHalfEven(-kInf), -kInf);
  // NaN is unequal to itself, so EXPECT_EQ cannot be used.
  EXPECT_TRUE(std::isnan(Numeric::RoundHalfEven(kNaN)));
  EXPECT_TRUE(std::isnan(Numeric::RoundHalfEven(kNaNf)));
}

TEST(Numeric, RoundingConversionsOutOfRange) {
  EXPECT_EQ(Numeric::FloorToInt32(kNaN), kMin32);
  EXPECT_EQ(Numeric::CeilingToInt32(kInf), kMin32);
  // The same input fits when rounded down to 2147483647 but not when rounded up to 2147483648.
  EXPECT_EQ(Numeric::FloorToInt32(2147483647.5), kMax32);
  EXPECT_EQ(Numeric::CeilingToInt32(2147483647.5), kMin32);
  EXPECT_EQ(Numeric::FloorToInt32(-2147483647.5), kMin32);  // floor is -2^31, in range
  // Here the floor is -2147483649 and does not fit. The result equals that of the line before, for
  // a different reason.
  EXPECT_EQ(Numeric::FloorToInt32(-2147483648.5), kMin32);
  // The tie goes to the even 2147483646. One higher, the even neighbour is 2147483648, which is
  // out of range.
  EXPECT_EQ(Numeric::RoundHalfEvenToInt32(2147483646.5), 2147483646);
  EXPECT_EQ(Numeric::RoundHalfEvenToInt32(2147483647.5), kMin32);
  EXPECT_EQ(Numeric::RoundHalfAwayFromZeroToInt32(-2.5f), -3);
  EXPECT_EQ(Numeric::RoundHalfEvenToInt32(-2.5f), -2);
  EXPECT_EQ(Numeric::FloorToInt32(-0.5f), -1);
  EXPECT_EQ(Numeric::CeilingToInt32(-0.5f), 0);
}

TEST(Numeric, WrappingInt32) {
  EXPECT_EQ(Numeric::WrappingAdd(kMax32, 1), kMin32);
  EXPECT_EQ(Numeric::WrappingAdd(kMax32, kMax32), -2);
  EXPECT_EQ(Numeric::WrappingSub(kMin32, 1), kMax32);
  EXPECT_EQ(Numeric::WrappingMul(65536, 65536), 0);
  // 2500000000 is too large for int32, and taking off 2^32 leaves -1794967296.
  EXPECT_EQ(Numeric::WrappingMul(50, 50000000), -1794967296);
  EXPECT_EQ(Numeric::WrappingMul(-3, 7), -21);
  // 2^31 has no int32 counterpart, so negating the minimum returns it unchanged. AbsToInt64 avoids
  // this by answering in 64 bits.
  EXPECT_EQ(Numeric::WrappingNeg(kMin32), kMin32);
  EXPECT_EQ(Numeric::WrappingNeg(5), -5);
  EXPECT_EQ(Numeric::WrapToInt32(4294967296LL + 7), 7);
  EXPECT_EQ(Numeric::WrapToInt32(-2147483649LL), kMax32);
  EXPECT_EQ(Numeric::AbsToInt64(kMin32), 2147483648LL);
  EXPECT_EQ(Numeric::AbsToInt64(-5), 5);
}

#if defined(__x86_64__)
// The helpers must agree with the truncating conversion instructions the server runs.
TEST(Numeric, AgreesWithX86TruncatingConversions) {
  // clang-format off
  const double values[] = {0.0, -0.0, 0.75, -0.75, 1e9, -1e9, 2147483647.9, 2147483648.0, -2147483648.9,
                           -2147483649.0, 4e18, 9.3e18, -9.3e18, 1e300, -1e300, kInf, -kInf, kNaN,
                           9223372036854775807.0, -9223372036854775808.0, 5e-324};
  // clang-format on
  for (double d : values) {
    // These instructions truncate whatever rounding mode is set, and return the minimum integer
    // for NaN and values that do not fit.
    EXPECT_EQ(Numeric::TruncateToInt32(d), _mm_cvttsd_si32(_mm_set_sd(d))) << d;
    EXPECT_EQ(Numeric::TruncateToInt64(d), _mm_cvttsd_si64(_mm_set_sd(d))) << d;
  }
  // The literals near 9.22e18 lie on both sides of the int64 limit: 9.2233715e18f is the last
  // float below 2^63, and 9.223372e18f is 2^63 itself.
  const float floats[] = {0.0f,          -0.0f,         0.75f,         -0.75f,         1e9f,
                          -1e9f,         2147483520.0f, 2147483648.0f, -2147483648.0f, -2147483904.0f,
                          9.2233715e18f, 9.223372e18f,  -9.223372e18f, -9.3e18f,       3e38f,
                          kInff,         -kInff,        kNaNf,         1e-45f};
  for (float f : floats) {
    EXPECT_EQ(Numeric::TruncateToInt32(f), _mm_cvttss_si32(_mm_set_ss(f))) << f;
    EXPECT_EQ(Numeric::TruncateToInt64(f), _mm_cvttss_si64(_mm_set_ss(f))) << f;
  }
}
#endif

}  // namespace
