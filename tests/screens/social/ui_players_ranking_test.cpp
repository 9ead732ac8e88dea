// The players ranking: PLAYERSRANK page 0 on opening, rows rebuilt from each
// answer in its order, and the paging buttons off from each request until
// the answer decides them.

#include "engine/scene.h"
#include "shell/shell.h"
#include "social_fixture.h"

#include "screens/social/ui_players_ranking.h"

namespace socialtest {
namespace {

// Checks the ranking window from the outside. A test opens it, builds an answer with Page, feeds
// that in through AnswerRecord, then reads back row texts, the page label, button states and the
// requests sent. Order matters: an answer counts only while a request is out and the window is
// open, so a request comes before each answer meant to be shown.
Data::PlayersRanking Page(int page, int pages, int rows) {
  Data::PlayersRanking r;
  r.page = page;
  r.pagesCount = pages;
  for (int i = 0; i < rows; ++i) {
    Data::PlayerRank p;
    p.id = 500 + i;
    // Ranks run on across pages in steps of twenty, however many rows are built: page 2 starts at
    // (2 - 1) * 20 + 0 + 1 = 21.
    p.rank = (page - 1) * 20 + i + 1;
    // Row 0 carries a non-Latin name, so reading it back proves that the encoded form survives the
    // way to the label.
    p.name = Data::EncodeString(i == 0 ? "شیرین" : "Player " + std::to_string(i));
    p.trophies = 4000 - i * 10;
    p.level = 30 - i;
    r.players.push_back(p);
  }
  return r;
}

class RankingTest : public SocialGame {
 protected:
  void SetUp() override {
    SocialGame::SetUp();
    ranking = &app->Create<UI_PlayersRanking>("UI_PlayersRanking", *layer);
    driver->Step();
  }
  std::string P(const std::string& leaf) const { return "Screens/UI_PlayersRanking/Window/" + leaf; }
  // The defaulted comparison lets one EXPECT_EQ check all four buttons together.
  struct Paging {
    bool first, prev, next, last;
    friend bool operator==(const Paging&, const Paging&) = default;
  };
  // The braces fill Paging by position, so this order must match its field order.
  Paging Buttons() {
    return {driver->IsInteractable(P("Paging/First")), driver->IsInteractable(P("Paging/Prev")),
            driver->IsInteractable(P("Paging/Next")), driver->IsInteractable(P("Paging/Last"))};
  }
  UI_PlayersRanking* ranking = nullptr;
};

TEST_F(RankingTest, OpensOnPageZeroAndShowsTheAnswer) {
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::PlayersRankingScreen>(), ranking);
  ranking->Open();
  EXPECT_TRUE(ranking->isActive());
  EXPECT_TRUE(driver->IsShown("Screens/UI_PlayersRanking"));
  // Comparing the whole list also proves that opening sends exactly one request.
  ASSERT_EQ(SentOf(RequestsID::PLAYERSRANK), std::vector<Bytes>{Wire(RequestsID::PLAYERSRANK, I(0))});
  EXPECT_EQ(Buttons(), (Paging{false, false, false, false}));
  // The request asked for page 0 and the answer says 2; the label and buttons must follow the
  // answer.
  AnswerRecord(RequestsID::PLAYERSRANK, Page(2, 9, 3));
  ASSERT_EQ(ranking->items().size(), 3u);
  EXPECT_EQ(driver->TextOf(P("Paging/Page")), "2/9");
  EXPECT_EQ(Buttons(), (Paging{true, true, true, true}));
  const std::string row = ranking->items()[0]->Path() + "/";
  EXPECT_EQ(driver->TextOf(row + "Name"), "شیرین");
  EXPECT_EQ(driver->TextOf(row + "Rank"), "21");
  EXPECT_EQ(driver->TextOf(row + "Trophies"), "4000");
  EXPECT_EQ(driver->TextOf(row + "Level"), "30");
  EXPECT_EQ(driver->TextOf(ranking->items()[2]->Path() + "/Name"), "Player 2");
}

TEST_F(RankingTest, PagingButtonsByPage) {
  struct Case {
    int page, pages, rows;
    Paging want;
  };
  // First and Prev need a page above 1, Next and Last a page below the count. The empty page 3 of
  // 5 turns all four off, though its number alone would allow both directions.
  const Case cases[] = {
      {1, 1, 5, {false, false, false, false}},
      {1, 2, 5, {false, false, true, true}},
      {2, 2, 5, {true, true, false, false}},
      {3, 5, 0, {false, false, false, false}},  // an empty page
  };
  ranking->Open();
  for (const Case& c : cases) {
    ranking->OpenClansList(c.page);
    AnswerRecord(RequestsID::PLAYERSRANK, Page(c.page, c.pages, c.rows));
    EXPECT_EQ(Buttons(), c.want) << c.page << "/" << c.pages << " rows " << c.rows;
    EXPECT_EQ(driver->TextOf(P("Paging/Page")), std::to_string(c.page) + "/" + std::to_string(c.pages));
    // Five rows follow five here, so rows that were appended instead of replaced would show up as
    // ten.
    EXPECT_EQ(ranking->items().size(), static_cast<std::size_t>(c.rows));
  }
}

TEST_F(RankingTest, PagingRequestsAndButtonsOffUntilTheAnswer) {
  ranking->Open();
  AnswerRecord(RequestsID::PLAYERSRANK, Page(3, 7, 2));
  // Drops the opening request, so the list compared below holds only what the paging buttons sent.
  sent.clear();
  ASSERT_TRUE(driver->Click(P("Paging/Next")));
  EXPECT_EQ(Buttons(), (Paging{false, false, false, false}));
  EXPECT_FALSE(driver->Click(P("Paging/Next"))) << "a second press before the answer is impossible";
  // Without this answer the buttons would stay off and the next click would fail.
  AnswerRecord(RequestsID::PLAYERSRANK, Page(4, 7, 2));
  ASSERT_TRUE(driver->Click(P("Paging/Prev")));
  AnswerRecord(RequestsID::PLAYERSRANK, Page(3, 7, 2));
  ASSERT_TRUE(driver->Click(P("Paging/Last")));
  AnswerRecord(RequestsID::PLAYERSRANK, Page(7, 7, 2));
  ASSERT_TRUE(driver->Click(P("Paging/First")));
  // Next from 3 asks for 4, Prev from 4 for 3, Last of 7 for 7, and First for 1.
  EXPECT_EQ(SentOf(RequestsID::PLAYERSRANK),
            (std::vector<Bytes>{Wire(RequestsID::PLAYERSRANK, I(4)), Wire(RequestsID::PLAYERSRANK, I(3)),
                                Wire(RequestsID::PLAYERSRANK, I(7)), Wire(RequestsID::PLAYERSRANK, I(1))}));
  // Next at the last page and Prev at the first send nothing.
  AnswerRecord(RequestsID::PLAYERSRANK, Page(1, 1, 2));
  sent.clear();
  // Called directly because the buttons are off at 1/1; this tests the limits inside the methods
  // themselves.
  ranking->OpenClansListNext();
  ranking->OpenClansListPrev();
  EXPECT_TRUE(sent.empty());
}

TEST_F(RankingTest, CloseKeepsRowsUntilTheNextOpeningAndDropsLateAnswers) {
  ranking->Open();
  AnswerRecord(RequestsID::PLAYERSRANK, Page(1, 1, 4));
  ASSERT_TRUE(driver->Click(P("Close")));
  EXPECT_FALSE(ranking->isActive());
  EXPECT_FALSE(driver->IsShown("Screens/UI_PlayersRanking"));
  EXPECT_EQ(ranking->items().size(), 4u);
  AnswerRecord(RequestsID::PLAYERSRANK, Page(1, 1, 2));  // stray: no request out
  EXPECT_EQ(ranking->items().size(), 4u);
  ranking->Open();
  EXPECT_TRUE(ranking->items().empty());
  ranking->Close();
  // Unlike the stray answer above, this one had a request out when the window closed. Open had
  // already emptied the rows, so a single accepted row would be noticed.
  AnswerRecord(RequestsID::PLAYERSRANK, Page(1, 1, 2));  // answer to the request of a closed window
  EXPECT_TRUE(ranking->items().empty());
}

}  // namespace
}  // namespace socialtest
