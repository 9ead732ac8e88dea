#pragma once
// Scene texts switched by language, applied once when a screen is built
// (the language of a scene never changes while it runs):
//   LanguageText    one label's translations
//   LanguageObject  widgets shown for one language only
//   LanguageRect    a rectangle mirrored left to right in Persian and Arabic
// Each Apply takes the language explicitly; the overloads without one use
// Language::Current(). Main thread only.

#include <vector>

#include "engine/text.h"
#include "engine/widget.h"
#include "shell/language.h"

struct LanguageText {
  // The first translation of the language replaces the label's text; an
  // empty one, or none, keeps the scene's text. In Persian and Arabic the
  // label's alignment is mirrored (left becomes right); its paragraph
  // direction follows what it now shows.
  static void Apply(Engine::Text& label, const std::vector<Language::Translation>& translations,
                    Language::LanguageID language);
  static void Apply(Engine::Text& label, const std::vector<Language::Translation>& translations);
};

struct LanguageObject {
  struct Item {
    Language::LanguageID language = Language::defaultLanguage;
    std::vector<Engine::Handle<Engine::Widget>> objects;
  };
  // Every object of every item is shown when the item's language is the
  // current one and hidden otherwise; missing objects are skipped.
  static void Apply(const std::vector<Item>& items, Language::LanguageID language);
  static void Apply(const std::vector<Item>& items);
};

struct LanguageRect {
  // In Persian and Arabic: horizontal anchors mirrored (min x = 1 - max x,
  // max x = 1 - min x), vertical anchors kept, anchored position (0, 0).
  // Nothing in other languages.
  static void Apply(Engine::Widget& rect, Language::LanguageID language);
  static void Apply(Engine::Widget& rect);
};
