/*
 * Records drawing calls as data and estimates text sizes without a font. BeginFrame empties
 * current_, the drawing calls append to it with the clip then in force, and EndFrame moves the
 * result to last_, which the text queries read through frame(). Measuring is independent of the
 * recorded commands.
 */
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
  // Swapping publishes the finished frame and lets the old buffer's storage be reused for the next
  // one.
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
  // The bounds start from v[0], so an empty span must leave here; it has still been counted.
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

namespace {

bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
         (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
}

float Advance(char32_t c, float size) { return IsWide(c) ? size : size * 0.5f; }

}  // namespace

Vec2 RecordingRenderer::MeasureText(std::string_view utf8, float size) {
  float w = 0.0f;
  // NextCodePoint moves i forward, which is why the loop has no increment.
  for (std::size_t i = 0; i < utf8.size();) w += Advance(Utf8::NextCodePoint(utf8, i), size);
  return {w, size};
}

// Tracks the current line, the unfinished word and the spaces waiting between them. At size 10 and
// width 30, "abc defgh" puts 15 on the first line; 15 + 5 + 25 exceeds 30, so the second word
// starts a new line and the result is 25 by 20. Empty text still measures one line high.
Vec2 RecordingRenderer::MeasureWrapped(std::string_view utf8, float size, float wrapWidth, bool) {
  // Greedy lines; a word wider than the line breaks between its letters.
  float widest = 0.0f, line = 0.0f, word = 0.0f, spaces = 0.0f;
  int lines = 1;
  auto newLine = [&] {
    widest = std::max(widest, line);
    line = 0.0f;
    ++lines;
  };
  auto place = [&](float advance) {
    // Requiring line > 0 keeps an item wider than the whole width from leaving a blank line before
    // it. Spaces waiting at a break are dropped.
    if (wrapWidth > 0.0f && line > 0.0f && line + spaces + advance > wrapWidth) {
      newLine();
      spaces = 0.0f;
    }
    line += spaces + advance;
    spaces = 0.0f;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = Utf8::NextCodePoint(utf8, i);
    if (c == U'\n') {
      place(word);
      word = 0.0f;
      newLine();
      spaces = 0.0f;
      continue;
    }
    if (c == U' ') {
      place(word);
      word = 0.0f;
      spaces += Advance(c, size);
      continue;
    }
    // A wide character ends the word before it and is placed alone, so a line can break on either
    // side of it.
    if (IsWide(c)) {
      place(word);
      word = 0.0f;
      place(Advance(c, size));
      continue;
    }
    // Splits a word that outgrows a full line: at size 10 and width 30, "abcdefgh" places six
    // letters, then carries two over, giving 30 by 20.
    if (wrapWidth > 0.0f && word + Advance(c, size) > wrapWidth && word > 0.0f) {
      place(word);
      word = 0.0f;
      newLine();
      spaces = 0.0f;
    }
    word += Advance(c, size);
  }
  place(word);
  // newLine only records lines that have ended, so the last one is compared here.
  widest = std::max(widest, line);
  return {widest, static_cast<float>(lines) * size};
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
