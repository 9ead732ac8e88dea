#pragma once
// The look of the shell's own panels (start screen, loading bar, the game
// scene's first screen): colours, and makers of labels, buttons and inputs
// sized by one scale factor, so a screen built for 1280 by 720 fills a
// larger one in proportion. Main thread only.

#include <string>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/input_field.h"
#include "engine/text.h"
#include "engine/widget.h"

namespace PanelStyle {

inline constexpr Engine::Color kBackdrop{22, 34, 44, 255};
// Opaque: the base's labels must not read through a window.
inline constexpr Engine::Color kPanel{34, 42, 62, 255};
inline constexpr Engine::Color kPanelEdge{70, 86, 120, 255};
inline constexpr Engine::Color kText{240, 240, 245, 255};
inline constexpr Engine::Color kMuted{170, 178, 196, 255};
inline constexpr Engine::Color kAccent{240, 196, 72, 255};
inline constexpr Engine::Color kGo{56, 150, 72, 255};
inline constexpr Engine::Color kNeutral{70, 110, 170, 255};
inline constexpr Engine::Color kCancel{100, 104, 118, 255};
inline constexpr Engine::Color kField{236, 238, 244, 255};
inline constexpr Engine::Color kFieldText{24, 28, 40, 255};
inline constexpr Engine::Color kGold{236, 190, 40, 255};
inline constexpr Engine::Color kElixir{196, 70, 220, 255};
inline constexpr Engine::Color kDark{90, 70, 110, 255};
inline constexpr Engine::Color kGem{60, 200, 120, 255};
inline constexpr Engine::Color kXp{80, 160, 240, 255};

// Anchors and pivots a widget at its parent's top-left corner.
void PlaceTopLeft(Engine::Widget& w, Engine::Vec2 position, Engine::Vec2 size);
// A rounded panel that catches the pointer.
Engine::Image& AddPanel(Engine::Widget& parent, std::string name, Engine::Color color, float radius);
// A button (AddButton) with its label's text and font size set.
Engine::Button& AddLabelledButton(Engine::Widget& parent, std::string name, const std::string& label,
                                  Engine::Color color, Engine::Vec2 size, float scale, float fontSize);
// A one-line label (AddLabel) with the given horizontal alignment.
Engine::Text& AddText(Engine::Widget& parent, std::string name, std::string text, float size, float scale,
                      Engine::HAlign align = Engine::HAlign::Left, Engine::Color color = kText);

// Screen size over 1280 by 720, the smaller ratio; at least 0.5.
float ScaleFor(Engine::Vec2 screen);

Engine::Text& AddLabel(Engine::Widget& parent, std::string name, std::string text, float size, float scale,
                       Engine::Color color = kText);
// A rounded button with a centred label "Label".
Engine::Button& AddButton(Engine::Widget& parent, std::string name, Engine::Color color, Engine::Vec2 size,
                          float scale);
Engine::InputField& AddInput(Engine::Widget& parent, std::string name, Engine::Vec2 size, float scale);
// A bar: a dark track and a horizontally filled child "Fill" (returned).
Engine::Image& AddBar(Engine::Widget& parent, std::string name, Engine::Color color, Engine::Vec2 size, float scale);

}  // namespace PanelStyle
