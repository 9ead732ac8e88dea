#pragma once
// WarMapView: one war map, a clipped rectangle over a tall content (the map
// background and one slot parent per war position) that the pointer drags
// and the wheel scrolls up and down. Main thread only.

#include "engine/widget.h"

class WarMapView : public Engine::Widget {
 public:
  WarMapView();
  // The scrolled content; its position is (0, y) with y from the view's
  // height minus the content's height up to 0.
  Engine::Widget& content() { return *content_; }
  void ScrollTo(float y);

  bool WantsDrag() const override { return true; }
  void OnDrag(Engine::Vec2 delta) override;
  bool OnWheel(float amount) override;

 private:
  Engine::Widget* content_ = nullptr;
};
