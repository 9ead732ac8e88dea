// GETCHATS, SENDCHAT, PLAYERSRANK, GETCLANS and OPENCLAN: just enough for the
// windows to open. The development server's own rules:
//   - one global chat in memory, the newest 100 messages kept; GETCHATS
//     answers the messages newer than the id the client holds (at most 30);
//     the clan chat is always empty, since there are no clans;
//   - SENDCHAT accepts a global message of 1 to 500 characters that decodes
//     (1); a clan message, an empty or an oversized one is refused (0);
//   - PLAYERSRANK ranks every account by trophies, 20 to a page; page 0 or a
//     page past the end gives the first or the last;
//   - GETCLANS lists no clans; OPENCLAN finds no clan (there are none).

#include <spdlog/spdlog.h>

#include <algorithm>
#include <ctime>

#include "data/codec.h"
#include "data/text.h"
#include "devserver/requests.h"

namespace DevServer::Requests {
namespace {

constexpr std::int32_t kOpenClan = 15, kGetClans = 16, kGetChats = 30, kSendChat = 31, kPlayersRank = 48;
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

// A record that the codec can write: names come from clients as they are.
template <class T>
bool Writable(const T& record) {
  try {
    (void)Data::Serialize(record);
    return true;
  } catch (const Data::CodecError&) {
    return false;
  }
}

}  // namespace

// chat type: int32; newest id held: int64 -> compressed list of CharMessage; chatType: int32
std::optional<Packet> GetChats(World& w, Caller& c, Packet& in) {
  const std::int32_t type = in.ReadInt();
  const std::int64_t newest = in.ReadLong();
  (void)c;
  std::vector<Data::CharMessage> messages;
  if (type == Data::ToInt(Data::ChatType::global)) {
    for (const Data::CharMessage& m : w.chat)
      if (m.id > newest) messages.push_back(m);
    if (messages.size() > kChatAnswered)
      messages.erase(messages.begin(), messages.end() - static_cast<std::ptrdiff_t>(kChatAnswered));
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
  (void)in.ReadLong();  // clan id
  Packet out(kSendChat);
  Account* account = w.Find(c);
  const std::string plain = Data::DecodeString(text);
  const bool decodes = !text.empty() && Data::EncodeString(plain) == text;
  if (!account || type != Data::ToInt(Data::ChatType::global) || !decodes || plain.size() > kMaxChatBytes) {
    w.log.info("client {}: SENDCHAT refused", c.session);
    out.Write(std::int32_t{0});
    return out;
  }
  Data::CharMessage m;
  m.id = w.NewId();
  m.accountID = account->id;
  m.name = account->name;
  m.type = Data::ChatType::global;
  m.message = text;
  m.color = "FFFFFF";
  m.time = TimeText(w.now);
  if (!Writable(m)) {  // kept, it would break every later GETCHATS
    w.log.info("client {}: SENDCHAT refused: the message cannot be written", c.session);
    out.Write(std::int32_t{0});
    return out;
  }
  w.chat.push_back(m);
  if (w.chat.size() > kChatKept) w.chat.erase(w.chat.begin());
  out.Write(std::int32_t{1});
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
  const std::int32_t pages =
      std::max<std::int32_t>(1, static_cast<std::int32_t>((all.size() + kRanksPerPage - 1) / kRanksPerPage));
  if (page < 1) page = 1;
  if (page > pages) page = pages;
  Data::PlayersRanking ranking;
  ranking.page = page;
  ranking.pagesCount = pages;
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
  (void)in.ReadInt();  // page
  (void)w;
  (void)c;
  Packet out(kGetClans);
  Data::WriteCompressed(out, Data::ClansList{});
  return out;
}

// int64 (always 0); clan id: int64 -> has clan: bool (false: there are no clans)
std::optional<Packet> OpenClan(World& w, Caller& c, Packet& in) {
  (void)in.ReadLong();
  const std::int64_t clan = in.ReadLong();
  w.log.info("client {}: OPENCLAN {}: no clan", c.session, clan);
  Packet out(kOpenClan);
  out.Write(false);
  return out;
}

}  // namespace DevServer::Requests
