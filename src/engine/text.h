#pragma once
// Text: a label drawn in its rectangle with a style (size, colour,
// alignment, right-to-left for Persian and Arabic paragraphs, wrapping).

#include <string>

#include "engine/widget.h"

namespace Engine {

class Text : public Widget {
 public:
  // Through Widget::Add the name comes first: Add<Text>("Title", "Hello").
  explicit Text(std::string text = {});

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  const TextStyle& style() const { return style_; }
  void SetStyle(const TextStyle& s) { style_ = s; }
  Color color() const { return style_.color; }
  void SetColor(Color c) { style_.color = c; }
  float fontSize() const { return style_.size; }
  void SetFontSize(float size) { style_.size = size; }
  void SetAlignment(HAlign h, VAlign v = VAlign::Middle) { style_.halign = h; style_.valign = v; }
  bool rightToLeft() const { return style_.rightToLeft; }
  void SetRightToLeft(bool rtl) { style_.rightToLeft = rtl; }
  void SetWrap(bool wrap) { style_.wrap = wrap; }

  void Draw(DrawContext& ctx, const Rect& rect) override;

 private:
  std::string text_;
  TextStyle style_{};
};

}  // namespace Engine
