/*
 * Each Apply changes widgets in place for one language, and the short overloads pass on
 * Language::Current(). Mirroring flips whatever it finds, so a second right-to-left call on the
 * same label or rectangle swaps the sides back. Callers therefore apply it once to a freshly built
 * widget.
 */
#include "shell/language_text.h"

void LanguageText::Apply(Engine::Text& label, const std::vector<Language::Translation>& translations,
                         Language::LanguageID language) {
  for (const auto& t : translations) {
    if (t.language != language) continue;
    if (!t.text.empty()) label.SetText(t.text);
    // The search ends at the first match even if its text is empty, so a later duplicate is never
    // used.
    break;
  }
  if (Language::IsRTL(language)) {
    Engine::TextStyle style = label.style();
    if (style.halign == Engine::HAlign::Left) style.halign = Engine::HAlign::Right;
    else if (style.halign == Engine::HAlign::Right) style.halign = Engine::HAlign::Left;
    label.SetStyle(style);
  }
  Language::ApplyDirection(label, language);
}

void LanguageText::Apply(Engine::Text& label, const std::vector<Language::Translation>& translations) {
  Apply(label, translations, Language::Current());
}

void LanguageObject::Apply(const std::vector<Item>& items, Language::LanguageID language) {
  for (const auto& item : items)
    for (const auto& object : item.objects)
      if (Engine::Widget* w = object.get()) w->SetActive(item.language == language);
}

void LanguageObject::Apply(const std::vector<Item>& items) { Apply(items, Language::Current()); }

void LanguageRect::Apply(Engine::Widget& rect, Language::LanguageID language) {
  if (!Language::IsRTL(language)) return;
  const Engine::Vec2 min = rect.anchorMin();
  const Engine::Vec2 max = rect.anchorMax();
  // The old right edge becomes the new left one, keeping min below max: 0.1 to 0.4 becomes 0.6 to
  // 0.9.
  rect.SetAnchors({1.0f - max.x, min.y}, {1.0f - min.x, max.y});
  rect.SetPosition({0.0f, 0.0f});
}

void LanguageRect::Apply(Engine::Widget& rect) { Apply(rect, Language::Current()); }
