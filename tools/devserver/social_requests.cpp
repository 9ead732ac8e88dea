// GETCHATS, SENDCHAT, REPORTCHAT, PLAYERSRANK, GETCLANS and OPENCLAN. The
// development server's own rules:
//   - one global chat and one chat per clan, the newest 100 messages of each
//     kept; GETCHATS answers the messages newer than the id the client holds
//     (at most 30); the clan chat is the player's own clan's, empty without one;
//   - SENDCHAT accepts a message of 1 to 2000 bytes that decodes (1): to the
//     global chat, or to the clan chat when the clan id is the player's own
//     clan; a banned player is refused (2); anything else is refused (0). The
//     client doubles each apostrophe of what was typed; the message is kept
//     with single ones, as the player typed it. Each message carries the
//     sender's clan, so that clan mates show as allies;
//   - REPORTCHAT: 1 for a message that exists and is not the reporter's own,
//     2 once the player has made 5 reports in the last 24 hours, else 0;
//   - PLAYERSRANK ranks every account by trophies, 20 to a page; page 0 or a
//     page past the end gives the first or the last;
//   - GETCLANS ranks the clans by trophies (the sum of their members'), 20 to
//     a page, page 0 or one past the end gives the first or the last;
//     OPENCLAN answers a clan with its members (clan id 0: the player's own),
//     and the clan's war roster while it is in a war.

#include <spdlog/spdlog.h>

#include <algorithm>
#include <ctime>

#include "data/codec.h"
#include "data/text.h"
#include "devserver/request_ids.h"
#include "devserver/requests.h"

namespace DevServer::Requests {
namespace {

using namespace RequestIds;
constexpr std::ptrdiff_t kReportsPerDay = 5;
constexpr std::size_t kChatKept = 100, kChatAnswered = 30, kMaxChatBytes = 2000;
constexpr std::int32_t kRanksPerPage = 20;

std::string TimeText(Data::DateTime t) {
  const std::int64_t seconds = (t.ticks - Data::DateTime::kUnixEpochTicks) / Data::DateTime::kTicksPerSecond;
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&when, &parts);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

// The newest messages after `newest`, at most the number answered.
template <class Keep>
std::vector<Data::CharMessage> Newer(const std::vector<Data::CharMessage>& all, std::int64_t newest, Keep keep) {
  std::vector<Data::CharMessage> messages;
  for (const Data::CharMessage& m : all)
    if (m.id > newest && keep(m)) messages.push_back(m);
  if (messages.size() > kChatAnswered)
    messages.erase(messages.begin(), messages.end() - static_cast<std::ptrdiff_t>(kChatAnswered));
  return messages;
}

// What the player typed: the client doubled each apostrophe.
std::string Undoubled(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'') ++i;
  }
  return out;
}

template <class Page>
void PageOf(std::int32_t& page, std::size_t items, Page& answer) {
  const std::int32_t pages =
      std::max<std::int32_t>(1, static_cast<std::int32_t>((items + kRanksPerPage - 1) / kRanksPerPage));
  if (page < 1) page = 1;
  if (page > pages) page = pages;
  answer.page = page;
  answer.pagesCount = pages;
}

}  // namespace

// chat type: int32; newest id held: int64 -> compressed list of CharMessage; chatType: int32
std::optional<Packet> GetChats(World& w, Caller& c, Packet& in) {
  const std::int32_t type = in.ReadInt();
  const std::int64_t newest = in.ReadLong();
  std::vector<Data::CharMessage> messages;
  if (type == Data::ToInt(Data::ChatType::global)) {
    messages = Newer(w.chat, newest, [](const Data::CharMessage&) { return true; });
  } else if (type == Data::ToInt(Data::ChatType::clan)) {
    const Account* a = w.Find(c);
    const std::int64_t clan = a ? a->base.clanID : 0;
    if (clan > 0)
      messages = Newer(w.social.clanChat, newest, [&](const Data::CharMessage& m) { return m.clanID == clan; });
  }
  Packet out(kGetChats);
  Data::WriteCompressed(out, messages);
  out.Write(type);
  return out;
}

// text: Base64 string; chat type: int32; clan id: int64 -> response: int32
std::optional<Packet> SendChat(World& w, Caller& c, Packet& in) {
  const std::string text = in.ReadString();
  const std::int32_t type = in.ReadInt();
  const std::int64_t clan = in.ReadLong();
  Packet out(kSendChat);
  Account* account = w.Find(c);
  const std::optional<std::string> plain = DecodedText(text);
  const bool global = type == Data::ToInt(Data::ChatType::global);
  const bool toClan = type == Data::ToInt(Data::ChatType::clan) && account && clan > 0 &&
                      account->base.clanID == clan && ClanOf(w, *account);
  if (account && account->base.banned) {
    w.log.info("client {}: SENDCHAT refused: the player is banned", c.session);
    out.Write(std::int32_t{2});
    return out;
  }
  if (!account || !(global || toClan) || !plain || plain->size() > kMaxChatBytes) {
    w.log.info("client {}: SENDCHAT refused", c.session);
    out.Write(std::int32_t{0});
    return out;
  }
  Data::CharMessage m;
  m.id = w.NewId();
  m.accountID = account->id;
  m.name = account->name;
  m.type = global ? Data::ChatType::global : Data::ChatType::clan;
  m.clanID = account->base.clanID;
  m.message = Data::EncodeString(Undoubled(*plain));
  m.color = "FFFFFF";
  m.time = TimeText(w.now);
  if (!Writable(m)) {  // kept, it would break every later GETCHATS
    w.log.info("client {}: SENDCHAT refused: the message cannot be written", c.session);
    out.Write(std::int32_t{0});
    return out;
  }
  std::vector<Data::CharMessage>& list = global ? w.chat : w.social.clanChat;
  list.push_back(m);
  if (global) {
    if (list.size() > kChatKept) list.erase(list.begin());
  } else if (std::count_if(list.begin(), list.end(), [&](const auto& x) { return x.clanID == clan; }) >
             static_cast<std::ptrdiff_t>(kChatKept)) {
    list.erase(std::find_if(list.begin(), list.end(), [&](const auto& x) { return x.clanID == clan; }));
  }
  out.Write(std::int32_t{1});
  return out;
}

// message id: int64 -> response: int32
std::optional<Packet> ReportChat(World& w, Caller& c, Packet& in) {
  const std::int64_t id = in.ReadLong();
  Packet out(kReportChat);
  const Account* a = w.Find(c);
  std::int32_t code = 0;
  const auto find = [&](const std::vector<Data::CharMessage>& list) {
    return std::find_if(list.begin(), list.end(), [&](const Data::CharMessage& m) { return m.id == id; });
  };
  const Data::CharMessage* message = nullptr;
  if (auto g = find(w.chat); g != w.chat.end()) message = &*g;
  if (auto k = find(w.social.clanChat); k != w.social.clanChat.end() && a && k->clanID == a->base.clanID) message = &*k;
  if (a) {
    const Data::DateTime dayAgo = w.now.AddSeconds(-24 * 3600);
    const auto recent = std::count_if(w.social.chatReports.begin(), w.social.chatReports.end(),
                                      [&](const ChatReport& r) { return r.reporter == a->id && r.time > dayAgo; });
    if (recent >= kReportsPerDay) {
      code = 2;
    } else if (message && message->accountID != a->id) {
      w.social.chatReports.push_back(ChatReport{a->id, id, w.now});
      w.log.info("client {}: account {} reported message {} of account {}", c.session, a->id, id, message->accountID);
      code = 1;
    }
  }
  out.Write(code);
  return out;
}

// page: int32 -> compressed PlayersRanking
std::optional<Packet> PlayersRank(World& w, Caller& c, Packet& in) {
  std::int32_t page = in.ReadInt();
  (void)c;
  std::vector<const Account*> all;
  for (const auto& [id, a] : w.accounts) all.push_back(&a);
  std::stable_sort(all.begin(), all.end(),
                   [](const Account* a, const Account* b) { return a->base.trophies > b->base.trophies; });
  Data::PlayersRanking ranking;
  PageOf(page, all.size(), ranking);
  const std::size_t first = static_cast<std::size_t>(page - 1) * kRanksPerPage;
  for (std::size_t i = first; i < all.size() && i < first + kRanksPerPage; ++i) {
    Data::PlayerRank r;
    r.id = all[i]->id;
    r.rank = static_cast<std::int32_t>(i + 1);
    r.name = all[i]->name;
    r.trophies = all[i]->base.trophies;
    r.xp = all[i]->base.xp;
    r.level = all[i]->base.level;
    if (Writable(r)) ranking.players.push_back(r);
  }
  Packet out(kPlayersRank);
  Data::WriteCompressed(out, ranking);
  return out;
}

// page: int32 -> compressed ClansList
std::optional<Packet> GetClans(World& w, Caller& c, Packet& in) {
  std::int32_t page = in.ReadInt();
  (void)c;
  std::vector<Data::Clan> all;
  for (const auto& [id, clan] : w.social.clans) all.push_back(ClanAnswer(w, clan, false));
  std::sort(all.begin(), all.end(), [](const Data::Clan& a, const Data::Clan& b) { return a.rank < b.rank; });
  Data::ClansList list;
  PageOf(page, all.size(), list);
  const std::size_t first = static_cast<std::size_t>(page - 1) * kRanksPerPage;
  for (std::size_t i = first; i < all.size() && i < first + kRanksPerPage; ++i) list.clans.push_back(all[i]);
  Packet out(kGetClans);
  Data::WriteCompressed(out, list);
  return out;
}

// int64 (always 0); clan id: int64 (0: the player's own) -> has clan: bool; if true: compressed Clan, and
// while it is in a war (war id above 0) the compressed list of its war members
std::optional<Packet> OpenClan(World& w, Caller& c, Packet& in) {
  (void)in.ReadLong();
  std::int64_t id = in.ReadLong();
  const Account* a = w.Find(c);
  if (id == 0 && a) id = a->base.clanID;
  Packet out(kOpenClan);
  auto it = id > 0 ? w.social.clans.find(id) : w.social.clans.end();
  if (it == w.social.clans.end()) {
    w.log.info("client {}: OPENCLAN {}: no such clan", c.session, id);
    out.Write(false);
    return out;
  }
  const Data::Clan clan = ClanAnswer(w, it->second, true);
  out.Write(true);
  Data::WriteCompressed(out, clan);
  if (clan.war && clan.war->id > 0) {
    std::vector<Data::ClanMember> roster;
    for (const Data::ClanMember& m : clan.members)
      if (m.warID == clan.war->id) roster.push_back(m);
    Data::WriteCompressed(out, roster);
  }
  return out;
}

}  // namespace DevServer::Requests
