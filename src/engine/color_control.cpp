/*
 * Draws a palette grid beside a preview and turns clicks into colour changes. OnClick finds the
 * cell with SwatchAt and passes its Swatch colour to SetColor, the one place that stores the
 * colour and calls the listeners. Draw and SwatchAt both use GridRect, which keeps the picture and
 * the clickable area aligned.
 */
#include "engine/color_control.h"

#include <cmath>

namespace Engine {

ColorControl::ColorControl(std::string name) : Widget(std::move(name)) { SetRaycastTarget(true); }

void ColorControl::SetColor(Color c) {
  c.a = 255;
  color_ = c;
  // Iterates over a copy so that a listener may add another one during the call; the new one first
  // hears the next change.
  auto copy = listeners_;
  for (auto& l : copy) l(color_);
}

Color ColorControl::Swatch(int column, int row) {
  // Row 0 is greys; the others are hues from dark to light.
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
  if (row == 0) {
    const float v = static_cast<float>(column) / (kColumns - 1);
    return {byte(v), byte(v), byte(v), 255};
  }
  // Maps the column to one of six hue sectors. Column 3 gives h = 1.5 and x = 0.5, a yellow-green
  // with r = 0.5 and g = 1. The last column stops at 5.5, so red is not repeated.
  const float h = static_cast<float>(column) / kColumns * 6.0f;
  const float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0:
      r = 1;
      g = x;
      break;
    case 1:
      r = x;
      g = 1;
      break;
    case 2:
      g = 1;
      b = x;
      break;
    case 3:
      g = x;
      b = 1;
      break;
    case 4:
      r = x;
      b = 1;
      break;
    default:
      r = 1;
      b = x;
      break;
  }
  // Shade climbs from 0.35 in row 1 to 1 in row 4. That last row is also mixed with white, which
  // lifts a zero channel to 0.35, or 89.
  const float shade = 0.35f + 0.65f * static_cast<float>(row - 1) / (kRows - 2);
  const float light = row == kRows - 1 ? 0.35f : 0.0f;
  auto mix = [&](float c) { return c * shade + (1.0f - c * shade) * light; };
  return {byte(mix(r)), byte(mix(g)), byte(mix(b)), 255};
}

Rect ColorControl::GridRect(const Rect& r) const {
  // The right sixth shows the preview.
  return {r.x, r.y, r.w * 5.0f / 6.0f, r.h};
}

bool ColorControl::SwatchAt(Vec2 p, int& column, int& row) const {
  const Rect g = GridRect(ScreenRect());
  if (!g.Contains(p)) return false;
  column = static_cast<int>((p.x - g.x) / g.w * kColumns);
  row = static_cast<int>((p.y - g.y) / g.h * kRows);
  // A point on the far edge could divide out to kColumns, one past the last column.
  column = column < 0 ? 0 : (column >= kColumns ? kColumns - 1 : column);
  row = row < 0 ? 0 : (row >= kRows ? kRows - 1 : row);
  return true;
}

void ColorControl::OnClick(Vec2 p) {
  int c = 0, r = 0;
  if (SwatchAt(p, c, r)) SetColor(Swatch(c, r));
}

void ColorControl::Draw(DrawContext& ctx, const Rect& rect) {
  const Rect g = GridRect(rect);
  const float w = g.w / kColumns, h = g.h / kRows;
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kColumns; ++col)
      ctx.renderer().FillRect(
          {g.x + w * static_cast<float>(col) + 1, g.y + h * static_cast<float>(row) + 1, w - 2, h - 2},
          Swatch(col, row));
  ctx.renderer().FillRect({g.x + g.w + 6, rect.y, rect.w - g.w - 6, rect.h}, color_);
}

}  // namespace Engine
