// Clan wars: OPENWAR, STARTWAR, CANCELWAR, WARATTACK, WARREPORTLIST,
// WARREPORT and SCOUT of a war base, and the WARSTARTED notice. The
// development server's own rules:
//   - A leader or co-leader starts a search with 5, 10, 15 or 20 distinct
//     members of the clan (1; anything else 0). A clan that is searching
//     already, or at war, cannot search again. Two searches of the same size
//     are matched at once; a search that finds no other clan within a minute
//     of the server's clock meets a bot clan of the same size.
//   - Matching places each roster on its map by strength: the highest town
//     hall first, then the most trophies (war positions 0, 1, ...). The war
//     begins at once: WARSTARTED goes to every member of both clans online.
//   - A war has a preparation day and a battle day, as long as the settings
//     say (24 hours each), or as the server's --war-day-minutes option says
//     (the war's start then lies in the past, so that the client's countdown
//     of the preparation day ends when the server's does; its countdown of the
//     battle day stays a day long); its stage follows the server's clock. At the end
//     of the battle day the war ends: the clan with more stars wins (equal:
//     a draw), both clans earn clan experience by the game's formula, and the
//     war's report is listed.
//   - A clan's stars are, for each member of the other roster, the most stars
//     any attack won against that member. An attack counts its stars when it
//     raised that best.
//   - A bot clan makes all of its attacks when the battle day begins: each
//     bot attacks the member at its own war position and wins (war id +
//     position) mod 4 stars. Bot bases are the server's bot bases, each at the
//     town-hall level of the member at its position.
//   - WARATTACK on the battle day, by a roster member with an attack left (2
//     per war), against a member of the other roster, answers that member's
//     war base: the buildings placed on the war layout (layout 2), or, when
//     none is placed there yet, the home layout copied onto the war layout.
//     The battle then runs through BATTLESTART (war type), BATTLEFRAME and
//     BATTLEEND like any other; its stars are counted into the war; war
//     battles take no loot and move no trophies.
//   - SCOUT (war type) shows the war base of a member of either roster of the
//     player's running war; anything else is answered 0.
//   - WARREPORTLIST lists the clan's ended wars, newest first; WARREPORT
//     answers one of them with both rosters and all attacks.

#include <spdlog/spdlog.h>

#include <algorithm>

#include "data/codec.h"
#include "data/formulas.h"
#include "data/settings.h"
#include "data/text.h"
#include "devserver/request_ids.h"
#include "devserver/requests.h"

namespace DevServer::Requests {
namespace {

using namespace RequestIds;
constexpr std::int64_t kPrepSeconds = static_cast<std::int64_t>(Data::clanWarPrepHours) * 3600;
constexpr std::int64_t kWarSeconds = kPrepSeconds + static_cast<std::int64_t>(Data::clanWarBattleHours) * 3600;
constexpr std::int64_t kBotMatchSeconds = 60;
constexpr std::int64_t kBotClanBase = 800'000'000, kBotMemberBase = 810'000'000;
constexpr std::int32_t kMaxClanLevel = 51;

Packet Code(std::int32_t id, std::int32_t code) {
  Packet out(id);
  out.Write(code);
  return out;
}

bool IsBotMember(std::int64_t id) { return id >= kBotMemberBase && id < kBotMemberBase + 100'000'000; }

// The base a bot member defends in a war, on its war layout.
Data::Player BotWarBase(std::int64_t member, std::int32_t townHall) {
  Data::Player p = BotBase(member, std::clamp(townHall, 1, 15));
  for (Data::Building& b : p.buildings) {
    b.warX = b.x;
    b.warY = b.y;
  }
  AssignShares(p.buildings, Data::BattleType::war);
  return p;
}

// A player's base as it stands in a war: the war layout, or the home layout
// when nothing is placed on the war layout yet.
Data::Player WarBase(const Account& a) {
  Data::Player p = a.base;
  const bool placed = std::any_of(p.buildings.begin(), p.buildings.end(),
                                  [](const Data::Building& b) { return b.warX >= 0 && b.warY >= 0; });
  if (!placed)
    for (Data::Building& b : p.buildings) {
      b.warX = b.x;
      b.warY = b.y;
    }
  AssignShares(p.buildings, Data::BattleType::war);
  return p;
}

std::optional<Data::Player> MemberWarBase(World& w, const Data::ClanMember& m) {
  if (IsBotMember(m.id)) {
    // The bot base is made under its own camp name; in the war it is the member's.
    Data::Player base = BotWarBase(m.id, m.townHallLevel);
    base.name = m.name;
    return base;
  }
  auto it = w.accounts.find(m.id);
  if (it == w.accounts.end()) return std::nullopt;
  return WarBase(it->second);
}

// The side of `war` that `clan` fights on; -1 when it is not in it.
int SideOf(const War& war, std::int64_t clan) {
  for (int i = 0; i < 2; ++i)
    if (clan > 0 && war.sides[i].clan == clan) return i;
  return -1;
}

const Data::ClanMember* OnRoster(const WarSide& side, std::int64_t member) {
  for (const Data::ClanMember& m : side.roster)
    if (m.id == member) return &m;
  return nullptr;
}

std::int32_t BestAgainst(const WarSide& attackers, std::int64_t defender) {
  std::int32_t best = 0;
  for (const Data::ClanWarAttack& a : attackers.attacks)
    if (a.defender == defender) best = std::max(best, a.stars);
  return best;
}

void CountStars(War& war) {
  for (int i = 0; i < 2; ++i) {
    war.stars[i] = 0;
    for (const Data::ClanMember& m : war.sides[1 - i].roster) war.stars[i] += BestAgainst(war.sides[i], m.id);
  }
}

void AddAttack(World& w, War& war, int side, std::int64_t attacker, std::int64_t defender, std::int32_t stars) {
  Data::ClanWarAttack a;
  a.id = w.NewId();
  a.start = w.now;
  a.attacker = attacker;
  a.defender = defender;
  a.stars = std::clamp(stars, 0, 3);
  a.starsCounted = a.stars > BestAgainst(war.sides[side], defender);
  war.sides[side].attacks.push_back(a);
  CountStars(war);
}

// The roster of a search, strongest first, at war positions 0, 1, ...
std::vector<Data::ClanMember> Roster(World& w, const WarSearch& s, std::int64_t war) {
  std::vector<Data::ClanMember> roster;
  for (std::int64_t id : s.members) {
    auto it = w.accounts.find(id);
    if (it == w.accounts.end() || it->second.base.clanID != s.clan) continue;  // left meanwhile
    Data::ClanMember m = MemberOf(w, it->second);
    if (Writable(m)) roster.push_back(m);
  }
  std::stable_sort(roster.begin(), roster.end(), [](const Data::ClanMember& a, const Data::ClanMember& b) {
    if (a.townHallLevel != b.townHallLevel) return a.townHallLevel > b.townHallLevel;
    return a.trophies > b.trophies;
  });
  for (std::size_t i = 0; i < roster.size(); ++i) {
    roster[i].warID = war;
    roster[i].warPos = static_cast<std::int32_t>(i);
  }
  return roster;
}

WarSide RealSide(World& w, const WarSearch& s, std::int64_t war) {
  WarSide side;
  side.clan = s.clan;
  if (auto it = w.social.clans.find(s.clan); it != w.social.clans.end()) side.record = it->second;
  side.record.members.clear();
  side.record.war = std::nullopt;
  side.roster = Roster(w, s, war);
  return side;
}

// A bot clan for `enemy`: each bot has the town-hall level of the member at its position.
WarSide BotSide(std::int64_t war, const std::vector<Data::ClanMember>& enemy) {
  static const char* const names[] = {"Iron Goblins", "Night Owls", "Stone Guard", "Red Valley"};
  WarSide side;
  side.bot = true;
  side.clan = kBotClanBase + war;
  side.record.id = side.clan;
  side.record.name = Data::EncodeString(names[war % 4]);
  side.record.pattern = static_cast<std::int32_t>(war % 4);
  side.record.patternColor = "FFFFFF";
  side.record.backgroundColor = "8B2E2E";
  side.record.war = std::nullopt;
  for (std::size_t i = 0; i < enemy.size(); ++i) {
    Data::ClanMember m;
    m.id = kBotMemberBase + war * 100 + static_cast<std::int64_t>(i);
    m.name = Data::EncodeString("Bot " + std::to_string(i + 1));
    m.clanID = side.clan;
    m.warID = war;
    m.warPos = static_cast<std::int32_t>(i);
    const Data::Player base = BotWarBase(m.id, enemy[i].townHallLevel);
    m.level = base.level;
    m.trophies = base.trophies;
    m.townHallLevel = TownHallLevel(base);
    side.roster.push_back(m);
  }
  return side;
}

// Every member of the clan hears that the war began.
void Announce(World& w, const WarSide& side, std::int64_t war) {
  if (side.bot) return;
  for (Account* a : MembersOf(w, side.clan)) {
    if (OnRoster(side, a->id)) a->base.warID = war;
    Packet notice(kWarStarted);
    notice.Write(static_cast<std::int32_t>(war));
    w.notices.push_back(Notice{a->id, std::move(notice)});
  }
}

void BeginWar(World& w, const WarSearch& first, const WarSearch* second) {
  War war;
  war.id = w.social.nextWar++;
  const std::int64_t prep = w.rules.prepSeconds > 0 ? std::min(w.rules.prepSeconds, kPrepSeconds) : kPrepSeconds;
  const std::int64_t battle = w.rules.battleSeconds > 0 ? w.rules.battleSeconds : kWarSeconds - kPrepSeconds;
  war.start = w.now.AddSeconds(prep - kPrepSeconds);
  war.length = kPrepSeconds + battle;
  war.sides[0] = RealSide(w, first, war.id);
  war.sides[1] = second ? RealSide(w, *second, war.id) : BotSide(war.id, war.sides[0].roster);
  war.size = static_cast<std::int32_t>(std::max(war.sides[0].roster.size(), war.sides[1].roster.size()));
  for (const WarSide& side : war.sides) Announce(w, side, war.id);
  w.log.info("war {} begins: clan {} against {} clan {}, {} a side", war.id, war.sides[0].clan,
             second ? "the" : "the bot", war.sides[1].clan, war.size);
  w.social.wars[war.id] = std::move(war);
}

void BotsAttack(World& w, War& war) {
  war.botAttacked = true;
  for (int side = 0; side < 2; ++side) {
    if (!war.sides[side].bot) continue;
    const WarSide& enemy = war.sides[1 - side];
    for (const Data::ClanMember& bot : war.sides[side].roster)
      for (const Data::ClanMember& target : enemy.roster)
        if (target.warPos == bot.warPos)
          AddAttack(w, war, side, bot.id, target.id, static_cast<std::int32_t>((war.id + bot.warPos) % 4));
  }
}

bool FirstAttackWon(const WarSide& side) { return !side.attacks.empty() && side.attacks.front().stars > 0; }

void EndWar(World& w, War& war) {
  CountStars(war);
  war.ended = true;
  war.winner = war.stars[0] > war.stars[1] ? war.sides[0].clan : war.stars[1] > war.stars[0] ? war.sides[1].clan : 0;
  for (int i = 0; i < 2; ++i) {
    WarSide& side = war.sides[i];
    if (side.bot) continue;
    for (Account* a : MembersOf(w, side.clan))
      if (a->base.warID == war.id) a->base.warID = 0;
    auto clan = w.social.clans.find(side.clan);
    if (clan == w.social.clans.end()) continue;
    const std::int32_t xp =
        Data::GetClanWarGainedXP(war.stars[i], war.stars[1 - i], war.size * 3, FirstAttackWon(side));
    Data::Clan& c = clan->second;
    c.xp += xp;
    while (c.level < kMaxClanLevel && c.xp >= Data::GetClanNexLevelRequiredXp(c.level + 1)) ++c.level;
    side.record.level = c.level;
    side.record.xp = c.xp;
  }
  w.log.info("war {} ends {} - {}, winner clan {}", war.id, war.stars[0], war.stars[1], war.winner);
}

Data::Clan SideClan(const War& war, int side, std::int32_t stage) {
  Data::Clan clan = war.sides[side].record;
  clan.id = war.sides[side].clan;
  clan.members = war.sides[side].roster;
  Data::ClanWar cw;
  cw.id = war.id;
  cw.clan1 = war.sides[side].clan;
  cw.clan2 = war.sides[1 - side].clan;
  cw.stage = stage;
  cw.start = war.start;
  cw.attacks = war.sides[side].attacks;
  clan.war = cw;
  return clan;
}

// The war as the clan on `side` sees it: its own clan first.
Data::ClanWarData WarData(const World& w, const War& war, int side, bool withClans) {
  Data::ClanWarData d;
  d.id = war.id;
  d.count = war.size;
  d.size = war.size;
  d.clan1ID = war.sides[side].clan;
  d.clan2ID = war.sides[1 - side].clan;
  d.winnerID = war.ended ? war.winner : 0;
  d.hasReport = war.ended;
  d.clan1Stars = war.stars[side];
  d.clan2Stars = war.stars[1 - side];
  d.maxStars = war.size * 3;
  d.startTime = war.start;
  if (withClans) {
    const std::int32_t stage = WarStage(w, war);
    d.clan1 = SideClan(war, side, stage);
    d.clan2 = SideClan(war, 1 - side, stage);
  }
  return d;
}

Account* Permitted(World& w, Caller& c) {
  Account* a = w.Find(c);
  if (!a || !ClanOf(w, *a) || !Data::RankHasPermission(Data::clanRanksWithWarPermission, a->base.clanRank))
    return nullptr;
  return a;
}

}  // namespace

// ---- shared war rules

std::int32_t WarStage(const World& w, const War& war) {
  if (war.ended) return 0;
  const double elapsed = w.now.SecondsSince(war.start);
  if (elapsed < static_cast<double>(kPrepSeconds)) return 1;
  if (elapsed < static_cast<double>(war.length)) return 2;
  return 0;
}

War* RunningWar(World& w, std::int64_t clan) {
  for (auto& [id, war] : w.social.wars)
    if (!war.ended && SideOf(war, clan) >= 0) return &war;
  return nullptr;
}

void SettleWars(World& w) {
  std::vector<WarSearch>& searches = w.social.searches;
  for (std::size_t i = 0; i < searches.size();) {
    if (w.now.SecondsSince(searches[i].time) >= static_cast<double>(kBotMatchSeconds)) {
      const WarSearch s = searches[i];
      searches.erase(searches.begin() + static_cast<std::ptrdiff_t>(i));
      BeginWar(w, s, nullptr);
    } else {
      ++i;
    }
  }
  for (auto& [id, war] : w.social.wars) {
    if (war.ended) continue;
    const double elapsed = w.now.SecondsSince(war.start);
    if (!war.botAttacked && elapsed >= static_cast<double>(kPrepSeconds)) BotsAttack(w, war);
    if (elapsed >= static_cast<double>(war.length)) EndWar(w, war);
  }
}

void CountWarAttack(World& w, Caller& c, std::int32_t stars) {
  auto it = w.social.wars.find(c.battle.war);
  Account* a = w.Find(c);
  if (it == w.social.wars.end() || !a || WarStage(w, it->second) != 2) {
    w.log.info("client {}: a war battle after its war's battle day is not counted", c.session);
    return;
  }
  War& war = it->second;
  const int side = SideOf(war, a->base.clanID);
  if (side < 0 || !OnRoster(war.sides[side], a->id) || !OnRoster(war.sides[1 - side], c.battle.warDefender)) return;
  AddAttack(w, war, side, a->id, c.battle.warDefender, stars);
  w.log.info("client {}: war {}: account {} won {} stars against {}", c.session, war.id, a->id, stars,
             c.battle.warDefender);
}

// ---- handlers

// nothing -> compressed ClanWarData (id 0 without a war; searching while a search runs)
std::optional<Packet> OpenWar(World& w, Caller& c, Packet& in) {
  (void)in;
  Data::ClanWarData data;
  Account* a = w.Find(c);
  const std::int64_t clan = a ? a->base.clanID : 0;
  if (War* war = RunningWar(w, clan)) {
    data = WarData(w, *war, SideOf(*war, clan), true);
  } else {
    for (const WarSearch& s : w.social.searches)
      if (clan > 0 && s.clan == clan) {
        data.searching = true;
        data.count = static_cast<std::int32_t>(s.members.size());
        auto starter = w.accounts.find(s.starter);
        data.starter = starter == w.accounts.end() ? std::string() : starter->second.name;
      }
  }
  if (!Writable(data)) data = Data::ClanWarData{};
  Packet out(kOpenWar);
  Data::WriteCompressed(out, data);
  return out;
}

// XML of a list of int64 (the chosen members), as a string -> response
std::optional<Packet> StartWar(World& w, Caller& c, Packet& in) {
  const std::string xml = in.ReadString();
  std::optional<std::vector<std::int64_t>> chosen;
  try {
    chosen = Data::Desrialize<std::vector<std::int64_t>>(xml);
  } catch (const Data::CodecError& e) {
    w.log.info("client {}: STARTWAR: the roster does not read: {}", c.session, e.what());
    return Code(kStartWar, 0);
  }
  Account* a = Permitted(w, c);
  if (!a || !chosen) return Code(kStartWar, 0);
  const std::int64_t clan = a->base.clanID;
  std::vector<std::int64_t> ids;
  for (std::int64_t id : *chosen) {
    auto m = w.accounts.find(id);
    if (m == w.accounts.end() || m->second.base.clanID != clan || std::find(ids.begin(), ids.end(), id) != ids.end())
      return Code(kStartWar, 0);
    ids.push_back(id);
  }
  const auto& sizes = Data::clanWarAvailableCounts;
  const bool sized = std::find(sizes.begin(), sizes.end(), static_cast<std::int32_t>(ids.size())) != sizes.end();
  const bool busy = RunningWar(w, clan) || std::any_of(w.social.searches.begin(), w.social.searches.end(),
                                                       [&](const WarSearch& s) { return s.clan == clan; });
  if (!sized || busy) {
    w.log.info("client {}: STARTWAR refused: {}", c.session, busy ? "already searching or at war" : "roster size");
    return Code(kStartWar, 0);
  }
  WarSearch search{clan, a->id, ids, w.now};
  auto other = std::find_if(w.social.searches.begin(), w.social.searches.end(),
                            [&](const WarSearch& s) { return s.members.size() == ids.size(); });
  if (other != w.social.searches.end()) {
    const WarSearch match = *other;
    w.social.searches.erase(other);
    BeginWar(w, match, &search);
  } else {
    w.social.searches.push_back(search);
    w.log.info("client {}: clan {} searches a war of {}", c.session, clan, ids.size());
  }
  return Code(kStartWar, 1);
}

// nothing -> response
std::optional<Packet> CancelWar(World& w, Caller& c, Packet& in) {
  (void)in;
  Account* a = Permitted(w, c);
  if (!a) return Code(kCancelWar, 0);
  const auto before = w.social.searches.size();
  std::erase_if(w.social.searches, [&](const WarSearch& s) { return s.clan == a->base.clanID; });
  return Code(kCancelWar, w.social.searches.size() < before ? 1 : 0);
}

// member id: int64 -> target: int64; if > 0: compressed OpponentData (the member's war base)
std::optional<Packet> WarAttack(World& w, Caller& c, Packet& in) {
  const std::int64_t member = in.ReadLong();
  Packet out(kWarAttack);
  Account* a = w.Find(c);
  War* war = a ? RunningWar(w, a->base.clanID) : nullptr;
  const int side = war ? SideOf(*war, a->base.clanID) : -1;
  const Data::ClanMember* defender = side >= 0 ? OnRoster(war->sides[1 - side], member) : nullptr;
  std::optional<Data::Player> base;
  if (defender && WarStage(w, *war) == 2 && OnRoster(war->sides[side], a->id)) {
    const auto made = std::count_if(war->sides[side].attacks.begin(), war->sides[side].attacks.end(),
                                    [&](const Data::ClanWarAttack& x) { return x.attacker == a->id; });
    if (made < Data::clanWarAttacksPerPlayer) base = MemberWarBase(w, *defender);
  }
  if (!base) {
    w.log.info("client {}: WARATTACK on {}: no target", c.session, member);
    out.Write(std::int64_t{0});
    return out;
  }
  Data::OpponentData opponent = OpponentOf(*base, Data::BattleType::war);
  opponent.id = member;
  out.Write(member);
  Data::WriteCompressed(out, opponent);
  OfferBattle(c, std::move(opponent), Data::BattleType::war, member);
  c.battle.war = war->id;
  c.battle.warDefender = member;
  return out;
}

// nothing -> XML of a list of ClanWarData (the clan's ended wars, newest first), as a string
std::optional<Packet> WarReportList(World& w, Caller& c, Packet& in) {
  (void)in;
  std::vector<Data::ClanWarData> list;
  const Account* a = w.Find(c);
  const std::int64_t clan = a ? a->base.clanID : 0;
  for (auto it = w.social.wars.rbegin(); it != w.social.wars.rend(); ++it)
    if (it->second.ended && SideOf(it->second, clan) >= 0)
      list.push_back(WarData(w, it->second, SideOf(it->second, clan), false));
  Packet out(kWarReportList);
  out.Write(Data::Serialize(list));
  return out;
}

// war id: int64 -> has report: bool; if true: compressed ClanWarData
std::optional<Packet> WarReport(World& w, Caller& c, Packet& in) {
  const std::int64_t id = in.ReadLong();
  const Account* a = w.Find(c);
  auto it = w.social.wars.find(id);
  Packet out(kWarReport);
  const int side = a && it != w.social.wars.end() && it->second.ended ? SideOf(it->second, a->base.clanID) : -1;
  const std::optional<Data::ClanWarData> data =
      side >= 0 ? std::optional(WarData(w, it->second, side, true)) : std::nullopt;
  if (!data || !Writable(*data)) {
    out.Write(false);
    return out;
  }
  out.Write(true);
  Data::WriteCompressed(out, *data);
  return out;
}

// member id: int64; battle type: int32 -> response: int32; if 1: type: int32, compressed Player
std::optional<Packet> Scout(World& w, Caller& c, Packet& in) {
  const std::int64_t member = in.ReadLong();
  const std::int32_t type = in.ReadInt();
  Packet out(kScout);
  Account* a = w.Find(c);
  War* war = a && type == Data::ToInt(Data::BattleType::war) ? RunningWar(w, a->base.clanID) : nullptr;
  std::optional<Data::Player> base;
  if (war)
    for (const WarSide& side : war->sides)
      if (const Data::ClanMember* m = OnRoster(side, member)) base = MemberWarBase(w, *m);
  if (!base || !Writable(*base)) {
    w.log.info("client {}: SCOUT of {} (type {}) refused", c.session, member, type);
    out.Write(std::int32_t{0});
    return out;
  }
  out.Write(std::int32_t{1});
  out.Write(type);
  Data::WriteCompressed(out, *base);
  return out;
}

}  // namespace DevServer::Requests
