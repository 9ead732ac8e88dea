#pragma once
// Laid-out text for the SDL renderer. A layout splits a text into
// paragraphs at newlines, each paragraph into runs of one font and one
// direction (text_runs.h), breaks lines at the wrap width, and places the
// runs of each line in visual order. Layouts are cached per (text, size,
// wrap width, direction, colour) together with the textures of their
// pieces, drawn in that colour: tinting one white texture at draw time would
// save textures but takes the software renderer's slow blit, four times the
// cost. The cache is bounded by entries and by texture bytes, least recently
// used first out. Offscreen, pieces stay surfaces that are blended straight
// into the target surface: destroying a software texture walks a list as
// long as the number of textures ever drawn to the target, which at 500 new
// texts a frame cost more than all the drawing. Main thread only; textures
// belong to the SDL renderer given at construction.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render.h"
#include "engine/sdl/font_library.h"
#include "engine/sdl/text_runs.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace Engine {

struct TextPiece {
  std::string utf8;
  FontScript font = FontScript::Latin;
  const char* script = "Latn";
  bool rightToLeft = false;
  bool blank = false;  // only spaces: nothing to draw
  float x = 0.0f;      // from the line's left edge
  float y = 0.0f;      // from the line's top
  int width = 0, height = 0;
  SDL_Texture* texture = nullptr;  // with a renderer target
  SDL_Surface* surface = nullptr;  // drawing straight into a surface
  bool rendered = false;           // texture or surface made (or its making failed)
};

struct TextLine {
  float width = 0.0f, height = 0.0f, ascent = 0.0f;
  std::vector<TextPiece> pieces;  // visual order, left to right
};

struct TextLayout {
  std::vector<TextLine> lines;
  Vec2 size;  // widest line, sum of line heights
};

// Pixel bounds that drawing keeps within, end exclusive.
struct PixelClip {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct TextCacheLimits {
  std::size_t entries = 4096;
  std::size_t textureBytes = 64u << 20;
  std::size_t maxCodePoints = 8192;  // longer texts are cut, with a warning
};

class TextCache {
 public:
  TextCache(SDL_Renderer* renderer, FontLibrary& fonts, TextCacheLimits limits = {});
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // wrapWidth <= 0: no wrapping. The reference holds until the next call.
  // Measuring only: no textures are made for layouts asked for here.
  const TextLayout& Layout(std::string_view utf8, int size, int wrapWidth, bool rightToLeft);
  // Draws a text laid out for the box at its alignment.
  void Draw(const Rect& box, std::string_view utf8, const TextStyle& style, const PixelClip* clip = nullptr);
  // Draws by blending into this 32-bit ARGB surface instead of through the
  // renderer (offscreen). Call before the first Draw.
  void DrawDirectlyInto(SDL_Surface* target) { direct_ = target; }

  void Clear();
  std::size_t entries() const { return lru_.size(); }
  std::size_t textureBytes() const { return textureBytes_; }

 private:
  struct Key {
    std::string text;
    int size;
    int wrap;
    bool rtl;
    std::uint32_t color;  // 0 for layouts only measured
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Entry {
    Key key;
    TextLayout layout;
    std::size_t bytes = 0;
  };

  Entry& Find(std::string_view utf8, int size, int wrapWidth, bool rightToLeft, std::uint32_t color);
  TextLayout Build(std::string_view utf8, int size, int wrapWidth, bool rightToLeft);
  void Render(TextPiece& piece, int size, Color color, std::size_t& bytes);
  void Free(Entry& e);
  void Trim();

  SDL_Renderer* renderer_;
  SDL_Surface* direct_ = nullptr;
  FontLibrary& fonts_;
  TextCacheLimits limits_;
  std::list<Entry> lru_;  // most recent first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
  std::size_t textureBytes_ = 0;
  bool warnedLong_ = false;
  bool warnedWide_ = false;
  bool warnedShaping_ = false;
};

}  // namespace Engine
