// Bases the development server makes: a new account's base at a chosen
// town-hall level, the bot bases that searches offer, and the share of the
// destruction each building of a defending base counts for. Its own rules:
//   - a base of town-hall level N has every kind of the limits table's row N
//     that has a definition, as many as the row allows, each one level below
//     the row's highest (at least 1); the town hall stands at N. Buildings are
//     packed in shelves from the top left, largest first, with a free cell
//     between them; walls fill the free rows between shelves, with a gap
//     every fifth cell; what does not fit is left out;
//   - storages, the town hall and mines hold 80 % of what they can; the army
//     camps are full of ready units and the spell factory of ready spells of
//     the kinds the barracks and factory unlock, in turn; gems 10000;
//   - bots: searches offer, in turn, a bot of the attacker's town-hall level,
//     one below and one above (within 1 to 15); traps are left out of bots;
//   - shares: walls, traps, decorations and obstacles count for nothing;
//     every other building for an equal share in 1/4096 steps, the town hall
//     for the rest, so that the shares add up to exactly 1 in any order.

#include <algorithm>
#include <functional>
#include <string>

#include "data/building_limits.h"
#include "data/formulas.h"
#include "data/text.h"
#include "devserver/requests.h"

namespace DevServer::Requests {
namespace {

using B = Data::BuildingID;
constexpr std::int32_t kGrid = 45;
constexpr std::int32_t kMargin = 1;

bool IsTrap(B id) {
  const auto v = static_cast<std::int32_t>(id);
  return v >= static_cast<std::int32_t>(B::boomb) && v <= static_cast<std::int32_t>(B::skeletontrap);
}

bool Counts(B id) { return id != B::wall && id != B::decoration && id != B::obstacle && !IsTrap(id); }

struct Wanted {
  B id;
  std::int32_t level;
  std::int32_t size;
};

template <class Kind>
std::vector<Kind> Unlocked(const std::vector<Kind>& kinds, const std::function<bool(Kind)>& unlocked) {
  std::vector<Kind> out;
  for (Kind k : kinds)
    if (unlocked(k)) out.push_back(k);
  return out;
}

}  // namespace

void AssignShares(std::vector<Data::Building>& buildings, Data::BattleType type) {
  constexpr std::int32_t kSteps = 4096;
  const bool war = type == Data::BattleType::war;
  const auto counts = [war](const Data::Building& b) {
    return Counts(b.id) && (war ? b.warX >= 0 && b.warY >= 0 : b.x >= 0 && b.y >= 0);
  };
  std::int32_t counted = 0;
  for (const Data::Building& b : buildings)
    if (counts(b)) ++counted;
  Data::Building* rest = nullptr;
  for (Data::Building& b : buildings) {
    b.percentage = 0.0;
    if (!counts(b) || counted == 0) continue;
    b.percentage = static_cast<double>(kSteps / counted) / kSteps;
    if (!rest || (b.id == B::townhall && rest->id != B::townhall)) rest = &b;
  }
  // The steps left over go to the town hall, else to the first counted building.
  if (rest) rest->percentage = static_cast<double>(kSteps / counted + kSteps % counted) / kSteps;
}

Data::Player BaseOfTownHall(std::int64_t id, std::int32_t townHall, bool traps, std::int64_t firstDatabaseID) {
  const Data::InitializationData defs = Definitions();
  Data::Player p;
  p.id = id;
  p.layout = 1;
  p.level = std::max(1, 4 * townHall - 3);
  p.trophies = 40 * (townHall - 1);
  const auto row = Data::GetTownHallLimits(std::clamp(townHall, 1, 15));
  std::vector<Wanted> wanted;
  std::int32_t walls = 0, wallLevel = 1;
  if (row && row->buildings)
    for (const Data::BuildingCount& c : *row->buildings) {
      const auto kind = Data::EnumFromName<B>(c.id);
      if (!kind || (!traps && IsTrap(*kind))) continue;
      const std::int32_t level = *kind == B::townhall ? townHall : std::max(1, c.maxLevel - 1);
      const Data::ServerBuilding* def = FindDefinition(defs, *kind, level);
      if (!def) continue;
      if (*kind == B::wall) {
        walls = c.count;
        wallLevel = level;
        continue;
      }
      for (std::int32_t n = 0; n < c.count; ++n) wanted.push_back({*kind, level, def->columns});
    }
  std::stable_sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) { return a.size > b.size; });

  std::int64_t nextID = firstDatabaseID;
  std::vector<std::int32_t> gapRows;
  std::int32_t x = kMargin, y = kMargin, shelf = 0;
  for (const Wanted& w : wanted) {
    if (x + w.size > kGrid - kMargin) {
      y += shelf + 1;
      gapRows.push_back(y - 1);
      x = kMargin;
      shelf = 0;
    }
    if (y + w.size > kGrid - kMargin) break;
    Data::Building b = NewBuilding(nextID++, w.id, w.level, x, y, w.size);
    p.buildings.push_back(b);
    x += w.size + 1;
    shelf = std::max(shelf, w.size);
  }
  if (y + shelf + 1 < kGrid - kMargin) gapRows.push_back(y + shelf);
  for (std::int32_t gy : gapRows)
    for (std::int32_t gx = kMargin; gx < kGrid - kMargin && walls > 0; ++gx) {
      if (gx % 5 == 2) continue;
      p.buildings.push_back(NewBuilding(nextID++, B::wall, wallLevel, gx, gy, 1));
      --walls;
    }

  for (Data::Building& b : p.buildings) {
    b.goldStorage = b.goldCapacity * 8 / 10;
    b.elixirStorage = b.elixirCapacity * 8 / 10;
    b.darkStorage = b.darkCapacity * 8 / 10;
  }
  return p;
}

void FillArmy(Data::Player& base, const Data::InitializationData& defs, std::int64_t& nextID) {
  std::int32_t barracks = 0, darkBarracks = 0, factory = 0, darkFactory = 0;
  std::int64_t room = 0, spellRoom = 0;
  for (const Data::Building& b : base.buildings) {
    if (b.level < 1) continue;
    if (b.id == B::barracks) barracks = std::max(barracks, b.level);
    if (b.id == B::darkbarracks) darkBarracks = std::max(darkBarracks, b.level);
    if (b.id == B::spellfactory) factory = std::max(factory, b.level), spellRoom = b.capacity;
    if (b.id == B::darkspellfactory) darkFactory = std::max(darkFactory, b.level);
    if (b.id == B::armycamp) room += b.capacity;
  }
  using U = Data::UnitID;
  const std::vector<U> kinds = Unlocked<U>(
      {U::barbarian, U::archer, U::giant, U::wallbreaker, U::goblin, U::wizard, U::balloon, U::hogrider, U::minion},
      [&](U id) { return Data::IsUnitUnlocked(id, barracks, darkBarracks); });
  // In turn, each kind that still fits, until none does.
  for (bool added = true; added;) {
    added = false;
    for (U kind : kinds) {
      const Data::ServerUnit* def = FindUnit(defs, kind, 1);
      if (!def || def->housing > room) continue;
      Data::Unit u;
      u.id = def->id;
      u.level = 1;
      u.databaseID = nextID++;
      u.health = def->health;
      u.trainTime = def->trainTime;
      u.trainedTime = static_cast<float>(def->trainTime);
      u.trained = u.ready = true;
      ApplyUnitStats(u);
      base.units.push_back(u);
      room -= def->housing;
      added = true;
    }
  }
  using S = Data::SpellID;
  const std::vector<S> spells = Unlocked<S>({S::lightning, S::healing, S::rage, S::freeze, S::haste},
                                            [&](S id) { return Data::IsSpellUnlocked(id, factory, darkFactory); });
  for (std::size_t turn = 0; !spells.empty() && spellRoom > 0 && turn < 100; ++turn) {
    const Data::ServerSpell* def = FindSpell(defs, spells[turn % spells.size()], 1);
    if (!def || def->housing > spellRoom) break;
    Data::Spell s;
    s.databaseID = nextID++;
    s.id = def->id;
    s.level = 1;
    s.hosing = s.housing = def->housing;
    s.brewTime = def->brewTime;
    s.brewedTime = static_cast<float>(def->brewTime);
    s.brewed = s.ready = true;
    base.spells.push_back(s);
    spellRoom -= def->housing;
  }
}

Data::Player BotBase(std::int64_t botId, std::int32_t townHall) {
  static const char* const names[] = {"Goblin Camp", "Quiet Farm", "Stone Keep", "Marsh Fort", "Red Hill"};
  Data::Player p = BaseOfTownHall(botId, townHall, false, botId * 1000 + 1);
  p.name =
      Data::EncodeString(std::string(names[static_cast<std::size_t>(townHall) % 5]) + " " + std::to_string(townHall));
  p.trophies = 20 + 40 * (townHall - 1);
  for (Data::Building& b : p.buildings) {
    // Half full, so there is something to take.
    b.goldStorage = b.goldCapacity / 2;
    b.elixirStorage = b.elixirCapacity / 2;
    b.darkStorage = b.darkCapacity / 2;
  }
  AssignShares(p.buildings, Data::BattleType::normal);
  return p;
}

}  // namespace DevServer::Requests
