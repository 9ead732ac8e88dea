#pragma once
// Button: an image that calls its listeners when clicked while interactable.
// A disabled button still catches the pointer (it covers what lies below)
// but does nothing. Its label, when it has one, is its first Text child.

#include <functional>
#include <vector>

#include "engine/image.h"
#include "engine/text.h"

namespace Engine {

class Button : public Image {
 public:
  using Listener = std::function<void()>;
  using ListenerId = int;

  explicit Button(std::string name = {});

  ListenerId AddListener(Listener listener);
  void RemoveListener(ListenerId id);
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  bool interactable() const override { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }

  // Calls the listeners as a click would (no checks; code-driven clicks).
  void Invoke();
  // The first Text below the button, or null.
  Text* label() const { return FindInChildren<Text>(); }

  bool WantsClick() const override { return true; }
  void OnPointerDown(Vec2 p) override;
  void OnPointerUp(Vec2 p) override;
  void OnClick(Vec2 p) override;
  void Draw(DrawContext& ctx, const Rect& rect) override;

 private:
  std::vector<std::pair<ListenerId, Listener>> listeners_;
  ListenerId nextId_ = 1;
  bool interactable_ = true;
  bool held_ = false;
};

}  // namespace Engine
