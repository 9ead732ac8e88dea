// The battle screen drawn offscreen by the SDL backend: the preparation,
// the battle under way (units walking and fighting, a building under fire,
// health bars, a spell, the deploy bar and the timer) and the result panel,
// in English, Persian and Chinese. The PNGs (sdl_output/battle_*.png next
// to the test executable) are there to be looked at; the test checks that
// the panels put ink where they stand.

#if __has_include(<SDL.h>)

#include <SDL.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "battle/reference_battle.h"
#include "battle_screen_fixture.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_backend.h"
#include "shell/shell.h"
#include "support/sdl_offscreen.h"

namespace battletest {
namespace {

using Engine::SdlTest::CountInk;
using Engine::SdlTest::OutputDir;

// One run of the test: the name goes into the picture files and failure messages, device is handed
// to the services, and language is the number stored in the preferences.
struct Script {
  const char* name;
  const char* device;
  int language;
  int battleFrames;  // simulated (and drawn) before the mid-battle picture
};

// Every drawn frame is a software render of the whole screen; the
// sanitizer build draws fewer.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kBattleFrames = 60;
#else
constexpr int kBattleFrames = 120;
#endif

// Each script gets its own backend, services and app, and goes through preparation, battle and
// result with a picture of each. The server's answers are supplied by direct calls, and the battle
// clock is a local variable, so the pace does not depend on how fast frames are drawn.
TEST(BattleRender, PreparationBattleAndResult) {
  const Script scripts[] = {{"en", "en", 0, kBattleFrames}, {"fa", "fa", 1, 12}, {"zh", "zh", 8, kBattleFrames / 2}};
  const std::filesystem::path dir = OutputDir();
  for (const Script& script : scripts) {
    auto backend = Engine::SdlTest::Offscreen(1920, 1080);
    ASSERT_TRUE(backend);
    Engine::Services services = Engine::MakeMemoryServices(script.device);
    // Stored before the app is created, so the screens find the language already chosen when they
    // are built.
    services.preferences->SetInt("language", script.language);
    auto app = std::make_unique<Engine::App>(*backend, services);
    Shell::Attach(*app);
    std::vector<Bytes> sent;
    BattleRequests::SetSink([&](const Bytes& body) { sent.push_back(body); });

    app->Create<MessageBox>("MessageBox", app->ui().root());
    Player& player = app->Create<Player>("Player");
    player.SetEnabled(false);
    app->Create<SoundManager>("Sound", app->music(), app->effects(), app->preferences());
    app->Create<AssetsBank>("AssetsBank");
    BuildGrid& grid = app->Create<BuildGrid>("Grid");
    ApplyHomeGridLayout(grid);
    CameraController& camera = app->Create<CameraController>("Camera");

    std::vector<Data::Building> base = ReferenceBattle::BaseRecords();
    FakeHome home;
    // Gives each record its own database id, from 1000 up, and tells the home the size of each
    // building kind. Several records of one kind simply store the size again.
    for (std::size_t i = 0; i < base.size(); ++i) {
      base[i].databaseID = 1000 + static_cast<std::int64_t>(i);
      home.sizes[base[i].id] = {base[i].columns, base[i].rows};
    }
    double now = 0.0;
    Shell::scene().screens.Put<Seams::Home>(home);
    UI_Battle& screen = BattleScreens::Install(*app, app->ui().root());
    // The screen reads time through this reference to now, so battle time moves only where the
    // test changes it.
    screen.clock = [&now] { return now; };

    // The ids start at 100, 200, 300 and 401, so units and spells do not share any. The army of
    // 10, 8 and 3 matches the numbers deployed below.
    player.data.units.clear();
    for (int i = 0; i < 10; ++i) player.data.units.push_back(MakeUnit(Data::UnitID::barbarian, 100 + i, 4000, 30.0f));
    for (int i = 0; i < 8; ++i) player.data.units.push_back(MakeUnit(Data::UnitID::archer, 200 + i, 3000, 12.0f, 3.5f));
    for (int i = 0; i < 3; ++i) player.data.units.push_back(MakeUnit(Data::UnitID::giant, 300 + i, 9000, 20.0f));
    player.data.spells = {MakeSpell(Data::SpellID::lightning, 401), MakeSpell(Data::SpellID::lightning, 402),
                          MakeSpell(Data::SpellID::healing, 403)};
    Data::ServerSpell lightning;
    lightning.id = Data::SpellID::lightning;
    lightning.level = 1;
    lightning.radius = 2.0f;
    lightning.pulsesCount = 6;
    lightning.pulsesDuration = 0.4f;
    lightning.pulsesValue = 60.0f;
    // Lightning is the only spell cast here, so it is the only one given a server record.
    player.initializationData.serverSpells = {lightning};
    player.setGold(100000);

    Data::Player opponent;
    // The name is in the script under test, so the picture also shows that script's letters in the
    // opponent's name.
    opponent.name = Data::EncodeString(script.language == 1 ? "رستم" : script.language == 8 ? "勇士" : "Rostam");
    opponent.trophies = 1400;
    player.data.trophies = 1250;

    app->Frame();  // Start
    camera._zoom = 9.0f;
    app->camera().orthographicSize = 9.0f;  // no zoom to smooth
    ASSERT_TRUE(screen.Display(opponent, base, 77, Data::BattleType::normal));
    // Frames are drawn until the opponent's bytes arrive, for at most 20 seconds of real time. The
    // battle clock cannot serve as the limit, as it stands still here.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!screen.opponentBytes && std::chrono::steady_clock::now() < deadline) app->Frame();
    ASSERT_TRUE(screen.opponentBytes);
    for (int i = 0; i < 3; ++i) app->Frame();
    now = 4.2;
    app->Frame();
    const std::string prep = (dir / ("battle_prep_" + std::string(script.name) + ".png")).string();
    ASSERT_TRUE(backend->SaveScreenshot(prep));
    {
      const Engine::PixelImage image = backend->Capture();
      // Only a minimum of ink is required, not certain text, so one check suits all three scripts.
      EXPECT_GT(CountInk(image, screen._timerText->ScreenRect(), {24, 30, 46, 255}), 100) << script.name;
      EXPECT_GT(CountInk(image, screen._playerNameText->ScreenRect(), {24, 30, 46, 255}), 100) << script.name;
    }

    // Waves from three sides, then the clock runs.
    // Deploys `count` units of the selected kind on free cells scanned from (x0, y0) along x.
    auto deploy = [&](int x0, int y0, int count) {
      // Scans a block 4 cells wide and 12 high, at most 48 cells, and asks again before each unit,
      // since the battle changes with each one placed. If the free cells run out, fewer units are
      // placed.
      for (int y = y0; y < y0 + 12 && count > 0; ++y)
        for (int x = x0; x < x0 + 4 && count > 0; ++x)
          if (screen.battle->CanAddUnit(x, y)) {
            screen.PlaceUnit(x, y);
            --count;
          }
    };
    screen.UnitSelected(Data::UnitID::giant);
    deploy(14, 6, 1);  // starts the battle
    // The first unit makes the screen wait for the server's answer, so it is placed alone. The
    // rest of the army follows once the next line has confirmed the start.
    ASSERT_TRUE(screen.waitingStartAnswer());
    screen.StartBattleConfirm(true, std::vector<Data::BattleStartBuildingData>{}, 31, 14);
    deploy(15, 6, 2);
    screen.UnitSelected(Data::UnitID::barbarian);
    deploy(6, 14, 10);
    screen.UnitSelected(Data::UnitID::archer);
    deploy(30, 8, 8);
    int frames = 0;
    // Frames drawn and frames simulated are counted apart. If the simulation stalls, the loop
    // still ends after four times the wanted number, 480 for a target of 120.
    while (screen.battle->frameCount < script.battleFrames && !screen.battle->end && frames < 4 * script.battleFrames) {
      now += 0.05000001;
      app->Frame();
      ++frames;
      // Casts the spell 20 frames before the picture: at frame 100 for a target of 120, or 40 for
      // 60. The Persian run has a target of 12, which gives -8, so it shows no spell.
      if (screen.battle->frameCount == script.battleFrames - 20) {
        screen.SpellSelected(Data::SpellID::lightning);
        screen.PlaceUnit(14, 14);
      }
    }
    const std::string mid = (dir / ("battle_mid_" + std::string(script.name) + ".png")).string();
    ASSERT_TRUE(backend->SaveScreenshot(mid));
    EXPECT_FALSE(screen.views.unitsOnGrid.empty()) << script.name;
    {
      const Engine::PixelImage image = backend->Capture();
      EXPECT_GT(CountInk(image, screen._percentageText->ScreenRect(), {24, 30, 46, 255}), 60) << script.name;
      const Engine::Widget* bar = screen.battleItemsGridRoot.get();
      EXPECT_GT(CountInk(image, bar->ScreenRect(), {16, 20, 30, 255}), 2000) << script.name;
    }

    // Giving up takes effect through a frame: the clock moves on, the frame runs, and only then is
    // the screen waiting for the end answer that the test passes in.
    screen.Surrender();
    now += 0.06;
    app->Frame();
    ASSERT_TRUE(screen.waitingEndAnswer());
    screen.BattleEnded(2, 21, 48210, 39950, 312, 27, 300);
    app->Frame();
    const std::string result = (dir / ("battle_result_" + std::string(script.name) + ".png")).string();
    ASSERT_TRUE(backend->SaveScreenshot(result));
    {
      const Engine::PixelImage image = backend->Capture();
      EXPECT_GT(CountInk(image, screen._endText->ScreenRect(), {34, 42, 62, 255}), 200) << script.name;
      EXPECT_GT(CountInk(image, screen._endGoldText->ScreenRect(), {34, 42, 62, 255}), 50) << script.name;
    }

    // The app must go while now, home and sent still exist. They are declared after it, so at the
    // end of the scope they would be destroyed first, leaving the screen's clock with a dangling
    // reference.
    app.reset();
    // The sink captures sent by reference, so it is removed before that vector goes out of scope.
    BattleRequests::SetSink(nullptr);
    Shell::Detach();
    // This flag is static and would carry over into the next script.
    Player::setInBattle(false);
  }
  // Done once after the last script, as the dispatcher is shared by all the runs.
  ThreadDispatcher::Shutdown();
}

}  // namespace
}  // namespace battletest

#endif
