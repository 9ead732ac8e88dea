/*
 * Converts colours between hex text, float channels and bytes, formats countdowns, and supplies
 * the screen size and random colours. Both directions of the colour path meet in ChannelByte,
 * which decides the rounding for byte colours and hex output alike. The countdown overloads narrow
 * down to one worker that takes a span and a language; the shorter forms fill in the current
 * language or convert whole seconds. Nothing is kept between calls except a random engine per
 * thread.
 */
#include "shell/tools.h"

#include "shell/shell_app.h"

#include <cmath>
#include <random>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/math.h"

namespace {

// Returns -1 for a non-digit, which HexToColor relies on to reject the text before it combines
// digits into bytes.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string RemoveAll(std::string text, std::string_view what) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
  return text;
}

// 0..1 to 0..255, halves to the even neighbour; NaN counts as 0.
int ChannelByte(float v) {
  // For example, 0.5 scales to 127.5; the floor 127 is odd, so the result is 128.
  float scaled = Engine::Clamp01(v) * 255.0f;
  double low = std::floor(static_cast<double>(scaled));
  double diff = static_cast<double>(scaled) - low;
  int n = Engine::ToInt(low);
  if (diff > 0.5 || (diff == 0.5 && (n % 2) != 0)) ++n;
  return n;
}

}  // namespace

Engine::Color ColorF::ToBytes() const {
  return {static_cast<std::uint8_t>(ChannelByte(r)), static_cast<std::uint8_t>(ChannelByte(g)),
          static_cast<std::uint8_t>(ChannelByte(b)), static_cast<std::uint8_t>(ChannelByte(a))};
}

ColorF ColorF::FromBytes(Engine::Color c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

std::optional<ColorF> Tools::HexToColor(std::string_view hex) {
  std::string digits = RemoveAll(RemoveAll(std::string(hex), "0x"), "#");
  bool valid = digits.size() >= 6;
  for (char c : digits) valid = valid && HexDigit(c) >= 0;
  if (!valid) {
    // Only the first 32 characters are logged, so an overlong input cannot flood the log.
    Engine::Log::Error("not a hex colour: \"{}\"", std::string(hex.substr(0, 32)));
    return std::nullopt;
  }
  // Needs the check above, since it indexes without bounds tests. "80" gives 8 * 16 + 0 = 128, or
  // about 0.502.
  auto byte = [&](std::size_t pair) {
    return static_cast<float>(HexDigit(digits[pair * 2]) * 16 + HexDigit(digits[pair * 2 + 1])) / 255.0f;
  };
  ColorF color{byte(0), byte(1), byte(2), 1.0f};
  if (digits.size() == 8) color.a = byte(3);
  return color;
}

std::string Tools::ColorToHex(const ColorF& color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (float channel : {color.r, color.g, color.b}) {
    int v = ChannelByte(channel);
    out += kDigits[v / 16];
    out += kDigits[v % 16];
  }
  return out;
}

// Dividing by 255 and scaling back rounds to the same byte, so the detour through floats loses
// nothing.
std::string Tools::ColorToHex(Engine::Color color) { return ColorToHex(ColorF::FromBytes(color)); }

std::string Tools::SecondsToTimeFormat(std::chrono::duration<double> span, Language::LanguageID language) {
  const bool chinese = language == Language::LanguageID::chinese;
  const char* day = chinese ? "天" : "d";
  const char* hour = chinese ? "小时" : "h";
  const char* minute = chinese ? "分" : "m";
  const char* second = chinese ? "秒" : "s";

  // Beyond 68 years nothing on screen counts down; clamping keeps every
  // figure inside 32 bits.
  double total = span.count();
  // NaN fails both comparisons below, so it has to be replaced first.
  if (std::isnan(total)) total = 0.0;
  if (total > 2147483647.0) total = 2147483647.0;
  if (total < -2147483648.0) total = -2147483648.0;

  // These are running totals, not remainders, hence the subtractions below: 90061 seconds give d =
  // 1, h = 25, m = 1501 and the text "1d 1h".
  const int d = Engine::FloorToInt(total / 86400.0);
  const int h = Engine::FloorToInt(total / 3600.0);
  const int m = Engine::FloorToInt(total / 60.0);
  auto two = [](int first, const char* firstUnit, int rest, const char* restUnit) {
    std::string text = std::to_string(first) + firstUnit;
    // A zero remainder is left out, so 3600 seconds read "1h".
    if (rest > 0) text += " " + std::to_string(rest) + restUnit;
    return text;
  };
  if (d > 0) return two(d, day, h - 24 * d, hour);
  if (h > 0) return two(h, hour, m - 60 * h, minute);
  if (m > 0) return two(m, minute, Engine::FloorToInt(total) - 60 * m, second);
  // Negative spans also end here, because their floored totals are below zero.
  return std::to_string(Engine::ToInt(total)) + second;
}

// A double may round huge counts, but only far beyond the clamp.
std::string Tools::SecondsToTimeFormat(long long seconds, Language::LanguageID language) {
  return SecondsToTimeFormat(std::chrono::duration<double>(static_cast<double>(seconds)), language);
}

std::string Tools::SecondsToTimeFormat(std::chrono::duration<double> span) {
  return SecondsToTimeFormat(span, Language::Current());
}

std::string Tools::SecondsToTimeFormat(long long seconds) { return SecondsToTimeFormat(seconds, Language::Current()); }

Engine::Vec2 Tools::GetCurrentResolutionEditor() {
  Engine::App* app = Shell::app();
  return app ? app->ui().screenSize() : Engine::Vec2{};
}

ColorF Tools::GenerateRandomColor() {
  // One engine per thread, seeded on that thread's first call, so no lock is needed.
  thread_local std::mt19937 engine{std::random_device{}()};
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  float r = unit(engine);
  float g = unit(engine);
  float b = unit(engine);
  return {r, g, b, 1.0f};
}
