// The clan window: opening by the player's clan id, the paged clans list,
// the profile, the create and edit form with its steppers and emblem
// colours, join and leave with every answer code's box.

#include "engine/scene.h"
#include "shell/answer_deadline.h"
#include "clan_fixture.h"

#include "data/settings.h"
#include "shell/shell.h"

namespace socialtest {
namespace {

using Lang = Language::LanguageID;

// Adds nothing to ClanGame; the separate name gives these tests their own suite. The usual course
// is to open the window, answer the request it sent, then read the panels through the driver.
class ClanTest : public ClanGame {};

TEST_F(ClanTest, OpeningAsksForTheListOrTheOwnClan) {
  // Zero and a negative id both count as having no clan, so either one asks for the list.
  for (std::int64_t id : {0, -3}) {
    player->data.clanID = id;
    // A profile left over from an earlier look must not outlive an opening without a clan.
    clan->profileClan = MakeClan(9, "Old");
    sent.clear();
    clan->Open();
    EXPECT_TRUE(clan->isActive());
    EXPECT_FALSE(clan->profileClan.has_value()) << id;
    EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::GETCLANS, I(0))}) << id;
    EXPECT_TRUE(driver->IsShown("Screens/UI_Clan"));
    // The panels stay hidden until an answer decides which one to show.
    for (const char* panel : {"List", "Profile", "Create", "War"}) EXPECT_FALSE(Shown(panel)) << panel;
    clan->Close();
  }
  player->data.clanID = 1;
  sent.clear();
  clan->Open();
  // The second value names the clan to open. Zero stands for the player's own, where a clicked
  // list row sends its id, such as 41 further down.
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::OPENCLAN, L(0), L(0))});
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::ClanScreen>(), clan);
}

TEST_F(ClanTest, ListPagingByPage) {
  struct Case {
    int page, pages, rows;
    bool prev, next;
  };
  // Page 1 of 3 has just a way forward, page 3 of 3 just a way back. The last case has neighbours
  // on both sides but no rows, and an empty list turns the paging off.
  const Case cases[] = {{1, 1, 3, false, false},
                        {1, 3, 3, false, true},
                        {2, 3, 3, true, true},
                        {3, 3, 3, true, false},
                        {2, 4, 0, false, false}};
  clan->Open();
  for (const Case& c : cases) {
    clan->OpenClansList(c.page);
    // Paging is blocked while a page is awaited, so quick clicks cannot stack up requests.
    EXPECT_FALSE(Usable("List/Next") || Usable("List/Prev") || Usable("List/First") || Usable("List/Last"));
    List(c.page, c.pages, c.rows);
    EXPECT_TRUE(Shown("List"));
    // First goes with Prev and Last goes with Next, so one flag serves each pair.
    EXPECT_EQ(Usable("List/Prev"), c.prev) << c.page << "/" << c.pages;
    EXPECT_EQ(Usable("List/First"), c.prev) << c.page << "/" << c.pages;
    EXPECT_EQ(Usable("List/Next"), c.next) << c.page << "/" << c.pages;
    EXPECT_EQ(Usable("List/Last"), c.next) << c.page << "/" << c.pages;
    EXPECT_EQ(driver->TextOf(W("List/Page")), std::to_string(c.page) + "/" + std::to_string(c.pages));
    EXPECT_EQ(clan->clanItems().size(), static_cast<std::size_t>(c.rows));
  }
  EXPECT_TRUE(Shown("List/Create"));
}

TEST_F(ClanTest, PagingRequestsAndRowSelection) {
  clan->Open();
  // Open asked for page 0 and the answer says page 2 of 5. Paging goes on from the page in the
  // answer, not from the one requested.
  List(2, 5, 2);
  sent.clear();
  ASSERT_TRUE(driver->Click(W("List/Next")));
  // Answered before the next click, because the paging buttons stay off until the page arrives.
  List(3, 5, 2);
  ASSERT_TRUE(driver->Click(W("List/Prev")));
  List(2, 5, 2);
  ASSERT_TRUE(driver->Click(W("List/Last")));
  List(5, 5, 2);
  ASSERT_TRUE(driver->Click(W("List/First")));
  List(1, 5, 2);
  // Next gives 2 + 1 = 3, Prev 3 - 1 = 2, Last the page count 5 and First page 1.
  EXPECT_EQ(sent, (std::vector<Bytes>{Wire(RequestsID::GETCLANS, I(3)), Wire(RequestsID::GETCLANS, I(2)),
                                      Wire(RequestsID::GETCLANS, I(5)), Wire(RequestsID::GETCLANS, I(1))}));
  // The second row belongs to the clan with id 41, which the click has to send.
  const std::string row = clan->clanItems()[1]->Path();
  EXPECT_EQ(driver->TextOf(row + "/Name"), "Clan 1");
  EXPECT_EQ(driver->TextOf(row + "/Trophies"), "25400");
  EXPECT_EQ(driver->TextOf(row + "/Rank"), "4");
  sent.clear();
  ASSERT_TRUE(driver->Click(row));
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::OPENCLAN, L(0), L(41))});
  Profile(MakeClan(41, "Clan 1"));
  EXPECT_TRUE(Shown("Profile"));
  EXPECT_FALSE(Shown("List"));
  // The profile's clans button goes back to the list, page 0.
  sent.clear();
  ASSERT_TRUE(driver->Click(W("Profile/Clans")));
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::GETCLANS, I(0))});
}

TEST_F(ClanTest, MemberClanSeesNoCreateButton) {
  player->data.clanID = 7;
  clan->Open();
  // A member's window opens on the own clan, so the list has to be asked for through Clans.
  clan->Clans();
  List(1, 1, 1);
  EXPECT_FALSE(Shown("List/Create"));
}

TEST_F(ClanTest, ProfileShowsTheClanAndTheRightButtons) {
  // 49 members is one below the limit, so the same clan can be filled to 50 further down.
  Data::Clan c = MakeClan(8, "شیران", 49);
  OpenProfile(c);
  EXPECT_TRUE(Shown("Profile"));
  EXPECT_EQ(driver->TextOf(W("Profile/Name")), "شیران");
  EXPECT_EQ(driver->TextOf(W("Profile/Level")), "Level 3");
  EXPECT_EQ(driver->TextOf(W("Profile/Trophies")), "25400");
  EXPECT_EQ(driver->TextOf(W("Profile/Xp/Text")), "600/1200");
  // 600 of 1200 xp fills half the bar.
  EXPECT_FLOAT_EQ(driver->FillOf(W("Profile/Xp/Fill")), 0.5f);
  EXPECT_EQ(driver->TextOf(W("Profile/JoinType")), "Request Only");
  // The emblem itself takes the background colour, and the icon inside it the pattern colour.
  EXPECT_EQ(driver->ColorOf(W("Profile/Emblem")), (Engine::Color{0x20, 0x3A, 0x80, 255}));
  EXPECT_EQ(driver->ColorOf(W("Profile/Emblem/EmblemIcon")), (Engine::Color{0xFF, 0xCC, 0x00, 255}));
  EXPECT_TRUE(Usable("Profile/Join")) << "49 members: room for one more";
  for (const char* b : {"Leave", "Edit", "War", "JoinRequests"}) EXPECT_FALSE(Shown(std::string("Profile/") + b)) << b;

  c.members.push_back(Member(999, "Last", 0, 5, 8));
  // Asked for again because the first answer used up the request, and a profile that was not asked
  // for is dropped.
  clan->OpenClan(8);
  Profile(c);
  // A full clan keeps Join in view but disabled. A player who already has a clan does not see it
  // at all, as the next cases show.
  EXPECT_TRUE(Shown("Profile/Join"));
  EXPECT_FALSE(Usable("Profile/Join")) << "50 members: full";

  // In clan 7, looking at clan 8: nothing to join, leave, edit or run.
  player->data.clanID = 7;
  clan->OpenClan(8);
  Profile(c);
  for (const char* b : {"Join", "Leave", "Edit", "War", "JoinRequests"})
    EXPECT_FALSE(Shown(std::string("Profile/") + b)) << b;

  // The own clan.
  clan->Open();
  // Open asks for the own clan now that clanID is 7. With the ids equal, Join gives way to the
  // members' buttons.
  Profile(MakeClan(7, "Own", 3));
  EXPECT_FALSE(Shown("Profile/Join"));
  for (const char* b : {"Leave", "Edit", "War", "JoinRequests"}) EXPECT_TRUE(Shown(std::string("Profile/") + b)) << b;
}

TEST_F(ClanTest, LevelOneXpAndBadEmblemValuesDoNotBreakTheProfile) {
  Data::Clan c = MakeClan(8, "New");
  // At level 1 the xp needed is 0, so a plain 40 / 0 would give the bar an infinite fill; it has
  // to stay empty instead.
  c.level = 1;
  c.xp = 40;
  // A pattern that cannot be shown is reported in the log, which the last check reads, and the
  // rest of the profile still appears.
  c.pattern = 99;
  c.patternColor = "zz";
  c.backgroundColor = "";
  OpenProfile(c);
  EXPECT_EQ(driver->TextOf(W("Profile/Xp/Text")), "40/0");
  EXPECT_EQ(driver->FillOf(W("Profile/Xp/Fill")), 0.0f);
  EXPECT_EQ(driver->ColorOf(W("Profile/Emblem")), (Engine::Color{255, 255, 255, 255}));
  // The text zz is no hex colour, so the icon falls back to opaque black.
  EXPECT_EQ(driver->ColorOf(W("Profile/Emblem/EmblemIcon")), (Engine::Color{0, 0, 0, 255}));
  EXPECT_TRUE(log.Contains("pattern 99"));
}

TEST_F(ClanTest, NoClanFoundEmptiesTheProfileOnly) {
  player->data.clanID = 7;
  clan->profileClan = MakeClan(7, "Gone");
  clan->Open();
  // A lone false is the whole answer when there is no clan; no record follows it.
  Answer(RequestsID::OPENCLAN, [](Sarnelle::Packet& p) { p.Write(false); });
  EXPECT_FALSE(clan->profileClan.has_value());
  for (const char* panel : {"List", "Profile", "Create", "War"}) EXPECT_FALSE(Shown(panel)) << panel;
}

TEST_F(ClanTest, StrayAnswersAreDropped) {
  // The window has not been opened yet, so no request is out and neither answer may change it.
  List(1, 1, 2);
  Profile(MakeClan(8, "X"));
  EXPECT_TRUE(clan->clanItems().empty());
  EXPECT_FALSE(clan->profileClan.has_value());
  // Code 2 brings up a box when the answer is awaited, for example the war text after leaving, so
  // no box here means that the codes were not acted on.
  for (RequestsID id : {RequestsID::JOINCLAN, RequestsID::LEAVECLAN, RequestsID::CREATECLAN, RequestsID::EDITCLAN})
    AnswerInt(id, 2);
  EXPECT_FALSE(MessageBox::isActive());
  // Answers to requests of a window closed since are read and dropped.
  clan->Open();
  clan->Close();
  // Open had asked for the list, but Close ended the wait, so this answer must not fill the closed
  // window.
  List(1, 1, 2);
  EXPECT_TRUE(clan->clanItems().empty());
  EXPECT_FALSE(clan->isActive());
}

TEST_F(ClanTest, FormSteppersWrap) {
  clan->Open();
  clan->CreateOpen();
  // Changed after CreateOpen, which fills this record itself. Setting a limit directly and
  // stepping once saves walking through the whole range.
  Data::Clan& f = clan->clanToSave;
  f.minTrophies = 5500;
  // Trophies run from 0 to 5500 and wrap in both directions.
  clan->CreateTrophiesNext();
  EXPECT_EQ(f.minTrophies, 0);
  clan->CreateTrophiesPrev();
  EXPECT_EQ(f.minTrophies, 5500);
  EXPECT_EQ(driver->TextOf(W("Create/TrophiesText")), "5500");
  f.minTownhallLevel = 15;
  // Hall levels run from 1 to 15, so the wrap lands on 1 and not on 0.
  clan->CreateHallNext();
  EXPECT_EQ(f.minTownhallLevel, 1);
  clan->CreateHallPrev();
  EXPECT_EQ(f.minTownhallLevel, 15);
  EXPECT_EQ(driver->TextOf(W("Create/HallText")), "15");

  // The join types are 0 for anyone, 1 for request only and -1 for closed. From 0, Next gives 1,
  // wraps to -1, returns to 0 and gives 1 again, which shows that the cycle closes.
  const std::vector<int> next{1, -1, 0, 1};
  const std::vector<const char*> texts{"Request Only", "Closed", "Anyone Can Join", "Request Only"};
  f.joinType = Data::ClanJoinType::AnyoneCanJoin;
  for (std::size_t i = 0; i < next.size(); ++i) {
    ASSERT_TRUE(driver->Click(W("Create/JoinNext")));
    EXPECT_EQ(static_cast<int>(f.joinType), next[i]);
    EXPECT_EQ(driver->TextOf(W("Create/JoinText")), texts[i]);
  }
  // Starts from the 1 that the loop above left behind and runs the cycle backwards.
  const std::vector<int> prev{0, -1, 1};
  for (int want : prev) {
    clan->CreateJoinPrev();
    EXPECT_EQ(static_cast<int>(f.joinType), want);
  }
  const int count = static_cast<int>(clan->patterns.size());
  // With a single pattern the wrap would land where it started and prove nothing.
  ASSERT_GE(count, 2);
  f.pattern = 0;
  clan->CreatePatternPrev();
  EXPECT_EQ(f.pattern, count - 1);
  clan->CreatePatternNext();
  EXPECT_EQ(f.pattern, 0);
  EXPECT_EQ(app->ui().Find<Engine::Image>(W("Create/Emblem/EmblemIcon"))->sprite(), clan->patterns[0]);
}

TEST_F(ClanTest, CreateNeedsTheGoldAndAThreeLetterName) {
  clan->Open();
  // One gold short of the price: the form opens but cannot be confirmed, and the cost turns red.
  player->setGold(Data::clanCreatePrice - 1);
  clan->CreateOpen();
  EXPECT_TRUE(Shown("Create"));
  EXPECT_TRUE(Shown("Create/Cost"));
  EXPECT_EQ(driver->TextOf(W("Create/Cost/Text")), "40000");
  EXPECT_FALSE(Usable("Create/Confirm"));
  EXPECT_EQ(driver->ColorOf(W("Create/Cost/Text")), (Engine::Color{255, 0, 0, 255}));
  player->setGold(Data::clanCreatePrice);
  // Opens the form again so that it compares the new gold with the price. Having exactly the price
  // is enough.
  clan->CreateOpen();
  EXPECT_TRUE(Usable("Create/Confirm"));
  EXPECT_EQ(driver->ColorOf(W("Create/Cost/Text")), (Engine::Color{255, 255, 255, 255}));
  // Defaults without a profile.
  EXPECT_EQ(driver->TextOf(W("Create/Name")), "");
  EXPECT_EQ(clan->clanToSave.patternColor, "000000");
  EXPECT_EQ(clan->clanToSave.backgroundColor, "FFFFFF");
  EXPECT_EQ(clan->clanToSave.minTownhallLevel, 1);

  // Six characters are typed but two are left after trimming, so the length check has to work on
  // the trimmed name.
  ASSERT_TRUE(driver->Type(W("Create/Name"), "  ab  "));
  ASSERT_TRUE(driver->Click(W("Create/Confirm")));
  EXPECT_EQ(BoxText(1), "Clan name should not be less than 3 characters.");
  EXPECT_EQ(BoxButton(1, 0), "OK");
  ASSERT_TRUE(driver->Click(BoxButtonPath(1, 0)));
  EXPECT_EQ(CountOf(RequestsID::CREATECLAN), 0);

  // Trimmed to abc, which is exactly the minimum of three.
  app->ui().Find<Engine::InputField>(W("Create/Name"))->SetText("  abc ");
  clan->clanToSave.minTrophies = 1200;
  clan->clanToSave.minTownhallLevel = 7;
  clan->clanToSave.pattern = 3;
  clan->clanToSave.joinType = Data::ClanJoinType::NotAcceptingNewMembers;
  ASSERT_TRUE(driver->Click(W("Create/Confirm")));
  // The name goes out trimmed and encoded. Trophies, hall level and pattern follow it, and the
  // message ends with pattern colour, background colour and join type, here -1 for closed.
  ASSERT_EQ(SentOf(RequestsID::CREATECLAN),
            std::vector<Bytes>{Wire(RequestsID::CREATECLAN, S(Data::EncodeString("abc")), I(1200), I(7), I(3), I(0),
                                    S("000000"), S("FFFFFF"), I(-1))});
  EXPECT_TRUE(Shown("Create")) << "the form waits for the answer";
  EXPECT_FALSE(Usable("Create/Confirm"));
  // Code 4 is a refusal: the form stays open with its values, so the second click can send them
  // without typing again.
  AnswerInt(RequestsID::CREATECLAN, 4);
  EXPECT_EQ(BoxText(1), "You don't have enough resources.");
  EXPECT_TRUE(Usable("Create/Confirm"));
  MessageBox::Close();
  ASSERT_TRUE(driver->Click(W("Create/Confirm")));
  // Success closes the whole window and shows no box.
  AnswerInt(RequestsID::CREATECLAN, 1);
  EXPECT_FALSE(clan->isActive());
  EXPECT_FALSE(MessageBox::isActive());
}

TEST_F(ClanTest, PersianNameBoxCountsLettersNotBytes) {
  SetLanguage(Lang::persian);
  clan->Open();
  player->setGold(50000);
  clan->CreateOpen();
  // Counted in bytes, this name would pass the minimum of 3 and the box would not appear.
  app->ui().Find<Engine::InputField>(W("Create/Name"))->SetText("شی");  // two letters, four bytes
  clan->CreateConfirm();
  EXPECT_EQ(BoxText(1), "اسم قبیله نباید کمتر از 3 کاراکتر باشد.");
  EXPECT_EQ(BoxButton(1, 0), "باشه");
  MessageBox::Close();
  app->ui().Find<Engine::InputField>(W("Create/Name"))->SetText("شیر");
  clan->CreateConfirm();
  // A count of one also shows that the refused name was not sent.
  EXPECT_EQ(CountOf(RequestsID::CREATECLAN), 1);
}

TEST_F(ClanTest, EditNeedsTheEditRankAndStartsFromTheProfile) {
  struct Case {
    int rank;
    bool enabled;
  };
  player->data.clanID = 7;
  // Ranks 3 and 0 may look at the form but not confirm it. Rank 1 comes last so that the form is
  // left usable for the requests below.
  for (Case c : {Case{3, false}, Case{0, false}, Case{2, true}, Case{1, true}}) {
    player->data.clanRank = c.rank;
    clan->Open();
    Profile(MakeClan(7, "Own", 2));
    ASSERT_TRUE(driver->Click(W("Profile/Edit")));
    EXPECT_TRUE(Shown("Create"));
    EXPECT_FALSE(Shown("Create/Cost"));
    EXPECT_EQ(Usable("Create/Confirm"), c.enabled) << "rank " << c.rank;
  }
  EXPECT_EQ(driver->TextOf(W("Create/Name")), "Own");
  EXPECT_EQ(driver->TextOf(W("Create/TrophiesText")), "800");
  EXPECT_EQ(driver->TextOf(W("Create/HallText")), "6");
  EXPECT_EQ(driver->TextOf(W("Create/JoinText")), "Request Only");
  ASSERT_TRUE(driver->Click(W("Create/Confirm")));
  // The field order is the same as for creating. The values come unchanged from the profile: 800
  // trophies, hall 6, pattern 2, join type 1.
  ASSERT_EQ(SentOf(RequestsID::EDITCLAN),
            std::vector<Bytes>{Wire(RequestsID::EDITCLAN, S(Data::EncodeString("Own")), I(800), I(6), I(2), I(1),
                                    S("FFCC00"), S("203A80"), I(1))});
  // Code 2 has its own text and 0 gets the general failure. Both give Confirm back, which the
  // repeated clicks rely on.
  AnswerInt(RequestsID::EDITCLAN, 2);
  EXPECT_EQ(BoxText(1), "You don't have permission to edit the clan.");
  MessageBox::Close();
  ASSERT_TRUE(driver->Click(W("Create/Confirm")));
  AnswerInt(RequestsID::EDITCLAN, 0);
  EXPECT_EQ(BoxText(1), "Failed to edit the clan.");
  MessageBox::Close();
  ASSERT_TRUE(driver->Click(W("Create/Confirm")));
  AnswerInt(RequestsID::EDITCLAN, 1);
  EXPECT_FALSE(clan->isActive());
  // Cancel goes back through Open.
  clan->Open();
  Profile(MakeClan(7, "Own", 2));
  clan->Edit();
  sent.clear();
  ASSERT_TRUE(driver->Click(W("Create/Cancel")));
  EXPECT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::OPENCLAN, L(0), L(0))});
}

TEST_F(ClanTest, CreatingAfterAnotherClansProfileStartsFromItsValues) {
  player->setGold(100000);
  OpenProfile(MakeClan(8, "Other", 4));
  // Going to the list leaves the profile stored, and the create form takes its starting values
  // from it.
  clan->Clans();
  List(1, 1, 1);
  ASSERT_TRUE(driver->Click(W("List/Create")));
  EXPECT_EQ(driver->TextOf(W("Create/Name")), "Other");
  EXPECT_EQ(clan->clanToSave.minTrophies, 800);
  EXPECT_EQ(clan->clanToSave.patternColor, "FFCC00");
  EXPECT_EQ(clan->clanToSave.joinType, Data::ClanJoinType::TakingJoinRequests);
  // The form is prefilled like an edit, yet it still creates a clan.
  EXPECT_EQ(driver->TextOf(W("Create/Title")), "Create Clan");
}

TEST_F(ClanTest, EmblemColoursComeFromThePicker) {
  clan->Open();
  clan->CreateOpen();
  ASSERT_TRUE(driver->Click(W("Create/BackgroundColor")));
  ASSERT_TRUE(picker->isActive());
  // The picker starts at the form's current background, which is white by default.
  EXPECT_EQ(picker->control()->color(), (Engine::Color{255, 255, 255, 255}));
  picker->control()->SetColor(0x12, 0xAB, 0x40);
  ASSERT_TRUE(driver->Click("Screens/UI_ColorPicker/Panel/Confirm"));
  EXPECT_FALSE(picker->isActive());
  // Colours are kept as six upper-case hex digits, two per channel: 0x12, 0xAB and 0x40 give
  // 12AB40.
  EXPECT_EQ(clan->clanToSave.backgroundColor, "12AB40");
  EXPECT_EQ(driver->ColorOf(W("Create/Emblem")), (Engine::Color{0x12, 0xAB, 0x40, 255}));

  ASSERT_TRUE(driver->Click(W("Create/PatternColor")));
  // Starts from the pattern's own colour, not from the background colour picked last.
  EXPECT_EQ(picker->control()->color(), (Engine::Color{0, 0, 0, 255}));
  picker->control()->SetColor(0xFF, 0x00, 0x00);
  ASSERT_TRUE(driver->Click("Screens/UI_ColorPicker/Panel/Close"));
  EXPECT_EQ(clan->clanToSave.patternColor, "000000") << "cancelled: nothing changes";
  ASSERT_TRUE(driver->Click(W("Create/PatternColor")));
  picker->control()->SetColor(0xC0, 0x10, 0xFE);
  picker->Confirm();
  EXPECT_EQ(clan->clanToSave.patternColor, "C010FE");
}

TEST_F(ClanTest, JoinCodesAndTheirBoxes) {
  struct Case {
    int code;
    const char* english;
    const char* persian;  // "" when the box has no Persian text
  };
  // Code 1 is tested after the loops because it closes the window without a box. Codes 8 and 9
  // share a text, and 10, 0 and -4 all end in the general failure.
  const Case cases[] = {
      {2, "You already are in a clan.", ""},
      {3, "You can only join a clan every 24 hours.", "شما فقط یک بار در هر 24 ساعت میتوانید عضو قبیله شوید."},
      {4, "You don't have minimum requirements.", "شما شرایط تعیین شده برای عضویت در این قبیله را ندارید."},
      {5, "Can not find the clan.", ""},
      {6, "Clan capacity is full.", ""},
      {7, "Clan is not accepting new members.", ""},
      {8, "Request to join the clan has been sent. You have to wait for them to accept your request.",
       "درخواست عضویت ارسال شد. باید منتظر بمانید تا درخواست شما را قبول کنند."},
      {9, "Request to join the clan has been sent. You have to wait for them to accept your request.",
       "درخواست عضویت ارسال شد. باید منتظر بمانید تا درخواست شما را قبول کنند."},
      {10, "Failed to join the clan.", ""},
      {0, "Failed to join the clan.", ""},
      {-4, "Failed to join the clan.", ""},
  };
  for (Lang language : {Lang::english, Lang::persian}) {
    SetLanguage(language);
    for (const Case& c : cases) {
      OpenProfile(MakeClan(8, "Other", 3));
      sent.clear();
      ASSERT_TRUE(driver->Click(W("Profile/Join")));
      ASSERT_EQ(sent, std::vector<Bytes>{Wire(RequestsID::JOINCLAN, L(8))});
      EXPECT_FALSE(Usable("Profile/Join")) << "one join at a time";
      AnswerInt(RequestsID::JOINCLAN, c.code);
      // A code without a Persian text falls back to English for the message and the button alike,
      // so code 5 shows the same box in both languages.
      const bool fa = language == Lang::persian && *c.persian;
      EXPECT_EQ(BoxText(1), fa ? c.persian : c.english) << c.code;
      EXPECT_EQ(BoxButton(1, 0), fa ? "باشه" : "OK") << c.code;
      EXPECT_TRUE(Usable("Profile/Join"));
      ASSERT_TRUE(driver->Click(BoxButtonPath(1, 0)));
      clan->Close();
    }
  }
  OpenProfile(MakeClan(8, "Other", 3));
  clan->Join();
  AnswerInt(RequestsID::JOINCLAN, 1);
  EXPECT_FALSE(clan->isActive());
  EXPECT_FALSE(MessageBox::isActive());
}

TEST_F(ClanTest, LeaveAsksFirstAndNamesTheLeadership) {
  player->data.clanID = 7;
  // Rank 1 gets the added sentence about the leadership, rank 0 the plain question.
  for (int rank : {1, 0}) {
    player->data.clanRank = rank;
    OpenProfile(MakeClan(7, "Own", 2));
    ASSERT_TRUE(driver->Click(W("Profile/Leave")));
    EXPECT_EQ(BoxText(3),
              rank == 1 ? "Leave the clan? Leadership will be transfered to somone else." : "Leave the clan?");
    EXPECT_EQ(BoxButton(3, 0), "Yes");
    EXPECT_EQ(BoxButton(3, 1), "No");
    // Dismissed by the background: nothing sent.
    MessageBox::instance()->BackgroundClicked();
    EXPECT_FALSE(MessageBox::isActive());
    EXPECT_EQ(CountOf(RequestsID::LEAVECLAN), 0);
  }
  SetLanguage(Lang::persian);
  // The profile on screen was opened at rank 0, so the longer text shows that Leave reads the rank
  // when it is called.
  player->data.clanRank = 1;
  clan->Leave();
  EXPECT_EQ(BoxText(3), "از قبیله خارج میشوید؟ رهبری قبیله به شخص دیگری واگذار میشود.");
  EXPECT_EQ(BoxButton(3, 0), "بله");
  ASSERT_TRUE(driver->Click(BoxButtonPath(3, 0)));
  EXPECT_FALSE(MessageBox::isActive());
  EXPECT_EQ(SentOf(RequestsID::LEAVECLAN), std::vector<Bytes>{Wire(RequestsID::LEAVECLAN)});
  // Code 2 refuses the leave because of a war. The window stays open, so the test can go on to the
  // other codes.
  AnswerInt(RequestsID::LEAVECLAN, 2);
  EXPECT_EQ(BoxText(1), "نمیتوانید قبیله را در زمان جنگ ترک کنید.");
  MessageBox::Close();
  SetLanguage(Lang::english);
  // Hands over the box's answer directly, layout 3 and button 0 for Yes, so that a new leave
  // request is awaited.
  clan->LeaveResponse(3, 0);
  AnswerInt(RequestsID::LEAVECLAN, 5);
  EXPECT_EQ(BoxText(1), "Failed to leave the clan.");
  MessageBox::Close();
  clan->LeaveResponse(3, 0);
  AnswerInt(RequestsID::LEAVECLAN, 1);
  EXPECT_FALSE(clan->isActive());
  EXPECT_FALSE(MessageBox::isActive());
}

TEST_F(ClanTest, KickNoticeClosesAnOpenWindow) {
  player->data.clanID = 7;
  OpenProfile(MakeClan(7, "Own", 2));
  ASSERT_TRUE(clan->isActive());
  // Code -1 with the player's own id 100 is a notice and not an answer, so it must act although
  // the player sent no kick.
  Answer(RequestsID::KICKMEMBER, [](Sarnelle::Packet& p) {
    p.Write(std::int64_t{100});
    p.Write(std::int32_t{-1});
    p.Write(std::string("Boss"));
  });
  EXPECT_FALSE(clan->isActive());
  EXPECT_FALSE(driver->IsShown("Screens/UI_Clan"));
  driver->Step();
  EXPECT_TRUE(clan->clanMembers().empty());
}

TEST_F(ClanTest, CloseButtonDestroysRows) {
  clan->Open();
  List(1, 1, 4);
  ASSERT_EQ(clan->clanItems().size(), 4u);
  // This handle does not keep the row alive. The list is empty right after the click, but the row
  // is destroyed by the frame run below, and then the handle turns false.
  Engine::Handle<UI_ClanItem> first = clan->clanItems()[0];
  ASSERT_TRUE(driver->Click(W("Close")));
  EXPECT_FALSE(clan->isActive());
  EXPECT_TRUE(clan->clanItems().empty());
  driver->Step();
  EXPECT_FALSE(first);
}

// Join, leave and create give their buttons back at the deadline, and a
// closed window forgets what it waited for.
TEST_F(ClanTest, UnansweredRequestsGiveTheirButtonsBack) {
  OpenProfile(MakeClan(8, "Other", 3));
  ASSERT_TRUE(driver->Click(W("Profile/Join")));
  EXPECT_FALSE(Usable("Profile/Join"));
  // Moves the clock by the full deadline; the frames after it let the expiry take effect.
  backend.Advance(AnswerDeadline::seconds());
  driver->Step(2);
  EXPECT_EQ(BoxText(1), AnswerDeadline::NoAnswerText());
  EXPECT_TRUE(Usable("Profile/Join"));
  ASSERT_TRUE(driver->Click(BoxButtonPath(1, 0)));
  // An awaited code 1 would close the window, so a window still open shows that the deadline ended
  // the wait.
  AnswerInt(RequestsID::JOINCLAN, 1);
  EXPECT_TRUE(clan->isActive()) << "a late success is dropped";

  ASSERT_TRUE(driver->Click(W("Profile/Join")));
  clan->Close();
  OpenProfile(MakeClan(8, "Other", 3));
  EXPECT_TRUE(Usable("Profile/Join")) << "reopening keeps the join waiting";
  // Awaited, code 6 would bring up the box for a full clan. The new window shows the same clan 8,
  // so it is the earlier Close that has to make this answer stale.
  AnswerInt(RequestsID::JOINCLAN, 6);
  EXPECT_FALSE(MessageBox::isActive()) << "the old window's answer reached the new one";
}

}  // namespace
}  // namespace socialtest
