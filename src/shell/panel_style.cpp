/*
 * Builds the shell's common widgets with one look. Sizes are given in 1280 by 720 units together
 * with a scale, normally from ScaleFor, and most helpers multiply the two themselves. The labelled
 * button and the plain text are made by the simpler helpers first and then adjusted. Apart from
 * PlaceTopLeft, nothing here sets a position, so the caller places what it gets back.
 */
#include "shell/panel_style.h"

#include <algorithm>

#include "engine/sprite.h"

namespace PanelStyle {

float ScaleFor(Engine::Vec2 screen) {
  // The smaller ratio wins, so a layout fits both ways: 2560 by 1080 gives min(2.0, 1.5) = 1.5.
  // Under 0.5 the floor applies, and a screen of size zero also gets 0.5 rather than widgets
  // without size.
  const float s = std::min(screen.x / 1280.0f, screen.y / 720.0f);
  return s >= 0.5f ? s : 0.5f;
}

Engine::Text& AddLabel(Engine::Widget& parent, std::string name, std::string text, float size, float scale,
                       Engine::Color color) {
  auto& label = parent.Add<Engine::Text>(std::move(name), std::move(text));
  label.SetFontSize(size * scale);
  label.SetColor(color);
  label.SetAlignment(Engine::HAlign::Center, Engine::VAlign::Middle);
  return label;
}

Engine::Button& AddButton(Engine::Widget& parent, std::string name, Engine::Color color, Engine::Vec2 size,
                          float scale) {
  auto& button = parent.Add<Engine::Button>(std::move(name));
  button.SetSize(size * scale);
  button.SetSprite(Engine::MakeBox(color, 12.0f * scale));
  auto& label = button.Add<Engine::Text>("Label");
  label.Stretch(8.0f * scale, 4.0f * scale, 8.0f * scale, 4.0f * scale);
  label.SetFontSize(24.0f * scale);
  label.SetColor({255, 255, 255, 255});
  label.SetAlignment(Engine::HAlign::Center, Engine::VAlign::Middle);
  label.SetWrap(false);
  return button;
}

Engine::InputField& AddInput(Engine::Widget& parent, std::string name, Engine::Vec2 size, float scale) {
  auto& input = parent.Add<Engine::InputField>(std::move(name));
  input.SetSize(size * scale);
  input.SetSprite(Engine::MakeBox(kField, 8.0f * scale));
  // Hint and typed text share inset, font size and alignment, so the text does not jump when
  // typing replaces the hint.
  for (Engine::Text* t : {&input.placeholder(), &input.textComponent()}) {
    t->Stretch(14.0f * scale, 2.0f * scale, 14.0f * scale, 2.0f * scale);
    t->SetFontSize(24.0f * scale);
    t->SetWrap(false);
    t->SetAlignment(Engine::HAlign::Left, Engine::VAlign::Middle);
  }
  input.placeholder().SetColor({120, 124, 136, 255});
  input.textComponent().SetColor(kFieldText);
  return input;
}

// Returns the fill, not the track: the caller drives it with SetFillAmount, but must place the bar
// through the fill's parent. A 200 by 20 bar at scale 1 has a 194 by 14 fill, empty at first.
Engine::Image& AddBar(Engine::Widget& parent, std::string name, Engine::Color color, Engine::Vec2 size, float scale) {
  auto& track = parent.Add<Engine::Image>(std::move(name));
  track.SetSize(size * scale);
  track.SetSprite(Engine::MakeBox({14, 18, 28, 255}, 5.0f * scale));
  auto& fill = track.Add<Engine::Image>("Fill");
  fill.Stretch(3.0f * scale, 3.0f * scale, 3.0f * scale, 3.0f * scale);
  fill.SetSprite(Engine::MakeBox(color, 4.0f * scale));
  fill.SetFillMethod(Engine::FillMethod::Horizontal);
  fill.SetFillAmount(0.0f);
  return fill;
}

// Anchor and pivot are both the top left corner, so position is the distance between the two
// corners. Position and size are used as given; scale them before the call.
void PlaceTopLeft(Engine::Widget& w, Engine::Vec2 position, Engine::Vec2 size) {
  w.SetAnchor({0.0f, 0.0f});
  w.SetPivot({0.0f, 0.0f});
  w.SetPosition(position);
  w.SetSize(size);
}

// The radius is taken as final pixels, unlike in the helpers that have a scale parameter.
Engine::Image& AddPanel(Engine::Widget& parent, std::string name, Engine::Color color, float radius) {
  auto& panel = parent.Add<Engine::Image>(std::move(name));
  panel.SetSprite(Engine::MakeBox(color, radius));
  panel.SetRaycastTarget(true);
  return panel;
}

Engine::Button& AddLabelledButton(Engine::Widget& parent, std::string name, const std::string& label,
                                  Engine::Color color, Engine::Vec2 size, float scale, float fontSize) {
  Engine::Button& b = AddButton(parent, std::move(name), color, size, scale);
  if (Engine::Text* text = b.label()) {
    text->SetText(label);
    text->SetFontSize(fontSize * scale);
  }
  return b;
}

Engine::Text& AddText(Engine::Widget& parent, std::string name, std::string text, float size, float scale,
                      Engine::HAlign align, Engine::Color color) {
  Engine::Text& t = AddLabel(parent, std::move(name), std::move(text), size, scale, color);
  // Must follow AddLabel, which centres the text and would otherwise override the requested side.
  t.SetAlignment(align, Engine::VAlign::Middle);
  t.SetWrap(false);
  return t;
}

}  // namespace PanelStyle
