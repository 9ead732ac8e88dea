#pragma once
// Start here for drawing. The widget tree and the procedural art emit
// primitives through Renderer; a backend turns them into pixels (SDL) or
// records them (headless). Main thread only. Coordinates are screen pixels,
// origin top left, y down.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Engine {

struct Color {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

struct Vec2 {
  float x = 0.0f, y = 0.0f;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Rect {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Vertex {
  Vec2 position;
  Color color;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  float size = 24.0f;  // pixel height of the font
  Color color{};
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Middle;
  bool rightToLeft = false;  // shape and lay out as a right-to-left paragraph
  bool wrap = true;          // break lines at the box's width
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual void BeginFrame(Color clear) = 0;
  virtual void EndFrame() = 0;

  virtual void FillRect(const Rect& rect, Color color) = 0;
  // Each three vertices make one triangle.
  virtual void Triangles(std::span<const Vertex> vertices) = 0;
  virtual void DrawText(const Rect& box, std::string_view utf8, const TextStyle& style) = 0;
  virtual Vec2 MeasureText(std::string_view utf8, float size) = 0;
  // The size of a text broken into lines at `wrapWidth` (no breaking at 0).
  virtual Vec2 MeasureWrapped(std::string_view utf8, float size, float wrapWidth, bool rightToLeft) {
    (void)wrapWidth;
    (void)rightToLeft;
    return MeasureText(utf8, size);
  }

  // Drawing outside the clip rectangle is discarded; nullopt clears it.
  virtual void SetClip(std::optional<Rect> clip) = 0;
};

}  // namespace Engine
