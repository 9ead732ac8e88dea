/*
 * Turns simple shapes into coloured triangles or filled rectangles and hands them to a Renderer.
 * The polygon shapes compute their corners, and most gather them through Quad or a fan into one
 * local list sent in a single Triangles call. RoundedRect and Bar work with FillRect, and
 * LetterTile lays text over a RoundedRect. Nothing is kept between calls, and y grows downward, so
 * a smaller y is higher on the screen.
 */
#include "engine/art.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/math.h"

namespace Engine::Art {

namespace {
// Adding 127 rounds to the nearest step: 200 times 255 gives 200 again, and 200 times 128 gives
// 100.
std::uint8_t Mul(std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }
std::uint8_t Scale(std::uint8_t a, float f) {
  // Clamped before rounding, so a factor above 1 stops at 255 instead of wrapping: 200 at 2.0
  // becomes 255.
  float v = std::clamp(static_cast<float>(a) * f, 0.0f, 255.0f);
  return static_cast<std::uint8_t>(v + 0.5f);
}
// Two triangles share the diagonal from a to c, so the corners must come in order around the
// outline.
void Quad(std::vector<Vertex>& v, Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color col) {
  v.insert(v.end(), {{a, col}, {b, col}, {c, col}, {a, col}, {c, col}, {d, col}});
}
}  // namespace

Color Tint(Color c, Color t) { return {Mul(c.r, t.r), Mul(c.g, t.g), Mul(c.b, t.b), Mul(c.a, t.a)}; }
Color Shade(Color c, float f) { return {Scale(c.r, f), Scale(c.g, f), Scale(c.b, f), c.a}; }

void Diamond(Renderer& r, Vec2 c, float w, float h, Color color) {
  std::vector<Vertex> v;
  Quad(v, {c.x, c.y - h * 0.5f}, {c.x + w * 0.5f, c.y}, {c.x, c.y + h * 0.5f}, {c.x - w * 0.5f, c.y}, color);
  r.Triangles(v);
}

void IsoBox(Renderer& r, Vec2 c, float w, float h, float lift, Color color) {
  std::vector<Vertex> v;
  Vec2 left{c.x - w * 0.5f, c.y}, right{c.x + w * 0.5f, c.y}, bottom{c.x, c.y + h * 0.5f};
  // For a centre of (100, 100), h 32 and lift 20, the top face spans y 64 to 96, and the sides
  // reach down to 116 at the front corner.
  Vec2 up{0.0f, -lift};
  // Left face, right face, then the top.
  Quad(v, left + up, bottom + up, bottom, left, Shade(color, 0.75f));
  Quad(v, bottom + up, right + up, right, bottom, Shade(color, 0.55f));
  Vec2 top{c.x, c.y - h * 0.5f};
  Quad(v, top + up, right + up, bottom + up, left + up, color);
  r.Triangles(v);
}

void Disc(Renderer& r, Vec2 c, float radius, Color color, int segments) {
  segments = std::max(segments, 3);
  std::vector<Vertex> v;
  v.reserve(static_cast<std::size_t>(segments) * 3);
  const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
  for (int i = 0; i < segments; ++i) {
    // The last a1 is a full turn, which closes the polygon.
    float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
    v.push_back({c, color});
    v.push_back({{c.x + std::cos(a0) * radius, c.y + std::sin(a0) * radius}, color});
    v.push_back({{c.x + std::cos(a1) * radius, c.y + std::sin(a1) * radius}, color});
  }
  r.Triangles(v);
}

void Ring(Renderer& r, Vec2 c, float radius, float thickness, Color color, int segments) {
  segments = std::max(segments, 3);
  std::vector<Vertex> v;
  // A thickness of radius or more gives an inner radius of 0, so the ring becomes a filled disc.
  const float inner = std::max(0.0f, radius - thickness);
  const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
  for (int i = 0; i < segments; ++i) {
    float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
    Vec2 o0{c.x + std::cos(a0) * radius, c.y + std::sin(a0) * radius};
    Vec2 o1{c.x + std::cos(a1) * radius, c.y + std::sin(a1) * radius};
    Vec2 i0{c.x + std::cos(a0) * inner, c.y + std::sin(a0) * inner};
    Vec2 i1{c.x + std::cos(a1) * inner, c.y + std::sin(a1) * inner};
    // Outer edge forward, then inner edge back; another order would make the quad cross itself.
    Quad(v, o0, o1, i1, i0, color);
  }
  r.Triangles(v);
}

void RoundedRect(Renderer& r, const Rect& in, float radius, Color color) {
  // On whole pixels: the pieces then meet exactly. Edges at fractions summed
  // in float and snapped apart left a one-pixel gap beside a corner.
  const float x0 = std::floor(in.x), y0 = std::floor(in.y);
  // The far edge is floored rather than the width: x 10.6 with w 5.6 covers 10 to 16, and a
  // neighbour starting at 16.2 begins exactly there.
  const Rect rc{x0, y0, std::floor(in.x + in.w) - x0, std::floor(in.y + in.h) - y0};
  if (rc.w <= 0.0f || rc.h <= 0.0f) return;
  radius = std::floor(std::clamp(radius, 0.0f, std::min(rc.w, rc.h) * 0.5f) + 0.5f);
  // Rounding may pass half of an odd side: for a side of 5, 2.5 rounds to 3 and is brought back to
  // 2, so the corner rows do not overlap.
  radius = std::min(radius, std::floor(std::min(rc.w, rc.h) * 0.5f));
  if (radius < 1.0f) {
    r.FillRect(rc, color);
    return;
  }
  // The corners row by row, as whole-pixel spans: pieces that neither
  // overlap nor leave a gap, so a translucent colour shows no seam. (Fans
  // of triangles against the rectangles left hairlines in the corners.)
  for (int i = 0; i < static_cast<int>(radius); ++i) {
    const float dy = radius - (static_cast<float>(i) + 0.5f);
    // The distance from the side to the circle, measured at the middle of the row. A radius of 4
    // gives insets 2, 1, 0, 0 from the outer row inward.
    const float inset = std::floor(radius - std::sqrt(std::max(0.0f, radius * radius - dy * dy)) + 0.5f);
    const float row = static_cast<float>(i);
    r.FillRect({rc.x + inset, rc.y + row, rc.w - 2 * inset, 1.0f}, color);
    r.FillRect({rc.x + inset, rc.y + rc.h - 1.0f - row, rc.w - 2 * inset, 1.0f}, color);
  }
  if (rc.h > 2 * radius) r.FillRect({rc.x, rc.y + radius, rc.w, rc.h - 2 * radius}, color);
}

void LetterTile(Renderer& r, const Rect& rc, Color color, std::string_view letters, Color textColor) {
  RoundedRect(r, rc, std::min(rc.w, rc.h) * 0.18f, color);
  if (letters.empty()) return;
  TextStyle style;
  style.size = std::min(rc.w, rc.h) * 0.5f;
  style.color = textColor;
  style.halign = HAlign::Center;
  style.valign = VAlign::Middle;
  style.wrap = false;
  r.DrawText(rc, letters, style);
}

void Bar(Renderer& r, const Rect& rc, float fill, Color back, Color front) {
  r.FillRect(rc, back);
  // NaN is replaced before clamping, so an undefined share shows as an empty bar.
  float f = Clamp01(std::isnan(fill) ? 0.0f : fill);
  if (f > 0.0f) r.FillRect({rc.x, rc.y, rc.w * f, rc.h}, front);
}

void Arrow(Renderer& r, Vec2 c, float dx, float dy, float size, Color color) {
  float len = std::sqrt(dx * dx + dy * dy);
  // Too short a direction has no usable angle, and dividing by its length could fail, so nothing
  // is drawn.
  if (len < 1e-5f) return;
  dx /= len;
  dy /= len;
  Vec2 tip{c.x + dx * size, c.y + dy * size};
  // The base runs through the centre, at right angles to the direction. At the origin, direction
  // (1, 0) with size 10 gives the tip (10, 0) and base corners (0, 5) and (0, -5).
  Vec2 l{c.x - dy * size * 0.5f, c.y + dx * size * 0.5f};
  Vec2 rr{c.x + dy * size * 0.5f, c.y - dx * size * 0.5f};
  const Vertex v[3] = {{tip, color}, {l, color}, {rr, color}};
  r.Triangles(v);
}

}  // namespace Engine::Art
