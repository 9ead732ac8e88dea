#pragma once
// The 2,000-widget tree the frame benchmarks draw: 20 scroll views of 24 rows
// in a grid, a row a button with an icon and two texts, hidden images up to
// 2,000, and 500 of the texts picked to change every frame.

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/layout_group.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "engine/widget.h"

namespace Bench {

struct WidgetTree {
  std::vector<Engine::Text*> changing;
  int widgets = 0;
};

// coloured: the views, rows and texts get colours of their own (what a
// renderer that draws them pays for; the recorder does not care).
inline WidgetTree BuildWidgetTree(Engine::Widget& root, bool coloured) {
  WidgetTree tree;
  auto& grid = root.Add<Engine::GridLayout>("Grid");
  grid.Stretch();
  grid.cellSize = {380, 260};
  grid.cellSpacing = {4, 4};
  tree.widgets = 1;
  for (int v = 0; v < 20; ++v) {
    auto& view = grid.Add<Engine::ScrollView>("View" + std::to_string(v));
    if (coloured) view.SetColor({40, 44, 56, 255});
    tree.widgets += 3;  // view, viewport, content
    for (int r = 0; r < 24 && tree.widgets + 4 <= 2000; ++r) {
      auto& row = view.content().Add<Engine::Button>("Row" + std::to_string(r));
      row.SetSize({0, 40});
      if (coloured) row.SetColor({70, 80, 100, 255});
      row.Add<Engine::Image>("Icon").Place({0, 0.5f}, {4, 0}, {32, 32});
      auto& name = row.Add<Engine::Text>("Name", "Player " + std::to_string(r));
      name.Place({0, 0.5f}, {40, 0}, {200, 36});
      auto& score = row.Add<Engine::Text>("Score", "0");
      score.Place({1, 0.5f}, {-4, 0}, {100, 36});
      if (coloured) {
        name.SetColor({240, 240, 240, 255});
        score.SetColor({240, 220, 120, 255});
      }
      tree.widgets += 4;
      if (tree.changing.size() < 500) {
        tree.changing.push_back(&name);
        tree.changing.push_back(&score);
      }
    }
  }
  while (tree.widgets < 2000) {
    grid.Add<Engine::Image>("Filler" + std::to_string(tree.widgets)).Hide();
    ++tree.widgets;
  }
  return tree;
}

}  // namespace Bench
