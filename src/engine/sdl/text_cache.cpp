/*
 * Lays out UTF-8 text in lines of single-font pieces, keeps the results in a least-recently-used
 * cache and draws them, as textures through the SDL renderer or by blending surfaces straight into
 * a pixel surface. Layout and Draw both go through Find, which on a miss has Build split the text
 * at line feeds and LineBuilder measure, wrap and order it. Pixels come later: Draw has Render
 * make them the first time a piece is drawn. The list, its index and the byte count change
 * together, and references into the cache hold until a later call evicts or clears the entry.
 */
#include "engine/sdl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/log.h"
#include "engine/math.h"

namespace Engine {

namespace {

// A text rendered wider than this would not fit a texture on many GPUs.
constexpr int kMaxTextureSide = 8192;

struct ParagraphFonts {
  FontLibrary& library;
  int size;
  std::array<TTF_Font*, kFontScriptCount> fonts{};
  // Kept apart from the pointers because null is a valid answer: a script without a font is then
  // looked up once, not at each measurement.
  std::array<bool, kFontScriptCount> fetched{};

  TTF_Font* Get(FontScript s) {
    auto i = static_cast<std::size_t>(s);
    if (!fetched[i]) {
      fonts[i] = library.Get(s, size);
      fetched[i] = true;
    }
    return fonts[i];
  }
};

// Blends a 32-bit ARGB surface (straight alpha) onto another at (dx, dy).
void Blend(SDL_Surface* dst, SDL_Surface* src, int dx, int dy, const PixelClip* clip) {
  // The range is cut to where both surfaces have pixels, so s[x - dx] stays inside the source. At
  // dx = -3 a source 10 wide covers x 0 to 6 and is read from column 3 to 9.
  int x0 = std::max(dx, 0), y0 = std::max(dy, 0);
  int x1 = std::min(dx + src->w, dst->w), y1 = std::min(dy + src->h, dst->h);
  if (clip) {
    x0 = std::max(x0, clip->x0), y0 = std::max(y0, clip->y0);
    x1 = std::min(x1, clip->x1), y1 = std::min(y1, clip->y1);
  }
  if (x1 <= x0 || y1 <= y0) return;
  auto* dbase = static_cast<std::uint8_t*>(dst->pixels);
  auto* sbase = static_cast<const std::uint8_t*>(src->pixels);
  for (int y = y0; y < y1; ++y) {
    auto* d = reinterpret_cast<std::uint32_t*>(dbase + static_cast<std::ptrdiff_t>(y) * dst->pitch);
    auto* s = reinterpret_cast<const std::uint32_t*>(sbase + static_cast<std::ptrdiff_t>(y - dy) * src->pitch);
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t p = s[x - dx];
      const std::uint32_t a = p >> 24;
      if (a == 0) continue;
      if (a == 255) {
        d[x] = p;
        continue;
      }
      // Adding 127 before dividing by 255 rounds to nearest: white at alpha 128 over black gives
      // (255 * 128 + 127) / 255 = 128. The two weights add up to 255, so no channel can pass 255
      // and spill into its neighbour.
      const std::uint32_t q = d[x], inv = 255u - a;
      const std::uint32_t r = (((p >> 16) & 0xFF) * a + ((q >> 16) & 0xFF) * inv + 127) / 255;
      const std::uint32_t g = (((p >> 8) & 0xFF) * a + ((q >> 8) & 0xFF) * inv + 127) / 255;
      const std::uint32_t b = ((p & 0xFF) * a + (q & 0xFF) * inv + 127) / 255;
      const std::uint32_t oa = a + ((q >> 24) * inv + 127) / 255;
      d[x] = (oa << 24) | (r << 16) | (g << 8) | b;
    }
  }
}

bool AllSpaces(std::u32string_view s) {
  return std::all_of(s.begin(), s.end(), [](char32_t c) { return IsBreakSpace(c); });
}

}  // namespace

std::size_t TextCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<std::string>()(k.text);
  h ^= std::hash<int>()(k.size) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  // Width and direction share one number: wrap 200 gives 400 left to right and 401 right to left.
  h ^= std::hash<int>()(k.wrap * 2 + (k.rtl ? 1 : 0)) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  h ^= std::hash<std::uint32_t>()(k.color) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

TextCache::TextCache(SDL_Renderer* renderer, FontLibrary& fonts, TextCacheLimits limits)
    : renderer_(renderer), fonts_(fonts), limits_(limits) {
  limits_.entries = std::max<std::size_t>(limits_.entries, 1);
}

TextCache::~TextCache() { Clear(); }

void TextCache::Clear() {
  // The entries hold raw SDL pointers, so these are released before the list drops them. This has
  // to happen while the renderer that made the textures still exists.
  for (auto& e : lru_) Free(e);
  lru_.clear();
  index_.clear();
  textureBytes_ = 0;
}

void TextCache::Free(Entry& e) {
  for (auto& line : e.layout.lines) {
    for (auto& piece : line.pieces) {
      if (piece.texture) SDL_DestroyTexture(piece.texture);
      if (piece.surface) SDL_FreeSurface(piece.surface);
      piece.texture = nullptr;
      piece.surface = nullptr;
    }
  }
  // The count is unsigned; taking off no more than it holds keeps it from wrapping round to a huge
  // value that would make Trim evict nearly everything.
  textureBytes_ -= std::min(textureBytes_, e.bytes);
  e.bytes = 0;
}

void TextCache::Trim() {
  // Evicts from the least recently used end. The front entry stays even when it alone exceeds the
  // byte limit, because Find returns a reference to it and Draw has just used it.
  while (lru_.size() > 1 && (lru_.size() > limits_.entries || textureBytes_ > limits_.textureBytes)) {
    Entry& last = lru_.back();
    Free(last);
    // The key lives in the entry, so the index lets go of it before pop_back destroys it.
    index_.erase(last.key);
    lru_.pop_back();
  }
}

TextCache::Entry& TextCache::Find(std::string_view utf8, int size, int wrapWidth, bool rightToLeft,
                                  std::uint32_t color) {
  // Any width of 0 or below means no wrapping and is stored as 0, so such requests share an entry.
  Key key{std::string(utf8), size, wrapWidth > 0 ? wrapWidth : 0, rightToLeft, color};
  if (auto it = index_.find(key); it != index_.end()) {
    // Splicing moves the node without copying it, so the iterator stored in the index stays valid.
    lru_.splice(lru_.begin(), lru_, it->second);
    return *it->second;
  }
  Entry e;
  e.layout = Build(utf8, size, wrapWidth, rightToLeft);
  e.key = std::move(key);
  lru_.push_front(std::move(e));
  index_[lru_.front().key] = lru_.begin();
  // A new entry has no pixels yet and adds no bytes, but it can exceed the entry limit, or free an
  // oversized entry that was kept earlier for being the last one.
  Trim();
  return lru_.front();
}

const TextLayout& TextCache::Layout(std::string_view utf8, int size, int wrapWidth, bool rightToLeft) {
  // Colour 0 marks entries made for measuring. Draw returns early at alpha 0, so its packed colour
  // is never 0 and these entries never get pixels.
  return Find(utf8, size, wrapWidth, rightToLeft, 0).layout;
}

namespace {

// Lays out the paragraphs of one text: measures runs with the fonts of their
// scripts, breaks lines to the wrap width and orders each line's pieces for
// display.
class LineBuilder {
 public:
  LineBuilder(FontLibrary& library, int size, bool& warnedShaping)
      : fonts_{library, size}, size_(size), warnedShaping_(warnedShaping) {}

  GlyphTest HasGlyph() {
    // The test captures this builder and shares its font table, so it must not outlive the
    // builder.
    return [this](FontScript s, char32_t c) {
      TTF_Font* f = fonts_.Get(s);
      return f && TTF_GlyphIsProvided32(f, c) != 0;
    };
  }

  // One paragraph (no line feed in it), wrapped to `wrapWidth` when that is above 0.
  void Paragraph(std::u32string_view p, const std::vector<TextRun>& runs, int wrapWidth) {
    const float limit = static_cast<float>(wrapWidth);
    // An empty paragraph still emits a line, which is how a blank line between two line feeds gets
    // its height.
    if (wrapWidth <= 0 || p.empty() || MeasureRange(p, runs, 0, p.size()) <= limit) {
      EmitLine(p, runs, 0, p.size());
    } else {
      Wrap(p, runs, limit);
    }
  }

  TextLayout Take() { return std::move(layout_); }

 private:
  void Prepare(TTF_Font* f, const TextRun& run) {
    // Direction and script are settings of the font itself and stay from its last use, so they are
    // set again before each measurement.
    int a = TTF_SetFontDirection(f, run.rightToLeft() ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    int b = TTF_SetFontScriptName(f, run.script);
    if ((a != 0 || b != 0) && !warnedShaping_) {
      Log::Warn("text: SDL_ttf cannot shape ({}); joined scripts may look wrong", TTF_GetError());
      warnedShaping_ = true;
    }
  }

  // Width and height of part of one run.
  int MeasurePart(std::u32string_view p, const TextRun& run, std::size_t a, std::size_t b, int* height) {
    TTF_Font* f = fonts_.Get(run.font);
    std::string s = EncodeUtf8(p.substr(a, b - a));
    int w = 0, h = 0;
    if (f) Prepare(f, run);
    if (!f || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) {
      // Without a usable font a character counts as 55% of the size: 10 characters at size 20 make
      // 110 pixels. Multiplying before dividing keeps the fraction until the end.
      w = static_cast<int>((b - a) * static_cast<std::size_t>(size_) * 55 / 100);
      h = size_;
    }
    if (height) *height = h;
    return w;
  }

  float MeasureRange(std::u32string_view p, const std::vector<TextRun>& runs, std::size_t a, std::size_t b) {
    float w = 0.0f;
    for (const TextRun& run : runs) {
      std::size_t lo = std::max(run.begin, a), hi = std::min(run.end, b);
      if (lo < hi) w += static_cast<float>(MeasurePart(p, run, lo, hi, nullptr));
    }
    return w;
  }

  static std::size_t TrimEnd(std::u32string_view p, std::size_t a, std::size_t b) {
    while (b > a && IsBreakSpace(p[b - 1])) --b;
    return b;
  }

  // Greedy filling over the places a line may break.
  void Wrap(std::u32string_view p, const std::vector<TextRun>& runs, float limit) {
    // Start and end of the paragraph frame the list, so neighbouring entries bound one unbreakable
    // stretch together with its trailing spaces.
    std::vector<std::size_t> breaks{0};
    for (std::size_t i = 1; i < p.size(); ++i) {
      if (CanBreakBetween(p[i - 1], p[i])) breaks.push_back(i);
    }
    breaks.push_back(p.size());
    std::size_t lineStart = 0;
    float lineWidth = 0.0f;
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
      std::size_t s = breaks[k], e = breaks[k + 1];
      std::size_t inner = TrimEnd(p, s, e);
      float without = MeasureRange(p, runs, s, inner);
      // Trailing spaces do not count against the limit: with 60 of 100 pixels used, a word of 45
      // starts a new line, one of 40 still fits. The first test keeps a stretch that already opens
      // the line from emitting an empty one before it.
      if (lineStart != s && lineWidth + without > limit) {
        EmitLine(p, runs, lineStart, TrimEnd(p, lineStart, s));
        lineStart = s;
        lineWidth = 0.0f;
      }
      if (lineStart == s && without > limit && inner - s > 1) {
        lineStart = BreakWord(p, runs, s, inner, limit);
        // BreakWord has emitted the front of the word, so the width restarts from what is left of
        // it, spaces included, and the addition below is skipped.
        lineWidth = MeasureRange(p, runs, lineStart, e);
        continue;
      }
      lineWidth += inner == e ? without : MeasureRange(p, runs, s, e);
    }
    EmitLine(p, runs, lineStart, p.size());
  }

  // A word wider than the box breaks between characters; returns where its last, fitting part starts.
  std::size_t BreakWord(std::u32string_view p, const std::vector<TextRun>& runs, std::size_t from, std::size_t inner,
                        float limit) {
    while (from < inner && MeasureRange(p, runs, from, inner) > limit) {
      std::size_t lo = from + 1, hi = inner;  // the longest prefix that fits, at least one
      while (lo < hi) {
        // Rounding up lets the search finish: with lo 4 and hi 5, mid is 5, while rounding down
        // would give 4 again and loop forever. Starting at from + 1 takes at least one character
        // even when it is wider than the limit.
        std::size_t mid = lo + (hi - lo + 1) / 2;
        if (MeasureRange(p, runs, from, mid) <= limit) lo = mid;
        else hi = mid - 1;
      }
      EmitLine(p, runs, from, lo);
      from = lo;
    }
    return from;
  }

  void EmitLine(std::u32string_view p, const std::vector<TextRun>& runs, std::size_t a, std::size_t b) {
    TextLine line;
    std::vector<int> levels;
    for (const TextRun& run : runs) {
      std::size_t lo = std::max(run.begin, a), hi = std::min(run.end, b);
      if (lo >= hi) continue;
      TextPiece piece;
      piece.font = run.font;
      piece.script = run.script;
      piece.rightToLeft = run.rightToLeft();
      piece.utf8 = EncodeUtf8(p.substr(lo, hi - lo));
      piece.blank = AllSpaces(p.substr(lo, hi - lo));
      piece.width = MeasurePart(p, run, lo, hi, &piece.height);
      line.pieces.push_back(std::move(piece));
      levels.push_back(run.level);
    }
    std::vector<std::size_t> order = VisualOrder(levels);
    std::vector<TextPiece> visual;
    visual.reserve(order.size());
    // Pieces are moved out, so the order has to name each index once. Placement follows the
    // reordering because x runs from left to right on screen.
    for (std::size_t i : order) visual.push_back(std::move(line.pieces[i]));
    line.pieces = std::move(visual);
    PlacePieces(line);
    layout_.size.x = std::max(layout_.size.x, line.width);
    layout_.size.y += line.height;
    layout_.lines.push_back(std::move(line));
  }

  // Pieces side by side on one baseline.
  void PlacePieces(TextLine& line) {
    // Fonts for scripts with tall marks (Arabic) ask for twice the em in
    // line height; lines keep to about one and a half, the marks may reach
    // past the line into the space around it.
    float ascent = 0.0f, descent = 0.0f;
    auto addMetrics = [&](TTF_Font* f) {
      const float em = static_cast<float>(size_);
      float a = f ? static_cast<float>(TTF_FontAscent(f)) : em * 0.8f;
      float d = f ? static_cast<float>(-TTF_FontDescent(f)) : em * 0.2f;
      // At size 20 the ascent is capped at 21 and the descent at 9, so a line is at most 30 high.
      ascent = std::max(ascent, std::min(a, std::ceil(em * 1.05f)));
      descent = std::max(descent, std::min(d, std::ceil(em * 0.45f)));
    };
    if (line.pieces.empty()) addMetrics(fonts_.Get(FontScript::Latin));
    for (const TextPiece& piece : line.pieces) addMetrics(fonts_.Get(piece.font));
    float x = 0.0f;
    for (TextPiece& piece : line.pieces) {
      TTF_Font* f = fonts_.Get(piece.font);
      piece.x = x;
      // Uses the font's full ascent, not the capped one, so baselines line up. With a font ascent
      // of 30 on a line ascent of 21, y is -9 and the piece begins above its line.
      piece.y = ascent - (f ? static_cast<float>(TTF_FontAscent(f)) : static_cast<float>(size_) * 0.8f);
      x += static_cast<float>(piece.width);
    }
    line.width = x;
    line.ascent = ascent;
    line.height = ascent + descent;
  }

  ParagraphFonts fonts_;
  int size_;
  bool& warnedShaping_;
  TextLayout layout_;
};

}  // namespace

TextLayout TextCache::Build(std::string_view utf8, int size, int wrapWidth, bool rightToLeft) {
  std::u32string all = DecodeUtf8(utf8);
  if (all.size() > limits_.maxCodePoints) {
    if (!warnedLong_) {
      Log::Warn("text: a text of {} characters was cut to {}", all.size(), limits_.maxCodePoints);
      warnedLong_ = true;
    }
    all.resize(limits_.maxCodePoints);
  }
  LineBuilder lines(fonts_, size, warnedShaping_);
  const GlyphTest hasGlyph = lines.HasGlyph();
  std::size_t start = 0;
  while (true) {
    std::size_t nl = all.find(U'\n', start);
    std::size_t stop = nl == std::u32string::npos ? all.size() : nl;
    // A view into the decoded text, which must not change while paragraphs are laid out. The text
    // after the last line feed counts as a paragraph even when empty, so "a\n" makes two lines.
    std::u32string_view p(all.data() + start, stop - start);
    lines.Paragraph(p, ItemizeParagraph(p, rightToLeft, hasGlyph), wrapWidth);
    if (nl == std::u32string::npos) break;
    start = nl + 1;
  }
  return lines.Take();
}

void TextCache::Render(TextPiece& piece, int size, Color color, std::size_t& bytes) {
  // Set before anything can fail, so a piece that cannot be rendered is not tried again on each
  // frame.
  piece.rendered = true;
  if (piece.blank || piece.utf8.empty() || (!renderer_ && !direct_)) return;
  TTF_Font* f = fonts_.Get(piece.font, size);
  if (!f) return;
  // Other texts may have used this font since the piece was measured, so its direction and script
  // are set anew.
  TTF_SetFontDirection(f, piece.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(f, piece.script);
  if (piece.width > kMaxTextureSide) {
    // Once: the same line comes back every frame.
    if (!warnedWide_) Log::Error("text: a line {} pixels wide is too wide to draw", piece.width);
    warnedWide_ = true;
    return;
  }
  SDL_Surface* surface = TTF_RenderUTF8_Blended(f, piece.utf8.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
  if (!surface) {
    Log::Error("text: rendering failed: {}", TTF_GetError());
    return;
  }
  if (direct_) {
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(surface);
      surface = converted;
      if (!surface) {
        Log::Error("text: cannot convert a rendered text: {}", SDL_GetError());
        return;
      }
    }
    piece.surface = surface;
  } else {
    piece.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!piece.texture) {
      Log::Error("text: no texture for a text: {}", SDL_GetError());
      SDL_FreeSurface(surface);
      return;
    }
    SDL_SetTextureBlendMode(piece.texture, SDL_BLENDMODE_BLEND);
  }
  // The real pixel size replaces the measured one, so the copy is not scaled. The line's width and
  // the positions of its other pieces keep their measured values.
  piece.width = surface->w;
  piece.height = surface->h;
  std::size_t b = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4;
  // The same amount goes to the entry and to the total, so that Free can later take off what this
  // entry added. A piece of 200 x 30 counts 24000 bytes.
  bytes += b;
  textureBytes_ += b;
  // A texture has its own copy of the pixels; in direct mode the piece keeps the surface until
  // Free.
  if (!direct_) SDL_FreeSurface(surface);
}

void TextCache::Draw(const Rect& box, std::string_view utf8, const TextStyle& style, const PixelClip* clip) {
  if (utf8.empty() || style.color.a == 0) return;
  // Rounded and limited as in SdlRenderer's measuring methods, so measured and drawn text have the
  // same size.
  const int size = std::clamp(RoundToInt(style.size), 1, 512);
  const int wrap = style.wrap && box.w >= 1.0f ? std::max(1, FloorToInt(box.w)) : 0;
  const Color c = style.color;
  const std::uint32_t packed =
      (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
  Entry& e = Find(utf8, size, wrap, style.rightToLeft, packed);
  TextLayout& layout = e.layout;

  float y = box.y;
  // A text taller than its box gets a negative offset and sticks out equally at top and bottom:
  // height 50 in a box of 40 starts 5 above it.
  if (style.valign == VAlign::Middle) y = box.y + (box.h - layout.size.y) * 0.5f;
  else if (style.valign == VAlign::Bottom) y = box.y + box.h - layout.size.y;
  for (TextLine& line : layout.lines) {
    float x = box.x;
    if (style.halign == HAlign::Center) x = box.x + (box.w - line.width) * 0.5f;
    else if (style.halign == HAlign::Right) x = box.x + box.w - line.width;
    for (TextPiece& piece : line.pieces) {
      if (!piece.rendered) Render(piece, size, c, e.bytes);
      // Rounding happens after the offsets are summed, so errors do not build up along a line.
      const int dx = RoundToInt(x + piece.x), dy = RoundToInt(y + piece.y);
      if (piece.surface && direct_) {
        Blend(direct_, piece.surface, dx, dy, clip);
      } else if (piece.texture) {
        SDL_Rect dst{dx, dy, piece.width, piece.height};
        SDL_RenderCopy(renderer_, piece.texture, nullptr, &dst);
      }
    }
    y += line.height;
  }
  // Rendering above may have raised the byte count, so the limits are applied again once the entry
  // is no longer in use.
  Trim();
}

}  // namespace Engine
