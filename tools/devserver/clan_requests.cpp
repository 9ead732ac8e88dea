// Clans: CREATECLAN, EDITCLAN, JOINCLAN, LEAVECLAN, JOINREQUESTS,
// JOINRESPONSE, KICKMEMBER, PROMOTEMEMBER and DEMOTEMEMBER (GETCLANS and
// OPENCLAN are in social_requests.cpp). The development server's own rules:
//   - A clan's name is 3 to 30 characters after trimming and unique among the
//     clans; minimum trophies 0 to 5500, minimum town hall 1 to 15, pattern 0
//     to 99, colours six hex digits, join type -1, 0 or 1. Anything else is
//     refused (0). Creating costs the clan price in gold, and the creator
//     leads the new clan, with as many made-up helpers as the server's
//     --clan-helpers option says (accounts no one can log in to).
//   - Leaving or being removed starts the join gap: for 24 hours the player
//     can neither join nor create a clan (3).
//   - Joining follows the join type: open clans take the player at once (1),
//     clans taking requests note a request (8; 9 when one is pending already),
//     closed clans refuse (7). Minimum trophies and town hall must be met (4),
//     and a clan holds at most 50 members (6).
//   - Ranks: member 0, leader 1, co-leader 2, elder 3. A player outranks a
//     member when the player's rank is at least 1, differs from the member's,
//     and the member is a plain member or of a greater number. Kick, promote
//     and demote need the permission tables' rank and to outrank the member;
//     members on a running war's roster cannot be removed. Promoting goes
//     member, elder, co-leader, leader; a leader who promotes a co-leader hands
//     over the lead and becomes co-leader. Demoting goes co-leader, elder,
//     member. The member changed is told by a notice (-1) naming who did it.
//   - A leader who leaves hands the lead to the highest rank left (then the
//     most trophies); the last member to leave ends the clan, its requests and
//     its chat. No one on a running war's roster can leave (2).
//   - JOINRESPONSE: 1 when the request was settled (accepted or refused), 2
//     when the player has joined another clan meanwhile (the request goes), 3
//     when the clan is full, 0 otherwise (no permission, no such request).

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <span>

#include "data/codec.h"
#include "data/settings.h"
#include "data/text.h"
#include "devserver/request_ids.h"
#include "devserver/requests.h"

namespace DevServer::Requests {
namespace {

using namespace RequestIds;
constexpr std::int32_t kLeader = 1, kCoLeader = 2, kElder = 3, kMember = 0;
constexpr std::size_t kMaxNameCharacters = 30;

Packet Code(std::int32_t id, std::int32_t code) {
  Packet out(id);
  out.Write(code);
  return out;
}

std::size_t Characters(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

std::string Trimmed(std::string_view text) {
  const auto space = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::optional<std::string> HexColour(std::string text) {
  if (text.size() != 6) return std::nullopt;
  for (char& ch : text) {
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return text;
}

// The fields of CREATECLAN and EDITCLAN, read in wire order.
struct ClanForm {
  std::string name;  // Base64
  std::int32_t minTrophies = 0, minTownhallLevel = 1, pattern = 0, background = 0;
  std::string patternColor, backgroundColor;
  std::int32_t joinType = 0;

  static ClanForm Read(Packet& in) {
    ClanForm f;
    f.name = in.ReadString();
    f.minTrophies = in.ReadInt();
    f.minTownhallLevel = in.ReadInt();
    f.pattern = in.ReadInt();
    f.background = in.ReadInt();
    f.patternColor = in.ReadString();
    f.backgroundColor = in.ReadString();
    f.joinType = in.ReadInt();
    return f;
  }
  // Writes the form into `clan`; false, and `clan` unchanged, when a field breaks a rule.
  bool Apply(const World& w, Data::Clan& clan, std::string& why) const {
    const std::optional<std::string> plain = DecodedText(name);
    const std::string trimmed = plain ? Trimmed(*plain) : std::string();
    const std::size_t length = Characters(trimmed);
    const auto pc = HexColour(patternColor), bc = HexColour(backgroundColor);
    if (!plain || length < static_cast<std::size_t>(Data::clanNameMinLength) || length > kMaxNameCharacters)
      why = "the name";
    else if (minTrophies < 0 || minTrophies > 5500 || minTownhallLevel < 1 || minTownhallLevel > 15)
      why = "the requirements";
    else if (pattern < 0 || pattern > 99 || background < 0 || background > 99 || !pc || !bc) why = "the emblem";
    else if (joinType < -1 || joinType > 1) why = "the join type";
    if (!why.empty()) return false;
    const std::string stored = Data::EncodeString(trimmed);
    for (const auto& [id, other] : w.social.clans)
      if (id != clan.id && Data::DecodeString(other.name) == trimmed) {
        why = "the name, which another clan has";
        return false;
      }
    clan.name = stored;
    clan.minTrophies = minTrophies;
    clan.minTownhallLevel = minTownhallLevel;
    clan.pattern = pattern;
    clan.background = background;
    clan.patternColor = *pc;
    clan.backgroundColor = *bc;
    clan.joinType = static_cast<Data::ClanJoinType>(joinType);
    return true;
  }
};

bool InJoinGap(const World& w, const Account& a) {
  return w.now < a.base.clanTimer.AddSeconds(static_cast<std::int64_t>(Data::clanJoinTimeGapHours) * 3600);
}

bool OnWarRoster(World& w, const Account& a) {
  War* war = RunningWar(w, a.base.clanID);
  if (!war) return false;
  for (const WarSide& side : war->sides)
    for (const Data::ClanMember& m : side.roster)
      if (m.id == a.id) return true;
  return false;
}

void PutInClan(Account& a, std::int64_t clan, std::int32_t rank) {
  a.base.clanID = clan;
  a.base.clanRank = rank;
}

// The account leaves its clan; the lead passes on, an empty clan ends.
void TakeOutOfClan(World& w, Account& a) {
  const std::int64_t clan = a.base.clanID;
  const bool wasLeader = a.base.clanRank == kLeader;
  PutInClan(a, 0, kMember);
  a.base.warID = 0;
  a.base.clanTimer = w.now;
  std::vector<Account*> left = MembersOf(w, clan);
  if (left.empty()) {
    w.social.clans.erase(clan);
    std::erase_if(w.social.joinRequests, [&](const ClanJoinRequest& r) { return r.clan == clan; });
    std::erase_if(w.social.clanChat, [&](const Data::CharMessage& m) { return m.clanID == clan; });
    std::erase_if(w.social.searches, [&](const WarSearch& s) { return s.clan == clan; });
    w.log.info("clan {} has no members left and ends", clan);
    return;
  }
  if (!wasLeader) return;
  // Co-leaders first, then elders, then members; the most trophies among them.
  const auto order = [](std::int32_t rank) { return rank == kCoLeader ? 0 : rank == kElder ? 1 : 2; };
  Account* next = *std::min_element(left.begin(), left.end(), [&](const Account* x, const Account* y) {
    if (order(x->base.clanRank) != order(y->base.clanRank)) return order(x->base.clanRank) < order(y->base.clanRank);
    if (x->base.trophies != y->base.trophies) return x->base.trophies > y->base.trophies;
    return x->id < y->id;
  });
  next->base.clanRank = kLeader;
  w.log.info("clan {}: account {} leads now", clan, next->id);
}

bool Outranks(std::int32_t mine, std::int32_t theirs) {
  return mine >= 1 && theirs != mine && (theirs == 0 || mine < theirs);
}

// The two accounts of a member action, when both are in one clan and the actor may act.
struct MemberAction {
  Account* actor = nullptr;
  Account* target = nullptr;
};
MemberAction FindAction(World& w, Caller& c, std::int64_t memberId, std::span<const std::int32_t> permission) {
  MemberAction a;
  Account* actor = w.Find(c);
  auto it = w.accounts.find(memberId);
  if (!actor || it == w.accounts.end() || actor->base.clanID <= 0 || actor->id == memberId) return a;
  Account* target = &it->second;
  if (target->base.clanID != actor->base.clanID) return a;
  if (!Data::RankHasPermission(permission, actor->base.clanRank)) return a;
  if (!Outranks(actor->base.clanRank, target->base.clanRank)) return a;
  a.actor = actor;
  a.target = target;
  return a;
}

// id, response; and the notice -1 with `text` to the member changed.
Packet MemberAnswer(World& w, std::int32_t requestId, std::int64_t member, bool done, const std::string& text) {
  Packet out(requestId);
  out.Write(member);
  out.Write(std::int32_t{done ? 1 : 0});
  if (done) {
    Packet notice(requestId);
    notice.Write(member);
    notice.Write(std::int32_t{-1});
    notice.Write(text);
    w.notices.push_back(Notice{member, std::move(notice)});
  }
  return out;
}

// A clan's trophies: the sum of its members'.
std::int32_t ClanTrophies(World& w, std::int64_t clan) {
  std::int64_t sum = 0;
  for (const Account* a : MembersOf(w, clan)) sum += a->base.trophies;
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

}  // namespace

// ---- shared clan rules

std::optional<std::string> DecodedText(const std::string& base64) {
  if (base64.empty()) return std::nullopt;
  std::string plain = Data::DecodeString(base64);
  if (Data::EncodeString(plain) != base64 || !Data::IsValidUtf8(plain)) return std::nullopt;
  return plain;
}

Data::Clan* ClanOf(World& w, const Account& account) {
  if (account.base.clanID <= 0) return nullptr;
  auto it = w.social.clans.find(account.base.clanID);
  return it == w.social.clans.end() ? nullptr : &it->second;
}

std::vector<Account*> MembersOf(World& w, std::int64_t clan) {
  std::vector<Account*> members;
  if (clan <= 0) return members;
  for (auto& [id, a] : w.accounts)
    if (a.base.clanID == clan) members.push_back(&a);
  return members;
}

Data::ClanMember MemberOf(const World& w, const Account& a) {
  Data::ClanMember m;
  m.id = a.id;
  m.name = a.name;
  m.level = a.base.level;
  m.xp = a.base.xp;
  m.rank = a.base.clanRank;  // the client shows this one as the clan rank
  m.clanRank = a.base.clanRank;
  m.trophies = a.base.trophies;
  m.townHallLevel = TownHallLevel(a.base);
  m.clanID = a.base.clanID;
  m.warID = -1;  // below 0: in no war
  m.warPos = 0;
  for (const auto& [id, war] : w.social.wars) {
    if (war.ended) continue;
    for (const WarSide& side : war.sides)
      for (const Data::ClanMember& r : side.roster)
        if (r.id == a.id && side.clan == a.base.clanID) {
          m.warID = war.id;
          m.warPos = r.warPos;
        }
  }
  return m;
}

Data::Clan ClanAnswer(World& w, const Data::Clan& stored, bool withMembers) {
  Data::Clan clan = stored;
  clan.members.clear();
  clan.trophies = ClanTrophies(w, clan.id);
  clan.rank = 1;
  for (const auto& [id, other] : w.social.clans)
    if (id != clan.id) {
      const std::int32_t t = ClanTrophies(w, id);
      if (t > clan.trophies || (t == clan.trophies && id < clan.id)) ++clan.rank;
    }
  if (withMembers)
    for (const Account* a : MembersOf(w, clan.id)) {
      Data::ClanMember m = MemberOf(w, *a);
      if (Writable(m)) clan.members.push_back(m);
    }
  clan.war = Data::ClanWar{};
  if (War* war = RunningWar(w, clan.id)) {
    const int mine = war->sides[0].clan == clan.id ? 0 : 1;
    Data::ClanWar& cw = *clan.war;
    cw.id = war->id;
    cw.clan1 = war->sides[mine].clan;
    cw.clan2 = war->sides[1 - mine].clan;
    cw.stage = WarStage(w, *war);
    cw.start = war->start;
    cw.attacks = war->sides[mine].attacks;
  }
  return clan;
}

// ---- handlers

// name, minTrophies, minTownhallLevel, pattern, background, patternColor, backgroundColor, joinType -> response
std::optional<Packet> CreateClan(World& w, Caller& c, Packet& in) {
  const ClanForm form = ClanForm::Read(in);
  Account* a = w.Find(c);
  if (!a) return Code(kCreateClan, 0);
  if (a->base.clanID > 0) return Code(kCreateClan, 2);
  if (InJoinGap(w, *a)) return Code(kCreateClan, 3);
  Data::Clan clan;
  clan.id = w.social.nextClan;
  std::string why;
  if (!form.Apply(w, clan, why)) {
    w.log.info("client {}: CREATECLAN refused: {}", c.session, why);
    return Code(kCreateClan, 0);
  }
  Settle(*a, w.definitions, w.now);
  if (!Pay(a->base, Price{Data::clanCreatePrice, 0, 0, 0})) return Code(kCreateClan, 4);
  ++w.social.nextClan;
  clan.level = 1;
  clan.war = std::nullopt;
  w.social.clans[clan.id] = clan;
  PutInClan(*a, clan.id, kLeader);
  std::erase_if(w.social.joinRequests, [&](const ClanJoinRequest& r) { return r.request.accountID == a->id; });
  for (std::int32_t i = 1; i <= w.rules.clanHelpers && w.newAccount; ++i) {
    Account& helper = w.newAccount(Data::EncodeString("Helper " + std::to_string(clan.id) + "." + std::to_string(i)));
    PutInClan(helper, clan.id, kMember);
  }
  w.log.info("client {}: clan {} '{}' created by account {}", c.session, clan.id,
             Printable(Data::DecodeString(clan.name)), a->id);
  return Code(kCreateClan, 1);
}

// the same fields as CREATECLAN -> response
std::optional<Packet> EditClan(World& w, Caller& c, Packet& in) {
  const ClanForm form = ClanForm::Read(in);
  Account* a = w.Find(c);
  Data::Clan* clan = a ? ClanOf(w, *a) : nullptr;
  if (!clan || !Data::RankHasPermission(Data::clanRanksWithEditPermission, a->base.clanRank)) return Code(kEditClan, 2);
  std::string why;
  if (!form.Apply(w, *clan, why)) {
    w.log.info("client {}: EDITCLAN refused: {}", c.session, why);
    return Code(kEditClan, 0);
  }
  return Code(kEditClan, 1);
}

// clan id: int64 -> response
std::optional<Packet> JoinClan(World& w, Caller& c, Packet& in) {
  const std::int64_t id = in.ReadLong();
  Account* a = w.Find(c);
  if (!a) return Code(kJoinClan, 0);
  if (a->base.clanID > 0) return Code(kJoinClan, 2);
  if (InJoinGap(w, *a)) return Code(kJoinClan, 3);
  auto it = w.social.clans.find(id);
  if (it == w.social.clans.end()) return Code(kJoinClan, 5);
  const Data::Clan& clan = it->second;
  if (a->base.trophies < clan.minTrophies || TownHallLevel(a->base) < clan.minTownhallLevel) return Code(kJoinClan, 4);
  if (MembersOf(w, id).size() >= static_cast<std::size_t>(Data::clanMaxMembers)) return Code(kJoinClan, 6);
  switch (clan.joinType) {
    case Data::ClanJoinType::NotAcceptingNewMembers: return Code(kJoinClan, 7);
    case Data::ClanJoinType::TakingJoinRequests: {
      for (const ClanJoinRequest& r : w.social.joinRequests)
        if (r.clan == id && r.request.accountID == a->id) return Code(kJoinClan, 9);
      ClanJoinRequest r;
      r.clan = id;
      r.request.id = w.NewId();
      r.request.accountID = a->id;
      r.request.name = a->name;
      r.request.level = a->base.level;
      r.request.trophies = a->base.trophies;
      r.request.time = w.now;
      if (!Writable(r.request)) return Code(kJoinClan, 0);
      w.social.joinRequests.push_back(r);
      w.log.info("client {}: account {} asks to join clan {}", c.session, a->id, id);
      return Code(kJoinClan, 8);
    }
    case Data::ClanJoinType::AnyoneCanJoin: break;
  }
  PutInClan(*a, id, kMember);
  std::erase_if(w.social.joinRequests, [&](const ClanJoinRequest& r) { return r.request.accountID == a->id; });
  w.log.info("client {}: account {} joined clan {}", c.session, a->id, id);
  return Code(kJoinClan, 1);
}

// nothing -> response
std::optional<Packet> LeaveClan(World& w, Caller& c, Packet& in) {
  (void)in;
  Account* a = w.Find(c);
  if (!a || a->base.clanID <= 0) return Code(kLeaveClan, 0);
  if (OnWarRoster(w, *a)) return Code(kLeaveClan, 2);
  if (MembersOf(w, a->base.clanID).size() == 1 && RunningWar(w, a->base.clanID)) return Code(kLeaveClan, 2);
  w.log.info("client {}: account {} left clan {}", c.session, a->id, a->base.clanID);
  TakeOutOfClan(w, *a);
  return Code(kLeaveClan, 1);
}

// nothing -> compressed list of JoinRequest (the player's clan's, oldest first)
std::optional<Packet> JoinRequests(World& w, Caller& c, Packet& in) {
  (void)in;
  std::vector<Data::JoinRequest> list;
  Account* a = w.Find(c);
  if (a && a->base.clanID > 0)
    for (const ClanJoinRequest& r : w.social.joinRequests)
      if (r.clan == a->base.clanID) list.push_back(r.request);
  Packet out(kJoinRequests);
  Data::WriteCompressed(out, list);
  return out;
}

// request id: int64; accept: bool -> response
std::optional<Packet> JoinResponse(World& w, Caller& c, Packet& in) {
  const std::int64_t id = in.ReadLong();
  const bool accept = in.ReadBool();
  Account* a = w.Find(c);
  if (!a || a->base.clanID <= 0 ||
      !Data::RankHasPermission(Data::clanRanksWithAcceptJoinRequstsPermission, a->base.clanRank))
    return Code(kJoinResponse, 0);
  auto r = std::find_if(w.social.joinRequests.begin(), w.social.joinRequests.end(),
                        [&](const ClanJoinRequest& x) { return x.request.id == id && x.clan == a->base.clanID; });
  if (r == w.social.joinRequests.end()) return Code(kJoinResponse, 0);
  const std::int64_t clan = r->clan;
  auto player = w.accounts.find(r->request.accountID);
  if (!accept || player == w.accounts.end()) {
    w.social.joinRequests.erase(r);
    return Code(kJoinResponse, 1);
  }
  if (player->second.base.clanID > 0) {
    w.social.joinRequests.erase(r);
    return Code(kJoinResponse, 2);
  }
  if (MembersOf(w, clan).size() >= static_cast<std::size_t>(Data::clanMaxMembers)) return Code(kJoinResponse, 3);
  PutInClan(player->second, clan, kMember);
  std::erase_if(w.social.joinRequests,
                [&](const ClanJoinRequest& x) { return x.request.accountID == player->second.id; });
  w.log.info("client {}: account {} let account {} into clan {}", c.session, a->id, player->second.id, clan);
  return Code(kJoinResponse, 1);
}

// member id: int64 -> id: int64; response: int32 (and the notice -1 to the member)
std::optional<Packet> KickMember(World& w, Caller& c, Packet& in) {
  const std::int64_t member = in.ReadLong();
  MemberAction act = FindAction(w, c, member, Data::clanRanksWithKickMembersPermission);
  if (!act.target || OnWarRoster(w, *act.target)) return MemberAnswer(w, kKickMember, member, false, "");
  const Data::Clan* clan = ClanOf(w, *act.target);
  const std::string clanName = clan ? Data::DecodeString(clan->name) : std::string();
  w.log.info("client {}: account {} removed account {} from clan {}", c.session, act.actor->id, member,
             act.actor->base.clanID);
  TakeOutOfClan(w, *act.target);
  return MemberAnswer(w, kKickMember, member, true, clanName);
}

// member id: int64 -> id: int64; response: int32 (and the notice -1 with the promoter's name)
std::optional<Packet> PromoteMember(World& w, Caller& c, Packet& in) {
  const std::int64_t member = in.ReadLong();
  MemberAction act = FindAction(w, c, member, Data::clanRanksWithPromoteMembersPermission);
  if (!act.target) return MemberAnswer(w, kPromoteMember, member, false, "");
  std::int32_t& rank = act.target->base.clanRank;
  if (rank == kMember) {
    rank = kElder;
  } else if (rank == kElder) {
    rank = kCoLeader;
  } else {  // a co-leader, promoted by the leader: the lead changes hands
    rank = kLeader;
    act.actor->base.clanRank = kCoLeader;
  }
  w.log.info("client {}: account {} promoted account {} to rank {}", c.session, act.actor->id, member, rank);
  return MemberAnswer(w, kPromoteMember, member, true, Data::DecodeString(act.actor->name));
}

// member id: int64 -> id: int64; response: int32 (and the notice -1 with the demoter's name)
std::optional<Packet> DemoteMember(World& w, Caller& c, Packet& in) {
  const std::int64_t member = in.ReadLong();
  MemberAction act = FindAction(w, c, member, Data::clanRanksWithPromoteMembersPermission);
  std::int32_t* rank = act.target ? &act.target->base.clanRank : nullptr;
  if (!rank || (*rank != kCoLeader && *rank != kElder)) return MemberAnswer(w, kDemoteMember, member, false, "");
  *rank = *rank == kCoLeader ? kElder : kMember;
  w.log.info("client {}: account {} demoted account {} to rank {}", c.session, act.actor->id, member, *rank);
  return MemberAnswer(w, kDemoteMember, member, true, Data::DecodeString(act.actor->name));
}

}  // namespace DevServer::Requests
