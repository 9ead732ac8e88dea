// A small base drawn offscreen by the SDL backend (sdl_output/base.png next
// to the test executable): the ground, buildings with their levels, a ring
// of walls that join, a selected defence with its range ring and its
// construction bar, and a mine's collect button. The checks make sure each
// of those put ink where it stands.

#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/scene.h"
#include "support/sdl_offscreen.h"
#include "engine/services.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/thread_dispatcher.h"
#include "world/world.h"

namespace {

using Data::BuildingID;

struct Home : Engine::Tracked, Seams::Home {
  bool isActive() const override { return true; }
};

// Puts finished buildings on the grid without any server. It holds references, so the app, player
// and grid must outlive it, and it hands out database ids counting up from 1.
class Base {
 public:
  Base(Engine::App& app, Player& player, BuildGrid& grid) : app_(app), player_(player), grid_(grid) {}

  // Fills in a building in the order the world needs: size and id first, then the record, then the
  // place on the grid. The caller's record supplies extras such as stored gold or a running
  // construction; its id, level, databaseID, x and y are overwritten here. The returned reference
  // belongs to the app.
  Building& Add(BuildingID id, int x, int y, int size, int level, Data::Building record = {}) {
    Building& b = app_.Create<Building>("Building", BuildingTemplates::Make(id));
    b.setRows(size);
    b.setColumns(size);
    b.setDatabaseID(++next_);
    // Dates the building's last change one second before the player's last sent update, ahead of
    // the setData call below.
    b.lastChange = player_.lastUpdateSent.AddSeconds(-1);
    record.id = id;
    record.level = level;
    record.databaseID = next_;
    record.x = x;
    record.y = y;
    b.setData(record);
    b.PlacedOnGrid(x, y, false, false);
    b._baseArea->SetActive(false);
    grid_.buildings.emplace_back(&b);
    return b;
  }

 private:
  Engine::App& app_;
  Player& player_;
  BuildGrid& grid_;
  std::int64_t next_ = 0;
};

TEST(SdlBase, ASmallBaseReads) {
  auto backend = Engine::SdlTest::Offscreen(1280, 720);
  ASSERT_TRUE(backend);
  Engine::Services services = Engine::MakeMemoryServices("en");
  {
    Engine::App app(*backend, services);
    app.clearColor = {34, 52, 40, 255};
    Shell::Attach(app);
    Player& player = app.Create<Player>("Player");
    player.SetEnabled(false);
    player.data.nowTime = Data::DateTime::FromUnixMilliseconds(1'700'000'000'000);
    {
      Data::Player synced = player.data;
      Data::Building storage;
      storage.id = BuildingID::goldstorage;
      storage.goldCapacity = 10000;
      storage.goldStorage = 2000;
      synced.buildings = {storage};
      player.SyncData(synced);
    }
    BuildGrid& grid = app.Create<BuildGrid>("Grid");
    ApplyHomeGridLayout(grid);
    Home home;
    Shell::scene().screens.Put<Seams::Home>(home);
    CameraController& camera = app.Create<CameraController>("Camera");
    camera._zoom = 6.5f;
    app.Frame();  // Start
    const Engine::Vec3 middle = grid.grid.CellToWorld(24.0f, 24.0f);
    camera._root.SetPosition({middle.x, middle.y, 0.0f});
    app.camera().position = {middle.x, middle.y, -50.0f};
    app.camera().orthographicSize = 6.5f;

    Base base(app, player, grid);
    // A ring of walls from 17 to 31 on both axes, with a gate at (24, 17).
    for (int i = 17; i <= 31; ++i) {
      if (i != 24) base.Add(BuildingID::wall, i, 17, 1, 4);
      base.Add(BuildingID::wall, i, 31, 1, 4);
      if (i != 17 && i != 31) {
        base.Add(BuildingID::wall, 17, i, 1, 4);
        base.Add(BuildingID::wall, 31, i, 1, 4);
      }
    }
    base.Add(BuildingID::townhall, 22, 22, 4, 5);
    Data::Building mineRecord;
    mineRecord.goldStorage = 450;
    Building& mine = base.Add(BuildingID::goldmine, 19, 27, 3, 6, mineRecord);
    base.Add(BuildingID::elixirstorage, 27, 27, 3, 4);
    base.Add(BuildingID::buildershut, 28, 19, 2, 1);
    base.Add(BuildingID::laboratory, 23, 27, 3, 2);
    base.Add(BuildingID::obstacle, 34, 20, 2, 1);
    Data::Building cannonRecord;
    cannonRecord.radius = 6.0f;
    cannonRecord.isConstructing = true;
    cannonRecord.buildTime = 3600;
    cannonRecord.constructionTime = player.data.nowTime.AddSeconds(1500);
    Building& cannon = base.Add(BuildingID::cannon, 19, 19, 3, 3, cannonRecord);
    Building& tower = base.Add(BuildingID::archertower, 27, 23, 3, 7);
    tower.LookAt(grid.grid.CellToWorld(40.0f, 10.0f));
    cannon.LookAt(grid.grid.CellToWorld(10.0f, 10.0f));
    auto& canvas = app.ui().root().Add<Engine::Widget>("Canvas");
    canvas.Stretch();
    auto& bar = canvas.Add<UI_Bar>("BuildBar");
    cannon.buildBar = &bar;
    auto& collect = canvas.Add<UI_Button>("Collect", Engine::Color{250, 196, 40, 255}, "Gold");
    mine.collectButton = &collect;
    collect.button->AddListener([&mine] { mine.Collect(); });

    grid.RefreshBuildings();
    cannon.Selected();
    for (int i = 0; i < 3; ++i) app.Frame();

    const std::string file = Engine::SdlTest::PngPath("base.png");
    ASSERT_TRUE(backend->SaveScreenshot(file)) << file;
    const Engine::PixelImage image = backend->Capture();

    EXPECT_TRUE(bar.activeInHierarchy());
    EXPECT_TRUE(collect.activeInHierarchy());
    // The bar moves in steps of 1/512.
    EXPECT_NEAR(bar.bar->fillAmount(), 1.0 - 1500.0 / 3600.0, 1.0 / 512.0);
    // The ground is drawn where no building stands.
    const Engine::Vec2 ground = app.camera().WorldToScreen(grid.grid.CellCenter({36, 24}));
    const Engine::Color g = image.At(static_cast<int>(ground.x), static_cast<int>(ground.y));
    EXPECT_GT(g.g, g.r);
    EXPECT_GT(g.g, g.b);
    // The bar's fill and the button have ink.
    auto ink = [&](const Engine::Rect& r) { return Engine::SdlTest::FindInk(image, app.clearColor, r).count; };
    EXPECT_GT(ink(bar.ScreenRect()), 200);
    EXPECT_GT(ink(collect.ScreenRect()), 200);
    // The town hall's roof holds its label: light text on a dark plate.
    const Engine::Vec2 roof = app.camera().WorldToScreen(grid.grid.CellToWorld(24.0f, 24.0f));
    int light = 0;
    for (int y = static_cast<int>(roof.y) - 120; y < static_cast<int>(roof.y); ++y)
      for (int x = static_cast<int>(roof.x) - 40; x < static_cast<int>(roof.x) + 40; ++x) {
        const Engine::Color c = image.At(x, y);
        light += c.r > 230 && c.g > 230 && c.b > 230;
      }
    EXPECT_GT(light, 30);
    Shell::Detach();
  }
  ThreadDispatcher::Shutdown();
}

}  // namespace
