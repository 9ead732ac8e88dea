/*
 * A single-line text box that edits a UTF-8 string and shows the stretch of it around the caret.
 * Edits change text_ and caret_, then Changed refreshes the children and tells the listeners.
 * While drawing, ScrollToCaret picks the letters that fit and puts them in the text child, and
 * DrawOver places the caret against that window. caret_ and first_ count letters, not bytes, so
 * they go through Utf8::Offset before the string is cut.
 */
#include "engine/input_field.h"

#include <algorithm>
#include <cmath>

#include "engine/ui.h"
#include "engine/utf8.h"

namespace Engine {

namespace {

// A text with right-to-left letters and no left-to-right ones is drawn as one
// right-to-left run, so its caret counts from the run's right end. Mixed text
// keeps the left-to-right measure, and Arabic-script digits, which are laid
// out left to right, decide nothing.
bool ReadsRightToLeft(std::string_view s) {
  bool right = false;
  for (std::size_t i = 0; i < s.size();) {
    const char32_t c = Utf8::NextCodePoint(s, i);
    if ((c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9)) continue;
    switch (Utf8::StrongDirection(c)) {
      // One left-to-right letter settles it, whatever came before.
      case Utf8::Strong::Left: return false;
      case Utf8::Strong::Right: right = true; break;
      case Utf8::Strong::None: break;
    }
  }
  return right;
}

}  // namespace

InputField::InputField(std::string name) : Image(std::move(name)) {
  placeholder_ = &Add<Text>("Placeholder");
  placeholder_->Stretch(10, 4, 10, 4);
  placeholder_->SetColor({128, 128, 128, 255});
  placeholder_->SetWrap(false);
  textComponent_ = &Add<Text>("Text");
  textComponent_->Stretch(10, 4, 10, 4);
  textComponent_->SetOverflow(Overflow::Clip);
  Refresh();
}

std::string InputField::displayText() const {
  // One star per letter rather than per byte, so caret_ fits the masked text as well as the real
  // one.
  if (contentType_ == ContentType::Password) return std::string(Utf8::Length(text_), '*');
  return text_;
}

void InputField::Refresh() {
  // This sets the whole text; the next Draw narrows it to the visible window.
  textComponent_->SetText(displayText());
  placeholder_->SetActive(text_.empty());
}

void InputField::Changed() {
  Refresh();
  auto copy = valueChanged_;
  for (auto& l : copy) l(text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
  // Control characters go first, so they don't use up the limit. A limit of 0 or less means no
  // limit.
  text = Utf8::StripControl(text);
  if (limit_ > 0) text = Utf8::Prefix(text, static_cast<std::size_t>(limit_));
  text_ = std::move(text);
  caret_ = Utf8::Length(text_);
  Refresh();
}

void InputField::SetText(std::string text) {
  std::string before = text_;
  SetTextWithoutNotify(std::move(text));
  // Compares the stored results, so a text that stripping or the limit turns back into the old one
  // notifies nobody.
  if (before != text_) Changed();
}

void InputField::SetInteractable(bool on) {
  interactable_ = on;
  if (!on && focused_)
    if (Ui* u = ui()) u->Focus(nullptr);
}

void InputField::SetContentType(ContentType t) {
  contentType_ = t;
  Refresh();
}

void InputField::OnClick(Vec2) {
  if (!interactable_) return;
  if (Ui* u = ui()) u->Focus(this);
}

void InputField::OnFocus(bool focused) {
  // A repeated call changes nothing, so the end-edit listeners hear once per loss of focus.
  if (focused == focused_) return;
  focused_ = focused;
  blink_ = 0.0f;
  if (focused) {
    caret_ = Utf8::Length(text_);
  } else {
    auto copy = endEdit_;
    for (auto& l : copy) l(text_);
  }
}

void InputField::OnTextInput(std::string_view utf8) {
  if (!interactable_ || !focused_) return;
  std::string add = Utf8::StripControl(utf8);
  if (limit_ > 0) {
    // The min keeps the unsigned subtraction from wrapping: limit 10 with 8 letters leaves room
    // for 2, and with 12 letters leaves 0.
    std::size_t room = static_cast<std::size_t>(limit_) - std::min<std::size_t>(Utf8::Length(text_), limit_);
    add = Utf8::Prefix(add, room);
  }
  if (add.empty()) return;
  text_.insert(Utf8::Offset(text_, caret_), add);
  caret_ += Utf8::Length(add);
  blink_ = 0.0f;
  Changed();
}

void InputField::OnKey(InputEvent::Key key) {
  if (!focused_) return;
  using K = InputEvent::Key;
  const std::size_t len = Utf8::Length(text_);
  blink_ = 0.0f;
  switch (key) {
    case K::Backspace:
      if (interactable_ && caret_ > 0) {
        // The two offsets enclose one whole letter: in "aé" with the caret at 2 they are 1 and 3,
        // so both bytes of the é go.
        std::size_t a = Utf8::Offset(text_, caret_ - 1), b = Utf8::Offset(text_, caret_);
        text_.erase(a, b - a);
        --caret_;
        Changed();
      }
      break;
    case K::Delete:
      if (interactable_ && caret_ < len) {
        std::size_t a = Utf8::Offset(text_, caret_), b = Utf8::Offset(text_, caret_ + 1);
        text_.erase(a, b - a);
        Changed();
      }
      break;
    case K::Left:
      if (caret_ > 0) --caret_;
      break;
    case K::Right:
      if (caret_ < len) ++caret_;
      break;
    case K::Home: caret_ = 0; break;
    case K::End: caret_ = len; break;
    case K::Enter:
    case K::Escape:
      // Both keys just give up the focus; Escape keeps the edited text.
      if (Ui* u = ui()) u->Focus(nullptr);
      break;
    default: break;
  }
}

void InputField::Update(float dt) {
  if (focused_) blink_ = std::fmod(blink_ + dt, 1.0f);
}

// Chooses the window from first_ to last that fits the width and contains the caret. first_
// persists between draws, so the text scrolls only as far as the caret demands.
void InputField::ScrollToCaret(Renderer& r) {
  const std::string shown = displayText();
  const float size = textComponent_->style().size;
  const float width = std::max(0.0f, textComponent_->ScreenRect().w);
  // Cached letter widths hold for one size and one renderer, so a change of either drops them and
  // the sums built from them.
  if (size != advanceSize_ || &r != advanceRenderer_) {
    advances_.clear();
    advanceSize_ = size;
    advanceRenderer_ = &r;
    summed_.clear();
    sums_.clear();
  }
  if (sums_.empty() || shown != summed_) {
    // Letter by letter: a text as long as the limit is measured once, in
    // pieces the renderer has seen before, not as one huge line.
    sums_.assign(1, 0.0f);
    char buffer[8];
    for (std::size_t i = 0; i < shown.size();) {
      const std::size_t at = i;
      const char32_t c = Utf8::NextCodePoint(shown, i);
      auto it = advances_.find(c);
      if (it == advances_.end()) {
        const std::size_t n = std::min<std::size_t>(i - at, sizeof buffer);
        std::copy_n(shown.data() + at, n, buffer);
        it = advances_.emplace(c, r.MeasureText(std::string_view(buffer, n), size).x).first;
      }
      // sums_[k] is the width of the first k letters. Advances 10, 12 and 8 give 0, 10, 22, 30,
      // and span(1, 3) is 20.
      sums_.push_back(sums_.back() + it->second);
    }
    summed_ = shown;
  }
  const std::size_t n = sums_.size() - 1;
  const std::size_t caret = std::min(caret_, n);
  auto span = [&](std::size_t a, std::size_t b) { return sums_[b] - sums_[a]; };
  if (span(0, n) <= width) {
    first_ = 0;
  } else {
    // With six letters of 10, width 35 and the caret at 6, first_ moves from 0 to 3, where the
    // remaining 30 fits.
    first_ = std::min(first_, caret);
    while (first_ < caret && span(first_, caret) > width) ++first_;
    // Deleting at the end pulls the text back in from the left.
    while (first_ > 0 && span(first_ - 1, n) <= width) --first_;
  }
  std::size_t last = first_;
  while (last < n && span(first_, last + 1) <= width) ++last;
  // Keeps the caret inside the window even when a single letter is wider than the field.
  last = std::max(last, std::min(caret, n));
  const std::size_t a = Utf8::Offset(shown, first_), b = Utf8::Offset(shown, last);
  std::string window = shown.substr(a, b - a);
  // Joined letters measure otherwise than alone: trim the side away from the caret.
  for (int i = 0; i < 8 && last > first_ && r.MeasureText(window, size).x > width + 0.5f; ++i) {
    if (last > caret) --last;
    else ++first_;
    const std::size_t a2 = Utf8::Offset(shown, first_), b2 = Utf8::Offset(shown, last);
    window = shown.substr(a2, b2 - a2);
  }
  if (textComponent_->text() != window) textComponent_->SetText(std::move(window));
}

void InputField::Draw(DrawContext& ctx, const Rect& rect) {
  Image::Draw(ctx, rect);
  // DrawOver relies on the window and first_ left by this call, so it has to run later.
  ScrollToCaret(ctx.renderer());
}

void InputField::DrawOver(DrawContext& ctx, const Rect&) {
  if (!focused_ || blink_ >= 0.5f) return;
  const Rect tr = textComponent_->ScreenRect();
  const TextStyle& st = textComponent_->style();
  const std::string& shown = textComponent_->text();
  Renderer& r = ctx.renderer();
  // The caret counted from the window's start: caret_ 6 with first_ 3 gives 3.
  const std::size_t caret = caret_ >= first_ ? caret_ - first_ : 0;
  float full = r.MeasureText(shown, st.size).x;
  float before = r.MeasureText(Utf8::Prefix(shown, caret), st.size).x;
  float start = tr.x;
  if (st.halign == HAlign::Center) start = tr.x + (tr.w - full) * 0.5f;
  if (st.halign == HAlign::Right) start = tr.x + tr.w - full;
  float h = st.size * 1.1f;
  // With start 10, full 100 and before 30, the caret stands at 80 in right-to-left text and at 40
  // otherwise.
  const float x = ReadsRightToLeft(shown) ? start + full - before : start + before;
  r.FillRect({x, tr.y + (tr.h - h) * 0.5f, 2.0f, h}, st.color);
}

}  // namespace Engine
