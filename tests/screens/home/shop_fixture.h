/*
 * Starts a whole app without a window for each shop test and records what the shop sends out.
 * SetUp registers the fakes in the scene under their Seams interfaces before it creates the
 * placement bar and the shop, so calls to other screens end as plain values that a test can
 * compare. A test usually fills the player's data through Record or Synced, then calls OpenShop,
 * and reads a card through Card or clicks it by its CardPath. Def and FakeHome are usable without
 * the ShopTest class by tests that build their own scene.
 */
#pragma once
// A headless home base for the shop, the placement bar and the tutorial:
// an App (1280 x 720) with a Player (disabled: no log-in, no sync loop; its
// records and totals are set by hand), the icon bank, the sound manager,
// the home grid and camera, the placement bar and the shop, fakes for the
// HUD, the info panel, the war-layout editor and the guide, and every BUILD
// captured as bytes. The level-1 definitions are a small table of our own.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/records.h"
#include "engine/app.h"
#include "engine/headless_backend.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/test_driver.h"
#include "net/packet.h"
#include "screens/home/ui_build.h"
#include "screens/home/ui_shop.h"
#include "screens/home/ui_shop_seams.h"
#include "shell/assets_bank.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/thread_dispatcher.h"
#include "support/shop_home_stand_in.h"
#include "support/wire_bytes.h"
#include "world/world.h"

namespace shoptest {

using Bytes = std::vector<std::uint8_t>;
using Data::BuildingID;
using WireBytes::BuildRequest;
using WireBytes::PutInt;
using WireBytes::PutLong;
using WireBytes::PutString;

// Buildings here are square, so `size` fills both columns and rows. The level comes last because
// it is nearly always 1: Def("cannon", 1000, 0, 0, 0, 3, 900, 2) is a level-2 cannon of 3 x 3
// cells for 1000 gold that takes 900 seconds.
inline Data::ServerBuilding Def(const char* id, int gold, int elixir, int dark, int gems, int size, int buildTime,
                                int level = 1) {
  Data::ServerBuilding d;
  d.id = id;
  d.level = level;
  d.requiredGold = gold;
  d.requiredElixir = elixir;
  d.requiredDarkElixir = dark;
  d.requiredGems = gems;
  d.columns = size;
  d.rows = size;
  d.buildTime = buildTime;
  return d;
}

// The HUD as the shop sees it: the world's templates and Player's definitions.
using FakeHome = ShopStandIns::Home;

// One object plays both war-layout interfaces and is registered under each, so what a test sets
// through one is seen through the other. By default the editor is closed and nothing is being
// placed.
struct FakeWarLayout final : Engine::Tracked, Seams::WarLayoutPlacement, Seams::WarLayoutView {
  bool active = false;
  std::int64_t placing = 0;
  bool item = false;
  int destroyed = 0, shownAgain = 0;
  int wallItem = -1;
  std::vector<std::pair<int, Engine::Cell>> walls;
  bool isActive() const override { return active; }
  std::int64_t placingID() const override { return placing; }
  bool HasPlacingItem() const override { return item; }
  // Counts the call and drops the item, so HasPlacingItem answers false from then on, as it does
  // after ShowPlacingItem.
  void DestroyPlacingItem() override {
    ++destroyed;
    item = false;
  }
  void ShowPlacingItem() override {
    ++shownAgain;
    item = false;
  }
  int FirstWallItem() const override { return wallItem; }
  void PlaceWall(int index, int x, int y) override { walls.push_back({index, {x, y}}); }
};

// Steps are noted in the order they are run. Hiding them leaves no trace in the list.
struct FakeGuide final : Engine::Tracked, Seams::FirstRunGuide {
  bool running = false;
  std::vector<int> steps;
  bool started() const override { return running; }
  void ExcuteStep(int step) override { steps.push_back(step); }
  void HideAllSteps() override {}
};

// Stays inactive even after OpenBuildingInfo; a test looks at `opened` to see that the panel was
// asked for.
struct FakeInfo final : Engine::Tracked, Seams::InfoPanel {
  std::vector<std::pair<Data::BuildingID, int>> opened;
  bool isActive() const override { return false; }
  void OpenBuildingInfo(Data::BuildingID id, int level) override { opened.emplace_back(id, level); }
};

class ShopTest : public ::testing::Test {
 protected:
  // The list is only stored here, because the shop that takes it does not exist before SetUp.
  explicit ShopTest(std::vector<BuildingID> kinds = UI_Shop::DefaultBuildings())
      : backend({1280.0f, 720.0f}), kinds_(std::move(kinds)) {}

  void SetUp() override {
    // These two pointers are static and may still hold a building of an earlier test, so they are
    // cleared before anything new is made.
    Building::setBuildInstanse(nullptr);
    Building::setSelectedInstanse(nullptr);
    // Packets are kept as bytes, so tests compare exactly what would go over the wire. Placement
    // requests and those of the world go to separate lists.
    UI_Build::SetSink([this](Sarnelle::Packet& p) { sent.push_back(p.ToArray()); });
    WorldRequests::SetSink([this](Sarnelle::Packet& p) { worldSent.push_back(p.ToArray()); });
    services = Engine::MakeMemoryServices("en");
    app = std::make_unique<Engine::App>(backend, services);
    driver = std::make_unique<Engine::TestDriver>(*app, backend);
    Shell::Attach(*app);

    player = &app->Create<Player>("Player");
    player->SetEnabled(false);
    // Reads the member at each call, so a test moves the local time by changing `clock`.
    player->localClock = [this] { return clock; };
    player->lastUpdate = clock.AddSeconds(-10);
    player->lastUpdateSent = clock.AddSeconds(-5);
    // Lies 100 million seconds after `clock`, so code that mixes up the two times gives a visibly
    // wrong result.
    player->data.nowTime = Data::DateTime::FromUnixMilliseconds(1'700'000'000'000);
    // Each currency prices at least one kind: gold the cannon, elixir the gold mine, dark elixir
    // the laboratory, gems the archer tower. Tests of the cards count on these numbers and on the
    // x-bow being absent.
    player->initializationData.serverBuildings = {
        Def("townhall", 0, 0, 0, 0, 4, 0),
        Def("buildershut", 0, 0, 0, 0, 2, 0),
        Def("wall", 50, 0, 0, 0, 1, 0),
        Def("cannon", 250, 0, 0, 0, 3, 60),
        Def("cannon", 1000, 0, 0, 0, 3, 900, 2),
        Def("goldmine", 0, 150, 0, 0, 3, 10),
        Def("barracks", 0, 200, 0, 0, 3, 60),
        Def("archertower", 0, 0, 0, 75, 3, 120),
        Def("laboratory", 0, 0, 300, 0, 3, 3600),
        Def("armycamp", 0, 250, 0, 0, 5, 300),
        Def("elixirmine", 150, 0, 0, 0, 3, 10),
        Def("goldstorage", 0, 300, 0, 0, 3, 20),
        Def("elixirstorage", 300, 0, 0, 0, 3, 20),
        Def("mortor", 8000, 0, 0, 0, 3, 1800),
    };
    player->setGold(5000);
    player->setElixir(4000);
    player->setDarkElixir(0);
    player->data.gems = 600;

    app->Create<SoundManager>("Sound", app->music(), app->effects(), app->preferences());
    app->Create<AssetsBank>("AssetsBank");
    grid = &app->Create<BuildGrid>("Grid");
    ApplyHomeGridLayout(*grid);
    camera = &app->Create<CameraController>("Camera");

    // The fakes are passed as members of the fixture, so the scene works with the very objects
    // that the tests inspect.
    Shell::scene().screens.Put<Seams::Home>(home);
    Shell::scene().screens.Put<Seams::WarLayoutView>(war);
    Shell::scene().screens.Put<Seams::FirstRunGuide>(guide);
    Shell::scene().screens.Put<Seams::InfoPanel>(info);
    Shell::scene().screens.Put<Seams::WarLayoutPlacement>(war);

    layer = &app->ui().root().Add<Engine::Widget>("Screens");
    layer->Stretch();
    bar = &app->Create<UI_Build>("UI_Build", *layer);
    UI_Shop::Options options;
    options.buildingsAvailable = kinds_;
    shop = &app->Create<UI_Shop>("UI_Shop", *layer, options);
    // One frame, so that the widgets have been through an update before the test begins.
    driver->Step();
  }

  void TearDown() override {
    // The app goes first, while the shell and the dispatcher it uses still exist. The sinks
    // capture this fixture and must be removed before it is destroyed.
    app.reset();
    ThreadDispatcher::Shutdown();
    Shell::Detach();
    UI_Build::SetSink(nullptr);
    WorldRequests::SetSink(nullptr);
  }

  // A synced record and, on the grid, its building object as the HUD makes one.
  Building& Synced(BuildingID id, int x, int y, int size, std::int64_t databaseID, int level = 1,
                   bool constructing = false, int buildTime = 0) {
    Data::Building record;
    record.id = id;
    record.level = level;
    record.databaseID = databaseID;
    record.x = x;
    record.y = y;
    record.columns = size;
    record.rows = size;
    record.isConstructing = constructing;
    record.buildTime = buildTime;
    // The record and the object carry the same databaseID, which is how they belong together; pass
    // a different one for each building.
    player->data.buildings.push_back(record);
    Building& b = app->Create<Building>("Building", BuildingTemplates::Make(id));
    b.setRows(size);
    b.setColumns(size);
    b.setDatabaseID(databaseID);
    // One second before the last update was sent, which is six seconds before `clock`, so the
    // building does not look changed since that update.
    b.lastChange = player->lastUpdateSent.AddSeconds(-1);
    b.setData(record);
    b.PlacedOnGrid(x, y, false, false);
    // Not every building need have a base area, hence the check; it is switched off because the
    // building is not being moved.
    if (b._baseArea) b._baseArea->SetActive(false);
    grid->buildings.emplace_back(&b);
    return b;
  }
  // A record only (no object), for counts.
  void Record(BuildingID id, int level = 1, bool constructing = false, int buildTime = 0) {
    Data::Building record;
    record.id = id;
    record.level = level;
    // Counts up from 1000: with three records present the next gets 1003. IDs given to Synced
    // should stay below 1000 to avoid a clash.
    record.databaseID = static_cast<std::int64_t>(player->data.buildings.size()) + 1000;
    record.isConstructing = constructing;
    record.buildTime = buildTime;
    player->data.buildings.push_back(record);
  }

  UI_Building* Card(BuildingID id) {
    for (auto& c : shop->ui_buildings)
      if (c && c->id() == id) return c.get();
    // Null means that the shop made no card for this kind, as with the clan castle.
    return nullptr;
  }
  std::string CardPath(BuildingID id) {
    // The card's widget carries the name of its kind, so this path depends on Data::NameOf. A kind
    // without a name gives a path that ends at the container.
    return "Screens/UI_Shop/Elements/Buildings/Viewport/Content/" + std::string(Data::NameOf(id).value_or(""));
  }
  void OpenShop() {
    shop->SetStatus(true);
    driver->Step();
  }
  // Scrolls the card row so that the card is on the screen.
  void ShowCard(BuildingID id) {
    UI_Building* card = Card(id);
    ASSERT_NE(card, nullptr);
    // The positions read below are those of the last layout, so it must be brought up to date
    // first. The second layout moves the cards to the new offset, ready for a click.
    app->ui().Layout();
    const Engine::Rect view = shop->viewport->ScreenRect();
    const Engine::Rect r = card->ScreenRect();
    Engine::ScrollView* scroll = shop->scrollRect.get();
    // Aims to put the card 20 pixels right of the viewport's left edge. With offset 0, the card at
    // x 900 and the viewport at x 100, the new offset is 780, and the card lands at 120.
    scroll->SetOffset({scroll->offset().x + (r.x - view.x) - 20.0f, 0.0f});
    app->ui().Layout();
  }
  std::vector<std::string> Effects() { return backend.recordingAudio().audibleEffects; }

  Engine::HeadlessBackend backend;
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
  std::unique_ptr<Engine::TestDriver> driver;
  Data::DateTime clock = Data::DateTime::FromUnixMilliseconds(1'600'000'000'000, Data::DateTimeKind::Local);
  Player* player = nullptr;
  BuildGrid* grid = nullptr;
  CameraController* camera = nullptr;
  Engine::Widget* layer = nullptr;
  UI_Build* bar = nullptr;
  UI_Shop* shop = nullptr;
  std::vector<Bytes> sent, worldSent;

  // Declared after `app`, so they would be destroyed before it. The reset in TearDown ends the app
  // while they still exist.
  FakeHome home;
  FakeWarLayout war;
  FakeGuide guide;
  FakeInfo info;

 private:
  std::vector<BuildingID> kinds_;
};

}  // namespace shoptest
