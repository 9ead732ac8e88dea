// Journey: two players on one development server. They chat in the global
// channel in English, Persian and Chinese; one makes a clan, the other asks
// to join, the first accepts, promotes, talks with them in the clan chat
// and later kicks them; the ranking lists both. The game runs one client
// at a time in a process, so the two devices take turns, as two people
// who play at different hours would.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "journeys/social_journey.h"
#include "screens/social/ui_chat.h"
#include "screens/social/ui_players_ranking.h"

namespace {

const std::string kChat = "Screens/UI_Chat/Panel/";
const std::string& kClan = journey::kClanWindow;

class TwoPlayers : public journey::SocialJourney {
 protected:
  // ---- chat
  // The chat panel, slid in.
  bool OpenChat() {
    return Click("Home/Hud/Chat") && Until([] {
             const UI_Chat* chat = UI_Chat::instanse();
             return chat && !chat->closing() && chat->transitionTimer >= chat->transitionDuration;
           });
  }
  // The channel's tab, unless it is the one shown (its tab is off then).
  bool Channel(Data::ChatType channel) {
    if (UI_Chat::instanse()->type == channel) return true;
    return Click(kChat + (channel == Data::ChatType::clan ? "Clan" : "Global"));
  }
  bool CloseChat() {
    return Click(kChat + "Close") && Until([] { return !UI_Chat::instanse()->PanelShown(); });
  }
  static bool Shows(const std::vector<Engine::Handle<UI_ChatItem>>& rows, const std::string& text) {
    for (const auto& row : rows)
      if (row && row->Find<Engine::Text>("Message") && row->Find<Engine::Text>("Message")->text() == text) return true;
    return false;
  }
  bool Say(const std::string& text) {
    if (!Type(kChat + "Input", text) || !Click(kChat + "Send")) return false;
    UI_Chat* chat = UI_Chat::instanse();
    const bool global = chat->type == Data::ChatType::global;
    return Until([&] { return Shows(global ? chat->globalChats() : chat->clanChats(), text); });
  }
  bool Reads(const std::string& text) {
    UI_Chat* chat = UI_Chat::instanse();
    const bool global = chat->type == Data::ChatType::global;
    const auto& rows = global ? chat->globalChats() : chat->clanChats();
    if (Until([&] { return Shows(rows, text); })) return true;
    std::string shown;
    for (const auto& row : rows)
      if (row) shown += "\n  " + TextOf(row->Path() + "/Message");
    ADD_FAILURE() << "'" << text << "' is not among the " << (global ? "global" : "clan") << " messages:" << shown;
    return false;
  }

  // The member row of `name` in the open clan profile, or "".
  std::string MemberRow(const std::string& name) {
    for (const auto& row : UI_Clan::instanse()->clanMembers())
      if (row && Data::DecodeString(row->data().name) == name) return row->Path();
    return {};
  }
  bool Ranks(const std::string& name) {
    UI_PlayersRanking* ranking = UI_PlayersRanking::instanse();
    if (!ranking) return false;
    for (const auto& row : ranking->items())
      if (row && TextOf(row->Path() + "/Name") == name) return true;
    return false;
  }
};

TEST_P(TwoPlayers, ChatMakeAClanJoinPromoteTalkAndKick) {
  auto options = ServerOptions();
  options.startTownHall = 10;
  StartServer(options);
  journey::Client& rostam = Device("Rostam", "rostam-secret");
  journey::Client& sohrab = Device("Sohrab", "sohrab-secret");
  const std::string english = "Hello from Rostam", persian = "درود بر رستم", chinese = "你好，罗斯坦";

  // ---- Rostam speaks first in the global channel, then makes a clan
  ASSERT_TRUE(PlayOn(rostam));
  ASSERT_TRUE(OpenChat());
  ASSERT_TRUE(Say(english));
  Look("chat-global");
  ASSERT_TRUE(CloseChat());
  ASSERT_TRUE(OpenClanWindow());
  ASSERT_TRUE(WaitShown(kClan + "List/Create"));
  Look("clans-list");
  ASSERT_TRUE(MakeClan("Lions of Zabol", "clan-create"));
  const std::int64_t clanID = Me().clanID;
  EXPECT_EQ(TextOf(kClan + "Profile/Name"), "Lions of Zabol");
  Look("clan-profile");
  ASSERT_TRUE(Click(kClan + "Close"));

  // ---- Sohrab reads it, answers in Persian and Chinese, and asks to join
  ASSERT_TRUE(PlayOn(sohrab));
  ASSERT_TRUE(OpenChat());
  ASSERT_TRUE(Reads(english));
  ASSERT_TRUE(Say(persian));
  ASSERT_TRUE(Say(chinese));
  Look("chat-global-three-languages");
  ASSERT_TRUE(CloseChat());
  ASSERT_TRUE(OpenClanWindow());
  ASSERT_TRUE(Until([this] { return !UI_Clan::instanse()->clanItems().empty(); }));
  const std::string row = UI_Clan::instanse()->clanItems().front()->Path();
  ASSERT_TRUE(Click(row));
  ASSERT_TRUE(WaitShown(kClan + "Profile/Join"));
  ASSERT_TRUE(Click(kClan + "Profile/Join"));
  ASSERT_TRUE(Until([] { return !BoxReader::Text(1).empty(); }));
  Look("join-requested");
  ASSERT_TRUE(Answer(1, 0));
  EXPECT_EQ(Me().clanID, 0);
  ASSERT_TRUE(Click(kClan + "Close"));

  // ---- Rostam accepts, promotes and welcomes him in the clan chat
  ASSERT_TRUE(PlayOn(rostam));
  ASSERT_TRUE(OpenChat());  // a clan's member meets the clan channel first
  ASSERT_TRUE(Channel(Data::ChatType::global));
  ASSERT_TRUE(Reads(persian));
  ASSERT_TRUE(Reads(chinese));
  ASSERT_TRUE(CloseChat());
  ASSERT_TRUE(OpenClanWindow());
  ASSERT_TRUE(Click(kClan + "Profile/JoinRequests"));
  ASSERT_TRUE(Until([this] { return !UI_Clan::instanse()->requestItems().empty(); }));
  Look("join-requests");
  ASSERT_TRUE(Click(UI_Clan::instanse()->requestItems().front()->Path() + "/Accept"));
  ASSERT_TRUE(Until([&] { return server().FindAccount("Sohrab")->base.clanID == clanID; }));
  ASSERT_TRUE(Click(kClan + "Close"));
  ASSERT_TRUE(OpenClanWindow());
  std::string member;
  ASSERT_TRUE(Until([&] {
    member = MemberRow("Sohrab");
    return !member.empty();
  }));
  Look("clan-members");
  ASSERT_TRUE(Click(member + "/Promote"));
  ASSERT_TRUE(Answer(3, 0));
  ASSERT_TRUE(Until([&] { return server().FindAccount("Sohrab")->base.clanRank == 3; }));  // an elder
  ASSERT_TRUE(Click(kClan + "Close"));
  ASSERT_TRUE(OpenChat());
  ASSERT_TRUE(Channel(Data::ChatType::clan));
  ASSERT_TRUE(Say("Welcome to the Lions, Sohrab"));
  ASSERT_TRUE(CloseChat());

  // ---- Sohrab, an elder now, answers in the clan chat and sees the ranking
  ASSERT_TRUE(PlayOn(sohrab));
  EXPECT_EQ(Me().clanID, clanID);
  EXPECT_EQ(Me().clanRank, 3);
  ASSERT_TRUE(OpenChat());
  ASSERT_TRUE(Channel(Data::ChatType::clan));
  ASSERT_TRUE(Reads("Welcome to the Lions, Sohrab"));
  ASSERT_TRUE(Say("Thank you, Rostam"));
  Look("chat-clan");
  ASSERT_TRUE(CloseChat());
  ASSERT_TRUE(Click("Home/Hud/Ranking"));
  ASSERT_TRUE(Until([this] { return Ranks("Rostam") && Ranks("Sohrab"); }));
  Look("ranking");
  ASSERT_TRUE(Click("Screens/UI_PlayersRanking/Window/Close"));

  // ---- Rostam reads it and later kicks him
  ASSERT_TRUE(PlayOn(rostam));
  ASSERT_TRUE(OpenChat());
  ASSERT_TRUE(Channel(Data::ChatType::clan));
  ASSERT_TRUE(Reads("Thank you, Rostam"));
  ASSERT_TRUE(CloseChat());
  ASSERT_TRUE(OpenClanWindow());
  ASSERT_TRUE(Until([&] {
    member = MemberRow("Sohrab");
    return !member.empty();
  }));
  ASSERT_TRUE(Click(member + "/Kick"));
  Look("kick-confirm");
  ASSERT_TRUE(Answer(3, 0));
  ASSERT_TRUE(Until([&] { return server().FindAccount("Sohrab")->base.clanID == 0; }));
  ASSERT_TRUE(Until([&] { return MemberRow("Sohrab").empty(); }));
  ASSERT_TRUE(Click(kClan + "Close"));

  // ---- Sohrab is out: his clan window shows the clans list again
  ASSERT_TRUE(PlayOn(sohrab));
  EXPECT_EQ(Me().clanID, 0);
  ASSERT_TRUE(OpenClanWindow());
  ASSERT_TRUE(WaitShown(kClan + "List/Create"));
}

JOURNEY_IN_EVERY_LANGUAGE(TwoPlayers);

}  // namespace
