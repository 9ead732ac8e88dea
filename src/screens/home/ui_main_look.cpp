/*
 * Supplies the scale, colours and widget makers that the home screens are built from. Callers pass
 * lengths they have already scaled; only MakeWindow also takes the factor, for the header, title
 * and close button it lays out itself. Each maker adds its widget under the given parent and hands
 * back a reference or raw pointers into that tree, so nothing is stored here. Captions pass
 * through Label, which sets their direction.
 */
#include "screens/home/ui_main_look.h"

#include "engine/sprite.h"
#include "shell/assets_bank.h"
#include "shell/panel_style.h"

namespace HomeLook {

float Scale(const Engine::Widget& canvas) {
  Engine::Rect r = canvas.ScreenRect();
  return PanelStyle::ScaleFor({r.w, r.h});
}

void Direction(Engine::Text& text) { Language::ApplyDirection(text, Language::Current()); }

Engine::Text& Label(Engine::Widget& parent, std::string name, std::string text, float size, Engine::Color color,
                    Engine::HAlign align) {
  auto& label = parent.Add<Engine::Text>(std::move(name), std::move(text));
  label.SetFontSize(size);
  label.SetColor(color);
  label.SetAlignment(align, Engine::VAlign::Middle);
  // Without wrapping, a long caption stays on one line, so the caller must leave enough width.
  label.SetWrap(false);
  Direction(label);
  return label;
}

Engine::Button& Button(Engine::Widget& parent, std::string name, Engine::Color color, Engine::Vec2 size,
                       std::string caption, float fontSize) {
  auto& button = parent.Add<Engine::Button>(std::move(name));
  button.SetSize(size);
  // The corner radius follows the height: a button 48 high gets 8.64.
  button.SetSprite(Engine::MakeBox(color, size.y * 0.18f));
  auto& label = Label(button, "Label", std::move(caption), fontSize, kWhite);
  label.Stretch(4.0f, 2.0f, 4.0f, 2.0f);
  return button;
}

Engine::Button& PlusButton(Engine::Widget& parent, std::string name, float diameter) {
  auto& button = parent.Add<Engine::Button>(std::move(name));
  button.SetSize({diameter, diameter});
  button.SetSprite(Engine::MakeBox({72, 170, 60, 255}, diameter * 0.3f));
  auto& label = Label(button, "Label", "+", diameter * 0.8f, kWhite);
  label.Stretch();
  return button;
}

Engine::Image& Strip(Engine::Widget& parent, std::string name, Engine::Vec2 size, float radius, Engine::Color color) {
  auto& strip = parent.Add<Engine::Image>(std::move(name));
  strip.SetSize(size);
  strip.SetSprite(Engine::MakeBox(color, radius));
  strip.SetRaycastTarget(false);
  return strip;
}

// `size` is used as given, while `s` scales the corner radii and the fittings inside.
Window MakeWindow(Engine::Widget& parent, std::string name, Engine::Vec2 size, float s) {
  Window w;
  auto& panel = parent.Add<Engine::Image>(std::move(name));
  panel.Place({0.5f, 0.5f}, {0.0f, 0.0f}, size);
  panel.SetSprite(Engine::MakeBox(PanelStyle::kPanel, 18.0f * s));
  w.panel = &panel;
  auto& header = panel.Add<Engine::Image>("Header");
  // The anchors span the panel's top edge, so the zero width set below means exactly as wide as
  // the panel.
  header.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
  header.SetPivot({0.5f, 0.0f});
  header.SetPosition({0.0f, 0.0f});
  header.SetSize({0.0f, 64.0f * s});
  header.SetSprite(Engine::MakeBox({54, 66, 98, 255}, 18.0f * s));
  header.SetRaycastTarget(false);
  auto& title = Label(header, "Title", "", 30.0f * s, PanelStyle::kAccent);
  // The close button takes 8 + 48 = 56 units from the right edge; an inset of 70 keeps the title
  // 14 clear of it, and the equal left inset keeps it centred.
  title.Stretch(70.0f * s, 0.0f, 70.0f * s, 0.0f);
  w.title = &title;
  auto& close = Button(panel, "Close", {200, 64, 56, 255}, {48.0f * s, 48.0f * s}, "X", 28.0f * s);
  close.Place({1.0f, 0.0f}, {-8.0f * s, 8.0f * s}, {48.0f * s, 48.0f * s});
  w.close = &close;
  return w;
}

Engine::Color ResourceColor(Resource r) {
  switch (r) {
    case Resource::gold: return PanelStyle::kGold;
    case Resource::elixir: return PanelStyle::kElixir;
    case Resource::dark: return {120, 90, 150, 255};
    case Resource::gems: return PanelStyle::kGem;
  }
  return kWhite;
}

Engine::SpritePtr ResourceIcon(Resource r) {
  // A bank whose icon for this resource is unset also ends at the letter tile.
  if (AssetsBank* bank = AssetsBank::instanse()) {
    switch (r) {
      case Resource::gold:
        if (bank->goldIcon) return bank->goldIcon;
        break;
      case Resource::elixir:
        if (bank->elixirIcon) return bank->elixirIcon;
        break;
      case Resource::dark:
        if (bank->darkIcon) return bank->darkIcon;
        break;
      case Resource::gems:
        if (bank->gemsIcon) return bank->gemsIcon;
        break;
    }
  }
  // Indexed by the enum's value, so the order must match Resource: gold, elixir, dark, gems.
  const char* letters[] = {"G", "E", "D", "+"};
  return Engine::MakeLetterTile(ResourceColor(r), letters[static_cast<int>(r)]);
}

}  // namespace HomeLook
