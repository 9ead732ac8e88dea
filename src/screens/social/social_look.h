#pragma once
// The shared look of the clan, chat and ranking screens, on top of the
// shell's PanelStyle: the window frame, lists that scroll, buttons with a
// label, and the clan emblem (a tinted pattern over a tinted shield).
// Main thread only.

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "shell/language.h"
#include "shell/panel_style.h"

namespace SocialLook {

inline constexpr Engine::Color kRow{48, 58, 84, 255};
inline constexpr Engine::Color kRowAlt{56, 68, 98, 255};
inline constexpr Engine::Color kDanger{176, 60, 56, 255};
inline constexpr Engine::Color kDim{0, 0, 0, 150};

using PanelStyle::PlaceTopLeft;
using PanelStyle::AddPanel;
// A button with its label set; size in 1280x720 units (times scale).
Engine::Button& AddButton(Engine::Widget& parent, std::string name, const std::string& label, Engine::Color color,
                          Engine::Vec2 size, float scale, float fontSize = 22.0f);
using PanelStyle::AddText;
// A small letter tile beside a number (trophies, level), top-left placed.
Engine::Image& AddIcon(Engine::Widget& parent, std::string name, Engine::Color color, const std::string& letters,
                       Engine::Vec2 position, float side);
// A vertical list that scrolls; rows go under content().
Engine::ScrollView& AddList(Engine::Widget& parent, std::string name, float spacing);
// The label of a button (its "Label" text) in the given translations.
void Translate(Engine::Button& button, const std::vector<Language::Translation>& translations);
void Translate(Engine::Text& text, const std::vector<Language::Translation>& translations);

// The emblem patterns, white so that the tint colours them.
const std::vector<Engine::SpritePtr>& Patterns();
// The shield the background colour tints.
Engine::SpritePtr EmblemBackground();

// An emblem: background image with the pattern image over it.
struct Emblem {
  Engine::Handle<Engine::Image> background;
  Engine::Handle<Engine::Image> icon;
};
Emblem AddEmblem(Engine::Widget& parent, std::string name, Engine::Vec2 position, float side);
// Paints an emblem from a clan's values: pattern index (out of range: the
// first, logged), colours as six hex digits (unreadable: black pattern on
// white, logged).
void PaintEmblem(const Emblem& emblem, int pattern, const std::string& patternColor,
                 const std::string& backgroundColor);
// A colour from six hex digits, or the fallback (logged) when unreadable.
Engine::Color HexColor(const std::string& hex, Engine::Color fallback);

}  // namespace SocialLook
