#pragma once
// The look shared by the HUD, the options bar, the upgrade window and the
// info panel: a scale for the screen, texts picked by language, and makers
// of buttons, windows, resource icons and price rows. Main thread only.

#include <string>

#include "data/enums.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "shell/language.h"

namespace HomeLook {

// Screen size over 1280 by 720 (PanelStyle's scale).
float Scale(const Engine::Widget& canvas);

// Sets the paragraph direction of a label from its text.
void Direction(Engine::Text& text);

Engine::Text& Label(Engine::Widget& parent, std::string name, std::string text, float size, Engine::Color color,
                    Engine::HAlign align = Engine::HAlign::Center);
// A rounded button with a caption child "Label"; `size` already scaled.
Engine::Button& Button(Engine::Widget& parent, std::string name, Engine::Color color, Engine::Vec2 size,
                       std::string caption, float fontSize);
// A small round "+" button.
Engine::Button& PlusButton(Engine::Widget& parent, std::string name, float diameter);
inline constexpr Engine::Color kStrip{16, 22, 32, 255};
// A dark rounded strip that holds a label or a row (not a raycast target);
// opaque, so the base's labels behind it do not read through.
Engine::Image& Strip(Engine::Widget& parent, std::string name, Engine::Vec2 size, float radius,
                     Engine::Color color = kStrip);
// A centred window: backdrop panel with a title label "Title" and a close
// button "Close" in its top-right corner. Returns the panel.
struct Window {
  Engine::Image* panel = nullptr;
  Engine::Text* title = nullptr;
  Engine::Button* close = nullptr;
};
Window MakeWindow(Engine::Widget& parent, std::string name, Engine::Vec2 size, float scale);

enum class Resource { gold, elixir, dark, gems };
Engine::Color ResourceColor(Resource r);
// The icon bank's icon of the resource, or a letter tile when there is no bank.
Engine::SpritePtr ResourceIcon(Resource r);

inline constexpr Engine::Color kWhite{255, 255, 255, 255};
inline constexpr Engine::Color kRed{255, 0, 0, 255};

}  // namespace HomeLook
