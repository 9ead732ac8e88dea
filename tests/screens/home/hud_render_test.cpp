// The whole home layer over a synced starting base, drawn offscreen by the
// SDL backend: the HUD alone, with the options bar of a selected building,
// with the upgrade window and with the info panel, in English, Persian and
// Chinese. The PNGs (sdl_output/hud_<lang>_<view>.png next to the test
// executable) are there to be looked at; the test checks that the labels
// and buttons put ink where they stand.

#include <SDL.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "shell/language.h"
#include "engine/app.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/services.h"
#include "screens/home/home_install.h"
#include "screens/home/ui_building_upgrade.h"
#include "screens/home/ui_main_look.h"
#include "screens/home/ui_info.h"
#include "screens/home/ui_main.h"
#include "screens/home/ui_shop_seams.h"
#include "screens/home/ui_train_seams.h"
#include "screens/home/ui_tutorial.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/thread_dispatcher.h"
#include "support/home_seams.h"
#include "support/sdl_offscreen.h"
#include "world/world.h"

namespace {

using Engine::SdlTest::CountInk;
using Engine::SdlTest::OutputDir;

using B = Data::BuildingID;

// Takes the database id before the kind, and the kind lands in b.id while the number lands in
// b.databaseID. Footprints are square: size fills both columns and rows. Storage, capacity and
// construction fields keep their defaults, so callers set these on the returned copy before
// pushing it.
Data::Building Make(std::int64_t id, B kind, int x, int y, int size, int level = 1) {
  Data::Building b;
  b.id = kind;
  b.databaseID = id;
  b.x = x;
  b.y = y;
  b.columns = size;
  b.rows = size;
  b.level = level;
  return b;
}

// The development server's starting base, with a cannon under construction.
Data::Player StartingBase(Data::DateTime now) {
  // The expected labels further down depend on these numbers. Gold in the hall and the storage is
  // 500 + 250 = 750, and the 120 lying in the mine is not part of it. One hut and one running
  // construction give the builders label "0/1". Change a record here and those expectations have
  // to follow.
  Data::Player p;
  p.name = "V1dXV1dXV1dXV1dXV1dXV1dXV1c=";  // "WWWWWWWWWWWWWWWWWWWW": twenty of the widest letter
  p.gems = 250;
  p.level = 3;
  p.xp = 42;
  p.trophies = 118;
  p.nowTime = now;
  // 9000 seconds ahead of the same now that goes into nowTime, so the shield is still running in
  // the pictures and its label has a time to show.
  p.shield = now.AddSeconds(2 * 3600 + 30 * 60);
  Data::Building hall = Make(1, B::townhall, 20, 20, 4, 2);
  hall.goldCapacity = 1000;
  hall.elixirCapacity = 1000;
  hall.goldStorage = 500;
  hall.elixirStorage = 500;
  p.buildings.push_back(hall);
  Data::Building gold = Make(2, B::goldmine, 12, 14, 3);
  gold.goldStorage = 120;
  p.buildings.push_back(gold);
  Data::Building elixir = Make(3, B::elixirmine, 12, 28, 3);
  elixir.elixirStorage = 80;
  p.buildings.push_back(elixir);
  Data::Building goldStorage = Make(4, B::goldstorage, 28, 14, 3);
  goldStorage.goldCapacity = 1500;
  goldStorage.goldStorage = 250;
  p.buildings.push_back(goldStorage);
  Data::Building elixirStorage = Make(5, B::elixirstorage, 28, 28, 3);
  elixirStorage.elixirCapacity = 1500;
  elixirStorage.elixirStorage = 1250;
  p.buildings.push_back(elixirStorage);
  p.buildings.push_back(Make(6, B::buildershut, 34, 20, 2));
  p.buildings.push_back(Make(7, B::armycamp, 20, 8, 4));
  p.buildings.push_back(Make(8, B::barracks, 20, 33, 3));
  Data::Building cannon = Make(9, B::cannon, 25, 24, 3);
  // This construction keeps the only hut busy. Its buildTime must not be zero: an instant
  // construction takes no builder, and the label would then read "1/1".
  cannon.isConstructing = true;
  cannon.buildTime = 600;
  cannon.constructionTime = now.AddSeconds(400);
  p.buildings.push_back(cannon);
  // Six wall pieces side by side at x 17 to 22 on row 18, with database ids 20 to 25, clear of the
  // ids 1 to 9 used above.
  for (int i = 0; i < 6; ++i) p.buildings.push_back(Make(20 + i, B::wall, 17 + i, 18, 1));
  return p;
}

// Builds 40 definitions, ten kinds at levels 1 to 4. A kind needs its level 1 entry before the HUD
// hands out a template for it. The hall stands at level 2, so entries above its level exist as
// well when the upgrade window opens on it.
Data::InitializationData Definitions() {
  Data::InitializationData init;
  struct Kind {
    B id;
    int size, gold, elixir, buildTime;
  };
  const Kind kinds[] = {{B::townhall, 4, 1000, 0, 3600},   {B::goldmine, 3, 0, 150, 60},
                        {B::elixirmine, 3, 150, 0, 60},    {B::goldstorage, 3, 0, 300, 60},
                        {B::elixirstorage, 3, 300, 0, 60}, {B::buildershut, 2, 0, 0, 0},
                        {B::armycamp, 4, 0, 250, 60},      {B::barracks, 3, 0, 200, 60},
                        {B::cannon, 3, 250, 0, 60},        {B::wall, 1, 50, 0, 0}};
  for (const Kind& k : kinds)
    for (int level = 1; level <= 4; ++level) {
      // Costs grow with the square of the level and build time grows linearly. A level 3 town hall
      // costs 1000 * 3 * 3 = 9000 gold and takes 3600 * 3 = 10800 seconds. A kind whose cost or
      // time is 0 keeps 0 at every level.
      Data::ServerBuilding d;
      d.id = std::string(Data::NameOf(k.id).value_or(""));
      d.level = level;
      d.columns = d.rows = k.size;
      d.requiredGold = k.gold * level * level;
      d.requiredElixir = k.elixir * level * level;
      d.buildTime = k.buildTime * level;
      init.serverBuildings.push_back(d);
    }
  return init;
}

// One run of the test: a short name, the value stored under the "language" preference, and the
// size of the offscreen picture.
struct Script {
  const char* name;
  int language;
  int width, height;
  // Gives for example "en_1280x720". It serves both as the test's name suffix and inside the PNG
  // names, so it must differ between runs. The name alone would not do, since each language runs
  // at two sizes; and gtest accepts only letters, digits and underscores in such a suffix.
  std::string Tag() const { return std::string(name) + "_" + std::to_string(width) + "x" + std::to_string(height); }
};

class HudRender : public ::testing::TestWithParam<Script> {
 protected:
  // TearDown also runs when an ASSERT has left the test body early, so the seams of one run do not
  // reach the next.
  void TearDown() override { testsupport::ClearHomeSeams(); }
};

TEST_P(HudRender, HomeLayerOverTheStartingBase) {
  const Script script = GetParam();
  auto backend = Engine::SdlTest::Offscreen(script.width, script.height);
  ASSERT_TRUE(backend);
  // The services stand outside the inner block and therefore outlive the App that uses them. Both
  // preferences are written before the App exists, so the screens find the language and the
  // tutorial state already set while they are being installed.
  Engine::Services services = Engine::MakeMemoryServices(script.name);
  services.preferences->SetInt("language", script.language);
  services.preferences->SetInt("tutorial", 1);  // a returning player: no welcome dialog
  {
    Engine::App app(*backend, services);
    Shell::Attach(app);
    app.Create<MessageBox>("MessageBox", app.ui().root());
    Player& player = app.Create<Player>("Player");
    // The player is switched off as a component, and its data comes from the explicit SyncData
    // call below.
    player.SetEnabled(false);
    const Data::DateTime now = Data::DateTime::FromUnixMilliseconds(1'700'000'000'000);
    // The local time is read once and the clock returns that same value from then on. The
    // distances of 10 and 5 seconds below therefore stay exact however long the drawing takes.
    const Data::DateTime local = LocalNow();
    player.localClock = [local] { return local; };
    player.lastUpdate = local.AddSeconds(-10);
    player.lastUpdateSent = local.AddSeconds(-5);
    player.initializationData = Definitions();
    HomeScreens::Installed home = HomeScreens::Install(app, app.ui().root());
    ASSERT_NE(home.main, nullptr);
    app.Frame();
    // The cloud layer would cover what the pictures are meant to show. Both the instance and its
    // root may be null, and then there is nothing to hide.
    if (cloudAni* clouds = cloudAni::instanse())
      if (Engine::Widget* root = clouds->root()) root->Hide();
    player.data.nowTime = now;
    player.SyncData(StartingBase(now));
    // A count above zero brings up the badge on the reports button, so the pictures include it.
    home.main->ChangeUnreadBattleReports(2);
    for (int i = 0; i < 3; ++i) app.Frame();

    const std::filesystem::path dir = OutputDir();
    // Draws a frame first, so that changes made just before the call are in the picture, then
    // writes the PNG and checks the layout in the reading direction of the current language. The
    // ASSERT leaves only this lambda: after a failed write the layout check is skipped, but the
    // test goes on with the next view.
    auto save = [&](const std::string& view) {
      app.Frame();
      const std::string file = (dir / ("hud_" + script.Tag() + "_" + view + ".png")).string();
      ASSERT_TRUE(backend->SaveScreenshot(file)) << file;
      Engine::SdlTest::ExpectLayoutFits(app, script.Tag() + " " + view, Language::IsRTL(Language::Current()));
    };
    // The colour of the empty ground behind the options bar, used as the background when the ink
    // of the boost button is counted.
    const Engine::Color ground{96, 150, 70, 255};
    save("base");
    {
      const Engine::PixelImage image = backend->Capture();
      for (const char* path : {"Home/Hud/Shop/Label", "Home/Hud/Battle/Label", "Home/Hud/Gold/BarTrack/Value",
                               "Home/Hud/Profile/Name", "Home/Hud/Builders/Value", "Home/Hud/Shield/Value"}) {
        // Widgets are looked up by their path in the tree, so renaming or moving one of them
        // breaks this list. The threshold of 30 asks only that something is drawn, which keeps it
        // independent of the script and the font.
        Engine::Widget* w = app.ui().Find(path);
        ASSERT_NE(w, nullptr) << path;
        EXPECT_GT(CountInk(image, w->ScreenRect(), {16, 22, 32, 255}), 30) << script.name << " " << path;
      }
      // The base does not read through the plates: down their left edge,
      // clear of the corners, they are their own colour.
      for (const char* path : {"Home/Hud/Profile", "Home/Hud/Builders", "Home/Hud/Shield"}) {
        const Engine::Rect r = app.ui().Find(path)->ScreenRect();
        const int x = static_cast<int>(r.x) + 4;
        int through = 0;
        // Walks one pixel column through the middle 40 percent of the plate's height. For a plate
        // at y 100 that is 50 high, these are the rows 115 to 134. A single pixel that differs in
        // red, green or blue from kStrip makes the check fail.
        for (int y = static_cast<int>(r.y + r.h * 0.3f); y < static_cast<int>(r.y + r.h * 0.7f); ++y) {
          const Engine::Color c = image.At(x, y);
          through += c.r != HomeLook::kStrip.r || c.g != HomeLook::kStrip.g || c.b != HomeLook::kStrip.b;
        }
        EXPECT_EQ(through, 0) << script.name << " " << path;
      }
      EXPECT_EQ(home.main->_buildersText->text(), "0/1");
      EXPECT_EQ(home.main->_goldText->text(), "750");
    }

    BuildGrid* grid = home.grid;
    Building* mine = nullptr;
    Building* hall = nullptr;
    // Keeps the last match of each kind, which is unambiguous here because the base has one gold
    // mine and one town hall.
    for (const auto& h : grid->buildings) {
      if (h && h->id == B::goldmine) mine = h.get();
      if (h && h->id == B::townhall) hall = h.get();
    }
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(hall, nullptr);
    mine->Selected();
    save("options");
    {
      const Engine::PixelImage image = backend->Capture();
      Engine::Widget* boost = app.ui().Find("Home/BuildingOptions/Row/BoostPanel/Button");
      ASSERT_NE(boost, nullptr);
      EXPECT_TRUE(boost->activeInHierarchy());
      EXPECT_GT(CountInk(image, boost->ScreenRect(), ground), 500);
    }
    // Open takes no building, so the hall has to be the selected one at that moment. It is
    // deselected only afterwards, which takes the options bar away and leaves the window alone in
    // the picture.
    mine->Deselected();
    hall->Selected();
    UI_BuildingUpgrade::instanse()->Open();
    hall->Deselected();
    save("upgrade");
    {
      const Engine::PixelImage image = backend->Capture();
      Engine::Widget* title = app.ui().Find("Home/BuildingUpgrade/Panel/Header/Title");
      ASSERT_NE(title, nullptr);
      EXPECT_GT(CountInk(image, title->ScreenRect(), {54, 66, 98, 255}), 100);
    }
    // The upgrade window is closed first, so that it does not share the last picture with the info
    // panel.
    UI_BuildingUpgrade::instanse()->Close2();
    UI_Info::instanse()->OpenBuildingInfo(B::goldmine, 1);
    save("info");
    {
      const Engine::PixelImage image = backend->Capture();
      Engine::Widget* text = app.ui().Find("Home/Info/Panel/Description");
      ASSERT_NE(text, nullptr);
      EXPECT_GT(CountInk(image, text->ScreenRect(), {34, 42, 62, 255}), 200);
    }
    // Detach runs while the App is still alive. The dispatcher is shut down only after the block
    // has ended and the App is gone.
    Shell::Detach();
  }
  ThreadDispatcher::Shutdown();
}

// Three languages at two sizes give six runs. The numbers 0, 1 and 8 are the stored language
// values that go with the short names.
INSTANTIATE_TEST_SUITE_P(Scripts, HudRender,
                         ::testing::Values(Script{"en", 0, 1280, 720}, Script{"fa", 1, 1280, 720},
                                           Script{"zh", 8, 1280, 720}, Script{"en", 0, 1920, 1080},
                                           Script{"fa", 1, 1920, 1080}, Script{"zh", 8, 1920, 1080}),
                         [](const ::testing::TestParamInfo<Script>& info) { return info.param.Tag(); });

}  // namespace
