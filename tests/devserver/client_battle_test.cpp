// The game's own battle screens against the development server in this
// process: a search finds a bot base, the first deployment starts the battle,
// the frames reach the server, the army fights, a surrender ends it, the
// server's result is the screen's own, and the stored report replays in the
// replay view to the same state.

#include "battle/reference_battle.h"
#include "client_fixture.h"
#include "devserver/requests.h"
#include "engine/scene.h"
#include "screens/battle/ui_battle.h"
#include "screens/battle/ui_battle_reports.h"
#include "screens/battle/ui_scout.h"
#include "screens/battle/ui_search.h"
#include "shell/shell.h"

namespace {

constexpr std::int32_t BATTLEFIND = 11, BATTLESTART = 12, BATTLEFRAME = 13, BATTLEEND = 14, BATTLEREPORT = 52;

class ClientBattle : public DevServerTesting::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    // Ten ready barbarians, as the barracks would have trained them.
    ASSERT_TRUE(server.UpdateAccount("Mina", [](DevServer::Account& a) {
      for (int i = 0; i < 10; ++i) {
        Data::Unit u;
        u.id = Data::UnitID::barbarian;
        u.databaseID = 8000 + i;
        u.level = 1;
        u.ready = u.trained = true;
        u.health = 45;
        u.trainTime = 20;
        u.trainedTime = 20.0f;
        DevServer::Requests::ApplyUnitStats(u);
        a.base.units.push_back(u);
      }
    }));
  }
  // Search and wait for the opponent's base.
  UI_Battle& Search() {
    if (auto* search = Shell::scene().screens.Get<Seams::SearchOpener>()) search->SetStatus(true);
    Frames(5);
    EXPECT_NE(UI_Search::instanse(), nullptr);
    UI_Search::instanse()->Find();
    EXPECT_TRUE(Until([] {
      const UI_Battle* b = UI_Battle::instanse();
      return b && b->isActive() && b->opponentBytes.has_value() && b->readyToStart;
    }));
    return *UI_Battle::instanse();
  }
  // Frames without a pause, for what runs on the client alone; the deadline
  // leaves room for a slow machine.
  bool Run(const std::function<bool()>& cond) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!cond()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frames(1);
    }
    return true;
  }
  static std::string Text(const Engine::Handle<Engine::Text>& t) { return t ? t->text() : std::string(); }
  std::size_t ServerUnits() const { return server.FindAccount("Mina")->base.units.size(); }
};

TEST_F(ClientBattle, SearchDeployAndSurrender) {
  Engine::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(LogIn());

  ASSERT_TRUE(Shell::scene().screens.Has<Seams::SearchOpener>());
  UI_Battle& battle = Search();
  ASSERT_TRUE(battle.opponentBytes.has_value());
  EXPECT_EQ(server.Count(BATTLEFIND), 1);

  battle.UnitSelected(Data::UnitID::barbarian);
  battle.PlaceUnit(0, 0);  // the first deployment starts the battle
  ASSERT_TRUE(Until([&] { return battle.isStarted; }));
  for (int i = 1; i < 3; ++i) {
    battle.PlaceUnit(0, i);
    Frames(3);
  }
  EXPECT_EQ(server.Count(BATTLESTART), 1);
  ASSERT_TRUE(Until([&] { return server.Count(BATTLEFRAME) >= 1; }));
  Frames(60);

  battle.Surrender();
  ASSERT_TRUE(
      Until([&] { return server.Count(BATTLEEND) == 1 && battle._endPanel && battle._endPanel->activeSelf(); }));
  // The three deployed barbarians are spent; the seven left stay in the army.
  EXPECT_EQ(ServerUnits(), 7u);
  EXPECT_FALSE(log.Contains("Battle is not confirmed by the server."));
  EXPECT_FALSE(log.Contains("could not be read"));

  battle.Close();
  ASSERT_TRUE(Until([] { return UI_Main::instanse()->isActive() && !UI_Battle::instanse()->isActive(); }));
}

TEST_F(ClientBattle, TheArmyFightsTheServerScoresWhatTheScreenSawAndTheReportReplaysIt) {
  Engine::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(LogIn());
  UI_Battle& screen = Search();
  ASSERT_TRUE(screen.battle);

  // The first barbarian starts the battle; the rest follow in one frame once it is
  // confirmed, down the right edge where the base leaves room.
  screen.UnitSelected(Data::UnitID::barbarian);
  screen.PlaceUnit(44, 4);
  ASSERT_TRUE(Until([&] { return screen.isStarted; }));
  for (int i = 1; i < 10; ++i) screen.PlaceUnit(44, 4 + 3 * i);
  ASSERT_TRUE(Until([&] { return screen.battle->_units.size() == 10u; }));
  const Battle& battle = *screen.battle;
  std::vector<Battle::BattleVector2> deployed;
  for (const Battle::Unit& u : battle._units) deployed.push_back(u.position);
  float standing = 0.0f;
  for (const Battle::Building& b : battle._buildings) standing += b.health;

  // They walk, they hit, buildings fall and the share rises.
  ASSERT_TRUE(Run([&] { return battle.percentage > 0.0; }));
  for (std::size_t i = 0; i < deployed.size(); ++i) EXPECT_NE(battle._units[i].position, deployed[i]) << i;
  float now = 0.0f;
  for (const Battle::Building& b : battle._buildings) now += b.health;
  EXPECT_LT(now, standing);
  EXPECT_NE(Text(screen._percentageText), "0%");
  Frames(120);

  screen.Surrender();
  ASSERT_TRUE(Until([&] { return screen._endPanel && screen._endPanel->activeSelf(); }));
  // The server's answer, as the end panel shows it, is the screen's own battle.
  const Battle::LootedResources loot = battle.GetlootedResources();
  EXPECT_EQ(Text(screen._endGoldText), std::to_string(loot.lootedGold));
  EXPECT_EQ(Text(screen._endElixirText), std::to_string(loot.lootedElixir));
  EXPECT_EQ(Text(screen._endDarkText), std::to_string(loot.lootedDark));
  EXPECT_EQ(Text(screen._endTrophiesText), std::to_string(battle.GetTrophies()));
  EXPECT_EQ(Text(screen._endText), battle.stars() > 0 ? "Victory" : "Defeat");
  const std::uint64_t digest = ReferenceBattle::StateDigest(battle);
  const std::int32_t frames = battle.frameCount;
  const std::int32_t stars = battle.stars();
  screen.Close();
  ASSERT_TRUE(Until([] { return UI_Main::instanse()->isActive() && !UI_Battle::instanse()->isActive(); }));

  // The reports window lists the attack; its play button opens the replay.
  ASSERT_TRUE(Shell::scene().screens.Has<Seams::BattleReportsOpener>());
  Shell::scene().screens.Get<Seams::BattleReportsOpener>()->Open();
  UI_BattleReports* reports = UI_BattleReports::instanse();
  ASSERT_NE(reports, nullptr);
  ASSERT_TRUE(Until([&] { return reports->items.size() == 1 && reports->items[0]; }));
  reports->items[0]->Reply();
  UI_Scout* scout = UI_Scout::instanse();
  ASSERT_NE(scout, nullptr);
  ASSERT_TRUE(Until([&] { return scout->isActive() && scout->battle; }));
  EXPECT_EQ(server.Count(BATTLEREPORT), 1);
  ASSERT_TRUE(scout->_report.has_value());
  EXPECT_EQ(scout->_report->totalFrames, frames);
  scout->PlayReplyFirstTime();
  ASSERT_TRUE(Run([&] { return scout->finished(); }));
  EXPECT_EQ(scout->battle->frameCount, frames);
  EXPECT_EQ(scout->battle->stars(), stars);
  EXPECT_EQ(ReferenceBattle::StateDigest(*scout->battle), digest);
  EXPECT_FALSE(log.Contains("could not be read"));
  scout->Back();
}

}  // namespace
