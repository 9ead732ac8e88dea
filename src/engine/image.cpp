/*
 * Draws a rectangle or a sprite, cut down to its filled share. Draw passes the widget's own colour
 * to DrawWith, which asks FilledRect for the visible part and skips empty or fully transparent
 * results.
 */
#include "engine/image.h"

#include <cmath>

namespace Engine {

Image::Image(std::string name) : Widget(std::move(name)) { SetRaycastTarget(true); }

void Image::SetFillAmount(float amount) { fill_ = std::isnan(amount) ? 0.0f : Clamp01(amount); }

Rect Image::FilledRect(const Rect& r) const {
  switch (method_) {
    case FillMethod::None: return r;
    case FillMethod::Horizontal:
      // With fill 0.25, x 100 and w 200, the left fill covers 100 to 150 and the right fill 250 to
      // 300.
      return fromEnd_ ? Rect{r.x + r.w * (1.0f - fill_), r.y, r.w * fill_, r.h} : Rect{r.x, r.y, r.w * fill_, r.h};
    case FillMethod::Vertical:
      return fromEnd_ ? Rect{r.x, r.y, r.w, r.h * fill_} : Rect{r.x, r.y + r.h * (1.0f - fill_), r.w, r.h * fill_};
  }
  return r;
}

void Image::Draw(DrawContext& ctx, const Rect& rect) { DrawWith(ctx, rect, color_); }

void Image::DrawWith(DrawContext& ctx, const Rect& rect, Color color) {
  if (color.a == 0) return;
  Rect shown = FilledRect(rect);
  if (shown.w <= 0.0f || shown.h <= 0.0f) return;
  if (!sprite_) {
    ctx.renderer().FillRect(shown, color);
    return;
  }
  bool partial = method_ != FillMethod::None && fill_ < 1.0f;
  if (partial) ctx.PushClip(shown);
  // The sprite gets the full rect and the clip cuts it, so a partial fill doesn't squash the
  // picture.
  sprite_->Draw(ctx.renderer(), SpriteDraw{rect, color, false});
  if (partial) ctx.PopClip();
}

}  // namespace Engine
