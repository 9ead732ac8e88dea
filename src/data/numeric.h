#pragma once
// Numeric: the one home of the conversions and integer operations that C++ leaves
// undefined for some inputs, pinned to what the game server computes.
//
// The server runs on x86, where a truncating float-to-int conversion of NaN, an
// infinity or an out-of-range value gives the "integer indefinite" value: the most
// negative integer of the target width. The server's integer arithmetic wraps in
// two's complement. Every such conversion or operation in `data` and `battle` goes
// through these helpers, so results are the same bits as the server's and never
// undefined behaviour.
//
// Rounding rules are in the names: Truncate (towards zero), Floor, Ceiling,
// RoundHalfEven (ties to the even neighbour, the server's default rounding) and
// RoundHalfAwayFromZero. None of them depends on the floating-point environment.
// Pure functions; safe from any thread.

#include <cmath>
#include <cstdint>
#include <limits>

namespace Numeric {

inline constexpr std::int32_t kInt32Indefinite = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int64_t kInt64Indefinite = std::numeric_limits<std::int64_t>::min();

// --- truncating conversions (NaN and out of range -> the most negative integer) ---

constexpr std::int32_t TruncateToInt32(double v) noexcept {
  // Both bounds are exact doubles; any v strictly between them truncates into range.
  if (v > -2147483649.0 && v < 2147483648.0) return static_cast<std::int32_t>(v);
  return kInt32Indefinite;
}

constexpr std::int32_t TruncateToInt32(float v) noexcept {
  if (v >= -2147483648.0f && v < 2147483648.0f) return static_cast<std::int32_t>(v);
  return kInt32Indefinite;
}

constexpr std::int64_t TruncateToInt64(double v) noexcept {
  if (v >= -9223372036854775808.0 && v < 9223372036854775808.0) return static_cast<std::int64_t>(v);
  return kInt64Indefinite;
}

constexpr std::int64_t TruncateToInt64(float v) noexcept {
  if (v >= -9223372036854775808.0f && v < 9223372036854775808.0f) return static_cast<std::int64_t>(v);
  return kInt64Indefinite;
}

// --- rounding at the value's own width (every result is exact) ---

// The sign of a zero result follows the argument (-0.4 rounds to -0), as the server's.
inline double RoundHalfEven(double v) noexcept {
  const double f = std::floor(v);
  const double diff = v - f;
  double r;
  if (diff > 0.5) r = f + 1.0;
  else if (diff < 0.5) r = f;
  else r = std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
  return std::copysign(r, v);
}

inline float RoundHalfEven(float v) noexcept {
  const float f = std::floor(v);
  const float diff = v - f;
  float r;
  if (diff > 0.5f) r = f + 1.0f;
  else if (diff < 0.5f) r = f;
  else r = std::fmod(f, 2.0f) == 0.0f ? f : f + 1.0f;
  return std::copysign(r, v);
}

inline double RoundHalfAwayFromZero(double v) noexcept { return std::round(v); }
inline float RoundHalfAwayFromZero(float v) noexcept { return std::round(v); }

// --- rounding conversions: round at the value's width, then convert as above ---

inline std::int32_t FloorToInt32(double v) noexcept { return TruncateToInt32(std::floor(v)); }
inline std::int32_t FloorToInt32(float v) noexcept { return TruncateToInt32(std::floor(v)); }
inline std::int64_t FloorToInt64(double v) noexcept { return TruncateToInt64(std::floor(v)); }
inline std::int64_t FloorToInt64(float v) noexcept { return TruncateToInt64(std::floor(v)); }

inline std::int32_t CeilingToInt32(double v) noexcept { return TruncateToInt32(std::ceil(v)); }
inline std::int32_t CeilingToInt32(float v) noexcept { return TruncateToInt32(std::ceil(v)); }
inline std::int64_t CeilingToInt64(double v) noexcept { return TruncateToInt64(std::ceil(v)); }
inline std::int64_t CeilingToInt64(float v) noexcept { return TruncateToInt64(std::ceil(v)); }

inline std::int32_t RoundHalfEvenToInt32(double v) noexcept { return TruncateToInt32(RoundHalfEven(v)); }
inline std::int32_t RoundHalfEvenToInt32(float v) noexcept { return TruncateToInt32(RoundHalfEven(v)); }
inline std::int64_t RoundHalfEvenToInt64(double v) noexcept { return TruncateToInt64(RoundHalfEven(v)); }
inline std::int64_t RoundHalfEvenToInt64(float v) noexcept { return TruncateToInt64(RoundHalfEven(v)); }

inline std::int32_t RoundHalfAwayFromZeroToInt32(double v) noexcept {
  return TruncateToInt32(RoundHalfAwayFromZero(v));
}
inline std::int32_t RoundHalfAwayFromZeroToInt32(float v) noexcept { return TruncateToInt32(RoundHalfAwayFromZero(v)); }
inline std::int64_t RoundHalfAwayFromZeroToInt64(double v) noexcept {
  return TruncateToInt64(RoundHalfAwayFromZero(v));
}
inline std::int64_t RoundHalfAwayFromZeroToInt64(float v) noexcept { return TruncateToInt64(RoundHalfAwayFromZero(v)); }

// --- two's-complement wrapping int32 arithmetic, as the server's unchecked integers ---

constexpr std::int32_t WrapToInt32(std::int64_t v) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}
constexpr std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrappingSub(std::int32_t a, std::int32_t b) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrappingMul(std::int32_t a, std::int32_t b) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrappingNeg(std::int32_t a) noexcept {
  return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a));
}
// |a| without the overflow of |INT32_MIN|.
constexpr std::int64_t AbsToInt64(std::int32_t a) noexcept {
  return a < 0 ? -static_cast<std::int64_t>(a) : static_cast<std::int64_t>(a);
}

}  // namespace Numeric
