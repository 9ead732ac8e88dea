#include "engine/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/log.h"
#include "engine/math.h"

namespace Engine {

static_assert(sizeof(Color) == sizeof(SDL_Color) && offsetof(Color, r) == offsetof(SDL_Color, r) &&
                  offsetof(Color, a) == offsetof(SDL_Color, a),
              "vertex colours are handed to SDL as they are");

namespace {

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Rect& r) { return Finite(r.x) && Finite(r.y) && Finite(r.w) && Finite(r.h); }

// Every edge, corner and clip line goes to the pixel line at or left of
// (above) it, as SDL's software triangles do: shapes that share an edge then
// meet without gap or overlap, and a window shows what the offscreen PNG does.
int Snap(double v) { return FloorToInt(v); }

// Corners far off the surface need wider edge arithmetic than near ones.
__extension__ typedef __int128 Wide;

template <class I>
I FloorDiv(I a, I b) {
  const I q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
template <class I>
I CeilDiv(I a, I b) {
  return -FloorDiv<I>(-a, b);
}

// One pixel of `color` over d, as the direct rectangle fill blends it.
std::uint32_t Blend(std::uint32_t d, std::uint32_t a, std::uint32_t inv, std::uint32_t r, std::uint32_t g,
                    std::uint32_t b) {
  const std::uint32_t da = d >> 24, dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
  return ((a + (da * inv + 127) / 255) << 24) | (((r + dr * inv + 127) / 255) << 16) |
         (((g + dg * inv + 127) / 255) << 8) | ((b + db * inv + 127) / 255);
}

// A triangle of one colour with corners on whole pixels, filled straight into
// a 32-bit ARGB surface row by row: the pixels whose centres lie inside, and a
// centre on an edge only for the edge's top or left side, so that triangles
// sharing an edge cover each pixel once. Clipped to [x0, x1) x [y0, y1).
template <class I>
void FillTriangle(SDL_Surface* surface, const Vertex* v, int x0, int y0, int x1, int y1) {
  I px[3], py[3];
  for (int k = 0; k < 3; ++k) {
    px[k] = static_cast<I>(v[k].position.x);
    py[k] = static_cast<I>(v[k].position.y);
  }
  const I area = (px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0]);
  if (area == 0) return;
  if (area < 0) {
    std::swap(px[1], px[2]);
    std::swap(py[1], py[2]);
  }
  const Color c = v[0].color;
  if (c.a == 0) return;
  const int top = static_cast<int>(std::max<I>(y0, std::min({py[0], py[1], py[2]})));
  const int bottom = static_cast<int>(std::min<I>(y1, std::max({py[0], py[1], py[2]})));
  const int left = static_cast<int>(std::max<I>(x0, std::min({px[0], px[1], px[2]})));
  const int right = static_cast<int>(std::min<I>(x1, std::max({px[0], px[1], px[2]})));
  if (top >= bottom || left >= right) return;
  auto* base = static_cast<std::uint8_t*>(surface->pixels);
  const std::uint32_t opaque = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
  const std::uint32_t a = c.a, inv = 255u - c.a, r = c.r * a, g = c.g * a, b = c.b * a;
  for (int y = top; y < bottom; ++y) {
    // In doubled coordinates the centre (x + 1/2, y + 1/2) is (2x + 1, 2y + 1), and
    // each edge a->b keeps the centres where 2dx (2y + 1 - 2ay) - 2dy (2x + 1 - 2ax) >= 0
    // (> 0 for an edge that is neither top nor left).
    I lo = left, hi = right;
    for (int e = 0; e < 3 && lo < hi; ++e) {
      const int n = (e + 1) % 3;
      const I dx = px[n] - px[e], dy = py[n] - py[e];
      const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
      const I limit = 2 * dx * (2 * static_cast<I>(y) + 1 - 2 * py[e]) + 4 * dy * px[e] - (topLeft ? 0 : 1);
      const I slope = 2 * dy;  // the edge keeps slope * (2x + 1) <= limit
      if (slope == 0) {
        if (limit < 0) hi = lo;
      } else if (slope > 0) {
        hi = std::min<I>(hi, FloorDiv<I>(FloorDiv<I>(limit, slope) - 1, 2) + 1);
      } else {
        lo = std::max<I>(lo, CeilDiv<I>(CeilDiv<I>(limit, slope) - 1, 2));
      }
    }
    if (lo >= hi) continue;
    auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * surface->pitch);
    const auto from = static_cast<std::ptrdiff_t>(lo), to = static_cast<std::ptrdiff_t>(hi);
    if (c.a == 255) {
      std::fill(row + from, row + to, opaque);
    } else {
      for (std::ptrdiff_t x = from; x < to; ++x) row[x] = Blend(row[x], a, inv, r, g, b);
    }
  }
}

}  // namespace

Color PixelImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color{0, 0, 0, 0};
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return Color{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool frameTarget, FontChoices fonts, TextCacheLimits limits)
    : renderer_(renderer),
      useTarget_(frameTarget && renderer && SDL_RenderTargetSupported(renderer)),
      fonts_(std::move(fonts)),
      texts_(renderer, fonts_, limits) {
  if (frameTarget && !useTarget_) Log::Warn("render: no render targets; screenshots of a window read the screen");
}

SdlRenderer::~SdlRenderer() {
  texts_.Clear();
  if (target_) SDL_DestroyTexture(target_);
}

bool SdlRenderer::EnsureTarget() {
  SDL_SetRenderTarget(renderer_, nullptr);
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  if (!target_ || w != targetW_ || h != targetH_) {
    if (target_) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target_) {
      Log::Error("render: no frame texture of {}x{}: {}", w, h, SDL_GetError());
      useTarget_ = false;
      return false;
    }
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    targetW_ = w;
    targetH_ = h;
  }
  return SDL_SetRenderTarget(renderer_, target_) == 0;
}

void SdlRenderer::BeginFrame(Color clear) {
  if (!renderer_) return;
  if (useTarget_) EnsureTarget();
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipEmpty_ = false;
  clipOn_ = false;
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::EndFrame() {
  if (!renderer_) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipEmpty_ = false;
  clipOn_ = false;
  SDL_RenderFlush(renderer_);
}

void SdlRenderer::FillDirectlyInto(SDL_Surface* surface) {
  direct_ =
      surface && surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface) ? surface : nullptr;
  texts_.Clear();
  texts_.DrawDirectlyInto(direct_);
}

void SdlRenderer::FillRect(const Rect& rect, Color color) {
  if (!renderer_ || clipEmpty_ || color.a == 0 || !Finite(rect) || rect.w <= 0.0f || rect.h <= 0.0f) return;
  int x0 = Snap(rect.x), y0 = Snap(rect.y);
  int x1 = Snap(static_cast<double>(rect.x) + rect.w), y1 = Snap(static_cast<double>(rect.y) + rect.h);
  if (x1 <= x0 || y1 <= y0) return;
  if (direct_) {
    // What SDL queued goes first, then the rectangle in place.
    SDL_RenderFlush(renderer_);
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, direct_->w), y1 = std::min(y1, direct_->h);
    if (clipOn_) {
      x0 = std::max(x0, clipX0_), y0 = std::max(y0, clipY0_);
      x1 = std::min(x1, clipX1_), y1 = std::min(y1, clipY1_);
    }
    if (x1 <= x0 || y1 <= y0) return;
    const std::size_t width = static_cast<std::size_t>(x1 - x0);
    auto* base = static_cast<std::uint8_t*>(direct_->pixels);
    if (color.a == 255) {
      const std::uint32_t px = 0xFF000000u | (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | color.b;
      for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * direct_->pitch) + x0;
        std::fill_n(row, width, px);
      }
      return;
    }
    const std::uint32_t a = color.a, inv = 255u - color.a;
    const std::uint32_t r = color.r * a, g = color.g * a, b = color.b * a;
    for (int y = y0; y < y1; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * direct_->pitch) + x0;
      for (std::size_t i = 0; i < width; ++i) row[i] = Blend(row[i], a, inv, r, g, b);
    }
    return;
  }
  // Opaque fills skip blending: the software path blends pixel by pixel even at full alpha.
  SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderFillRect(renderer_, &r);
}

void SdlRenderer::Triangles(std::span<const Vertex> vertices) {
  if (!renderer_ || clipEmpty_) return;
  const std::size_t count = vertices.size() - vertices.size() % 3;
  snapped_.clear();
  for (std::size_t i = 0; i < count; i += 3) {
    bool finite = true;
    for (std::size_t k = 0; k < 3; ++k)
      finite = finite && Finite(vertices[i + k].position.x) && Finite(vertices[i + k].position.y);
    if (!finite) continue;  // a corner at infinity or NaN drops its triangle only
    for (std::size_t k = 0; k < 3; ++k) {
      Vertex v = vertices[i + k];
      v.position = {static_cast<float>(Snap(v.position.x)), static_cast<float>(Snap(v.position.y))};
      snapped_.push_back(v);
    }
  }
  if (snapped_.empty()) return;
  if (direct_) {
    // SDL's software triangles cost most of a busy frame; ours fill whole rows. A
    // triangle whose corners differ in colour is shaded: that leaves the batch to SDL.
    bool flat = true;
    for (std::size_t i = 0; i < snapped_.size() && flat; i += 3) {
      const Color c = snapped_[i].color;
      for (std::size_t k = 1; k < 3; ++k) {
        const Color o = snapped_[i + k].color;
        flat = flat && o.r == c.r && o.g == c.g && o.b == c.b && o.a == c.a;
      }
    }
    if (flat) {
      SDL_RenderFlush(renderer_);
      int x0 = 0, y0 = 0, x1 = direct_->w, y1 = direct_->h;
      if (clipOn_) {
        x0 = std::max(x0, clipX0_), y0 = std::max(y0, clipY0_);
        x1 = std::min(x1, clipX1_), y1 = std::min(y1, clipY1_);
      }
      constexpr float kNear = 1 << 20;  // corners within this keep the edge arithmetic in 64 bits
      for (std::size_t i = 0; i < snapped_.size(); i += 3) {
        const Vertex* t = &snapped_[i];
        bool near = true;
        for (int k = 0; k < 3; ++k)
          near = near && std::fabs(t[k].position.x) < kNear && std::fabs(t[k].position.y) < kNear;
        if (near) FillTriangle<std::int64_t>(direct_, t, x0, y0, x1, y1);
        else FillTriangle<Wide>(direct_, t, x0, y0, x1, y1);
      }
      return;
    }
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  const int stride = static_cast<int>(sizeof(Vertex));
  if (SDL_RenderGeometryRaw(renderer_, nullptr, &snapped_[0].position.x, stride,
                            reinterpret_cast<const SDL_Color*>(&snapped_[0].color), stride, nullptr, 0,
                            static_cast<int>(snapped_.size()), nullptr, 0, 0) != 0) {
    Log::Error("render: triangles failed: {}", SDL_GetError());
  }
}

void SdlRenderer::DrawText(const Rect& box, std::string_view utf8, const TextStyle& style) {
  if (!renderer_ || clipEmpty_ || !Finite(box) || !Finite(style.size)) return;
  if (direct_) {
    SDL_RenderFlush(renderer_);
    PixelClip clip{clipX0_, clipY0_, clipX1_, clipY1_};
    texts_.Draw(box, utf8, style, clipOn_ ? &clip : nullptr);
    return;
  }
  texts_.Draw(box, utf8, style);
}

Vec2 SdlRenderer::MeasureText(std::string_view utf8, float size) {
  if (!Finite(size)) return {};
  return texts_.Layout(utf8, std::clamp(RoundToInt(size), 1, 512), 0, false).size;
}

Vec2 SdlRenderer::MeasureWrapped(std::string_view utf8, float size, float wrapWidth, bool rightToLeft) {
  if (!Finite(size) || !Finite(wrapWidth)) return {};
  // The same wrap width as drawing the text in a box that wide.
  const int wrap = wrapWidth >= 1.0f ? std::max(1, FloorToInt(wrapWidth)) : 0;
  return texts_.Layout(utf8, std::clamp(RoundToInt(size), 1, 512), wrap, rightToLeft).size;
}

void SdlRenderer::SetClip(std::optional<Rect> clip) {
  if (!renderer_) return;
  if (!clip) {
    clipEmpty_ = false;
    clipOn_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  if (!Finite(*clip)) {
    clipEmpty_ = true;
    return;
  }
  int x0 = Snap(clip->x), y0 = Snap(clip->y);
  int x1 = Snap(static_cast<double>(clip->x) + clip->w), y1 = Snap(static_cast<double>(clip->y) + clip->h);
  // SDL takes an empty rectangle as no clip at all, so an empty clip is ours to enforce.
  clipEmpty_ = x1 <= x0 || y1 <= y0;
  if (clipEmpty_) return;
  clipOn_ = true;
  clipX0_ = x0, clipY0_ = y0, clipX1_ = x1, clipY1_ = y1;
  SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::Present() {
  if (!renderer_) return;
  if (useTarget_ && target_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
  }
  SDL_RenderPresent(renderer_);
}

Vec2 SdlRenderer::OutputSize() const {
  if (!renderer_) return {};
  if (useTarget_ && target_) return {static_cast<float>(targetW_), static_cast<float>(targetH_)};
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

PixelImage SdlRenderer::Capture() {
  PixelImage image;
  if (!renderer_) return image;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  if (useTarget_ && target_) SDL_SetRenderTarget(renderer_, target_);
  int w = 0, h = 0;
  if (useTarget_ && target_) {
    w = targetW_, h = targetH_;
  } else {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  }
  if (w > 0 && h > 0) {
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), w * 4) != 0) {
      Log::Error("render: cannot read the frame back: {}", SDL_GetError());
      image = PixelImage{};
    }
  }
  if (useTarget_ && target_) SDL_SetRenderTarget(renderer_, previous);
  return image;
}

}  // namespace Engine
