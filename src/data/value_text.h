#pragma once
// Value texts of the XML form: how numbers, booleans and date-times are written
// and which texts read back as them. Writers give the exact bytes the server's
// side expects; parsers are lenient the way that side's reader is and return
// nullopt for a text that does not parse (the codec turns that into an error).
//
// Local date-times use the device's zone (the process's TZ) for their offset.
// Pure functions; safe from any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/date_time.h"

namespace Data {

// 7 significant digits when they read back to the same float, else 9; rounded
// half away from zero; exponent form outside 1E-05 < |v| < 10^digits; "-0",
// "NaN", "INF", "-INF".
std::string FormatFloat(float value);
// The same with 15 or 17 digits.
std::string FormatDouble(double value);
// yyyy-MM-ddTHH:mm:ss[.fffffff without trailing zeros][Z | +hh:mm | nothing].
std::string FormatDateTime(const DateTime& value);
// The same texts written at out, which has room for kMaxValueText bytes;
// each returns the end of what it wrote.
inline constexpr std::size_t kMaxValueText = 48;
char* WriteFloat(char* out, float value);
char* WriteDouble(char* out, double value);
char* WriteDateTime(char* out, const DateTime& value);

// XML whitespace (space, tab, CR, LF) around the value is allowed; a leading
// '+' is allowed; out-of-range values do not parse.
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);
// "true", "false", "1", "0".
std::optional<bool> ParseBool(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
// A date-time, or a date alone (midnight); "Z"/"z" reads as universal time, an
// offset converts to local time (clamped to the representable range), no zone
// gives a time of unspecified kind. Fractions past 7 digits round half to even.
std::optional<DateTime> ParseDateTime(std::string_view text);

// Offset of the device's zone, in ticks, at a universal time.
std::int64_t LocalOffsetAtUtc(std::int64_t utcTicks);
// Offset of the device's zone, in ticks, for a local wall-clock time.
std::int64_t LocalOffsetAtLocal(std::int64_t localTicks);

}  // namespace Data
