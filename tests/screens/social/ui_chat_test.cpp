// The chat panel: slide in and out, polling (one poll out at a time, the
// newest id of the channel shown), sending with the exact SENDCHAT bytes,
// the 30-row archive, the abuse report, and the boxes of the answers.

#include "shell/answer_deadline.h"
#include "social_fixture.h"

#include "screens/social/social_text.h"
#include "screens/social/ui_chat.h"
#include "shell/panel_style.h"

namespace socialtest {
namespace {

using Data::CharMessage;
using Data::ChatType;

// The default account 7 is not the player's 100, so a message is someone else's unless a test says
// otherwise. Name and text are encoded as on the wire, while the time stays a plain ISO string.
CharMessage Message(std::int64_t id, ChatType type, const std::string& text, std::int64_t account = 7,
                    const std::string& name = "Kaveh") {
  CharMessage m;
  m.id = id;
  m.accountID = account;
  m.name = Data::EncodeString(name);
  m.type = type;
  m.message = Data::EncodeString(text);
  m.time = "2024-03-05T14:07:09";
  return m;
}

class ChatTest : public SocialGame {
 protected:
  UI_Chat& MakeChat(UI_Chat::Options options = {}) {
    chat = &app->Create<UI_Chat>("UI_Chat", *layer, std::move(options));
    driver->Step();  // Start: registered
    return *chat;
  }
  // Opens the panel and waits for the end of the slide-in.
  void OpenChat() {
    chat->Open();
    ASSERT_TRUE(driver->StepUntil([&] { return chat->isActive(); }, 120));
  }
  // The reply is the message list followed by the channel it was asked for, 1 for global and 2 for
  // clan. That number is separate from the type inside each message, and the two may disagree.
  void Deliver(const std::vector<CharMessage>& messages, int chatType) {
    Answer(RequestsID::GETCHATS, [&](Sarnelle::Packet& p) {
      Data::WriteCompressed(p, messages);
      p.Write(static_cast<std::int32_t>(chatType));
    });
  }
  static constexpr const char* kPanel = "Screens/UI_Chat/Panel/";
  std::string Path(const char* leaf) const { return std::string(kPanel) + leaf; }

  UI_Chat* chat = nullptr;
};

TEST_F(ChatTest, WithoutClanOpensOnGlobalAndPollsFromZero) {
  MakeChat();
  EXPECT_FALSE(chat->PanelShown());
  chat->Open();
  driver->Step();
  EXPECT_FALSE(chat->isActive()) << "polling starts when the panel has arrived";
  EXPECT_EQ(CountOf(RequestsID::GETCHATS), 0);
  ASSERT_TRUE(driver->StepUntil([&] { return chat->isActive(); }, 120));
  EXPECT_EQ(chat->panel()->position(), chat->openPosition);
  EXPECT_EQ(chat->type, ChatType::global);
  // The poll names the channel and the newest message id held for it; with an empty archive that
  // id is 0.
  ASSERT_EQ(SentOf(RequestsID::GETCHATS), std::vector<Bytes>{Wire(RequestsID::GETCHATS, I(1), L(0))});
  // The two tabs are off for different reasons: Clan because the player has no clan, Global
  // because it is the channel on show.
  EXPECT_FALSE(driver->IsInteractable(Path("Clan")));
  EXPECT_FALSE(driver->IsInteractable(Path("Global")));
  EXPECT_TRUE(driver->IsInteractable(Path("Send")));
  EXPECT_TRUE(driver->IsShown(Path("GlobalGrid")));
  EXPECT_FALSE(driver->IsShown(Path("ClanGrid")));
  EXPECT_FALSE(driver->IsShown(Path("LockNotice")));
  // The panel is a quarter of the screen wide, the whole height.
  EXPECT_EQ(chat->panel()->size().x, 1920.0f / 4.0f);
  EXPECT_EQ(chat->panel()->size().y, 1080.0f);
  driver->StepSeconds(5.0);
  EXPECT_FALSE(driver->IsInteractable(Path("Clan"))) << "no clan: the clan tab stays off";
}

TEST_F(ChatTest, WithClanOpensOnClanAndSwitchesTabs) {
  player->data.clanID = 77;
  MakeChat();
  OpenChat();
  EXPECT_EQ(chat->type, ChatType::clan);
  EXPECT_EQ(SentOf(RequestsID::GETCHATS).back(), Wire(RequestsID::GETCHATS, I(2), L(0)));
  EXPECT_TRUE(driver->IsInteractable(Path("Global")));
  EXPECT_FALSE(driver->IsInteractable(Path("Clan")));
  EXPECT_TRUE(driver->IsShown(Path("ClanGrid")));

  // A tab switch while a poll is out polls at once, for the new channel.
  ASSERT_TRUE(chat->updating);
  ASSERT_TRUE(driver->Click(Path("Global")));
  driver->Step();
  ASSERT_EQ(CountOf(RequestsID::GETCHATS), 2);
  EXPECT_EQ(SentOf(RequestsID::GETCHATS).back(), Wire(RequestsID::GETCHATS, I(1), L(0)));
  EXPECT_TRUE(driver->IsShown(Path("GlobalGrid")));
  EXPECT_FALSE(driver->IsShown(Path("ClanGrid")));
  EXPECT_TRUE(driver->IsInteractable(Path("Clan")));
  EXPECT_FALSE(driver->IsInteractable(Path("Global")));
}

// The shown channel's tab is disabled, which draws it dimmer than the other:
// its gold label says which chat a message goes to.
TEST_F(ChatTest, TheShownChannelsTabHasAGoldLabel) {
  player->data.clanID = 77;
  MakeChat();
  OpenChat();
  EXPECT_EQ(driver->ColorOf(Path("Clan/Label")), PanelStyle::kAccent);
  EXPECT_EQ(driver->ColorOf(Path("Global/Label")), PanelStyle::kText);
  ASSERT_TRUE(driver->Click(Path("Global")));
  EXPECT_EQ(driver->ColorOf(Path("Global/Label")), PanelStyle::kAccent);
  EXPECT_EQ(driver->ColorOf(Path("Clan/Label")), PanelStyle::kText);
  ASSERT_TRUE(driver->Click(Path("Clan")));
  EXPECT_EQ(driver->ColorOf(Path("Clan/Label")), PanelStyle::kAccent);
  EXPECT_EQ(driver->ColorOf(Path("Global/Label")), PanelStyle::kText);
}

// The player is in a clan, so the panel opens on the clan channel and the lock is not visible at
// first. The notice and the disabled Send follow the tab in both directions.
TEST_F(ChatTest, GlobalLockDisablesSendOnGlobalOnly) {
  player->data.clanID = 77;
  UI_Chat::Options options;
  options.globalLock = true;
  MakeChat(options);
  OpenChat();
  EXPECT_FALSE(driver->IsShown(Path("LockNotice")));
  EXPECT_TRUE(driver->IsInteractable(Path("Send")));
  ASSERT_TRUE(driver->Click(Path("Global")));
  EXPECT_TRUE(driver->IsShown(Path("LockNotice")));
  EXPECT_FALSE(driver->IsInteractable(Path("Send")));
  ASSERT_TRUE(driver->Click(Path("Clan")));
  EXPECT_FALSE(driver->IsShown(Path("LockNotice")));
  EXPECT_TRUE(driver->IsInteractable(Path("Send")));
}

TEST_F(ChatTest, PollsEveryTwoSecondsAndNeverTwiceUnanswered) {
  MakeChat();
  OpenChat();
  ASSERT_EQ(CountOf(RequestsID::GETCHATS), 1);
  // Six seconds are three polling periods, so a timer that ignored the open poll would have sent
  // more by now.
  driver->StepSeconds(6.0);
  EXPECT_EQ(CountOf(RequestsID::GETCHATS), 1) << "the first poll is still unanswered";
  Deliver({Message(5, ChatType::global, "hello")}, 1);
  EXPECT_FALSE(chat->updating);
  // The period passed while the poll was out: the next one goes at once.
  driver->Step();
  ASSERT_EQ(CountOf(RequestsID::GETCHATS), 2);
  // Message 5 is now the newest one held, so the next poll asks from 5 instead of 0.
  EXPECT_EQ(SentOf(RequestsID::GETCHATS).back(), Wire(RequestsID::GETCHATS, I(1), L(5)));
  Deliver({}, 1);
  // The period is two seconds, counted from the last poll: after 1.5 nothing is due, and after 2.5
  // in all exactly one more has gone out.
  driver->StepSeconds(1.5);
  EXPECT_EQ(CountOf(RequestsID::GETCHATS), 2) << "the timer restarts with each poll";
  driver->StepSeconds(1.0);
  EXPECT_EQ(CountOf(RequestsID::GETCHATS), 3);
}

TEST_F(ChatTest, ArchiveKeepsTheNewestThirty) {
  MakeChat();
  OpenChat();
  std::vector<CharMessage> many;
  // Ids run from 1001 to 1035. Keeping thirty drops the five oldest, so the first row left is 1006
  // and the next poll asks from 1035.
  for (int i = 1; i <= 35; ++i) many.push_back(Message(1000 + i, ChatType::global, "m" + std::to_string(i)));
  Deliver(many, 1);
  ASSERT_EQ(chat->globalChats().size(), 30u);
  EXPECT_EQ(chat->globalChats().front()->id(), 1006);
  EXPECT_EQ(chat->globalChats().back()->id(), 1035);
  driver->Step();  // the trimmed rows are freed at the end of the frame
  EXPECT_EQ(chat->globalChats().front()->parent()->childCount(), 30u);
  chat->Sync();
  EXPECT_EQ(SentOf(RequestsID::GETCHATS).back(), Wire(RequestsID::GETCHATS, I(1), L(1035)));
}

TEST_F(ChatTest, EachMessageGoesToItsOwnChannelOnce) {
  player->data.clanID = 77;
  MakeChat();
  OpenChat();
  // The reply is marked as clan, yet message 1 is global: rows are sorted by each message's own
  // type, not by the channel of the reply.
  Deliver({Message(1, ChatType::global, "g"), Message(2, ChatType::clan, "c")}, 2);
  EXPECT_EQ(chat->globalChats().size(), 1u);
  EXPECT_EQ(chat->clanChats().size(), 1u);
  // Two polls of one channel answered with the same message.
  Deliver({Message(2, ChatType::clan, "c"), Message(3, ChatType::clan, "d")}, 2);
  ASSERT_EQ(chat->clanChats().size(), 2u);
  EXPECT_EQ(chat->clanChats()[1]->id(), 3);
}

TEST_F(ChatTest, RowsShowDecodedTextsTimeAndOwnColour) {
  MakeChat();
  OpenChat();
  // Account 100 is the player, so the first row takes the own colour and the second, from account
  // 7, the colour for others.
  Deliver({Message(1, ChatType::global, "سلام دوستان", 100, "Me"), Message(2, ChatType::global, "hi", 7, "رستم")}, 1);
  ASSERT_EQ(chat->globalChats().size(), 2u);
  UI_ChatItem& mine = *chat->globalChats()[0];
  UI_ChatItem& theirs = *chat->globalChats()[1];
  EXPECT_EQ(mine.color(), mine._yourColor);
  EXPECT_EQ(theirs.color(), theirs._othersColor);
  const std::string row = mine.Path() + "/";
  EXPECT_EQ(driver->TextOf(row + "Message"), "سلام دوستان");
  EXPECT_EQ(driver->TextOf(row + "Name"), "Me");
  EXPECT_EQ(driver->TextOf(row + "Time"), "2024-03-05 14:07:09");
  EXPECT_EQ(driver->TextOf(theirs.Path() + "/Name"), "رستم");
  // Each message starts at its own reading side.
  auto* persian = dynamic_cast<Engine::Text*>(driver->Find(row + "Message"));
  auto* english = dynamic_cast<Engine::Text*>(driver->Find(theirs.Path() + "/Message"));
  ASSERT_NE(persian, nullptr);
  ASSERT_NE(english, nullptr);
  // The side follows the script of each message, not the language of the game: Persian text is
  // aligned right and English text left, within the same list.
  EXPECT_EQ(persian->style().halign, Engine::HAlign::Right);
  EXPECT_EQ(english->style().halign, Engine::HAlign::Left);
  // The options button stands on the other side, clear of the wrapped lines.
  const Engine::Rect persianText = persian->ScreenRect(), englishText = english->ScreenRect();
  const Engine::Rect persianMore = driver->Find(row + "Options")->ScreenRect();
  const Engine::Rect englishMore = driver->Find(theirs.Path() + "/Options")->ScreenRect();
  EXPECT_LE(persianMore.x + persianMore.w, persianText.x);
  EXPECT_GE(englishMore.x, englishText.x + englishText.w);
}

TEST_F(ChatTest, AllyColourForClanMates) {
  player->data.clanID = 9;
  MakeChat();
  OpenChat();
  // Both messages come from account 8 and differ in the sender's clan, 9 or 4, so the clan alone
  // decides the colour.
  CharMessage mate = Message(1, ChatType::global, "x", 8);
  mate.clanID = 9;
  CharMessage stranger = Message(2, ChatType::global, "y", 8);
  stranger.clanID = 4;
  Deliver({mate, stranger}, 1);
  UI_ChatItem& a = *chat->globalChats()[0];
  UI_ChatItem& b = *chat->globalChats()[1];
  a.UpdareColor();
  b.UpdareColor();
  EXPECT_EQ(a.color(), a._allyColor);
  EXPECT_EQ(b.color(), b._othersColor);
}

TEST(ChatTime, ReadsIsoOrSpacedAndFallsBackToTheEarliestDate) {
  EXPECT_EQ(SocialText::ChatTime("2023-12-31T23:59:58"), "2023-12-31 23:59:58");
  EXPECT_EQ(SocialText::ChatTime("2023-12-31 08:05:00"), "2023-12-31 08:05:00");
  // Text that cannot be read as a date, the empty string included, gives the earliest date rather
  // than an error.
  EXPECT_EQ(SocialText::ChatTime("not a date"), "0001-01-01 00:00:00");
  EXPECT_EQ(SocialText::ChatTime(""), "0001-01-01 00:00:00");
}

TEST_F(ChatTest, SendTrimsDoublesApostrophesAndLocksUntilTheAnswer) {
  MakeChat();
  OpenChat();
  ASSERT_TRUE(driver->Type(Path("Input"), "   "));
  ASSERT_TRUE(driver->Click(Path("Send")));
  EXPECT_EQ(CountOf(RequestsID::SENDCHAT), 0) << "white space only sends nothing";

  auto* input = app->ui().Find<Engine::InputField>(Path("Input"));
  // Trimming removes the spaces and the tab at the ends, then the apostrophe is doubled and the
  // result encoded: "  it's me\t" goes out as "it''s me". The channel and the clan id follow, 1
  // and 0 for global.
  input->SetText("  it's me\t");
  ASSERT_TRUE(driver->Click(Path("Send")));
  ASSERT_EQ(SentOf(RequestsID::SENDCHAT),
            std::vector<Bytes>{Wire(RequestsID::SENDCHAT, S(Data::EncodeString("it''s me")), I(1), L(0))});
  EXPECT_TRUE(chat->sending);
  EXPECT_FALSE(driver->IsInteractable(Path("Input")));
  EXPECT_FALSE(driver->IsInteractable(Path("Send")));

  // Answers the poll that is still out, so it cannot hold back the next one. The count is taken
  // right after and no frame runs before the check, so the extra poll must come from the SENDCHAT
  // answer and not from the timer.
  Deliver({}, 1);  // the poll's answer
  const int polls = CountOf(RequestsID::GETCHATS);
  AnswerInt(RequestsID::SENDCHAT, 1);
  EXPECT_FALSE(chat->sending);
  EXPECT_EQ(input->text(), "");
  EXPECT_TRUE(driver->IsInteractable(Path("Input")));
  EXPECT_TRUE(driver->IsInteractable(Path("Send")));
  EXPECT_EQ(CountOf(RequestsID::GETCHATS), polls + 1) << "a SENDCHAT answer polls at once";
  EXPECT_FALSE(MessageBox::isActive());
}

TEST_F(ChatTest, ClanMessageCarriesTheClanId) {
  player->data.clanID = 4242;
  MakeChat();
  OpenChat();
  app->ui().Find<Engine::InputField>(Path("Input"))->SetText("رستم");
  ASSERT_TRUE(driver->Click(Path("Send")));
  // On the clan channel the last field is the player's clan id, where a global message has 0.
  ASSERT_EQ(SentOf(RequestsID::SENDCHAT),
            std::vector<Bytes>{Wire(RequestsID::SENDCHAT, S(Data::EncodeString("رستم")), I(2), L(4242))});
}

TEST_F(ChatTest, BannedBoxInEnglishAndChinese) {
  for (auto language : {Language::LanguageID::english, Language::LanguageID::chinese}) {
    SetLanguage(language);
    // The panel is made and opened on the first pass and reused on the second, so the box has to
    // pick up the language at the time of the answer.
    if (!chat) MakeChat();
    if (!chat->isActive()) OpenChat();
    app->ui().Find<Engine::InputField>(Path("Input"))->SetText("hello");
    ASSERT_TRUE(driver->Click(Path("Send")));
    AnswerInt(RequestsID::SENDCHAT, 2);
    const bool zh = language == Language::LanguageID::chinese;
    EXPECT_EQ(BoxText(1), zh ? "您被禁止发送信息了，请联系作者" : "You are banned from sending message.");
    EXPECT_EQ(BoxButton(1, 0), zh ? "确定" : "OK");
    ASSERT_TRUE(driver->Click(BoxButtonPath(1, 0)));
    EXPECT_FALSE(MessageBox::isActive());
  }
  // Other codes open no box.
  app->ui().Find<Engine::InputField>(Path("Input"))->SetText("again");
  ASSERT_TRUE(driver->Click(Path("Send")));
  AnswerInt(RequestsID::SENDCHAT, 3);
  EXPECT_FALSE(MessageBox::isActive());
  // A stray answer is dropped.
  AnswerInt(RequestsID::SENDCHAT, 2);
  EXPECT_FALSE(MessageBox::isActive());
}

TEST_F(ChatTest, AnswersAfterCloseAddNothingAndCloseRunsOnce) {
  MakeChat();
  OpenChat();
  const int clicks = Clicks();
  ASSERT_TRUE(driver->Click(Path("Close")));
  // The button has already started the slide-out, so this second call must do nothing; a second
  // slide would also add a second click sound.
  chat->Close();
  EXPECT_EQ(Clicks(), clicks + 1) << "one slide-out";
  EXPECT_TRUE(chat->closing());
  EXPECT_FALSE(chat->isActive());
  // The reply arrives during the slide-out and is dropped whole: no row is added and the poll
  // still counts as unanswered.
  Deliver({Message(1, ChatType::global, "late")}, 1);
  EXPECT_TRUE(chat->globalChats().empty());
  EXPECT_TRUE(chat->updating) << "a dropped answer leaves the poll outstanding";
  ASSERT_TRUE(driver->StepUntil([&] { return !chat->PanelShown(); }, 120));
  EXPECT_EQ(chat->panel()->position(), chat->closePosition);
  EXPECT_FALSE(chat->closing());
  driver->StepSeconds(5.0);
  EXPECT_EQ(CountOf(RequestsID::GETCHATS), 1) << "no polling while closed";

  // Reopening polls again at the end of the slide-in.
  OpenChat();
  EXPECT_EQ(CountOf(RequestsID::GETCHATS), 2);
}

TEST_F(ChatTest, ReportAsksThenSendsTheMessageId) {
  MakeChat();
  OpenChat();
  Deliver({Message(31337, ChatType::global, "rude")}, 1);
  driver->Step();
  const std::string row = chat->globalChats()[0]->Path() + "/";
  ASSERT_TRUE(driver->Click(row + "Options"));
  EXPECT_TRUE(chat->globalChats()[0]->options());
  ASSERT_TRUE(driver->Click(row + "OptionsPanel/Cancel"));
  EXPECT_FALSE(chat->globalChats()[0]->options());
  ASSERT_TRUE(driver->Click(row + "Options"));
  ASSERT_TRUE(driver->Click(row + "OptionsPanel/Report"));
  EXPECT_EQ(BoxText(3), "Report abuse or profanity?");
  EXPECT_EQ(BoxButton(3, 0), "Yes");
  EXPECT_EQ(BoxButton(3, 1), "No");
  // "No" closes the box and sends nothing, but leaves the row's options open, which is why Report
  // can be clicked again without Options.
  ASSERT_TRUE(driver->Click(BoxButtonPath(3, 1)));
  EXPECT_FALSE(MessageBox::isActive());
  EXPECT_EQ(CountOf(RequestsID::REPORTCHAT), 0);

  ASSERT_TRUE(driver->Click(row + "OptionsPanel/Report"));
  ASSERT_TRUE(driver->Click(BoxButtonPath(3, 0)));
  EXPECT_FALSE(MessageBox::isActive());
  EXPECT_FALSE(chat->globalChats()[0]->options());
  // The request carries the message id alone; the options of the row close once it is sent.
  ASSERT_EQ(SentOf(RequestsID::REPORTCHAT), std::vector<Bytes>{Wire(RequestsID::REPORTCHAT, L(31337))});

  AnswerInt(RequestsID::REPORTCHAT, 1);
  EXPECT_EQ(BoxText(1),
            "Report submited successfully. This case will be checked by us and if any violation is "
            "observed, the intended user will be dealt with.");
  MessageBox::Close();
  // The first answer used up the report, so a second one has nothing to belong to and opens no
  // box.
  AnswerInt(RequestsID::REPORTCHAT, 2);
  EXPECT_FALSE(MessageBox::isActive()) << "no report out: dropped";
}

TEST_F(ChatTest, ReportResultTexts) {
  struct Case {
    Language::LanguageID language;
    int code;
    const char* text;
  };
  // Persian gets the English text for code 2, and an unknown code such as 5 still opens the box,
  // with an empty text. The leading space in the first Chinese text is part of what is expected.
  const Case cases[] = {
      {Language::LanguageID::english, 2, "Your number of reports in the last 24 hours has reached it's limit."},
      {Language::LanguageID::chinese, 1, " 作者已收到您的举报信息"},
      {Language::LanguageID::chinese, 2, "你在24小时内举报次数过多，请稍后尝试"},
      {Language::LanguageID::persian, 2, "Your number of reports in the last 24 hours has reached it's limit."},
      {Language::LanguageID::english, 5, ""},
  };
  MakeChat();
  for (const Case& c : cases) {
    SetLanguage(c.language);
    // Each answer needs a report of its own, since an answer with no report out is dropped. The
    // panel is never opened here, so the result box does not depend on it.
    chat->Report(1);
    AnswerInt(RequestsID::REPORTCHAT, c.code);
    EXPECT_EQ(BoxText(1), c.text) << c.code;
    MessageBox::Close();
  }
}

}  // namespace
}  // namespace socialtest

namespace socialtest {
namespace {

TEST_F(ChatTest, OpeningOptionsOnTheNewestRowKeepsItInView) {
  MakeChat();
  OpenChat();
  std::vector<CharMessage> many;
  for (int i = 1; i <= 12; ++i) many.push_back(Message(i, ChatType::global, "line " + std::to_string(i)));
  Deliver(many, 1);
  // Two frames let the new rows be laid out and the list scroll to its end before positions are
  // read.
  driver->Step(2);
  UI_ChatItem& last = *chat->globalChats().back();
  const Engine::Rect view = app->ui().Find(Path("GlobalGrid/Viewport"))->ScreenRect();
  EXPECT_LE(last.ScreenRect().y + last.ScreenRect().h, view.y + view.h + 0.5f);
  ASSERT_TRUE(driver->Click(last.Path() + "/Options"));
  driver->Step(2);
  // The lower edge of the row may not pass that of the viewport, with half a pixel left for
  // rounding. The same check ran before the click, so a failure here is due to opening the
  // options.
  EXPECT_LE(last.ScreenRect().y + last.ScreenRect().h, view.y + view.h + 0.5f);
  EXPECT_TRUE(driver->IsShown(last.Path() + "/OptionsPanel/Report"));
}

// A message the server never answers, or refuses, stays in the field.
TEST_F(ChatTest, ALostOrRefusedMessageKeepsItsText) {
  MakeChat();
  OpenChat();
  auto* input = app->ui().Find<Engine::InputField>(Path("Input"));
  const std::string text = "a long message, typed with care";
  input->SetText(text);
  ASSERT_TRUE(driver->Click(Path("Send")));
  // Moves the clock to the deadline in one jump; the frames that follow let the chat notice it.
  backend.Advance(AnswerDeadline::seconds());
  driver->Step(2);
  EXPECT_EQ(BoxText(1), AnswerDeadline::NoAnswerText());
  EXPECT_FALSE(chat->sending);
  EXPECT_EQ(input->text(), text);
  EXPECT_TRUE(driver->IsInteractable(Path("Input")));
  ASSERT_TRUE(driver->Click(BoxButtonPath(1, 0)));
  // The answer comes after the chat has given up on it. Code 1 would normally empty the field, so
  // the unchanged text shows that the late answer was ignored.
  AnswerInt(RequestsID::SENDCHAT, 1);
  EXPECT_TRUE(log.Contains("came after its deadline"));
  EXPECT_EQ(input->text(), text);

  for (int refused : {2, 3}) {
    ASSERT_TRUE(driver->Click(Path("Send")));
    AnswerInt(RequestsID::SENDCHAT, refused);
    EXPECT_EQ(input->text(), text) << refused;
    EXPECT_TRUE(driver->IsInteractable(Path("Input")));
    // Code 2 opens the banned box and code 3 opens none, so the box is closed if there is one;
    // left open, it would be in the way of the next click on Send.
    if (MessageBox::isActive()) {
      ASSERT_TRUE(driver->Click(BoxButtonPath(1, 0)));
    }
  }
  // The same text is sent once more without being typed again, and this time the accepted answer
  // empties the field.
  ASSERT_TRUE(driver->Click(Path("Send")));
  AnswerInt(RequestsID::SENDCHAT, 1);
  EXPECT_EQ(input->text(), "");
}

}  // namespace
}  // namespace socialtest
