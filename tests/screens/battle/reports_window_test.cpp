// The battle reports window: the exact BATTLEREPORTS and BATTLEREPORT
// bytes, rows rebuilt from each answer in its order, victory and defeat
// for attacks and defences, the play button, the replay answer opening the
// scout view, and the HUD's unread badge.

#include "engine/scene.h"
#include "scout_fixture.h"

#include "screens/battle/ui_battle_reports.h"
#include "shell/shell.h"
#include "world/building.h"

namespace scouttest {
namespace {

using Data::BattleReportItem;

// The player's own id. Rows compare it with a report's attacker and defender to decide which side
// the player was on.
constexpr std::int64_t kMe = 100;

// Stands in for the scout view and records each Open, so a test can check which player, type and
// report were handed over without a battle being built. It never reports itself as active.
struct FakeScout : Engine::Tracked, Seams::ScoutScreen {
  struct Opened {
    Data::Player player;
    Data::BattleType type;
    std::optional<Data::BattleReport> report;
  };
  std::vector<Opened> opened;
  bool isActive() const override { return false; }
  void Open(Data::Player player, Data::BattleType type, std::optional<Data::BattleReport> report) override {
    opened.push_back({std::move(player), type, std::move(report)});
  }
};

class ReportsTest : public ScoutGame {
 protected:
  // Creates the window and runs one frame so that its Start registers it, then registers the fake
  // scout. Tests call it before anything that reads reports.
  UI_BattleReports& MakeReports() {
    reports = &app->Create<UI_BattleReports>("UI_BattleReports", *layer);
    driver->Step();  // Start: registered
    Shell::scene().screens.Put<Seams::ScoutScreen>(scout);
    return *reports;
  }
  // Answers the list request. The compressed list follows the result code only when that code is
  // 1, so a failed answer carries the code alone.
  void AnswerList(const std::vector<BattleReportItem>& list, int result = 1) {
    Answer(RequestsID::BATTLEREPORTS, [&](Sarnelle::Packet& p) {
      p.Write(static_cast<std::int32_t>(result));
      if (result == 1) Data::WriteCompressed(p, list);
    });
  }
  // Answers the replay request. On success the report is written first and the opponent second,
  // the order in which the window must read them.
  void AnswerReplay(const Data::BattleReport& report, const Data::Player& opponent, int result = 1) {
    Answer(RequestsID::BATTLEREPORT, [&](Sarnelle::Packet& p) {
      p.Write(static_cast<std::int32_t>(result));
      if (result == 1) {
        Data::WriteCompressed(p, report);
        Data::WriteCompressed(p, opponent);
      }
    });
  }
  // Builds the path from the row object itself, so it holds whatever name the row was given; an
  // index past the last row throws.
  std::string RowPath(std::size_t i, const char* leaf) const {
    const UI_BattleReportsItem* row = reports->items.at(i).get();
    return row->Path() + "/" + leaf;
  }

  // Null until MakeReports has run.
  UI_BattleReports* reports = nullptr;
  FakeScout scout;
};

TEST_F(ReportsTest, OpenSendsTheBareRequestAndShowsAnEmptyWindow) {
  MakeReports();
  // The one window is registered under two interfaces, and both lookups must lead to the same
  // object.
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::BattleReportsScreen>(), reports);
  EXPECT_EQ(Shell::scene().screens.Get<Seams::BattleReportsWindow>(), reports);
  EXPECT_FALSE(driver->IsShown("Screens/UI_BattleReports"));
  reports->Open();
  driver->Step();
  // The request is its number, 51, as a four-byte little-endian integer with nothing after it.
  const Bytes expected{51, 0, 0, 0};
  ASSERT_EQ(sent, std::vector<Bytes>{expected});
  EXPECT_TRUE(reports->isActive());
  EXPECT_TRUE(Seams::Shown<Seams::BattleReportsWindow>());
  EXPECT_TRUE(driver->IsShown("Screens/UI_BattleReports"));
  EXPECT_TRUE(reports->items.empty());
}

// The winner depends on the side the player was on: an attack is won with at least one star, a
// defence only with none. With 0 stars, report 1 is therefore a defeat and report 4 a victory. A
// report in which the player is on neither side shows no icon and counts as a defeat.
TEST_F(ReportsTest, RowsFollowTheAnswerAndTellVictoryFromDefeat) {
  MakeReports();
  reports->Open();
  struct Case {
    BattleReportItem item;
    bool attackIcon, defendIcon, victory, play;
  };
  const Case cases[] = {
      {Report(1, kMe, 7, 0, "Attack0"), true, false, false, true},  // attack without a star: defeat
      {Report(2, kMe, 7, 1, "Attack1"), true, false, true, true},   // one star is a victory
      {Report(3, kMe, 7, 3, "Attack3"), true, false, true, true},
      {Report(4, 7, kMe, 0, "Defence0"), false, true, true, true},  // the attacker won nothing
      {Report(5, 7, kMe, 2, "Defence2"), false, true, false, true},
      {Report(6, 7, 8, 0, "Stranger"), false, false, false, true},  // neither: no icon, defeat
      {Report(7, kMe, 7, 2, "NoReplay", false), true, false, true, false},
  };
  std::vector<BattleReportItem> list;
  for (const Case& c : cases) list.push_back(c.item);
  AnswerList(list);
  driver->Step();
  ASSERT_EQ(reports->items.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The report carries the name encoded while the row shows it decoded, so the expected text has
    // to be decoded too.
    const std::string name = Data::DecodeString(c.item.username);
    EXPECT_EQ(reports->items[i]->data().id, c.item.id) << "answer order";
    EXPECT_EQ(driver->TextOf(RowPath(i, "Name")), name);
    EXPECT_EQ(driver->TextOf(RowPath(i, "Trophies")), "12");
    EXPECT_EQ(driver->IsShown(RowPath(i, "AttackIcon")), c.attackIcon) << name;
    EXPECT_EQ(driver->IsShown(RowPath(i, "DefendIcon")), c.defendIcon) << name;
    EXPECT_EQ(driver->IsShown(RowPath(i, "BackgroundVictory")), c.victory) << name;
    // The two backgrounds exclude each other, so exactly one is visible in each row.
    EXPECT_EQ(driver->IsShown(RowPath(i, "BackgroundDefeat")), !c.victory) << name;
    // The play button depends only on whether the report has a replay; the last case is a victory
    // without one.
    EXPECT_EQ(driver->IsShown(RowPath(i, "Play")), c.play) << name;
  }
}

TEST_F(ReportsTest, EachAnswerAndEachOpenRebuildTheRows) {
  MakeReports();
  reports->Open();
  AnswerList({Report(1, kMe, 7, 1), Report(2, kMe, 7, 1)});
  ASSERT_EQ(reports->items.size(), 2u);
  // A handle to the first row shows later whether the row object was really destroyed or merely
  // dropped from the list.
  Engine::Handle<UI_BattleReportsItem> old = reports->items[0];
  reports->Open();
  EXPECT_TRUE(reports->items.empty()) << "the earlier rows go before the new answer";
  // Open empties the list at once, but the handle is checked only after a frame, when the old row
  // is gone.
  driver->Step();
  EXPECT_FALSE(old) << "destroyed";
  AnswerList({Report(9, 7, kMe, 0)});
  ASSERT_EQ(reports->items.size(), 1u);
  EXPECT_EQ(reports->items[0]->data().id, 9);
}

TEST_F(ReportsTest, AFailedListLeavesTheWindowOpenAndEmpty) {
  MakeReports();
  reports->Open();
  // Result 0 carries no list, so the window stays open with its "Empty" element instead of rows.
  AnswerList({}, 0);
  driver->Step();
  EXPECT_TRUE(reports->isActive());
  EXPECT_TRUE(reports->items.empty());
  EXPECT_TRUE(driver->IsShown("Screens/UI_BattleReports/Window/Empty"));
}

// The fake home records each value passed to the unread badge. Only the third answer, a successful
// one with a row in it, may set it, and it sets it to 0.
TEST_F(ReportsTest, ANonEmptyListHidesTheUnreadBadge) {
  MakeReports();
  reports->Open();
  AnswerList({});
  EXPECT_TRUE(home.unreadCalls.empty()) << "an empty list leaves the badge";
  reports->Open();
  AnswerList({}, 0);
  EXPECT_TRUE(home.unreadCalls.empty()) << "a failed answer leaves the badge";
  reports->Open();
  AnswerList({Report(1, kMe, 7, 1)});
  EXPECT_EQ(home.unreadCalls, std::vector<int>{0});
}

TEST_F(ReportsTest, PlaySendsTheReportIdAndStaysOff) {
  MakeReports();
  reports->Open();
  // All eight bytes of the first id differ, so a wrong byte order or a shortened id would show in
  // the packet.
  AnswerList({Report(0x0102030405060708, kMe, 7, 1), Report(5, kMe, 7, 1)});
  driver->Step();
  // Drops the list request sent by Open, so that only the replay request is left to compare.
  sent.clear();
  ASSERT_TRUE(driver->Click(RowPath(0, "Play")));
  driver->Step();
  // The number 52 takes four bytes and the id eight, both with the lowest byte first.
  const Bytes expected{52, 0, 0, 0, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
  ASSERT_EQ(sent, std::vector<Bytes>{expected});
  EXPECT_FALSE(driver->IsInteractable(RowPath(0, "Play")));
  // Only the clicked row is switched off; the other replay can still be asked for.
  EXPECT_TRUE(driver->IsInteractable(RowPath(1, "Play")));
  // A refused replay changes nothing: the button stays off, nothing opens.
  AnswerReplay({}, {}, 0);
  EXPECT_TRUE(scout.opened.empty());
  EXPECT_FALSE(driver->IsInteractable(RowPath(0, "Play")));
  EXPECT_TRUE(reports->isActive());
}

TEST_F(ReportsTest, TheReplayAnswerClosesTheWindowAndOpensTheReplay) {
  MakeReports();
  reports->Open();
  AnswerList({Report(31, 7, kMe, 2)});
  driver->Step();
  // A building of the base is selected behind the window.
  Building& selected = app->Create<Building>("Building", BuildingTemplates::Make(Data::BuildingID::cannon));
  // The selection is global state outside the window, so opening the replay has to clear it
  // explicitly.
  Building::setSelectedInstanse(&selected);
  ASSERT_TRUE(driver->Click(RowPath(0, "Play")));
  driver->Step();
  Data::BattleReport report;
  report.attacker = 7;
  report.defender = kMe;
  report.totalFrames = 40;
  // The type is set to war so the check below can tell that the scout view receives the type from
  // the report.
  report.type = Data::BattleType::war;
  Data::Player opponent;
  opponent.id = 7;
  opponent.name = Data::EncodeString("Rival");
  // Counted after the click on Play, so a sound made by closing the window would be the only thing
  // to raise it.
  const int clicks = Clicks();
  AnswerReplay(report, opponent);
  EXPECT_FALSE(reports->isActive());
  EXPECT_FALSE(driver->IsShown("Screens/UI_BattleReports"));
  EXPECT_EQ(Clicks(), clicks) << "closing for the replay plays no click";
  EXPECT_EQ(Building::selectedInstanse(), nullptr) << "deselected";
  ASSERT_EQ(scout.opened.size(), 1u);
  EXPECT_EQ(scout.opened[0].type, Data::BattleType::war) << "the report's type";
  ASSERT_TRUE(scout.opened[0].report.has_value());
  EXPECT_EQ(*scout.opened[0].report, report);
  EXPECT_EQ(scout.opened[0].player.id, 7);
}

// Neither Open nor Play has run, so no request is waiting. Both answers carry result 1 and would
// otherwise be accepted; each is dropped with its own log line.
TEST_F(ReportsTest, AnswersNobodyAskedForAreDropped) {
  MakeReports();
  AnswerList({Report(1, kMe, 7, 1)});
  EXPECT_TRUE(reports->items.empty());
  AnswerReplay({}, {});
  EXPECT_TRUE(scout.opened.empty());
  EXPECT_TRUE(log.Contains("BATTLEREPORTS answer without a request"));
  EXPECT_TRUE(log.Contains("BATTLEREPORT answer without a request"));
}

TEST_F(ReportsTest, CloseClicksAndHides) {
  MakeReports();
  reports->Open();
  // Counted after Open, so the rise below comes from the Close button and not from opening the
  // window.
  const int clicks = Clicks();
  ASSERT_TRUE(driver->Click("Screens/UI_BattleReports/Window/Close"));
  driver->Step();
  EXPECT_GT(Clicks(), clicks);
  EXPECT_FALSE(reports->isActive());
  EXPECT_FALSE(driver->IsShown("Screens/UI_BattleReports"));
}

TEST_F(ReportsTest, RowTextsInPersian) {
  // The language is set before the window is created, so its fixed texts such as the title are
  // already in Persian, as are the row texts.
  SetLanguage(Language::LanguageID::persian);
  MakeReports();
  reports->Open();
  AnswerList({Report(1, kMe, 7, 1, "کاوه")});
  driver->Step();
  // The name is not ASCII, so this also checks that it survives encoding, the packet and decoding
  // unchanged.
  EXPECT_EQ(driver->TextOf(RowPath(0, "Name")), "کاوه");
  EXPECT_EQ(driver->TextOf(RowPath(0, "Result")), "پیروزی");
  EXPECT_EQ(driver->TextOf("Screens/UI_BattleReports/Window/Title"), "گزارش نبردها");
}

}  // namespace
}  // namespace scouttest
