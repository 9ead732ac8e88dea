#pragma once
// Layout groups place their shown children in a column, a row or a grid,
// from the top-left corner inside the padding, in sibling order. They set
// their children's anchors and positions (and, when asked, sizes); with
// fitContent they grow along their main axis to hold every child, which is
// what a scroll view's content wants. Inactive and destroyed children take
// no room.

#include "engine/widget.h"

namespace Engine {

struct Padding {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

enum class Align { Start, Center, End };

class LayoutGroup : public Widget {
 public:
  using Widget::Widget;
  Padding padding;
  float spacing = 0.0f;
  // Where children sit across the main axis.
  Align childAlignment = Align::Start;
  // Children take the whole inner width (columns) or height (rows).
  bool controlChildSize = false;
  // The group's own size along the main axis follows its content.
  bool fitContent = false;

 protected:
  std::vector<Widget*> Laid() const;
};

class VerticalLayout : public LayoutGroup {
 public:
  using LayoutGroup::LayoutGroup;
  void MeasureContent() override;
  void LayoutChildren() override;
};

class HorizontalLayout : public LayoutGroup {
 public:
  using LayoutGroup::LayoutGroup;
  void MeasureContent() override;
  void LayoutChildren() override;
};

class GridLayout : public LayoutGroup {
 public:
  using LayoutGroup::LayoutGroup;
  Vec2 cellSize{100.0f, 100.0f};
  Vec2 cellSpacing{0.0f, 0.0f};
  // Fixed number of columns; 0 fits as many as the width allows.
  int columns = 0;
  int ColumnCount() const;
  void MeasureContent() override;
  void LayoutChildren() override;
};

}  // namespace Engine
