#pragma once
// The whole client, headless: the App with the game's two scenes as the
// executable wires them (GameScenes), the real network client, and the
// development server in-process on a free port. A test drives the start
// screen as a person would (TestDriver clicks and types); waits on the
// network step frames until a condition holds or a generous wall-clock
// deadline passes.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/text.h"
#include "devserver/dev_server.h"
#include "engine/app.h"
#include "engine/headless_backend.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/test_driver.h"
#include "net/sarnelle.h"
#include "shell/game_scenes.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/start_loading.h"
#include "shell/thread_dispatcher.h"
#include "support/message_box_reader.h"
#include "support/step_until.h"
#include "support/wire_bytes.h"
#include "support/game_client.h"

namespace starttest {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using WireBytes::PutInt;
using WireBytes::PutString;

inline constexpr const char* kDevice = "device-7f3a19c2e4";
inline constexpr const char* kSupportLink = "https://support.example/join";

// Paths of the start screen's widgets.
namespace path {
inline constexpr const char* kPanel = "Start/AuthPanel";
inline constexpr const char* kLog = "Start/AuthPanel/Log";
inline constexpr const char* kName = "Start/AuthPanel/Fields/Name";
inline constexpr const char* kPassword = "Start/AuthPanel/Fields/Password";
inline constexpr const char* kEmail = "Start/AuthPanel/Fields/Email";
inline constexpr const char* kCode = "Start/AuthPanel/Fields/Code";
inline constexpr const char* kCreate = "Start/AuthPanel/Buttons/Create";
inline constexpr const char* kRecover = "Start/AuthPanel/Buttons/Recover";
inline constexpr const char* kConfirm = "Start/AuthPanel/Buttons/Confirm";
inline constexpr const char* kCancel = "Start/AuthPanel/Buttons/Cancel";
inline constexpr const char* kLoadingPanel = "Start/LoadingPanel";
inline constexpr const char* kBar = "Start/LoadingPanel/Bar/Fill";
}  // namespace path

class StartGame : public ::testing::Test {
 protected:
  void SetUp() override {
    Player::settings() = PlayerSettings{};
    Player::settings().supportGroupLink = kSupportLink;
    services = Engine::MakeMemoryServices(language);
    services.deviceId = kDevice;
    urls = static_cast<Engine::RecordingUrlOpener*>(services.urls.get());
    app = std::make_unique<Engine::App>(backend, services);
    driver = std::make_unique<Engine::TestDriver>(*app, backend);
    Shell::Attach(*app);
    GameScenes::Register(*app, scenes);
  }

  void TearDown() override {
    testsupport::StopGameClient(app);
    Player::settings() = PlayerSettings{};
  }

  void StartServer() {
    if (!server) server = std::make_unique<DevServer::Server>();
  }

  // Stores an account on this device, as account creation would.
  void StoreAccount(const std::string& name, const std::optional<std::string>& password) {
    if (!name.empty()) app->preferences().SetString(Player::username_key, Data::EncodeString(name));
    if (password) app->secrets().Set(Player::password_key, *password);
  }

  // Loads the start scene against the server (or `port`) and waits until
  // it has its connection result.
  void Launch(std::optional<std::uint16_t> port = std::nullopt) {
    if (!port) {
      StartServer();
      port = server->port();
    }
    Sarnelle::Client::SetInstanceSettings(Sarnelle::Settings("127.0.0.1", *port));
    app->LoadScene(GameScenes::kStartScene);
    ASSERT_TRUE(StepUntil([&] {
      StartLoading* s = StartLoading::instanse();
      return MessageBox::isActive() || (s && (s->loading() || driver->IsShown(path::kPanel)));
    })) << "the start scene had no connection result";
  }

  // Steps frames until cond holds or 10 s of wall-clock time pass.
  bool StepUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout = 10s) {
    return testsupport::StepUntil(
        cond, [this] { driver->Step(); }, timeout);
  }

  bool InGame() {
    const Player* p = Player::instanse();
    return app->activeScene() == GameScenes::kGameScene && p && p->connected() && !p->firstSyncPending();
  }
  bool WaitInGame() {
    return StepUntil([&] { return InGame(); });
  }

  // Everything the client sent before has reached the server when this
  // returns (TCP keeps order): the reserved BYUGOLD is recorded, left
  // unanswered and changes nothing.
  void Barrier() {
    const int before = server->Count(ToInt(RequestsID::BYUGOLD));
    Sarnelle::Packet p;
    p.Write(ToInt(RequestsID::BYUGOLD));
    p.Write(std::string("barrier"));
    Sarnelle::Sender::TCP_Send(p);
    ASSERT_TRUE(server->WaitForCount(ToInt(RequestsID::BYUGOLD), before + 1));
  }

  // The bodies (after the request id) of every request with this id.
  std::vector<Bytes> Bodies(RequestsID id) {
    std::vector<Bytes> out;
    for (const DevServer::Request& r : server->Received())
      if (r.id == ToInt(id)) out.push_back(r.body);
    return out;
  }

  void Click(const char* p) { ASSERT_TRUE(driver->Click(p)) << p << ": " << driver->CanClick(p).reason; }
  void Type(const char* p, const std::string& text) {
    ASSERT_TRUE(driver->Type(p, text)) << p << ": " << driver->CanClick(p).reason;
  }
  // Replaces a field's text the way a person would: select nothing, clear, type.
  void Retype(const char* p, const std::string& text) {
    auto* field = driver->Find(p) ? dynamic_cast<Engine::InputField*>(driver->Find(p)) : nullptr;
    ASSERT_NE(field, nullptr) << p;
    field->SetText("");
    Type(p, text);
  }
  std::string Log() { return driver->TextOf(path::kLog); }

  std::string BoxText() {
    MessageBox* box = MessageBox::instance();
    return box ? BoxReader::Text(box->layout()) : std::string();
  }
  std::string BoxButtonPath(int button = 0) { return BoxReader::ButtonPath(MessageBox::instance()->layout(), button); }

  std::string language = "en";
  GameScenes::Options scenes;
  Engine::HeadlessBackend backend;
  Engine::Services services;
  Engine::RecordingUrlOpener* urls = nullptr;
  std::unique_ptr<Engine::App> app;
  std::unique_ptr<Engine::TestDriver> driver;
  std::unique_ptr<DevServer::Server> server;
  Engine::LogCapture log;
};

}  // namespace starttest
