/*
 * Holds one Language instance and decides its language when it is first asked for. Initialize
 * starts from the default, lets the device language and then the stored choice override it, and
 * tells the scene hook about the new instance. Later calls find the instance and change nothing
 * until Reset drops it, so SetSource and SetSceneHook have to come before that first use to affect
 * it.
 */
#include "shell/language.h"

#include "engine/log.h"
#include "engine/text.h"
#include "engine/utf8.h"

namespace {

Language::Source* g_source = nullptr;
// Function-local static, so it is constructed by its first use, even during static initialisation.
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
        // Overwrites the unreadable value, so a later Initialize can read the default as a normal
        // choice.
        g_source->SetInt(kLanguageKey, static_cast<std::int32_t>(language));
        break;
      case Source::Read::missing: break;
    }
  }
  instance->SetLanguage(language);
  // Runs last, so a hook that asks for Current() finds the finished instance.
  if (auto& hook = SceneHook()) hook();
}

Language& Language::instanse() {
  Initialize();
  return *Instance();
}

Language::LanguageID Language::Current() { return instanse().language(); }

std::string Language::Pick(const char* english, const char* persian, const char* chinese) {
  const LanguageID language = Current();
  if (language == LanguageID::persian && persian && *persian) return persian;
  if (language == LanguageID::chinese && chinese && *chinese) return chinese;
  // Languages without a parameter here get English too; a null English text gives "".
  return english ? english : "";
}

void Language::Reset() { Instance().reset(); }

bool Language::TextIsRightToLeft(std::string_view utf8, LanguageID language) {
  // NextCodePoint moves i forward; characters without a strong direction are skipped until one
  // decides.
  for (std::size_t i = 0; i < utf8.size();) {
    switch (Engine::Utf8::StrongDirection(Engine::Utf8::NextCodePoint(utf8, i))) {
      case Engine::Utf8::Strong::Right: return true;
      case Engine::Utf8::Strong::Left: return false;
      case Engine::Utf8::Strong::None: break;
    }
  }
  return IsRTL(language);
}

void Language::ApplyDirection(Engine::Text& text, LanguageID language) {
  text.SetRightToLeft(TextIsRightToLeft(text.text(), language));
}

void Language::ApplyDirectionAndSide(Engine::Text& text, LanguageID language) {
  const bool rtl = TextIsRightToLeft(text.text(), language);
  text.SetRightToLeft(rtl);
  if (text.style().halign != Engine::HAlign::Center)
    text.SetAlignment(rtl ? Engine::HAlign::Right : Engine::HAlign::Left, text.style().valign);
}
