#pragma once
// The look of the search window, the reports window and the scout and
// replay controls, on top of the shell's PanelStyle: rounded panels,
// labelled buttons, left-aligned labels, a scrolled list and a star.
// Sizes are given for a 1280 by 720 screen and multiplied by `scale`.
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

namespace ScoutLook {

inline constexpr Engine::Color kDim{0, 0, 0, 150};
inline constexpr Engine::Color kDanger{176, 60, 56, 255};
inline constexpr Engine::Color kVictory{46, 104, 64, 255};
inline constexpr Engine::Color kDefeat{110, 46, 50, 255};
inline constexpr Engine::Color kAttack{200, 80, 50, 255};
inline constexpr Engine::Color kDefend{60, 110, 190, 255};
inline constexpr Engine::Color kStar{250, 206, 60, 255};
inline constexpr Engine::Color kStarOff{74, 80, 100, 255};
inline constexpr Engine::Color kBarBack{24, 30, 44, 255};  // opaque: the base must not read through

using PanelStyle::PlaceTopLeft;
using PanelStyle::AddPanel;
// A button with its label set.
Engine::Button& AddButton(Engine::Widget& parent, std::string name, const std::string& label, Engine::Color color,
                          Engine::Vec2 size, float scale, float fontSize = 24.0f);
using PanelStyle::AddText;
// A vertical list that scrolls; rows go under content().
Engine::ScrollView& AddList(Engine::Widget& parent, std::string name, float spacing);
// A five-pointed star, tinted by the image's colour.
Engine::SpritePtr StarSprite();
// Label translations (the scene's text stays for the other languages).
void Translate(Engine::Text& text, const std::vector<Language::Translation>& translations);
void Translate(Engine::Button& button, const std::vector<Language::Translation>& translations);

}  // namespace ScoutLook
