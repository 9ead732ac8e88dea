/*
 * Builds a fresh app around in-memory services for each test and takes it down afterwards. The
 * fakes answer from plain fields that a test sets, and record the calls they get in vectors and
 * counters that it reads back. SetUp installs the request sink and attaches the shell, creates the
 * world objects, registers the fakes and runs one frame. A test then adds buildings with Place,
 * finds points to touch with ScreenOf and sends input through driver. TearDown destroys the app
 * first, while the fakes, which are members of the fixture, are still alive.
 */
#pragma once
// A headless base for the world's tests: an App with a Player (disabled, so
// it neither logs in nor syncs; its clock and records are set by hand), the
// home grid, the camera, fake screens in every world seam and the sent
// requests captured as bytes. Screen 2000 x 1000 (aspect 2) unless a test
// says otherwise.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/records.h"
#include "engine/app.h"
#include "engine/button.h"
#include "engine/headless_backend.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/test_driver.h"
#include "net/packet.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/thread_dispatcher.h"
#include "support/wire_bytes.h"
#include "world/world.h"

namespace worldtest {

using Bytes = std::vector<std::uint8_t>;
using WireBytes::OneLong;
using WireBytes::PutInt;
using WireBytes::PutLong;
using WireBytes::ReplaceRequest;

// One flag answers for every seam the type implements. The fixture registers each instance under a
// single seam, so setting active on one instance shows that window alone.
struct FakeShown : Engine::Tracked,
                   Seams::Home,
                   Seams::WarLayoutView,
                   Seams::ScoutView,
                   Seams::SettingsWindow,
                   Seams::StoreWindow,
                   Seams::BattleReportsWindow,
                   Seams::ChatWindow {
  bool active = false;
  bool isActive() const override { return active; }
  bool PanelShown() const override { return active; }
};

// PlaceUnit just records the cell; nothing is spawned, and selectedUnit stays as the test set it.
struct FakeBattle : Engine::Tracked, Seams::BattleView {
  bool active = false;
  int unit = -1, spell = -1;
  std::vector<Engine::Cell> placed;
  bool isActive() const override { return active; }
  int selectedUnit() const override { return unit; }
  int selectedSpell() const override { return spell; }
  void PlaceUnit(int x, int y) override { placed.push_back({x, y}); }
};

// Nine buttons in a row at the bottom of the screen, as the options bar.
struct FakeOptions : Engine::Tracked, Seams::BuildingOptions {
  // Keeps every call in order, so a test can tell a repeated show or hide from a single one.
  std::vector<bool> status;
  bool can = true;
  Engine::Widget* bar = nullptr;
  // Indexed by the value of ButtonKind, so the order of names in Build has to follow that enum.
  // The pointers are null until Build has run, and Center dereferences them.
  Engine::Button* buttons[9] = {};
  void Build(Engine::Ui& ui) {
    bar = &ui.root().Add<Engine::Widget>("Options");
    bar->Place({0.5f, 1.0f}, {0.0f, -60.0f}, {9 * 110.0f, 100.0f});
    bar->Hide();
    const char* names[] = {"Info", "Upgrade", "Instant", "Train", "Clan", "Spell", "Research", "Remove", "Boost"};
    for (int i = 0; i < 9; ++i) {
      auto& b = bar->Add<Engine::Button>(names[i]);
      // Buttons 100 wide stand 110 apart: offsets run from 55 for the first to 935 for the ninth,
      // inside the bar's 990, with a gap of 10 between neighbours.
      b.Place({0.0f, 0.5f}, {55.0f + 110.0f * static_cast<float>(i), 0.0f}, {100.0f, 100.0f});
      // An icon over the button, as the bar's art has: the tap hits it first.
      auto& icon = b.Add<Engine::Image>("Icon");
      icon.Stretch(20, 20, 20, 20);
      buttons[i] = &b;
    }
  }
  void SetStatus(bool on) override {
    status.push_back(on);
    // Calls that come before Build are still recorded; there is just no bar to show yet.
    if (bar) bar->SetActive(on);
  }
  bool canDo() const override { return can; }
  const Engine::Widget* button(ButtonKind kind) const override { return buttons[static_cast<int>(kind)]; }
  // The middle of the button in screen coordinates, ready to be given to the driver as a tap
  // position.
  Engine::Vec2 Center(ButtonKind kind) const {
    Engine::Rect r = buttons[static_cast<int>(kind)]->ScreenRect();
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  }
};

// clickConfirmButton returns null until a test supplies a button in confirm.
struct FakeBuildPanel : Engine::Tracked, Seams::BuildPanel {
  std::vector<bool> status;
  Engine::Button* confirm = nullptr;
  void SetStatus(bool on) override { status.push_back(on); }
  Engine::Button* clickConfirmButton() override { return confirm; }
  void Cancel() override { ++cancels; }
  int cancels = 0;
};

struct FakeLabel : Engine::Tracked, Seams::SelectedBuildingLabel {
  std::vector<std::string> shown;
  int hidden = 0;
  void Show(const std::string& name) override { shown.push_back(name); }
  void Hide() override { ++hidden; }
};

// running is false by default, so the world behaves as outside the first-run guide unless a test
// turns it on.
struct FakeGuide : Engine::Tracked, Seams::FirstRunGuide {
  bool running = false;
  std::vector<int> steps;
  int hidAll = 0;
  bool started() const override { return running; }
  void ExcuteStep(int step) override { steps.push_back(step); }
  void HideAllSteps() override { ++hidAll; }
};

struct FakeInfo : Engine::Tracked, Seams::InfoPanel {
  bool active = false;
  std::vector<std::pair<Data::BuildingID, int>> opened;
  bool isActive() const override { return active; }
  void OpenBuildingInfo(Data::BuildingID id, int level) override { opened.emplace_back(id, level); }
};

struct FakeUpgrade : Engine::Tracked, Seams::UpgradeWindow {
  bool active = false;
  int opened = 0;
  bool isActive() const override { return active; }
  void Open() override { ++opened; }
};

// Two seams share the type, but train and clan are separate instances, so their counters do not
// mix.
struct FakeOpen : Engine::Tracked, Seams::TrainWindow, Seams::ClanWindow {
  int opened = 0;
  void Open() override { ++opened; }
};

struct FakeStatus : Engine::Tracked, Seams::SpellWindow, Seams::ResearchWindow {
  std::vector<bool> status;
  void SetStatus(bool on) override { status.push_back(on); }
};

class WorldTest : public ::testing::Test {
 protected:
  // A derived fixture can pass another size. It has to do so here, because the backend is made
  // with the fixture, before SetUp runs.
  explicit WorldTest(Engine::Vec2 screen = {2000.0f, 1000.0f}) : backend(screen) {}

  void SetUp() override {
    // These two pointers are static and outlive a test; without the reset, a test could start with
    // a building that went away with the previous app.
    Building::setBuildInstanse(nullptr);
    Building::setSelectedInstanse(nullptr);
    // The sink captures the fixture, which is why TearDown removes it. Each request is stored as
    // its own byte array, in the order sent.
    WorldRequests::SetSink([this](Sarnelle::Packet& p) { sent.push_back(p.ToArray()); });
    services = Engine::MakeMemoryServices("en");
    app = std::make_unique<Engine::App>(backend, services);
    driver = std::make_unique<Engine::TestDriver>(*app, backend);
    Shell::Attach(*app);

    player = &app->Create<Player>("Player");
    player->SetEnabled(false);  // no log-in, no sync loop: the test drives its state
    // Reads clock anew on every call, so a test moves local time simply by assigning to clock.
    player->localClock = [this] { return clock; };
    player->lastUpdate = clock.AddSeconds(-10);
    player->lastUpdateSent = clock.AddSeconds(-5);
    // This time and clock lie 100 million seconds apart, so code that reads the wrong one of the
    // two gets a result that is far off rather than nearly right.
    player->data.nowTime = Data::DateTime::FromUnixMilliseconds(1'700'000'000'000);

    sound = &app->Create<SoundManager>("Sound", app->music(), app->effects(), app->preferences());

    grid = &app->Create<BuildGrid>("Grid");
    ApplyHomeGridLayout(*grid);
    camera = &app->Create<CameraController>("Camera");

    // Only the home screen starts active; a test for another screen has to switch the flags
    // itself.
    main.active = true;
    // The seam is named explicitly because FakeShown implements several, and the type given
    // decides which lookup finds this instance.
    Shell::scene().screens.Put<Seams::Home>(main);
    Shell::scene().screens.Put<Seams::BattleView>(battle);
    Shell::scene().screens.Put<Seams::WarLayoutView>(warLayout);
    Shell::scene().screens.Put<Seams::ScoutView>(scout);
    Shell::scene().screens.Put<Seams::SettingsWindow>(settings);
    Shell::scene().screens.Put<Seams::StoreWindow>(store);
    Shell::scene().screens.Put<Seams::BattleReportsWindow>(reports);
    Shell::scene().screens.Put<Seams::ChatWindow>(chat);
    Shell::scene().screens.Put<Seams::UpgradeWindow>(upgrade);
    Shell::scene().screens.Put<Seams::InfoPanel>(info);
    Shell::scene().screens.Put<Seams::BuildingOptions>(options);
    Shell::scene().screens.Put<Seams::BuildPanel>(build);
    Shell::scene().screens.Put<Seams::SelectedBuildingLabel>(label);
    Shell::scene().screens.Put<Seams::FirstRunGuide>(guide);
    Shell::scene().screens.Put<Seams::TrainWindow>(train);
    Shell::scene().screens.Put<Seams::ClanWindow>(clan);
    Shell::scene().screens.Put<Seams::SpellWindow>(spell);
    Shell::scene().screens.Put<Seams::ResearchWindow>(research);
    options.Build(app->ui());
    driver->Step();  // Start: the camera sets its rig up
  }

  void TearDown() override {
    // The app goes first, so whatever its objects do while being destroyed still finds the
    // dispatcher, the shell and the sink in place.
    app.reset();
    ThreadDispatcher::Shutdown();
    Shell::Detach();
    WorldRequests::SetSink(nullptr);
  }

  // A synced building on the home grid, made as the HUD makes one.
  Building& Place(Data::BuildingID id, int x, int y, int columns, int rows, std::int64_t databaseID, int level = 1,
                  Data::Building record = {}) {
    Building& b = app->Create<Building>("Building", BuildingTemplates::Make(id));
    b.setRows(rows);
    b.setColumns(columns);
    b.setDatabaseID(databaseID);
    b.lastChange = player->lastUpdateSent.AddSeconds(-1);
    // The arguments win over the same fields in the record passed in; the others, such as stored
    // gold or construction state, are kept as the caller set them.
    record.id = id;
    record.level = level;
    record.databaseID = databaseID;
    record.x = x;
    record.y = y;
    record.columns = columns;
    record.rows = rows;
    EXPECT_TRUE(b.setData(record));
    b.PlacedOnGrid(x, y, false, false);
    if (b._baseArea) b._baseArea->SetActive(false);
    // Set a second time so that the value holds whatever the calls above did to it: one second
    // before the last update sent, which is six seconds before clock as SetUp leaves it.
    b.lastChange = player->lastUpdateSent.AddSeconds(-1);
    grid->buildings.emplace_back(&b);
    return b;
  }

  // The engine's screen point (y down) of a cell's middle.
  Engine::Vec2 ScreenOf(int x, int y) const {
    return app->camera().WorldToScreen(grid->grid.CellCenter(Engine::Cell{x, y}));
  }
  // Takes continuous grid coordinates, while the int overload aims at a cell's middle. ScreenOf(3,
  // 4) and ScreenOf(3.0f, 4.0f) thus pick different functions, and a call mixing int and float is
  // ambiguous and does not compile.
  Engine::Vec2 ScreenOf(float x, float y) const { return app->camera().WorldToScreen(grid->grid.CellToWorld(x, y)); }

  std::vector<std::string> Effects() { return backend.recordingAudio().audibleEffects; }

  Engine::HeadlessBackend backend;
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
  std::unique_ptr<Engine::TestDriver> driver;
  Data::DateTime clock = Data::DateTime::FromUnixMilliseconds(1'600'000'000'000, Data::DateTimeKind::Local);
  Player* player = nullptr;
  SoundManager* sound = nullptr;
  BuildGrid* grid = nullptr;
  CameraController* camera = nullptr;
  std::vector<Bytes> sent;

  FakeShown main, warLayout, scout, settings, store, reports, chat;
  FakeBattle battle;
  FakeUpgrade upgrade;
  FakeInfo info;
  FakeOptions options;
  FakeBuildPanel build;
  FakeLabel label;
  FakeGuide guide;
  FakeOpen train, clan;
  FakeStatus spell, research;
};

}  // namespace worldtest
