/*
 * Joins SDL's window or offscreen surface, renderer, audio, events and clock behind one backend.
 * Create builds the parts in order of dependence, and the destructor takes them down so that
 * nothing outlives what it uses. Drawing goes through frames_, which wraps renderer_ and tells
 * Present whether there is anything new to show. Events go from SDL's queue through Translate,
 * which drops what is of no interest and converts pointer positions to pixels. The textInput_ flag
 * links the text input calls to pasting in Translate.
 */
#include "engine/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>
#include <string_view>

#include "engine/log.h"

namespace Engine {

namespace {

constexpr int kMaxSide = 16384;

// Whether an SDL renderer draws through a GL driver that renders on the CPU
// (no GPU: a virtual display, a server, a container).
bool DrawsOnCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  const std::string_view name = info.name;
  // A prefix test, so that names such as "opengles2" pass as well.
  if (name.substr(0, 6) != "opengl") return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!glGetString) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* text = glGetString(kGlRenderer);
  if (!text) return false;
  std::string driver(reinterpret_cast<const char*>(text));
  // The driver text is lowered to match the lowercase names below. The lambda takes unsigned char
  // because tolower is undefined for negative values.
  std::transform(driver.begin(), driver.end(), driver.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (driver.find(cpu) != std::string::npos) return true;
  return false;
}

InputEvent::Key KeyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_BACKSPACE: return InputEvent::Key::Backspace;
    case SDLK_DELETE: return InputEvent::Key::Delete;
    case SDLK_LEFT: return InputEvent::Key::Left;
    case SDLK_RIGHT: return InputEvent::Key::Right;
    case SDLK_HOME: return InputEvent::Key::Home;
    case SDLK_END: return InputEvent::Key::End;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return InputEvent::Key::Enter;
    case SDLK_ESCAPE: return InputEvent::Key::Escape;
    case SDLK_TAB: return InputEvent::Key::Tab;
    default: return InputEvent::Key::None;
  }
}

}  // namespace

// On an early return the unique_ptr destroys the half-built backend, so the destructor must cope
// with any part still being null.
std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlOptions& options) {
  std::unique_ptr<SdlBackend> b(new SdlBackend());
  const unsigned flags = SDL_INIT_EVENTS | (options.offscreen ? 0u : static_cast<unsigned>(SDL_INIT_VIDEO));
  if (SDL_InitSubSystem(flags) != 0) {
    Log::Error("sdl: cannot start ({})", SDL_GetError());
    return nullptr;
  }
  // Recorded only after SDL has started, so the destructor gives back just what was taken.
  b->subsystems_ = flags;
  // A size of 0 or less becomes 1, and anything above kMaxSide is cut to it.
  const int w = std::clamp(options.width, 1, kMaxSide);
  const int h = std::clamp(options.height, 1, kMaxSide);

  if (options.offscreen) {
    b->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!b->surface_) {
      Log::Error("sdl: no offscreen surface of {}x{} ({})", w, h, SDL_GetError());
      return nullptr;
    }
    b->sdlRenderer_ = SDL_CreateSoftwareRenderer(b->surface_);
  } else {
    b->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!b->window_) {
      Log::Error("sdl: no window ({})", SDL_GetError());
      return nullptr;
    }
    Uint32 rflags = SDL_RENDERER_ACCELERATED;
    if (options.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
    b->sdlRenderer_ = SDL_CreateRenderer(b->window_, -1, rflags);
    if (b->sdlRenderer_ && DrawsOnCpu(b->sdlRenderer_)) {
      // A GL driver without a GPU draws on the CPU with worker threads of its own, at several
      // times the cost of SDL's software renderer for our flat shapes; take the cheaper one.
      Log::Info("sdl: the GL driver draws on the CPU; drawing in software");
      // A window can have only one renderer at a time, so this one must go before the software one
      // is made. The null then leads into the fallback below.
      SDL_DestroyRenderer(b->sdlRenderer_);
      b->sdlRenderer_ = nullptr;
    }
    if (!b->sdlRenderer_) {
      Log::Warn("sdl: no accelerated renderer ({}); drawing in software", SDL_GetError());
      b->sdlRenderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    // SDL starts with text input on and the screen saver off; both wait to be asked for.
    SDL_StopTextInput();
    SDL_EnableScreenSaver();
  }
  if (!b->sdlRenderer_) {
    Log::Error("sdl: no renderer ({})", SDL_GetError());
    return nullptr;
  }
  b->renderer_ = std::make_unique<SdlRenderer>(b->sdlRenderer_, !options.offscreen, options.fonts, options.textCache);
  if (b->surface_) b->renderer_->FillDirectlyInto(b->surface_);
  // frames_ keeps drawing into *renderer_, so renderer_ must exist first and be destroyed later.
  b->frames_ = std::make_unique<FrameSkipRenderer>(*b->renderer_);
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(b->sdlRenderer_, &info) == 0 && info.name) b->rendererName_ = info.name;
  Log::Info("sdl: {} renderer", b->rendererName_);
  b->audio_ = std::make_unique<SdlAudio>(options.audio);
  b->start_ = SDL_GetPerformanceCounter();
  b->frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
  // Keeps RealTime from dividing by zero.
  if (!(b->frequency_ > 0.0)) b->frequency_ = 1.0;
  return b;
}

// Also runs for a backend that Create gave up on, which is why the raw handles are tested before
// use.
SdlBackend::~SdlBackend() {
  // Textures first, while their renderer lives; then the renderer, then its target.
  frames_.reset();
  renderer_.reset();
  audio_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) {
    // The screen saver setting belongs to SDL's video system rather than to the window, so it is
    // put back here.
    if (keepScreenOn_) SDL_EnableScreenSaver();
    if (textInput_) SDL_StopTextInput();
    SDL_DestroyWindow(window_);
  }
  if (surface_) SDL_FreeSurface(surface_);
  if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

// Gives real pixels, which on a high-density display can be more than the window's nominal size.
// Without a surface or window it is 0 by 0.
Vec2 SdlBackend::ScreenSize() const {
  if (surface_) return {static_cast<float>(surface_->w), static_cast<float>(surface_->h)};
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSizeInPixels(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// SDL reports the mouse in window units. With a 640x360 window backed by 1280x720 pixels, x = 100
// becomes 100 * 1280 / 640 = 200. A window side of 0 leaves the position unscaled instead of
// dividing by zero.
Vec2 SdlBackend::MouseToPixels(int x, int y) const {
  Vec2 p{static_cast<float>(x), static_cast<float>(y)};
  if (!window_) return p;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  Vec2 px = ScreenSize();
  if (ww > 0 && wh > 0) {
    p.x *= px.x / static_cast<float>(ww);
    p.y *= px.y / static_cast<float>(wh);
  }
  return p;
}

// Within the switch, break leads to the push at the end, while return drops the event or, for a
// paste, follows a push of its own.
void SdlBackend::Translate(const SDL_Event& e, std::vector<InputEvent>& out) const {
  InputEvent ev;
  switch (e.type) {
    case SDL_QUIT: ev.type = InputEvent::Type::Quit; break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // made up from a touch
      ev.type = InputEvent::Type::MouseMove;
      ev.position = MouseToPixels(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
      ev.position = MouseToPixels(e.button.x, e.button.y);
      ev.button = e.button.button;
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      // preciseY carries fractions of a step from fine wheels and touchpads; the whole-step y
      // serves when it is zero.
      float dy = e.wheel.preciseY != 0.0f ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
      // A purely sideways scroll has dy = 0 and ends here.
      if (dy == 0.0f || !std::isfinite(dy)) return;
      ev.type = InputEvent::Type::MouseWheel;
      ev.wheel = dy;
      ev.position = MouseToPixels(e.wheel.mouseX, e.wheel.mouseY);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // made up from the mouse
      if (!std::isfinite(e.tfinger.x) || !std::isfinite(e.tfinger.y)) return;
      ev.type = e.type == SDL_FINGERDOWN ? InputEvent::Type::TouchDown
                : e.type == SDL_FINGERUP ? InputEvent::Type::TouchUp
                                         : InputEvent::Type::TouchMove;
      Vec2 size = ScreenSize();
      // A touch at x = 0.25 on a 1280-pixel-wide screen lands at 320.
      ev.position = {e.tfinger.x * size.x, e.tfinger.y * size.y};
      ev.finger = static_cast<std::int64_t>(e.tfinger.fingerId);
      break;
    }
    case SDL_TEXTINPUT:
      ev.type = InputEvent::Type::TextInput;
      // strnlen keeps the read within SDL's fixed-size text array.
      ev.text.assign(e.text.text, strnlen(e.text.text, sizeof e.text.text));
      if (ev.text.empty()) return;
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode sym = e.key.keysym.sym;
      // Ctrl+V counts as a paste only while text input is on and the clipboard has text. Otherwise
      // V falls through to KeyOf, which has no entry for it, and is dropped.
      if (sym == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) && textInput_ && SDL_HasClipboardText()) {
        char* clip = SDL_GetClipboardText();
        if (clip) {
          ev.type = InputEvent::Type::TextInput;
          ev.text = clip;
          // SDL allocated the clipboard copy, so SDL_free must release it, after the text has been
          // copied into ev.
          SDL_free(clip);
          // A field takes one line; line breaks from the clipboard become spaces.
          std::replace(ev.text.begin(), ev.text.end(), '\n', ' ');
          // Each character is replaced by itself, so a Windows line break (\r\n) becomes two
          // spaces.
          std::replace(ev.text.begin(), ev.text.end(), '\r', ' ');
          if (!ev.text.empty()) out.push_back(std::move(ev));
        }
        return;
      }
      ev.type = InputEvent::Type::KeyDown;
      // Key repeats are not filtered, so a held Backspace gives one KeyDown after another.
      ev.key = KeyOf(sym);
      if (ev.key == InputEvent::Key::None) return;
      break;
    }
    default: return;
  }
  out.push_back(std::move(ev));
}

// Empties SDL's queue and appends to out without clearing it, so the caller decides when old
// events go.
void SdlBackend::PollEvents(std::vector<InputEvent>& out) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The window may have lost its pixels or changed its size: draw the next frame whole.
    if (e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET)
      frames_->Invalidate();
    Translate(e, out);
  }
}

void SdlBackend::Present() {
  // After a present, SDL's back buffer no longer has defined contents. Showing it again without a
  // new drawing could put garbage on screen, so a skipped frame is not presented and the window
  // keeps its last picture.
  if (window_ && frames_->drewLastFrame()) renderer_->Present();
}

bool SdlBackend::SaveScreenshot(const std::string& path) {
  PixelImage image = Capture();
  if (image.empty()) {
    Log::Error("screenshot: no frame to save to {}", path);
    return false;
  }
  // The surface borrows image.rgba instead of copying it, so image must live until
  // SDL_FreeSurface. Rows are width * 4 bytes apart, and RGBA32 means R, G, B, A in memory order
  // on any machine.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32, image.width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error("screenshot: {}", SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) Log::Error("screenshot: cannot write {}: {}", path, IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

// Seconds since Create. The subtraction is done on integers before the conversion to double, so a
// large counter value costs no precision.
double SdlBackend::RealTime() const { return static_cast<double>(SDL_GetPerformanceCounter() - start_) / frequency_; }

void SdlBackend::SetKeepScreenOn(bool on) {
  // Kept even when offscreen, so keepScreenOn() reports the request although no screen saver is
  // touched.
  keepScreenOn_ = on;
  if (!window_) return;
  if (on) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

void SdlBackend::StartTextInput() {
  // The flag is set without a window too, so events passed to Translate offscreen can still paste.
  textInput_ = true;
  if (window_) SDL_StartTextInput();
}

// Offscreen this is false, whatever touch devices the machine has.
bool SdlBackend::TouchSupported() const { return window_ && SDL_GetNumTouchDevices() > 0; }

void SdlBackend::StopTextInput() {
  textInput_ = false;
  if (window_) SDL_StopTextInput();
}

}  // namespace Engine
