#pragma once
// Start here for the player journeys: a day of a player, played through the
// test driver against the development server in this process, with the game
// scene built exactly as the executable builds it.
//
//   class NewPlayer : public journey::Journey {};
//   TEST_P(NewPlayer, ...) {
//     StartServer();                        // options: town hall, clan helpers, ...
//     Start(NewClient("first"));            // its own services, at 1280x720
//     ASSERT_TRUE(Until([] { ... }));       // frames until it holds, or a deadline
//     ASSERT_TRUE(Click("Home/UI_Main/Shop"));
//     Look("shop");                         // layout check + PNGs of the screen
//   }
//   JOURNEY_IN_EVERY_LANGUAGE(NewPlayer);   // en, fa and zh
//
// Languages: the game decides its language once per scene and builds its
// texts then, so a screen cannot be switched in place. Each journey is
// value-parameterised instead: it plays once in English, Persian and Chinese,
// and Look() checks the screen in the language of the run.
//
// Sizes: clients step on a headless backend (recorded drawing, a clock that
// moves only when told). Look() resizes the live screen to 1280x720 and to
// 1920x1080, draws it through an offscreen SDL renderer of that size (real
// letters), runs the layout check with those letters, writes the PNG and
// goes back to the client's own size and recorded drawing. As in a resized
// window, the game's canvas keeps its 1280x720 layout and is scaled to the
// window (App::SetCanvasReference), letters shaped at the drawn size.
//
// PNGs: <build>/tests/journeys/png/<Suite>.<Test>/<step>-<lang>-<W>x<H>.png,
// or under $BASEFRONT_JOURNEY_PNG when it is set.
//
// Clients: the shell and the network client are one per process, so one
// client runs at a time. A Client keeps its services (preferences, secret
// store, device id) while stopped, so Restart() is a restart of the game on
// the same device, and a second player is a second Client started after the
// first stopped. The server keeps its state while clients come and go; with
// `database` set (DbPath()) it also survives StopServer()/StartServer().
//
// Waiting: Until() steps the running client's frames (1/60 s of its clock
// each) until the condition holds, with a wall-clock deadline long enough
// for a loaded machine and a sanitizer build. Click(), Type() and the rest
// first wait for their widget to be clickable, and fail the test with the
// driver's reason; they return false then, so write ASSERT_TRUE(Click(...)).

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "devserver/dev_server.h"
#include "engine/app.h"
#include "engine/headless_backend.h"
#include "engine/services.h"
#include "engine/test_driver.h"
#include "shell/language.h"

class BuildGrid;
class Building;

namespace journey {

struct LanguageCase {
  const char* code;  // "en", "fa", "zh": file names and test names
  Language::LanguageID id;
};
inline constexpr LanguageCase kEnglish{"en", Language::LanguageID::english};
inline constexpr LanguageCase kPersian{"fa", Language::LanguageID::persian};
inline constexpr LanguageCase kChinese{"zh", Language::LanguageID::chinese};
inline void PrintTo(const LanguageCase& l, std::ostream* os) { *os << l.code; }

// The headless backend, drawing through another renderer while Look() needs
// real letters and pixels.
class JourneyBackend final : public Engine::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  Engine::Renderer& renderer() override { return through_ ? *through_ : HeadlessBackend::renderer(); }
  bool SaveScreenshot(const std::string& path) override;
  // Null: back to the recording renderer.
  void DrawThrough(Engine::Renderer* renderer, Engine::Backend* owner) {
    through_ = renderer;
    owner_ = owner;
  }

 private:
  Engine::Renderer* through_ = nullptr;
  Engine::Backend* owner_ = nullptr;
};

// One device with the game on it.
struct Client {
  std::string name;
  LanguageCase language = kEnglish;
  Engine::Vec2 size{1280.0f, 720.0f};
  Engine::Services services;
  std::unique_ptr<JourneyBackend> backend;
  std::unique_ptr<Engine::App> app;
  std::unique_ptr<Engine::TestDriver> driver;
  bool running() const { return app != nullptr; }
};

class Journey : public ::testing::TestWithParam<LanguageCase> {
 protected:
  Journey();
  ~Journey() override;
  void TearDown() override;

  // The run's language (the parameter).
  const LanguageCase& language() const { return GetParam(); }

  // ---- the server
  DevServer::Server::Options ServerOptions() const;  // quiet logger, this run's db when UseDatabase()
  void StartServer(DevServer::Server::Options options);
  void StartServer() { StartServer(ServerOptions()); }
  void StopServer();
  DevServer::Server& server() { return *server_; }
  bool serverRunning() const { return server_ != nullptr; }
  // A database file in this test's temporary folder (removed at the end).
  std::string DbPath();
  // What the server logged (e-mail codes, refusals), oldest first.
  std::vector<std::string> ServerLog() const;

  // ---- clients
  // A new device in the run's language (or `lang`), not started.
  Client& NewClient(const std::string& name, Engine::Vec2 size = {1280.0f, 720.0f});
  Client& NewClient(const std::string& name, const LanguageCase& lang, Engine::Vec2 size = {1280.0f, 720.0f});
  // An account the server knows, stored on the device as the start scene
  // stores a new one, with the first-run tutorial already done: the game
  // goes straight to the base. Returns the account's id.
  std::int64_t SignIn(Client& c, const std::string& playerName, const std::string& password = "journey-password");
  // Starts the game on the device (the start scene), stopping the one running.
  void Start(Client& c);
  void Stop(Client& c);
  void Restart(Client& c) {
    Stop(c);
    Start(c);
  }
  // The running client; the test fails when none runs.
  Client& client();
  Engine::TestDriver& driver() { return *client().driver; }
  Engine::App& app() { return *client().app; }

  // ---- time
  // Frames until `cond` holds; false (and nothing more) at the deadline.
  bool Until(const std::function<bool()>& cond, std::chrono::seconds deadline = std::chrono::seconds(60));
  void Frames(int n);
  // Frames covering `seconds` of the client's clock (game time, not a wait).
  void Seconds(double seconds);
  // The client reached the base: connected, synced, the HUD shown.
  bool AtHome();
  // At home, and the opening clouds have parted: the base as a player sees
  // it once the game has opened (what Look() should show).
  bool WaitForHome() {
    return Until([this] { return AtHome() && !Shown("Home/cloudAni"); });
  }

  // ---- acting (each waits for its widget, then fails the test with the reason)
  bool Click(std::string_view path);
  bool Type(std::string_view path, std::string_view text, bool submit = false);
  // Mouse drag from the widget's centre to `to` (screen pixels).
  bool DragWidget(std::string_view path, Engine::Vec2 to, int steps = 12);
  void Drag(Engine::Vec2 from, Engine::Vec2 to, int steps = 12) { driver().Drag(from, to, steps); }
  void Tap(Engine::Vec2 at) { driver().Tap(at); }
  // The wheel over the widget's centre.
  bool Wheel(std::string_view path, float amount);
  // Waits for the widget to be shown (not necessarily clickable).
  bool WaitShown(std::string_view path, std::chrono::seconds deadline = std::chrono::seconds(30));
  bool Shown(std::string_view path) { return driver().IsShown(path); }
  std::string TextOf(std::string_view path) { return driver().TextOf(path); }
  // The centre of a widget on the screen; the test fails when it is missing.
  Engine::Vec2 CenterOf(std::string_view path);
  Engine::Widget* Find(std::string_view path) { return driver().Find(path); }
  // The path of the message box's layout on the screen ("MessageBox/..."),
  // or "" when no box is shown.
  std::string ShownBox();
  // The path of the shown box's button `index` (0 first), or "".
  std::string BoxButton(int index);
  // Waits for a box to show; its layout's path, or "" (and a failure).
  std::string WaitForBox(std::chrono::seconds deadline = std::chrono::seconds(30));

  // ---- the world on the screen (the running client's camera)
  BuildGrid* HomeGrid();
  Engine::Vec2 OnScreen(Engine::Vec3 world) { return app().camera().WorldToScreen(world); }
  // The centre of `rows` x `columns` cells from (x, y) on the home grid.
  Engine::Vec2 CellsOnScreen(int x, int y, int rows = 1, int columns = 1);
  // The centre of the cells a building stands on now.
  Engine::Vec2 BuildingOnScreen(const Building& building);

  // The shown widgets under `path` ("" the whole screen), one path a line
  // with its rectangle and text: what to read when writing a journey.
  std::string ShownTree(std::string_view path = "");

  // ---- looking
  // For the running client's screen as it is: the layout check at 1280x720
  // and at 1920x1080 with real letters, and a PNG of each. A finding fails
  // the test (not at once) with the step, the size and each widget path.
  void Look(const std::string& step);
  // This test's PNG folder.
  std::filesystem::path PngDir() const;

 private:
  void LookAt(const std::string& step, Engine::Vec2 size);

  std::filesystem::path temp_;
  std::unique_ptr<DevServer::Server> server_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> serverSink_;
  std::shared_ptr<spdlog::logger> serverLogger_;
  std::vector<std::unique_ptr<Client>> clients_;
  Client* running_ = nullptr;
};

}  // namespace journey

// Runs the journeys of `Suite` once in each language: Suite.Test/en, /fa, /zh.
#define JOURNEY_IN_EVERY_LANGUAGE(Suite)                                                         \
  INSTANTIATE_TEST_SUITE_P(                                                                      \
      , Suite, ::testing::Values(::journey::kEnglish, ::journey::kPersian, ::journey::kChinese), \
      [](const ::testing::TestParamInfo<::journey::LanguageCase>& info) { return std::string(info.param.code); })
