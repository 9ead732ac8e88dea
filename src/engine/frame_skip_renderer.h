#pragma once
// FrameSkipRenderer: sits in front of a real renderer and keeps a frame's
// primitives until EndFrame. A frame whose primitives equal the previous
// frame's, bit for bit, is not drawn at all, so a still screen costs the
// widget walk and no pixels. Measuring goes straight through. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render.h"

namespace Engine {

class FrameSkipRenderer final : public Renderer {
 public:
  explicit FrameSkipRenderer(Renderer& inner) : inner_(inner) {}

  void BeginFrame(Color clear) override;
  void EndFrame() override;
  void FillRect(const Rect& rect, Color color) override;
  void Triangles(std::span<const Vertex> vertices) override;
  void DrawText(const Rect& box, std::string_view utf8, const TextStyle& style) override;
  Vec2 MeasureText(std::string_view utf8, float size) override { return inner_.MeasureText(utf8, size); }
  Vec2 MeasureWrapped(std::string_view utf8, float size, float wrapWidth, bool rightToLeft) override {
    return inner_.MeasureWrapped(utf8, size, wrapWidth, rightToLeft);
  }
  void SetClip(std::optional<Rect> clip) override;

  // Whether the last EndFrame drew into the real renderer.
  bool drewLastFrame() const { return drew_; }
  // The next frame is drawn even if it equals the last one (the window lost its pixels).
  void Invalidate() { valid_ = false; }
  std::int64_t framesDrawn() const { return drawn_; }
  std::int64_t framesSkipped() const { return skipped_; }

 private:
  enum class Op : std::uint8_t { Fill, Triangles, Text, Clip, NoClip };
  template <class T>
  void Put(const T& v);
  void Replay();

  Renderer& inner_;
  std::string frame_, last_;  // encoded primitives, the clear colour first
  bool valid_ = false;
  bool drew_ = false;
  std::int64_t drawn_ = 0, skipped_ = 0;
};

}  // namespace Engine
