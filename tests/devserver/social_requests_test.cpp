// The social requests against the development server: the global chat, the
// players' ranking and the clan answers for a server without clans.

#include <gtest/gtest.h>

#include "test_client.h"

namespace {

using namespace DevServerTesting;

// Sends chat, ranking and clan requests as a logged-in player and checks the decoded answers. Say
// and Chats wrap the two chat requests, and the other tests build theirs directly. The tests start
// as Ann and switch player with LogInAs, while messages and accounts stay on the server. Message
// ids rise with each message, and a reader passes the last id it holds to get what came after.
constexpr std::int32_t OPENCLAN = 15, GETCLANS = 16, GETCHATS = 30, SENDCHAT = 31, PLAYERSRANK = 48;

class SocialRequests : public RequestTest {
 protected:
  // The text is encoded before it is sent, and the result is 1 when the message was accepted and 0
  // when it was refused. Type 1 is the global chat and type 2 the clan chat.
  std::int32_t Say(const std::string& text, std::int32_t type = 1, std::int64_t clan = 0) {
    return Result(Request(SENDCHAT, Data::EncodeString(text), type, clan));
  }
  // The answer is the compressed list followed by the type that was asked for. An unreadable list
  // is recorded as a failure and returned as empty, so the calling test can go on.
  std::vector<Data::CharMessage> Chats(std::int32_t type, std::int64_t newest) {
    Packet a = Ask(Request(GETCHATS, type, newest));
    std::optional<std::vector<Data::CharMessage>> list = Data::ReadCompressed<std::vector<Data::CharMessage>>(a);
    EXPECT_TRUE(list.has_value());
    EXPECT_EQ(a.ReadInt(), type);
    EXPECT_EQ(a.UnreadLength(), 0);
    return list.value_or(std::vector<Data::CharMessage>{});
  }
};

TEST_F(SocialRequests, GlobalChatKeepsMessagesNewerThanTheOneHeld) {
  EXPECT_EQ(Say("hello, سلام"), 1);
  EXPECT_EQ(Say("second"), 1);
  // Ids are above 0, so asking for what is newer than 0 gives the whole chat.
  const std::vector<Data::CharMessage> all = Chats(1, 0);
  ASSERT_EQ(all.size(), 2u);
  const Data::CharMessage& m = all[0];
  EXPECT_GT(m.id, 0);
  EXPECT_EQ(m.accountID, Me().id);
  EXPECT_EQ(Data::DecodeString(m.name), "Ann");
  EXPECT_EQ(m.type, Data::ChatType::global);
  EXPECT_EQ(Data::DecodeString(m.message), "hello, سلام");
  EXPECT_EQ(m.time.size(), 19u);  // yyyy-mm-dd hh:mm:ss
  EXPECT_LT(all[0].id, all[1].id);

  // The id passed in is itself left out: holding the first message gives only the second, and
  // holding the second gives nothing.
  const std::vector<Data::CharMessage> newer = Chats(1, all[0].id);
  ASSERT_EQ(newer.size(), 1u);
  EXPECT_EQ(Data::DecodeString(newer[0].message), "second");
  EXPECT_TRUE(Chats(1, all[1].id).empty());
  EXPECT_TRUE(Chats(2, 0).empty());  // no clans, no clan chat

  // Another player sees the same chat.
  LogInAs("Bo");
  EXPECT_EQ(Chats(1, 0).size(), 2u);
}

TEST_F(SocialRequests, ChatRefusals) {
  EXPECT_EQ(Say("to my clan", 2, 5), 0);
  // Built without Say, which would encode the text and so could not send the malformed one on the
  // next line.
  EXPECT_EQ(Result(Request(SENDCHAT, std::string(), std::int32_t{1}, std::int64_t{0})), 0);  // empty
  EXPECT_EQ(Result(Request(SENDCHAT, std::string("not base64 !"), std::int32_t{1}, std::int64_t{0})), 0);
  EXPECT_EQ(Say(std::string(2001, 'a')), 0);
  // A refused message leaves no trace in the chat.
  EXPECT_TRUE(Chats(1, 0).empty());
}

TEST_F(SocialRequests, ANameTheCodecCannotWriteBreaksNeitherChatNorRanking) {
  EXPECT_EQ(Say("before"), 1);
  LogInAs("Odd");
  // The name is changed after the log-in, so the session is already open when the bad bytes
  // appear. Neither byte can occur in UTF-8.
  Change([](DevServer::Account& a) { a.name = "\xff\xfe"; });  // not UTF-8
  EXPECT_EQ(Say("from a broken name"), 0);
  LogInAs("Ann");
  ASSERT_EQ(Chats(1, 0).size(), 1u);
  Packet a = Ask(Request(PLAYERSRANK, std::int32_t{0}));
  const auto ranking = Data::ReadCompressed<Data::PlayersRanking>(a);
  ASSERT_TRUE(ranking.has_value());
  // There are two accounts, but the one that cannot be written is left out and the rest of the
  // ranking still arrives.
  ASSERT_EQ(ranking->players.size(), 1u);
  EXPECT_EQ(Data::DecodeString(ranking->players[0].name), "Ann");
}

TEST_F(SocialRequests, ChatAnswersAtMostThirtyOfTheNewest) {
  for (int i = 0; i < 40; ++i) ASSERT_EQ(Say("m" + std::to_string(i)), 1);
  const std::vector<Data::CharMessage> list = Chats(1, 0);
  ASSERT_EQ(list.size(), 30u);
  // Of m0 to m39 the last thirty are m10 to m39, and they come oldest first.
  EXPECT_EQ(Data::DecodeString(list.front().message), "m10");
  EXPECT_EQ(Data::DecodeString(list.back().message), "m39");
}

TEST_F(SocialRequests, PlayersRankByTrophies) {
  server->AddAccount("Bo", "pw");
  server->UpdateAccount("Bo", [](DevServer::Account& a) { a.base.trophies = 50; });
  // Two players fill a single page, so 0 and 9 fall outside the range and are answered with page
  // 1.
  for (std::int32_t page : {0, 1, 9}) {
    SCOPED_TRACE(page);
    Packet a = Ask(Request(PLAYERSRANK, page));
    const auto ranking = Data::ReadCompressed<Data::PlayersRanking>(a);
    ASSERT_TRUE(ranking.has_value());
    EXPECT_EQ(a.UnreadLength(), 0);
    EXPECT_EQ(ranking->page, 1);
    EXPECT_EQ(ranking->pagesCount, 1);
    ASSERT_EQ(ranking->players.size(), 2u);
    EXPECT_EQ(Data::DecodeString(ranking->players[0].name), "Bo");
    EXPECT_EQ(ranking->players[0].rank, 1);
    EXPECT_EQ(ranking->players[0].trophies, 50);
    EXPECT_EQ(Data::DecodeString(ranking->players[1].name), "Ann");
    EXPECT_EQ(ranking->players[1].rank, 2);
  }
}

TEST_F(SocialRequests, PlayersRankPages) {
  for (int i = 0; i < 25; ++i) server->AddAccount("P" + std::to_string(i), "pw");
  Packet a = Ask(Request(PLAYERSRANK, std::int32_t{2}));
  const auto ranking = Data::ReadCompressed<Data::PlayersRanking>(a);
  ASSERT_TRUE(ranking.has_value());
  EXPECT_EQ(ranking->page, 2);
  EXPECT_EQ(ranking->pagesCount, 2);
  // The 25 new players and Ann make 26. The first page takes ranks 1 to 20, which leaves 6 for the
  // second, starting at rank 21.
  ASSERT_EQ(ranking->players.size(), 6u);
  EXPECT_EQ(ranking->players.front().rank, 21);
}

TEST_F(SocialRequests, NoClans) {
  Packet list = Ask(Request(GETCLANS, std::int32_t{0}));
  const auto clans = Data::ReadCompressed<Data::ClansList>(list);
  ASSERT_TRUE(clans.has_value());
  EXPECT_TRUE(clans->clans.empty());
  EXPECT_EQ(list.UnreadLength(), 0);

  // Neither 0 nor a made-up clan id finds a clan, and the answer is a single false with no clan
  // data after it.
  for (std::int64_t clan : {std::int64_t{0}, std::int64_t{12}}) {
    Packet open = Ask(Request(OPENCLAN, std::int64_t{0}, clan));
    EXPECT_FALSE(open.ReadBool());
    EXPECT_EQ(open.UnreadLength(), 0);
  }
}

}  // namespace
