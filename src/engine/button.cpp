/*
 * An image that calls its listeners when clicked; pointer events set a held flag that Draw turns
 * into a darker shade.
 */
#include "engine/button.h"

#include <algorithm>

#include "engine/art.h"

namespace Engine {

Button::Button(std::string name) : Image(std::move(name)) {}

Button::ListenerId Button::AddListener(Listener listener) {
  listeners_.emplace_back(nextId_, std::move(listener));
  // Ids only count up, so an old id cannot remove a newer listener.
  return nextId_++;
}

void Button::RemoveListener(ListenerId id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.first == id; }),
                   listeners_.end());
}

void Button::Invoke() {
  // A listener may add or remove listeners, or destroy the button.
  auto copy = listeners_;
  // A listener removed by an earlier one still runs in this round.
  for (auto& [id, fn] : copy)
    if (fn) fn();
}

void Button::OnPointerDown(Vec2) { held_ = true; }
void Button::OnPointerUp(Vec2) { held_ = false; }
void Button::OnClick(Vec2) { Invoke(); }

void Button::Draw(DrawContext& ctx, const Rect& rect) {
  Color c = color();
  // The disabled look wins over the held one.
  if (!interactable_) {
    c = Art::Tint(c, {200, 200, 200, 128});
  } else if (held_) {
    c = Art::Shade(c, 0.8f);
  }
  DrawWith(ctx, rect, c);
}

}  // namespace Engine
