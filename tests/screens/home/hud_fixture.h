/*
 * SetUp builds the objects in dependency order and ends with one driver step, so a test body
 * starts from an app that has already run. A test then feeds state in through Sync or Unconfirmed
 * and reads it back from the grid, the panels and the captured requests. Time stands still unless
 * the test moves the clock member, which the Player reads through a callback. TearDown destroys
 * the app first, while the shell and the request sink are still in place.
 */
#pragma once
// A headless home base for the HUD, options, upgrade and info tests: an
// App with a Player (disabled: no log-in and no sync loop; its clock, its
// records and the definitions are set by hand), the sound manager, the icon
// bank, the home grid, the camera, the HUD and its panels. Requests written
// by the world and the panels are captured as bytes. Screen 1920 x 1080.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/records.h"
#include "engine/app.h"
#include "engine/headless_backend.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/test_driver.h"
#include "net/packet.h"
#include "world/world_seams.h"
#include "screens/home/ui_building_options.h"
#include "screens/home/ui_building_upgrade.h"
#include "screens/home/ui_info.h"
#include "screens/home/ui_main.h"
#include "screens/home/ui_selected_building.h"
#include "shell/assets_bank.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/thread_dispatcher.h"
#include "support/home_seams.h"
#include "support/wire_bytes.h"
#include "world/world.h"

namespace hudtest {

using Bytes = std::vector<std::uint8_t>;
using B = Data::BuildingID;
using WireBytes::OneLong;

// The size fills both columns and rows, and costs run gold, elixir, dark elixir, gems.
// Def(B::cannon, 2, 3, 500) is a 3 x 3 level 2 cannon for 500 gold with a build time of 60. An id
// without a name gives an empty string instead of throwing.
inline Data::ServerBuilding Def(B id, int level, int size, int gold = 0, int elixir = 0, int dark = 0, int gems = 0,
                                int buildTime = 60) {
  Data::ServerBuilding d;
  d.id = std::string(Data::NameOf(id).value_or(""));
  d.level = level;
  d.columns = size;
  d.rows = size;
  d.requiredGold = gold;
  d.requiredElixir = elixir;
  d.requiredDarkElixir = dark;
  d.requiredGems = gems;
  d.buildTime = buildTime;
  return d;
}

// Sets no size, storage or construction state; those keep the defaults of Data::Building.
inline Data::Building Record(B id, std::int64_t databaseID, int x, int y, int level = 1) {
  Data::Building r;
  r.id = id;
  r.databaseID = databaseID;
  r.x = x;
  r.y = y;
  r.level = level;
  return r;
}

class HudTest : public ::testing::Test {
 protected:
  // A stored language of -1 means that no preference is written. Zero is a real language number,
  // so it cannot serve as the mark for "none".
  explicit HudTest(std::string language = "en", int storedLanguage = -1)
      : language_(std::move(language)), storedLanguage_(storedLanguage) {}

  void SetUp() override {
    testsupport::ClearHomeSeams();
    // Set before the app exists, so requests written during creation land in sent too.
    WorldRequests::SetSink([this](Sarnelle::Packet& p) { sent.push_back(p.ToArray()); });
    services = Engine::MakeMemoryServices(language_);
    if (storedLanguage_ >= 0) services.preferences->SetInt("language", storedLanguage_);
    app = std::make_unique<Engine::App>(backend, services);
    driver = std::make_unique<Engine::TestDriver>(*app, backend);
    Shell::Attach(*app);

    player = &app->Create<Player>("Player");
    player->SetEnabled(false);
    // Reads the member on each call: a test that assigns clock moves the Player's time at once.
    // The two update times below are computed once and stay where they are.
    player->localClock = [this] { return clock; };
    player->lastUpdate = clock.AddSeconds(-10);
    player->lastUpdateSent = clock.AddSeconds(-5);
    // About 100,000,000 seconds ahead of the local clock, so code that mixes up the two times is
    // off by years.
    player->data.nowTime = Data::DateTime::FromUnixMilliseconds(1'700'000'000'000);
    auto& defs = player->initializationData.serverBuildings;
    for (int level = 1; level <= 10; ++level) defs.push_back(Def(B::townhall, level, 4, 1000 * level, 0, 0, 0, 3600));
    // These kinds stop at level 3, so a building of that level has no next definition, while a
    // town hall has one up to level 10.
    for (int level = 1; level <= 3; ++level) {
      defs.push_back(Def(B::goldmine, level, 3, 0, 150 * level));
      defs.push_back(Def(B::elixirmine, level, 3, 150 * level));
      defs.push_back(Def(B::goldstorage, level, 3, 0, 300 * level));
      defs.push_back(Def(B::elixirstorage, level, 3, 300 * level));
      defs.push_back(Def(B::armycamp, level, 4, 0, 250 * level));
      defs.push_back(Def(B::barracks, level, 3, 0, 200 * level));
      defs.push_back(Def(B::cannon, level, 3, 250 * level));
      defs.push_back(Def(B::wall, level, 1, 50 * level, 0, 0, 0, 0));
      defs.push_back(Def(B::laboratory, level, 3, 0, 500 * level));
      defs.push_back(Def(B::clancastle, level, 3, 1000 * level));
      defs.push_back(Def(B::spellfactory, level, 3, 0, 1500 * level));
      // Levels 1 and 3 cost 100 gold, level 2 costs 5 gems and no gold.
      defs.push_back(Def(B::obstacle, level, 2, level == 2 ? 0 : 100, 0, 0, level == 2 ? 5 : 0));
    }
    defs.push_back(Def(B::buildershut, 1, 2, 0, 0, 0, 0, 0));

    sound = &app->Create<SoundManager>("Sound", app->music(), app->effects(), app->preferences());
    bank = &app->Create<AssetsBank>("AssetsBank");
    grid = &app->Create<BuildGrid>("Grid");
    ApplyHomeGridLayout(*grid);
    camera = &app->Create<CameraController>("Camera");
    Engine::Widget& canvas = app->ui().root();
    // Needs the grid pointer, so the grid comes first. Templates() is virtual and called from
    // SetUp, not the constructor, so an override in a derived fixture is reached.
    hud = &app->Create<UI_Main>("UI_Main", canvas, grid, Templates());
    options = &app->Create<UI_BuildingOptions>("UI_BuildingOptions", canvas);
    label = &app->Create<UI_SelectedBuilding>("UI_SelectedBuilding", canvas);
    upgrade = &app->Create<UI_BuildingUpgrade>("UI_BuildingUpgrade", canvas);
    info = &app->Create<UI_Info>("UI_Info", canvas);
    driver->Step();
  }

  void TearDown() override {
    app.reset();
    ThreadDispatcher::Shutdown();
    Shell::Detach();
    WorldRequests::SetSink(nullptr);
  }

  // The HUD's templates; a test may leave kinds out.
  virtual std::vector<BuildingTemplate> Templates() { return {}; }

  // Applies a SYNC answer as Player does.
  void Sync(std::vector<Data::Building> buildings) {
    // Starts from a copy of the current data, so only the building list changes and values such as
    // nowTime survive.
    Data::Player p = player->data;
    p.buildings = std::move(buildings);
    player->SyncData(p);
  }

  // The object on the placed list bound to this database id.
  Building* Placed(std::int64_t databaseID) {
    // A handle can yield null, so the pointer is tested before its id is read.
    for (const auto& h : grid->buildings)
      if (Building* b = h.get(); b && b->databaseID() == databaseID) return b;
    return nullptr;
  }

  // Live building objects of the App.
  int CountBuildings() const {
    int n = 0;
    // Walks the app's objects, not the grid's lists, so unconfirmed buildings count as well.
    for (Engine::Object* o : app->objects())
      if (dynamic_cast<Building*>(o) && !o->destroyed()) ++n;
    return n;
  }

  // A building placed from the shop and sent with BUILD: on the unconfirmed list.
  Building& Unconfirmed(B id, int x, int y, int size, int goldCost = 0) {
    Building& b = app->Create<Building>("Pending", BuildingTemplates::Make(id));
    b.setRows(size);
    b.setColumns(size);
    Data::Building r = Record(id, 0, x, y);
    // One second before the last update sent, six before clock, while setData runs; the record
    // must be accepted here.
    b.lastChange = player->lastUpdateSent.AddSeconds(-1);
    EXPECT_TRUE(b.setData(r));
    b.PlacedOnGrid(x, y, false, false);
    b.placeGoldCost = goldCost;
    b.lastChange = clock;  // BUILD was sent now
    grid->AddUnidentifiedBuilding(b);
    return b;
  }

  std::string language_;
  int storedLanguage_;
  Engine::HeadlessBackend backend;
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
  std::unique_ptr<Engine::TestDriver> driver;
  Data::DateTime clock = Data::DateTime::FromUnixMilliseconds(1'600'000'000'000, Data::DateTimeKind::Local);
  // These pointers refer to objects owned by app and are valid only until TearDown resets it.
  Player* player = nullptr;
  SoundManager* sound = nullptr;
  AssetsBank* bank = nullptr;
  BuildGrid* grid = nullptr;
  CameraController* camera = nullptr;
  UI_Main* hud = nullptr;
  UI_BuildingOptions* options = nullptr;
  UI_SelectedBuilding* label = nullptr;
  UI_BuildingUpgrade* upgrade = nullptr;
  UI_Info* info = nullptr;
  std::vector<Bytes> sent;
};

}  // namespace hudtest
