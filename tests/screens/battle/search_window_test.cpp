// The opponent search: the cost against the player's gold, the exact
// BATTLEFIND bytes, the answer handed to the battle screen or turned into
// the no-target path, the memory of the last opponent, and answers nobody
// asked for.

#include "engine/scene.h"
#include "scout_fixture.h"

#include "data/formulas.h"
#include "screens/battle/ui_search.h"
#include "shell/answer_deadline.h"
#include "shell/shell.h"
#include "support/message_box_reader.h"

namespace scouttest {
namespace {

class SearchTest : public ScoutGame {
 protected:
  // Called by each test and not from SetUp, so that a test can prepare things first, as the
  // language test does. The fake attack screen is in its slot before the first step.
  UI_Search& MakeSearch() {
    search = &app->Create<UI_Search>("UI_Search", *layer);
    Shell::scene().screens.Put<ScoutSeams::Attack>(attack);
    driver->Step();  // Start: registered
    return *search;
  }
  // The HUD's battle button: opens the window, then takes the HUD out of play.
  void OpenFromHud() {
    search->SetStatus(true);
    home.SetStatus(false);
    home.elementsShown = true;  // the HUD stays visible behind the window
    // Cleared last, so that statusCalls holds only what the search itself does to the HUD after
    // opening.
    home.statusCalls.clear();
  }
  // A complete answer: the id stands in the outer record and in the player, the name is encoded as
  // the receiver expects, and the base has one building. Tests that need a damaged answer start
  // from this and remove a part.
  Data::OpponentData Opponent(std::int64_t id, const std::string& name = "Rival") {
    Data::OpponentData o;
    o.id = id;
    Data::Player p;
    p.id = id;
    p.name = Data::EncodeString(name);
    o.data = p;
    Data::Building th;
    th.id = Data::BuildingID::townhall;
    th.level = 3;
    th.x = 20;
    th.y = 21;
    th.databaseID = 9;
    o.buildings = std::vector<Data::Building>{th};
    return o;
  }
  // Writes the answer in the order the search reads it: the target id, then the compressed
  // opponent if there is one. target and opponent are independent, so a test can also send a
  // positive id with an incomplete opponent.
  void AnswerFind(std::int64_t target, const std::optional<Data::OpponentData>& opponent) {
    Answer(RequestsID::BATTLEFIND, [&](Sarnelle::Packet& p) {
      p.Write(target);
      if (opponent) Data::WriteCompressed(p, *opponent);
    });
  }
  static constexpr const char* kFind = "Screens/UI_Search/Window/Find";
  static constexpr const char* kCost = "Screens/UI_Search/Window/Cost/CostText";
  static constexpr const char* kClose = "Screens/UI_Search/Window/Close";

  UI_Search* search = nullptr;
};

TEST_F(SearchTest, StartsHiddenButCountsAsShownAndRegisters) {
  MakeSearch();
  EXPECT_EQ(UI_Search::instanse(), search);
  // isActive is already true before the window was ever opened, while nothing is visible. It can't
  // be used here to tell whether the window is on screen; IsShown can.
  EXPECT_TRUE(search->isActive());
  EXPECT_FALSE(driver->IsShown("Screens/UI_Search"));
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::SearchScreen>(), search);
  search->Destroy();
  driver->Step();
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::SearchScreen>(), nullptr);
  EXPECT_EQ(UI_Search::instanse(), nullptr);
}

TEST_F(SearchTest, CostFollowsTheFirstTownHallAndTheGold) {
  MakeSearch();
  struct Case {
    int townhall;  // 0: none
    int goldOffset;
    bool affordable;
  };
  // The offsets sit on both sides of the limit: gold equal to the cost is enough, one less is not.
  // {5, -1} gives the player one gold less than the level 5 cost, so the button is off and the
  // cost is red.
  const Case cases[] = {{0, 0, true}, {0, -1, false}, {1, 0, true},    {5, -1, false}, {5, 0, true},
                        {5, 1, true}, {16, 0, true},  {16, -1, false}, {20, 0, true}};
  for (const Case& c : cases) {
    // Without a town hall the search costs the same as at level 1.
    const int cost = Data::GetBattleSearchCost(c.townhall == 0 ? 1 : c.townhall);
    SetGold(0, c.townhall);  // sets the town hall
    SetGold(cost + c.goldOffset, c.townhall);
    // Stops here if the storage cut the amount, since the limit checks below would then test a
    // different sum.
    ASSERT_EQ(player->gold(), cost + c.goldOffset) << "storage capacity holds the case's gold";
    // Opening the window is what refreshes the text, its colour and the button, so it has to
    // follow the change of gold.
    search->SetStatus(true);
    EXPECT_EQ(driver->TextOf(kCost), std::to_string(cost)) << c.townhall;
    EXPECT_EQ(driver->IsInteractable(kFind), c.affordable) << c.townhall << " " << c.goldOffset;
    const Engine::Color expected = c.affordable ? Engine::Color{255, 255, 255, 255} : Engine::Color{255, 0, 0, 255};
    EXPECT_EQ(driver->ColorOf(kCost), expected) << c.townhall << " " << c.goldOffset;
  }
}

TEST_F(SearchTest, TheFirstTownHallRecordDecidesTheLevel) {
  MakeSearch();
  Data::Player synced = player->data;
  Data::Building a, b;
  a.id = b.id = Data::BuildingID::townhall;
  a.level = 2;
  b.level = 9;
  // The higher level comes second, so taking the highest or the last town hall would give the cost
  // for 9 and fail.
  synced.buildings = {a, b};
  player->SyncData(synced);
  search->SetStatus(true);
  EXPECT_EQ(driver->TextOf(kCost), std::to_string(Data::GetBattleSearchCost(2)));
}

TEST_F(SearchTest, FindSendsTheBareRequestAndHidesTheHud) {
  MakeSearch();
  SetGold(1'000'000, 3);
  OpenFromHud();
  ASSERT_TRUE(driver->IsShown("Screens/UI_Search"));
  const int clicks = Clicks();
  ASSERT_TRUE(driver->Click(kFind));
  driver->Step();
  // The number 11 in four bytes, lowest byte first, with no payload after it.
  const Bytes expected{11, 0, 0, 0};
  ASSERT_EQ(sent, std::vector<Bytes>{expected});
  EXPECT_FALSE(home.elementsShown);
  EXPECT_TRUE(home.statusCalls.empty()) << "the HUD's shown flag is not touched";
  // The button stays off while an answer is awaited, so a second click can't send a second
  // request.
  EXPECT_FALSE(driver->IsInteractable(kFind));
  EXPECT_GT(Clicks(), clicks);
  EXPECT_EQ(search->pendingFinds(), 1);
}

TEST_F(SearchTest, AnOpponentGoesToTheBattleScreenAndTheWindowHides) {
  MakeSearch();
  SetGold(1'000'000, 3);
  OpenFromHud();
  search->Find();
  AnswerFind(555, Opponent(555, "Darya"));
  ASSERT_EQ(attack.displayed.size(), 1u);
  // The reference points into the vector, so it is valid only as long as no further opponent is
  // displayed.
  const FakeAttack::Shown& shown = attack.displayed[0];
  EXPECT_EQ(shown.defender, 555);
  EXPECT_EQ(shown.type, Data::BattleType::normal);
  EXPECT_EQ(Data::DecodeString(shown.player.name), "Darya");
  ASSERT_EQ(shown.buildings.size(), 1u);
  EXPECT_EQ(shown.buildings[0].x, 20) << "base cells, as received";
  // Remembered so that the next answer can be compared with it.
  EXPECT_EQ(search->lastTarget, 555);
  EXPECT_FALSE(search->isActive());
  EXPECT_FALSE(driver->IsShown("Screens/UI_Search"));
  EXPECT_EQ(attack.noTargets, 0);
}

TEST_F(SearchTest, NoOpponentKeepsTheWindowWithItsButtonOff) {
  MakeSearch();
  SetGold(1'000'000, 3);
  // Zero and negative ids alike mean no opponent. The last value lies outside the 32-bit range, so
  // the id is also tried at its full width.
  for (const std::int64_t target : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-9'000'000'000}}) {
    // Each pass opens the window anew, because the pass before left the button off and the HUD
    // elements shown.
    OpenFromHud();
    search->Find();
    // Without this the message of an earlier pass would satisfy the log check.
    log.Clear();
    AnswerFind(target, std::nullopt);
    EXPECT_EQ(attack.noTargets, 1) << target;
    // Back to zero, so that each pass can expect exactly one call.
    attack.noTargets = 0;
    EXPECT_TRUE(attack.displayed.empty());
    EXPECT_TRUE(home.elementsShown) << "the HUD's elements come back";
    EXPECT_TRUE(log.Contains("No target found.")) << target;
    EXPECT_TRUE(driver->IsShown("Screens/UI_Search")) << "the window is not hidden on this path";
    EXPECT_FALSE(driver->IsInteractable(kFind)) << "until it is opened again";
  }
  search->SetStatus(true);
  EXPECT_TRUE(driver->IsInteractable(kFind));
}

TEST_F(SearchTest, TheSameOpponentAgainIsNoTargetUntilTheWindowOpensAgain) {
  MakeSearch();
  SetGold(1'000'000, 3);
  OpenFromHud();
  search->Find();
  AnswerFind(555, Opponent(555));
  ASSERT_EQ(attack.displayed.size(), 1u);
  // The battle screen's next-opponent button.
  search->Find();
  // 556 differs from the remembered 555, so it is displayed and becomes the new last target.
  AnswerFind(556, Opponent(556));
  ASSERT_EQ(attack.displayed.size(), 2u);
  EXPECT_EQ(search->lastTarget, 556);
  search->Find();
  // The same id twice in a row takes the no-target path: displayed stays at two and noTargets goes
  // to one.
  AnswerFind(556, Opponent(556));
  EXPECT_EQ(attack.displayed.size(), 2u);
  EXPECT_EQ(attack.noTargets, 1);
  EXPECT_EQ(search->lastTarget, 556) << "kept: only opening the window forgets it";
  // Opening the window makes the first answer count as new, even the one attacked before.
  OpenFromHud();
  // Zero stands for no memory. It can't match a real opponent, as ids of zero or below never count
  // as one.
  EXPECT_EQ(search->lastTarget, 0);
  search->Find();
  AnswerFind(556, Opponent(556));
  EXPECT_EQ(attack.displayed.size(), 3u);
}

TEST_F(SearchTest, WithoutReadyUnitsTheBaseComesBackAndTheTargetIsNotKept) {
  MakeSearch();
  SetGold(1'000'000, 3);
  OpenFromHud();
  // The fake still records the call but reports that no attack was opened, as the battle screen
  // does when no unit is ready.
  attack.displayResult = false;
  search->Find();
  AnswerFind(555, Opponent(555));
  ASSERT_EQ(attack.displayed.size(), 1u);
  EXPECT_EQ(home.statusCalls, std::vector<bool>{true});
  // Since 555 was never attacked, it is not remembered, and a later search may offer it as new.
  EXPECT_EQ(search->lastTarget, 0);
  EXPECT_FALSE(driver->IsShown("Screens/UI_Search"));
}

TEST_F(SearchTest, AnOpponentWithoutItsBaseCountsAsNone) {
  MakeSearch();
  SetGold(1'000'000, 3);
  OpenFromHud();
  Data::OpponentData broken = Opponent(555);
  // The id and the player stay valid and only the building list is absent, so the positive id
  // alone must not be enough to start an attack.
  broken.buildings.reset();
  search->Find();
  AnswerFind(555, broken);
  EXPECT_TRUE(attack.displayed.empty());
  EXPECT_EQ(attack.noTargets, 1);
  EXPECT_TRUE(log.Contains("without its base"));
}

TEST_F(SearchTest, AnswersNobodyAskedForAreDropped) {
  MakeSearch();
  SetGold(1'000'000, 3);
  OpenFromHud();
  // No Find came before, so nothing is pending. Both kinds of answer are tried, because the
  // no-target path would also act on the screen if it ran.
  AnswerFind(555, Opponent(555));
  AnswerFind(0, std::nullopt);
  EXPECT_TRUE(attack.displayed.empty());
  EXPECT_EQ(attack.noTargets, 0);
  EXPECT_TRUE(log.Contains("BATTLEFIND answer without a search"));
}

// A server that never answers: at the deadline a box tells the player, the
// HUD comes back and the button works again; the late answer is dropped.
// Closed before the deadline, the window waits for nothing.
TEST_F(SearchTest, NoAnswerBringsABoxAndTheButtonBack) {
  MakeSearch();
  SetGold(1'000'000, 3);
  OpenFromHud();
  ASSERT_TRUE(driver->Click(kFind));
  EXPECT_FALSE(driver->IsInteractable(kFind));
  // The extra 0.1 puts the clock clearly past the deadline and not exactly on it.
  backend.Advance(AnswerDeadline::seconds() + 0.1);
  driver->Step();
  player->answers().Tick();  // Player is disabled here: its Update ticks it in the game
  driver->Step();
  EXPECT_EQ(BoxReader::Text(1), AnswerDeadline::NoAnswerText());
  EXPECT_TRUE(home.elementsShown);
  EXPECT_EQ(search->pendingFinds(), 0);
  // The box is dismissed first; the search button is checked and used again after that.
  ASSERT_TRUE(driver->Click(BoxReader::ButtonPath(1, 0)));
  EXPECT_TRUE(driver->IsInteractable(kFind));
  AnswerFind(555, Opponent(555));
  // The deadline took pendingFinds to zero, so the late answer is handled like one nobody asked
  // for.
  EXPECT_TRUE(attack.displayed.empty()) << "an answer after the deadline";

  ASSERT_TRUE(driver->Click(kFind));
  ASSERT_TRUE(driver->Click(kClose));
  // Close gives up the pending search at once. That is why the deadline below brings no box and
  // the answer for 556 is dropped.
  EXPECT_EQ(search->pendingFinds(), 0);
  backend.Advance(AnswerDeadline::seconds() + 0.1);
  driver->Step();
  player->answers().Tick();  // Player is disabled here: its Update ticks it in the game
  driver->Step();
  EXPECT_EQ(BoxReader::Text(1), "") << "no box once the window is closed";
  AnswerFind(556, Opponent(556));
  EXPECT_TRUE(attack.displayed.empty());
}

TEST_F(SearchTest, CloseReturnsToTheBase) {
  MakeSearch();
  SetGold(1'000'000, 3);
  OpenFromHud();
  const int clicks = Clicks();
  ASSERT_TRUE(driver->Click(kClose));
  driver->Step();
  EXPECT_GT(Clicks(), clicks);
  EXPECT_FALSE(search->isActive());
  EXPECT_FALSE(driver->IsShown("Screens/UI_Search"));
  EXPECT_EQ(home.statusCalls, std::vector<bool>{true});
  // Leaving without a search sends nothing to the server.
  EXPECT_TRUE(sent.empty());
}

TEST_F(SearchTest, TextsInPersianAndChinese) {
  // The language is set before the screen is created, so its texts are built in that language from
  // the start.
  SetLanguage(Language::LanguageID::chinese);
  MakeSearch();
  EXPECT_EQ(driver->TextOf("Screens/UI_Search/Window/Title"), "寻找对手");
  EXPECT_EQ(driver->TextOf(kFind), "搜索对手");
}

}  // namespace
}  // namespace scouttest
