#pragma once
// Data::DateTime: a calendar date and time of day as the server's clock gives it.
//
// `ticks` counts 100 ns intervals since 0001-01-01T00:00:00 of the value's own
// wall clock; `kind` says whether that wall clock is universal time, the device's
// local time or unspecified. Ordering compares ticks only (as the server does);
// equality compares ticks and kind. The default is the earliest value, of
// unspecified kind. Arithmetic clamps to the representable range.

#include <compare>
#include <cstdint>

namespace Data {

enum class DateTimeKind : std::int32_t { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
  static constexpr std::int64_t kTicksPerMillisecond = 10'000;
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = 864'000'000'000;
  static constexpr std::int64_t kMinTicks = 0;
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31T23:59:59.9999999
  // Ticks of 1970-01-01T00:00:00.
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  std::int64_t ticks = kMinTicks;
  DateTimeKind kind = DateTimeKind::Unspecified;

  constexpr DateTime() = default;
  constexpr DateTime(std::int64_t ticks_, DateTimeKind kind_) : ticks(ticks_), kind(kind_) {}

  static constexpr DateTime MinValue() { return {}; }
  static constexpr DateTime MaxValue() { return {kMaxTicks, DateTimeKind::Unspecified}; }
  static constexpr DateTime FromUnixMilliseconds(std::int64_t ms, DateTimeKind kind_ = DateTimeKind::Utc) {
    return DateTime{kUnixEpochTicks, kind_}.AddMilliseconds(ms);
  }

  [[nodiscard]] constexpr DateTime AddTicks(std::int64_t delta) const {
    // Both operands are within +-kMaxTicks after clamping, so the sum cannot overflow.
    const std::int64_t d = delta > kMaxTicks ? kMaxTicks : (delta < -kMaxTicks ? -kMaxTicks : delta);
    const std::int64_t from = ticks < kMinTicks ? kMinTicks : (ticks > kMaxTicks ? kMaxTicks : ticks);
    std::int64_t t = from + d;
    if (t < kMinTicks) t = kMinTicks;
    if (t > kMaxTicks) t = kMaxTicks;
    return {t, kind};
  }
  [[nodiscard]] constexpr DateTime AddMilliseconds(std::int64_t ms) const {
    const std::int64_t limit = kMaxTicks / kTicksPerMillisecond + 1;
    const std::int64_t m = ms > limit ? limit : (ms < -limit ? -limit : ms);
    return AddTicks(m * kTicksPerMillisecond);
  }
  [[nodiscard]] constexpr DateTime AddSeconds(std::int64_t s) const {
    const std::int64_t limit = kMaxTicks / kTicksPerSecond + 1;
    const std::int64_t c = s > limit ? limit : (s < -limit ? -limit : s);
    return AddTicks(c * kTicksPerSecond);
  }

  // Seconds from `from` to this value (negative when this one is earlier).
  [[nodiscard]] constexpr double SecondsSince(const DateTime& from) const {
    // Exact for values in range; wraps instead of overflowing for others.
    const auto diff =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) - static_cast<std::uint64_t>(from.ticks));
    return static_cast<double>(diff) / static_cast<double>(kTicksPerSecond);
  }

  friend constexpr bool operator==(const DateTime&, const DateTime&) = default;
  friend constexpr std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
    return a.ticks <=> b.ticks;
  }
};

}  // namespace Data
