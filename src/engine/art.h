#pragma once
// Procedural art: every picture of the game is drawn from these shapes, in
// screen pixels, through a Renderer. No image files.

#include <string_view>

#include "engine/render.h"

namespace Engine::Art {

// Multiplies each channel (alpha included) by the tint; white leaves it.
Color Tint(Color c, Color tint);
// Scales red, green and blue by f (0 black, 1 unchanged), keeps alpha.
Color Shade(Color c, float f);

// A flat diamond (rhombus) centred at `center`, `width` across, `height` tall.
void Diamond(Renderer& r, Vec2 center, float width, float height, Color color);
// An isometric box standing on the diamond at `center`: a top face lifted by
// `lift` pixels and two side faces, darker left and darker still right.
void IsoBox(Renderer& r, Vec2 center, float width, float height, float lift, Color color);
// A filled circle (polygon with `segments` sides; at least 3).
void Disc(Renderer& r, Vec2 center, float radius, Color color, int segments = 24);
// A ring of width `thickness` inside `radius`.
void Ring(Renderer& r, Vec2 center, float radius, float thickness, Color color, int segments = 24);
// A rectangle with rounded corners (radius clamped to half the short side).
void RoundedRect(Renderer& r, const Rect& rect, float radius, Color color);
// A rounded tile with a short label (a letter or two) centred on it.
void LetterTile(Renderer& r, const Rect& rect, Color color, std::string_view letters, Color textColor);
// A horizontal bar: background, then the filled share (0..1) from the left.
void Bar(Renderer& r, const Rect& rect, float fill, Color back, Color front);
// A triangle pointing from `center` in direction (dx, dy), for facings.
void Arrow(Renderer& r, Vec2 center, float dx, float dy, float size, Color color);

}  // namespace Engine::Art
