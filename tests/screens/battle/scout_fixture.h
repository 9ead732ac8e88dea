#pragma once
// A headless game scene for the opponent search, the battle reports window
// and the scout and replay view: an App with a MessageBox, a SoundManager,
// an AssetsBank, a Player (never connected: answers are handed to its
// dispatcher as the server's bytes), the home grid and camera, a "Screens"
// layer, stand-ins for the HUD and the battle screen that record what they
// are asked, and every request caught as bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/codec.h"
#include "data/text.h"
#include "engine/app.h"
#include "engine/headless_backend.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/test_driver.h"
#include "net/packet.h"
#include "net/sarnelle.h"
#include "screens/battle/ui_scout_requests.h"
#include "screens/battle/ui_scout_seams.h"
#include "shell/assets_bank.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/thread_dispatcher.h"
#include "support/scout_home_stand_in.h"
#include "support/server_answer.h"
#include "support/wire_bytes.h"
#include "world/build_grid.h"
#include "world/building_templates.h"
#include "world/camera_controller.h"
#include "world/world_seams.h"

namespace scouttest {

using Bytes = std::vector<std::uint8_t>;
using WireBytes::PutInt;
using WireBytes::PutLong;

// The HUD as these screens see it: records every call.
struct FakeHome : ScoutStandIns::StillHome {
  bool active = true;
  bool elementsShown = true;
  std::vector<bool> statusCalls;
  std::vector<int> unreadCalls;

  bool isActive() const override { return active; }
  void SetStatus(bool status) override {
    statusCalls.push_back(status);
    active = status;
    elementsShown = status;
  }
  void ShowElements(bool shown) override { elementsShown = shown; }
  void ChangeUnreadBattleReports(int count) override { unreadCalls.push_back(count); }
};

// The battle screen's entry points.
struct FakeAttack : Engine::Tracked, ScoutSeams::Attack {
  struct Shown {
    Data::Player player;
    std::vector<Data::Building> buildings;
    std::int64_t defender = 0;
    Data::BattleType type = Data::BattleType::normal;
  };
  bool displayResult = true;
  std::vector<Shown> displayed;
  int noTargets = 0;

  bool Display(const Data::Player& player, const std::vector<Data::Building>& buildings, std::int64_t defender,
               Data::BattleType type) override {
    displayed.push_back({player, buildings, defender, type});
    return displayResult;
  }
  void NoTarget() override { ++noTargets; }
};

// One row of the battle reports list.
inline Data::BattleReportItem Report(std::int64_t id, std::int64_t attacker, std::int64_t defender, int stars,
                                     const std::string& name = "Rival", bool hasReply = true, int trophies = 12) {
  Data::BattleReportItem r;
  r.id = id;
  r.attacker = attacker;
  r.defender = defender;
  r.stars = stars;
  r.username = Data::EncodeString(name);
  r.hasReply = hasReply;
  r.trophies = trophies;
  return r;
}

// Ends a scene of these screens: the sink dropped, the App gone with its
// client and its queued work, the shell and the world's seams let go.
inline void CloseScene(std::unique_ptr<Engine::App>& app) {
  ScoutRequests::SetSink({});
  app.reset();
  Sarnelle::Client::DestroyInstance();
  Sarnelle::Threading::UpdateMain();
  ThreadDispatcher::Shutdown();
  Shell::Detach();
}

inline std::vector<Data::ServerBuilding> Definitions() { return ScoutStandIns::LevelOneDefinitions(); }

class ScoutGame : public ::testing::Test {
 protected:
  void SetUp() override {
    services = Engine::MakeMemoryServices("en");
    app = std::make_unique<Engine::App>(backend, services);
    driver = std::make_unique<Engine::TestDriver>(*app, backend);
    Shell::Attach(*app);
    ScoutRequests::SetSink([this](const Bytes& body) { sent.push_back(body); });
    app->Create<MessageBox>("MessageBox", app->ui().root());
    app->Create<SoundManager>("SoundManager", app->music(), app->effects(), app->preferences());
    app->Create<AssetsBank>("AssetsBank");
    player = &app->Create<Player>("Player");
    player->SetEnabled(false);  // no log-in, no SYNC: the tests answer by hand
    player->data.id = 100;
    player->data.name = Data::EncodeString("Me");
    player->initializationData.serverBuildings = Definitions();
    grid = &app->Create<BuildGrid>("Grid");
    ApplyHomeGridLayout(*grid);
    home.grid = grid;
    Shell::scene().screens.Put<Seams::Home>(home);
    app->Create<CameraController>("Camera");
    layer = &app->ui().root().Add<Engine::Widget>("Screens");
    layer->Stretch();
    Shell::scene().screens.Put<Seams::MainScreen>(home);
  }

  void TearDown() override { CloseScene(app); }

  void SetLanguage(Language::LanguageID id) { Language::instanse().SetLanguage(id); }

  // The server's answer, run through Player's dispatcher.
  void Answer(RequestsID id, const std::function<void(Sarnelle::Packet&)>& fields = {}) {
    ServerAnswer::Send(*player, id, fields);
  }

  std::vector<Bytes> SentOf(RequestsID id) const { return WireBytes::WithRequestId(sent, ToInt(id)); }

  int Clicks() {
    int n = 0;
    for (const auto& c : backend.recordingAudio().calls)
      if (c.what == "effect") ++n;
    return n;
  }

  // Gold as a synced total: one storage that holds it.
  void SetGold(int gold, int townhallLevel = 0) {
    Data::Player synced = player->data;
    synced.buildings.clear();
    if (townhallLevel > 0) {
      Data::Building th;
      th.id = Data::BuildingID::townhall;
      th.level = townhallLevel;
      synced.buildings.push_back(th);
    }
    Data::Building storage;
    storage.id = Data::BuildingID::goldstorage;
    storage.level = 1;
    storage.goldCapacity = 100'000'000;
    storage.goldStorage = gold;
    synced.buildings.push_back(storage);
    player->SyncData(synced);
  }

  Engine::HeadlessBackend backend;
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
  std::unique_ptr<Engine::TestDriver> driver;
  Engine::Widget* layer = nullptr;
  Player* player = nullptr;
  BuildGrid* grid = nullptr;
  FakeHome home;
  FakeAttack attack;
  std::vector<Bytes> sent;
  Engine::LogCapture log;
};

}  // namespace scouttest
