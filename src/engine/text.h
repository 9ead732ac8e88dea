#pragma once
// Text: a label drawn in its rectangle with a style (size, colour,
// alignment, right-to-left for Persian and Arabic paragraphs) and an
// overflow rule that says what happens when it does not fit. Whatever the
// rule, a text never draws outside its own rectangle: it is clipped there.
//
// Rules:
//   Wrap        lines break at the width; a paragraph too tall shrinks,
//               down to the minimum size, and is then cut by the clip.
//   Shrink      one line that shrinks down to the minimum size; if it still
//               does not fit it is cut by the clip (and reported as cut).
//   Ellipsis    one line at its size, cut with "…" at its logical end (a
//               right-to-left text keeps its reading side: the cut shows on
//               the left). For names.
//   ShrinkThenEllipsis  shrinks, then cuts with "…". The rule of one-line
//               labels and buttons that ask for nothing else.
//   Clip        one line drawn as it is and clipped: a text field's window
//               onto a longer text.

#include <string>

#include "engine/widget.h"

namespace Engine {

enum class Overflow { Wrap, Shrink, Ellipsis, ShrinkThenEllipsis, Clip };

// How a text fits its rectangle, as the last Fit laid it out.
struct TextFit {
  std::string shown;       // the text drawn (with "…" when cut that way)
  float size = 0.0f;       // the font size drawn
  Vec2 extent{};           // the laid-out size of what is drawn
  bool ellipsis = false;   // cut with an ellipsis
  bool overflows = false;  // larger than the rectangle: the clip cuts it
};

class Text : public Widget {
 public:
  // Through Widget::Add the name comes first: Add<Text>("Title", "Hello").
  explicit Text(std::string text = {});

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  const TextStyle& style() const { return style_; }
  void SetStyle(const TextStyle& s);
  Color color() const { return style_.color; }
  void SetColor(Color c) { style_.color = c; }
  float fontSize() const { return style_.size; }
  void SetFontSize(float size) { style_.size = size; }
  void SetAlignment(HAlign h, VAlign v = VAlign::Middle) {
    style_.halign = h;
    style_.valign = v;
  }
  bool rightToLeft() const { return style_.rightToLeft; }
  void SetRightToLeft(bool rtl) { style_.rightToLeft = rtl; }
  // true: Wrap; false: a one-line rule (ShrinkThenEllipsis unless one was set).
  void SetWrap(bool wrap);

  Overflow overflow() const { return overflow_; }
  void SetOverflow(Overflow rule);
  // The smallest size Wrap and Shrink go down to; 0: 60% of the size, at
  // least 10 pixels.
  float minFontSize() const;
  void SetMinFontSize(float size) { minSize_ = size; }
  // Whether the rule lets the text be cut (an ellipsis, or a field's window).
  bool cutAllowed() const;

  // Lays the text out for `rect` by its rule (cached while nothing changes).
  const TextFit& Fit(Renderer& renderer, const Rect& rect);

  void Draw(DrawContext& ctx, const Rect& rect) override;

 private:
  std::string text_;
  TextStyle style_{};
  Overflow overflow_ = Overflow::Wrap;
  float minSize_ = 0.0f;
  // What the cached fit was made for.
  struct FitKey {
    std::string text;
    float size = -1.0f, w = -1.0f, h = -1.0f, minSize = 0.0f;
    Overflow rule = Overflow::Wrap;
    bool rtl = false;
    const Renderer* renderer = nullptr;
  };
  FitKey fitKey_;
  TextFit fit_;
};

}  // namespace Engine
