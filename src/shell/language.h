#pragma once
// The player's language for the running scene and the built-in display
// names of buildings, units and spells.
//
// The language is decided once per scene on first use (Initialize): the
// device language picks Chinese for "ChineseSimplified", else English; a
// stored choice under "language" overrides it, taken as stored (a number
// that names no language makes every language check fail, so texts fall
// back to English and display names to ""). Nothing indexes a table with
// the raw number. A change takes effect only through the restart that the
// language switch performs. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/enums.h"

namespace Engine {
class Text;
}

class Language {
 public:
  enum class LanguageID : std::int32_t {
    english = 0,
    persian = 1,
    russian = 2,
    arabic = 3,
    spanish = 4,
    french = 5,
    italian = 6,
    german = 7,
    chinese = 8,
  };
  static constexpr LanguageID defaultLanguage = LanguageID::english;

  struct Translation {
    LanguageID language = defaultLanguage;
    std::string text;
  };

  // Where Initialize reads the device language and the stored choice. The
  // running game binds the engine's services; tests bind their own.
  struct Source {
    virtual ~Source() = default;
    virtual std::string SystemLanguage() = 0;
    enum class Read { missing, ok, failed };
    // failed: the key exists but holds no int32.
    virtual Read GetInt(std::string_view key, std::int32_t& value) = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
  };
  // Sets the source used by later Initialize calls (not owned; must outlive
  // them). Null: no stored choice and an unknown device language.
  static void SetSource(Source* source);
  // Called when an instance is made, so the running scene can own it and
  // Reset it when the scene goes (Shell::Attach sets it).
  static void SetSceneHook(std::function<void()> hook);

  // Decides the language when no instance exists yet; idempotent.
  static void Initialize();
  // Initialize, then the instance.
  static Language& instanse();
  // Initialize, then the instance's language.
  static LanguageID Current();
  // Whether the running language is `id`.
  static bool Is(LanguageID id) { return Current() == id; }
  // The text of the running language among the three a screen carries; a
  // null or empty Persian or Chinese text falls back to the English one.
  static std::string Pick(const char* english, const char* persian, const char* chinese);
  // Forgets the instance: the next scene decides again (scene change).
  static void Reset();

  LanguageID language() const { return language_; }
  void SetLanguage(LanguageID id) { language_ = id; }
  bool IsRTL() const { return IsRTL(language_); }
  static bool IsRTL(LanguageID id) { return id == LanguageID::persian || id == LanguageID::arabic; }

  // Whether a text reads right to left: its first letter of a strong
  // direction decides (Arabic script or Hebrew: yes); a text without letters
  // follows the language. An English fallback text in Persian stays
  // left to right, a Persian name in English reads right to left.
  static bool TextIsRightToLeft(std::string_view utf8, LanguageID language);
  // Sets the label's paragraph direction from its current text.
  static void ApplyDirection(Engine::Text& text, LanguageID language);
  // The same, and a label aligned left or right starts on the side its
  // text reads from (a Persian name in a list of Latin ones stands at the
  // right). Centred labels stay centred.
  static void ApplyDirectionAndSide(Engine::Text& text, LanguageID language);

  // The language's own name; "English" for english and any unknown value.
  static std::string GetLanguageName(LanguageID id);

  // Display names in this instance's language.
  std::string GetBuildingName(Data::BuildingID id, int level) const { return BuildingName(language_, id, level); }
  std::string GetUnitName(Data::UnitID id) const { return UnitName(language_, id); }
  std::string GetSpellName(Data::SpellID id) const { return SpellName(language_, id); }
  // The one translatable word of the upgrade window ("升级至").
  std::string GetMyTransfer(std::string_view name) const { return MyTransfer(language_, name); }

  // The same for any language: English and Chinese have names, every other
  // language and any kind outside the tables give "".
  static std::string BuildingName(LanguageID language, Data::BuildingID id, int level);
  static std::string UnitName(LanguageID language, Data::UnitID id);
  static std::string SpellName(LanguageID language, Data::SpellID id);
  static std::string MyTransfer(LanguageID language, std::string_view name);

 private:
  LanguageID language_ = defaultLanguage;
};
