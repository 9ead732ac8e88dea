#pragma once
// RecordingRenderer: the headless backend's renderer. It draws nothing and
// keeps the last frame's primitives so tests can read what a screen showed.
// Text is measured as if every code point were half the font size wide,
// and ideographs, kana, hangul and emoji the whole size; lines are one size
// tall and break at spaces and between wide characters.

#include <optional>
#include <string>
#include <vector>

#include "engine/render.h"

namespace Engine {

struct DrawCommand {
  enum class Kind { Rect, Triangles, Text };
  Kind kind = Kind::Rect;
  Rect rect;          // the rectangle, the text box, or the triangles' bounds
  Color color{};      // fill or text colour (first vertex for triangles)
  std::string text;   // Text only
  TextStyle style{};  // Text only
  std::size_t vertexCount = 0;
  std::optional<Rect> clip;  // clip in force
};

class RecordingRenderer : public Renderer {
 public:
  void BeginFrame(Color clear) override;
  void EndFrame() override;
  void FillRect(const Rect& rect, Color color) override;
  void Triangles(std::span<const Vertex> vertices) override;
  void DrawText(const Rect& box, std::string_view utf8, const TextStyle& style) override;
  Vec2 MeasureText(std::string_view utf8, float size) override;
  Vec2 MeasureWrapped(std::string_view utf8, float size, float wrapWidth, bool rightToLeft) override;
  void SetClip(std::optional<Rect> clip) override { clip_ = clip; }

  // The commands of the last finished frame (or the current one before
  // the first EndFrame).
  const std::vector<DrawCommand>& frame() const { return finished_ ? last_ : current_; }
  std::vector<std::string> Texts() const;
  bool ShowsText(std::string_view fragment) const;
  int frames() const { return frames_; }
  // When false, commands are counted but not kept (benchmarks).
  bool keep = true;
  std::size_t commandCount() const { return count_; }

 private:
  std::vector<DrawCommand> current_, last_;
  std::optional<Rect> clip_;
  bool finished_ = false;
  int frames_ = 0;
  std::size_t count_ = 0;
  Color clear_{};
};

}  // namespace Engine
