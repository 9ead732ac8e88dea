#pragma once
// ScrollView: a clipped "Viewport" over a "Content" that the pointer drags
// and the wheel scrolls. The content is a VerticalLayout that fits its rows
// by default (rows go under content()); SetContent replaces it, e.g. with a
// GridLayout. Offsets are clamped so the content never leaves the view.

#include <memory>

#include "engine/image.h"
#include "engine/layout_group.h"

namespace Engine {

class ScrollView : public Image {
 public:
  explicit ScrollView(std::string name = {});

  Widget& viewport() { return *viewport_; }
  LayoutGroup& content() { return *content_; }
  // Replaces the content (the old one is destroyed); returns the new one.
  LayoutGroup& SetContent(std::unique_ptr<LayoutGroup> content);

  bool vertical = true;
  bool horizontal = false;
  float wheelStep = 60.0f;

  // Pixels scrolled from the top-left of the content.
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset) {
    offset_ = offset;
    Clamp();
    Apply();
  }
  // 1 at the top, 0 at the bottom (as lists usually ask).
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);

  bool WantsDrag() const override { return vertical || horizontal; }
  void OnDrag(Vec2 delta) override;
  bool OnWheel(float amount) override;
  void LayoutChildren() override;

 private:
  Vec2 MaxOffset() const;
  void Clamp();
  void Apply();

  Widget* viewport_ = nullptr;
  LayoutGroup* content_ = nullptr;
  Vec2 offset_{};
  float pendingNormalized_ = -1.0f;
};

}  // namespace Engine
