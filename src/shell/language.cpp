#include "shell/language.h"

#include "engine/log.h"
#include "engine/text.h"

namespace {

Language::Source* g_source = nullptr;
std::function<void()>& SceneHook() {
  static std::function<void()> hook;
  return hook;
}
std::unique_ptr<Language>& Instance() {
  static std::unique_ptr<Language> instance;
  return instance;
}

constexpr std::string_view kLanguageKey = "language";

}  // namespace

void Language::SetSource(Source* source) { g_source = source; }

void Language::SetSceneHook(std::function<void()> hook) { SceneHook() = std::move(hook); }

void Language::Initialize() {
  auto& instance = Instance();
  if (instance) return;
  instance = std::make_unique<Language>();

  LanguageID language = defaultLanguage;
  std::string device = g_source ? g_source->SystemLanguage() : std::string();
  Engine::Log::Info("device-name:{}", device);
  if (device == "ChineseSimplified") language = LanguageID::chinese;

  if (g_source) {
    std::int32_t stored = 0;
    switch (g_source->GetInt(kLanguageKey, stored)) {
      case Source::Read::ok:
        // Taken as stored: an unknown number is kept and simply matches no
        // language anywhere.
        language = static_cast<LanguageID>(stored);
        break;
      case Source::Read::failed:
        Engine::Log::Warn("stored language unreadable; back to the default");
        language = defaultLanguage;
        g_source->SetInt(kLanguageKey, static_cast<std::int32_t>(language));
        break;
      case Source::Read::missing:
        break;
    }
  }
  instance->SetLanguage(language);
  if (auto& hook = SceneHook()) hook();
}

Language& Language::instanse() {
  Initialize();
  return *Instance();
}

Language::LanguageID Language::Current() { return instanse().language(); }

void Language::Reset() { Instance().reset(); }

namespace {

// Next code point of a UTF-8 text; malformed bytes come out as U+FFFD, one
// byte each.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  if (b < 0x80) {
    ++i;
    return b;
  }
  int extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return U'\uFFFD';
  }
  char32_t cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char c = byte(i + static_cast<std::size_t>(k));
    if ((c & 0xC0) != 0x80) {
      ++i;
      return U'\uFFFD';
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

enum class Strong { none, ltr, rtl };

Strong DirectionOf(char32_t cp) {
  if ((cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF))
    return Strong::rtl;
  if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z')) return Strong::ltr;
  if (cp < 0xC0) return Strong::none;                     // digits, punctuation, symbols
  if (cp == 0xD7 || cp == 0xF7) return Strong::none;      // multiplication and division signs
  if (cp >= 0x2000 && cp <= 0x2BFF) return Strong::none;  // punctuation, arrows, shapes
  if (cp >= 0x3000 && cp <= 0x303F) return Strong::none;  // CJK punctuation
  if (cp >= 0xFF00 && cp <= 0xFF20) return Strong::none;  // full-width punctuation and digits
  if (cp == 0xFFFD) return Strong::none;
  return Strong::ltr;
}

}  // namespace

bool Language::TextIsRightToLeft(std::string_view utf8, LanguageID language) {
  for (std::size_t i = 0; i < utf8.size();) {
    switch (DirectionOf(NextCodePoint(utf8, i))) {
      case Strong::rtl: return true;
      case Strong::ltr: return false;
      case Strong::none: break;
    }
  }
  return IsRTL(language);
}

void Language::ApplyDirection(Engine::Text& text, LanguageID language) {
  text.SetRightToLeft(TextIsRightToLeft(text.text(), language));
}
