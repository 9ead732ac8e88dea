// The clan war panel: who may start and cancel a search, the roster and the
// STARTWAR bytes, the answers that ask for the war again, the war map's
// slots, selection, attack and scout, the countdown, the map slides, the
// war history and reports.

#include "war_fixture.h"

#include <algorithm>
#include <limits>

#include "data/settings.h"

namespace socialtest {
namespace {

using Lang = Language::LanguageID;

// Adds two ways to raise Player's sync flag through real traffic. Tests need it raised beforehand,
// or they could not see a search answer lower it.
class WarPanelTest : public WarGame {
 protected:
  // Player's outstanding-sync flag set, as after a log-in.
  void SetUpdating() {
    Data::InitializationData init;
    init.versions = std::vector<std::string>{"1.0.0"};
    Answer(RequestsID::AUTH, [&](Sarnelle::Packet& p) {
      p.Write(std::int32_t{1});
      Data::WriteCompressed(p, init);
      p.Write(std::int32_t{0});
    });
    // Checks the starting point: with the flag still down, a later check that it was lowered would
    // pass without proving anything.
    ASSERT_TRUE(player->updating());
  }
  // One frame of the connected Player sends a SYNC and sets the flag again.
  void SetUpdatingAgain() {
    // Enabled for a single frame; left on, Player would go on adding its own packets to the bytes
    // a test compares.
    player->SetEnabled(true);
    driver->Step();
    player->SetEnabled(false);
    ASSERT_TRUE(player->updating());
  }
};

TEST_F(WarPanelTest, WarButtonSendsOpenWarAndNoWarShowsStartByRank) {
  ASSERT_TRUE(driver->Click(W("Profile/War")));
  // The request carries no payload, and nothing else may have been sent since SetUp emptied the
  // list.
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::OPENWAR)});
  struct Case {
    int rank;
    bool start;
  };
  // Ranks 1 and 2 may start a search, while 3 and 0 see the same page without the button. Each
  // case asks for the war anew, so that the page is made for the rank just set.
  for (const Case& c : {Case{1, true}, Case{2, true}, Case{3, false}, Case{0, false}}) {
    player->data.clanRank = c.rank;
    OpenWar(Data::ClanWarData{});
    EXPECT_TRUE(Shown("War/WarNormal")) << c.rank;
    EXPECT_FALSE(Shown("Profile"));
    EXPECT_FALSE(Shown("War/WarMap"));
    EXPECT_EQ(Shown("War/WarNormal/Start"), c.start) << "rank " << c.rank;
  }
  // The back button returns to the own profile.
  sent.clear();
  ASSERT_TRUE(driver->Click(W("War/WarNormal/Back")));
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::OPENCLAN, L(0), L(0))});
}

TEST_F(WarPanelTest, RunningSearchShowsStarterAndCancelByRank) {
  Data::ClanWarData search;
  search.searching = true;
  search.count = 10;
  // Names travel encoded; the text checked below is the decoded one.
  search.starter = Data::EncodeString("Sara");
  for (int rank : {1, 2, 3, 0}) {
    player->data.clanRank = rank;
    OpenWar(search);
    EXPECT_TRUE(Shown("War/WarSearch"));
    EXPECT_EQ(driver->TextOf(W("War/WarSearch/Starter")), "Search started by Sara");
    EXPECT_EQ(driver->TextOf(W("War/WarSearch/Count")), "10 VS 10");
    // The starter and the size are shown at each of these ranks; the right to cancel is what
    // differs.
    EXPECT_EQ(Usable("War/WarSearch/Cancel"), rank == 1 || rank == 2) << rank;
  }
  // The war is opened again after the switch, so the page is filled under the new language.
  SetLanguage(Lang::persian);
  OpenWar(search);
  EXPECT_EQ(driver->TextOf(W("War/WarSearch/Starter")), "جست و جو توسط Sara شروع شده");

  player->data.clanRank = 2;
  OpenWar(search);
  // Leaves out the OPENWAR that OpenWar has just sent, so the cancel request stands alone in the
  // list.
  sent.clear();
  const int clicks = Clicks();
  ASSERT_TRUE(driver->Click(W("War/WarSearch/Cancel")));
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::CANCELWAR)});
  EXPECT_EQ(Clicks(), clicks + 1);
}

TEST_F(WarPanelTest, RosterCountsDistinctMembersAndEnablesAllowedSizes) {
  OpenWar(Data::ClanWarData{});
  ASSERT_TRUE(driver->Click(W("War/WarNormal/Start")));
  EXPECT_TRUE(Shown("War/WarMembers"));
  EXPECT_FALSE(Shown("War/WarNormal"));
  // One row for each of the twelve members SetUp gave the own clan.
  ASSERT_EQ(war->warMembersSelect.size(), 12u);
  EXPECT_EQ(driver->TextOf(W("War/WarMembers/Count")), "0 VS 0");
  EXPECT_FALSE(Usable("War/WarMembers/Confirm"));
  const std::string row0 = war->warMembersSelect[0]->Path();
  EXPECT_EQ(driver->TextOf(row0 + "/Name"), "Ally 0");
  EXPECT_FALSE(driver->IsShown(row0 + "/Out"));

  // Size by size: only 5, 10, 15 and 20 may start a search.
  for (int n = 1; n <= 12; ++n) {
    war->WarMemberStatus(100 + n - 1, true);
    // The roster ends at 12, so 5 and 10 are the allowed sizes this loop can reach: n = 5 adds
    // member 104 and enables the button, n = 6 disables it again. Sizes 15 and 20 follow below.
    const bool allowed = n == 5 || n == 10;
    EXPECT_EQ(Usable("War/WarMembers/Confirm"), allowed) << n;
    EXPECT_EQ(driver->TextOf(W("War/WarMembers/Count")), std::to_string(n) + " VS " + std::to_string(n));
  }
  for (std::int64_t id = 100; id < 112; ++id) war->WarMemberStatus(id, false);
  EXPECT_TRUE(war->membersInWar.empty());
  for (int n : {15, 20}) {
    // Emptying the list by hand bypasses the panel; the WarMemberStatus calls that follow bring
    // the button up to date. Ids from 300 on belong to no row, which shows that the count rests on
    // the list and not on the roster.
    war->membersInWar.clear();
    for (int i = 0; i < n; ++i) war->WarMemberStatus(300 + i, true);
    EXPECT_TRUE(Usable("War/WarMembers/Confirm")) << n;
  }
  // The neighbours of 5 on both sides: the size must match exactly, not just reach a minimum.
  for (int n : {4, 6}) {
    war->membersInWar.clear();
    for (int i = 0; i < n; ++i) war->WarMemberStatus(300 + i, true);
    EXPECT_FALSE(Usable("War/WarMembers/Confirm")) << n;
  }
  // The same member twice counts once.
  war->membersInWar.clear();
  for (int i = 0; i < 5; ++i) war->WarMemberStatus(300 + i, true);
  // Were 300 added a second time, the list would hold six ids and the button would go dead.
  war->WarMemberStatus(300, true);
  EXPECT_EQ(war->membersInWar.size(), 5u);
  EXPECT_TRUE(Usable("War/WarMembers/Confirm"));

  // The rows' buttons swap and report.
  war->membersInWar.clear();
  ASSERT_TRUE(driver->Click(row0 + "/In"));
  EXPECT_TRUE(driver->IsShown(row0 + "/Out"));
  EXPECT_FALSE(driver->IsShown(row0 + "/In"));
  // The row hands its own member's id to the panel: In adds 100 to the list and Out takes it away.
  EXPECT_EQ(war->membersInWar, std::vector<std::int64_t>{100});
  ASSERT_TRUE(driver->Click(row0 + "/Out"));
  EXPECT_TRUE(war->membersInWar.empty());

  ASSERT_TRUE(driver->Click(W("War/WarMembers/Back")));
  EXPECT_TRUE(Shown("War/WarNormal"));
  EXPECT_FALSE(Shown("War/WarMembers"));
}

TEST_F(WarPanelTest, StartWarCarriesTheIdsAsPlainXmlInTheOrderChosen) {
  OpenWar(Data::ClanWarData{});
  war->WarSearchStart();
  // Deliberately out of order: a sorted list would begin with 100 and give other bytes.
  for (std::int64_t id : {104, 100, 111, 102, 103}) war->WarMemberStatus(id, true);
  sent.clear();
  ASSERT_TRUE(driver->Click(W("War/WarMembers/Confirm")));
  // Compared byte for byte, so the line breaks, the two-space indent and the order of the two
  // namespace attributes all count.
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
      "<ArrayOfLong xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
      "  <long>104</long>\n  <long>100</long>\n  <long>111</long>\n  <long>102</long>\n  <long>103</long>\n"
      "</ArrayOfLong>";
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::STARTWAR, S(xml))});
  // Five ids are still chosen, an allowed size, so it is the press itself that locks the button.
  EXPECT_FALSE(Usable("War/WarMembers/Confirm")) << "one search per press";
}

TEST_F(WarPanelTest, MembersWithoutPermissionSendNothing) {
  player->data.clanRank = 3;
  OpenWar(Data::ClanWarData{});
  sent.clear();
  // The methods are called directly, because at this rank the start button is hidden and cannot be
  // clicked. The panel has to check the rank itself.
  war->WarSearchStart();
  // Five is an allowed size, so the rank is the one thing left that can stop the request.
  for (int i = 0; i < 5; ++i) war->WarMemberStatus(100 + i, true);
  war->WarConfirm();
  war->WarSearchCancel();
  EXPECT_TRUE(sent.empty());
}

TEST_F(WarPanelTest, SearchAnswersAskForSyncAndTheWarAgain) {
  SetUpdating();
  OpenWar(Data::ClanWarData{});
  war->WarSearchStart();
  for (int i = 0; i < 5; ++i) war->WarMemberStatus(100 + i, true);
  war->WarConfirm();
  // Removes the STARTWAR bytes, so that what remains was sent in reply to the answer.
  sent.clear();
  AnswerInt(RequestsID::STARTWAR, 7);  // the code is not looked at
  EXPECT_FALSE(player->updating());
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::OPENWAR)});

  // The STARTWAR answer has lowered the flag; it must be up again for the cancel answer to have
  // something to lower.
  SetUpdatingAgain();
  war->WarSearchCancel();
  sent.clear();
  AnswerInt(RequestsID::CANCELWAR, 0);
  EXPECT_FALSE(player->updating());
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::OPENWAR)});

  // Answers nobody asked for change nothing.
  AnswerRecord(RequestsID::OPENWAR, Data::ClanWarData{});
  // Each of the two search answers above sent an OPENWAR. With this second record none is left
  // open, and neither is a search or a cancel, so what follows was not asked for.
  AnswerRecord(RequestsID::OPENWAR, Data::ClanWarData{});
  sent.clear();
  AnswerInt(RequestsID::STARTWAR, 1);
  AnswerInt(RequestsID::CANCELWAR, 1);
  EXPECT_TRUE(sent.empty());
  // A complete war that would fill ten slots if it were accepted; none may appear.
  AnswerRecord(RequestsID::OPENWAR, MakeWar(5, 1, start));
  EXPECT_TRUE(war->warMembers.empty());
  EXPECT_TRUE(log.Contains("OPENWAR answer without a request"));
}

TEST_F(WarPanelTest, WarStartedNoticeOnlyWhileTheWindowIsOpen) {
  // The server sends this notice unasked. SetUp left the window open, so the panel answers by
  // fetching the war; the number in the notice does not appear in that request.
  Answer(RequestsID::WARSTARTED, [](Sarnelle::Packet& p) { p.Write(std::int32_t{77}); });
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::OPENWAR)});
  clan->Close();
  sent.clear();
  Answer(RequestsID::WARSTARTED, [](Sarnelle::Packet& p) { p.Write(std::int32_t{78}); });
  EXPECT_TRUE(sent.empty());
}

TEST_F(WarPanelTest, MapPutsEachWarMemberAtItsPosition) {
  Data::ClanWarData w = MakeWar(5, 2, start);
  // Members 102 and 103 get a position past each end of the range. Each loses its slot and logs
  // one line, which gives the two log entries counted below.
  w.clan1->members[2].warPos = 25;  // beyond the map's positions
  w.clan1->members[3].warPos = -1;
  w.clan1->members.push_back(Member(150, "Bench", 0, 8, 7, 12));  // another war
  // The player, 100, attacks twice here, once without a star. The attempt with 0 stars counts as
  // used all the same, so playerAttacksCount becomes 2.
  w.clan1->war->attacks = {WarAttack(1, 100, 200, 2), WarAttack(2, 101, 201, 1), WarAttack(3, 101, 202, 3),
                           WarAttack(4, 100, 203, 0)};
  w.clan2->war->attacks = {WarAttack(5, 200, 100, 2), WarAttack(6, 201, 100, 3), WarAttack(7, 202, 101, 2),
                           WarAttack(8, 203, 101, 2)};
  OpenWar(w);
  EXPECT_TRUE(Shown("War/WarMap"));
  EXPECT_FALSE(Shown("Profile"));
  // Clan 7 has six members by now; 102 and 103 fall out for their positions and 150 for its other
  // war, which leaves three. Clan 9 keeps its five.
  EXPECT_EQ(war->warMembers.size(), 8u) << "3 home slots and 5 enemy slots";
  EXPECT_EQ(log.Count("There is somthing wrong with positions."), 2u);
  // A member of another war is passed over without a log line, unlike one with a bad position.
  EXPECT_EQ(Slot(150), nullptr);
  EXPECT_EQ(clan->playerAttacksCount, 2);

  UI_WarMember* me = Slot(100);
  ASSERT_NE(me, nullptr);
  // warPos counts from 0 and picks the parent, while the label counts from 1: position 0 reads "1.
  // Ally 0".
  EXPECT_EQ(me->parent(), war->_warMemberMap1Parents[0].get());
  EXPECT_EQ(driver->TextOf(me->Path() + "/NameBack/Name"), "1. Ally 0");
  // Two attacks allowed less two made leaves 0, so both markers are off.
  EXPECT_EQ(me->remainedAttacks, 0);
  EXPECT_FALSE(me->attack1->activeSelf());
  EXPECT_FALSE(me->attack2->activeSelf());
  // Attacked with 2 and 3 stars: three stars show.
  EXPECT_TRUE(me->bestAttack->activeSelf());
  EXPECT_TRUE(me->bestAttackStar3->activeSelf());
  EXPECT_FALSE(me->_image->mirrored);

  UI_WarMember* ally = Slot(101);
  ASSERT_NE(ally, nullptr);
  EXPECT_EQ(driver->TextOf(ally->Path() + "/NameBack/Name"), "2. Ally 1");
  // Foes 202 and 203 both hit member 101 for two stars. The best single attack counts and not the
  // sum, so the third star stays dark.
  EXPECT_TRUE(ally->bestAttackStar2->activeSelf());
  EXPECT_FALSE(ally->bestAttackStar3->activeSelf());

  UI_WarMember* foe = Slot(202);
  ASSERT_NE(foe, nullptr);
  // Foe 202 stands at position 2 on the enemy map; its image is mirrored, while those of the own
  // clan are not.
  EXPECT_EQ(foe->parent(), war->_warMemberMap2Parents[2].get());
  EXPECT_EQ(driver->TextOf(foe->Path() + "/NameBack/Name"), "3. Foe 2");
  EXPECT_TRUE(foe->_image->mirrored);
  EXPECT_EQ(foe->remainedAttacks, 1) << "one attack made: one marker";
  EXPECT_TRUE(foe->attack1->activeSelf());
  EXPECT_FALSE(foe->attack2->activeSelf());
  // These stars come from the attack of 101 on 202, kept in the other clan's attack list: a slot
  // shows what was done to its member.
  EXPECT_TRUE(foe->bestAttackStar3->activeSelf());
  // Member 204 neither attacked nor was attacked: both markers are lit and no stars group shows.
  UI_WarMember* fresh = Slot(204);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->attack2->activeSelf());
  EXPECT_FALSE(fresh->bestAttack->activeSelf());

  // The slot's size follows the screen height (1080: 216 pixels).
  ASSERT_EQ(app->ui().screenSize().y, 1080.0f);
  // The slot is a fifth of the height, 1080 x 0.2 = 216. A marker is 1080 x 0.02 x 2 = 43.2 high,
  // and the second one sits 21.6 to the left.
  EXPECT_FLOAT_EQ(me->size().x, 216.0f);
  EXPECT_FLOAT_EQ(me->attack1->size().y, 1080.0f * 0.02f * 2.0f);
  EXPECT_FLOAT_EQ(me->attack2->position().x, -1080.0f * 0.02f);
  EXPECT_EQ(driver->TextOf(M("Header/Clan1Name")), "Home Lions");
  EXPECT_EQ(driver->TextOf(M("Header/Clan2Name")), "Red Wolves");
  // The emblem takes the A02020 that MakeWar sets as the second clan's background colour.
  EXPECT_EQ(driver->ColorOf(M("Header/Clan2Emblem")), (Engine::Color{0xA0, 0x20, 0x20, 255}));
}

// The map scrolls between the header and the buttons: at any scroll, what
// shows of a slot lies clear of every button (the fifth once sat under
// "Edit War Base").
TEST_F(WarPanelTest, NoSlotLiesUnderTheMapsButtonsAtAnyScroll) {
  OpenWar(MakeWar(20, 2, start));
  driver->Step();
  WarMapView* map = war->_warMap1.get();
  Engine::Widget* maps = driver->Find(M("Maps"));
  ASSERT_TRUE(map && maps);
  // The comparisons are strict, so rectangles that merely touch do not overlap: one from 0 to 10
  // and one from 10 to 20 give false.
  auto overlap = [](const Engine::Rect& a, const Engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  // Cuts a down to the part inside clip. A span from 50 to 150 in a clip from 100 to 500 leaves
  // 100 to 150, a height of 50; when the two lie apart, the size becomes 0 instead of negative.
  auto inside = [](const Engine::Rect& a, const Engine::Rect& clip) {
    const float x0 = std::max(a.x, clip.x), y0 = std::max(a.y, clip.y);
    const float x1 = std::min(a.x + a.w, clip.x + clip.w), y1 = std::min(a.y + a.h, clip.y + clip.h);
    return Engine::Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  };
  // The header is in the list as well: slots scrolled upwards must not slide beneath it.
  const char* buttons[] = {"Normal/EditLayout", "Normal/Enemy", "Normal/ViewReport", "Back", "Header"};
  int seen = 0;
  // Scroll offsets run from 0 downwards, so the loop ends once y has passed the negative height of
  // the content.
  for (float y = 0.0f; y > -map->content().size().y; y -= 90.0f) {
    map->ScrollTo(y);
    driver->Step();
    for (auto& slot : war->warMembers) {
      // warMembers holds the slots of both maps. A slot hangs on a position widget that hangs on
      // the map's content, so the grandparent tells the home map's slots from the enemy's.
      if (!slot || !slot->activeInHierarchy() || slot->parent()->parent() != &map->content()) continue;
      const Engine::Rect shown = inside(slot->ScreenRect(), maps->ScreenRect());
      // Scrolled wholly out of the map's window, a slot has nothing left to cover and its raw
      // rectangle must not be compared.
      if (shown.w <= 0.0f || shown.h <= 0.0f) continue;
      ++seen;
      for (const char* b : buttons) {
        Engine::Widget* w = driver->Find(M(b));
        // A button that is hidden in this state covers nothing.
        if (!w || !w->activeInHierarchy()) continue;
        EXPECT_FALSE(overlap(shown, w->ScreenRect())) << slot->Path() << " under " << b << " at scroll " << y;
      }
    }
  }
  // Without this floor the test would also pass if the loop had compared nothing.
  EXPECT_GE(seen, 20) << "every slot came into view";
}

TEST_F(WarPanelTest, BestAttackTiesKeepTheFirst) {
  Data::ClanWarData w = MakeWar(5, 2, start);
  // Member 100 is hit twice for two stars; the slot must show two, since equal attacks neither add
  // up nor replace each other by something higher.
  w.clan2->war->attacks = {WarAttack(5, 200, 100, 2), WarAttack(6, 201, 100, 2), WarAttack(7, 202, 101, 0)};
  OpenWar(w);
  UI_WarMember* me = Slot(100);
  ASSERT_NE(me, nullptr);
  EXPECT_TRUE(me->bestAttackStar2->activeSelf());
  EXPECT_FALSE(me->bestAttackStar3->activeSelf());
  // An attack without stars still counts as the best one: the stars group shows, empty.
  UI_WarMember* ally = Slot(101);
  EXPECT_TRUE(ally->bestAttack->activeSelf());
  EXPECT_FALSE(ally->bestAttackStar1->activeSelf());
}

TEST_F(WarPanelTest, SelectionDecidesAttackAndScoutByStage) {
  struct Case {
    int stage;
    std::int64_t member;
    // attackUsable is read only in rows where attackShown is true.
    bool attackShown, attackUsable, scoutUsable, edit;
  };
  const Case cases[] = {
      {1, 201, true, false, true, true},    // preparation: no attacks yet
      {2, 201, true, true, true, false},    // battle day, an enemy
      {2, 101, false, false, true, false},  // an ally: no attack button
      {2, 100, false, false, false, false}  // the player
  };
  for (const Case& c : cases) {
    // Each case opens the war anew, and the selection made in the case before must not survive it.
    OpenWar(MakeWar(5, c.stage, start));
    EXPECT_EQ(Shown("War/WarMap/Normal/EditLayout"), c.edit) << c.stage;
    EXPECT_FALSE(Shown("War/WarMap/Normal/Select"));
    Select(c.member);
    EXPECT_TRUE(Shown("War/WarMap/Normal/Select"));
    // Reads the name from the slot's own record, where it is still encoded, and compares the
    // decoded form.
    EXPECT_EQ(driver->TextOf(M("Normal/Select/Name")), Data::DecodeString(Slot(c.member)->data().name));
    EXPECT_EQ(Shown("War/WarMap/Normal/Select/Attack"), c.attackShown) << c.member;
    if (c.attackShown) {
      EXPECT_EQ(Usable("War/WarMap/Normal/Select/Attack"), c.attackUsable) << c.stage;
    }
    EXPECT_EQ(Usable("War/WarMap/Normal/Select/Scout"), c.scoutUsable) << c.member;
    EXPECT_TRUE(Slot(c.member)->selectedEffects->activeSelf());
  }
  // Selecting the selected slot again deselects it; a click on a slot selects it.
  UI_WarMember* slot = Slot(100);
  // The last case left slot 100 selected, so this click is the second selection and clears it.
  ASSERT_TRUE(driver->Click(slot->Path() + "/Button"));
  EXPECT_FALSE(slot->selectedEffects->activeSelf());
  EXPECT_FALSE(Shown("War/WarMap/Normal/Select"));
  EXPECT_EQ(war->selectedWarMember.get(), nullptr);
  // Another slot moves the selection.
  Select(201);
  Select(202);
  // Slot 201 loses its effect without being clicked again: a new selection clears the old one.
  EXPECT_FALSE(Slot(201)->selectedEffects->activeSelf());
  EXPECT_TRUE(Slot(202)->selectedEffects->activeSelf());
}

TEST_F(WarPanelTest, AttackAndScoutSendTheSelectedMember) {
  OpenWar(MakeWar(5, 2, start));
  // One attack used out of two, so the button must still work.
  clan->playerAttacksCount = 1;
  Select(203);
  sent.clear();
  ASSERT_TRUE(driver->Click(M("Normal/Select/Attack")));
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::WARATTACK, L(203))});
  // The request is on its way: both buttons lock, so a second press cannot send another attack or
  // scout.
  EXPECT_FALSE(Usable("War/WarMap/Normal/Select/Attack"));
  EXPECT_FALSE(Usable("War/WarMap/Normal/Select/Scout"));

  // Select again (deselect, select) to use the buttons after an answer.
  Select(203);
  // The call above cleared 203, which was still selected. Choosing 204 sets the buttons up afresh,
  // so Scout can be clicked.
  Select(204);
  sent.clear();
  ASSERT_TRUE(driver->Click(M("Normal/Select/Scout")));
  // Here a number follows the member's id, whereas WARATTACK carries the id alone.
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::SCOUT, L(204), I(2))});
  EXPECT_FALSE(Usable("War/WarMap/Normal/Select/Attack"));

  // Both attacks used: nothing is sent.
  clan->playerAttacksCount = Data::clanWarAttacksPerPlayer;
  // Slot 204 is still selected, so this clears it, and the next line selects 201 with the attacks
  // already used up.
  Select(204);
  Select(201);
  sent.clear();
  // Called directly, so that the check of the count is tested in the method and not through the
  // button.
  war->Attack();
  EXPECT_TRUE(sent.empty());
}

TEST_F(WarPanelTest, AttackAnswerStartsTheWarBattleOrAsksAgain) {
  OpenWar(MakeWar(5, 2, start));
  Select(201);
  war->Attack();
  // An id of 0 means no target, and no opponent record follows it. The window stays open.
  Answer(RequestsID::WARATTACK, [](Sarnelle::Packet& p) { p.Write(std::int64_t{0}); });
  EXPECT_TRUE(log.Contains("No target found."));
  EXPECT_TRUE(battles.empty());
  EXPECT_TRUE(clan->isActive());

  Data::OpponentData opponent;
  opponent.id = 201;
  opponent.data = Data::Player{};
  opponent.buildings = std::vector<Data::Building>{Data::Building{}};
  // Writes a target id other than 0 and then the opponent's record, the form the panel reads when
  // there is a target.
  auto answer = [&] {
    Answer(RequestsID::WARATTACK, [&](Sarnelle::Packet& p) {
      p.Write(std::int64_t{201});
      Data::WriteCompressed(p, opponent);
    });
  };
  // No units: the war is asked for again.
  battleStarts = false;
  // The selection outlives an answer, so Attack can be repeated without selecting 201 again.
  war->Attack();
  sent.clear();
  answer();
  // Display was called and recorded the battle even though it returned false; the refusal comes
  // after the full hand-over.
  ASSERT_EQ(battles.size(), 1u);
  EXPECT_EQ(battles[0].target, 201);
  EXPECT_EQ(battles[0].player, *opponent.data);
  EXPECT_EQ(battles[0].buildings, *opponent.buildings);
  EXPECT_EQ(battles[0].type, Data::BattleType::war);
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::OPENWAR)});
  // The HUD is switched off only when the battle really begins, so the refused one must leave it
  // alone.
  EXPECT_TRUE(hud.empty());

  battleStarts = true;
  war->Attack();
  answer();
  EXPECT_EQ(battles.size(), 2u);
  // A single entry, false: the battle that began switched the HUD off once, and the clan window
  // closed with it.
  EXPECT_EQ(hud, std::vector<bool>{false});
  EXPECT_FALSE(clan->isActive());

  // A stray answer does nothing.
  answer();
  EXPECT_EQ(battles.size(), 2u);
}

TEST_F(WarPanelTest, AnOpponentWithoutItsBaseStartsNoBattle) {
  OpenWar(MakeWar(5, 2, start));
  Select(201);
  war->Attack();
  sent.clear();
  Data::OpponentData opponent;
  opponent.id = 201;
  // The player record is there but buildings stays unset, so the answer names a target and still
  // lacks half of what a battle needs.
  opponent.data = Data::Player{};
  Answer(RequestsID::WARATTACK, [&](Sarnelle::Packet& p) {
    p.Write(std::int64_t{201});
    Data::WriteCompressed(p, opponent);
  });
  EXPECT_TRUE(battles.empty());
  EXPECT_TRUE(log.Contains("without its base"));
  // Ends like a battle that could not begin: the panel asks for the war again, with the HUD
  // untouched and the window open.
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::OPENWAR)});
  EXPECT_TRUE(hud.empty());
  EXPECT_TRUE(clan->isActive());
}

TEST_F(WarPanelTest, EditLayoutOpensTheEditorAndClosesTheWindow) {
  // Stage 1, because the edit button is offered during preparation and not on battle day.
  OpenWar(MakeWar(5, 1, start));
  ASSERT_TRUE(driver->Click(M("Normal/EditLayout")));
  EXPECT_EQ(layoutsOpened, 1);
  EXPECT_FALSE(clan->isActive());
  // The slots leave the list with the next frame, not within Close itself.
  driver->Step();
  EXPECT_TRUE(war->warMembers.empty()) << "closing the window destroys the slots";
}

TEST_F(WarPanelTest, CountdownOfPreparationAndBattle) {
  // Preparation lasts 86400 seconds from start, so 86390 leaves 10.
  player->data.nowTime = start.AddSeconds(86390);
  OpenWar(MakeWar(5, 1, start));
  driver->Step();
  EXPECT_EQ(driver->TextOf(M("Header/Timer")), "00:00:10");
  EXPECT_EQ(driver->TextOf(M("Header/TimerText")), "Preparation Time");

  // The end of preparation asks for the war; an answer that still says
  // preparation (the server's clock a little behind) is asked again a few
  // seconds later, not at once: the map is not made anew at every frame.
  player->data.nowTime = start.AddSeconds(86400);
  sent.clear();
  // Three frames pass with the time already up, yet one request may go out.
  driver->Step(3);
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::OPENWAR)});
  AnswerRecord(RequestsID::OPENWAR, MakeWar(5, 1, start));
  driver->Step(3);
  EXPECT_EQ(CountOf(RequestsID::OPENWAR), 1);
  // 360 frames are long enough for one repeat and too short for a second one.
  driver->Step(6 * 60);
  EXPECT_EQ(CountOf(RequestsID::OPENWAR), 2);
  AnswerRecord(RequestsID::OPENWAR, MakeWar(5, 2, start));
  driver->Step(6 * 60);
  // Stage 2 ends the asking: another 360 frames add no request.
  EXPECT_EQ(CountOf(RequestsID::OPENWAR), 2);
  EXPECT_EQ(driver->TextOf(M("Header/Timer")), "00:00:00") << "24 h left: the days are not shown";
  // 18061 seconds into the battle day, 86400 - 18061 = 68339 are left, which is 18 h, 58 min and
  // 59 s.
  player->data.nowTime = start.AddSeconds(86400 + 3600 * 5 + 61);
  driver->Step();
  EXPECT_EQ(driver->TextOf(M("Header/Timer")), "18:58:59");
  EXPECT_TRUE(Shown("War/WarMap/Normal"));

  player->data.nowTime = start.AddSeconds(172800);
  driver->Step();
  EXPECT_EQ(driver->TextOf(M("Header/Timer")), "War has ended");
  EXPECT_FALSE(Shown("War/WarMap/Normal"));
  // The panel closes the war by itself when the second day is over, setting the stage of its own
  // record to 0 before the server has said so.
  EXPECT_EQ(war->warData->clan1->war->stage, 0);
}

TEST(WarCountdown, TextsAndPreparationLabels) {
  EXPECT_EQ(ClanWarPanel::RemainingText(10.0), "00:00:10");
  // Fractions are cut off, not rounded: 9.99 reads as 9.
  EXPECT_EQ(ClanWarPanel::RemainingText(9.99), "00:00:09");
  EXPECT_EQ(ClanWarPanel::RemainingText(86400.0), "00:00:00");
  // 90061 is one day, one hour, one minute and one second; the day is dropped and 01:01:01
  // remains.
  EXPECT_EQ(ClanWarPanel::RemainingText(90061.0), "01:01:01");
  EXPECT_EQ(ClanWarPanel::RemainingText(-5.0), "00:00:00");
  // Not-a-number fails every ordered comparison, so it needs its own case next to the negative
  // one; both read as zero.
  EXPECT_EQ(ClanWarPanel::RemainingText(std::numeric_limits<double>::quiet_NaN()), "00:00:00");
  // Two numbers share the English text, and a language without a text of its own yields an empty
  // string, as does 42.
  const std::pair<int, const char*> labels[] = {{0, "Preparation Time"},
                                                {8, "Preparation Time"},
                                                {1, "زمان آماده سازی"},
                                                {3, "وقت التحضير"},
                                                {7, "Vorbereitungszeit"},
                                                {2, ""},
                                                {4, ""},
                                                {5, ""},
                                                {6, ""},
                                                {42, ""}};
  for (const auto& [language, text] : labels) EXPECT_EQ(ClanWarPanel::PreparationLabel(language), text) << language;
}

TEST_F(WarPanelTest, EnemyMapSlidesInScrolledLikeTheHomeMap) {
  OpenWar(MakeWar(10, 2, start));
  WarMapView* map1 = war->_warMap1.get();
  WarMapView* map2 = war->_warMap2.get();
  const float w = app->ui().screenSize().x;
  // The enemy map waits one screen width to the right, just out of view.
  EXPECT_EQ(map2->position().x, w);
  map1->ScrollTo(-500.0f);
  ASSERT_TRUE(driver->Click(M("Normal/Enemy")));
  EXPECT_FALSE(Shown("War/WarMap/Normal/Enemy"));
  driver->StepSeconds(0.5);
  EXPECT_GT(map1->position().x, -w);
  EXPECT_LT(map1->position().x, 0.0f);
  // In mid-slide the two maps move as a pair, always one width apart, so no gap opens between
  // them.
  EXPECT_FLOAT_EQ(map2->position().x, map1->position().x + w);
  // The button for the way back appears once the slide has ended, so the direction cannot be
  // turned while the maps move.
  EXPECT_FALSE(Shown("War/WarMap/Normal/Home"));
  ASSERT_TRUE(driver->StepUntil([&] { return Shown("War/WarMap/Normal/Home"); }, 90));
  EXPECT_FLOAT_EQ(map1->position().x, -w);
  EXPECT_FLOAT_EQ(map2->position().x, 0.0f);
  // The map that comes in takes over the scroll of the one that leaves: -500 was set on the home
  // map.
  EXPECT_FLOAT_EQ(war->_warMap2Content->position().y, -500.0f);

  map2->ScrollTo(-200.0f);
  ASSERT_TRUE(driver->Click(M("Normal/Home")));
  ASSERT_TRUE(driver->StepUntil([&] { return Shown("War/WarMap/Normal/Enemy"); }, 90));
  EXPECT_FLOAT_EQ(map1->position().x, 0.0f);
  EXPECT_FLOAT_EQ(map2->position().x, w);
  // The same on the way back, now from the enemy map's -200, which replaces the old -500.
  EXPECT_FLOAT_EQ(war->_warMap1Content->position().y, -200.0f);
}

TEST_F(WarPanelTest, HistoryRowsShowEachResult) {
  sent.clear();
  ASSERT_TRUE(driver->Click(W("Profile/WarHistory")));
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::WARREPORTLIST)});
  Data::ClanWarData won, lost, draw;
  won.id = 1;
  // The winner is compared with the own clan, 7: the same id is a victory, another is a defeat and
  // 0 is a draw.
  won.winnerID = 7;
  won.clan1Stars = 7;
  won.clan2Stars = 5;
  won.hasReport = true;
  lost.id = 2;
  lost.winnerID = 9;
  draw.id = 3;
  draw.winnerID = 0;
  // The details button depends on this flag and not on the result: lost goes without it and its
  // row shows no button.
  draw.hasReport = true;
  AnswerHistory({won, lost, draw});
  EXPECT_TRUE(Shown("Profile/History"));
  ASSERT_EQ(war->warHistoryItems.size(), 3u);
  struct Row {
    const char* text;
    Engine::Color color;
    const char* icon;
    bool details;
  };
  const Row rows[] = {{"Victory", {0, 255, 0, 255}, "Victory", true},
                      {"Defeat", {255, 0, 0, 255}, "Defeat", false},
                      {"Draw", {128, 128, 128, 255}, "Draw", true}};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string p = war->warHistoryItems[i]->Path();
    EXPECT_EQ(driver->TextOf(p + "/Background/Result"), rows[i].text);
    EXPECT_EQ(driver->ColorOf(p + "/Background"), rows[i].color);
    for (const char* icon : {"Victory", "Defeat", "Draw"})
      EXPECT_EQ(driver->IsShown(p + "/" + icon), std::string(icon) == rows[i].icon) << i << icon;
    EXPECT_EQ(driver->IsShown(p + "/Details"), rows[i].details);
  }
  EXPECT_EQ(driver->TextOf(war->warHistoryItems[0]->Path() + "/Stars"), "7 - 5");

  const std::string row = war->warHistoryItems[2]->Path();
  sent.clear();
  ASSERT_TRUE(driver->Click(row + "/Details"));
  // The third row is the draw, so the request carries its war id 3 and not the row's index.
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::WARREPORT, L(3))});
  // Locked after the press, so one row cannot ask for the same report twice.
  EXPECT_FALSE(driver->IsInteractable(row + "/Details"));

  ASSERT_TRUE(driver->Click(W("Profile/History/Close")));
  EXPECT_FALSE(Shown("Profile/History"));
  // The rows are gone after a frame; hiding the list alone would leave them in warHistoryItems.
  driver->Step();
  EXPECT_TRUE(war->warHistoryItems.empty());
  // A stray list is dropped.
  AnswerHistory({won});
  EXPECT_TRUE(war->warHistoryItems.empty());
}

TEST_F(WarPanelTest, ReportMapShowsTheResultAndTheMap) {
  struct Case {
    std::int64_t winner;
    const char* title;
    // The draw is white here, while the history row above paints it grey.
    Engine::Color color;
  };
  for (const Case& c : {Case{7, "Victory", {0, 255, 0, 255}}, Case{9, "Defeat", {255, 0, 0, 255}},
                        Case{0, "Draw", {255, 255, 255, 255}}}) {
    // Stage 0 is a war that is over, the same value the panel sets when the battle day runs out.
    Data::ClanWarData w = MakeWar(5, 0, start);
    w.winnerID = c.winner;
    w.clan1Stars = 7;
    w.clan2Stars = 5;
    OpenReport(true, w);
    EXPECT_TRUE(Shown("War/WarMap"));
    EXPECT_TRUE(Shown("War/WarMap/Report"));
    EXPECT_FALSE(Shown("War/WarMap/Normal"));
    EXPECT_FALSE(Shown("War/WarMap/Back"));
    EXPECT_EQ(driver->TextOf(M("Report/Title")), c.title);
    EXPECT_EQ(driver->ColorOf(M("Report/Title")), c.color);
    EXPECT_EQ(driver->TextOf(M("Report/Stars")), "7 - 5");
    EXPECT_EQ(driver->TextOf(M("Report/Clan2Name")), "Red Wolves");
    EXPECT_EQ(driver->TextOf(M("Header/Timer")), "War has ended");
  }
  // Confirm swaps the result for the map: the normal controls and the back button return, and
  // ViewReport leads to the result again.
  ASSERT_TRUE(driver->Click(M("Report/Confirm")));
  EXPECT_FALSE(Shown("War/WarMap/Report"));
  EXPECT_TRUE(Shown("War/WarMap/Normal"));
  EXPECT_TRUE(Shown("War/WarMap/Back"));
  EXPECT_TRUE(Shown("War/WarMap/Normal/ViewReport"));
  // No attack from a report.
  Select(201);
  // Asks the widget itself whether it takes clicks, as the selection of an enemy may still show
  // it.
  EXPECT_FALSE(driver->Find(W("War/WarMap/Normal/Select/Attack"))->interactable());
  ASSERT_TRUE(driver->Click(M("Normal/ViewReport")));
  EXPECT_TRUE(Shown("War/WarMap/Report"));

  // A report that is gone renders as no war.
  OpenReport(false, MakeWar(5, 0, start));
  // The false flag carries no war, so the panel falls back to the page shown when there is none.
  EXPECT_TRUE(Shown("War/WarNormal"));
  EXPECT_FALSE(Shown("War/WarMap"));
}

TEST_F(WarPanelTest, PersianTextsOfTheMap) {
  SetLanguage(Lang::persian);
  // 100 seconds into the first day, so the preparation label is the one on show.
  player->data.nowTime = start.AddSeconds(100);
  OpenWar(MakeWar(5, 1, start));
  driver->Step();
  EXPECT_EQ(driver->TextOf(M("Header/TimerText")), "زمان آماده سازی");
  Data::ClanWarData w = MakeWar(5, 0, start);
  w.winnerID = 9;
  OpenReport(true, w);
  EXPECT_EQ(driver->TextOf(M("Report/Title")), "شکست");
  EXPECT_EQ(driver->TextOf(M("Header/Timer")), "جنگ به پایان رسید");
  // "0 - 7" laid out right to left would show "7 - 0" under the clans.
  auto* stars = dynamic_cast<Engine::Text*>(driver->Find(M("Report/Stars")));
  ASSERT_NE(stars, nullptr);
  EXPECT_FALSE(stars->rightToLeft());
}

TEST_F(WarPanelTest, ClosingTheWindowDestroysRosterAndSlots) {
  OpenWar(Data::ClanWarData{});
  war->WarSearchStart();
  ASSERT_FALSE(war->warMembersSelect.empty());
  // The roster built above is still alive when the war arrives, so closing the window has both
  // kinds of object to clear.
  OpenWar(MakeWar(5, 2, start));
  ASSERT_FALSE(war->warMembers.empty());
  // Handles do not keep their objects alive. Taken before the window closes, they show that the
  // objects themselves died and not just that the lists were emptied.
  Engine::Handle<UI_WarMember> slot = war->warMembers[0];
  Engine::Handle<UI_WarMemberSelect> row = war->warMembersSelect[0];
  clan->Close();
  driver->Step(2);
  EXPECT_TRUE(war->warMembers.empty());
  EXPECT_TRUE(war->warMembersSelect.empty());
  EXPECT_TRUE(slot.expired());
  EXPECT_TRUE(row.expired());
}

TEST_F(WarPanelTest, SearchAnswerWhileClosedOnlyAsksForSync) {
  OpenWar(Data::ClanWarData{});
  war->WarSearchStart();
  for (int i = 0; i < 5; ++i) war->WarMemberStatus(100 + i, true);
  war->WarConfirm();
  // The search request is still open when the window closes, so the answer below was asked for and
  // is handled.
  clan->Close();
  sent.clear();
  AnswerInt(RequestsID::STARTWAR, 1);
  // With the window open the same answer sends OPENWAR; closed, there is no page to fill and
  // nothing goes out.
  EXPECT_TRUE(sent.empty());
}

TEST_F(WarPanelTest, AnswersAfterTheWindowClosedAreDropped) {
  // Uses WarOpen and not the fixture's OpenWar, which would answer at once and leave no request
  // open across the closing.
  clan->WarOpen();
  clan->Close();
  AnswerRecord(RequestsID::OPENWAR, MakeWar(5, 2, start));
  EXPECT_TRUE(war->warMembers.empty());
  // The record is not even kept, so opening the window later cannot show a war from the dropped
  // answer.
  EXPECT_FALSE(war->warData.has_value());
}

}  // namespace
}  // namespace socialtest
