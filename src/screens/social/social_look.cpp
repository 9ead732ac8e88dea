/*
 * Draws the clan emblem in code and sets up the small widgets the social screens share. Each
 * pattern is a sprite whose function places its shapes by fractions of the target rectangle and
 * takes its colour from the tint, so one sprite serves emblems of different sizes and colours.
 * AddEmblem builds the shield and the pattern once, and PaintEmblem then changes only sprite and
 * tints through the returned handles. The pattern list and the shield are built on first use and
 * shared from then on.
 */
#include "screens/social/social_look.h"

#include "engine/art.h"
#include "engine/log.h"
#include "shell/language_text.h"
#include "shell/tools.h"

namespace SocialLook {

using Engine::Color;
using Engine::Rect;
using Engine::Renderer;
using Engine::SpriteDraw;
using Engine::Vec2;

Engine::Button& AddButton(Engine::Widget& parent, std::string name, const std::string& label, Color color, Vec2 size,
                          float scale, float fontSize) {
  return PanelStyle::AddLabelledButton(parent, std::move(name), label, color, size, scale, fontSize);
}

Engine::Image& AddIcon(Engine::Widget& parent, std::string name, Color color, const std::string& letters, Vec2 position,
                       float side) {
  auto& icon = parent.Add<Engine::Image>(std::move(name));
  PlaceTopLeft(icon, position, {side, side});
  icon.SetSprite(Engine::MakeLetterTile(color, letters, {30, 30, 30, 255}));
  return icon;
}

Engine::ScrollView& AddList(Engine::Widget& parent, std::string name, float spacing) {
  auto& list = parent.Add<Engine::ScrollView>(std::move(name));
  list.SetColor({0, 0, 0, 60});
  list.SetRaycastTarget(true);
  list.content().spacing = spacing;
  list.content().padding = {4.0f, 4.0f, 4.0f, 4.0f};
  return list;
}

void Translate(Engine::Text& text, const std::vector<Language::Translation>& translations) {
  LanguageText::Apply(text, translations);
}

// A button without a label is left as it is.
void Translate(Engine::Button& button, const std::vector<Language::Translation>& translations) {
  if (Engine::Text* label = button.label()) Translate(*label, translations);
}

namespace {

// The corners must go round the outline in order, because the shape is split along the line from a
// to c into the triangles a-b-c and a-c-d. Swapping two neighbours would give a bow tie instead of
// a filled quad.
void Quad(Renderer& r, Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color) {
  const Engine::Vertex v[6] = {{a, color}, {b, color}, {c, color}, {a, color}, {c, color}, {d, color}};
  r.Triangles(v);
}

void Triangle(Renderer& r, Vec2 a, Vec2 b, Vec2 c, Color color) {
  const Engine::Vertex v[3] = {{a, color}, {b, color}, {c, color}};
  r.Triangles(v);
}

// Point of the unit square (0..1 on both axes) inside the drawn rectangle.
Vec2 At(const Rect& rc, float x, float y) { return {rc.x + rc.w * x, rc.y + rc.h * y}; }

// The draw function is copied into the sprite's own closure, so it lives as long as the sprite. It
// gets only the rectangle and the tint, which is why a pattern cannot carry a fixed colour.
Engine::SpritePtr Pattern(const char* name, std::function<void(Renderer&, const Rect&, Color)> draw) {
  return Engine::MakeSprite(name, [draw](Renderer& r, const SpriteDraw& how) { draw(r, how.rect, how.tint); });
}

}  // namespace

// The position in this list is the pattern number that PaintEmblem takes, so the order is part of
// the data: add new patterns at the end, since moving one changes the emblem shown for existing
// numbers. The list is static, so the returned reference stays valid after the call.
const std::vector<Engine::SpritePtr>& Patterns() {
  static const std::vector<Engine::SpritePtr> patterns = [] {
    std::vector<Engine::SpritePtr> p;
    p.push_back(Pattern("pattern:disc", [](Renderer& r, const Rect& rc, Color c) {
      Engine::Art::Disc(r, Engine::Center(rc), rc.w * 0.3f, c);
    }));
    p.push_back(Pattern("pattern:diamond", [](Renderer& r, const Rect& rc, Color c) {
      Engine::Art::Diamond(r, Engine::Center(rc), rc.w * 0.6f, rc.h * 0.7f, c);
    }));
    p.push_back(Pattern("pattern:ring", [](Renderer& r, const Rect& rc, Color c) {
      Engine::Art::Ring(r, Engine::Center(rc), rc.w * 0.34f, rc.w * 0.1f, c);
      Engine::Art::Disc(r, Engine::Center(rc), rc.w * 0.1f, c);
    }));
    p.push_back(Pattern("pattern:peak", [](Renderer& r, const Rect& rc, Color c) {
      // y grows downwards: the tip at 0.18 is above the base at 0.78.
      Triangle(r, At(rc, 0.5f, 0.18f), At(rc, 0.82f, 0.78f), At(rc, 0.18f, 0.78f), c);
    }));
    p.push_back(Pattern("pattern:cross", [](Renderer& r, const Rect& rc, Color c) {
      r.FillRect({rc.x + rc.w * 0.42f, rc.y + rc.h * 0.18f, rc.w * 0.16f, rc.h * 0.64f}, c);
      r.FillRect({rc.x + rc.w * 0.2f, rc.y + rc.h * 0.38f, rc.w * 0.6f, rc.h * 0.16f}, c);
    }));
    p.push_back(Pattern("pattern:star", [](Renderer& r, const Rect& rc, Color c) {
      // Two triangles mirrored about the middle height (0.15 with 0.85, 0.68 with 0.32) make a
      // six-pointed star. They overlap, which does not show as long as the tint is opaque, and
      // HexColor sees to that.
      Triangle(r, At(rc, 0.5f, 0.15f), At(rc, 0.8f, 0.68f), At(rc, 0.2f, 0.68f), c);
      Triangle(r, At(rc, 0.5f, 0.85f), At(rc, 0.2f, 0.32f), At(rc, 0.8f, 0.32f), c);
    }));
    p.push_back(Pattern("pattern:stripes", [](Renderer& r, const Rect& rc, Color c) {
      // Each bar is 0.14 wide and starts 0.22 after the one before: 0.18 to 0.32, 0.40 to 0.54 and
      // 0.62 to 0.76, with gaps of 0.08.
      for (int i = 0; i < 3; ++i)
        Quad(r, At(rc, 0.18f + 0.22f * static_cast<float>(i), 0.2f),
             At(rc, 0.32f + 0.22f * static_cast<float>(i), 0.2f), At(rc, 0.32f + 0.22f * static_cast<float>(i), 0.8f),
             At(rc, 0.18f + 0.22f * static_cast<float>(i), 0.8f), c);
    }));
    p.push_back(Pattern("pattern:crown", [](Renderer& r, const Rect& rc, Color c) {
      // The band's top edge is at 0.6, the height where all three spikes have their feet, so band
      // and spikes join without a gap.
      r.FillRect({rc.x + rc.w * 0.2f, rc.y + rc.h * 0.6f, rc.w * 0.6f, rc.h * 0.16f}, c);
      Triangle(r, At(rc, 0.2f, 0.6f), At(rc, 0.2f, 0.25f), At(rc, 0.4f, 0.6f), c);
      Triangle(r, At(rc, 0.35f, 0.6f), At(rc, 0.5f, 0.22f), At(rc, 0.65f, 0.6f), c);
      Triangle(r, At(rc, 0.6f, 0.6f), At(rc, 0.8f, 0.25f), At(rc, 0.8f, 0.6f), c);
    }));
    return p;
  }();
  return patterns;
}

Engine::SpritePtr EmblemBackground() {
  static const Engine::SpritePtr shield = Engine::MakeSprite("emblem:shield", [](Renderer& r, const SpriteDraw& how) {
    const Rect& rc = how.rect;
    // The darker rim is the whole shield drawn first in a shade of the tint; the smaller shield
    // drawn over it in the full tint leaves only the border visible. The order of the two passes
    // matters.
    const Color edge = Engine::Art::Shade(how.tint, 0.55f);
    Engine::Art::RoundedRect(r, {rc.x, rc.y, rc.w, rc.h * 0.62f}, rc.w * 0.12f, edge);
    // The point starts at 0.55, above the body's lower end at 0.62, so the overlap hides the
    // body's rounded bottom corners. The inner shield does the same with 0.55 and 0.60.
    Triangle(r, At(rc, 0.0f, 0.55f), At(rc, 1.0f, 0.55f), At(rc, 0.5f, 1.0f), edge);
    const Rect inner{rc.x + rc.w * 0.06f, rc.y + rc.h * 0.05f, rc.w * 0.88f, rc.h * 0.55f};
    Engine::Art::RoundedRect(r, inner, rc.w * 0.1f, how.tint);
    Triangle(r, At(rc, 0.06f, 0.55f), At(rc, 0.94f, 0.55f), At(rc, 0.5f, 0.93f), how.tint);
  });
  return shield;
}

Emblem AddEmblem(Engine::Widget& parent, std::string name, Vec2 position, float side) {
  // The name is passed as a copy because it is needed again for the icon's name.
  auto& back = parent.Add<Engine::Image>(name);
  PlaceTopLeft(back, position, {side, side});
  back.SetSprite(EmblemBackground());
  auto& icon = back.Add<Engine::Image>(name + "Icon");
  // The insets are fractions of the side, so the pattern keeps its place on the shield at each
  // size: a side of 100 gives 10, 6, 10 and 14.
  icon.Stretch(side * 0.1f, side * 0.06f, side * 0.1f, side * 0.14f);
  icon.SetSprite(Patterns().front());
  return {&back, &icon};
}

Color HexColor(const std::string& hex, Color fallback) {
  if (std::optional<ColorF> c = Tools::HexToColor(hex)) {
    Color bytes = c->ToBytes();
    // Whatever alpha the parsed colour has, the emblem stays opaque.
    bytes.a = 255;
    return bytes;
  }
  Engine::Log::Warn("Clan emblem colour '{}' does not read as RRGGBB; using the default", hex);
  return fallback;
}

void PaintEmblem(const Emblem& emblem, int pattern, const std::string& patternColor,
                 const std::string& backgroundColor) {
  const auto& patterns = Patterns();
  std::size_t index = 0;
  // With the eight patterns above, 0 to 7 are accepted; -1 and 8 both fall back to index 0.
  if (pattern >= 0 && static_cast<std::size_t>(pattern) < patterns.size()) {
    index = static_cast<std::size_t>(pattern);
  } else {
    Engine::Log::Warn("Clan emblem pattern {} is outside the {} patterns; showing the first", pattern, patterns.size());
  }
  // The handles are checked one by one, so an emblem with only one of its two images left is still
  // painted as far as possible.
  if (Engine::Image* icon = emblem.icon.get()) {
    icon->SetSprite(patterns[index]);
    icon->SetColor(HexColor(patternColor, {0, 0, 0, 255}));
  }
  if (Engine::Image* back = emblem.background.get()) back->SetColor(HexColor(backgroundColor, {255, 255, 255, 255}));
}

}  // namespace SocialLook
