#pragma once
// Start here for the SDL backend: a Backend over SDL2. Two modes:
// - a window (resizable), drawn with the first SDL renderer that works;
// - offscreen: the SDL software renderer into a surface of a given size.
//   No display is needed (only SDL's event queue is started), so tests and
//   tools can draw any screen and save it as a PNG.
// Text goes through SDL2_ttf with HarfBuzz shaping and a font per script
// found with fontconfig (sdl_renderer.h, text_cache.h); sound through
// SDL2_mixer (sdl_audio.h), silent when no device opens.
//
// Input: mouse and touch stay apart. Mouse events SDL makes up from touches
// and touch events it makes up from the mouse are dropped; finger positions
// come as fractions of the window and leave here in pixels.
//
// Main thread only. One backend per process at a time is the expected use
// (SDL's subsystems are counted, so a second one works but shares them).
// Create returns null with a logged error when SDL cannot start.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame_skip_renderer.h"
#include "engine/platform.h"
#include "engine/sdl/font_library.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/sdl/text_cache.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace Engine {

struct SdlOptions {
  bool offscreen = false;
  int width = 1280, height = 720;  // window or surface size in pixels
  std::string title = "Basefront";
  bool vsync = true;
  bool audio = true;  // false: silent without trying a device
  FontChoices fonts;
  TextCacheLimits textCache;
};

class SdlBackend final : public Backend {
 public:
  static std::unique_ptr<SdlBackend> Create(const SdlOptions& options);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  void PollEvents(std::vector<InputEvent>& out) override;
  // Frames equal to the last one drawn are not drawn again (nor shown).
  Renderer& renderer() override { return *frames_; }
  AudioOutput& audio() override { return *audio_; }
  Vec2 ScreenSize() const override;
  void Present() override;
  bool SaveScreenshot(const std::string& path) override;
  double RealTime() const override;
  void SetKeepScreenOn(bool on) override;
  void StartTextInput() override;
  void StopTextInput() override;
  bool TouchSupported() const override;

  // The last frame drawn, read back from the renderer.
  PixelImage Capture() { return renderer_->Capture(); }
  SdlRenderer& sdlRenderer() { return *renderer_; }
  FrameSkipRenderer& frameSkip() { return *frames_; }
  // The SDL renderer in use ("software", "opengl", ...).
  const std::string& rendererName() const { return rendererName_; }
  SdlAudio& sdlAudio() { return *audio_; }
  SDL_Window* window() const { return window_; }
  bool offscreen() const { return surface_ != nullptr; }
  bool keepScreenOn() const { return keepScreenOn_; }
  bool textInputActive() const { return textInput_; }

  // Turns one SDL event into input events (none for events of no interest).
  void Translate(const SDL_Event& event, std::vector<InputEvent>& out) const;

 private:
  SdlBackend() = default;
  Vec2 MouseToPixels(int x, int y) const;

  unsigned subsystems_ = 0;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<FrameSkipRenderer> frames_;
  std::string rendererName_;
  std::unique_ptr<SdlAudio> audio_;
  bool imageReady_ = false;
  std::uint64_t start_ = 0;
  double frequency_ = 1.0;
  bool keepScreenOn_ = false;
  bool textInput_ = false;
};

}  // namespace Engine
