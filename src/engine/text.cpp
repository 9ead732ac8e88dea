#include "engine/text.h"

namespace Engine {

Text::Text(std::string text) : text_(std::move(text)) {
  style_.color = {20, 20, 20, 255};
}

void Text::Draw(DrawContext& ctx, const Rect& rect) {
  if (text_.empty() || style_.color.a == 0) return;
  ctx.renderer().DrawText(rect, text_, style_);
}

}  // namespace Engine
