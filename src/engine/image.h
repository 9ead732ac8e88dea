#pragma once
// Image: a coloured rectangle, or a sprite tinted by the colour, optionally
// only partly filled (progress and health bars).

#include "engine/sprite.h"
#include "engine/widget.h"

namespace Engine {

enum class FillMethod { None, Horizontal, Vertical };

class Image : public Widget {
 public:
  explicit Image(std::string name = {});

  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  const SpritePtr& sprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }

  // Share shown, 0..1 (NaN counts as 0). Only with a fill method other than
  // None; Horizontal fills from the left (or the right with fillFromEnd),
  // Vertical from the bottom (or the top with fillFromEnd).
  float fillAmount() const { return fill_; }
  void SetFillAmount(float amount);
  FillMethod fillMethod() const { return method_; }
  void SetFillMethod(FillMethod m) { method_ = m; }
  bool fillFromEnd() const { return fromEnd_; }
  void SetFillFromEnd(bool e) { fromEnd_ = e; }

  // The part of `rect` that the fill shows.
  Rect FilledRect(const Rect& rect) const;
  void Draw(DrawContext& ctx, const Rect& rect) override;

 protected:
  // Draws with another colour (buttons tint by state).
  void DrawWith(DrawContext& ctx, const Rect& rect, Color color);

 private:
  Color color_{255, 255, 255, 255};
  SpritePtr sprite_;
  float fill_ = 1.0f;
  FillMethod method_ = FillMethod::None;
  bool fromEnd_ = false;
};

}  // namespace Engine
