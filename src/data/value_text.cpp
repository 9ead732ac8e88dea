/*
 * Turns floating-point numbers and date-times into text, and reads numbers, booleans and
 * date-times back from it. A number is first written with the smaller count of digits, read back,
 * and written again with the larger count if the two differ; integer arithmetic gives the digits
 * in the usual range and std::to_chars gives them elsewhere. Parsers trim the text, scan it
 * strictly to its end and return nullopt on a mismatch. Date-times go through day counts in both
 * directions, and local ones also through the zone lookup. Writers put no terminating NUL and rely
 * on the caller for room.
 */
#include "data/value_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

namespace Data {
namespace {

constexpr bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result is a view into the caller's text and lives no longer than that text.
[[gnu::always_inline]] inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsXmlSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsXmlSpace(s.back())) s.remove_suffix(1);
  return s;
}

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A scientific text "d.ddd...e+XX" with `precision` digits after the point,
// turned in place into its digits (returned, precision + 1 of them) and its exponent.
const char* SplitScientific(char* text, int precision, int& exponent) {
  // The first digit is copied over the point so that the digits lie side by side: "1.25e+03" with
  // precision 2 becomes "125" from text + 1, exponent 3. The precision must be at least 1, or
  // there is no point to overwrite.
  text[1] = text[0];
  const char* e = text + 2 + precision;
  const bool negative = e[1] == '-';
  int value = 0;
  // Stops at the first byte that is no digit, so the caller has to end the text with a NUL first.
  for (const char* p = e + 2; IsDigit(*p); ++p) value = value * 10 + (*p - '0');
  exponent = negative ? -value : value;
  return text + 1;
}

// 64 bits are too few for the products in ExactDigits. The largest is below 2^53 * 10^22, about
// 2^126, when 17 digits are asked of a value near 1E-05.
__extension__ typedef unsigned __int128 Wide;

// The general format of `digits` decimal digits d[0..digits) (d[0] not 0) times
// 10^(exponent - digits + 1), trailing zeros dropped. Returns the end.
char* WriteDigits(char* out, bool negative, const char* d, int digits, int exponent) {
  int k = digits;
  while (k > 1 && d[k - 1] == '0') --k;
  const auto put = [&out](const char* from, int n) {
    std::memcpy(out, from, static_cast<std::size_t>(n));
    out += n;
  };
  const auto zeros = [&out](int n) {
    std::memset(out, '0', static_cast<std::size_t>(n));
    out += n;
  };

  if (negative) *out++ = '-';
  // Plain notation for exponents from -4 to digits - 1. With 7 digits, 1234567 (exponent 6) is
  // written out while ten million (exponent 7) becomes "1E+07"; 0.0001 is written out and 0.00001
  // becomes "1E-05".
  if (exponent > -5 && exponent < digits) {
    if (exponent >= 0) {
      const int intDigits = exponent + 1;
      // The zeros dropped above are put back when they belong to the integer part: 1500 has k = 2
      // and intDigits = 4, so "15" is followed by two zeros. 12.5 has k = 3 and intDigits = 2 and
      // gets a point instead.
      if (k <= intDigits) {
        put(d, k);
        zeros(intDigits - k);
      } else {
        put(d, intDigits);
        *out++ = '.';
        put(d + intDigits, k - intDigits);
      }
    } else {
      *out++ = '0';
      *out++ = '.';
      zeros(-exponent - 1);
      put(d, k);
    }
  } else {
    *out++ = d[0];
    if (k > 1) {
      *out++ = '.';
      put(d + 1, k - 1);
    }
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    const int ae = exponent < 0 ? -exponent : exponent;
    // The exponent has at least two digits, as in "1E-05"; three-digit ones are written whole.
    if (ae < 10) *out++ = '0';
    out = std::to_chars(out, out + 8, ae).ptr;
  }
  return out;
}

constexpr Wide Pow10(int n) {
  Wide v = 1;
  for (int i = 0; i < n; ++i) v *= 10;
  return v;
}

// The same digits as the exact expansion gives, by integer arithmetic, for the
// values that are common in payloads (1E-05 <= a < 1E+09, at most 17 digits):
// a = m * 2^-s exactly, so a / 10^q is m * 10^-q / 2^s (q <= 0) or
// m / (2^s * 10^q) (q > 0), whose quotient and remainder give the digits and the
// rounding (half away from zero) without an approximation. False outside that range.
bool ExactDigits(double a, int digits, char* d, int& exponent) {
  // Within these bounds the number is never subnormal, so the implicit top bit added to m is
  // really part of it, and the shifts by s stay well inside 128 bits.
  if (!(a >= 1e-5 && a < 1e9)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  // 1075 is the exponent bias 1023 plus the 52 fraction bits, as m is the mantissa read as a whole
  // number. For a = 10, biased is 1026, s is 49 and m is 10 * 2^49.
  const int s = 1075 - biased;  // a = m * 2^-s; in this range 22 < s < 70
  // floor(log10 a) is floor(e * log10 2) or one more, e being a's binary
  // exponent; the quotient's range below settles which.
  int k = ((biased - 1023) * 78913) >> 18;
  // A wrong estimate costs one more round with k corrected. If no round fits, the false result
  // sends the caller to the slower way.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // 10^q is the place of the last digit kept: 1234.5 to 7 digits has k = 3 and q = -3, which
    // makes the quotient 1234500.
    const int q = k - digits + 1;
    Wide numerator = m, denominator = Wide{1} << s;
    Wide quotient, remainder;
    if (q <= 0) {
      // Dividing by a power of two is a shift.
      numerator *= Pow10(-q);
      quotient = numerator >> s;
      remainder = numerator & (denominator - 1);
    } else {
      denominator *= Pow10(q);
      quotient = numerator / denominator;
      remainder = numerator - quotient * denominator;
    }
    // The estimate of k may be one off near a power of ten: the quotient says.
    if (quotient < Pow10(digits - 1)) {
      --k;
      continue;
    }
    if (quotient >= Pow10(digits)) {
      // For a = 10 the estimate is 3 * 78913 >> 18 = 0. With 15 digits the quotient is then 10^15,
      // one digit too many, and k becomes 1.
      ++k;
      continue;
    }
    if (2 * remainder >= denominator) ++quotient;
    // Rounding up can add a digit. The float nearest 0.01 is 0.00999999977..., whose first 7
    // digits 9999999 round to 10000000; this is stored as 1000000 with k raised from -3 to -2, and
    // prints as "0.01".
    if (quotient == Pow10(digits)) {
      quotient = Pow10(digits - 1);
      ++k;
    }
    // At most 17 digits: 64 bits hold them.
    auto rest = static_cast<std::uint64_t>(quotient);
    for (int i = digits - 1; i >= 0; --i) {
      d[i] = static_cast<char>('0' + static_cast<int>(rest % 10));
      rest /= 10;
    }
    exponent = k;
    return true;
  }
  return false;
}

// |value| (finite, non-zero) to `digits` significant digits, rounded half away
// from zero on its exact decimal expansion, in the platform's general format.
// Writes at most kMaxValueText bytes at out; returns their end.
char* WriteSignificant(char* out, double value, int digits) {
  const bool negative = std::signbit(value);
  const double a = std::fabs(value);
  char d[24];
  int exponent = 0;
  if (ExactDigits(a, digits, d, exponent)) return WriteDigits(out, negative, d, digits, exponent);
  // Exact expansions of doubles have at most 767 significant digits.
  char buf[840];
  // Twenty digits more than needed nearly always settle the rounding without the full expansion.
  // mant then holds precision + 1 digits, and mant[digits] is the first one dropped.
  int precision = digits + 20;
  auto r = std::to_chars(buf, buf + sizeof buf - 1, a, std::chars_format::scientific, precision);
  *r.ptr = '\0';
  const char* mant = SplitScientific(buf, precision, exponent);
  bool up;
  const char next = mant[digits];
  if (next != '5') {
    up = next > '5';
  } else {
    bool restZero = true;
    for (int i = digits + 1; i <= precision; ++i)
      if (mant[i] != '0') restZero = false;
    if (!restZero) {
      up = true;
    } else {
      // Rounding to digits+21 may have made a tie out of a value just below one:
      // decide on the exact expansion (a true tie rounds away from zero).
      precision = 800;
      // 801 significant digits cover the whole expansion, so nothing is rounded here. The text
      // takes at most 807 bytes, which buf holds together with the NUL.
      r = std::to_chars(buf, buf + sizeof buf - 1, a, std::chars_format::scientific, precision);
      *r.ptr = '\0';
      mant = SplitScientific(buf, precision, exponent);
      // A value just below the tie now shows '4' here and is rounded down.
      up = mant[digits] >= '5';
    }
  }
  std::memcpy(d, mant, static_cast<std::size_t>(digits));
  if (up) {
    // Carries through trailing nines, turning them into zeros, up to the first digit that can be
    // raised.
    int i = digits - 1;
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    if (i < 0) {
      d[0] = '1';  // all nines: 10...0 with one more in the exponent
      ++exponent;
    } else {
      ++d[i];
    }
  }
  return WriteDigits(out, negative, d, digits, exponent);
}

template <class F>
std::optional<std::string_view> Special(F value) {
  // These values must be caught before any digits are made, because WriteDigits needs a first
  // digit that is not 0 and an infinity or NaN has no digits.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Negative zero compares equal to 0, so only the sign bit tells the two apart.
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  return std::nullopt;
}

template <class F>
bool ReadsBackAs(std::string_view text, F value) {
  // Parsed as F and not as double, since the question is whether a reader of the same type gets
  // the same value.
  F parsed{};
  const auto r = std::from_chars(text.data(), text.data() + text.size(), parsed);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && parsed == value;
}

// The shorter of the two precisions when it reads back, else the longer.
template <class F>
char* WriteReal(char* out, F value, int shortDigits, int longDigits) {
  if (auto s = Special(value)) {
    std::memcpy(out, s->data(), s->size());
    return out + s->size();
  }
  // The float 16777216 gives "1.677722E+07" with 7 digits, which reads back as 16777220. The
  // second call therefore starts again at out and overwrites it with "16777216". 9 digits for
  // float and 17 for double identify every value, so that result needs no check.
  char* end = WriteSignificant(out, static_cast<double>(value), shortDigits);
  if (ReadsBackAs(std::string_view(out, static_cast<std::size_t>(end - out)), value)) return end;
  return WriteSignificant(out, static_cast<double>(value), longDigits);
}

template <class F>
std::optional<F> ParseReal(std::string_view text) {
  // The syntax is scanned here before std::from_chars runs, because that function takes no leading
  // '+', accepts other spellings of infinity and NaN, and may stop before the end. The scan also
  // gathers what is needed to tell overflow from underflow.
  const std::string_view s = Trim(text);
  if (s == "INF" || s == "Infinity") return std::numeric_limits<F>::infinity();
  if (s == "-INF" || s == "-Infinity") return -std::numeric_limits<F>::infinity();
  if (s == "NaN") return std::numeric_limits<F>::quiet_NaN();
  // [sign] digits [. digits] [e [sign] digits], at least one mantissa digit.
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::size_t mantissaStart = i;
  int mantissaDigits = 0;
  int firstNonZero = -1;  // decimal exponent of the first non-zero digit
  int intDigits = 0;
  while (i < s.size() && IsDigit(s[i])) {
    // From here on firstNonZero only marks that a non-zero integer digit was seen. Leading zeros
    // are not counted: "00123" gives intDigits = 3.
    if (firstNonZero < 0 && s[i] != '0') firstNonZero = 0;
    if (firstNonZero >= 0) ++intDigits;
    ++i;
    ++mantissaDigits;
  }
  int leadingFractionZeros = 0;
  bool fractionNonZero = false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) {
      // Zeros after the point matter only while no other digit has come: "0.0012" gives
      // leadingFractionZeros = 2, so its leading digit stands at exponent -3.
      if (firstNonZero < 0 && !fractionNonZero) {
        if (s[i] == '0') ++leadingFractionZeros;
        else fractionNonZero = true;
      }
      ++i;
      ++mantissaDigits;
    }
  }
  // Refuses an empty text, a lone sign and a lone point, while "5." and ".5" pass.
  if (mantissaDigits == 0) return std::nullopt;
  std::int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    if (i >= s.size() || !IsDigit(s[i])) return std::nullopt;
    while (i < s.size() && IsDigit(s[i])) {
      // Once large enough the exponent stops growing, so a long run of digits cannot overflow it;
      // the remaining digits are still consumed and checked.
      if (exponent < 100000000) exponent = exponent * 10 + (s[i] - '0');
      ++i;
    }
    if (expNegative) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;

  F value{};
  const auto r = std::from_chars(s.data() + mantissaStart, s.data() + s.size(), value);
  // The error code is the same for too large and too small, so the exponent of the leading digit
  // decides: "1e400" has 400 and is refused, "123e-400" has 2 - 400 = -398 and reads as zero.
  if (r.ec == std::errc::result_out_of_range) {
    std::int64_t magnitude;  // decimal exponent of the leading digit
    if (firstNonZero >= 0) magnitude = intDigits - 1 + exponent;
    else if (fractionNonZero) magnitude = -(leadingFractionZeros + 1) + exponent;
    else magnitude = -1;
    if (magnitude >= 0) return std::nullopt;  // too large: an error, as the server's reader
    value = 0;
  } else if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
    return std::nullopt;
  }
  // The sign is applied last, which keeps it on zeros: "-0" and a negative number too small for
  // the type both give -0.
  if (negative) value = -value;
  return value;
}

template <class I>
std::optional<I> ParseInteger(std::string_view text) {
  const std::string_view s = Trim(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i >= s.size()) return std::nullopt;
  using U = std::make_unsigned_t<I>;
  // The negative side reaches one further: for 32 bits the limit is 2147483647, or 2147483648
  // after a '-'.
  const U limit = negative ? static_cast<U>(static_cast<U>(std::numeric_limits<I>::max()) + 1u)
                           : static_cast<U>(std::numeric_limits<I>::max());
  U value = 0;
  // Fewer digits than the type's largest value has cannot overflow: no check per digit.
  if (s.size() - i < static_cast<std::size_t>(std::numeric_limits<I>::digits10)) {
    for (; i < s.size(); ++i) {
      if (!IsDigit(s[i])) return std::nullopt;
      value = static_cast<U>(value * 10u + static_cast<U>(s[i] - '0'));
    }
    if (negative) return static_cast<I>(static_cast<U>(0u) - value);
    return static_cast<I>(value);
  }
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return std::nullopt;
    const U digit = static_cast<U>(s[i] - '0');
    // Tests value * 10 + digit > limit without computing a product that could overflow. At
    // 214748364 with digit 8, the bound is 214748363 for a positive number, which is refused, and
    // 214748364 for a negative one, which passes.
    if (value > (limit - digit) / 10u) return std::nullopt;
    value = static_cast<U>(value * 10u + digit);
  }
  // Negating in the unsigned type lets the smallest value through, whose magnitude does not fit in
  // I.
  if (negative) return static_cast<I>(static_cast<U>(0u) - value);
  return static_cast<I>(value);
}

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from 1 March, so that a leap day comes last and the month lengths before it
  // follow one formula. January and February thus belong to the year before: 1970-01-01 has y =
  // 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // (153 * month + 2) / 5 counts the days before a month, with March as 0: 0, 31, 61 and so on.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t y;
  unsigned m;
  unsigned d;
};

// The inverse of DaysFromCivil, with the same years from March and eras of 400 years or 146097
// days.
constexpr Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections keep the leap day in the year it ends. Day 1460 of an era is such a day: (1460
  // - 1) / 365 gives year 3, where plain division would give 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February go back to the calendar year that follows their March-based one.
  return {y + (m <= 2), m, d};
}

// 0001-01-01 counted from 1970-01-01.
constexpr std::int64_t kDaysTo0001 = -719162;

// m must be 1 to 12, as it indexes the table.
constexpr unsigned DaysInMonth(std::int64_t y, unsigned m) {
  constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return days[m - 1];
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // C++ division cuts towards zero; this makes it round down, as -7 / 2 = -4. Times before 1970
  // with a fraction of a second need it to fall in the right second.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// v, non-negative, with leading zeros up to `width` digits.
char* WritePadded(char* out, std::int64_t v, int width) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  const int n = static_cast<int>(r.ptr - buf);
  for (int k = n; k < width; ++k) *out++ = '0';
  std::memcpy(out, buf, static_cast<std::size_t>(n));
  return out + n;
}

// Reads exactly n digits at s[i...].
bool ReadDigits(std::string_view s, std::size_t& i, int n, int& value) {
  // On failure i stays at the byte that did not fit and value is incomplete, so callers give up at
  // once.
  value = 0;
  for (int k = 0; k < n; ++k, ++i) {
    if (i >= s.size() || !IsDigit(s[i])) return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

char* WriteFloat(char* out, float value) { return WriteReal(out, value, 7, 9); }
char* WriteDouble(char* out, double value) { return WriteReal(out, value, 15, 17); }

std::string FormatFloat(float value) {
  char buf[kMaxValueText];
  return std::string(buf, WriteFloat(buf, value));
}

std::string FormatDouble(double value) {
  char buf[kMaxValueText];
  return std::string(buf, WriteDouble(buf, value));
}

std::int64_t LocalOffsetAtUtc(std::int64_t utcTicks) {
  const std::time_t t =
      static_cast<std::time_t>(FloorDiv(utcTicks - DateTime::kUnixEpochTicks, DateTime::kTicksPerSecond));
  std::tm tm{};
  // A time the system cannot convert counts as having no offset.
  if (localtime_r(&t, &tm) == nullptr) return 0;
  return static_cast<std::int64_t>(tm.tm_gmtoff) * DateTime::kTicksPerSecond;
}

std::int64_t LocalOffsetAtLocal(std::int64_t localTicks) {
  // The offset depends on the universal time, which is not known yet, so the local time stands in
  // for it first. Say the zone goes from +1 to +2 hours at 01:00 universal time: for 01:30 local
  // the guess is +2, which leads to 23:30 the day before, and the second lookup gives the right
  // +1.
  const std::int64_t guess = LocalOffsetAtUtc(localTicks);
  return LocalOffsetAtUtc(localTicks - guess);
}

std::string FormatDateTime(const DateTime& value) {
  char buf[kMaxValueText];
  return std::string(buf, WriteDateTime(buf, value));
}

char* WriteDateTime(char* out, const DateTime& value) {
  std::int64_t ticks = value.ticks;
  // Ticks outside the range are moved to its nearest end and not reported, which also keeps the
  // year to four digits.
  if (ticks < DateTime::kMinTicks) ticks = DateTime::kMinTicks;
  if (ticks > DateTime::kMaxTicks) ticks = DateTime::kMaxTicks;
  const std::int64_t days = ticks / DateTime::kTicksPerDay;
  std::int64_t rest = ticks % DateTime::kTicksPerDay;
  // Ticks count from 0001-01-01, CivilFromDays from 1970-01-01; the constant shifts one to the
  // other.
  const Civil c = CivilFromDays(days + kDaysTo0001);
  const std::int64_t fraction = rest % DateTime::kTicksPerSecond;
  rest /= DateTime::kTicksPerSecond;
  out = WritePadded(out, c.y, 4);
  *out++ = '-';
  out = WritePadded(out, c.m, 2);
  *out++ = '-';
  out = WritePadded(out, c.d, 2);
  *out++ = 'T';
  out = WritePadded(out, rest / 3600, 2);
  *out++ = ':';
  out = WritePadded(out, rest / 60 % 60, 2);
  *out++ = ':';
  out = WritePadded(out, rest % 60, 2);
  if (fraction != 0) {
    *out++ = '.';
    // All seven places are written first so that leading zeros survive, then zeros are cut from
    // the end: 5000000 gives ".5" and 1 gives ".0000001". The cut stops because the fraction is
    // not zero.
    out = WritePadded(out, fraction, 7);
    while (out[-1] == '0') --out;
  }
  switch (value.kind) {
    case DateTimeKind::Utc: *out++ = 'Z'; break;
    case DateTimeKind::Local: {
      const std::int64_t minutes = LocalOffsetAtLocal(ticks) / (60 * DateTime::kTicksPerSecond);
      // The sign is split off before hours and minutes are, so -210 minutes becomes "-03:30".
      const std::int64_t am = minutes < 0 ? -minutes : minutes;
      *out++ = minutes < 0 ? '-' : '+';
      out = WritePadded(out, am / 60, 2);
      *out++ = ':';
      out = WritePadded(out, am % 60, 2);
      break;
    }
    case DateTimeKind::Unspecified: break;
  }
  return out;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseInteger<std::int32_t>(text); }
std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseInteger<std::int64_t>(text); }

std::optional<bool> ParseBool(std::string_view text) {
  const std::string_view s = Trim(text);
  // The comparison is exact, so "True" does not parse.
  if (s == "true" || s == "1") return true;
  if (s == "false" || s == "0") return false;
  return std::nullopt;
}

std::optional<float> ParseFloat(std::string_view text) { return ParseReal<float>(text); }
std::optional<double> ParseDouble(std::string_view text) { return ParseReal<double>(text); }

std::optional<DateTime> ParseDateTime(std::string_view text) {
  const std::string_view s = Trim(text);
  std::size_t i = 0;
  int year, month, day;
  if (!ReadDigits(s, i, 4, year) || i >= s.size() || s[i++] != '-') return std::nullopt;
  if (!ReadDigits(s, i, 2, month) || i >= s.size() || s[i++] != '-') return std::nullopt;
  if (!ReadDigits(s, i, 2, day)) return std::nullopt;
  // The month is checked before DaysInMonth uses it as an index; the order of these tests matters.
  if (year < 1 || month < 1 || month > 12 || day < 1 ||
      static_cast<unsigned>(day) > DaysInMonth(year, static_cast<unsigned>(month)))
    return std::nullopt;
  std::int64_t ticks = (DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kDaysTo0001) *
                       DateTime::kTicksPerDay;

  // Without a 'T' the time stays midnight, and a zone may still follow the date directly.
  if (i < s.size() && s[i] == 'T') {
    ++i;
    int hour, minute, second;
    if (!ReadDigits(s, i, 2, hour) || i >= s.size() || s[i++] != ':') return std::nullopt;
    if (!ReadDigits(s, i, 2, minute) || i >= s.size() || s[i++] != ':') return std::nullopt;
    if (!ReadDigits(s, i, 2, second)) return std::nullopt;
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    ticks += (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * DateTime::kTicksPerSecond;
    if (i < s.size() && s[i] == '.') {
      ++i;
      const std::size_t start = i;
      while (i < s.size() && IsDigit(s[i])) ++i;
      const std::string_view digits = s.substr(start, i - start);
      if (digits.empty()) return std::nullopt;
      std::int64_t fraction = 0;
      // Missing places count as zeros, so ".5" is 5000000 ticks.
      for (std::size_t k = 0; k < 7; ++k) fraction = fraction * 10 + (k < digits.size() ? digits[k] - '0' : 0);
      if (digits.size() > 7) {
        const std::string_view tail = digits.substr(7);
        bool rounds;
        if (tail[0] != '5') {
          rounds = tail[0] > '5';
        } else {
          bool exactHalf = true;
          for (std::size_t k = 1; k < tail.size(); ++k)
            if (tail[k] != '0') exactHalf = false;
          // An exact half goes to the even neighbour: ".00000005" stays 0 ticks, while ".00000015"
          // becomes 2.
          rounds = !exactHalf || (fraction % 2 == 1);
        }
        if (rounds) ++fraction;
      }
      // A fraction rounded up to 10000000 simply carries into the next second. That can pass the
      // last representable tick, hence the range checks below.
      ticks += fraction;
    }
  }

  if (i == s.size()) {
    if (ticks > DateTime::kMaxTicks) return std::nullopt;
    return DateTime{ticks, DateTimeKind::Unspecified};
  }
  if ((s[i] == 'Z' || s[i] == 'z') && i + 1 == s.size()) {
    if (ticks > DateTime::kMaxTicks) return std::nullopt;
    return DateTime{ticks, DateTimeKind::Utc};
  }
  if (s[i] != '+' && s[i] != '-') return std::nullopt;
  const bool negative = s[i++] == '-';
  int oh, om;
  if (!ReadDigits(s, i, 2, oh) || i >= s.size() || s[i++] != ':') return std::nullopt;
  if (!ReadDigits(s, i, 2, om) || i != s.size()) return std::nullopt;
  // Offsets reach at most 14:00 either way.
  if (om > 59 || oh > 14 || (oh == 14 && om != 0)) return std::nullopt;
  std::int64_t offset = (static_cast<std::int64_t>(oh) * 60 + om) * 60 * DateTime::kTicksPerSecond;
  if (negative) offset = -offset;
  const std::int64_t utc = ticks - offset;
  // Only the zone lookup uses the clamped time; the sum below starts from the exact one.
  // 0001-01-01T00:00:00+05:00 lies five hours before the range, yet with a device offset of +6
  // hours it gives 01:00 local, which is representable.
  std::int64_t clampedUtc = utc < DateTime::kMinTicks ? DateTime::kMinTicks : utc;
  if (clampedUtc > DateTime::kMaxTicks) clampedUtc = DateTime::kMaxTicks;
  std::int64_t local = utc + LocalOffsetAtUtc(clampedUtc);
  if (local < DateTime::kMinTicks) local = DateTime::kMinTicks;
  if (local > DateTime::kMaxTicks) local = DateTime::kMaxTicks;
  // The offset in the text is used up here; the result holds only the device's local time.
  return DateTime{local, DateTimeKind::Local};
}

}  // namespace Data
