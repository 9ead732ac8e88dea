#pragma once
// A headless game for Player's tests: an App with a start scene (0, empty)
// and a game scene (1: message box, Player, fake screens), the real network
// client, and the development server in-process on a free port. Frames are
// stepped by hand; waits on the network step frames until a condition holds
// or a generous wall-clock deadline passes.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/codec.h"
#include "data/text.h"
#include "devserver/dev_server.h"
#include "engine/app.h"
#include "engine/headless_backend.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/test_driver.h"
#include "engine/text.h"
#include "net/sarnelle.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/thread_dispatcher.h"
#include "support/message_box_reader.h"
#include "support/step_until.h"

namespace playertest {

using namespace std::chrono_literals;

// Runs the network client's main-thread queue in every frame, as the game does.
class NetPump final : public Engine::Object {
 public:
  void Update() override { Sarnelle::Threading::UpdateMain(); }
};

struct FakeBuilding final : Seams::PlacedBuilding {
  Data::Building record;
  bool collecting = true;
  int adjusted = 0;
  Data::Building& Record() override { return record; }
  void SetCollecting(bool c) override { collecting = c; }
  void AdjustUI(bool) override { ++adjusted; }
};

struct FakeMain final : Engine::Tracked, Seams::MainScreen {
  bool active = true;
  int synced = 0;
  std::vector<int> unread;
  std::vector<Seams::UnconfirmedPlacement> unconfirmed;
  std::vector<FakeBuilding*> placed;
  bool isActive() const override { return active; }
  void ChangeUnreadBattleReports(int count) override { unread.push_back(count); }
  void DataSynced() override { ++synced; }
  std::vector<Seams::UnconfirmedPlacement> UnidentifiedBuildings() const override { return unconfirmed; }
  Seams::PlacedBuilding* FindPlacedBuilding(std::int64_t id) override {
    for (FakeBuilding* b : placed)
      if (b->record.databaseID == id) return b;
    return nullptr;
  }
};

struct FakeHud final : Engine::Tracked, Seams::HudView {
  std::vector<Seams::HudResources> resources;
  std::vector<Seams::HudProfile> profiles;
  int refreshed = 0;
  void ShowResources(const Seams::HudResources& v) override { resources.push_back(v); }
  void ShowProfile(const Seams::HudProfile& v) override { profiles.push_back(v); }
  void RefreshLabels() override { ++refreshed; }
};

struct FakeCloud final : Engine::Tracked, Seams::OpeningCloud {
  int played = 0;
  void PlayOn() override { ++played; }
};

struct FakeActive final : Engine::Tracked,
                          Seams::WarLayoutScreen,
                          Seams::TrainScreen,
                          Seams::SpellScreen,
                          Seams::ScoutScreen {
  bool active = false;
  int synced = 0;
  std::vector<std::pair<Data::Player, Data::BattleType>> opened;
  bool isActive() const override { return active; }
  bool IsOpen() const override { return active; }
  void DataSynced() override { ++synced; }
  void Sync() override { ++synced; }
  void Open(Data::Player player, Data::BattleType type, std::optional<Data::BattleReport>) override {
    opened.emplace_back(std::move(player), type);
  }
};

class PlayerGame : public ::testing::Test {
 protected:
  static constexpr const char* kDevice = "device-5c1e0d4b9a";

  void SetUp() override {
    Player::settings() = PlayerSettings{};
    Player::settings().supportGroupLink = "https://support.example/group";
    services = Engine::MakeMemoryServices("en");
    services.deviceId = kDevice;
    urls = static_cast<Engine::RecordingUrlOpener*>(services.urls.get());
    app = std::make_unique<Engine::App>(backend, services);
    driver = std::make_unique<Engine::TestDriver>(*app, backend);
    Shell::Attach(*app);
    app->Create<NetPump>("NetPump").KeepAcrossScenes();
    app->AddScene("start", [](Engine::App&) {});
    app->AddScene("game", [this](Engine::App& a) {
      a.Create<MessageBox>("MessageBox", a.ui().root());
      player = &a.Create<Player>("Player");
      if (registerScreens) {
        Shell::scene().screens.Put<Seams::MainScreen>(main);
        Shell::scene().screens.Put<Seams::HudView>(hud);
        Shell::scene().screens.Put<Seams::OpeningCloud>(cloud);
      }
      if (onGameScene) onGameScene(*player);
    });
  }

  void TearDown() override {
    app.reset();
    Sarnelle::Client::DestroyInstance();
    Sarnelle::Threading::UpdateMain();  // drops what the old client queued
    ThreadDispatcher::Shutdown();
    Shell::Detach();
    Player::settings() = PlayerSettings{};
  }

  // Stored account on this device.
  void StoreAccount(const std::string& name, const std::optional<std::string>& password) {
    if (!name.empty()) app->preferences().SetString(Player::username_key, Data::EncodeString(name));
    if (password) app->secrets().Set(Player::password_key, *password);
  }

  void StartServer() { server = std::make_unique<DevServer::Server>(); }

  // Connects the game's client to the server and waits for the handshake.
  void Connect() {
    ASSERT_TRUE(server);
    Sarnelle::Client::SetInstanceSettings(Sarnelle::Settings("127.0.0.1", server->port()));
    bool result = false;
    auto id = Sarnelle::OnConnectingToServerResult.Subscribe([&](bool ok) { result = ok; });
    Sarnelle::Connect();
    const bool done = WaitReal([&] {
      Sarnelle::Threading::UpdateMain();
      return result;
    });
    Sarnelle::OnConnectingToServerResult.Unsubscribe(id);
    ASSERT_TRUE(done) << "no handshake from the development server";
  }

  // Loads the game scene and runs its first frame: the Player has sent AUTH.
  void LoadGame() {
    app->LoadScene(1);
    driver->Step(2);
    ASSERT_NE(player, nullptr);
  }

  // Steps frames until cond holds or 10 s of wall-clock time pass.
  bool StepUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout = 10s) {
    return testsupport::StepUntil(
        cond, [this] { driver->Step(); }, timeout);
  }

  static bool WaitReal(const std::function<bool()>& cond, std::chrono::milliseconds timeout = 10s) {
    return testsupport::StepUntil(cond, {}, timeout);
  }

  // Logs in against the development server and waits for the first SYNC answer.
  void LogIn() {
    StartServer();
    Connect();
    LoadGame();
    ASSERT_TRUE(StepUntil([&] { return player->connected() && !player->firstSyncPending(); }))
        << "the log-in did not complete";
  }

  // Everything the client sent before this call has reached the server
  // when it returns (TCP keeps the order): sends the reserved BYUGOLD,
  // which the development server records, leaves unanswered and ignores.
  void Barrier() {
    const int before = server->Count(ToInt(RequestsID::BYUGOLD));
    Sarnelle::Packet p;
    p.Write(ToInt(RequestsID::BYUGOLD));
    p.Write(std::string("barrier"));
    Sarnelle::Sender::TCP_Send(p);
    ASSERT_TRUE(server->WaitForCount(ToInt(RequestsID::BYUGOLD), before + 1));
  }

  // Sends a CUSTOM frame from the server and steps until the client ran it
  // (a BYUGOLD round trip behind it proves it arrived and was handled).
  void ServerSends(const Sarnelle::Packet& body) {
    ASSERT_TRUE(server->SendCustom(body));
    // The frame ahead of this marker has been executed once the marker has.
    Sarnelle::Packet marker;
    marker.Write(std::int32_t{1000});  // an id nobody handles
    marker.Write(std::int32_t{++markers});
    const int want = markers;
    seenMarker = 0;
    auto sub = Sarnelle::OnPacketReceived.Subscribe([this](Sarnelle::Packet& p) {
      Sarnelle::Packet copy(p.Bytes().subspan(static_cast<std::size_t>(p.ReadPosition())));
      if (copy.UnreadLength() >= 8 && copy.ReadInt() == 1000) seenMarker = copy.ReadInt();
    });
    ASSERT_TRUE(server->SendCustom(marker));
    const bool ok = StepUntil([&] { return seenMarker == want; });
    Sarnelle::OnPacketReceived.Unsubscribe(sub);
    ASSERT_TRUE(ok) << "the client did not run the server's frame";
  }

  std::string BoxText(int layout) { return BoxReader::Text(layout); }
  std::string BoxButtonPath(int layout, int button = 0) { return BoxReader::ButtonPath(layout, button); }

  Engine::HeadlessBackend backend;
  Engine::Services services;
  Engine::RecordingUrlOpener* urls = nullptr;
  std::unique_ptr<Engine::App> app;
  std::unique_ptr<Engine::TestDriver> driver;
  std::unique_ptr<DevServer::Server> server;
  Player* player = nullptr;
  bool registerScreens = true;
  std::function<void(Player&)> onGameScene;
  FakeMain main;
  FakeHud hud;
  FakeCloud cloud;
  int markers = 0;
  int seenMarker = 0;
  Engine::LogCapture log;
};

}  // namespace playertest
