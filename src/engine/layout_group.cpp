/*
 * Arranges the active children of a widget in a column, a row or a grid. MeasureContent derives
 * the group's own size from the children when fitContent is set, and LayoutChildren gives each
 * child its offset from the group's top left corner. Both use the list from Laid, so a hidden
 * child takes neither room nor spacing.
 */
#include "engine/layout_group.h"

#include <algorithm>
#include <cmath>

namespace Engine {

std::vector<Widget*> LayoutGroup::Laid() const {
  std::vector<Widget*> out;
  for (Widget* c : children())
    if (c->activeSelf()) out.push_back(c);
  return out;
}

namespace {
// For an inner size of 100 and a child of 40 the offsets are 0, 30 and 60. A child of 120 centers
// at -10, sticking out equally on both sides.
float Cross(Align a, float inner, float size) {
  switch (a) {
    case Align::Start: return 0.0f;
    case Align::Center: return (inner - size) * 0.5f;
    case Align::End: return inner - size;
  }
  return 0.0f;
}
// Anchor and pivot are overwritten because the position is meant as the distance between the two
// top left corners.
void PlaceChild(Widget& c, float x, float y) {
  c.SetAnchor({0.0f, 0.0f});
  c.SetPivot({0.0f, 0.0f});
  c.SetPosition({x, y});
}
}  // namespace

void VerticalLayout::MeasureContent() {
  if (!fitContent) return;
  auto kids = Laid();
  float h = padding.top + padding.bottom;
  for (Widget* c : kids) h += c->size().y;
  // The check keeps size() - 1 from wrapping for no children. Three children of 20 with padding 5
  // and 5 and spacing 4 give 10 + 60 + 8 = 78.
  if (kids.size() > 1) h += spacing * static_cast<float>(kids.size() - 1);
  SetSize({size().x, h});
}

void VerticalLayout::LayoutChildren() {
  const Rect r = ScreenRect();
  const float inner = r.w - padding.left - padding.right;
  float y = padding.top;
  for (Widget* c : Laid()) {
    // Must come before Cross reads the width; a stretched child then gets offset 0 for every
    // alignment.
    if (controlChildSize) c->SetSize({inner, c->size().y});
    PlaceChild(*c, padding.left + Cross(childAlignment, inner, c->size().x), y);
    y += c->size().y + spacing;
  }
}

void HorizontalLayout::MeasureContent() {
  if (!fitContent) return;
  auto kids = Laid();
  float w = padding.left + padding.right;
  for (Widget* c : kids) w += c->size().x;
  if (kids.size() > 1) w += spacing * static_cast<float>(kids.size() - 1);
  SetSize({w, size().y});
}

void HorizontalLayout::LayoutChildren() {
  const Rect r = ScreenRect();
  const float inner = r.h - padding.top - padding.bottom;
  float x = padding.left;
  for (Widget* c : Laid()) {
    if (controlChildSize) c->SetSize({c->size().x, inner});
    PlaceChild(*c, x, padding.top + Cross(childAlignment, inner, c->size().y));
    x += c->size().x + spacing;
  }
}

int GridLayout::ColumnCount() const {
  if (columns > 0) return columns;
  const float inner = ScreenRect().w - padding.left - padding.right;
  const float step = cellSize.x + cellSpacing.x;
  if (step <= 0.0f) return 1;
  // The last column has no spacing after it, so one spacing is added before dividing: width 320,
  // cells of 100 and spacing 10 give 330 / 110 = 3. The minimum of 1 keeps the callers from
  // dividing by zero.
  return std::max(1, static_cast<int>(std::floor((inner + cellSpacing.x) / step)));
}

void GridLayout::MeasureContent() {
  if (!fitContent) return;
  const int n = static_cast<int>(Laid().size());
  const int cols = ColumnCount();
  // Rounds up: 7 children in 3 columns need 3 rows, and no children need 0.
  const int rows = (n + cols - 1) / cols;
  float h = padding.top + padding.bottom + static_cast<float>(rows) * cellSize.y;
  if (rows > 1) h += cellSpacing.y * static_cast<float>(rows - 1);
  SetSize({size().x, h});
}

void GridLayout::LayoutChildren() {
  const int cols = ColumnCount();
  int i = 0;
  for (Widget* c : Laid()) {
    // Fills row by row: with 3 columns, child 4 goes to column 1 of row 1, counting from 0.
    const int col = i % cols, row = i / cols;
    c->SetSize(cellSize);
    PlaceChild(*c, padding.left + static_cast<float>(col) * (cellSize.x + cellSpacing.x),
               padding.top + static_cast<float>(row) * (cellSize.y + cellSpacing.y));
    ++i;
  }
}

}  // namespace Engine
