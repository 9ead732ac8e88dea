/*
 * Turns shapes into coloured triangles that gather in one vertex list until Flush hands them to
 * the renderer in a single call. Outlines, boxes and bands are built from quads, and each quad
 * from two triangles, so the list keeps the order in which shapes were added.
 */
#include "world/world_art.h"

#include <cmath>

#include "engine/art.h"
#include "engine/math.h"

namespace WorldArt {

void Batch::Triangle(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, Engine::Color color) {
  vertices_.push_back({a, color});
  vertices_.push_back({b, color});
  vertices_.push_back({c, color});
}

void Batch::Quad(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, Engine::Vec2 d, Engine::Color color) {
  Triangle(a, b, c, color);
  // Both halves share the a-c diagonal, so the corners must run around the edge in order.
  Triangle(a, c, d, color);
}

void Batch::Outline(const Engine::Vec2 (&p)[4], float width, Engine::Color color) {
  // Each corner moved toward the centre by `width` pixels along its diagonal.
  Engine::Vec2 c{(p[0].x + p[1].x + p[2].x + p[3].x) * 0.25f, (p[0].y + p[1].y + p[2].y + p[3].y) * 0.25f};
  Engine::Vec2 in[4];
  for (int i = 0; i < 4; ++i) {
    Engine::Vec2 d = c - p[i];
    float len = Engine::Length(d);
    // A corner nearer than `width` lands on the centre itself; one 10 pixels away with width 2
    // moves by t = 0.2.
    float t = len > width ? width / len : 1.0f;
    in[i] = p[i] + d * t;
  }
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    Quad(p[i], p[j], in[j], in[i], color);
  }
}

void Batch::Box(const Engine::Vec2 (&b)[4], float lift, Engine::Color color) {
  // b: 0 bottom, 1 right, 2 top, 3 left.
  const Engine::Vec2 up{0.0f, -lift};
  Quad(b[3], b[0], b[0] + up, b[3] + up, Engine::Art::Shade(color, 0.72f));
  Quad(b[0], b[1], b[1] + up, b[0] + up, Engine::Art::Shade(color, 0.52f));
  Quad(b[0] + up, b[1] + up, b[2] + up, b[3] + up, color);
}

void Batch::Band(const std::vector<Engine::Vec2>& outer, const std::vector<Engine::Vec2>& inner, Engine::Color color) {
  // Spare points of the longer ring are ignored, and an empty ring draws nothing.
  const std::size_t n = outer.size() < inner.size() ? outer.size() : inner.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t j = (i + 1) % n;
    Quad(outer[i], outer[j], inner[j], inner[i], color);
  }
}

void Batch::Flush(Engine::Renderer& renderer) {
  if (!vertices_.empty()) renderer.Triangles(vertices_);
  vertices_.clear();
}

}  // namespace WorldArt
