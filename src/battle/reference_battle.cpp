/*
 * Builds a fixed base, runs a scripted attack or a recorded one against it, and reduces the
 * battle's state to one hash. Constant tables give the combat values. BaseRecords turns a
 * town-hall row into placed building records, and SetUp loads them into a Battle. RunScripted lets
 * an Attacker add units and spells before each ExecuteFrame and records what was accepted; Replay
 * feeds such a recording back at the same frame numbers. Both hash the state after a frame when
 * asked to and end in Finish, so equal inputs can be compared by their digests.
 */
#include "battle/reference_battle.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "battle/battle_buildings.h"
#include "data/building_limits.h"
#include "data/enums.h"
#include "data/numeric.h"
#include "data/settings.h"

namespace ReferenceBattle {

namespace {

using Data::BuildingID;
using Data::BuildingTargetType;
using Data::SpellID;
using Data::TargetPriority;
using Data::UnitID;
using Data::UnitMoveType;

// Selects the limits row that BaseRecords lays out. The choice is tied to two tables here: kCore
// must not ask for more of a kind than the row allows, and kKinds needs an entry for each non-trap
// kind that the row names. At level 10 the core uses up all 3 xbows and both infernotowers.
constexpr std::int32_t kTownhallLevel = 10;

// Combat values per kind; the server sends these with each record, the table stands in for it.
struct KindDefinition {
  // The search key for FindKind, which returns the first match, so an id should stand in the table
  // once.
  BuildingID id;
  // At most 4 by 4, because BaseRecords places buildings in slots 4 cells apart without checking
  // for overlap.
  std::int32_t columns, rows;
  std::int32_t health;  // at level 1; grows by a tenth per level
  float damage, speed, radius;
  BuildingTargetType targetType;
  float blindRange, splashRange, rangedSpeed;
  std::int32_t gold, elixir, dark;  // stored amounts
};

constexpr BuildingTargetType kNone = BuildingTargetType::none;
constexpr BuildingTargetType kGround = BuildingTargetType::ground;
constexpr BuildingTargetType kAir = BuildingTargetType::air;
constexpr BuildingTargetType kAll = BuildingTargetType::all;

constexpr KindDefinition kKinds[] = {
    {BuildingID::townhall, 4, 4, 1500, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 120000, 110000, 9000},
    {BuildingID::buildershut, 2, 2, 250, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 0, 0, 0},
    {BuildingID::goldmine, 3, 3, 400, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 21000, 0, 0},
    {BuildingID::elixirmine, 3, 3, 400, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 0, 19000, 0},
    {BuildingID::darkelixirmine, 3, 3, 500, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 0, 0, 1300},
    {BuildingID::goldstorage, 3, 3, 900, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 250000, 0, 0},
    {BuildingID::elixirstorage, 3, 3, 900, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 0, 240000, 0},
    {BuildingID::darkelixirstorage, 3, 3, 1400, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 0, 0, 30000},
    {BuildingID::clancastle, 3, 3, 1200, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 0, 0, 0},
    {BuildingID::armycamp, 4, 4, 250, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 0, 0, 0},
    {BuildingID::barracks, 3, 3, 400, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 0, 0, 0},
    {BuildingID::darkbarracks, 3, 3, 450, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 0, 0, 0},
    {BuildingID::laboratory, 3, 3, 450, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 0, 0, 0},
    {BuildingID::spellfactory, 3, 3, 350, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 0, 0, 0},
    {BuildingID::darkspellfactory, 3, 3, 350, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 0, 0, 0},
    {BuildingID::kingaltar, 3, 3, 250, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 0, 0, 0},
    {BuildingID::qeenaltar, 3, 3, 250, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 0, 0, 0},
    // Defences: projectiles, instant hits, splash, a blind range and a fast-firing tower.
    {BuildingID::cannon, 3, 3, 500, 35.0f, 0.8f, 9.0f, kGround, 0.0f, 0.0f, 12.0f, 0, 0, 0},
    {BuildingID::archertower, 3, 3, 480, 22.0f, 1.0f, 10.0f, kAll, 0.0f, 0.0f, 14.0f, 0, 0, 0},
    {BuildingID::mortor, 3, 3, 450, 40.0f, 5.0f, 11.0f, kGround, 4.0f, 1.5f, 4.0f, 0, 0, 0},
    {BuildingID::airdefense, 3, 3, 500, 160.0f, 1.0f, 10.0f, kAir, 0.0f, 0.0f, 10.0f, 0, 0, 0},
    {BuildingID::wizardtower, 3, 3, 520, 25.0f, 1.3f, 7.0f, kAll, 0.0f, 1.0f, 8.0f, 0, 0, 0},
    {BuildingID::airsweeper, 2, 2, 500, 5.0f, 5.0f, 15.0f, kAir, 1.0f, 0.0f, 6.0f, 0, 0, 0},
    {BuildingID::hiddentesla, 2, 2, 450, 30.0f, 0.6f, 6.0f, kAll, 0.0f, 0.0f, 0.0f, 0, 0, 0},
    {BuildingID::bombtower, 3, 3, 700, 25.0f, 1.1f, 6.0f, kGround, 0.0f, 1.5f, 0.0f, 0, 0, 0},
    {BuildingID::xbow, 3, 3, 1000, 9.0f, 0.128f, 11.5f, kAll, 0.0f, 0.0f, 20.0f, 0, 0, 0},
    {BuildingID::infernotower, 2, 2, 900, 2.0f, 0.02f, 9.0f, kAll, 0.0f, 0.0f, 0.0f, 0, 0, 0},
    {BuildingID::wall, 1, 1, 700, 0.0f, 0.0f, 0.0f, kNone, 0.0f, 0.0f, 0.0f, 0, 0, 0},
};

// Linear search that returns a pointer into the constant table, so the result stays valid for the
// whole program. Null means the kind has no reference values; BuildingRecord passes that on as
// nullopt, while BaseRecords asserts against it.
const KindDefinition* FindKind(BuildingID id) {
  for (const KindDefinition& k : kKinds) {
    if (k.id == id) return &k;
  }
  return nullptr;
}

// A range test on the enumerator values: it relies on the trap kinds lying together between boomb
// and skeletontrap, with no other kind among them.
bool IsTrap(BuildingID id) {
  const auto v = static_cast<std::int32_t>(id);
  return v >= static_cast<std::int32_t>(BuildingID::boomb) && v <= static_cast<std::int32_t>(BuildingID::skeletontrap);
}

// The core inside the ring, one kind per 4-cell slot, rows of y 14, 18, 22 and 26.
constexpr BuildingID kCore[4][4] = {
    {BuildingID::infernotower, BuildingID::xbow, BuildingID::airdefense, BuildingID::mortor},
    {BuildingID::elixirstorage, BuildingID::goldstorage, BuildingID::wizardtower, BuildingID::xbow},
    {BuildingID::airdefense, BuildingID::darkelixirstorage, BuildingID::townhall, BuildingID::elixirstorage},
    {BuildingID::wizardtower, BuildingID::xbow, BuildingID::goldstorage, BuildingID::infernotower},
};
// Lowest and highest cell of the wall ring on both axes, walls included. The core starts 2 cells
// inside it and spans cells 14 to 29, which leaves a gap to the walls on each side.
constexpr std::int32_t kRingLow = 12;
constexpr std::int32_t kRingHigh = 32;
// Slot spacing in cells, equal to the widest building (4), so neighbours in adjacent slots can
// touch but not overlap.
constexpr std::int32_t kPitch = 4;
// From this frame on the script counts as finished even if a spell was refused or never found its
// moment. Without it, Done could stay false until the battle's time ran out.
constexpr std::int32_t kLastSpellFrame = 900;

Data::Building MakeRecord(const KindDefinition& def, std::int32_t level, std::int32_t x, std::int32_t y) {
  Data::Building b;
  b.id = def.id;
  b.level = level;
  b.x = x;
  b.y = y;
  b.columns = def.columns;
  b.rows = def.rows;
  // Multiplies before dividing, since level / 10 alone would be 0 below level 10. A cannon (500)
  // at level 13 gets 500 + 6500 / 10 = 1150, and one at level 1 gets 550.
  b.health = def.health + def.health * level / 10;
  b.damage = def.damage;
  b.speed = def.speed;
  b.radius = def.radius;
  b.targetType = def.targetType;
  b.blindRange = def.blindRange;
  b.splashRange = def.splashRange;
  b.rangedSpeed = def.rangedSpeed;
  b.goldStorage = def.gold;
  b.elixirStorage = def.elixir;
  b.darkStorage = def.dark;
  return b;
}

// ---------------------------------------------------------------------------------------------
// Digest

class Hasher {
 public:
  // Xor first, then multiply; the order is what makes this the 1a variant. The product wraps
  // modulo 2^64, which is well defined for an unsigned type.
  void Byte(std::uint8_t b) {
    hash_ ^= b;
    hash_ *= 0x100000001b3ULL;
  }
  void U64(std::uint64_t v) {
    // Takes the bytes by shifting, lowest first, so the digest doesn't depend on the byte order of
    // the machine.
    for (int i = 0; i < 8; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void I32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void I64(std::int64_t v) { U64(static_cast<std::uint64_t>(v)); }
  // Hashes the exact bit pattern, so a difference in the last bit shows, and 0.0 and -0.0 count as
  // different. The detour through a signed integer loses no bits.
  void F32(float v) { I32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }
  void F64(double v) { U64(std::bit_cast<std::uint64_t>(v)); }
  void Bool(bool v) { Byte(v ? 1 : 0); }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// ---------------------------------------------------------------------------------------------
// The scripted attacker

enum class Side { west, south, north, east };

// One entry of the attack script. A wave goes at the first frame from `earliest` on at which few
// enough units live, or at `latest` regardless. Equal frames, as in {40, 40, 1000, ...}, make it
// go at a fixed time.
struct Wave {
  std::int32_t earliest;  // frame
  std::int32_t latest;    // frame by which it goes whatever the state
  std::int32_t maxAlive;  // goes once at most this many units are alive
  Side side;
  std::vector<std::pair<UnitID, std::int32_t>> units;  // kind, count
};

}  // namespace

// Any x and y are accepted here; nothing checks them against the grid or against other buildings.
std::optional<Data::Building> BuildingRecord(BuildingID id, std::int32_t level, std::int32_t x, std::int32_t y) {
  const KindDefinition* def = FindKind(id);
  if (def == nullptr) return std::nullopt;
  return MakeRecord(*def, level, x, y);
}

Data::Unit UnitRecord(UnitID id, std::int64_t databaseID) {
  Data::Unit u;
  u.id = id;
  u.databaseID = databaseID;
  u.trained = true;
  u.ready = true;
  u.level = 5;
  // The neutral multiplier, set before the switch so that only kinds with a preference need to
  // override it.
  u.priorityMultiplier = 1.0f;
  switch (id) {
    case UnitID::barbarian:  // melee, no range: walks to the corner
      u.hosing = 1, u.health = 120, u.moveSpeed = 2.0f, u.attackSpeed = 1.0f, u.attackRange = 0.0f;
      u.damage = 26.0f, u.rangedSpeed = 0.0f, u.priority = TargetPriority::all;
      break;
    case UnitID::goblin:
      u.hosing = 1, u.health = 70, u.moveSpeed = 3.2f, u.attackSpeed = 1.0f, u.attackRange = 0.0f;
      u.damage = 22.0f, u.rangedSpeed = 0.0f, u.priority = TargetPriority::resources;
      u.priorityMultiplier = 2.0f;
      break;
    case UnitID::archer:  // ranged, stops in range and shoots projectiles
      u.hosing = 1, u.health = 45, u.moveSpeed = 3.0f, u.attackSpeed = 1.0f, u.attackRange = 3.5f;
      u.damage = 20.0f, u.rangedSpeed = 10.0f, u.priority = TargetPriority::all, u.splashRange = 0.5f;
      break;
    case UnitID::giant:
      u.hosing = 5, u.health = 900, u.moveSpeed = 1.5f, u.attackSpeed = 2.0f, u.attackRange = 1.0f;
      u.damage = 55.0f, u.rangedSpeed = 0.0f, u.priority = TargetPriority::defenses, u.splashRange = 1.5f;
      u.priorityMultiplier = 1.5f;
      break;
    case UnitID::wallbreaker:
      u.hosing = 2, u.health = 40, u.moveSpeed = 3.0f, u.attackSpeed = 1.0f, u.attackRange = 0.0f;
      u.damage = 30.0f, u.rangedSpeed = 0.0f, u.priority = TargetPriority::walls;
      u.priorityMultiplier = 40.0f;
      break;
    case UnitID::healer:  // flies, heals ground units around its target
      u.hosing = 14, u.health = 500, u.moveSpeed = 2.0f, u.attackSpeed = 0.7f, u.attackRange = 5.0f;
      u.damage = 45.0f, u.rangedSpeed = 0.0f, u.priority = TargetPriority::none, u.movement = UnitMoveType::fly;
      break;
    case UnitID::balloon:
      u.hosing = 5, u.health = 400, u.moveSpeed = 1.3f, u.attackSpeed = 3.0f, u.attackRange = 0.0f;
      u.damage = 120.0f, u.rangedSpeed = 0.0f, u.priority = TargetPriority::defenses;
      u.movement = UnitMoveType::fly;
      break;
    case UnitID::minion:
      u.hosing = 2, u.health = 60, u.moveSpeed = 4.0f, u.attackSpeed = 1.0f, u.attackRange = 2.75f;
      u.damage = 35.0f, u.rangedSpeed = 12.0f, u.priority = TargetPriority::all, u.movement = UnitMoveType::fly;
      break;
    // Without asserts an unlisted kind falls through and returns with only the common fields above
    // filled in.
    default: assert(false && "no reference values for this unit kind"); break;
  }
  return u;
}

Data::Spell SpellRecord(SpellID id, std::int64_t databaseID) {
  Data::Spell s;
  s.id = id;
  s.databaseID = databaseID;
  s.level = 4;
  s.brewed = true;
  s.ready = true;
  Data::ServerSpell server;
  server.id = id;
  server.level = 4;
  // Depends on the kind alone, so two casts of the same kind share a server id while their own
  // databaseID differs.
  server.databaseID = 900 + static_cast<std::int64_t>(id);
  switch (id) {
    case SpellID::lightning:
      server.radius = 2.0f, server.pulsesCount = 6, server.pulsesDuration = 0.4f, server.pulsesValue = 120.0f;
      break;
    case SpellID::healing:
      server.radius = 5.0f, server.pulsesCount = 12, server.pulsesDuration = 0.3f, server.pulsesValue = 15.0f;
      break;
    case SpellID::rage:
      server.radius = 5.0f, server.pulsesCount = 20, server.pulsesDuration = 0.5f, server.pulsesValue = 0.3f;
      // Rage is the one kind here that sets a second pulse value.
      server.pulsesValue2 = 0.5f;
      break;
    case SpellID::freeze: server.radius = 3.5f, server.pulsesCount = 10, server.pulsesDuration = 0.5f; break;
    default: assert(false && "no reference values for this spell kind"); break;
  }
  s.housing = 1;
  s.server = server;
  return s;
}

namespace {

// Turns a world position into the base cell that CastSpell expects. World positions map to battle
// cells, which lie battleGridOffset further along both axes than base cells, hence the
// subtraction. The clamp keeps the result within the base plus its margin, which is battle cells 0
// to gridSize + 2 * battleGridOffset - 1.
Battle::BattleVector2Int BaseCellOf(Battle::BattleVector2 position) {
  const Battle::BattleVector2Int cell = Battle::WorldToGridPosition(position);
  const auto clampBase = [](std::int32_t v) {
    const std::int32_t low = -Data::battleGridOffset;
    const std::int32_t high = Data::gridSize + Data::battleGridOffset - 1;
    return v < low ? low : (v > high ? high : v);
  };
  return {clampBase(Numeric::WrappingSub(cell.x, Data::battleGridOffset)),
          clampBase(Numeric::WrappingSub(cell.y, Data::battleGridOffset))};
}

// Plays the script against one battle. It keeps a reference, so the battle must outlive it, and
// Act must run once before each ExecuteFrame. Its decisions depend only on the battle's state and
// its own counters, which keeps a run repeatable.
class Attacker {
 public:
  explicit Attacker(Battle& battle) : battle_(battle) {
    // Waves go strictly in this order. Together they hold 110 units and 200 housing space: 20, 26,
    // 20 and 14 from the west, then 50, 34 and 36 from the other sides.
    waves_ = {
        {1, 1, 1000, Side::west, {{UnitID::giant, 4}}},
        {3, 3, 1000, Side::west, {{UnitID::barbarian, 18}, {UnitID::wallbreaker, 4}}},
        {40, 40, 1000, Side::west, {{UnitID::archer, 20}}},
        {60, 60, 1000, Side::west, {{UnitID::healer, 1}}},
        {200,
         500,
         12,
         Side::south,
         {{UnitID::giant, 4}, {UnitID::barbarian, 18}, {UnitID::goblin, 4}, {UnitID::wallbreaker, 4}}},
        {260, 700, 20, Side::north, {{UnitID::archer, 20}, {UnitID::healer, 1}}},
        {400, 900, 15, Side::east, {{UnitID::balloon, 4}, {UnitID::minion, 8}}},
    };
  }

  // Deployments for the frame about to run; recorded as the battle screen records them.
  void Act(std::vector<Data::BattleFrame>& played) {
    // ExecuteFrame has not run yet, so the coming frame is one past the count.
    const std::int32_t frame = battle_.frameCount + 1;
    // Counted once, before the loop, so a wave sent in this call does not hold back the next one
    // in the same call.
    const std::int32_t alive = AliveUnits();
    while (nextWave_ < waves_.size()) {
      const Wave& w = waves_[nextWave_];
      // Stops at the first wave that is not due, so a waiting wave also holds back those behind
      // it. The fifth wave with 13 units alive at frame 200 waits; it goes when 12 or fewer are
      // left, or at frame 500 whatever the number.
      if (frame < w.earliest || (alive > w.maxAlive && frame < w.latest)) break;
      Deploy(w, played);
      ++nextWave_;
    }
    // Spells come after units. Replay adds them in the same order within a frame, and the two must
    // stay alike for the digests to match.
    CastSpells(frame, played);
  }

  // Nothing left to deploy: every wave sent, and every spell cast or its chance gone.
  bool Done() const {
    // spellsCast_ counts accepted casts only, so one refused or skipped spell keeps it below 4 and
    // leaves the frame limit to decide.
    return nextWave_ >= waves_.size() && (spellsCast_ == 4 || battle_.frameCount >= kLastSpellFrame);
  }

 private:
  std::int32_t AliveUnits() const {
    std::int32_t n = 0;
    for (const Battle::Unit& u : battle_._units) n += u.health > 0.0f ? 1 : 0;
    // Units just added wait in _unitsToAdd and are not in _units yet; leaving them out would make
    // the attack look weaker than it is.
    return n + static_cast<std::int32_t>(battle_._unitsToAdd.size());
  }

  // Spreads the k-th unit of a wave along one side, just outside the base, in two alternating
  // rows. Since 5 and 33 share no factor, `along` takes 33 different values from 6 to 38 before it
  // repeats: k = 0, 1, 2 give 6, 11, 16 and k = 7 gives 8. The largest wave has 30 units, so no
  // cell is used twice within a wave.
  static Battle::BattleVector2Int SideCell(Side side, std::int32_t k) {
    const std::int32_t along = 6 + (k * 5) % 33;
    const std::int32_t outer = k % 2 == 0 ? -2 : -1;
    switch (side) {
      case Side::west: return {outer, along};
      // Mirrors the two rows to the far side: outer -2 becomes gridSize + 1 and outer -1 becomes
      // gridSize.
      case Side::east: return {Data::gridSize + 1 + (outer + 2) * -1, along};
      case Side::north: return {along, outer};
      case Side::south: return {along, Data::gridSize + 1 + (outer + 2) * -1};
    }
    return {outer, along};
  }

  void Deploy(const Wave& wave, std::vector<Data::BattleFrame>& played) {
    // Runs on across the kinds of a wave, so the second kind continues along the side instead of
    // starting on the first kind's cells.
    std::int32_t k = 0;
    for (const auto& [kind, count] : wave.units) {
      for (std::int32_t i = 0; i < count; ++i, ++k) {
        Battle::BattleVector2Int cell = SideCell(wave.side, k);
        // A unit whose cell is refused is dropped, not moved elsewhere or tried again. Testing
        // first also means it uses up no unit id, though its k is spent.
        if (!battle_.CanAddUnit(cell.x, cell.y)) continue;
        DeployUnit(battle_, UnitRecord(kind, nextUnitId_++), cell, played);
      }
    }
  }

  void Cast(SpellID id, Battle::BattleVector2 at, std::vector<Data::BattleFrame>& played) {
    const Battle::BattleVector2Int cell = BaseCellOf(at);
    // The id follows from the number of accepted casts, so ids run from 7000 without gaps. The
    // callers set their flag whether or not the cast was accepted, which gives each spell a single
    // try.
    if (!CastSpell(battle_, SpellRecord(id, 7000 + spellsCast_), cell, played)) return;
    ++spellsCast_;
  }

  // Centre of the living ground units, or of the injured ones.
  std::optional<Battle::BattleVector2> Centre(bool injuredOnly, std::int32_t minimum) const {
    float sx = 0.0f, sy = 0.0f;
    std::int32_t n = 0;
    for (const Battle::Unit& u : battle_._units) {
      if (!(u.health > 0.0f) || u.unit.movement == UnitMoveType::fly) continue;
      // Injured means below the health of the unit's own record.
      if (injuredOnly && !(u.health < static_cast<float>(u.unit.health))) continue;
      sx += u.position.x;
      sy += u.position.y;
      ++n;
    }
    if (n < minimum) return std::nullopt;
    return Battle::BattleVector2{sx / static_cast<float>(n), sy / static_cast<float>(n)};
  }

  // Takes the first match in the battle's building order, not the nearest one. With `shooting`
  // set, a building without a target (negative index) is passed over.
  std::optional<Battle::BattleVector2> FirstLive(BuildingID id, bool shooting) const {
    for (const Battle::Building& b : battle_._buildings) {
      if (b.building.id != id || !(b.health > 0.0f)) continue;
      if (shooting && b.target < 0) continue;
      return b.worldCenterPosition;
    }
    return std::nullopt;
  }

  void CastSpells(std::int32_t frame, std::vector<Data::BattleFrame>& played) {
    // Rage waits for a crowd of at least 8 living ground units.
    if (!rage_ && frame >= 60) {
      if (const auto c = Centre(false, 8)) {
        Cast(SpellID::rage, *c, played);
        rage_ = true;
      }
    }
    // Healing waits until at least 5 ground units are hurt.
    if (!healing_ && frame >= 120) {
      if (const auto c = Centre(true, 5)) {
        Cast(SpellID::healing, *c, played);
        healing_ = true;
      }
    }
    if (!freeze_ && frame >= 150) {
      // Prefers a defence that is firing: an infernotower first, then an xbow. From frame 400 an
      // idle xbow will do, so that the spell is not held back forever.
      auto at = FirstLive(BuildingID::infernotower, true);
      if (!at) at = FirstLive(BuildingID::xbow, true);
      if (!at && frame >= 400) at = FirstLive(BuildingID::xbow, false);
      if (at) {
        Cast(SpellID::freeze, *at, played);
        freeze_ = true;
      }
    }
    if (!lightning_ && frame >= 250) {
      auto at = FirstLive(BuildingID::airdefense, false);
      if (!at) at = FirstLive(BuildingID::townhall, false);
      if (at) Cast(SpellID::lightning, *at, played);
      // Set even when no target was left, unlike the other three flags: lightning gets its one
      // chance at the first call from frame 250 on.
      lightning_ = true;
    }
  }

  Battle& battle_;
  std::vector<Wave> waves_;
  // Index of the next wave to send; it only grows, and reaching waves_.size() means all have gone.
  size_t nextWave_ = 0;
  std::int64_t nextUnitId_ = 5000;
  std::int32_t spellsCast_ = 0;
  // Each flag means the spell has had its try, not that the battle accepted it.
  bool rage_ = false, healing_ = false, freeze_ = false, lightning_ = false;
};

// battleFrameRate is used as the length of one frame, so the product is the battle time elapsed so
// far.
bool TimeLeft(const Battle& battle) {
  return Data::battleFrameRate * static_cast<float>(battle.frameCount) < battle.duration;
}

// Compares with a tolerance because shares such as 1/82 need not add up to exactly 1.0. One
// building left standing is about 0.012 short, far more than 0.0001, so it is not mistaken for
// full destruction.
bool Destroyed(const Battle& battle) { return !(std::abs(battle.percentage - 1.0) > 0.0001); }

// Finds or opens the entry for the coming frame, so several deployments before one ExecuteFrame
// share an entry. It looks only at the last entry, which works because frameCount never falls
// while one battle is recorded. The reference is good until `played` grows again.
Data::BattleFrame& FrameFor(const Battle& battle, std::vector<Data::BattleFrame>& played) {
  const std::int32_t frame = battle.frameCount + 1;
  if (played.empty() || played.back().frame != frame) {
    Data::BattleFrame f;
    f.frame = frame;
    played.push_back(f);
  }
  return played.back();
}

}  // namespace

bool DeployUnit(Battle& battle, const Data::Unit& unit, Battle::BattleVector2Int cell,
                std::vector<Data::BattleFrame>& played) {
  // Asks the battle first, so a refusal leaves no empty frame entry behind.
  if (!battle.AddUnit(unit, cell.x, cell.y)) return false;
  Data::BattleFrameUnit entry;
  entry.id = unit.databaseID;
  entry.x = cell.x;
  entry.y = cell.y;
  // Replay needs the record itself, as it skips entries that carry none.
  entry.unit = unit;
  FrameFor(battle, played).units.push_back(entry);
  return true;
}

bool CastSpell(Battle& battle, const Data::Spell& spell, Battle::BattleVector2Int cell,
               std::vector<Data::BattleFrame>& played) {
  if (!battle.AddSpell(spell, cell.x, cell.y)) return false;
  Data::BattleFrameSpell entry;
  entry.id = spell.databaseID;
  entry.x = cell.x;
  entry.y = cell.y;
  entry.spell = spell;
  FrameFor(battle, played).spells.push_back(entry);
  return true;
}

// Leaves frameDigests and frames_played alone; those are filled while the battle runs.
void Finish(const Battle& battle, Outcome& out) {
  out.frames = battle.frameCount;
  out.finalDigest = StateDigest(battle);
  out.stars = battle.stars();
  out.percentage = battle.percentage;
  out.loot = battle.GetlootedResources();
  out.unitsDeployed = battle.unitsDeployed;
  // Adds up the counters of both path searches. They are not part of StateDigest, so a change in
  // how many answers come from memory does not alter the digest by itself.
  out.pathSearches = battle.search->Searches() + battle.unlimitedSearch->Searches();
  out.pathSearchesFromMemory = battle.search->MemoryHits() + battle.unlimitedSearch->MemoryHits();
}

// Lays out the base in three steps: the core from kCore, the rest of the row over the outer slots,
// then the wall ring. The order of the records is part of the result, since ids follow it and the
// digest visits buildings in the battle's order. At level 10 this gives 16 core buildings, 66
// outer ones and 80 walls.
std::vector<Data::Building> BaseRecords() {
  const std::optional<Data::BuildingAvailability> row = Data::GetTownHallLimits(kTownhallLevel);
  assert(row && row->buildings);

  std::vector<Data::Building> records;
  std::int32_t wallLevel = 1;
  // Remaining counts per kind, in the row's order, after the core takes its share.
  std::vector<std::pair<const KindDefinition*, std::int32_t>> remaining;  // def, level
  // Runs parallel to `remaining`: the same index means the same kind, so both must be appended to
  // together.
  std::vector<std::int32_t> counts;
  for (const Data::BuildingCount& entry : *row->buildings) {
    const std::optional<BuildingID> id = Data::EnumFromName<BuildingID>(entry.id);
    if (!id || IsTrap(*id)) continue;
    if (*id == BuildingID::wall) {
      // Only the level of the walls is taken from the row; their number follows from the ring, not
      // from the limit.
      wallLevel = entry.maxLevel;
      continue;
    }
    const KindDefinition* def = FindKind(*id);
    assert(def != nullptr);
    remaining.emplace_back(def, entry.maxLevel);
    counts.push_back(entry.count);
  }
  // Uses up one building of a kind and returns its definition and level, or nullopt when the row
  // has none left. What it leaves in `counts` becomes the outer buildings.
  const auto take = [&](BuildingID id) -> std::optional<std::pair<const KindDefinition*, std::int32_t>> {
    for (size_t i = 0; i < remaining.size(); ++i) {
      if (remaining[i].first->id == id && counts[i] > 0) {
        --counts[i];
        return remaining[i];
      }
    }
    return std::nullopt;
  };

  for (std::int32_t j = 0; j < 4; ++j) {
    for (std::int32_t i = 0; i < 4; ++i) {
      const auto kind = take(kCore[j][i]);
      assert(kind);
      records.push_back(MakeRecord(*kind->first, kind->second, kRingLow + 2 + i * kPitch, kRingLow + 2 + j * kPitch));
    }
  }

  // The rest spread over the slots outside the ring: item k goes to slot 7k mod n.
  std::vector<std::pair<std::int32_t, std::int32_t>> slots;
  for (std::int32_t sy = 0; sy + 3 < Data::gridSize; sy += kPitch) {
    for (std::int32_t sx = 0; sx + 3 < Data::gridSize; sx += kPitch) {
      // A slot covers cells sx to sx + 3. One at 8 ends at 11 and stays clear of the ring at 12,
      // while one at 32 still touches it; both axes must overlap for the slot to be dropped.
      const bool touchesRing = sx + 3 >= kRingLow && sx <= kRingHigh && sy + 3 >= kRingLow && sy <= kRingHigh;
      if (!touchesRing) slots.emplace_back(sx, sy);
    }
  }
  std::vector<std::pair<const KindDefinition*, std::int32_t>> outer;
  for (size_t i = 0; i < remaining.size(); ++i) {
    for (std::int32_t c = 0; c < counts[i]; ++c) outer.push_back(remaining[i]);
  }
  assert(outer.size() <= slots.size());
  for (size_t k = 0; k < outer.size(); ++k) {
    // Stepping by 7 scatters buildings of one kind instead of lining them up. No slot is used
    // twice as long as the number of slots is not a multiple of 7 and there are no more buildings
    // than slots.
    const auto& slot = slots[(k * 7) % slots.size()];
    records.push_back(MakeRecord(*outer[k].first, outer[k].second, slot.first, slot.second));
  }

  // Every building but the walls carries an equal share of the destruction.
  const double share = 1.0 / static_cast<double>(records.size());
  for (Data::Building& b : records) b.percentage = share;

  const KindDefinition* wall = FindKind(BuildingID::wall);
  for (std::int32_t x = kRingLow; x <= kRingHigh; ++x) {
    for (std::int32_t y = kRingLow; y <= kRingHigh; ++y) {
      // Keeps only the edge of the 21 by 21 square, and visits each corner once: 4 * 20 = 80
      // walls.
      if (x == kRingLow || x == kRingHigh || y == kRingLow || y == kRingHigh) {
        records.push_back(MakeRecord(*wall, wallLevel, x, y));
      }
    }
  }
  // Numbered last, when the order is final: 1000 to 1161 at level 10, with the walls from 1082.
  for (size_t i = 0; i < records.size(); ++i) records[i].databaseID = 1000 + static_cast<std::int64_t>(i);
  return records;
}

void SetUp(Battle& battle) {
  std::vector<Data::Building> records = BaseRecords();
  std::optional<std::vector<Battle::Building>> buildings =
      Data::BuildingsToBattleBuildings(records, Data::BattleType::normal);
  assert(buildings.has_value());
  // The start time is a fixed default value and not the clock, which keeps runs alike.
  battle.Initialize(std::move(*buildings), Data::DateTime{});
  battle.winTrophies = 30;
  battle.loseTrophies = 20;
}

// The order and width of the fields define the digest: adding, removing or reordering one changes
// every stored value. Elements are hashed in list order, so the same units in another order give
// another digest.
std::uint64_t StateDigest(const Battle& battle) {
  Hasher h;
  h.I32(battle.frameCount);
  h.F64(battle.percentage);
  h.Bool(battle.townhallDestroyed);
  h.Bool(battle.fiftyPercentDestroyed);
  h.Bool(battle.completelyDestroyed);
  h.I32(battle.unitsDeployed);
  h.I32(battle.projectileCount);
  // Only the number of blocked tiles enters, not which ones they are.
  h.I64(static_cast<std::int64_t>(battle.blockedTiles.size()));
  for (const Battle::Building& b : battle._buildings) {
    h.F32(b.health);
    h.I32(b.target);
    h.F64(b.attackTimer);
    h.I32(b.lootedGold);
    h.I32(b.lootedElixir);
    h.I32(b.lootedDark);
  }
  // Writing the length before the elements keeps the end of one list from being confused with the
  // start of the next.
  h.I64(static_cast<std::int64_t>(battle._units.size()));
  for (const Battle::Unit& u : battle._units) {
    h.F32(u.position.x);
    h.F32(u.position.y);
    h.F32(u.health);
    h.I32(u.target);
    h.I32(u.mainTarget);
    h.Bool(u.moving);
    // The flag separates a unit without a path from one whose path has no points.
    h.Bool(u.path.has_value());
    if (u.path) {
      h.I64(static_cast<std::int64_t>(u.path->points.size()));
      // A path is represented by its number of points, its last point and its length. The check is
      // needed because back() on an empty list is undefined.
      if (!u.path->points.empty()) {
        h.I32(u.path->points.back().X);
        h.I32(u.path->points.back().Y);
      }
      h.F32(u.path->length);
    }
    h.F64(u.pathTime);
    h.F64(u.pathTraveledTime);
    h.F64(u.attackTimer);
  }
  h.I64(static_cast<std::int64_t>(battle._spells.size()));
  for (const Battle::Spell& s : battle._spells) {
    h.Bool(s.done);
    h.I32(s.palsesDone);
    h.F64(s.palsesTimer);
    h.F32(s.position.x);
    h.F32(s.position.y);
  }
  h.I64(static_cast<std::int64_t>(battle.projectiles.size()));
  for (const Battle::Projectile& p : battle.projectiles) {
    h.I32(p.id);
    h.I32(p.target);
    h.F32(p.damage);
    h.F32(p.splash);
    h.F32(p.timer);
    h.I32(static_cast<std::int32_t>(p.type));
    h.Bool(p.heal);
  }
  const Battle::LootedResources loot = battle.GetlootedResources();
  h.I32(loot.lootedGold);
  h.I32(loot.lootedElixir);
  h.I32(loot.lootedDark);
  h.I32(loot.lootableGold);
  h.I32(loot.lootableElixir);
  h.I32(loot.lootableDark);
  h.I32(battle.stars());
  return h.Value();
}

// Per frame: deployments, beforeFrame, the frame itself, afterFrame, digest, then the end tests.
// Because the tests come last, at least one frame always runs.
Outcome RunScripted(const RunHooks& hooks) {
  Battle battle;
  SetUp(battle);
  if (hooks.setUp) hooks.setUp(battle);
  Attacker attacker(battle);
  Outcome out;
  for (;;) {
    attacker.Act(out.frames_played);
    if (hooks.beforeFrame) hooks.beforeFrame(battle);
    battle.ExecuteFrame();
    if (hooks.afterFrame) hooks.afterFrame(battle);
    if (hooks.frameDigests) out.frameDigests.push_back(StateDigest(battle));
    if (!TimeLeft(battle) || Destroyed(battle)) break;
    // An empty field alone doesn't end the battle: while waves or spells are still to come, frames
    // go on until the script is done.
    if (!battle.IsAliveUnitsOnGrid() && attacker.Done()) break;
  }
  battle.end = true;
  Finish(battle, out);
  return out;
}

// Runs exactly totalFrames frames without testing for time or destruction. To repeat a scripted
// run, pass its frames_played and its frame count. The entries must be in ascending order; a
// second entry for the same frame is stale by the next pass and is skipped. With totalFrames 0 the
// result is the digest of the untouched base.
Outcome Replay(const std::vector<Data::BattleFrame>& frames, std::int32_t totalFrames, const RunHooks& hooks) {
  Battle battle;
  SetUp(battle);
  if (hooks.setUp) hooks.setUp(battle);
  Outcome out;
  size_t next = 0;
  while (battle.frameCount < totalFrames) {
    const std::int32_t frame = battle.frameCount + 1;
    while (next < frames.size() && frames[next].frame < frame) ++next;  // stale frames are skipped
    if (next < frames.size() && frames[next].frame == frame) {
      for (const Data::BattleFrameUnit& u : frames[next].units) {
        // The battle's answer is ignored, so an entry it refuses still appears in frames_played,
        // which copies the input.
        if (u.unit) battle.AddUnit(*u.unit, u.x, u.y);
      }
      for (const Data::BattleFrameSpell& s : frames[next].spells) {
        if (s.spell) battle.AddSpell(*s.spell, s.x, s.y);
      }
      out.frames_played.push_back(frames[next]);
      ++next;
    }
    if (hooks.beforeFrame) hooks.beforeFrame(battle);
    battle.ExecuteFrame();
    if (hooks.afterFrame) hooks.afterFrame(battle);
    if (hooks.frameDigests) out.frameDigests.push_back(StateDigest(battle));
  }
  battle.end = true;
  Finish(battle, out);
  return out;
}

std::string FrameLine(const Outcome& outcome, std::size_t frame) {
  char line[64];
  // Frame 1 is element 0. The checked at() throws for a frame past the end, for frame 0 (the
  // subtraction wraps to a huge index) and for every frame when frameDigests was off.
  std::snprintf(line, sizeof line, "frame %zu %016" PRIx64, frame, outcome.frameDigests.at(frame - 1));
  return line;
}

std::string FinalLine(const Outcome& outcome) {
  char line[256];
  // 17 significant digits are enough to restore a double exactly, so two lines match only if the
  // percentages do. The loot numbers are the looted amounts, not the lootable ones.
  std::snprintf(line, sizeof line, "final %016" PRIx64 " frames %d stars %d percentage %.17g deployed %d loot %d %d %d",
                outcome.finalDigest, outcome.frames, outcome.stars, outcome.percentage, outcome.unitsDeployed,
                outcome.loot.lootedGold, outcome.loot.lootedElixir, outcome.loot.lootedDark);
  return line;
}

}  // namespace ReferenceBattle
