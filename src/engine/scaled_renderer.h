#pragma once
// ScaledRenderer: draws a canvas laid out in reference units onto a screen
// of another size. Every coordinate and font size is multiplied by the
// scale before it reaches the real renderer, and measures come back divided
// by it, so letters are shaped at the size they are shown (sharp, and
// measured as drawn) while the widget tree keeps one layout at every window
// size. Main thread only.

#include <vector>

#include "engine/render.h"

namespace Engine {

class ScaledRenderer final : public Renderer {
 public:
  ScaledRenderer() = default;
  void Aim(Renderer& target, float scale) {
    target_ = &target;
    scale_ = scale;
  }
  Renderer* target() const { return target_; }
  float scale() const { return scale_; }

  void BeginFrame(Color clear) override { target_->BeginFrame(clear); }
  void EndFrame() override { target_->EndFrame(); }
  void FillRect(const Rect& rect, Color color) override;
  void Triangles(std::span<const Vertex> vertices) override;
  void DrawText(const Rect& box, std::string_view utf8, const TextStyle& style) override;
  Vec2 MeasureText(std::string_view utf8, float size) override;
  Vec2 MeasureWrapped(std::string_view utf8, float size, float wrapWidth, bool rightToLeft) override;
  void SetClip(std::optional<Rect> clip) override;

 private:
  Rect Up(const Rect& r) const { return {r.x * scale_, r.y * scale_, r.w * scale_, r.h * scale_}; }
  Renderer* target_ = nullptr;
  std::vector<Vertex> vertices_;  // kept: a frame draws many shapes
  float scale_ = 1.0f;
};

}  // namespace Engine
