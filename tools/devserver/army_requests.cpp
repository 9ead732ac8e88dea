// TRAIN, CANCELTRAIN, BREW, CANCELBREW and RESEARCH. The development server's
// own rules:
//   - TRAIN queues one unit at the researched level: 4 without a definition of
//     that kind and level, 0 when the barracks does not unlock the kind, 3 when
//     the army camps have no room for it besides every unit trained or queued,
//     2 when the price is short. The price is paid at once.
//   - BREW queues one spell the same way: 3 without a definition, 0 when the
//     spell factory does not unlock it, 4 when the first spell factory has no
//     room for it besides every spell brewed or queued, 2 when short.
//   - CANCELTRAIN and CANCELBREW take an unfinished entry out of the queue and
//     pay its price back (1); anything else is 0.
//   - RESEARCH starts the next level of a unit or spell kind in a standing
//     laboratory, one research at a time: 0 for a bad type or kind, without a
//     laboratory, while another research runs, or at the last level; 2 when
//     short. The record keeps its level until the time is up.
// Training, brewing and research finish by the clock (see base_rules.cpp).

#include <spdlog/spdlog.h>

#include <algorithm>

#include "data/codec.h"
#include "data/formulas.h"
#include "devserver/request_ids.h"
#include "devserver/requests.h"

namespace DevServer::Requests {
namespace {

using B = Data::BuildingID;
using namespace RequestIds;

Packet Result(std::int32_t id, std::int32_t code) {
  Packet out(id);
  out.Write(code);
  return out;
}

std::int32_t LevelOf(const Data::Player& base, B id) {
  std::int32_t level = 0;
  for (const Data::Building& b : base.buildings)
    if (b.id == id) level = std::max(level, b.level);
  return level;
}

template <class Item>
Item* ById(std::vector<Item>& items, std::int64_t databaseID) {
  for (Item& item : items)
    if (item.databaseID == databaseID) return &item;
  return nullptr;
}

}  // namespace

// kind: enum name -> result: int32
std::optional<Packet> Train(World& w, Caller& c, Packet& in) {
  const std::string kind = in.ReadString();
  Account* account = w.Find(c);
  if (!account) return Result(kTrain, 0);
  Settle(*account, w.definitions, w.now);
  Data::Player& base = account->base;
  const auto id = Data::EnumFromName<Data::UnitID>(kind);
  const std::int32_t level = ResearchLevel(*account, Data::ResearchType::unit, kind);
  const Data::ServerUnit* def = id ? FindUnit(w.definitions, *id, level) : nullptr;
  std::int32_t code = 1;
  if (!def) {
    code = 4;
  } else if (!Data::IsUnitUnlocked(*id, LevelOf(base, B::barracks), LevelOf(base, B::darkbarracks))) {
    code = 0;
  } else {
    std::int64_t room = 0, used = 0;
    for (const Data::Building& b : base.buildings)
      if (b.id == B::armycamp && b.level >= 1) room += b.capacity;
    for (const Data::Unit& u : base.units) used += u.hosing;
    if (used + def->housing > room) code = 3;
    else if (!Pay(base, Price{def->requiredGold, def->requiredElixir, def->requiredDarkElixir, def->requiredGems}))
      code = 2;
  }
  if (code != 1) {
    w.log.info("client {}: TRAIN '{}' refused with {}", c.session, Printable(kind), code);
    return Result(kTrain, code);
  }
  Data::Unit u;
  u.id = *id;
  u.level = level;
  u.databaseID = w.NewId();
  u.hosing = def->housing;
  u.health = def->health;
  u.trainTime = def->trainTime;
  ApplyUnitStats(u);
  base.units.push_back(u);
  return Result(kTrain, 1);
}

// databaseID: int64 -> result: int32
std::optional<Packet> CancelTrain(World& w, Caller& c, Packet& in) {
  const std::int64_t databaseID = in.ReadLong();
  Account* account = w.Find(c);
  if (!account) return Result(kCancelTrain, 0);
  Settle(*account, w.definitions, w.now);
  Data::Player& base = account->base;
  Data::Unit* u = ById(base.units, databaseID);
  if (!u || u->ready) return Result(kCancelTrain, 0);
  if (const Data::ServerUnit* def = FindUnit(w.definitions, u->id, u->level)) {
    AddGold(base, def->requiredGold);
    AddElixir(base, def->requiredElixir);
    AddDark(base, def->requiredDarkElixir);
    base.gems += def->requiredGems;
  }
  base.units.erase(base.units.begin() + (u - base.units.data()));
  return Result(kCancelTrain, 1);
}

// kind: enum name -> result: int32
std::optional<Packet> Brew(World& w, Caller& c, Packet& in) {
  const std::string kind = in.ReadString();
  Account* account = w.Find(c);
  if (!account) return Result(kBrew, 0);
  Settle(*account, w.definitions, w.now);
  Data::Player& base = account->base;
  const auto id = Data::EnumFromName<Data::SpellID>(kind);
  const std::int32_t level = ResearchLevel(*account, Data::ResearchType::spell, kind);
  const Data::ServerSpell* def = id ? FindSpell(w.definitions, *id, level) : nullptr;
  std::int32_t code = 1;
  if (!def) {
    code = 3;
  } else if (!Data::IsSpellUnlocked(*id, LevelOf(base, B::spellfactory), LevelOf(base, B::darkspellfactory))) {
    code = 0;
  } else {
    std::int64_t room = 0, used = 0;
    for (const Data::Building& b : base.buildings)
      if (b.id == B::spellfactory) {
        room = b.level >= 1 ? b.capacity : 0;
        break;
      }
    for (const Data::Spell& s : base.spells) used += s.housing;
    if (used + def->housing > room) code = 4;
    else if (!Pay(base, Price{def->requiredGold, def->requiredElixir, def->requiredDarkElixir, def->requiredGems}))
      code = 2;
  }
  if (code != 1) {
    w.log.info("client {}: BREW '{}' refused with {}", c.session, Printable(kind), code);
    return Result(kBrew, code);
  }
  Data::Spell s;
  s.databaseID = w.NewId();
  s.id = *id;
  s.level = level;
  s.hosing = def->housing;
  s.housing = def->housing;
  s.brewTime = def->brewTime;
  base.spells.push_back(s);
  return Result(kBrew, 1);
}

// databaseID: int64 -> result: int32
std::optional<Packet> CancelBrew(World& w, Caller& c, Packet& in) {
  const std::int64_t databaseID = in.ReadLong();
  Account* account = w.Find(c);
  if (!account) return Result(kCancelBrew, 0);
  Settle(*account, w.definitions, w.now);
  Data::Player& base = account->base;
  Data::Spell* s = ById(base.spells, databaseID);
  if (!s || s->ready) return Result(kCancelBrew, 0);
  if (const Data::ServerSpell* def = FindSpell(w.definitions, s->id, s->level)) {
    AddGold(base, def->requiredGold);
    AddElixir(base, def->requiredElixir);
    AddDark(base, def->requiredDarkElixir);
    base.gems += def->requiredGems;
  }
  base.spells.erase(base.spells.begin() + (s - base.spells.data()));
  return Result(kCancelBrew, 1);
}

// type: int32 (unit 1, spell 2); kind: enum name -> response: int32; if 1: compressed Research
std::optional<Packet> Research(World& w, Caller& c, Packet& in) {
  const std::int32_t type = in.ReadInt();
  const std::string kind = in.ReadString();
  Account* account = w.Find(c);
  if (!account) return Result(kResearch, 0);
  Settle(*account, w.definitions, w.now);
  Data::Player& base = account->base;

  const bool unit = type == Data::ToInt(Data::ResearchType::unit);
  const bool spell = type == Data::ToInt(Data::ResearchType::spell);
  const Data::ResearchType researchType = spell ? Data::ResearchType::spell : Data::ResearchType::unit;
  const std::int32_t level = ResearchLevel(*account, researchType, kind);
  Price price;
  std::int32_t seconds = 0;
  bool known = false;
  if (unit) {
    if (auto id = Data::EnumFromName<Data::UnitID>(kind))
      if (const Data::ServerUnit* next = FindUnit(w.definitions, *id, level + 1)) {
        known = true;
        price = {next->researchGold, next->researchElixir, next->researchDarkElixir, next->researchGems};
        seconds = next->researchTime;
      }
  } else if (spell) {
    if (auto id = Data::EnumFromName<Data::SpellID>(kind))
      if (const Data::ServerSpell* next = FindSpell(w.definitions, *id, level + 1)) {
        known = true;
        price = {next->researchGold, next->researchElixir, next->researchDarkElixir, next->researchGems};
        seconds = next->researchTime;
      }
  }
  const bool running = std::any_of(account->research.begin(), account->research.end(),
                                   [](const Data::Research& r) { return r.researching; });
  std::int32_t code = 1;
  if (!known || running || LevelOf(base, B::laboratory) < 1) code = 0;
  else if (!Pay(base, price)) code = 2;
  if (code != 1) {
    w.log.info("client {}: RESEARCH of {} '{}' refused with {}", c.session, type, Printable(kind), code);
    return Result(kResearch, code);
  }
  Data::Research* record = nullptr;
  for (Data::Research& r : account->research)
    if (r.type == researchType && r.globalID && *r.globalID == kind) record = &r;
  if (!record) {
    Data::Research r;
    r.id = w.NewId();
    r.type = researchType;
    r.globalID = kind;
    r.level = 1;
    account->research.push_back(r);
    record = &account->research.back();
  }
  record->researching = true;
  record->end = w.now.AddSeconds(seconds);
  Packet out(kResearch);
  out.Write(std::int32_t{1});
  Data::WriteCompressed(out, *record);
  return out;
}

}  // namespace DevServer::Requests
