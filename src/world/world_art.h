#pragma once
// Drawing helpers of the base world: triangles gathered into one call, and
// shaded boxes over any four base corners (screen pixels, y down).

#include <vector>

#include "engine/render.h"

namespace WorldArt {

class Batch {
 public:
  void Triangle(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, Engine::Color color);
  void Quad(Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, Engine::Vec2 d, Engine::Color color);
  // A quad's outline of the given width (pixels), inside the quad.
  void Outline(const Engine::Vec2 (&corners)[4], float width, Engine::Color color);
  // A box on the base whose corners are bottom, right, top, left (the
  // screen's order of an isometric footprint), lifted by `lift` pixels:
  // the two near faces shaded, then the roof.
  void Box(const Engine::Vec2 (&base)[4], float lift, Engine::Color color);
  // A closed polygon's outline band (an isometric ring).
  void Band(const std::vector<Engine::Vec2>& outer, const std::vector<Engine::Vec2>& inner, Engine::Color color);
  void Flush(Engine::Renderer& renderer);
  bool empty() const { return vertices_.empty(); }

 private:
  std::vector<Engine::Vertex> vertices_;
};

}  // namespace WorldArt
