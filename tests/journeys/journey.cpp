/*
 * Runs one game client at a time against a development server in the same process and drives it
 * frame by frame for the journey tests. Start builds the backend, the app, the scenes and the
 * driver and records the client in running_; Stop takes them down again, the backend last. Until
 * advances the client through Frames, and waiting actions such as Click and WaitShown rest on it.
 * Look draws the live screen at two sizes through shared offscreen renderers. The server must be
 * up before SignIn, which adds an account to it, and before Start, which reads its port.
 */
#include "journeys/journey.h"

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <random>
#include <thread>
#include <utility>

#include "app/game_screens.h"
#include "data/text.h"
#include "engine/log.h"
#include "engine/sdl/sdl_backend.h"
#include "net/sarnelle.h"
#include "net/threading.h"
#include "screens/home/ui_main.h"
#include "shell/game_scenes.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/thread_dispatcher.h"
#include "world/build_grid.h"
#include "world/building.h"
#include "support/sdl_offscreen.h"
#include "support/step_until.h"

namespace journey {

namespace {

// The offscreen SDL backends Look() draws through, one per size, made on
// first use and kept for the process: opening the fonts is slow.
class Offscreens final : public ::testing::Environment {
 public:
  static Offscreens& instance() {
    // The initialiser runs once however often instance() is called, so a single environment is
    // registered. It is made with new because gtest deletes what it is given; a static object
    // would be destroyed twice.
    static Offscreens* env = [] {
      auto* e = new Offscreens;
      ::testing::AddGlobalTestEnvironment(e);  // gtest owns it
      return e;
    }();
    return *env;
  }
  Engine::SdlBackend* At(Engine::Vec2 size) {
    // Whole pixels make the key, so sizes that differ only in a fraction share one backend.
    const auto key = std::make_pair(static_cast<int>(size.x), static_cast<int>(size.y));
    auto it = backends_.find(key);
    if (it == backends_.end()) it = backends_.emplace(key, Engine::SdlTest::Offscreen(key.first, key.second)).first;
    // The map keeps ownership; the pointer is good until TearDown clears the map.
    return it->second.get();
  }
  void TearDown() override { backends_.clear(); }

 private:
  std::map<std::pair<int, int>, std::unique_ptr<Engine::SdlBackend>> backends_;
};
// Registered before main runs the tests, so its TearDown comes before exit.
[[maybe_unused]] const bool g_offscreensRegistered = (Offscreens::instance(), true);

std::string SizeName(Engine::Vec2 s) {
  return std::to_string(static_cast<int>(s.x)) + "x" + std::to_string(static_cast<int>(s.y));
}

std::filesystem::path MakeTempDir() {
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (int i = 0; i < 100; ++i) {
    auto dir = base / ("basefront-journey-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::error_code ec;
    // create_directory returns false for a folder that already exists, so a name clash leads to
    // another try and never to a shared folder.
    if (std::filesystem::create_directory(dir, ec)) return dir;
  }
  return {};
}

}  // namespace

// While an owner is set, the frame was drawn by its renderer, so the pixels must be read from
// there. LookAt therefore saves before it resets DrawThrough.
bool JourneyBackend::SaveScreenshot(const std::string& path) {
  if (owner_) return owner_->SaveScreenshot(path);
  return HeadlessBackend::SaveScreenshot(path);
}

Journey::Journey() {
  // The ring keeps the newest 20000 messages and drops older ones. It belongs to the test and not
  // to a server, so ServerLog spans server restarts.
  serverSink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(20000);
  serverLogger_ = std::make_shared<spdlog::logger>("devserver-journey", serverSink_);
  // A new spdlog logger starts at info and would drop debug messages.
  serverLogger_->set_level(spdlog::level::debug);
}

Journey::~Journey() {
  if (!temp_.empty()) {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(temp_, ec);
  }
}

void Journey::TearDown() {
  // The client stops while its server still runs, and before clients_ is cleared, because running_
  // points into that list.
  if (running_) Stop(*running_);
  clients_.clear();
  StopServer();
}

// ---- the server

DevServer::Server::Options Journey::ServerOptions() const {
  DevServer::Server::Options o;
  o.logger = serverLogger_;
  return o;
}

void Journey::StartServer(DevServer::Server::Options options) {
  // The old server goes first, so two servers never hold the same database file at once.
  StopServer();
  // A logger set by the caller is kept; that server's messages then do not appear in ServerLog.
  if (!options.logger) options.logger = serverLogger_;
  server_ = std::make_unique<DevServer::Server>(std::move(options));
}

void Journey::StopServer() {
  if (!server_) return;
  server_->Stop();
  server_.reset();
}

std::string Journey::DbPath() {
  // The folder is made on the first call only. Later calls give the same path, which lets a second
  // server in the test open the first one's data.
  if (temp_.empty()) temp_ = MakeTempDir();
  return (temp_ / "devserver.db").string();
}

std::vector<std::string> Journey::ServerLog() const { return serverSink_->last_formatted(); }

// ---- clients

Client& Journey::NewClient(const std::string& name, Engine::Vec2 size) { return NewClient(name, language(), size); }

Client& Journey::NewClient(const std::string& name, const LanguageCase& lang, Engine::Vec2 size) {
  auto c = std::make_unique<Client>();
  c->name = name;
  c->language = lang;
  c->size = size;
  c->services = Engine::MakeMemoryServices("en");
  // The id follows from the name, so two clients of one test need different names to count as two
  // devices.
  c->services.deviceId = "journey-device-" + name;
  c->services.preferences->SetInt("language", static_cast<int>(lang.id));
  // The list holds pointers, so the returned reference stays valid when later clients make the
  // vector grow.
  clients_.push_back(std::move(c));
  return *clients_.back();
}

std::int64_t Journey::SignIn(Client& c, const std::string& playerName, const std::string& password) {
  if (!server_) {
    ADD_FAILURE() << "start the server before signing in";
    return 0;
  }
  const std::int64_t id = server_->AddAccount(playerName, password);
  // The name is stored encoded in the preferences, the password unencoded in the secret store,
  // both under Player's own keys.
  c.services.preferences->SetString(Player::username_key, Data::EncodeString(playerName));
  c.services.secrets->Set(Player::password_key, password);
  c.services.preferences->SetInt("tutorial", 1);
  return id;
}

void Journey::Start(Client& c) {
  if (running_) Stop(*running_);
  if (!server_) {
    ADD_FAILURE() << "start the server before a client";
    return;
  }
  // The app and the driver are built on references to the backend, so it has to exist first.
  c.backend = std::make_unique<JourneyBackend>(c.size);
  c.app = std::make_unique<Engine::App>(*c.backend, c.services);
  Shell::Attach(*c.app);
  // As the executable builds it (src/app/main.cpp).
  c.app->SetCanvasReference({1280.0f, 720.0f});  // the size PanelStyle::ScaleFor lays out for
  GameScenes::Options scenes;
  scenes.gameSceneLoadSeconds = 0.6f;
  scenes.buildScreens = BuildGameScreens;
  GameScenes::Register(*c.app, scenes);
  // The port is read at each start. A client has to be started again to reach a server that came
  // up on another port.
  Sarnelle::Client::SetInstanceSettings(Sarnelle::Settings("127.0.0.1", server_->port()));
  c.driver = std::make_unique<Engine::TestDriver>(*c.app, *c.backend);
  running_ = &c;
  c.app->LoadScene(GameScenes::kStartScene);
}

void Journey::Stop(Client& c) {
  // A client that was never started has no app, so Restart also works on a new one.
  if (!c.app) return;
  // The connection goes first, so nothing it queued reaches a destroyed app.
  Sarnelle::Client::DestroyInstance();
  // The driver refers to the app and the backend, so it is destroyed before both.
  c.driver.reset();
  c.app.reset();
  Sarnelle::Threading::UpdateMain();
  ThreadDispatcher::Shutdown();
  Shell::Detach();
  c.backend.reset();
  if (running_ == &c) running_ = nullptr;
}

Client& Journey::client() {
  if (!running_) {
    ADD_FAILURE() << "no client is running";
    static Client none;
    return none;
  }
  return *running_;
}

// ---- time

bool Journey::Until(const std::function<bool()>& cond, std::chrono::seconds deadline) {
  // With no client there is nothing to step: the condition is tested once and the deadline plays
  // no part.
  if (!running_) return cond();
  // The network and the server run on their own threads: a short rest
  // between frames lets them answer without the clock racing ahead.
  return testsupport::StepUntil(
      cond, [this] { Frames(1); }, std::chrono::duration_cast<std::chrono::milliseconds>(deadline),
      std::chrono::milliseconds(0));
}

// A frame is never shorter than a millisecond of wall clock: the game's
// own clocks (a placement's time, a SYNC's) count whole milliseconds, and a
// window's frames are 16 ms apart, so two frames never share one.
void Journey::Frames(int n) {
  if (!running_) return;
  for (int i = 0; i < n; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    running_->driver->Step();
  }
}

// Adding 0.5 rounds to the nearest frame, as the cast cuts off the fraction. At 1/60 s a frame,
// 0.33 s is 19.8 frames and becomes 20.
void Journey::Seconds(double seconds) { Frames(static_cast<int>(seconds / running_->driver->frameSeconds + 0.5)); }

bool Journey::AtHome() {
  const Player* p = Player::instanse();
  const UI_Main* hud = UI_Main::instanse();
  // Both objects can be null while scenes load, so each is tested before it is used.
  return p && p->connected() && !p->firstSyncPending() && hud && hud->isActive();
}

// ---- acting

bool Journey::Click(std::string_view path) {
  Engine::TestDriver& d = driver();
  if (!Until([&] { return d.CanClick(path).ok; }, std::chrono::seconds(30))) {
    // The reason is asked for again here, so it describes the widget at the deadline and not at
    // the first try.
    ADD_FAILURE() << "cannot click " << path << ": " << d.CanClick(path).reason;
    return false;
  }
  const auto r = d.Click(path);
  if (!r) ADD_FAILURE() << "cannot click " << path << ": " << r.reason;
  // One frame lets the app react to the click before the caller looks at the result.
  Frames(1);
  return r.ok;
}

bool Journey::Type(std::string_view path, std::string_view text, bool submit) {
  Engine::TestDriver& d = driver();
  if (!Until([&] { return d.CanClick(path).ok; }, std::chrono::seconds(30))) {
    ADD_FAILURE() << "cannot type into " << path << ": " << d.CanClick(path).reason;
    return false;
  }
  const auto r = d.Type(path, text, submit);
  if (!r) ADD_FAILURE() << "cannot type into " << path << ": " << r.reason;
  Frames(1);
  return r.ok;
}

bool Journey::WaitShown(std::string_view path, std::chrono::seconds deadline) {
  Engine::TestDriver& d = driver();
  if (Until([&] { return d.IsShown(path); }, deadline)) return true;
  ADD_FAILURE() << path << " is not shown";
  return false;
}

Engine::Vec2 Journey::CenterOf(std::string_view path) {
  Engine::Widget* w = Find(path);
  if (!w) {
    ADD_FAILURE() << "no widget " << path;
    return {};
  }
  const Engine::Rect r = w->ScreenRect();
  return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

bool Journey::DragWidget(std::string_view path, Engine::Vec2 to, int steps) {
  if (!WaitShown(path)) return false;
  // The centre is measured after the wait, since a widget's place may change until it is shown.
  driver().Drag(CenterOf(path), to, steps);
  Frames(1);
  return true;
}

bool Journey::Wheel(std::string_view path, float amount) {
  if (!WaitShown(path)) return false;
  driver().Scroll(CenterOf(path), amount);
  Frames(1);
  return true;
}

std::string Journey::ShownBox() {
  MessageBox* box = MessageBox::instance();
  // An index outside the list means that no box is chosen: with three layouts, only 0 to 2 pass.
  if (!box || box->layout() < 0 || box->layout() >= static_cast<int>(box->layouts().size())) return "";
  const std::string path = "MessageBox/" + box->layouts()[static_cast<std::size_t>(box->layout())].name;
  Engine::Widget* w = Find(path);
  // activeInHierarchy also covers the parents, so a chosen layout inside a hidden box gives "".
  return w && w->activeInHierarchy() ? path : "";
}

std::string Journey::BoxButton(int index) {
  MessageBox* box = MessageBox::instance();
  // A non-empty answer proves that the box exists and its layout index is in range; the lines
  // below rely on both.
  if (ShownBox().empty()) return "";
  const auto& buttons = box->layouts()[static_cast<std::size_t>(box->layout())].buttons;
  if (index < 0 || index >= static_cast<int>(buttons.size()) || !buttons[static_cast<std::size_t>(index)]) return "";
  return ShownBox() + "/" + buttons[static_cast<std::size_t>(index)]->name();
}

std::string Journey::WaitForBox(std::chrono::seconds deadline) {
  if (Until([this] { return !ShownBox().empty(); }, deadline)) return ShownBox();
  ADD_FAILURE() << "no message box came";
  return "";
}

BuildGrid* Journey::HomeGrid() { return app().FindObject<BuildGrid>(); }

Engine::Vec2 Journey::CellsOnScreen(int x, int y, int rows, int columns) {
  BuildGrid* grid = HomeGrid();
  if (!grid) {
    ADD_FAILURE() << "no home grid";
    return {};
  }
  // The camera turns the world position into pixels, so the result holds only until the camera
  // moves or zooms.
  return OnScreen(grid->GetCenterPosition(x, y, rows, columns));
}

Engine::Vec2 Journey::BuildingOnScreen(const Building& b) {
  return CellsOnScreen(b.currentX(), b.currentY(), b.rows(), b.columns());
}

std::string Journey::ShownTree(std::string_view path) {
  Engine::Widget* top = path.empty() ? &app().ui().root() : Find(path);
  if (!top) return "no widget " + std::string(path) + "\n";
  std::string out;
  std::function<void(Engine::Widget&)> walk = [&](Engine::Widget& w) {
    // A hidden widget ends its branch, so its children are not listed even when they are active
    // themselves.
    if (!w.activeSelf()) return;
    const Engine::Rect r = w.ScreenRect();
    if (&w != &app().ui().root()) {
      // Coordinates lose their fraction: a 100x40 widget at x 10.7, y 20 prints as [10,20 100x40].
      out += w.Path() + "  [" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) +
             " " + std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h)) + "]";
      const std::string text = driver().TextOf(w.Path());
      if (!text.empty()) out += " \"" + text + "\"";
      out += "\n";
    }
    for (Engine::Widget* c : w.children()) walk(*c);
  };
  walk(*top);
  return out;
}

// ---- looking

std::filesystem::path Journey::PngDir() const {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string suite = info ? info->test_suite_name() : "journey";
  std::string test = info ? info->name() : "test";
  // "Prefix/Suite" and "Test/lang": the language goes in the file name.
  if (auto slash = suite.rfind('/'); slash != std::string::npos) suite = suite.substr(slash + 1);
  // "StartEditAttackAndReadTheReport/fa" loses its "/fa", so the runs in all languages share one
  // folder.
  if (auto slash = test.find('/'); slash != std::string::npos) test = test.substr(0, slash);
  const char* env = std::getenv("BASEFRONT_JOURNEY_PNG");
  const std::filesystem::path base =
      env && *env ? std::filesystem::path(env) : std::filesystem::path(BASEFRONT_JOURNEY_PNG);
  return base / (suite + "." + test);
}

void Journey::Look(const std::string& step) {
  if (!running_) {
    ADD_FAILURE() << "Look(" << step << ") with no client running";
    return;
  }
  for (Engine::Vec2 size : {Engine::Vec2{1280.0f, 720.0f}, Engine::Vec2{1920.0f, 1080.0f}}) LookAt(step, size);
  // Back to the client's own size and recorded drawing.
  running_->backend->SetScreenSize(running_->size);
  // This frame lays the screen out at the restored size, so the next click finds widgets in their
  // usual places.
  Frames(1);
}

void Journey::LookAt(const std::string& step, Engine::Vec2 size) {
  Client& c = *running_;
  Engine::SdlBackend* sdl = Offscreens::instance().At(size);
  if (!sdl) {
    ADD_FAILURE() << "no offscreen SDL renderer at " << SizeName(size);
    return;
  }
  c.backend->SetScreenSize(size);
  // Renderer and owner come from the same backend, so the screenshot shows what was drawn.
  c.backend->DrawThrough(&sdl->sdlRenderer(), sdl);
  // One frame places the screen at the new size, the next one draws what
  // reacted to it in its update.
  Frames(2);
  const auto findings = c.driver->CheckLayout(Language::IsRTL(c.language.id));
  const std::string where = step + " (" + c.language.code + ", " + SizeName(size) + ")";
  EXPECT_TRUE(findings.empty()) << where << ":\n" << Engine::DescribeFindings(findings);
  std::error_code ec;
  // The error is not read here; a folder that cannot be made shows up as a failed screenshot
  // below.
  std::filesystem::create_directories(PngDir(), ec);
  const std::string file = (PngDir() / (step + "-" + c.language.code + "-" + SizeName(size) + ".png")).string();
  // EXPECT lets the function go on after a failure, so the recording renderer is put back in any
  // case.
  EXPECT_TRUE(c.backend->SaveScreenshot(file)) << file;
  c.backend->DrawThrough(nullptr, nullptr);
}

}  // namespace journey
