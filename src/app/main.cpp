// basefront: the game client. Wires a backend (an SDL window, SDL offscreen
// for --screenshot, or headless), the services of the profile, the server
// settings and the two scenes, then runs the frame loop.

#include <chrono>
#include <memory>
#include <thread>

#include <spdlog/spdlog.h>

#include "app/app_options.h"
#include "app/game_screens.h"
#include "engine/app.h"
#include "engine/headless_backend.h"
#include "engine/log.h"
#include "engine/test_driver.h"
#include "engine/sdl/sdl_backend.h"
#include "net/sarnelle.h"
#include "shell/game_scenes.h"
#include "shell/language.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/thread_dispatcher.h"

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds only: fontconfig and SDL's session-bus link keep a few
// allocations for the life of the process; our own leaks still count.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
#endif

namespace {

bool LoggedIn() {
  const Player* p = Player::instanse();
  return p && p->connected() && !p->firstSyncPending();
}

// The layout check on the screen as the window shows it, a few frames after
// the sync so that what reacts to it stands in place.
int CheckLayout(Engine::App& app) {
  for (int i = 0; i < 3; ++i) app.Frame();
  const auto findings = Engine::CheckLayout(app.ui(), app.renderer());
  for (const Engine::LayoutFinding& f : findings)
    Engine::Log::Error("layout: {} \"{}\": {}", f.path, f.text, f.problem);
  Engine::Log::Info("Layout check: {} finding(s)", findings.size());
  return findings.empty() ? 0 : 4;
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  std::optional<AppOptions> parsed = ParseAppOptions(argc, argv, exitCode);
  if (!parsed) return exitCode;
  const AppOptions& o = *parsed;
  spdlog::set_level(o.verbose ? spdlog::level::debug : spdlog::level::info);

  Engine::Services services = o.profileDir ? MakeProfileServices(*o.profileDir) : Engine::MakeDesktopServices();
  if (o.headless) services.urls = std::make_unique<Engine::RecordingUrlOpener>();
  if (o.language) services.preferences->SetInt("language", *o.language);

  Sarnelle::Client::SetInstanceSettings(o.server);
  Player::settings().supportGroupLink = o.supportGroupLink;
  Player::settings().downloadSource = o.downloadSource;
  Engine::Log::Info("Game server {}:{}", o.server.ip(), o.server.port());

  std::unique_ptr<Engine::Backend> backend;
  Engine::HeadlessBackend* headless = nullptr;
  if (o.headless) {
    auto b = std::make_unique<Engine::HeadlessBackend>(
        Engine::Vec2{static_cast<float>(o.width), static_cast<float>(o.height)});
    headless = b.get();
    backend = std::move(b);
  } else {
    Engine::SdlOptions sdl;
    sdl.offscreen = o.screenshot.has_value();
    sdl.width = o.width;
    sdl.height = o.height;
    sdl.audio = !sdl.offscreen;
    backend = Engine::SdlBackend::Create(sdl);
    if (!backend) return 1;
  }

  auto app = std::make_unique<Engine::App>(*backend, services);
  Shell::Attach(*app);
  // Laid out once for the design size; a resized window scales it.
  app->SetCanvasReference({1280.0f, 720.0f});  // the size PanelStyle::ScaleFor lays out for
  GameScenes::Options scenes;
  scenes.gameSceneLoadSeconds = 0.6f;
  scenes.buildScreens = BuildGameScreens;
  GameScenes::Register(*app, scenes);
  app->LoadScene(GameScenes::kStartScene);

  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration<double>(1.0 / 60.0);
  const auto began = Clock::now();
  auto last = began;
  bool shot = false;
  while (!app->quitRequested()) {
    const auto frameStart = Clock::now();
    if (headless) headless->Advance(std::chrono::duration<double>(frameStart - last).count());
    last = frameStart;
    app->Frame();
    const double elapsed = std::chrono::duration<double>(Clock::now() - began).count();
    if (o.screenshot && elapsed >= o.after) {
      shot = backend->SaveScreenshot(o.screenshot->string());
      if (shot) Engine::Log::Info("Saved {}", o.screenshot->string());
      exitCode = shot ? 0 : 1;
      break;
    }
    if (o.exitAfterLogin && LoggedIn()) {
      exitCode = o.checkLayout ? CheckLayout(*app) : 0;
      Engine::Log::Info("Logged in and synced; exiting");
      break;
    }
    if (o.timeout > 0.0 && elapsed >= o.timeout) {
      Engine::Log::Error("Timed out after {} s (scene {})", o.timeout, app->activeSceneName());
      exitCode = 3;
      break;
    }
    std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(period));
  }

  // The connection goes first, so no late event finds the scene half gone.
  Sarnelle::Client::DestroyInstance();
  app.reset();
  Sarnelle::Threading::UpdateMain();
  ThreadDispatcher::Shutdown();
  Shell::Detach();
  return exitCode;
}
