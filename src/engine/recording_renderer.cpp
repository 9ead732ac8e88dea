#include "engine/recording_renderer.h"

#include <algorithm>

#include "engine/utf8.h"

namespace Engine {

void RecordingRenderer::BeginFrame(Color clear) {
  clear_ = clear;
  current_.clear();
  clip_.reset();
  count_ = 0;
}

void RecordingRenderer::EndFrame() {
  last_.swap(current_);
  current_.clear();
  finished_ = true;
  ++frames_;
}

void RecordingRenderer::FillRect(const Rect& rect, Color color) {
  ++count_;
  if (!keep) return;
  DrawCommand c;
  c.kind = DrawCommand::Kind::Rect;
  c.rect = rect;
  c.color = color;
  c.clip = clip_;
  current_.push_back(std::move(c));
}

void RecordingRenderer::Triangles(std::span<const Vertex> v) {
  ++count_;
  if (!keep || v.empty()) return;
  float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
  for (const auto& p : v) {
    x0 = std::min(x0, p.position.x);
    y0 = std::min(y0, p.position.y);
    x1 = std::max(x1, p.position.x);
    y1 = std::max(y1, p.position.y);
  }
  DrawCommand c;
  c.kind = DrawCommand::Kind::Triangles;
  c.rect = {x0, y0, x1 - x0, y1 - y0};
  c.color = v[0].color;
  c.vertexCount = v.size();
  c.clip = clip_;
  current_.push_back(std::move(c));
}

void RecordingRenderer::DrawText(const Rect& box, std::string_view utf8, const TextStyle& style) {
  ++count_;
  if (!keep) return;
  DrawCommand c;
  c.kind = DrawCommand::Kind::Text;
  c.rect = box;
  c.color = style.color;
  c.text = std::string(utf8);
  c.style = style;
  c.clip = clip_;
  current_.push_back(std::move(c));
}

Vec2 RecordingRenderer::MeasureText(std::string_view utf8, float size) {
  return {static_cast<float>(Utf8::Length(utf8)) * size * 0.5f, size};
}

std::vector<std::string> RecordingRenderer::Texts() const {
  std::vector<std::string> out;
  for (const auto& c : frame())
    if (c.kind == DrawCommand::Kind::Text) out.push_back(c.text);
  return out;
}

bool RecordingRenderer::ShowsText(std::string_view fragment) const {
  for (const auto& c : frame())
    if (c.kind == DrawCommand::Kind::Text && c.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace Engine
