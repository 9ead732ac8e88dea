#pragma once
// Small helpers every screen uses: hex colours of clan emblems, countdown
// texts, the screen size and random colours. Static functions only; the
// countdown and the screen size read main-thread state, the colour helpers
// are pure and safe from any thread.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render.h"
#include "shell/language.h"

// A colour with channels in 0..1, the form the emblem texts convert to. The
// widgets take 8-bit channels: ToBytes and FromBytes convert.
struct ColorF {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

  Engine::Color ToBytes() const;
  static ColorF FromBytes(Engine::Color c);
  friend bool operator==(const ColorF&, const ColorF&) = default;
};

class Tools {
 public:
  Tools() = delete;

  // "RRGGBB" or "RRGGBBAA", with any "#" and "0x" removed first; alpha is
  // read only when exactly eight characters remain, else it is 255. Fewer
  // than six digits or any character that is not a hex digit gives nullopt
  // (logged), so a caller can fall back to a default colour.
  static std::optional<ColorF> HexToColor(std::string_view hex);
  // Six upper-case hex digits RRGGBB; channels are clamped into 0..1 and
  // rounded half to even; alpha is not written.
  static std::string ColorToHex(const ColorF& color);
  static std::string ColorToHex(Engine::Color color);

  // A countdown of at most two units: "1d 1h", "59m 59s", "0s"; in Chinese
  // the units are 天, 小时, 分 and 秒. Without a language the current one
  // (Language::Initialize) decides.
  static std::string SecondsToTimeFormat(std::chrono::duration<double> span, Language::LanguageID language);
  static std::string SecondsToTimeFormat(long long seconds, Language::LanguageID language);
  static std::string SecondsToTimeFormat(std::chrono::duration<double> span);
  static std::string SecondsToTimeFormat(long long seconds);

  // Width and height of the screen in the Ui's units (window pixels unless
  // the canvas is scaled); (0, 0) without a running engine.
  static Engine::Vec2 GetCurrentResolutionEditor();

  // Red, green and blue uniform in 0..1, alpha 1.
  static ColorF GenerateRandomColor();
};
