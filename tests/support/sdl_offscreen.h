#pragma once
// Helpers for the tests that draw through the SDL backend offscreen: the
// backend itself, the folder next to the test executable where the PNGs go,
// and pixel scans that tell whether a widget put ink where it stands.
// Header-only on purpose: only the test executables that link the SDL
// backend include it, so test_support itself never needs SDL.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/test_driver.h"
#include "support/step_until.h"

// LeakSanitizer reads lsan_sdl.supp (leaks inside system libraries that live
// for the whole process). Weak, so every drawing test file of an executable
// may include this header; a file that needs other options defines its own.
extern "C" __attribute__((weak, used)) const char* __lsan_default_options() {
  return "suppressions=" BASEFRONT_TEST_DATA "/../support/lsan_sdl.supp";
}

namespace Engine::SdlTest {

// `folder` next to the test executable, made if missing.
inline std::filesystem::path OutputDir(const std::string& folder = "sdl_output") {
  char* base = SDL_GetBasePath();
  std::filesystem::path dir = base ? std::filesystem::path(base) : std::filesystem::current_path();
  SDL_free(base);
  dir /= folder;
  std::filesystem::create_directories(dir);
  return dir;
}

// Where a picture called `name` is written.
inline std::string PngPath(const std::string& name) { return (OutputDir() / name).string(); }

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

// The layout check (test_driver.h) over the App's tree, letters measured by
// its SDL renderer; a failure lists every finding.
// `rightToLeftLanguage`: the screen is in Persian or Arabic (CheckLayout).
inline void ExpectLayoutFits(App& app, const std::string& where, bool rightToLeftLanguage = false) {
  const auto found = CheckLayout(app.ui(), app.renderer(), rightToLeftLanguage);
  EXPECT_TRUE(found.empty()) << where << ":\n" << DescribeFindings(found);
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

// Pixels inside `r` whose red, green and blue differ from `background` by
// more than `threshold` together: anti-aliased text edges count, noise not.
inline int CountInk(const PixelImage& image, const Rect& r, Color background, int threshold = 60) {
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  int count = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
      const Color c = image.At(x, y);
      if (d(c.r, background.r) + d(c.g, background.g) + d(c.b, background.b) > threshold) ++count;
    }
  return count;
}

// Draws a frame, writes it to the picture `name` and returns what was drawn.
inline PixelImage SaveFrame(App& app, SdlBackend& backend, const std::string& name) {
  app.Frame();
  const std::string file = PngPath(name);
  EXPECT_TRUE(backend.SaveScreenshot(file)) << file;
  return backend.Capture();
}

// Frames until `done` holds; false once `seconds` of wall clock have gone by.
// The offscreen clock is real time, so waits are on conditions, not counts.
inline bool FramesUntil(App& app, const std::function<bool()>& done, int seconds = 10) {
  return testsupport::StepUntil(
      done, [&app] { app.Frame(); }, std::chrono::seconds(seconds), std::chrono::milliseconds(5));
}

}  // namespace Engine::SdlTest
