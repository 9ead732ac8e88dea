// The development server's rules for a base between requests. Its own rules,
// as small as a playable test peer needs:
//   - resources: the town hall and the storages hold them (as the client
//     counts them); paying takes from them in list order, income fills them in
//     list order up to each one's capacity;
//   - a construction finishes when its end time has passed: the level rises by
//     one, the level's capacities, health and weapon apply, and the level's
//     experience is added (the player's level rises with it);
//   - mines produce level x 1 gold or elixir a second (a dark elixir drill a
//     tenth of that; twice as much while boosted) up to their capacity,
//     except while being built;
//   - only the first unit of the training queue trains, and only while a
//     barracks stands; a unit is ready when its training time is reached, and
//     the time left over goes on to the next one; spells brew the same way in
//     the spell factory;
//   - a research completes (level + 1) when its end time has passed.
// Time moves in whole seconds, so that nothing is lost to rounding.

#include <algorithm>

#include "data/formulas.h"
#include "data/settings.h"
#include "data/text.h"
#include "devserver/requests.h"

namespace DevServer::Requests {
namespace {

using B = Data::BuildingID;

bool HoldsGold(B id) { return id == B::townhall || id == B::goldstorage; }
bool HoldsElixir(B id) { return id == B::townhall || id == B::elixirstorage; }
bool HoldsDark(B id) { return id == B::townhall || id == B::darkelixirstorage; }

template <class Holds, class Stored>
std::int64_t Take(Data::Player& base, std::int64_t amount, Holds holds, Stored stored) {
  std::int64_t left = amount;
  for (Data::Building& b : base.buildings) {
    if (left <= 0) break;
    if (!holds(b.id)) continue;
    std::int32_t& s = stored(b);
    const std::int64_t take = std::min<std::int64_t>(left, std::max<std::int32_t>(s, 0));
    s = static_cast<std::int32_t>(s - take);
    left -= take;
  }
  return amount - left;
}

template <class Holds, class Stored, class Capacity>
std::int64_t Put(Data::Player& base, std::int64_t amount, Holds holds, Stored stored, Capacity capacity) {
  std::int64_t left = amount;
  for (Data::Building& b : base.buildings) {
    if (left <= 0) break;
    if (!holds(b.id)) continue;
    std::int32_t& s = stored(b);
    const std::int64_t room = std::max<std::int64_t>(0, std::int64_t{capacity(b)} - s);
    const std::int64_t put = std::min(left, room);
    s = static_cast<std::int32_t>(s + put);
    left -= put;
  }
  return amount - left;
}

std::int32_t& GoldOf(Data::Building& b) { return b.goldStorage; }
std::int32_t& ElixirOf(Data::Building& b) { return b.elixirStorage; }
std::int32_t& DarkOf(Data::Building& b) { return b.darkStorage; }
std::int32_t GoldCap(const Data::Building& b) { return b.goldCapacity; }
std::int32_t ElixirCap(const Data::Building& b) { return b.elixirCapacity; }
std::int32_t DarkCap(const Data::Building& b) { return b.darkCapacity; }

void AddXp(Data::Player& base, std::int32_t xp) {
  if (xp <= 0) return;
  base.xp += xp;
  for (int guard = 0; guard < 100; ++guard) {
    const std::int32_t need = Data::GetNexLevelRequiredXp(base.level);
    if (need <= 0 || base.xp < need) break;
    base.xp -= need;
    ++base.level;
  }
}

bool Stands(const Data::Player& base, B id) {
  return std::any_of(base.buildings.begin(), base.buildings.end(),
                     [&](const Data::Building& b) { return b.id == id && b.level >= 1; });
}

// Spends `seconds` on the unfinished entries, first to last.
template <class Item, class Done, class Time, class Needed>
void Advance(std::vector<Item>& queue, std::int64_t seconds, Done done, Time time, Needed needed) {
  double budget = static_cast<double>(seconds);
  for (Item& item : queue) {
    if (budget <= 0) break;
    if (done(item)) continue;
    float& t = time(item);
    const double need = std::max(0.0, static_cast<double>(needed(item)) - static_cast<double>(t));
    if (budget >= need) {
      t = static_cast<float>(needed(item));
      budget -= need;
      item.ready = true;
      if constexpr (requires { item.trained; }) item.trained = true;
      if constexpr (requires { item.brewed; }) item.brewed = true;
    } else {
      t = static_cast<float>(static_cast<double>(t) + budget);
      budget = 0;
    }
  }
}

}  // namespace

std::string Printable(std::string_view text) {
  constexpr std::size_t kMax = 40;
  std::string out;
  for (char ch : text.substr(0, kMax)) out.push_back(ch >= 0x20 && ch < 0x7f ? ch : '?');
  if (text.size() > kMax) out += "...";
  return out;
}

void FinishConstruction(Data::Player& base, Data::Building& b, const Data::InitializationData& defs) {
  b.isConstructing = false;
  ++b.level;
  ApplyLevelStats(b);
  if (const Data::ServerBuilding* def = FindDefinition(defs, b.id, b.level)) AddXp(base, def->gainedXp);
}

Account* World::Find(const Caller& caller) {
  auto it = accounts.find(caller.account);
  return it == accounts.end() ? nullptr : &it->second;
}

Totals TotalsOf(const Data::Player& base) {
  Totals t;
  for (const Data::Building& b : base.buildings) {
    if (HoldsGold(b.id)) t.gold += b.goldStorage, t.goldCapacity += b.goldCapacity;
    if (HoldsElixir(b.id)) t.elixir += b.elixirStorage, t.elixirCapacity += b.elixirCapacity;
    if (HoldsDark(b.id)) t.dark += b.darkStorage, t.darkCapacity += b.darkCapacity;
  }
  return t;
}

bool CanPay(const Data::Player& base, const Price& price) {
  const Totals t = TotalsOf(base);
  return t.gold >= price.gold && t.elixir >= price.elixir && t.dark >= price.dark && base.gems >= price.gems;
}

bool Pay(Data::Player& base, const Price& price) {
  if (price.gold < 0 || price.elixir < 0 || price.dark < 0 || price.gems < 0) return false;
  if (!CanPay(base, price)) return false;
  Take(base, price.gold, HoldsGold, GoldOf);
  Take(base, price.elixir, HoldsElixir, ElixirOf);
  Take(base, price.dark, HoldsDark, DarkOf);
  base.gems = static_cast<std::int32_t>(base.gems - price.gems);
  return true;
}

std::int64_t AddGold(Data::Player& base, std::int64_t amount) { return Put(base, amount, HoldsGold, GoldOf, GoldCap); }
std::int64_t AddElixir(Data::Player& base, std::int64_t amount) {
  return Put(base, amount, HoldsElixir, ElixirOf, ElixirCap);
}
std::int64_t AddDark(Data::Player& base, std::int64_t amount) { return Put(base, amount, HoldsDark, DarkOf, DarkCap); }

std::int32_t TownHallLevel(const Data::Player& base) {
  std::int32_t level = 1;
  for (const Data::Building& b : base.buildings)
    if (b.id == B::townhall) level = b.level;
  return level;
}

const Data::ServerBuilding* FindDefinition(const Data::InitializationData& defs, Data::BuildingID id, int level) {
  const auto name = Data::NameOf(id);
  if (!name) return nullptr;
  for (const Data::ServerBuilding& d : defs.serverBuildings)
    if (d.id == *name && d.level == level) return &d;
  return nullptr;
}

const Data::ServerUnit* FindUnit(const Data::InitializationData& defs, Data::UnitID id, int level) {
  for (const Data::ServerUnit& u : defs.serverUnits)
    if (u.id == id && u.level == level) return &u;
  return nullptr;
}

const Data::ServerSpell* FindSpell(const Data::InitializationData& defs, Data::SpellID id, int level) {
  for (const Data::ServerSpell& s : defs.serverSpells)
    if (s.id == id && s.level == level) return &s;
  return nullptr;
}

std::int32_t ResearchLevel(const Account& account, Data::ResearchType type, std::string_view kind) {
  for (const Data::Research& r : account.research)
    if (r.type == type && r.globalID && *r.globalID == kind) return std::max<std::int32_t>(r.level, 1);
  return 1;
}

void Settle(Account& account, const Data::InitializationData& defs, Data::DateTime now) {
  Data::Player& base = account.base;
  if (account.settled.ticks <= 0 || account.settled > now) {
    account.settled = now;
  }
  const std::int64_t seconds =
      (now.ticks - account.settled.ticks) / Data::DateTime::kTicksPerSecond;  // both in range: no overflow
  const Data::DateTime from = account.settled;
  account.settled = account.settled.AddSeconds(seconds);

  for (Data::Building& b : base.buildings)
    if (b.isConstructing && b.constructionTime <= now) FinishConstruction(base, b, defs);

  if (seconds > 0) {
    for (Data::Building& b : base.buildings) {
      if (b.isConstructing || b.level < 1) continue;
      // A boosted mine makes twice as much until its boost ends.
      const std::int64_t boosted =
          b.boost > from ? std::min(seconds, (b.boost.ticks - from.ticks) / Data::DateTime::kTicksPerSecond) : 0;
      const std::int64_t made = (seconds + boosted) * b.level;
      if (b.id == B::goldmine)
        b.goldStorage = static_cast<std::int32_t>(std::min<std::int64_t>(b.goldCapacity, b.goldStorage + made));
      if (b.id == B::elixirmine)
        b.elixirStorage = static_cast<std::int32_t>(std::min<std::int64_t>(b.elixirCapacity, b.elixirStorage + made));
      if (b.id == B::darkelixirmine)
        b.darkStorage = static_cast<std::int32_t>(std::min<std::int64_t>(b.darkCapacity, b.darkStorage + made / 10));
    }
    if (Stands(base, B::barracks))
      Advance(
          base.units, seconds, [](const Data::Unit& u) { return u.ready; },
          [](Data::Unit& u) -> float& { return u.trainedTime; }, [](const Data::Unit& u) { return u.trainTime; });
    if (Stands(base, B::spellfactory))
      Advance(
          base.spells, seconds, [](const Data::Spell& s) { return s.ready; },
          [](Data::Spell& s) -> float& { return s.brewedTime; }, [](const Data::Spell& s) { return s.brewTime; });
  }

  for (Data::Research& r : account.research)
    if (r.researching && r.end <= now) {
      r.researching = false;
      ++r.level;
    }
}

Data::Building NewBuilding(std::int64_t databaseID, Data::BuildingID id, int level, int x, int y, int size) {
  Data::Building b;
  b.id = id;
  b.level = level;
  b.databaseID = databaseID;
  b.x = x;
  b.y = y;
  b.columns = size;
  b.rows = size;
  ApplyLevelStats(b);
  return b;
}

}  // namespace DevServer::Requests
