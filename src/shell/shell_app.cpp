/*
 * Keeps the one App pointer that the shell's static methods work on, and gives Language a source
 * and a scene hook that look it up. Attach sets the pointer before wiring these, and Detach takes
 * them off again. With no App, scene() falls back to a static scene and the language source
 * reports values as missing.
 */
#include "shell/shell_app.h"

#include <cctype>
#include <climits>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "shell/language.h"
#include "shell/thread_dispatcher.h"

namespace {

Engine::App* g_app = nullptr;

// The language choice's view of the App's services.
class AppLanguageSource final : public Language::Source {
 public:
  std::string SystemLanguage() override {
    return g_app ? Shell::PlatformLanguageName(g_app->services().language) : std::string("Unknown");
  }
  Read GetInt(std::string_view key, std::int32_t& value) override {
    if (!g_app) return Read::missing;
    const std::string k(key);
    Engine::Preferences& prefs = g_app->preferences();
    if (!prefs.HasKey(k)) return Read::missing;
    // A value stored as text gives back each fallback unchanged.
    const int low = prefs.GetInt(k, INT_MIN);
    // Two different fallbacks tell the cases apart: a stored INT_MIN reads as INT_MIN both times
    // and is ok, while text reads as INT_MIN, then INT_MAX, and fails.
    if (low == INT_MIN && prefs.GetInt(k, INT_MAX) == INT_MAX) return Read::failed;
    value = low;
    return Read::ok;
  }
  void SetInt(std::string_view key, std::int32_t value) override {
    if (g_app) g_app->preferences().SetInt(std::string(key), value);
  }
};

AppLanguageSource g_languageSource;

// Lives in the scene: when the scene goes, the next one decides its
// language again.
class LanguageHolder final : public Engine::Object {
 public:
  void OnDestroy() override { Language::Reset(); }
};

// The scene of screens made without an App (a widget test's MessageBox):
// emptied whenever an App is attached or detached.
Engine::Scene& Detached() {
  static Engine::Scene scene;
  return scene;
}

}  // namespace

Engine::Scene& Shell::scene() {
  if (g_app) return g_app->scene();
  return Detached();
}

void Shell::Attach(Engine::App& app) {
  g_app = &app;
  Detached().screens.Clear();
  Language::Reset();
  Language::SetSource(&g_languageSource);
  // The hook looks at g_app when it runs, so after a rebind the holder goes into the new App's
  // scene.
  Language::SetSceneHook([] {
    if (g_app) g_app->Create<LanguageHolder>("Language");
  });
  ThreadDispatcher::Initialize(app);
}

void Shell::Detach() {
  Language::SetSceneHook(nullptr);
  Language::SetSource(nullptr);
  Language::Reset();
  g_app = nullptr;
  Detached().screens.Clear();
}

Engine::App* Shell::app() { return g_app; }

std::string Shell::PlatformLanguageName(std::string_view code) {
  std::string c;
  for (char ch : code) {
    if (ch == '.' || ch == '@') break;
    c += static_cast<char>(std::tolower(static_cast<unsigned char>(ch == '-' ? '_' : ch)));
  }
  // A prefix counts only as a whole subtag: "en" matches "en" and "en_us", but not "eng".
  auto starts = [&](std::string_view p) { return c.rfind(p, 0) == 0 && (c.size() == p.size() || c[p.size()] == '_'); };
  if (starts("zh")) {
    // "zh-Hant-HK" has become "zh_hant_hk" by now and matches "_hk"; a plain "zh" falls through to
    // Simplified.
    for (std::string_view t : {"_tw", "_hk", "_mo", "_hant"})
      if (c.find(t) != std::string::npos) return "ChineseTraditional";
    return "ChineseSimplified";
  }
  struct Pair {
    const char* code;
    const char* name;
  };
  static constexpr Pair kNames[] = {
      {"en", "English"}, {"fa", "Persian"}, {"ru", "Russian"}, {"ar", "Arabic"},
      {"es", "Spanish"}, {"fr", "French"},  {"it", "Italian"}, {"de", "German"},
  };
  for (const auto& p : kNames)
    if (starts(p.code)) return p.name;
  return "Unknown";
}
