// Scouting another player's base: normal and war positions, what is left
// out, the HUD and the clan window on the way in and out, the SYNC records
// kept from the HUD meanwhile, and the countdown text.

#include "engine/scene.h"
#include "scout_fixture.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "screens/battle/ui_scout.h"
#include "shell/shell.h"
#include "world/building.h"

namespace scouttest {
namespace {

using Data::BuildingID;

// One object fills both clan slots, so a test can open and close the clan window without the real
// screen. Close and Open flip active as well as count, so isActive answers differently after each
// of them. The response handlers do nothing, since scouting is tested without clan traffic.
struct FakeClan : Engine::Tracked, Seams::ClanScreen, Seams::ClanWindow {
  bool active = false;
  int closes = 0, opens = 0;
  bool isActive() const override { return active; }
  void Close() override {
    ++closes;
    active = false;
  }
  void Open() override {
    ++opens;
    active = true;
  }
  void ClanOpen(std::optional<Data::Clan>, std::optional<std::vector<Data::ClanMember>>) override {}
  void ClansListOpen(Data::ClansList) override {}
  void JoinResponse(int) override {}
  void LeaveResponse(int) override {}
  void EditResponse(int) override {}
  void CreateResponse(int) override {}
  void OpenRequestsList(std::vector<Data::JoinRequest>) override {}
  void kickResponse(std::int64_t, int) override {}
  void PromoteResponse(std::int64_t, int) override {}
  void DemoteResponse(std::int64_t, int) override {}
  void WarOpen(std::optional<Data::ClanWarData>, bool) override {}
  void WarStartResponse(int) override {}
  void WarSearchCancelResponse(int) override {}
  void WarStarted(std::int64_t) override {}
  void AttackResponse(std::int64_t, std::optional<Data::OpponentData>) override {}
  void OpenWarHistoryList(std::vector<Data::ClanWarData>) override {}
};

// Replaces DataSynced with a bare counter, which shows whether a SYNC reached the HUD at all.
struct CountingHome : FakeHome {
  int synced = 0;
  void DataSynced() override { ++synced; }
};

// Base and war cells are separate arguments so that a test can tell which pair was used.
// databaseID is the key At looks up, and the default level 2 is what the normal scout test expects
// on each building.
Data::Building Record(BuildingID id, std::int64_t databaseID, int x, int y, int warX, int warY, int level = 2) {
  Data::Building b;
  b.id = id;
  b.databaseID = databaseID;
  b.level = level;
  b.x = x;
  b.y = y;
  b.warX = warX;
  b.warY = warY;
  return b;
}

class ScoutViewTest : public ScoutGame {
 protected:
  // The counting HUD goes into its slots before the scout screen is created, so that the screen
  // under test reports to it. The closing step lets the new screen start; the scene can find it
  // from then on.
  void SetUp() override {
    ScoutGame::SetUp();
    Shell::scene().screens.Put<Seams::MainScreen>(counting);
    counting.grid = grid;
    Shell::scene().screens.Put<Seams::Home>(counting);
    scout = &app->Create<UI_Scout>("UI_Scout", *layer);
    driver->Step();
  }
  // Each record covers one case of the war rule: the town hall has a full war cell, the cannon
  // lacks x, the gold mine lacks y, and the wall sits at 0,0, the lowest cell that still counts as
  // placed. A normal scout therefore shows four buildings and a war scout two.
  Data::Player Base() const {
    Data::Player p;
    p.id = 7;
    p.name = Data::EncodeString("Rostam");
    p.buildings = {Record(BuildingID::townhall, 1, 20, 20, 5, 6), Record(BuildingID::cannon, 2, 10, 12, -1, 3),
                   Record(BuildingID::goldmine, 3, 30, 31, 8, -1), Record(BuildingID::wall, 4, 15, 16, 0, 0)};
    return p;
  }
  static std::string Path() { return "Screens/UI_Scout"; }
  // Gives null for a record that was not placed, which the tests use to prove that a building was
  // left out.
  Building* At(std::int64_t databaseID) const { return grid->GetBuilding(databaseID); }

  CountingHome counting;
  UI_Scout* scout = nullptr;
};

TEST_F(ScoutViewTest, ANormalScoutPlacesEveryRecordOnItsBasePosition) {
  scout->Open(Base(), Data::BattleType::normal, std::nullopt);
  driver->Step();
  EXPECT_TRUE(scout->isActive());
  EXPECT_TRUE(Seams::Shown<Seams::ScoutView>());
  EXPECT_TRUE(driver->IsShown(Path()));
  EXPECT_TRUE(driver->IsShown("Screens/UI_Scout/ScoutPanel"));
  EXPECT_FALSE(driver->IsShown("Screens/UI_Scout/ReportPanel"));
  EXPECT_EQ(driver->TextOf("Screens/UI_Scout/Top/Name"), "Rostam");
  ASSERT_EQ(grid->buildings.size(), 4u);
  // The expected cells are the x and y of Base, not its war cells: the town hall must stand at
  // 20,20 and not at 5,6.
  for (const auto& [id, x, y] :
       {std::tuple{1, 20, 20}, std::tuple{2, 10, 12}, std::tuple{3, 30, 31}, std::tuple{4, 15, 16}}) {
    Building* b = At(id);
    ASSERT_NE(b, nullptr) << id;
    EXPECT_EQ(b->currentX(), x) << id;
    EXPECT_EQ(b->currentY(), y) << id;
    EXPECT_TRUE(b->scout());
    EXPECT_EQ(b->data().level, 2);
  }
  EXPECT_FALSE(scout->battle) << "no battle is set up";
  // Comparing the whole vector also fixes the number of calls: the HUD is hidden once and not
  // touched again.
  EXPECT_EQ(counting.statusCalls, std::vector<bool>{false}) << "the HUD was shown";
  EXPECT_FALSE(Player::inBattle());
}

TEST_F(ScoutViewTest, AWarScoutUsesWarPositionsAndLeavesOutTheUnplaced) {
  scout->Open(Base(), Data::BattleType::war, std::nullopt);
  driver->Step();
  // Of the four records only 1 and 4 have both war coordinates at 0 or above.
  ASSERT_EQ(grid->buildings.size(), 2u);
  ASSERT_NE(At(1), nullptr);
  EXPECT_EQ(At(1)->currentX(), 5);
  EXPECT_EQ(At(1)->currentY(), 6);
  ASSERT_NE(At(4), nullptr);
  // Zero is a valid war cell. A check for "above 0" in place of "not below 0" would lose this
  // wall.
  EXPECT_EQ(At(4)->currentX(), 0);
  // One negative coordinate is enough to leave a building out, even when the other is valid, as
  // here with -1,3.
  EXPECT_EQ(At(2), nullptr) << "war x below 0";
  EXPECT_EQ(At(3), nullptr) << "war y below 0";
}

TEST_F(ScoutViewTest, AKindWithoutATemplateIsLeftOut) {
  // The template has to go before Open, which places the buildings during the call: the count
  // below is read without a step in between.
  counting.templates.erase(std::remove_if(counting.templates.begin(), counting.templates.end(),
                                          [](const BuildingTemplate& t) { return t.id == BuildingID::cannon; }),
                           counting.templates.end());
  scout->Open(Base(), Data::BattleType::normal, std::nullopt);
  // The gold mine and the wall come after the cannon in the list and are still placed, so a
  // missing template skips one record and does not end the loop.
  EXPECT_EQ(grid->buildings.size(), 3u);
  EXPECT_EQ(At(2), nullptr);
  EXPECT_TRUE(log.Contains("no template"));
}

TEST_F(ScoutViewTest, SyncRecordsAreKeptFromTheHudWhileScouting) {
  scout->Open(Base(), Data::BattleType::normal, std::nullopt);
  counting.active = true;  // even a HUD that counts as shown
  player->SyncData(player->data);
  EXPECT_EQ(counting.synced, 0);
  scout->Close();
  player->SyncData(player->data);
  // Asks for more than zero, so the test does not fix how often the HUD is told, only that Close
  // lets records through again.
  EXPECT_GT(counting.synced, 0);
}

TEST_F(ScoutViewTest, CloseClearsTheBaseAndReturnsToTheBase) {
  scout->Open(Base(), Data::BattleType::normal, std::nullopt);
  driver->Step();
  // The handle turns false once the building is destroyed. A plain pointer from At could not show
  // that.
  Engine::Handle<Building> townhall(At(1));
  // Drops the false recorded on opening, so that the check after the click sees only what Back
  // caused.
  counting.statusCalls.clear();
  ASSERT_TRUE(driver->Click("Screens/UI_Scout/Back"));
  driver->Step();
  EXPECT_FALSE(scout->isActive());
  EXPECT_FALSE(driver->IsShown(Path()));
  EXPECT_TRUE(grid->buildings.empty());
  EXPECT_FALSE(townhall) << "the scouted base goes with the grid";
  EXPECT_EQ(counting.statusCalls, std::vector<bool>{true});
  EXPECT_FLOAT_EQ(app->time().timeScale, 1.0f);
}

TEST_F(ScoutViewTest, OpenedFromTheClanWindowItReturnsThere) {
  FakeClan clan;
  // An active clan window at the moment of Open is what makes the scout remember it as the place
  // to return to.
  clan.active = true;
  Shell::scene().screens.Put<Seams::ClanScreen>(clan);
  Shell::scene().screens.Put<Seams::ClanWindow>(clan);
  counting.active = false;  // the clan window hid the HUD
  scout->Open(Base(), Data::BattleType::war, std::nullopt);
  EXPECT_EQ(clan.closes, 1);
  EXPECT_EQ(scout->_backPanel, UI_Scout::Panel::clan);
  // With the HUD already hidden, Open must not send it another SetStatus(false).
  EXPECT_TRUE(counting.statusCalls.empty()) << "the HUD was not shown";
  scout->Close();
  EXPECT_EQ(clan.opens, 1);
  // The HUD is switched on even on the way back to the clan window.
  EXPECT_EQ(counting.statusCalls, std::vector<bool>{true});
  // Opened again from elsewhere, it returns to the base only.
  clan.active = false;
  // The flag had to be reset by hand first, because the Close above called clan.Open, which set it
  // to true again. With it false, Open chooses the main panel anew and keeps nothing from the
  // first visit.
  scout->Open(Base(), Data::BattleType::normal, std::nullopt);
  EXPECT_EQ(scout->_backPanel, UI_Scout::Panel::main);
  scout->Close();
  EXPECT_EQ(clan.opens, 1);
  // The fake lives on this test's stack, so it is taken out of the slot before it goes out of
  // scope.
  Shell::scene().screens.Remove<Seams::ClanScreen>(clan);
}

TEST_F(ScoutViewTest, ItRegistersAndLeaves) {
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::ScoutScreen>(), scout);
  EXPECT_EQ(Shell::scene().screens.Get<Seams::ScoutView>(), scout);
  EXPECT_EQ(UI_Scout::instanse(), scout);
  EXPECT_FALSE(driver->IsShown(Path()));
  scout->Destroy();
  // The slots are read only after a step, once the removal has run.
  driver->Step();
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::ScoutScreen>(), nullptr);
  EXPECT_EQ(Shell::scene().screens.Get<Seams::ScoutView>(), nullptr);
  EXPECT_EQ(UI_Scout::instanse(), nullptr);
}

TEST(ScoutCountdown, MinutesAndSecondsOfTheSpan) {
  // The table fits a span rounded to milliseconds and then cut to whole seconds: 59.9996 becomes
  // 60.000 and reads 01:00, while 119.9994 becomes 119.999 and reads 01:59. Hours are dropped, so
  // 3725, which is 1 h 2 min 5 s, reads 02:05. A negative span shows its size without a sign, so
  // -61.5 reads 01:01.
  const std::pair<double, const char*> cases[] = {
      {120.0, "02:00"}, {30.0, "00:30"},   {29.97, "00:29"},  {0.0, "00:00"},     {-0.4, "00:00"},
      {-61.5, "01:01"}, {3600.0, "00:00"}, {3725.0, "02:05"}, {59.9996, "01:00"}, {119.9994, "01:59"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(UI_Scout::CountdownText(seconds), text) << seconds;
  EXPECT_EQ(UI_Scout::CountdownText(std::nan("")), "00:00");
  // The value is beyond the range of the integer types, where a plain cast would be undefined
  // behaviour. The text itself is left open; only two equal calls have to agree.
  EXPECT_EQ(UI_Scout::CountdownText(1e300), UI_Scout::CountdownText(1e300)) << "no undefined conversion";
}

}  // namespace
}  // namespace scouttest
