/*
 * Checks the Tools helpers that turn a number of seconds into a short text, and colours into hex
 * text and back. Most tests walk a table or list of inputs and print the input on failure, so the
 * bad row can be found. Parsing and printing of colours are tested apart first, then joined in a
 * round trip over the 256 byte values. No app or server is set up, and no test relies on another
 * having run.
 */
#include "shell/tools.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using L = Language::LanguageID;

struct FormatCase {
  long long seconds;
  L language;
  const char* text;
};

TEST(Tools, SecondsToTimeFormat) {
  // 90061 is 1 day, 1 hour, 1 minute and 1 second, yet the text stops after the hours. A zero
  // second unit is left out: 3600 gives "1h", not "1h 0m".
  const FormatCase cases[] = {
      {90061, L::english, "1d 1h"},
      {86400, L::english, "1d"},
      {3599, L::english, "59m 59s"},
      {3600, L::english, "1h"},
      {3660, L::english, "1h 1m"},
      {60, L::english, "1m"},
      {59, L::english, "59s"},
      {0, L::english, "0s"},
      {-5, L::english, "-5s"},
      {125, L::chinese, "2分 5秒"},
      {90061, L::chinese, "1天 1小时"},
      {7200, L::chinese, "2小时"},
      // Any language other than Chinese uses the letters.
      {125, L::persian, "2m 5s"},
      {125, static_cast<L>(42), "2m 5s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Tools::SecondsToTimeFormat(c.seconds, c.language), c.text) << c.seconds;
  }
}

TEST(Tools, SecondsToTimeFormatOfASpanRoundsDownEachUnit) {
  using namespace std::chrono;
  EXPECT_EQ(Tools::SecondsToTimeFormat(duration<double>(59.9), L::english), "59s");
  EXPECT_EQ(Tools::SecondsToTimeFormat(duration<double>(119.99), L::english), "1m 59s");
  // Fractions are cut towards zero, so -0.5 gives 0 and not -1.
  EXPECT_EQ(Tools::SecondsToTimeFormat(duration<double>(-0.5), L::english), "0s");
  EXPECT_EQ(Tools::SecondsToTimeFormat(hours(29), L::english), "1d 5h");
  // Casting NaN or an out-of-range double to an integer is undefined in C++, so both need handling
  // before the cast. The 1e300 result fits a limit of 2147483647 s: 24855 days take 2147472000,
  // and the 11647 left hold 3 whole hours.
  EXPECT_EQ(Tools::SecondsToTimeFormat(duration<double>(std::numeric_limits<double>::quiet_NaN()), L::english), "0s");
  // Far beyond any countdown: clamped, never undefined.
  EXPECT_EQ(Tools::SecondsToTimeFormat(duration<double>(1e300), L::english), "24855d 3h");
}

TEST(Tools, HexToColor) {
  struct Case {
    const char* text;
    float r, g, b, a;
  };
  const Case cases[] = {
      {"FF8000", 1.0f, 0.502f, 0.0f, 1.0f},     {"#FF8000", 1.0f, 0.502f, 0.0f, 1.0f},
      {"0xFF8000", 1.0f, 0.502f, 0.0f, 1.0f},   {"ff8000", 1.0f, 0.502f, 0.0f, 1.0f},
      {"FF800080", 1.0f, 0.502f, 0.0f, 0.502f}, {"#FF800080", 1.0f, 0.502f, 0.0f, 0.502f},
      {"FF8000FF1", 1.0f, 0.502f, 0.0f, 1.0f},  // nine characters: no alpha pair
      {"0000007", 0.0f, 0.0f, 0.0f, 1.0f},
  };
  for (const auto& c : cases) {
    auto color = Tools::HexToColor(c.text);
    ASSERT_TRUE(color.has_value()) << c.text;
    // One byte step is 1/255, about 0.0039, so this tolerance accepts rounding in the table
    // (128/255 as 0.502) but not a neighbouring byte.
    EXPECT_NEAR(color->r, c.r, 0.0005f) << c.text;
    EXPECT_NEAR(color->g, c.g, 0.0005f) << c.text;
    EXPECT_NEAR(color->b, c.b, 0.0005f) << c.text;
    EXPECT_NEAR(color->a, c.a, 0.0005f) << c.text;
  }
}

TEST(Tools, HexToColorRejectsMalformedText) {
  for (const char* text : {"", "FF80", "#FF80", "FF80GG", "GGGGGG", "FF 8000", "FF8000zz", "0x", "##"}) {
    EXPECT_FALSE(Tools::HexToColor(text).has_value()) << '"' << text << '"';
  }
}

TEST(Tools, ColorToHex) {
  EXPECT_EQ(Tools::ColorToHex(ColorF{1.0f, 0.5f, 0.0f, 1.0f}), "FF8000");  // 127.5 to even 128
  // Channels are clamped before scaling, 0.2 * 255 = 51 is hex 33, and alpha is not printed.
  EXPECT_EQ(Tools::ColorToHex(ColorF{2.0f, -1.0f, 0.2f, 0.0f}), "FF0033");
  EXPECT_EQ(Tools::ColorToHex(ColorF{0.0f, 0.0f, 0.0f, 1.0f}), "000000");
  // 0.5 / 255 steps: 0.5 * 255 / 255 ... 1.5 rounds to 2, 2.5 to 2.
  EXPECT_EQ(Tools::ColorToHex(ColorF{1.5f / 255.0f, 2.5f / 255.0f, 0.0f, 1.0f}), "020200");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Tools::ColorToHex(ColorF{nan, 1.0f, 1.0f, 1.0f}), "00FFFF");
  EXPECT_EQ(Tools::ColorToHex(Engine::Color{0x12, 0xAB, 0xFF, 0x00}), "12ABFF");
}

TEST(Tools, HexRoundTripsEveryByte) {
  for (int v = 0; v < 256; ++v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Blue is the complement of red, so swapped channels show up: v = 18 gives "1200ED".
    std::string hex{kDigits[v / 16], kDigits[v % 16], '0', '0', kDigits[15 - v / 16], kDigits[15 - v % 16]};
    auto color = Tools::HexToColor(hex);
    ASSERT_TRUE(color.has_value());
    EXPECT_EQ(Tools::ColorToHex(*color), hex);
    EXPECT_EQ(color->ToBytes().r, v);
  }
}

TEST(Tools, RandomColorIsOpaqueWithChannelsInRange) {
  for (int i = 0; i < 100; ++i) {
    ColorF c = Tools::GenerateRandomColor();
    EXPECT_EQ(c.a, 1.0f);
    for (float v : {c.r, c.g, c.b}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 1.0f);
    }
  }
}

}  // namespace
