/*
 * Forwards drawing and measuring to the renderer given to Aim, which must be called first because
 * target_ starts out null.
 */
#include "engine/scaled_renderer.h"

namespace Engine {

void ScaledRenderer::FillRect(const Rect& rect, Color color) { target_->FillRect(Up(rect), color); }

void ScaledRenderer::Triangles(std::span<const Vertex> vertices) {
  // The span is read-only, so the vertices are scaled in a copy whose storage is reused by later
  // calls.
  vertices_.assign(vertices.begin(), vertices.end());
  for (Vertex& v : vertices_) v.position = {v.position.x * scale_, v.position.y * scale_};
  target_->Triangles(vertices_);
}

void ScaledRenderer::DrawText(const Rect& box, std::string_view utf8, const TextStyle& style) {
  TextStyle up = style;
  up.size = style.size * scale_;
  target_->DrawText(Up(box), utf8, up);
}

Vec2 ScaledRenderer::MeasureText(std::string_view utf8, float size) {
  // At scale 2, size 24 is measured at 48, and a width of 100 returns as 50; scale_ must not be 0.
  const Vec2 m = target_->MeasureText(utf8, size * scale_);
  return {m.x / scale_, m.y / scale_};
}

Vec2 ScaledRenderer::MeasureWrapped(std::string_view utf8, float size, float wrapWidth, bool rightToLeft) {
  const Vec2 m = target_->MeasureWrapped(utf8, size * scale_, wrapWidth * scale_, rightToLeft);
  return {m.x / scale_, m.y / scale_};
}

void ScaledRenderer::SetClip(std::optional<Rect> clip) {
  // nullopt passes through unscaled, so clearing the clip still works.
  target_->SetClip(clip ? std::optional<Rect>(Up(*clip)) : clip);
}

}  // namespace Engine
