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

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsXmlSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsXmlSpace(s.back())) s.remove_suffix(1);
  return s;
}

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Splits a scientific text "d.ddde+XX" (or "de+XX") into its digits and exponent.
void SplitScientific(std::string_view s, std::string& digits, int& exponent) {
  const auto e = s.find('e');
  digits.clear();
  for (std::size_t i = 0; i < e; ++i)
    if (IsDigit(s[i])) digits.push_back(s[i]);
  int value = 0;
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), value);
  exponent = value;
}

// |value| (finite, non-zero) to `digits` significant digits, rounded half away
// from zero on its exact decimal expansion, in the platform's general format.
std::string FormatSignificant(double value, int digits) {
  const bool negative = std::signbit(value);
  const double a = std::fabs(value);
  // Exact expansions of doubles have at most 767 significant digits.
  char buf[840];
  std::string mant;
  int exponent = 0;
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, digits + 20);
  SplitScientific(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), mant, exponent);
  bool up;
  const char next = mant[static_cast<std::size_t>(digits)];
  if (next != '5') {
    up = next > '5';
  } else {
    bool restZero = true;
    for (std::size_t i = static_cast<std::size_t>(digits) + 1; i < mant.size(); ++i)
      if (mant[i] != '0') restZero = false;
    if (!restZero) {
      up = true;
    } else {
      // Rounding to digits+21 may have made a tie out of a value just below one:
      // decide on the exact expansion (a true tie rounds away from zero).
      r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 800);
      SplitScientific(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), mant, exponent);
      up = mant[static_cast<std::size_t>(digits)] >= '5';
    }
  }
  std::string d = mant.substr(0, static_cast<std::size_t>(digits));
  if (up) {
    int i = digits - 1;
    while (i >= 0 && d[static_cast<std::size_t>(i)] == '9') d[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      d.insert(d.begin(), '1');
      d.pop_back();
      ++exponent;
    } else {
      ++d[static_cast<std::size_t>(i)];
    }
  }
  while (d.size() > 1 && d.back() == '0') d.pop_back();

  std::string out;
  if (negative) out.push_back('-');
  const int k = static_cast<int>(d.size());
  if (exponent > -5 && exponent < digits) {
    if (exponent >= 0) {
      const int intDigits = exponent + 1;
      if (k <= intDigits) {
        out.append(d);
        out.append(static_cast<std::size_t>(intDigits - k), '0');
      } else {
        out.append(d, 0, static_cast<std::size_t>(intDigits));
        out.push_back('.');
        out.append(d, static_cast<std::size_t>(intDigits));
      }
    } else {
      out.append("0.");
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(d);
    }
  } else {
    out.push_back(d[0]);
    if (k > 1) {
      out.push_back('.');
      out.append(d, 1);
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    const int ae = exponent < 0 ? -exponent : exponent;
    if (ae < 10) out.push_back('0');
    out.append(std::to_string(ae));
  }
  return out;
}

template <class F>
std::optional<std::string> Special(F value) {
  if (std::isnan(value)) return std::string("NaN");
  if (std::isinf(value)) return std::string(value < 0 ? "-INF" : "INF");
  if (value == 0) return std::string(std::signbit(value) ? "-0" : "0");
  return std::nullopt;
}

template <class F>
bool ReadsBackAs(const std::string& text, F value) {
  F parsed{};
  const auto r = std::from_chars(text.data(), text.data() + text.size(), parsed);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && parsed == value;
}

template <class F>
std::optional<F> ParseReal(std::string_view text) {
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
      if (firstNonZero < 0 && !fractionNonZero) {
        if (s[i] == '0') ++leadingFractionZeros;
        else fractionNonZero = true;
      }
      ++i;
      ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) return std::nullopt;
  std::int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    if (i >= s.size() || !IsDigit(s[i])) return std::nullopt;
    while (i < s.size() && IsDigit(s[i])) {
      if (exponent < 100000000) exponent = exponent * 10 + (s[i] - '0');
      ++i;
    }
    if (expNegative) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;

  F value{};
  const auto r = std::from_chars(s.data() + mantissaStart, s.data() + s.size(), value);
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
  const U limit = negative ? static_cast<U>(static_cast<U>(std::numeric_limits<I>::max()) + 1u)
                           : static_cast<U>(std::numeric_limits<I>::max());
  U value = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return std::nullopt;
    const U digit = static_cast<U>(s[i] - '0');
    if (value > (limit - digit) / 10u) return std::nullopt;
    value = static_cast<U>(value * 10u + digit);
  }
  if (negative) return static_cast<I>(static_cast<U>(0u) - value);
  return static_cast<I>(value);
}

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t y;
  unsigned m;
  unsigned d;
};

constexpr Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {y + (m <= 2), m, d};
}

// 0001-01-01 counted from 1970-01-01.
constexpr std::int64_t kDaysTo0001 = -719162;

constexpr unsigned DaysInMonth(std::int64_t y, unsigned m) {
  constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return days[m - 1];
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

void AppendPadded(std::string& out, std::int64_t v, int width) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  for (int n = static_cast<int>(r.ptr - buf); n < width; ++n) out.push_back('0');
  out.append(buf, r.ptr);
}

// Reads exactly n digits at s[i...].
bool ReadDigits(std::string_view s, std::size_t& i, int n, int& value) {
  value = 0;
  for (int k = 0; k < n; ++k, ++i) {
    if (i >= s.size() || !IsDigit(s[i])) return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

std::string FormatFloat(float value) {
  if (auto s = Special(value)) return *s;
  std::string text = FormatSignificant(static_cast<double>(value), 7);
  if (ReadsBackAs(text, value)) return text;
  return FormatSignificant(static_cast<double>(value), 9);
}

std::string FormatDouble(double value) {
  if (auto s = Special(value)) return *s;
  std::string text = FormatSignificant(value, 15);
  if (ReadsBackAs(text, value)) return text;
  return FormatSignificant(value, 17);
}

std::int64_t LocalOffsetAtUtc(std::int64_t utcTicks) {
  const std::time_t t = static_cast<std::time_t>(
      FloorDiv(utcTicks - DateTime::kUnixEpochTicks, DateTime::kTicksPerSecond));
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return 0;
  return static_cast<std::int64_t>(tm.tm_gmtoff) * DateTime::kTicksPerSecond;
}

std::int64_t LocalOffsetAtLocal(std::int64_t localTicks) {
  const std::int64_t guess = LocalOffsetAtUtc(localTicks);
  return LocalOffsetAtUtc(localTicks - guess);
}

std::string FormatDateTime(const DateTime& value) {
  std::int64_t ticks = value.ticks;
  if (ticks < DateTime::kMinTicks) ticks = DateTime::kMinTicks;
  if (ticks > DateTime::kMaxTicks) ticks = DateTime::kMaxTicks;
  const std::int64_t days = ticks / DateTime::kTicksPerDay;
  std::int64_t rest = ticks % DateTime::kTicksPerDay;
  const Civil c = CivilFromDays(days + kDaysTo0001);
  const std::int64_t fraction = rest % DateTime::kTicksPerSecond;
  rest /= DateTime::kTicksPerSecond;
  std::string out;
  out.reserve(33);
  AppendPadded(out, c.y, 4);
  out.push_back('-');
  AppendPadded(out, c.m, 2);
  out.push_back('-');
  AppendPadded(out, c.d, 2);
  out.push_back('T');
  AppendPadded(out, rest / 3600, 2);
  out.push_back(':');
  AppendPadded(out, rest / 60 % 60, 2);
  out.push_back(':');
  AppendPadded(out, rest % 60, 2);
  if (fraction != 0) {
    std::string f;
    AppendPadded(f, fraction, 7);
    while (f.back() == '0') f.pop_back();
    out.push_back('.');
    out.append(f);
  }
  switch (value.kind) {
    case DateTimeKind::Utc:
      out.push_back('Z');
      break;
    case DateTimeKind::Local: {
      const std::int64_t minutes = LocalOffsetAtLocal(ticks) / (60 * DateTime::kTicksPerSecond);
      const std::int64_t am = minutes < 0 ? -minutes : minutes;
      out.push_back(minutes < 0 ? '-' : '+');
      AppendPadded(out, am / 60, 2);
      out.push_back(':');
      AppendPadded(out, am % 60, 2);
      break;
    }
    case DateTimeKind::Unspecified:
      break;
  }
  return out;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseInteger<std::int32_t>(text); }
std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseInteger<std::int64_t>(text); }

std::optional<bool> ParseBool(std::string_view text) {
  const std::string_view s = Trim(text);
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
  if (year < 1 || month < 1 || month > 12 || day < 1 ||
      static_cast<unsigned>(day) > DaysInMonth(year, static_cast<unsigned>(month)))
    return std::nullopt;
  std::int64_t ticks =
      (DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kDaysTo0001) *
      DateTime::kTicksPerDay;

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
      for (std::size_t k = 0; k < 7; ++k)
        fraction = fraction * 10 + (k < digits.size() ? digits[k] - '0' : 0);
      if (digits.size() > 7) {
        const std::string_view tail = digits.substr(7);
        bool rounds;
        if (tail[0] != '5') {
          rounds = tail[0] > '5';
        } else {
          bool exactHalf = true;
          for (std::size_t k = 1; k < tail.size(); ++k)
            if (tail[k] != '0') exactHalf = false;
          rounds = !exactHalf || (fraction % 2 == 1);
        }
        if (rounds) ++fraction;
      }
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
  if (om > 59 || oh > 14 || (oh == 14 && om != 0)) return std::nullopt;
  std::int64_t offset = (static_cast<std::int64_t>(oh) * 60 + om) * 60 * DateTime::kTicksPerSecond;
  if (negative) offset = -offset;
  const std::int64_t utc = ticks - offset;
  std::int64_t clampedUtc = utc < DateTime::kMinTicks ? DateTime::kMinTicks : utc;
  if (clampedUtc > DateTime::kMaxTicks) clampedUtc = DateTime::kMaxTicks;
  std::int64_t local = utc + LocalOffsetAtUtc(clampedUtc);
  if (local < DateTime::kMinTicks) local = DateTime::kMinTicks;
  if (local > DateTime::kMaxTicks) local = DateTime::kMaxTicks;
  return DateTime{local, DateTimeKind::Local};
}

}  // namespace Data
