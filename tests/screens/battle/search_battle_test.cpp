// The search with the real battle screen behind it, as ScoutScreens::Install
// wires them: an opponent opens the attack; without ready units the battle
// screen's box opens and the base comes back; the battle screen's
// next-opponent button asks through the search, and the opponent already
// shown leads back to the base with the no-target box.

#include "engine/scene.h"
#include "scout_fixture.h"
#include "shell/shell.h"
#include "support/message_box_reader.h"

#include "screens/battle/ui_battle.h"
#include "screens/battle/ui_battle_reports.h"
#include "screens/battle/ui_scout.h"
#include "screens/battle/ui_search.h"

namespace scouttest {
namespace {

class SearchBattleTest : public ScoutGame {
 protected:
  void SetUp() override {
    ScoutGame::SetUp();
    battle = &BattleScreens::Install(*app, *layer);
    screens = ScoutScreens::Install(*app, *layer);
    driver->Step();  // Start: registered
    Data::Player synced = player->data;
    Data::Building th;
    th.id = Data::BuildingID::townhall;
    th.level = 2;
    Data::Building storage;
    storage.id = Data::BuildingID::goldstorage;
    storage.goldCapacity = 1'000'000;
    storage.goldStorage = 500'000;
    synced.buildings = {th, storage};
    player->SyncData(synced);
  }
  void TearDown() override {
    Player::setInBattle(false);
    ScoutGame::TearDown();
  }
  void ReadyUnit() {
    Data::Unit u;
    u.id = Data::UnitID::barbarian;
    u.level = 1;
    u.databaseID = 501;
    u.ready = true;
    u.trained = true;
    u.health = 100;
    player->data.units = {u};
  }
  void AnswerFind(std::int64_t target) {
    Data::OpponentData o;
    o.id = target;
    Data::Player p;
    p.id = target;
    p.name = Data::EncodeString("Rival");
    o.data = p;
    Data::Building cannon;
    cannon.id = Data::BuildingID::cannon;
    cannon.level = 1;
    cannon.databaseID = 44;
    cannon.health = 400;
    cannon.x = 20;
    cannon.y = 20;
    cannon.columns = cannon.rows = 3;
    o.buildings = std::vector<Data::Building>{cannon};
    Answer(RequestsID::BATTLEFIND, [&](Sarnelle::Packet& p) {
      p.Write(target);
      if (target > 0) Data::WriteCompressed(p, o);
    });
  }
  std::string BoxText() const { return BoxReader::Text(1); }

  UI_Battle* battle = nullptr;
  ScoutScreens::Installed screens;
};

TEST_F(SearchBattleTest, TheBattleScreenFindsTheSearchInTheScene) {
  EXPECT_EQ(Shell::scene().screens.Peek<BattleSeams::Search>(), screens.search);
  EXPECT_EQ(Shell::scene().screens.Peek<ScoutSeams::Attack>(), battle) << "the battle screen plays the attack itself";
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::SearchScreen>(), screens.search);
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::BattleReportsScreen>(), screens.reports);
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::ScoutScreen>(), screens.scout);
}

TEST_F(SearchBattleTest, WithoutReadyUnitsTheBoxOpensAndTheBaseComesBack) {
  screens.search->SetStatus(true);
  screens.search->Find();
  AnswerFind(77);
  driver->Step();
  EXPECT_EQ(BoxText(), "You do not have any units for battle.");
  EXPECT_FALSE(battle->isActive());
  EXPECT_EQ(home.statusCalls, std::vector<bool>{true});
  EXPECT_EQ(screens.search->lastTarget, 0);
}

TEST_F(SearchBattleTest, AnOpponentOpensTheAttackAndTheNextButtonAsksThroughTheSearch) {
  ReadyUnit();
  screens.search->SetStatus(true);
  screens.search->Find();
  AnswerFind(77);
  driver->Step();
  ASSERT_TRUE(battle->isActive());
  EXPECT_TRUE(Player::inBattle());
  EXPECT_EQ(battle->target, 77);
  EXPECT_EQ(screens.search->lastTarget, 77);
  EXPECT_FALSE(screens.search->isActive());

  sent.clear();
  battle->Find();
  const Bytes expected{11, 0, 0, 0};
  ASSERT_EQ(sent, std::vector<Bytes>{expected});
  EXPECT_EQ(screens.search->pendingFinds(), 1);

  // The server offers the opponent just shown: back to the base, with the box.
  AnswerFind(77);
  driver->Step();
  EXPECT_FALSE(battle->isActive());
  EXPECT_FALSE(Player::inBattle());
  EXPECT_EQ(BoxText(), "There is no target to attack at this moment. Please try again later.");
  EXPECT_TRUE(log.Contains("No target found."));
}

}  // namespace
}  // namespace scouttest
