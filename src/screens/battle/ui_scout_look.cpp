/*
 * Builds the widgets and the star sprite that the search, reports and replay screens share. Most
 * of the work goes to PanelStyle and LanguageText; the list's settings and the star's geometry are
 * decided here. The star is a draw callback that reads its rectangle and tint at each draw, so one
 * shared sprite serves any size and colour.
 */
#include "screens/battle/ui_scout_look.h"

#include <cmath>

#include "shell/language_text.h"

namespace ScoutLook {

using Engine::Color;
using Engine::Vec2;

Engine::Button& AddButton(Engine::Widget& parent, std::string name, const std::string& label, Color color, Vec2 size,
                          float scale, float fontSize) {
  return PanelStyle::AddLabelledButton(parent, std::move(name), label, color, size, scale, fontSize);
}

Engine::ScrollView& AddList(Engine::Widget& parent, std::string name, float spacing) {
  auto& list = parent.Add<Engine::ScrollView>(std::move(name));
  list.SetColor({0, 0, 0, 60});
  list.SetRaycastTarget(true);
  list.content().spacing = spacing;
  list.content().padding = {4.0f, 4.0f, 4.0f, 4.0f};
  return list;
}

Engine::SpritePtr StarSprite() {
  static const Engine::SpritePtr star =
      Engine::MakeSprite("star", [](Engine::Renderer& r, const Engine::SpriteDraw& how) {
        const Engine::Rect& rc = how.rect;
        // The centre sits below the middle because the star reaches further up than down: in a 100
        // by 100 rectangle its tip is at y 4 and its lower points near y 94.
        const Vec2 c{rc.x + rc.w * 0.5f, rc.y + rc.h * 0.54f};
        const float outer = std::min(rc.w, rc.h) * 0.5f;
        const float inner = outer * 0.45f;
        Vec2 points[10];
        for (int i = 0; i < 10; ++i) {
          // Starts straight up (-90 degrees) and steps 36 degrees, so even points are tips and odd
          // points are notches.
          const float a = -1.5707964f + static_cast<float>(i) * 0.62831855f;
          const float radius = i % 2 == 0 ? outer : inner;
          points[i] = {c.x + std::cos(a) * radius, c.y + std::sin(a) * radius};
        }
        Engine::Vertex v[30];
        for (int i = 0; i < 10; ++i) {
          v[i * 3] = {c, how.tint};
          v[i * 3 + 1] = {points[i], how.tint};
          v[i * 3 + 2] = {points[(i + 1) % 10], how.tint};
        }
        r.Triangles(v);
      });
  return star;
}

void Translate(Engine::Text& text, const std::vector<Language::Translation>& translations) {
  LanguageText::Apply(text, translations);
}

void Translate(Engine::Button& button, const std::vector<Language::Translation>& translations) {
  if (Engine::Text* label = button.label()) Translate(*label, translations);
}

}  // namespace ScoutLook
