// The opponent search, the battle reports window, a scouted base and a
// replay mid-battle drawn offscreen by the SDL backend (sdl_output/*.png
// next to the test executable), in English and in Persian or Chinese. The
// pictures are there to be looked at; the checks make sure the panels put
// ink where they stand.

#if __has_include(<SDL.h>)

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "battle/reference_battle.h"
#include "data/codec.h"
#include "data/settings.h"
#include "data/text.h"
#include "engine/app.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/services.h"
#include "net/sarnelle.h"
#include "screens/battle/ui_battle_reports.h"
#include "screens/battle/ui_scout.h"
#include "screens/battle/ui_scout_look.h"
#include "screens/battle/ui_scout_requests.h"
#include "screens/battle/ui_search.h"
#include "scout_fixture.h"
#include "shell/assets_bank.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/thread_dispatcher.h"
#include "support/sdl_offscreen.h"
#include "world/build_grid.h"
#include "world/building_templates.h"
#include "world/camera_controller.h"
#include "world/world_seams.h"

namespace scoutrender {
namespace {

using Engine::SdlTest::CountInk;
using Engine::SdlTest::OutputDir;

// Stands in for the HUD in the drawn scenes. It keeps just the status the screens last set and
// answers isActive with it. Unlike the fixture's FakeHome it records no calls, since these tests
// look at pixels.
struct Home : ScoutStandIns::StillHome {
  bool active = true;
  bool isActive() const override { return active; }
  void SetStatus(bool status) override { active = status; }
};

// One game scene drawn by the SDL backend, in one language.
class Scene {
 public:
  // When no offscreen backend can be had, the constructor returns early and leaves app and the
  // screen pointers null. A test therefore has to assert scene.backend before it touches anything
  // else.
  Scene(const char* device, int language) {
    backend = Engine::SdlTest::Offscreen(1280, 720);
    if (!backend) return;
    services = Engine::MakeMemoryServices(device);
    // Stored before the App is built, so that whatever reads the language while starting up
    // already finds it.
    services.preferences->SetInt("language", language);
    app = std::make_unique<Engine::App>(*backend, services);
    // InkOf passes this same colour to CountInk as the background, so it has to differ from the
    // colours the panels draw with.
    app->clearColor = {34, 52, 40, 255};
    Shell::Attach(*app);
    // Requests sent while the windows open end here. The tests hand over the rows and reports
    // themselves.
    ScoutRequests::SetSink([](const std::vector<std::uint8_t>&) {});
    app->Create<MessageBox>("MessageBox", app->ui().root());
    player = &app->Create<Player>("Player");
    player->SetEnabled(false);
    // The report rows below use 100 as attacker or defender, which is what makes them the player's
    // own attacks or defences.
    player->data.id = 100;
    app->Create<SoundManager>("Sound", app->music(), app->effects(), app->preferences());
    app->Create<AssetsBank>("AssetsBank");
    grid = &app->Create<BuildGrid>("Grid");
    ApplyHomeGridLayout(*grid);
    home.grid = grid;
    Shell::scene().screens.Put<Seams::Home>(home);
    camera = &app->Create<CameraController>("Camera");
    // The definitions come from the reference base itself, one per record with that record's
    // footprint, all at level 1. A record whose kind has no name gets an empty id through value_or
    // instead of an exception.
    for (const Data::Building& r : ReferenceBattle::BaseRecords()) {
      Data::ServerBuilding d;
      d.id = std::string(Data::NameOf(r.id).value_or(""));
      d.level = 1;
      d.columns = r.columns;
      d.rows = r.rows;
      player->initializationData.serverBuildings.push_back(d);
    }
    auto& layer = app->ui().root().Add<Engine::Widget>("Screens");
    layer.Stretch();
    // The MessageBox was made on the same root earlier, so the layer goes behind its siblings and
    // a message can still show over the screens.
    layer.SendToBack();
    const ScoutScreens::Installed screens = ScoutScreens::Install(*app, layer);
    search = screens.search;
    reports = screens.reports;
    scout = screens.scout;
    // The replay's time is the member now, which moves only when a test changes it. The lambda
    // holds this, so a Scene must stay where it was built.
    scout->clock = [this] { return now; };
    app->Frame();  // Start
    // Set after the first frame, when Start has run, so that this value is the one the pictures
    // are drawn with.
    camera->_zoom = 10.0f;
  }
  // Closing in the destructor's body ends the App while backend, services and home, which it was
  // given by reference or pointer, still exist.
  ~Scene() { scouttest::CloseScene(app); }

  // A picture that can't be written fails the test but does not stop it, so the ink checks after
  // it still run.
  std::string Save(const std::string& name) {
    const std::string file = (OutputDir() / name).string();
    EXPECT_TRUE(backend->SaveScreenshot(file)) << file;
    return file;
  }
  // A wrong path counts as a failure and yields 0, so the caller's lower bound fails too instead
  // of the test crashing on a null widget. Each call captures the picture anew.
  int InkOf(const char* path) {
    Engine::Widget* w = app->ui().root().Find(path);
    if (!w) {
      ADD_FAILURE() << "no " << path;
      return 0;
    }
    return CountInk(backend->Capture(), w->ScreenRect(), app->clearColor);
  }

  // Declared ahead of app, because members are destroyed in reverse order and the App draws
  // through this backend.
  std::unique_ptr<Engine::SdlBackend> backend;
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
  Player* player = nullptr;
  BuildGrid* grid = nullptr;
  CameraController* camera = nullptr;
  Home home;
  UI_Search* search = nullptr;
  UI_BattleReports* reports = nullptr;
  UI_Scout* scout = nullptr;
  double now = 0.0;
};

// The name goes into the picture's file name, device into the memory services and language into
// the stored preference.
struct Script {
  const char* name;
  const char* device;
  int language;
};

TEST(ScoutRender, SearchAndReportsWindows) {
  const Script scripts[] = {{"en", "en", 0}, {"fa", "fa", 1}, {"zh", "zh", 8}};
  for (const Script& script : scripts) {
    Scene scene(script.device, script.language);
    // A failed assertion leaves the whole test, so the remaining languages are not tried either.
    ASSERT_TRUE(scene.backend);
    // The search: affordable in English, too dear elsewhere (red cost, button off).
    Data::Player synced = scene.player->data;
    Data::Building th;
    th.id = Data::BuildingID::townhall;
    th.level = 6;
    Data::Building storage;
    storage.id = Data::BuildingID::goldstorage;
    storage.goldCapacity = 1'000'000;
    storage.goldStorage = script.language == 0 ? 50'000 : 100;
    // Replaces whatever buildings the copy held, so the gold total comes from this one storage:
    // 50,000 in English and 100 in the other two.
    synced.buildings = {th, storage};
    scene.player->SyncData(synced);
    scene.search->SetStatus(true);
    for (int i = 0; i < 2; ++i) scene.app->Frame();
    scene.Save("search_" + std::string(script.name) + ".png");
    // The bounds are rough minimums, not exact counts: fonts and scripts change the number of
    // inked pixels, while an empty panel stays below them.
    EXPECT_GT(scene.InkOf("Screens/UI_Search/Window/Find"), 500);
    EXPECT_GT(scene.InkOf("Screens/UI_Search/Window/Cost"), 300);
    // Closed first, so that the search window is not in the picture of the reports.
    scene.search->Close();

    // The reports: attacks and defences, won and lost, with and without a replay.
    const bool fa = script.language == 1, zh = script.language == 8;
    scene.reports->Open();
    // The rows go straight to the window without a packet. Rows 1, 2 and 5 are attacks by player
    // 100, rows 3 and 4 are defences, and row 4 has no replay. Row 5 keeps its twenty-character
    // Latin name in every language, so the Persian and Chinese lists also show mixed scripts.
    scene.reports->OpenResponse({
        scouttest::Report(1, 100, 7, 2,
                          fa   ? "رستم"
                          : zh ? "勇士"
                               : "Rostam",
                          true, 24),
        scouttest::Report(2, 100, 8, 0,
                          fa   ? "سهراب"
                          : zh ? "龙骑"
                               : "Sohrab",
                          true, 18),
        scouttest::Report(3, 9, 100, 0,
                          fa   ? "گردآفرید"
                          : zh ? "小明"
                               : "Gordafarid",
                          true, 11),
        scouttest::Report(4, 10, 100, 3,
                          fa   ? "تهمینه"
                          : zh ? "大山"
                               : "Tahmineh",
                          false, 30),
        scouttest::Report(5, 100, 11, 1, "Kaveh_the_Blacksmith", true, 9),
    });
    for (int i = 0; i < 2; ++i) scene.app->Frame();
    scene.Save("reports_" + std::string(script.name) + ".png");
    EXPECT_GT(scene.InkOf("Screens/UI_BattleReports/Window/Reports"), 20000);
  }
}

Data::BattleReport ReferenceReport(const ReferenceBattle::Outcome& run) {
  Data::BattleReport r;
  r.attacker = 100;
  r.defender = 7;
  r.totalFrames = run.frames;
  r.buildings = ReferenceBattle::BaseRecords();
  for (Data::Building& b : r.buildings) {
    // A stored battle holds battle cells while BaseRecords holds home cells, so both coordinates
    // move by the same offset. The loop changes the report's own copies.
    b.x += Data::battleGridOffset;
    b.y += Data::battleGridOffset;
  }
  r.frames = run.frames_played;
  return r;
}

TEST(ScoutRender, ScoutedBaseAndReplayMidBattle) {
  const ReferenceBattle::Outcome run = ReferenceBattle::RunScripted();
  const Script scripts[] = {{"en", "en", 0}, {"zh", "zh", 8}};
  for (const Script& script : scripts) {
    Scene scene(script.device, script.language);
    ASSERT_TRUE(scene.backend);
    Data::Player defender;
    defender.id = 7;
    defender.name = Data::EncodeString(script.language == 8 ? "勇士" : "Rostam");
    // Left unshifted, unlike the buildings in ReferenceReport: a scouted player's base comes in
    // home cells.
    defender.buildings = ReferenceBattle::BaseRecords();
    const Engine::Vec3 middle = scene.grid->grid.CellToWorld(24.0f, 24.0f);

    // Without a report the view opens for scouting; the second Open below passes one and gets the
    // replay.
    scene.scout->Open(defender, Data::BattleType::normal, std::nullopt);
    scene.camera->_root.SetPosition({middle.x, middle.y, 0.0f});
    for (int i = 0; i < 5; ++i) scene.app->Frame();
    scene.Save("scout_" + std::string(script.name) + ".png");
    EXPECT_GT(scene.InkOf("Screens/UI_Scout/Back"), 800);
    EXPECT_GT(scene.InkOf("Screens/UI_Scout/ScoutPanel/Tag"), 300);
    {
      // The base does not read through the name bar: beside the name it is
      // the bar's own colour.
      const Engine::Widget* top = scene.app->ui().root().Find("Screens/UI_Scout/Top");
      ASSERT_NE(top, nullptr);
      const Engine::Rect r = top->ScreenRect();
      const Engine::PixelImage image = scene.backend->Capture();
      const Engine::Color want = ScoutLook::kBarBack;
      int through = 0;
      const int y = static_cast<int>(r.y + r.h / 2);
      // Samples one row of pixels at half the bar's height, without 20 pixels at either end and
      // without the middle 40 percent. For a bar 400 wide at x = 100 that leaves 120 to 220 and
      // 380 to 479.
      for (int x = static_cast<int>(r.x) + 20; x < static_cast<int>(r.x + r.w) - 20; ++x) {
        if (x > r.x + r.w * 0.3f && x < r.x + r.w * 0.7f) continue;  // the name
        const Engine::Color c = image.At(x, y);
        // The comparison is exact, and one differing pixel is enough to fail the check.
        through += c.r != want.r || c.g != want.g || c.b != want.b;
      }
      EXPECT_EQ(through, 0) << script.name;
    }
    scene.scout->Close();

    scene.scout->Open(defender, Data::BattleType::normal, ReferenceReport(run));
    scene.camera->_root.SetPosition({middle.x, middle.y, 0.0f});
    scene.app->Frame();
    scene.scout->PlayReplyFirstTime();
    // About 23 s into the battle: the frames run without drawing, then a
    // few drawn frames let the units ease onto their places.
    for (int i = 0; i < 460; ++i) {
      // Just over one battle frame of 0.05 s, so each Update has a frame due in spite of rounding.
      // 460 steps make about 23.000005 s.
      scene.now += 0.05000001;
      scene.scout->Update();
    }
    // now stands still here, so these frames move and draw the units without taking the battle
    // further.
    for (int i = 0; i < 20; ++i) scene.app->Frame();
    EXPECT_GT(scene.scout->battle->frameCount, 400);
    EXPECT_FALSE(scene.scout->views.unitsOnGrid.empty());
    scene.Save("replay_" + std::string(script.name) + ".png");
    EXPECT_GT(scene.InkOf("Screens/UI_Scout/ReportPanel/Pause"), 800);
    EXPECT_GT(scene.InkOf("Screens/UI_Scout/ReportPanel/DamagePanel"), 800);
    scene.scout->PauseReply();
    scene.app->Frame();
    scene.Save("replay_paused_" + std::string(script.name) + ".png");
    scene.scout->Close();
  }
}

}  // namespace
}  // namespace scoutrender

#endif
