// The development server's own definitions of buildings, units and spells:
// made-up numbers that play, not the game's. Each kind is one row at level 1;
// the level rules below make every other level from it:
//   - buildings: health grows by a quarter of level 1 a level, damage by 15 %
//     a level, capacities by level 1's a level; build time is level 1's at
//     level 1 and 6 x level x level 1's after; each level gives 5 x level
//     experience; levels go up to the highest the limits table allows at any
//     town-hall level;
//   - prices are level 1's x level squared (the town hall: 1000 x (level - 1)
//     squared gold), but never above 60 % of what the storages hold at the
//     first town-hall level that allows the level (for the town hall: the
//     level below), each storage at its highest level there, so that every
//     level can be paid for;
//   - units: health grows by the row's step a level, damage by 20 % a level,
//     the price by level 1's a level; five levels, levels 2 and up researched
//     for 3000 x level squared elixir (dark units: 50 x level squared dark
//     elixir) in 10 minutes a level;
//   - spells: pulse values grow by 15 % a level; three levels, researched like
//     units.
// Storage capacities here are what the price rule counts on: change both
// together.

#include <algorithm>
#include <optional>
#include <string>

#include "data/building_limits.h"
#include "devserver/requests.h"

namespace DevServer::Requests {
namespace {

using B = Data::BuildingID;
using T = Data::BuildingTargetType;
using U = Data::UnitID;
using P = Data::TargetPriority;
using M = Data::UnitMoveType;
using S = Data::SpellID;

struct BuildingRow {
  B id;
  std::int32_t size;
  std::int32_t health;
  float damage, speed, radius;  // per shot, seconds per shot, range in cells
  T target;
  float blindRange, splashRange, rangedSpeed;
  std::int32_t gold, elixir, dark;                                    // price at level 1
  std::int32_t buildTime;                                             // seconds at level 1
  // Two cells don't follow the plain multiplication by level: the town hall's darkCapacity is
  // replaced in ApplyLevelStats, and the army camp's capacity grows by a fixed 10 a level.
  std::int32_t goldCapacity, elixirCapacity, darkCapacity, capacity;  // at level 1
};

// clang-format off
constexpr BuildingRow kBuildings[] = {
  // id                   size health  damage speed  radius target     blind splash ranged  gold  elixir dark  time  goldCap elixCap darkCap cap
  {B::townhall,           4, 1500,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,      0,     0,   0,     0, 1000,  1000,   0,     0},
  {B::goldmine,           3,  400,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,      0,   150,   0,    10,  500,     0,   0,     0},
  {B::goldstorage,        3,  400,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,      0,   300,   0,    30, 1500,     0,   0,     0},
  {B::elixirmine,         3,  400,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,    150,     0,   0,    10,    0,   500,   0,     0},
  {B::elixirstorage,      3,  400,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,    300,     0,   0,    30,    0,  1500,   0,     0},
  {B::darkelixirmine,     3,  400,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,      0,  5000,   0,   300,    0,     0, 100,     0},
  {B::darkelixirstorage,  3,  800,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,      0,  5000,   0,   600,    0,     0, 1000,    0},
  {B::buildershut,        2,  250,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,      0,     0,   0,     0,    0,     0,   0,     0},
  {B::armycamp,           4,  250,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,      0,   250,   0,    60,    0,     0,   0,    20},
  {B::barracks,           3,  250,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,      0,   200,   0,    30,    0,     0,   0,     0},
  {B::darkbarracks,       3,  300,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,      0,  4000,   0,   300,    0,     0,   0,     0},
  {B::wall,               1,  300,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,     50,     0,   0,     0,    0,     0,   0,     0},
  {B::cannon,             3,  420,   9.0f,  0.8f,  9.0f,  T::ground, 0.0f, 0.0f, 10.0f,    250,     0,   0,    20,    0,     0,   0,     0},
  {B::archertower,        3,  380,  11.0f,  1.0f, 10.0f,  T::all,    0.0f, 0.0f,  8.0f,   1000,     0,   0,    60,    0,     0,   0,     0},
  {B::mortor,             3,  400,  20.0f,  5.0f, 11.0f,  T::ground, 4.0f, 1.5f,  4.0f,   5000,     0,   0,   300,    0,     0,   0,     0},
  {B::airdefense,         3,  800,  80.0f,  1.0f, 10.0f,  T::air,    0.0f, 0.0f, 10.0f,  22000,     0,   0,   600,    0,     0,   0,     0},
  {B::wizardtower,        3,  620,  11.0f,  1.3f,  7.0f,  T::all,    0.0f, 1.0f,  8.0f,  12000,     0,   0,   900,    0,     0,   0,     0},
  {B::hiddentesla,        2,  600,  34.0f,  0.6f,  6.0f,  T::all,    0.0f, 0.0f,  0.0f,  25000,     0,   0,   900,    0,     0,   0,     0},
  {B::bombtower,          3,  650,  24.0f,  1.1f,  6.0f,  T::ground, 0.0f, 1.5f,  6.0f,  40000,     0,   0,  1200,    0,     0,   0,     0},
  {B::xbow,               3, 1500,   7.0f,  0.128f, 11.5f, T::all,   0.0f, 0.0f, 20.0f,      0,  60000,  0,  1800,    0,     0,   0,     0},
  {B::infernotower,       2, 1500,   2.0f,  0.05f, 9.0f,  T::all,    0.0f, 0.0f,  0.0f,      0,  80000,  0,  2400,    0,     0,   0,     0},
  {B::decoration,         1,   10,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,    100,     0,   0,     0,    0,     0,   0,     0},
  {B::obstacle,           2,   10,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,      0,    50,   0,     0,    0,     0,   0,     0},
  {B::boomb,              1,   10,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,    400,     0,   0,     0,    0,     0,   0,     0},
  {B::springtrap,         1,   10,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,   2000,     0,   0,     0,    0,     0,   0,     0},
  {B::airbomb,            1,   10,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,   4000,     0,   0,     0,    0,     0,   0,     0},
  {B::giantbomb,          2,   10,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,  12500,     0,   0,     0,    0,     0,   0,     0},
  {B::seekingairmine,     1,   10,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,  10000,     0,   0,     0,    0,     0,   0,     0},
  {B::skeletontrap,       1,   10,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,   6000,     0,   0,     0,    0,     0,   0,     0},
  {B::clancastle,         3, 1000,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,  10000,     0,   0,    60,    0,     0,   0,    10},
  {B::spellfactory,       3,  250,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,      0,  1500,   0,   300,    0,     0,   0,     2},
  {B::darkspellfactory,   3,  300,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,      0, 15000,   0,   600,    0,     0,   0,     2},
  {B::laboratory,         3,  500,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,      0,   500,   0,   120,    0,     0,   0,     0},
  {B::airsweeper,         2,  750,   4.0f,  5.0f, 15.0f,  T::air,    1.0f, 0.0f,  6.0f,  30000,     0,   0,   900,    0,     0,   0,     0},
  {B::kingaltar,          3,  250,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,      0,     0,  5000,  600,    0,     0,   0,     0},
  {B::qeenaltar,          3,  250,   0.0f,  0.0f,  0.0f,  T::none,   0.0f, 0.0f,  0.0f,      0,     0, 10000,  600,    0,     0,   0,     0},
};

// Level 1 values of one unit kind, also filled by position. Health and prices go out through
// Definitions, while the combat values are put on a unit by ApplyUnitStats.
struct UnitRow {
  U id;
  // healthStep is the health added per level, in points rather than as a share. Housing and
  // trainTime are the same at each level.
  std::int32_t housing, health, healthStep, trainTime;
  // A dark price above 0 also decides that research is paid in dark elixir.
  std::int32_t elixir, dark;  // price at level 1
  float moveSpeed, attackSpeed, attackRange, damage, splashRange, rangedSpeed;
  P priority;
  M movement;
  float priorityMultiplier;
};

constexpr UnitRow kUnits[] = {
  // id               house health step train elixir dark  move  atkSpd range  damage splash ranged priority      movement     mult
  {U::barbarian,        1,   45,    8,   20,    25,    0,  1.8f, 1.0f,  0.0f,   8.0f, 0.0f,  0.0f, P::all,       M::ground,      1.0f},
  {U::archer,           1,   20,    4,   25,    50,    0,  2.0f, 1.0f,  3.5f,   7.0f, 0.0f,  8.0f, P::all,       M::ground,      1.0f},
  {U::goblin,           1,   25,    5,   30,    25,    0,  3.2f, 1.0f,  0.0f,  11.0f, 0.0f,  0.0f, P::resources, M::ground,      2.0f},
  {U::giant,            5,  300,   60,  120,   250,    0,  1.5f, 2.0f,  1.0f,  11.0f, 0.0f,  0.0f, P::defenses,  M::ground,      1.5f},
  {U::wallbreaker,      2,   20,    4,   60,  1000,    0,  3.0f, 1.0f,  0.0f,  12.0f, 1.5f,  0.0f, P::walls,     M::ground,     40.0f},
  {U::balloon,          5,  150,   30,  300,  2000,    0,  1.3f, 3.0f,  0.0f,  25.0f, 1.2f,  0.0f, P::defenses,  M::fly,         1.5f},
  {U::wizard,           4,   75,   15,  300,  1500,    0,  2.0f, 1.5f,  3.0f,  50.0f, 0.3f,  8.0f, P::all,       M::ground,      1.0f},
  {U::healer,          14,  500,  100,  600,  5000,    0,  2.0f, 0.7f,  5.0f,  35.0f, 2.0f,  6.0f, P::none,      M::fly,         1.0f},
  {U::dragon,          20, 1900,  200,  900, 25000,    0,  2.0f, 1.25f, 3.0f, 140.0f, 0.3f,  6.0f, P::all,       M::fly,         1.0f},
  {U::pekka,           25, 3000,  300,  900, 28000,    0,  2.0f, 1.8f,  0.8f, 240.0f, 0.0f,  0.0f, P::all,       M::ground,      1.0f},
  {U::babydragon,      10, 1200,  100,  600, 15000,    0,  2.0f, 1.5f,  2.5f,  75.0f, 0.3f,  6.0f, P::all,       M::fly,         1.0f},
  {U::miner,            6,  550,   50,  600,  4200,    0,  2.0f, 1.7f,  0.5f,  80.0f, 0.0f,  0.0f, P::all,       M::underground, 1.0f},
  {U::electrodragon,   30, 3200,  300, 1200, 36000,    0,  1.5f, 3.5f,  3.5f, 240.0f, 0.5f,  6.0f, P::all,       M::fly,         1.0f},
  {U::yeti,            18, 2900,  200,  900, 30000,    0,  2.0f, 1.0f,  0.8f, 230.0f, 0.0f,  0.0f, P::defenses,  M::ground,      1.5f},
  {U::dragonrider,     25, 4100,  300, 1200, 40000,    0,  2.0f, 1.2f,  1.5f, 340.0f, 0.0f,  0.0f, P::defenses,  M::fly,         1.5f},
  {U::electrotitan,    32, 7200,  500, 1500, 42000,    0,  1.5f, 1.6f,  1.0f, 180.0f, 1.0f,  0.0f, P::all,       M::ground,      1.0f},
  {U::minion,           2,   58,   10,   90,     0,    6,  3.0f, 1.0f,  2.75f, 38.0f, 0.0f,  8.0f, P::all,       M::fly,         1.0f},
  {U::hogrider,         5,  270,   40,  120,     0,   40,  3.0f, 1.0f,  0.6f,  60.0f, 0.0f,  0.0f, P::defenses,  M::jump,        1.5f},
  {U::valkyrie,         8,  750,   75,  300,     0,   70,  2.0f, 1.8f,  0.5f,  94.0f, 1.0f,  0.0f, P::all,       M::ground,      1.0f},
  {U::golem,           30, 5500,  500,  900,     0,  300,  1.0f, 2.4f,  1.0f,  35.0f, 0.0f,  0.0f, P::defenses,  M::ground,      1.5f},
  {U::witch,           12,  300,   30,  600,     0,  250,  1.5f, 0.7f,  4.0f, 100.0f, 0.5f,  6.0f, P::all,       M::ground,      1.0f},
  {U::lavahound,       30, 5700,  400,  900,     0,  390,  1.5f, 2.0f,  0.5f,  10.0f, 0.0f,  0.0f, P::defenses,  M::fly,         1.5f},
  {U::bowler,           6,  290,   30,  300,     0,  130,  1.5f, 2.0f,  3.0f,  60.0f, 1.0f,  6.0f, P::all,       M::ground,      1.0f},
  {U::icegolem,        15, 2600,  200,  600,     0,  220,  1.2f, 2.4f,  1.0f,  24.0f, 0.0f,  0.0f, P::defenses,  M::ground,      1.5f},
  {U::headhunter,       6,  360,   30,  300,     0,  125,  3.0f, 0.6f,  3.0f, 105.0f, 0.0f, 10.0f, P::defenses,  M::ground,      1.5f},
};

// Values of one spell kind. Of these only value grows with the level; prices, housing, brewing
// time, radius, pulses and value2 stay as the row has them.
struct SpellRow {
  S id;
  std::int32_t housing, brewTime, elixir, dark;
  float radius;
  std::int32_t pulses;
  float pulseSeconds, value, value2;
};

// Row order matters: Definitions numbers the spells as it walks this table, so a row inserted in
// the middle shifts the databaseID of those after it.
constexpr SpellRow kSpells[] = {
  // id              house brew  elixir  dark  radius pulses every  value  value2
  {S::lightning,       1,  360,  15000,    0,  2.0f,    6,  0.4f, 150.0f, 0.0f},
  {S::healing,         1,  360,  20000,    0,  4.0f,   40,  0.3f,  15.0f, 0.0f},
  {S::rage,            1,  360,  23000,    0,  5.0f,   60,  0.3f,   0.3f, 1.0f},
  {S::freeze,          1,  360,  26000,    0,  3.5f,   10,  0.5f,   0.0f, 0.0f},
  {S::invisibility,    1,  360,  28000,    0,  4.0f,    8,  0.5f,   0.0f, 0.0f},
  {S::earthquake,      1,  180,      0,  125,  3.5f,    1,  0.1f,   0.0f, 0.0f},
  {S::haste,           1,  180,      0,   80,  4.0f,   40,  0.25f,  2.0f, 0.0f},
  {S::skeleton,        1,  180,      0,  110,  3.0f,    1,  0.1f,   0.0f, 0.0f},
  {S::bat,             1,  180,      0,  130,  3.0f,    1,  0.1f,   0.0f, 0.0f},
};
// clang-format on

constexpr std::int32_t kUnitLevels = 5;
// Also fixes the numbering: with three levels lightning takes ids 1 to 3 and healing 4 to 6.
constexpr std::int32_t kSpellLevels = 3;

bool IsDarkUnit(const UnitRow& row) { return row.dark > 0; }

// Returns a pointer into the constant table, or null for an id without a row. ApplyLevelStats
// leaves such a building unchanged.
const BuildingRow* RowOf(B id) {
  for (const BuildingRow& r : kBuildings)
    if (r.id == id) return &r;
  return nullptr;
}

const UnitRow* RowOf(U id) {
  for (const UnitRow& r : kUnits)
    if (r.id == id) return &r;
  return nullptr;
}

// A quarter of level 1 more each level.
std::int32_t Grown(std::int32_t base, std::int32_t level) { return base + base * (level - 1) / 4; }

// The highest level one town-hall row allows for a building. The limits table holds names, so the
// id is turned into its name first. No name, no list or no entry all give nullopt, which
// FirstTownHallFor treats as not allowed.
std::optional<std::int32_t> RowLimit(const Data::BuildingAvailability& row, B id) {
  const auto name = Data::NameOf(id);
  if (!name || !row.buildings) return std::nullopt;
  for (const Data::BuildingCount& c : *row.buildings)
    if (c.id == *name) return c.maxLevel;
  return std::nullopt;
}

// Storage space per resource. A zero means that Capped puts no limit on that price.
struct Room {
  std::int64_t gold = 0, elixir = 0, dark = 0;
};

// What the town hall and the storages hold at a town-hall level, each at the
// highest level the row allows.
Room RoomAt(std::int32_t townHall) {
  Room room;
  const auto row = Data::GetTownHallLimits(townHall);
  // An unknown town-hall level gives zero room, and so uncapped prices, instead of an error.
  if (!row || !row->buildings) return room;
  for (const Data::BuildingCount& c : *row->buildings) {
    const auto id = Data::EnumFromName<B>(c.id);
    if (!id) continue;
    Data::Building b;
    b.id = *id;
    // The town hall stands at the level asked for and counts once, whatever its own entry says;
    // other buildings take the row's highest level and count. It joins the sum only through an
    // entry in the row.
    b.level = *id == B::townhall ? townHall : c.maxLevel;
    const std::int64_t n = *id == B::townhall ? 1 : c.count;
    // Capacities come from the same function that fills real buildings, so a change to the growth
    // rule reaches the price caps as well.
    ApplyLevelStats(b);
    // The id tests keep the mines out, which have capacities too but are not storages. A level 2
    // town hall with two gold storages allowed up to level 3 gives 1000 x 2 + 2 x 1500 x 3 = 11000
    // gold.
    if (*id == B::townhall || *id == B::goldstorage) room.gold += n * b.goldCapacity;
    if (*id == B::townhall || *id == B::elixirstorage) room.elixir += n * b.elixirCapacity;
    if (*id == B::townhall || *id == B::darkelixirstorage) room.dark += n * b.darkCapacity;
  }
  return room;
}

// The first town-hall level whose row allows `level` of the kind (15 when none does).
std::int32_t FirstTownHallFor(B id, std::int32_t level) {
  // Rows are tried in table order and the first match wins, so the result is the lowest town-hall
  // level only while the table is in ascending order. Rows below level 1 are passed over.
  for (const Data::BuildingAvailability& row : Data::buildingAvailability()) {
    if (row.level < 1) continue;
    if (const auto top = RowLimit(row, id); top && *top >= level) return row.level;
  }
  return 15;
}

// Limits a price to 60 % of the room, rounded down: 25000 against a room of 11000 becomes 6600.
// The comparison is done in 64 bits, and the narrowing comes after the cap.
std::int32_t Capped(std::int64_t price, std::int64_t room) {
  if (room > 0) price = std::min(price, room * 6 / 10);
  return static_cast<std::int32_t>(price);
}

}  // namespace

// Takes the maximum over all rows, so their order does not matter here. A building that no row
// lists still gets 1, which makes Definitions give it a single level.
std::int32_t HighestLevel(Data::BuildingID id) {
  const auto name = Data::NameOf(id);
  std::int32_t top = 1;
  if (!name) return top;
  for (const Data::BuildingAvailability& row : Data::buildingAvailability())
    if (row.buildings)
      for (const Data::BuildingCount& count : *row.buildings)
        if (count.id == *name) top = std::max(top, count.maxLevel);
  return top;
}

// Expands the three tables into one entry per kind and level. Apart from the running ids the
// entries don't depend on each other, and combat values such as damage are left to the Apply
// functions.
Data::InitializationData Definitions() {
  Data::InitializationData init;
  // Runs on across kinds and levels, so the ids depend on the row order and on each kind's highest
  // level: a change to either renumbers the buildings that follow.
  std::int64_t databaseID = 1;
  for (const BuildingRow& k : kBuildings) {
    const auto name = Data::NameOf(k.id);
    // A kind without a name is left out before any id is used for it, so it leaves no gap in the
    // numbering.
    if (!name) continue;
    const std::int32_t top = HighestLevel(k.id);
    for (std::int32_t level = 1; level <= top; ++level) {
      Data::ServerBuilding b;
      b.id = std::string(*name);
      b.level = level;
      b.databaseID = databaseID++;
      // An upgrade of the town hall is paid for while it still has the level below, so that
      // level's room counts. The max keeps level 1 from asking for town-hall level 0.
      const Room room = RoomAt(k.id == B::townhall ? std::max(level - 1, 1) : FirstTownHallFor(k.id, level));
      // Being 64-bit, this makes the products below 64-bit too, so they can't overflow before
      // Capped cuts them down.
      const std::int64_t squared = std::int64_t{level} * level;
      // Before the cap an archer tower of level 3 costs 1000 x 9 = 9000 gold and a town hall of
      // level 3 costs 1000 x 2 x 2 = 4000. The town hall's first level is free.
      b.requiredGold = Capped(k.id == B::townhall ? 1000 * (level - 1) * (level - 1) : k.gold * squared, room.gold);
      b.requiredElixir = Capped(k.elixir * squared, room.elixir);
      b.requiredDarkElixir = Capped(k.dark * squared, room.dark);
      b.columns = k.size;
      b.rows = k.size;
      // A cannon takes 20 seconds at level 1, then 20 x 6 x 2 = 240 at level 2 and 360 at level 3.
      // Kinds with a time of 0 stay instant at each level.
      b.buildTime = level == 1 ? k.buildTime : k.buildTime * 6 * level;
      b.gainedXp = 5 * level;
      // Replaces the time set above, which is 0 for the town hall at any level: an hour per level
      // from level 2 on, so 7200 seconds for level 2.
      if (k.id == B::townhall) b.buildTime = level == 1 ? 0 : 3600 * level;
      init.serverBuildings.push_back(b);
    }
  }
  for (const UnitRow& k : kUnits) {
    for (std::int32_t level = 1; level <= kUnitLevels; ++level) {
      Data::ServerUnit u;
      u.id = k.id;
      u.level = level;
      // Linear and without a storage cap, unlike buildings: a barbarian costs 25 at level 1 and 75
      // at level 3.
      u.requiredElixir = k.elixir * level;
      u.requiredDarkElixir = k.dark * level;
      u.trainTime = k.trainTime;
      // A barbarian of level 3 has 45 + 8 x 2 = 61. ApplyUnitStats sets no health, so this is
      // where the growth is applied.
      u.health = k.health + k.healthStep * (level - 1);
      u.housing = k.housing;
      // Level 1 needs no research, so its research fields keep their defaults.
      if (level > 1) {
        u.researchTime = 600 * level;
        // Only one of the two prices is set. Level 3 costs 50 x 9 = 450 dark elixir or 3000 x 9 =
        // 27000 elixir.
        if (IsDarkUnit(k)) u.researchDarkElixir = 50 * level * level;
        else u.researchElixir = 3000 * level * level;
        u.researchXp = 10 * level;
      }
      init.serverUnits.push_back(u);
    }
  }
  // Counted apart from the buildings, so a spell and a building can have the same databaseID.
  std::int64_t spellID = 1;
  for (const SpellRow& k : kSpells) {
    for (std::int32_t level = 1; level <= kSpellLevels; ++level) {
      Data::ServerSpell s;
      s.databaseID = spellID++;
      s.id = k.id;
      s.level = level;
      // The brewing price does not depend on the level; a higher level costs more only in
      // research.
      s.requiredElixir = k.elixir;
      s.requiredDarkElixir = k.dark;
      s.brewTime = k.brewTime;
      s.housing = k.housing;
      s.radius = k.radius;
      s.pulsesCount = k.pulses;
      s.pulsesDuration = k.pulseSeconds;
      // The factor is 1 at level 1 and 1.3 at level 3, which takes lightning from 150 to 195 a
      // pulse.
      const float growth = 1.0f + 0.15f * static_cast<float>(level - 1);
      s.pulsesValue = k.value * growth;
      // Left out of the growth: rage goes from 0.3 to 0.39 in its first value by level 3 while
      // this one stays 1.
      s.pulsesValue2 = k.value2;
      if (level > 1) {
        s.researchTime = 600 * level;
        if (k.dark > 0) s.researchDarkElixir = 50 * level * level;
        else s.researchElixir = 3000 * level * level;
        s.researchXp = 10 * level;
      }
      init.serverSpells.push_back(s);
    }
  }
  return init;
}

// Overwrites the building's stats from its id and level, so it has to run again after a level
// change. Health is set to the full value for the level, whatever it was before. Calling it twice
// gives the same result.
void ApplyLevelStats(Data::Building& b) {
  const BuildingRow* row = RowOf(b.id);
  if (!row) return;
  // A level below 1 counts as 1 for the calculation, and b.level itself is not changed. Level 0
  // would otherwise give only three quarters of the health.
  const std::int32_t level = std::max<std::int32_t>(b.level, 1);
  // The division comes after the multiplication and rounds down: a cannon of level 3 has 420 + 420
  // x 2 / 4 = 630, a wall of level 2 has 375.
  b.health = Grown(row->health, level);
  // Growth is measured from level 1 and does not compound: a cannon of level 3 does 9 x 1.3 = 11.7
  // a shot. Speed and ranges below are the same at each level.
  b.damage = row->damage * (1.0f + 0.15f * static_cast<float>(level - 1));
  b.speed = row->speed;
  b.radius = row->radius;
  b.targetType = row->target;
  b.blindRange = row->blindRange;
  b.splashRange = row->splashRange;
  // Kinds without a projectile speed in the table, such as the hidden tesla, keep what the
  // building held before.
  b.rangedSpeed = row->rangedSpeed > 0.0f ? row->rangedSpeed : b.rangedSpeed;
  b.goldCapacity = row->goldCapacity * level;
  b.elixirCapacity = row->elixirCapacity * level;
  b.darkCapacity = row->darkCapacity * level;
  // Has to follow the line above, which yields 0 for the town hall. Dark elixir fits from level 3
  // on: 500 there and 1500 at level 5.
  if (b.id == B::townhall) b.darkCapacity = level >= 3 ? 500 * (level - 2) : 0;
  // An army camp of level 4 holds 20 + 10 x 3 = 50, while a clan castle of level 3 holds 10 x 3 =
  // 30.
  b.capacity = b.id == B::armycamp ? row->capacity + 10 * (level - 1) : row->capacity * level;
}

// Fills the combat values and housing from the unit's id and level. Health is not touched, so
// callers need it from elsewhere. An id without a row leaves the unit as it is.
void ApplyUnitStats(Data::Unit& u) {
  const UnitRow* row = RowOf(u.id);
  if (!row) return;
  const std::int32_t level = std::max<std::int32_t>(u.level, 1);
  u.hosing = row->housing;
  u.moveSpeed = row->moveSpeed;
  u.attackSpeed = row->attackSpeed;
  u.attackRange = row->attackRange;
  // Linear like the buildings' damage but steeper: a giant of level 5 does 11 x 1.8 = 19.8.
  u.damage = row->damage * (1.0f + 0.2f * static_cast<float>(level - 1));
  u.splashRange = row->splashRange;
  // As with buildings, a 0 in the table keeps the unit's present value.
  u.rangedSpeed = row->rangedSpeed > 0.0f ? row->rangedSpeed : u.rangedSpeed;
  u.priority = row->priority;
  u.movement = row->movement;
  u.priorityMultiplier = row->priorityMultiplier;
}

}  // namespace DevServer::Requests
