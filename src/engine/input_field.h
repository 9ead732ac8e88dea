#pragma once
// InputField: a one-line text box. A click focuses it (when interactable);
// typing inserts at the text cursor; Backspace, Delete, Left, Right, Home
// and End edit and move; Enter or Escape ends editing. Its children
// "Placeholder" (shown while the text is empty) and "Text" are ordinary
// Text widgets, styled by the owner. Password fields show one '*' per
// character and never expose the text through their children.
// A text longer than the field scrolls sideways so that the caret stays in
// view; "Text" then holds only the part that fits (the window), so any text
// within the character limit draws and edits at the same speed.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/image.h"
#include "engine/text.h"

namespace Engine {

class InputField : public Image {
 public:
  enum class ContentType { Standard, Password };
  using Listener = std::function<void(const std::string&)>;

  explicit InputField(std::string name = {});

  const std::string& text() const { return text_; }
  // Sets the text (trimmed to the character limit); calls the value listeners.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);

  Text& placeholder() { return *placeholder_; }
  Text& textComponent() { return *textComponent_; }

  bool interactable() const override { return interactable_; }
  void SetInteractable(bool on);
  ContentType contentType() const { return contentType_; }
  void SetContentType(ContentType t);
  // 0 means no limit; counted in code points.
  int characterLimit() const { return limit_; }
  void SetCharacterLimit(int limit) { limit_ = limit < 0 ? 0 : limit; }

  bool focused() const { return focused_; }
  std::size_t caret() const { return caret_; }
  // What the field shows: the text, or its mask.
  std::string displayText() const;

  void AddValueChangedListener(Listener l) { valueChanged_.push_back(std::move(l)); }
  void AddEndEditListener(Listener l) { endEdit_.push_back(std::move(l)); }

  bool WantsClick() const override { return true; }
  void OnClick(Vec2 p) override;
  void OnFocus(bool focused) override;
  void OnTextInput(std::string_view utf8) override;
  void OnKey(InputEvent::Key key) override;
  void Update(float dt) override;
  void Draw(DrawContext& ctx, const Rect& rect) override;
  void DrawOver(DrawContext& ctx, const Rect& rect) override;

  // The first code point in view (0 unless the text is scrolled).
  std::size_t scrollStart() const { return first_; }

 private:
  void Refresh();
  void Changed();
  // Picks the part of the shown text around the caret that fits the width.
  void ScrollToCaret(Renderer& r);

  std::string text_;
  Text* placeholder_ = nullptr;
  Text* textComponent_ = nullptr;
  bool interactable_ = true;
  bool focused_ = false;
  ContentType contentType_ = ContentType::Standard;
  int limit_ = 0;
  std::size_t caret_ = 0;
  float blink_ = 0.0f;
  std::size_t first_ = 0;
  // Advance of each code point at the text's size, and their running sums.
  std::unordered_map<char32_t, float> advances_;
  float advanceSize_ = -1.0f;
  const Renderer* advanceRenderer_ = nullptr;
  std::vector<float> sums_;
  std::string summed_;
  std::vector<Listener> valueChanged_;
  std::vector<Listener> endEdit_;
};

}  // namespace Engine
