#pragma once
// A headless base for the war-layout editor: an App (1280 x 720) with a
// Player (disabled: its records are set by hand), the home grid and camera,
// the placement bar, a stand-in HUD that hands out the world's templates
// with Player's level-1 definitions, and the editor. BUILD and REPLACE are
// caught as bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/records.h"
#include "engine/app.h"
#include "engine/headless_backend.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/test_driver.h"
#include "net/packet.h"
#include "screens/home/ui_build.h"
#include "screens/home/ui_shop_seams.h"
#include "screens/social/ui_war_layout.h"
#include "shell/assets_bank.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/thread_dispatcher.h"
#include "support/shop_home_stand_in.h"
#include "support/wire_bytes.h"
#include "world/world.h"

namespace warlayouttest {

using Bytes = std::vector<std::uint8_t>;
using Data::BuildingID;
using WireBytes::BuildRequest;
using WireBytes::ReplaceRequest;

// A square footprint of size by size cells, at level 1.
inline Data::ServerBuilding Def(const char* id, int size) {
  Data::ServerBuilding d;
  d.id = id;
  d.level = 1;
  d.columns = size;
  d.rows = size;
  return d;
}

// Starts without templates: SetUp hands it the kinds the editor may place.
struct FakeHome : ShopStandIns::Home {
  FakeHome() : Home(std::vector<BuildingTemplate>{}) {}
};

class WarLayoutGame : public ::testing::Test {
 protected:
  WarLayoutGame() : backend({1280.0f, 720.0f}) {}

  void SetUp() override {
    // These two pointers are static and outlive a test, so a building left by an earlier one is
    // forgotten first.
    Building::setBuildInstanse(nullptr);
    Building::setSelectedInstanse(nullptr);
    // Both sinks fill the same list, which keeps the order in which the two kinds of request were
    // sent.
    UI_Build::SetSink([this](Sarnelle::Packet& p) { sent.push_back(p.ToArray()); });
    WorldRequests::SetSink([this](Sarnelle::Packet& p) { sent.push_back(p.ToArray()); });
    services = Engine::MakeMemoryServices("en");
    app = std::make_unique<Engine::App>(backend, services);
    driver = std::make_unique<Engine::TestDriver>(*app, backend);
    Shell::Attach(*app);

    player = &app->Create<Player>("Player");
    player->SetEnabled(false);
    // The wall has its definition even when it gets no template below, so a missing template is
    // the one thing that differs.
    player->initializationData.serverBuildings = {Def("townhall", 4), Def("cannon", 3), Def("wall", 1),
                                                  Def("goldmine", 3), Def("barracks", 3)};
    app->Create<SoundManager>("Sound", app->music(), app->effects(), app->preferences());
    app->Create<AssetsBank>("AssetsBank");
    grid = &app->Create<BuildGrid>("Grid");
    ApplyHomeGridLayout(*grid);
    camera = &app->Create<CameraController>("Camera");
    // Walls have no template here: a kind the HUD cannot make.
    for (BuildingID id :
         {BuildingID::townhall, BuildingID::cannon, BuildingID::goldmine, BuildingID::barracks, BuildingID::wall})
      if (id != BuildingID::wall || withWallTemplate) home.templates.push_back(BuildingTemplates::Make(id));
    // Registered once its templates are filled in, and before the bar and the editor are created.
    Shell::scene().screens.Put<Seams::Home>(home);

    layer = &app->ui().root().Add<Engine::Widget>("Screens");
    layer->Stretch();
    bar = &app->Create<UI_Build>("UI_Build", *layer);
    editor = &app->Create<UI_WarLayout>("UI_WarLayout", *layer);
    driver->Step();
  }

  void TearDown() override {
    // The app goes first, while the Shell and the sinks its objects may use are still in place.
    // The sinks capture this fixture and must be cleared before it dies.
    app.reset();
    ThreadDispatcher::Shutdown();
    Shell::Detach();
    UI_Build::SetSink(nullptr);
    WorldRequests::SetSink(nullptr);
  }

  // The home position is fixed and the war position is the caller's, so a test can tell which of
  // the two was used. The returned reference holds until the next Record, whose push_back may move
  // the records.
  Data::Building& Record(BuildingID id, std::int64_t databaseID, int warX, int warY, int level = 1) {
    Data::Building r;
    r.id = id;
    r.level = level;
    r.databaseID = databaseID;
    r.x = 20;
    r.y = 20;
    r.warX = warX;
    r.warY = warY;
    player->data.buildings.push_back(r);
    return player->data.buildings.back();
  }
  int Placed() const {
    int n = 0;
    // A handle may be empty or lead to a building already marked destroyed; neither counts as
    // placed.
    for (auto& b : grid->buildings)
      if (b && !b->destroyed()) ++n;
    return n;
  }
  Building* PlacedWith(std::int64_t databaseID) const { return grid->GetBuilding(databaseID); }
  UI_WarLayoutBuilding* Item(std::int64_t databaseID) const {
    for (auto& i : editor->buildingItems)
      if (i && !i->destroyed() && i->id() == databaseID) return i.get();
    return nullptr;
  }

  // SetUp reads this, so it has to be set earlier, for example in a derived fixture's constructor.
  bool withWallTemplate = false;
  // Declared before the app, which is built over the backend and the services and so must not
  // outlive them.
  Engine::HeadlessBackend backend;
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
  std::unique_ptr<Engine::TestDriver> driver;
  Player* player = nullptr;
  BuildGrid* grid = nullptr;
  CameraController* camera = nullptr;
  Engine::Widget* layer = nullptr;
  UI_Build* bar = nullptr;
  UI_WarLayout* editor = nullptr;
  FakeHome home;
  std::vector<Bytes> sent;
  Engine::LogCapture log;
};

}  // namespace warlayouttest
