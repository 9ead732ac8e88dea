#pragma once
// Helpers for the SDL backend tests: an offscreen backend, pixel scans and
// the folder next to the test executable where the PNGs are written.

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/sdl/sdl_backend.h"

// Points LeakSanitizer at lsan_sdl.supp (leaks inside system libraries).
// Expand once per test executable, outside any namespace.
#define BASEFRONT_SDL_LSAN_SUPPRESSIONS()                                  \
  extern "C" __attribute__((used)) const char* __lsan_default_options() { \
    return "suppressions=" BASEFRONT_TEST_DATA "/../engine/lsan_sdl.supp"; \
  }

namespace Engine::SdlTest {

inline std::filesystem::path OutputDir() {
  char* base = SDL_GetBasePath();
  std::filesystem::path dir = base ? std::filesystem::path(base) : std::filesystem::current_path();
  SDL_free(base);
  dir /= "sdl_output";
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::unique_ptr<SdlBackend> Offscreen(int w = 640, int h = 400, FontChoices fonts = {},
                                             TextCacheLimits limits = {}) {
  SdlOptions o;
  o.offscreen = true;
  o.width = w;
  o.height = h;
  o.audio = false;
  o.fonts = std::move(fonts);
  o.textCache = limits;
  return SdlBackend::Create(o);
}

inline bool Near(Color a, Color b, int tolerance = 2) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

// Bounding box of the pixels that differ from `background` inside `area`.
struct Ink {
  int count = 0;
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool any() const { return count > 0; }
};

inline Ink FindInk(const PixelImage& img, Color background, int x0, int y0, int x1, int y1, int tolerance = 24) {
  Ink ink;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (Near(img.At(x, y), background, tolerance)) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

inline Ink FindInk(const PixelImage& img, Color background, const Rect& r, int tolerance = 24) {
  return FindInk(img, background, static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.w),
                 static_cast<int>(r.y + r.h), tolerance);
}

}  // namespace Engine::SdlTest
