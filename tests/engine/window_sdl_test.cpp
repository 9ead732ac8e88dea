// A real SDL window (run under Xvfb by scripts/test): events pumped from the
// display, frames drawn and read back, a resize followed, and the window
// flags that services ask for.

#include <SDL.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sdl/sdl_backend.h"
#include "support/sdl_offscreen.h"

namespace Engine {
namespace {

using SdlTest::FindInk;
using SdlTest::Near;

constexpr Color kBackground{10, 40, 80, 255};

// SDL loads the X11 and OpenGL libraries when a window opens and unloads
// them when the last one goes, so the leak checker at exit could not name
// the libraries that their few leaked bytes come from. Holding one video and
// one GL library reference for the whole run keeps them loaded and named,
// for the suppressions in lsan_sdl.supp.
class KeepVideoLibrariesLoaded : public ::testing::Environment {
 public:
  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);
  }
};
const auto* const kKeepVideo = ::testing::AddGlobalTestEnvironment(new KeepVideoLibrariesLoaded);

// Pumps events until `done` holds or a generous deadline passes.
bool PumpUntil(SdlBackend& b, std::vector<InputEvent>& events, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    b.PollEvents(events);
    if (done()) return true;
    SDL_WaitEventTimeout(nullptr, 10);
  }
  return done();
}

class SdlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SdlOptions o;
    o.width = 320;
    o.height = 240;
    o.title = "window test";
    o.vsync = false;
    o.audio = false;
    backend = SdlBackend::Create(o);
    ASSERT_TRUE(backend) << "no display; run under xvfb-run";
  }
  PixelImage Draw(const std::function<void(Renderer&)>& draw) {
    backend->renderer().BeginFrame(kBackground);
    draw(backend->renderer());
    backend->renderer().EndFrame();
    backend->Present();
    return backend->Capture();
  }
  std::unique_ptr<SdlBackend> backend;
};

TEST_F(SdlWindow, DrawsAFrameAndReadsItBack) {
  ASSERT_NE(backend->window(), nullptr);
  EXPECT_FALSE(backend->offscreen());
  EXPECT_EQ(backend->ScreenSize(), (Vec2{320, 240}));
  std::vector<InputEvent> events;
  backend->PollEvents(events);  // the window's own start-up events

  PixelImage img = Draw([](Renderer& r) {
    r.FillRect({20, 20, 60, 40}, {250, 200, 0, 255});
    Color c{0, 220, 120, 255};
    r.Triangles(std::vector<Vertex>{{{150, 20}, c}, {{250, 20}, c}, {{200, 100}, c}});
    TextStyle s;
    s.size = 28;
    s.color = {255, 255, 255, 255};
    r.DrawText({20, 140, 280, 60}, "Hi سلام 你好", s);
  });
  ASSERT_EQ(img.width, 320);
  ASSERT_EQ(img.height, 240);
  EXPECT_TRUE(Near(img.At(30, 30), {250, 200, 0, 255}));
  EXPECT_TRUE(Near(img.At(200, 40), {0, 220, 120, 255}));
  EXPECT_TRUE(Near(img.At(5, 5), kBackground));
  EXPECT_TRUE(FindInk(img, kBackground, 20, 140, 300, 200).any());
  // Presenting again shows the same frame; it can still be read after.
  backend->Present();
  EXPECT_EQ(backend->Capture().rgba, img.rgba);
  EXPECT_TRUE(backend->SaveScreenshot((SdlTest::OutputDir() / "window.png").string()));
}

TEST_F(SdlWindow, PumpsEventsAndFollowsAResize) {
  std::vector<InputEvent> events;
  // An event posted to SDL's queue comes out of PollEvents translated.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  auto sawQuit = [&] {
    for (auto& e : events) {
      if (e.type == InputEvent::Type::Quit) return true;
    }
    return false;
  };
  ASSERT_TRUE(PumpUntil(*backend, events, sawQuit));

  SDL_SetWindowSize(backend->window(), 400, 300);
  ASSERT_TRUE(PumpUntil(*backend, events, [&] { return backend->ScreenSize() == Vec2{400, 300}; }));
  PixelImage img = Draw([](Renderer& r) { r.FillRect({380, 280, 20, 20}, {255, 0, 0, 255}); });
  ASSERT_EQ(img.width, 400);
  ASSERT_EQ(img.height, 300);
  EXPECT_TRUE(Near(img.At(390, 290), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(img.At(10, 10), kBackground));
}

TEST_F(SdlWindow, ScreenSaverAndTextInputFollowTheCalls) {
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  backend->SetKeepScreenOn(true);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  backend->SetKeepScreenOn(false);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());

  EXPECT_FALSE(SDL_IsTextInputActive());
  backend->StartTextInput();
  EXPECT_TRUE(SDL_IsTextInputActive());
  backend->StopTextInput();
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_GE(backend->RealTime(), 0.0);
}

}  // namespace
}  // namespace Engine
