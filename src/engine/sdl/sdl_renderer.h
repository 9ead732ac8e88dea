#pragma once
// Renderer over an SDL_Renderer: rectangles and triangles through
// SDL_RenderGeometry, clipping through the SDL clip rectangle, text through
// the text cache (SDL2_ttf with HarfBuzz shaping, a font per script).
// With a frame target (a window), each frame is drawn into a texture that
// Present copies to the screen, so the last frame can be read back at any
// time. Main thread only. Does not own the SDL_Renderer; destroy this first.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render.h"
#include "engine/sdl/font_library.h"
#include "engine/sdl/text_cache.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace Engine {

// Pixels read back from a frame: 8-bit RGBA, rows top to bottom.
struct PixelImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  Color At(int x, int y) const;
  bool empty() const { return width <= 0 || height <= 0; }
};

class SdlRenderer final : public Renderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, bool frameTarget, FontChoices fonts = {}, TextCacheLimits limits = {});
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void BeginFrame(Color clear) override;
  void EndFrame() override;
  void FillRect(const Rect& rect, Color color) override;
  void Triangles(std::span<const Vertex> vertices) override;
  void DrawText(const Rect& box, std::string_view utf8, const TextStyle& style) override;
  Vec2 MeasureText(std::string_view utf8, float size) override;
  Vec2 MeasureWrapped(std::string_view utf8, float size, float wrapWidth, bool rightToLeft) override;
  void SetClip(std::optional<Rect> clip) override;

  // Copies the frame to the screen and shows it.
  void Present();
  // The last frame drawn; empty with a logged error on failure.
  PixelImage Capture();
  // Size of what is drawn on, in pixels.
  Vec2 OutputSize() const;

  // Offscreen, the surface the software renderer draws into (32-bit ARGB).
  // Rectangles are then filled here directly: SDL's own fill pays several
  // microseconds per rectangle for its streaming stores, thirty times a
  // plain loop for widget-sized rectangles.
  void FillDirectlyInto(SDL_Surface* surface);

  SDL_Renderer* sdl() const { return renderer_; }
  FontLibrary& fonts() { return fonts_; }
  TextCache& texts() { return texts_; }

 private:
  bool EnsureTarget();

  SDL_Renderer* renderer_;
  bool useTarget_;
  SDL_Texture* target_ = nullptr;
  int targetW_ = 0, targetH_ = 0;
  bool clipEmpty_ = false;
  bool clipOn_ = false;
  int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
  SDL_Surface* direct_ = nullptr;
  FontLibrary fonts_;
  TextCache texts_;
  std::vector<Vertex> snapped_;
};

}  // namespace Engine
