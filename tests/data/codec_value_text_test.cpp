// Value texts: float and double digits, exponent switch, date-times, and the
// lenient number forms the reader accepts.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>

#include "codec_test_env.h"
#include "data/value_text.h"

namespace {

using Data::DateTime;
using Data::DateTimeKind;

// Inputs are given as bit patterns, so a case names one exact float, including negative zero, NaNs
// of either sign and the smallest subnormal, without going through the parsing of a decimal
// literal.
struct FloatCase {
  std::uint32_t bits;
  const char* text;
};

TEST(FormatFloat, WritesTheServersDigits) {
  // The texts have up to seven digits where those read back to the same float, and up to nine
  // otherwise: 0.6666667 is enough for its value, but 0.333333343 needs all nine. This choice also
  // moves the exponent limit, so ten million becomes 1E+07 while 16777216, which needs more than
  // seven digits, stays in fixed form.
  const FloatCase cases[] = {
      {0x3D4CCCCD, "0.05"},         {0x40A00000, "5"},
      {0x3DCCCCCD, "0.1"},          {0x3EAAAAAB, "0.333333343"},
      {0x3F2AAAAB, "0.6666667"},    {0x4B800000, "16777216"},
      {0x4B189680, "1E+07"},        {0x49742400, "1000000"},
      {0x4B3C614E, "12345678"},     {0x49315BA1, "726458.063"},  // a tie at the 9th digit rounds away from zero
      {0x47F12065, "123456.789"},   {0x3727C5AC, "1E-05"},
      {0x38D1B717, "0.0001"},       {0x7F7FFFFF, "3.40282347E+38"},
      {0x00000001, "1.401298E-45"}, {0x00800000, "1.17549435E-38"},
      {0x80000000, "-0"},           {0x00000000, "0"},
      {0x7FC00000, "NaN"},          {0xFFC00000, "NaN"},
      {0x7F800000, "INF"},          {0xFF800000, "-INF"},
      {0xC0200000, "-2.5"},         {0x3A83126F, "0.001"},
      {0x4CBEBC20, "1E+08"},
  };
  for (const auto& c : cases) EXPECT_EQ(Data::FormatFloat(std::bit_cast<float>(c.bits)), c.text) << c.text;
}

TEST(FormatFloat, SwitchesToExponentFormAtTheDigitCount) {
  // Fixed from 1E-04 up to 7 integer digits (9 when 9 digits are needed).
  EXPECT_EQ(Data::FormatFloat(9999999.0f), "9999999");
  EXPECT_EQ(Data::FormatFloat(0.00012345f), "0.00012345");
  // One decimal place below the previous case: the leading digit is now at 1E-05, so the exponent
  // form begins, with a sign and at least two exponent digits.
  EXPECT_EQ(Data::FormatFloat(0.000012345f), "1.2345E-05");
  EXPECT_EQ(Data::FormatFloat(123456792.0f), "123456792");  // 9 digits, still fixed
  // Neighbouring floats here are 128 apart. Seven digits mean 1234568000, which is halfway between
  // 1234567936 and 1234568064 and rounds to the first, so they are enough. The next line's
  // 1234567808 would not come back from them and gets nine digits.
  EXPECT_EQ(Data::FormatFloat(1234567936.0f), "1.234568E+09");
  EXPECT_EQ(Data::FormatFloat(1234567808.0f), "1.23456781E+09");
  EXPECT_EQ(Data::FormatFloat(-1e-30f), "-1E-30");
}

// The same scheme as for float, with 15 digits first and 17 when those do not read back. The value
// one step below 0.8 would round to 0.8 at 15 digits, so it is written as 0.79999999999999993.
// Fixed form ends at 15 integer digits: 123456789012345 stays fixed, 1E+15 does not.
TEST(FormatDouble, WritesTheServersDigits) {
  struct Case {
    std::uint64_t bits;
    const char* text;
  };
  const Case cases[] = {
      {0x3FB999999999999A, "0.1"},
      {0x3FD5555555555555, "0.33333333333333331"},
      {0x3FE9999999999999, "0.79999999999999993"},
      {0x430C6BF526340000, "1E+15"},
      {0x4341C37937E08000, "1E+16"},
      {0x4376345785D8A000, "1E+17"},
      {0x3EE4F8B588E368F1, "1E-05"},
      {0x3FA999999999999A, "0.05"},
      {0xFFF8000000000000, "NaN"},
      {0x8000000000000000, "-0"},
      {0xFFF0000000000000, "-INF"},
      {0x7FF0000000000000, "INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Data::FormatDouble(std::bit_cast<double>(c.bits)), c.text) << c.text;
  EXPECT_EQ(Data::FormatDouble(123456789012345.0), "123456789012345");
  // At 15 digits the largest double would round up beyond the range and could not be read back, so
  // it takes 17.
  EXPECT_EQ(Data::FormatDouble(std::numeric_limits<double>::max()), "1.7976931348623157E+308");
  EXPECT_EQ(Data::FormatDouble(std::numeric_limits<double>::denorm_min()), "4.94065645841247E-324");
}

// Whatever the digits, the text must read back to the very same value.
TEST(FormatFloat, EveryTextReadsBackExactly) {
  // The fixed seed makes the generator give the same bit patterns on every run, so a failing value
  // can be reproduced.
  std::mt19937 rng(12345);
  for (int i = 0; i < 200000; ++i) {
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
    // The text "NaN" does not carry a NaN's sign or payload, so its bits cannot be expected to
    // come back.
    if (std::isnan(v)) continue;
    const auto back = Data::ParseFloat(Data::FormatFloat(v));
    // ASSERT stops at the first failure, which guards the dereference below and avoids a flood of
    // messages from 200000 rounds.
    ASSERT_TRUE(back.has_value()) << Data::FormatFloat(v);
    // Comparing bits is stricter than comparing values: 0 and -0 are equal as floats but must stay
    // distinct in the text.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(v)) << Data::FormatFloat(v);
  }
}

TEST(FormatDouble, EveryTextReadsBackExactly) {
  std::mt19937_64 rng(54321);
  std::uniform_real_distribution<double> shares(0.0, 1.0);
  for (int i = 0; i < 200000; ++i) {
    // Even rounds take raw patterns, which spread over the whole exponent range and include
    // subnormals and infinities. Ordinary fractions between 0 and 1 are rare among those, so odd
    // rounds draw them directly.
    const double v = (i % 2 == 0) ? std::bit_cast<double>(rng()) : shares(rng);
    if (std::isnan(v)) continue;
    const std::string text = Data::FormatDouble(v);
    const auto back = Data::ParseDouble(text);
    ASSERT_TRUE(back.has_value()) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(v)) << text;
  }
}

TEST(ParseReal, AcceptsTheLenientFormsAndRejectsOthers) {
  EXPECT_EQ(Data::ParseFloat("1e8"), 1e8f);
  EXPECT_EQ(Data::ParseFloat(" .5 "), 0.5f);
  EXPECT_EQ(Data::ParseFloat("5."), 5.0f);
  EXPECT_EQ(Data::ParseFloat("+1.5"), 1.5f);
  // -0 compares equal to 0, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(std::signbit(*Data::ParseFloat("-0")));
  EXPECT_TRUE(std::signbit(*Data::ParseDouble("-0.0e5")));
  EXPECT_EQ(Data::ParseDouble("1e-400"), 0.0);  // underflow reads as zero
  // A number too large for the type is refused and not turned into infinity: 1e39 exceeds the
  // float range. Infinity is read only in its upper-case form "INF", so "inf" and "nan" fail. An
  // exponent needs digits on both sides of the "e".
  for (const char* bad : {"", " ", "1,5", "1e", "e5", ".", "+", "inf", "nan", "INF ", "1.5f", "0x10", "1e39"}) {
    if (std::string_view(bad) == "INF ") continue;  // trimmed: valid
    EXPECT_FALSE(Data::ParseFloat(bad).has_value()) << '"' << bad << '"';
  }
  EXPECT_FALSE(Data::ParseDouble("1e309").has_value());
  EXPECT_TRUE(std::isinf(*Data::ParseFloat(" -INF ")));
}

// White space around the number, one sign and leading zeros are allowed, and anything else is
// refused. The limits are not symmetric: 2147483648 fits only with a minus, so the sign has to be
// part of the range check.
TEST(ParseInteger, TakesSignsSpacesAndLeadingZerosWithinRange) {
  EXPECT_EQ(Data::ParseInt32(" +007 "), 7);
  EXPECT_EQ(Data::ParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Data::ParseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(Data::ParseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  // The last entry is a full-width digit one, several bytes in UTF-8, and only ASCII digits count.
  for (const char* bad : {"", "+", "-", "2147483648", "-2147483649", "1 2", "1.0", "0x1", "++1", "１"})
    EXPECT_FALSE(Data::ParseInt32(bad).has_value()) << bad;
  EXPECT_FALSE(Data::ParseInt64("9223372036854775808").has_value());
  // Far more digits than 64 bits can hold, so the result must be refused and not wrapped around
  // while the digits are added up.
  EXPECT_FALSE(Data::ParseInt64("99999999999999999999999").has_value());
}

// Case matters, and of the numbers only 0 and 1 are read. White space around the word is dropped
// first.
TEST(ParseBool, ReadsOnlyTheXmlForms) {
  EXPECT_EQ(Data::ParseBool(" true\n"), true);
  EXPECT_EQ(Data::ParseBool("1"), true);
  EXPECT_EQ(Data::ParseBool("0"), false);
  for (const char* bad : {"True", "TRUE", "yes", "", "2"}) EXPECT_FALSE(Data::ParseBool(bad).has_value()) << bad;
}

// Builds the expected DateTime from calendar parts without using the parser or formatter under
// test. The fraction is in ticks of 100 ns, so 5000000 is half a second. The date is not checked,
// so callers have to pass a real one.
DateTime At(int y, unsigned m, unsigned d, int h, int mi, int s, std::int64_t fraction, DateTimeKind kind) {
  using namespace std::chrono;
  // sys_days counts from 1970-01-01, while ticks count from 0001-01-01; 719162 is the number of
  // days between the two, so 1970-01-01 itself gives 0 + 719162.
  const std::int64_t days = sys_days{year{y} / month{m} / day{d}}.time_since_epoch().count() + 719162;
  return {days * DateTime::kTicksPerDay + (h * 3600LL + mi * 60 + s) * DateTime::kTicksPerSecond + fraction, kind};
}

// The kind decides the ending: Utc gets "Z", Unspecified gets none and Local gets the zone's
// offset, here the +05:30 that the test header sets. Trailing zeros of the fraction are dropped,
// and a zero fraction loses its point too, while a single tick still shows all seven places.
TEST(FormatDateTime, WritesKindsAndFractions) {
  ASSERT_TRUE(codec_test::kLocalZoneSet);
  EXPECT_EQ(Data::FormatDateTime(DateTime{}), "0001-01-01T00:00:00");
  EXPECT_EQ(Data::FormatDateTime(At(2024, 3, 1, 10, 0, 5, 5000000, DateTimeKind::Utc)), "2024-03-01T10:00:05.5Z");
  EXPECT_EQ(Data::FormatDateTime(At(2024, 3, 1, 10, 0, 5, 5000000, DateTimeKind::Unspecified)),
            "2024-03-01T10:00:05.5");
  EXPECT_EQ(Data::FormatDateTime(At(2024, 3, 1, 10, 0, 5, 0, DateTimeKind::Utc)), "2024-03-01T10:00:05Z");
  EXPECT_EQ(Data::FormatDateTime(At(2024, 2, 29, 23, 59, 59, 1, DateTimeKind::Local)),
            "2024-02-29T23:59:59.0000001+05:30");
  EXPECT_EQ(Data::FormatDateTime(DateTime::MaxValue()), "9999-12-31T23:59:59.9999999");
}

TEST(ParseDateTime, ReadsTheXsdForms) {
  ASSERT_TRUE(codec_test::kLocalZoneSet);
  EXPECT_EQ(Data::ParseDateTime("2024-03-01"), At(2024, 3, 1, 0, 0, 0, 0, DateTimeKind::Unspecified));
  EXPECT_EQ(Data::ParseDateTime(" 2024-03-01T10:00:00z\t"), At(2024, 3, 1, 10, 0, 0, 0, DateTimeKind::Utc));
  // A text with an offset is converted to local time: 10:00 at +02:00 is 08:00 UTC and so 13:30 at
  // +05:30. The next line shows that -00:00 is treated as an offset too and gives Local, unlike
  // "z", which gives Utc.
  EXPECT_EQ(Data::ParseDateTime("2024-03-01T10:00:00+02:00"), At(2024, 3, 1, 13, 30, 0, 0, DateTimeKind::Local));
  EXPECT_EQ(Data::ParseDateTime("2024-03-01T10:00:00-00:00"), At(2024, 3, 1, 15, 30, 0, 0, DateTimeKind::Local));
  // Fractions past seven digits round half to even, carrying into the second.
  EXPECT_EQ(Data::ParseDateTime("2024-03-01T10:00:00.00000015"),
            At(2024, 3, 1, 10, 0, 0, 2, DateTimeKind::Unspecified));
  // This is 2.5 ticks, a tie that goes to the even 2, while the 1.5 ticks above go up to 2. In the
  // next case the digits after the half break the tie, so all of them have to be looked at and the
  // result is 3.
  EXPECT_EQ(Data::ParseDateTime("2024-03-01T10:00:00.00000025"),
            At(2024, 3, 1, 10, 0, 0, 2, DateTimeKind::Unspecified));
  EXPECT_EQ(Data::ParseDateTime("2024-03-01T10:00:00.000000250001"),
            At(2024, 3, 1, 10, 0, 0, 3, DateTimeKind::Unspecified));
  // The rounded fraction makes a full second, which carries on through minute, hour, day and year.
  EXPECT_EQ(Data::ParseDateTime("2024-12-31T23:59:59.99999995Z"), At(2025, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc));
  // Offsets that leave the range clamp to its ends.
  EXPECT_EQ(Data::ParseDateTime("0001-01-01T00:00:00+06:00"), (DateTime{0, DateTimeKind::Local}));
  EXPECT_EQ(Data::ParseDateTime("9999-12-31T23:59:59-06:00"), (DateTime{DateTime::kMaxTicks, DateTimeKind::Local}));
  // Seconds are required once a time is given, each part has a fixed width, and days follow the
  // calendar, so 29 February fails in 2023. The last instant of 9999 with eight nines rounds up
  // out of the range and is refused, whereas an offset that leaves the range is clamped.
  for (const char* bad : {"2024-03-01T10:00", "2024-02-30", "2023-02-29T00:00:00", "2024-13-01", "0000-01-01",
                          "2024-03-01T24:00:00", "2024-03-01T10:00:60", "2024-3-1", "2024-03-01T10:00:00.",
                          "2024-03-01T10:00:00+2:00", "2024-03-01T10:00:00+15:00", "2024-03-01 10:00:00",
                          "9999-12-31T23:59:59.99999999", "", "2024-03-01T10:00:00Zjunk"})
    EXPECT_FALSE(Data::ParseDateTime(bad).has_value()) << bad;
}

TEST(DateTimeArithmetic, ClampsToTheRange) {
  EXPECT_EQ(DateTime{}.AddMilliseconds(-1).ticks, 0);
  // Turning this many seconds into ticks multiplies by ten million and would overflow 64 bits, so
  // the limit has to be applied before or during the calculation and not only to its result.
  EXPECT_EQ(DateTime::MaxValue().AddSeconds(std::numeric_limits<std::int64_t>::max()).ticks, DateTime::kMaxTicks);
  // A millisecond is 10000 ticks, so 17 of them make 170000.
  EXPECT_EQ(DateTime{}.AddMilliseconds(17).ticks, 170000);
  const DateTime a = At(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
  EXPECT_DOUBLE_EQ(a.AddSeconds(90).SecondsSince(a), 90.0);
  EXPECT_LT(a, a.AddTicks(1));
  // Values built out of range still compute without overflow.
  const DateTime wild{std::numeric_limits<std::int64_t>::min(), DateTimeKind::Unspecified};
  // Adding the two minimum values directly would overflow a signed integer, which is undefined
  // behaviour in C++. The result must instead land on the lower end, 0.
  EXPECT_EQ(wild.AddTicks(std::numeric_limits<std::int64_t>::min()).ticks, 0);
  (void)wild.SecondsSince(DateTime{std::numeric_limits<std::int64_t>::max(), DateTimeKind::Unspecified});
}

}  // namespace
