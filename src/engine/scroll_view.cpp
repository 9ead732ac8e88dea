/*
 * Scrolls by moving the content inside the clipped viewport: drag, wheel and the position setters
 * change offset_, Clamp limits it, and Apply writes its negative as the content's position. The
 * limits come from measured rectangles, so they may be out of date until a layout has run.
 * LayoutChildren therefore clamps again, after applying a normalized position that was still
 * waiting.
 */
#include "engine/scroll_view.h"

#include <algorithm>

namespace Engine {

ScrollView::ScrollView(std::string name) : Image(std::move(name)) {
  SetColor({0, 0, 0, 0});
  viewport_ = &Add<Widget>("Viewport");
  viewport_->Stretch();
  viewport_->SetClipChildren(true);
  auto content = std::make_unique<VerticalLayout>("Content");
  content->fitContent = true;
  content->controlChildSize = true;
  SetContent(std::move(content));
}

LayoutGroup& ScrollView::SetContent(std::unique_ptr<LayoutGroup> content) {
  if (content_) content_->Destroy();
  content->SetName("Content");
  content->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
  content->SetPivot({0.0f, 0.0f});
  content->SetPosition({0.0f, 0.0f});
  content->SetSize({0.0f, content->size().y});
  content_ = content.get();
  viewport_->Adopt(std::move(content));
  return *content_;
}

Vec2 ScrollView::MaxOffset() const {
  const Rect view = viewport_->ScreenRect();
  const Rect c = content_->ScreenRect();
  return {std::max(0.0f, c.w - view.w), std::max(0.0f, c.h - view.h)};
}

void ScrollView::Clamp() {
  Vec2 m = MaxOffset();
  // An axis that is switched off is held at 0, whatever a drag added.
  offset_.x = horizontal ? std::clamp(offset_.x, 0.0f, m.x) : 0.0f;
  offset_.y = vertical ? std::clamp(offset_.y, 0.0f, m.y) : 0.0f;
}

void ScrollView::Apply() { content_->SetPosition({-offset_.x, -offset_.y}); }

float ScrollView::verticalNormalizedPosition() const {
  Vec2 m = MaxOffset();
  // Content that fits has no range to divide by and counts as being at the top.
  return m.y <= 0.0f ? 1.0f : 1.0f - offset_.y / m.y;
}

void ScrollView::SetVerticalNormalizedPosition(float v) {
  // The content may not be measured yet; apply again at the next layout.
  pendingNormalized_ = Clamp01(v);
  // Content 500 high in a view of 200 leaves 300 to scroll, so 0.25 gives 0.75 * 300 = 225.
  offset_.y = (1.0f - pendingNormalized_) * MaxOffset().y;
  Clamp();
  Apply();
}

void ScrollView::OnDrag(Vec2 delta) {
  // The user's drag wins: a pending position would otherwise override it at the next layout.
  pendingNormalized_ = -1.0f;
  offset_ = offset_ - delta;
  Clamp();
  Apply();
}

bool ScrollView::OnWheel(float amount) {
  if (!vertical && !horizontal) return false;
  pendingNormalized_ = -1.0f;
  if (vertical) offset_.y -= amount * wheelStep;
  else offset_.x -= amount * wheelStep;
  Clamp();
  Apply();
  return true;
}

void ScrollView::LayoutChildren() {
  if (content_->destroyed()) return;
  if (pendingNormalized_ >= 0.0f) {
    offset_.y = (1.0f - pendingNormalized_) * MaxOffset().y;
    pendingNormalized_ = -1.0f;
  }
  Clamp();
  Apply();
}

}  // namespace Engine
