// BATTLEFIND, BATTLESTART, BATTLEFRAME, BATTLEEND, BATTLEREPORTS and
// BATTLEREPORT (a war battle is offered by WARATTACK, war_requests.cpp, and
// goes on here). Battles are scored by our own simulation (src/battle), re-run from
// what the client reported; the rest are the development server's own rules:
//   - BATTLEFIND charges the search price for the player's town-hall level and
//     offers, in turn, a bot of the player's town-hall level, one below, one
//     above (within 1 to 15), and every other account without a shield; without
//     the gold it answers no target;
//   - BATTLESTART confirms a battle against the opponent just offered, of the
//     type it was offered for (the snapshot's id must name it), and answers the
//     trophies at stake (the formulas) and what each resource building holds to
//     be looted (the loot formulas); anything else is not confirmed;
//   - BATTLEFRAME stores a frame's deployments as they arrive, each of the
//     player's ready units and spells at most once, with our own record of it;
//     a frame that does not come after the last one stored is dropped;
//   - BATTLEEND re-runs the battle (ScoreBattle) up to the frame the client
//     names and answers what that run gives: stars, housing deployed, loot,
//     trophies and the last frame. The loot goes into the attacker's storages as
//     far as they hold it and leaves the defending account's buildings; the
//     trophies move from the defender to the attacker, neither count going
//     below 0; a defender that lost a star gets a shield. A war battle takes
//     no loot and moves no trophies (answered as 0): its stars count into the
//     war; the units and spells the run deployed leave the army. Both sides get a
//     report that replays the battle; each account keeps its last 30;
//   - BATTLEREPORTS lists the player's reports, newest first, each with the
//     other side's name; listing marks the defences as seen. BATTLEREPORT
//     answers one of them with a record of the other side;

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "battle/battle.h"
#include "battle/battle_buildings.h"
#include "data/codec.h"
#include "data/formulas.h"
#include "data/settings.h"
#include "devserver/request_ids.h"
#include "devserver/requests.h"

namespace DevServer::Requests {
namespace {

using B = Data::BuildingID;
using namespace RequestIds;
constexpr std::int64_t kFirstBot = 900'000'000;  // + town-hall level
constexpr std::size_t kReportsKept = 30;
constexpr std::size_t kFramesKept = 2400;

bool IsLootKind(B id) { return static_cast<std::int32_t>(id) <= static_cast<std::int32_t>(B::darkelixirstorage); }

std::optional<std::int32_t> BotLevel(std::int64_t id) {
  if (id > kFirstBot && id <= kFirstBot + 15) return static_cast<std::int32_t>(id - kFirstBot);
  return std::nullopt;
}

Data::BattleStartBuildingData Amounts(const Data::Building& b, std::int32_t gold, std::int32_t elixir,
                                      std::int32_t dark) {
  Data::BattleStartBuildingData d;
  d.id = b.id;
  d.databaseID = b.databaseID;
  d.lootGoldStorage = gold;
  d.lootElixirStorage = elixir;
  d.lootDarkStorage = dark;
  return d;
}

// The loot the client's battle screen sets from the confirmation: resource kinds only.
std::vector<Data::BattleStartBuildingData> LootOf(const Data::OpponentData& opponent, Data::BattleType type) {
  std::vector<Data::BattleStartBuildingData> out;
  std::vector<Data::Building> records = opponent.buildings.value_or(std::vector<Data::Building>{});
  const auto list = Data::BuildingsToBattleBuildings(records, type);
  if (!list) return out;
  for (const Battle::Building& b : *list) {
    if (!IsLootKind(b.building.id)) continue;
    out.push_back(Amounts(b.building, b.lootGoldStorage, b.lootElixirStorage, b.lootDarkStorage));
  }
  return out;
}

template <class Item>
bool Used(const std::vector<Data::BattleFrame>& frames, std::int64_t id) {
  for (const Data::BattleFrame& f : frames) {
    if constexpr (std::is_same_v<Item, Data::Unit>) {
      for (const Data::BattleFrameUnit& u : f.units)
        if (u.id == id) return true;
    } else {
      for (const Data::BattleFrameSpell& s : f.spells)
        if (s.id == id) return true;
    }
  }
  return false;
}

std::int32_t Floored(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, INT32_MAX)); }

void TakeLoot(Data::Player& base, const BattleResult& r) {
  for (const Data::BattleStartBuildingData& d : r.lootedFrom)
    for (Data::Building& b : base.buildings)
      if (b.databaseID == d.databaseID) {
        b.goldStorage = Floored(std::int64_t{b.goldStorage} - d.lootGoldStorage);
        b.elixirStorage = Floored(std::int64_t{b.elixirStorage} - d.lootElixirStorage);
        b.darkStorage = Floored(std::int64_t{b.darkStorage} - d.lootDarkStorage);
        break;
      }
}

void StoreReport(World& w, const Account& attacker, const Account* defender, const BattleState& battle,
                 const BattleResult& r) {
  StoredReport stored;
  stored.item.id = w.NewId();
  stored.item.attacker = attacker.id;
  stored.item.defender = battle.opponent ? battle.opponent->id : 0;
  stored.item.time = w.now;
  stored.item.stars = r.stars;
  stored.item.trophies = r.trophies;
  stored.item.gold = r.lootedGold;
  stored.item.elixir = r.lootedElixir;
  stored.item.dark = r.lootedDark;
  stored.item.hasReply = true;
  stored.report.attacker = attacker.id;
  stored.report.defender = stored.item.defender;
  stored.report.totalFrames = r.frame;
  stored.report.type = battle.type;
  stored.report.buildings = r.buildings;
  stored.report.frames = r.frames;
  stored.attackerName = attacker.name;
  if (defender) stored.defenderName = defender->name;
  else if (battle.opponent && battle.opponent->data) stored.defenderName = battle.opponent->data->name;
  w.reports.push_back(std::move(stored));
  // Each side keeps its newest reports; a report goes once either side has too many.
  std::vector<std::int64_t> dropped;
  for (const std::int64_t who : {attacker.id, defender ? defender->id : std::int64_t{-1}}) {
    std::size_t kept = 0;
    for (auto it = w.reports.rbegin(); it != w.reports.rend(); ++it)
      if ((it->item.attacker == who || it->item.defender == who) && ++kept > kReportsKept)
        dropped.push_back(it->item.id);
  }
  std::erase_if(w.reports, [&](const StoredReport& s) {
    return std::find(dropped.begin(), dropped.end(), s.item.id) != dropped.end();
  });
}

bool Reads(const StoredReport& s, std::int64_t account) {
  return s.item.attacker == account || s.item.defender == account;
}

// A record of the other side of a report, for the replay's title.
Data::Player OtherSide(World& w, const StoredReport& s, std::int64_t reader) {
  const bool attacked = s.item.attacker == reader;
  Data::Player p;
  p.id = attacked ? s.item.defender : s.item.attacker;
  p.name = attacked ? s.defenderName : s.attackerName;
  if (auto it = w.accounts.find(p.id); it != w.accounts.end()) {
    p.level = it->second.base.level;
    p.trophies = it->second.base.trophies;
  }
  return p;
}

}  // namespace

Data::OpponentData OpponentOf(const Data::Player& base, Data::BattleType type) {
  Data::OpponentData opponent;
  opponent.id = base.id;
  Data::Player data = base;
  data.buildings.clear();
  data.units.clear();
  data.spells.clear();
  data.email.clear();
  opponent.data = std::move(data);
  std::vector<Data::Building> buildings = base.buildings;
  AssignShares(buildings, type);
  opponent.buildings = std::move(buildings);
  return opponent;
}

void OfferBattle(Caller& c, Data::OpponentData opponent, Data::BattleType type, std::int64_t defender) {
  c.battle = BattleState{};
  c.battle.opponent = std::move(opponent);
  c.battle.type = type;
  c.battle.defender = defender;
}

BattleResult ScoreBattle(const BattleState& state, std::int32_t endFrame) {
  BattleResult r;
  if (!state.opponent) return r;
  std::vector<Data::Building> records = state.opponent->buildings.value_or(std::vector<Data::Building>{});
  std::optional<std::vector<Battle::Building>> list = Data::BuildingsToBattleBuildings(records, state.type);
  if (!list) return r;
  Battle battle;
  battle.Initialize(std::move(*list), Data::DateTime{});
  battle.winTrophies = state.winTrophies;
  battle.loseTrophies = state.loseTrophies;
  // As the battle screen takes the confirmation: the first entry of a building's id.
  for (Battle::Building& b : battle._buildings) {
    if (!IsLootKind(b.building.id)) continue;
    for (const Data::BattleStartBuildingData& entry : state.loot) {
      if (entry.databaseID != b.building.databaseID) continue;
      b.lootGoldStorage = entry.lootGoldStorage;
      b.lootElixirStorage = entry.lootElixirStorage;
      b.lootDarkStorage = entry.lootDarkStorage;
      break;
    }
  }
  std::size_t next = 0;
  while (battle.frameCount < endFrame) {
    const std::int32_t number = battle.frameCount + 1;
    while (next < state.frames.size() && state.frames[next].frame < number) ++next;
    if (next < state.frames.size() && state.frames[next].frame == number) {
      const Data::BattleFrame& f = state.frames[next++];
      Data::BattleFrame made;
      made.frame = number;
      // The screen checks each cell against the base as it stands between frames.
      for (const Data::BattleFrameUnit& u : f.units)
        if (u.unit && battle.CanAddUnit(u.x, u.y) && battle.AddUnit(*u.unit, u.x, u.y)) made.units.push_back(u);
      for (const Data::BattleFrameSpell& s : f.spells)
        if (s.spell && battle.CanAddSpell(s.x, s.y) && battle.AddSpell(*s.spell, s.x, s.y)) made.spells.push_back(s);
      if (!made.units.empty() || !made.spells.empty()) r.frames.push_back(std::move(made));
    }
    battle.ExecuteFrame();
    // The battle screen's own ends: the time is up, or the base is destroyed.
    if (Data::battleFrameRate * static_cast<float>(battle.frameCount) >= battle.duration) break;
    if (std::fabs(battle.percentage - 1.0) <= 0.0001) break;
  }
  battle.end = true;
  r.frame = battle.frameCount;
  r.stars = battle.stars();
  r.unitsDeployed = battle.unitsDeployed;
  r.percentage = battle.percentage;
  const Battle::LootedResources loot = battle.GetlootedResources();
  r.lootedGold = loot.lootedGold;
  r.lootedElixir = loot.lootedElixir;
  r.lootedDark = loot.lootedDark;
  r.trophies = state.type == Data::BattleType::war ? 0 : battle.GetTrophies();
  for (const Battle::Building& b : battle._buildings) {
    r.buildings.push_back(b.building);
    if (b.lootedGold == 0 && b.lootedElixir == 0 && b.lootedDark == 0) continue;
    r.lootedFrom.push_back(Amounts(b.building, b.lootedGold, b.lootedElixir, b.lootedDark));
  }
  return r;
}

std::int32_t UnreadReports(const std::vector<StoredReport>& reports, std::int64_t account) {
  std::int32_t n = 0;
  for (const StoredReport& s : reports)
    if (s.item.defender == account && !s.seenByDefender) ++n;
  return n;
}

// nothing -> target: int64; if > 0: compressed OpponentData
std::optional<Packet> BattleFind(World& w, Caller& c, Packet& in) {
  (void)in;
  Packet out(kBattleFind);
  Account* account = w.Find(c);
  if (!account) {
    out.Write(std::int64_t{0});
    return out;
  }
  Settle(*account, w.definitions, w.now);
  const std::int32_t cost = Data::GetBattleSearchCost(TownHallLevel(account->base));
  if (!Pay(account->base, Price{cost, 0, 0, 0})) {
    w.log.info("client {}: BATTLEFIND: {} gold needed", c.session, cost);
    out.Write(std::int64_t{0});
    return out;
  }
  // Bots of the attacker's town-hall level, one below and one above, then the other accounts.
  const std::int32_t own = TownHallLevel(account->base);
  std::vector<std::int64_t> targets;
  for (std::int32_t l : {own, own - 1, own + 1})
    if (l >= 1 && l <= 15) targets.push_back(kFirstBot + l);
  for (const auto& [id, other] : w.accounts)
    if (id != account->id && !(other.base.shield > w.now) && !other.base.buildings.empty()) targets.push_back(id);
  const std::int64_t target = targets[static_cast<std::size_t>(w.botTurn++) % targets.size()];
  Data::OpponentData opponent;
  std::int64_t defender = 0;
  if (const auto level = BotLevel(target)) {
    opponent = OpponentOf(BotBase(target, *level), Data::BattleType::normal);
  } else {
    Account& other = w.accounts.at(target);
    Settle(other, w.definitions, w.now);
    opponent = OpponentOf(other.base, Data::BattleType::normal);
    defender = other.id;
  }
  out.Write(opponent.id);
  Data::WriteCompressed(out, opponent);
  OfferBattle(c, std::move(opponent), Data::BattleType::normal, defender);
  return out;
}

// compressed OpponentData; type: int32 -> two bools; if both: win, lose: int32; compressed list of
// BattleStartBuildingData
std::optional<Packet> BattleStart(World& w, Caller& c, Packet& in) {
  const std::optional<Data::OpponentData> snapshot = Data::ReadCompressed<Data::OpponentData>(in);
  const std::int32_t type = in.ReadInt();
  Packet out(kBattleStart);
  Account* account = w.Find(c);
  const bool ok = account && snapshot && c.battle.opponent && snapshot->id == c.battle.opponent->id &&
                  type == Data::ToInt(c.battle.type) && !c.battle.started;
  if (!ok) {
    w.log.info("client {}: BATTLESTART not confirmed", c.session);
    out.Write(false);
    out.Write(false);
    return out;
  }
  const Data::OpponentData& opponent = *c.battle.opponent;
  c.battle.loot = LootOf(opponent, c.battle.type);
  const auto [win, lose] = Data::GetBattleTrophies(account->base.trophies, opponent.data ? opponent.data->trophies : 0);
  c.battle.started = true;
  c.battle.winTrophies = win;
  c.battle.loseTrophies = lose;
  out.Write(true);
  out.Write(true);
  out.Write(win);
  out.Write(lose);
  Data::WriteCompressed(out, c.battle.loot);
  return out;
}

// compressed BattleFrame. No answer.
std::optional<Packet> BattleFrame(World& w, Caller& c, Packet& in) {
  const std::optional<Data::BattleFrame> frame = Data::ReadCompressed<Data::BattleFrame>(in);
  Account* account = w.Find(c);
  if (!frame || !account || !c.battle.started) {
    w.log.info("client {}: BATTLEFRAME outside a battle ignored", c.session);
    return std::nullopt;
  }
  std::vector<Data::BattleFrame>& frames = c.battle.frames;
  if ((!frames.empty() && frame->frame <= frames.back().frame) || frame->frame < 1 || frames.size() >= kFramesKept) {
    w.log.info("client {}: BATTLEFRAME {} out of order ignored", c.session, frame->frame);
    return std::nullopt;
  }
  Data::BattleFrame kept;
  kept.frame = frame->frame;
  for (const Data::BattleFrameUnit& u : frame->units) {
    if (Used<Data::Unit>(frames, u.id) || Used<Data::Unit>({kept}, u.id)) continue;
    for (const Data::Unit& mine : account->base.units)
      if (mine.databaseID == u.id && mine.ready) {
        kept.units.push_back(Data::BattleFrameUnit{u.id, u.x, u.y, mine});
        break;
      }
  }
  for (const Data::BattleFrameSpell& s : frame->spells) {
    if (Used<Data::Spell>(frames, s.id) || Used<Data::Spell>({kept}, s.id)) continue;
    for (const Data::Spell& mine : account->base.spells)
      if (mine.databaseID == s.id && mine.ready) {
        Data::Spell record = mine;
        if (const Data::ServerSpell* def = FindSpell(w.definitions, mine.id, mine.level)) record.server = *def;
        kept.spells.push_back(Data::BattleFrameSpell{s.id, s.x, s.y, record});
        break;
      }
  }
  const std::size_t asked = frame->units.size() + frame->spells.size();
  if (kept.units.size() + kept.spells.size() < asked)
    w.log.info("client {}: BATTLEFRAME {}: {} of {} deployments are not ready units or spells of the player", c.session,
               frame->frame, asked - kept.units.size() - kept.spells.size(), asked);
  if (!kept.units.empty() || !kept.spells.empty()) frames.push_back(std::move(kept));
  return std::nullopt;
}

// surrender: bool; frame: int32 -> stars, unitsDeployed, gold, elixir, dark, trophies, frame: int32
std::optional<Packet> BattleEnd(World& w, Caller& c, Packet& in) {
  const bool surrender = in.ReadBool();
  const std::int32_t frame = in.ReadInt();
  Packet out(kBattleEnd);
  Account* account = w.Find(c);
  BattleResult r;
  r.frame = frame;
  if (account && c.battle.started) {
    r = ScoreBattle(c.battle, frame);
    const bool war = c.battle.type == Data::BattleType::war;
    if (war) {
      r.lootedGold = r.lootedElixir = r.lootedDark = 0;
      r.lootedFrom.clear();
    }
    Data::Player& base = account->base;
    AddGold(base, r.lootedGold);
    AddElixir(base, r.lootedElixir);
    AddDark(base, r.lootedDark);
    Account* defender = nullptr;
    if (auto it = w.accounts.find(c.battle.defender); it != w.accounts.end() && it->first != account->id)
      defender = &it->second;
    base.trophies = Floored(std::int64_t{base.trophies} + r.trophies);
    if (defender && !war) {
      Settle(*defender, w.definitions, w.now);
      TakeLoot(defender->base, r);
      defender->base.trophies = Floored(std::int64_t{defender->base.trophies} - r.trophies);
      if (r.stars > 0) defender->base.shield = w.now.AddSeconds(60 * Data::shieldMinutesAmountToBattleLost);
    }
    std::erase_if(base.units, [&](const Data::Unit& u) { return Used<Data::Unit>(r.frames, u.databaseID); });
    std::erase_if(base.spells, [&](const Data::Spell& s) { return Used<Data::Spell>(r.frames, s.databaseID); });
    StoreReport(w, *account, defender, c.battle, r);
    w.log.info("client {}: BATTLEEND{} at frame {} (run to {}): {} stars, {:.1f} %, loot {}/{}/{}, trophies {}",
               c.session, surrender ? " (surrender)" : "", frame, r.frame, r.stars, r.percentage * 100.0, r.lootedGold,
               r.lootedElixir, r.lootedDark, r.trophies);
    if (c.battle.war > 0) CountWarAttack(w, c, r.stars);
  } else {
    w.log.info("client {}: BATTLEEND outside a battle", c.session);
  }
  c.battle = BattleState{};
  out.Write(r.stars);
  out.Write(r.unitsDeployed);
  out.Write(r.lootedGold);
  out.Write(r.lootedElixir);
  out.Write(r.lootedDark);
  out.Write(r.trophies);
  out.Write(r.frame);
  return out;
}

// nothing -> response: int32; if 1: compressed list of BattleReportItem
std::optional<Packet> BattleReports(World& w, Caller& c, Packet& in) {
  (void)in;
  Packet out(kBattleReports);
  if (!w.Find(c)) {
    out.Write(std::int32_t{0});
    return out;
  }
  std::vector<Data::BattleReportItem> items;
  for (auto it = w.reports.rbegin(); it != w.reports.rend(); ++it) {
    if (!Reads(*it, c.account)) continue;
    Data::BattleReportItem item = it->item;
    item.username = item.attacker == c.account ? it->defenderName : it->attackerName;
    item.seen = item.attacker == c.account || it->seenByDefender;
    if (item.defender == c.account) it->seenByDefender = true;
    items.push_back(std::move(item));
  }
  out.Write(std::int32_t{1});
  Data::WriteCompressed(out, items);
  return out;
}

// report id: int64 -> response: int32; if 1: compressed BattleReport, compressed Player
std::optional<Packet> BattleReport(World& w, Caller& c, Packet& in) {
  const std::int64_t id = in.ReadLong();
  Packet out(kBattleReport);
  if (w.Find(c))
    for (const StoredReport& s : w.reports)
      if (s.item.id == id && Reads(s, c.account)) {
        out.Write(std::int32_t{1});
        Data::WriteCompressed(out, s.report);
        Data::WriteCompressed(out, OtherSide(w, s, c.account));
        return out;
      }
  w.log.info("client {}: BATTLEREPORT {}: no such report of the player", c.session, id);
  out.Write(std::int32_t{0});
  return out;
}

}  // namespace DevServer::Requests
