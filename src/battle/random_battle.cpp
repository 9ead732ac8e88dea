/*
 * Builds a base and an attack from a seed and plays them against each other frame by frame.
 * BaseRecords and MakePlan each start their own generator, so a change in how one draws leaves the
 * other's results alone. Within either, the order and number of draws are part of the result: one
 * draw more or less changes what follows for that seed. Run joins the two, letting Attacker act on
 * the live battle before each frame and collecting what was played in the outcome.
 */
#include "battle/random_battle.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <optional>
#include <string>

#include "battle/battle_buildings.h"
#include "data/building_limits.h"
#include "data/enums.h"
#include "data/settings.h"

namespace RandomBattle {

namespace {

using Data::BuildingID;
using Data::SpellID;
using Data::TargetPriority;
using Data::UnitID;
using Data::UnitMoveType;

constexpr std::int32_t kSize = Data::gridSize;
constexpr std::int32_t kMaxWaves = 5;
constexpr std::int32_t kMaxWaveUnits = 25;

// xorshift64*: the same numbers on every platform (the standard distributions are not).
class Rng {
 public:
  // A state of zero would stay zero through every shift and xor, so it is replaced by 1.
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {
    if (state_ == 0) state_ = 1;
  }
  std::uint32_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1DULL) >> 32);
  }
  // 0 to n - 1.
  std::int32_t Below(std::int32_t n) {
    // For n of 1 or less the answer is 0 and no number is drawn, so the generator does not
    // advance.
    return n <= 1 ? 0 : static_cast<std::int32_t>(Next() % static_cast<std::uint32_t>(n));
  }
  // Both ends are included: Between(4, 6) is 4 plus 0, 1 or 2. When high is below low the result
  // is low.
  std::int32_t Between(std::int32_t low, std::int32_t high) { return low + Below(high - low + 1); }
  bool Chance(std::int32_t percent) { return Below(100) < percent; }

 private:
  std::uint64_t state_;
};

struct Footprint {
  std::int32_t x, y, columns, rows;
};

// Marks which base cells are in use. Take checks no bounds, so a footprint must first pass Free or
// be clipped to the base, as the wall cells are.
class Occupancy {
 public:
  bool Free(const Footprint& f) const {
    // This test also keeps the loop below inside the array. A footprint may touch the far edge:
    // with 3 columns the last x that fits is kSize - 3.
    if (f.x < 0 || f.y < 0 || f.x + f.columns > kSize || f.y + f.rows > kSize) return false;
    for (std::int32_t x = f.x; x < f.x + f.columns; ++x) {
      for (std::int32_t y = f.y; y < f.y + f.rows; ++y) {
        if (taken_[Index(x, y)]) return false;
      }
    }
    return true;
  }
  void Take(const Footprint& f) {
    for (std::int32_t x = f.x; x < f.x + f.columns; ++x) {
      for (std::int32_t y = f.y; y < f.y + f.rows; ++y) taken_[Index(x, y)] = true;
    }
  }

 private:
  static std::size_t Index(std::int32_t x, std::int32_t y) { return static_cast<std::size_t>(x * kSize + y); }
  std::array<bool, static_cast<std::size_t>(kSize* kSize)> taken_{};
};

struct Entry {
  BuildingID id;
  std::int32_t count;
  std::int32_t maxLevel;
};

// The draws in MakePlan use the literal sizes 8 and 4, so these arrays and those numbers must
// change together; reordering the entries changes every seed's attack.
constexpr std::array<UnitID, 8> kUnitKinds{UnitID::barbarian,   UnitID::goblin, UnitID::archer,  UnitID::giant,
                                           UnitID::wallbreaker, UnitID::healer, UnitID::balloon, UnitID::minion};
constexpr std::array<SpellID, 4> kSpellKinds{SpellID::lightning, SpellID::healing, SpellID::rage, SpellID::freeze};

struct Wave {
  std::int32_t earliest;  // frame
  std::int32_t latest;    // goes by this frame whatever the state
  std::int32_t side;      // 0 west, 1 east, 2 north, 3 south
  std::vector<Data::Unit> units;
};

struct Plan {
  std::vector<Wave> waves;
  SpellID spell = SpellID::rage;
  std::int32_t spellFrame = 0;
  bool spellOnDefence = false;
};

Plan MakePlan(std::uint32_t seed) {
  // The seed is spread differently than in BaseRecords, so the attack does not replay the numbers
  // that shaped the base.
  Rng rng(static_cast<std::uint64_t>(seed) * 7919ULL + 17ULL);
  Plan plan;
  // At most 5 waves of 25 units use ids 5000 to 5124, clear of the building ids from 1000 and the
  // spell's 7000.
  std::int64_t nextId = 5000;
  const std::int32_t waves = rng.Between(1, kMaxWaves);
  std::int32_t frame = 1;
  for (std::int32_t w = 0; w < waves; ++w) {
    Wave wave;
    wave.earliest = frame;
    wave.latest = frame + rng.Between(100, 400);
    wave.side = rng.Below(4);
    const std::int32_t count = rng.Between(5, kMaxWaveUnits);
    for (std::int32_t i = 0; i < count; ++i) {
      Data::Unit u = ReferenceBattle::UnitRecord(kUnitKinds[static_cast<std::size_t>(rng.Below(8))], nextId++);
      if (u.id != UnitID::healer) {
        // Some units of a kind aim elsewhere or move otherwise than usual, as levels and
        // definitions of other servers do.
        if (rng.Chance(20)) u.priority = static_cast<TargetPriority>(rng.Between(1, 4));
        if (rng.Chance(15)) u.movement = static_cast<UnitMoveType>(rng.Below(4));
      }
      wave.units.push_back(u);
    }
    plan.waves.push_back(std::move(wave));
    // The next wave may become due before this one's latest frame, but Attacker still sends waves
    // strictly in order.
    frame += rng.Between(30, 300);
  }
  plan.spell = kSpellKinds[static_cast<std::size_t>(rng.Below(4))];
  plan.spellFrame = rng.Between(20, 600);
  // Lightning and freeze are aimed at a building, healing and rage at the attacking units.
  plan.spellOnDefence = plan.spell == SpellID::lightning || plan.spell == SpellID::freeze;
  return plan;
}

// Carries out a plan on a battle it only refers to, so the battle must outlive it. Act is called
// once before each frame; next_ and spellCast_ remember what has already been sent.
class Attacker {
 public:
  Attacker(Battle& battle, Plan plan) : battle_(battle), plan_(std::move(plan)) {}

  void Act(std::vector<Data::BattleFrame>& played) {
    const std::int32_t frame = battle_.frameCount + 1;
    while (next_ < plan_.waves.size()) {
      const Wave& w = plan_.waves[next_];
      // With earliest 150 and latest 400, a wave at frame 200 waits while 11 units live and goes
      // at 10; at frame 400 it goes anyway. Several waves may leave in one call.
      if (frame < w.earliest || (Alive() > 10 && frame < w.latest)) break;
      Deploy(w, played);
      ++next_;
    }
    if (!spellCast_ && frame >= plan_.spellFrame) Cast(played);
  }

  bool Done() const { return next_ >= plan_.waves.size() && spellCast_; }

 private:
  std::int32_t Alive() const {
    // Units still queued to join the battle count as alive, so a wave that has not yet entered the
    // field holds back the next.
    std::int32_t n = static_cast<std::int32_t>(battle_._unitsToAdd.size());
    for (const Battle::Unit& u : battle_._units) n += u.health > 0.0f ? 1 : 0;
    return n;
  }

  static Battle::BattleVector2Int SideCell(std::int32_t side, std::int32_t k) {
    // Since 7 and 39 share no factor, 39 units in a row get different places from 3 to 41: k = 0,
    // 1, 2 give 3, 10, 17, and k = 6 gives 6. A wave has at most 25, so no two share a cell.
    const std::int32_t along = 3 + (k * 7) % 39;
    // Units alternate between the two rows just outside the base: -2 and -1 on the low sides,
    // kSize + 1 and kSize on the high ones.
    const std::int32_t outer = k % 2 == 0 ? -2 : -1;
    switch (side) {
      case 0: return {outer, along};
      case 1: return {kSize - 1 - outer, along};
      case 2: return {along, outer};
      default: return {along, kSize - 1 - outer};
    }
  }

  void Deploy(const Wave& wave, std::vector<Data::BattleFrame>& played) {
    std::int32_t k = 0;
    for (const Data::Unit& unit : wave.units) {
      const Battle::BattleVector2Int cell = SideCell(wave.side, k++);
      // A unit whose cell is refused is left out of the battle, not tried elsewhere; k has moved
      // on all the same.
      if (battle_.CanAddUnit(cell.x, cell.y)) ReferenceBattle::DeployUnit(battle_, unit, cell, played);
    }
  }

  void Cast(std::vector<Data::BattleFrame>& played) {
    std::optional<Battle::BattleVector2> at;
    if (plan_.spellOnDefence) {
      for (const Battle::Building& b : battle_._buildings) {
        // Takes the first standing building in list order that currently has a target.
        if (b.health > 0.0f && b.target >= 0) {
          at = b.worldCenterPosition;
          break;
        }
      }
    } else {
      float sx = 0.0f, sy = 0.0f;
      std::int32_t n = 0;
      // The aim is the mean position of the living units: two at (10, 4) and (20, 8) give (15, 6).
      // With none alive there is no aim and no division by zero.
      for (const Battle::Unit& u : battle_._units) {
        if (!(u.health > 0.0f)) continue;
        sx += u.position.x;
        sy += u.position.y;
        ++n;
      }
      if (n > 0) at = Battle::BattleVector2{sx / static_cast<float>(n), sy / static_cast<float>(n)};
    }
    // Nothing to aim at yet: try again next frame, but not for ever.
    if (!at && battle_.frameCount < 1200) return;
    // Set even when no aim was found in time, since Done would otherwise stay false and an attack
    // without living units would run until the time is up.
    spellCast_ = true;
    if (!at) return;
    const Battle::BattleVector2Int cell = Battle::WorldToGridPosition(*at);
    // Turns battle cells back into base cells, kept within two cells of the base's edges.
    const std::int32_t x = std::clamp(cell.x - Data::battleGridOffset, -2, kSize + 1);
    const std::int32_t y = std::clamp(cell.y - Data::battleGridOffset, -2, kSize + 1);
    ReferenceBattle::CastSpell(battle_, ReferenceBattle::SpellRecord(plan_.spell, 7000), {x, y}, played);
  }

  Battle& battle_;
  Plan plan_;
  std::size_t next_ = 0;
  bool spellCast_ = false;
};

// Relies on the enum's order: any kind numbered between these two counts as a trap.
bool IsTrap(BuildingID id) {
  const auto v = static_cast<std::int32_t>(id);
  return v >= static_cast<std::int32_t>(BuildingID::boomb) && v <= static_cast<std::int32_t>(BuildingID::skeletontrap);
}

}  // namespace

std::vector<std::uint32_t> Seeds() {
  std::vector<std::uint32_t> seeds;
  for (std::uint32_t s = 0; s < 30; ++s) seeds.push_back(s);
  return seeds;
}

// Seeds 0 and 15 both give level 1, seeds 14 and 29 level 15.
std::int32_t TownhallLevel(std::uint32_t seed) { return static_cast<std::int32_t>(seed % 15) + 1; }

std::vector<Data::Building> BaseRecords(std::uint32_t seed) {
  Rng rng(seed);
  const std::int32_t level = TownhallLevel(seed);
  const std::optional<Data::BuildingAvailability> row = Data::GetTownHallLimits(level);
  assert(row && row->buildings);

  std::vector<Entry> entries;
  std::int32_t walls = 0;
  std::int32_t wallLevel = 1;
  for (const Data::BuildingCount& c : *row->buildings) {
    const std::optional<BuildingID> id = Data::EnumFromName<BuildingID>(c.id);
    if (!id || IsTrap(*id)) continue;
    if (*id == BuildingID::wall) {
      walls = c.count;
      wallLevel = c.maxLevel;
      continue;
    }
    // Only kinds with a reference record get through, which lets the placing loop use its sample
    // without a test.
    if (!ReferenceBattle::BuildingRecord(*id, 1, 0, 0)) continue;
    entries.push_back({*id, c.count, c.maxLevel});
  }

  Occupancy taken;
  std::vector<Data::Building> records;
  const auto place = [&](BuildingID id, std::int32_t lvl, Footprint f) {
    std::optional<Data::Building> r = ReferenceBattle::BuildingRecord(id, lvl, f.x, f.y);
    assert(r);
    taken.Take(f);
    records.push_back(*r);
  };

  // The town hall near the middle, then rings of walls around it while the row's walls last:
  // the first ring close, the others farther out, each with a gate or two left open.
  const std::int32_t cx = rng.Between(18, 23);
  const std::int32_t cy = rng.Between(18, 23);
  std::vector<Footprint> wallCells;
  std::int32_t radius = rng.Between(4, 6);
  while (walls > 0 && radius < 22) {
    const std::int32_t gates = rng.Between(0, 2);
    std::vector<std::pair<std::int32_t, std::int32_t>> ring;
    // The ring reaches one cell farther on the high side, so its middle is cx + 0.5. Radius 5
    // gives a square 12 cells wide with 44 edge cells, fewer where the base's border cuts it.
    for (std::int32_t x = cx - radius; x <= cx + radius + 1; ++x) {
      for (std::int32_t y = cy - radius; y <= cy + radius + 1; ++y) {
        const bool edge = x == cx - radius || x == cx + radius + 1 || y == cy - radius || y == cy + radius + 1;
        if (edge && x >= 0 && y >= 0 && x < kSize && y < kSize) ring.emplace_back(x, y);
      }
    }
    std::vector<std::size_t> gateAt;
    for (std::int32_t g = 0; g < gates; ++g)
      gateAt.push_back(static_cast<std::size_t>(rng.Below(static_cast<std::int32_t>(ring.size()))));
    // Cells come by x, then y, so when the walls run out the ring stays open toward high x.
    for (std::size_t i = 0; i < ring.size() && walls > 0; ++i) {
      bool gate = false;
      // A gate skips two neighbours in the list: g = 7 leaves out entries 7 and 8. In the middle
      // columns these can be opposite sides of the ring.
      for (std::size_t g : gateAt) gate = gate || (i >= g && i < g + 2);
      if (gate) continue;
      const Footprint f{ring[i].first, ring[i].second, 1, 1};
      wallCells.push_back(f);
      --walls;
    }
    radius += rng.Between(4, 7);
  }
  // Wall cells are reserved before any building is placed, though their records are added only at
  // the end.
  for (const Footprint& f : wallCells) taken.Take(f);

  bool hall = false;
  for (Entry& e : entries) {
    const std::optional<Data::Building> sample = ReferenceBattle::BuildingRecord(e.id, 1, 0, 0);
    const std::int32_t columns = sample->columns;
    const std::int32_t rows = sample->rows;
    for (std::int32_t n = 0; n < e.count; ++n) {
      const std::int32_t lvl = rng.Between(1, e.maxLevel);
      std::optional<Footprint> spot;
      // Only the first town hall tries the middle; if that is taken, it falls through to the
      // random search.
      if (e.id == BuildingID::townhall && !hall) {
        const Footprint f{cx - 1, cy - 1, columns, rows};
        if (taken.Free(f)) spot = f;
        hall = true;
      }
      // After 400 failed tries the building is dropped, so a crowded base can hold fewer than its
      // row allows.
      for (std::int32_t attempt = 0; attempt < 400 && !spot; ++attempt) {
        // Braces fix the order of evaluation, so x is drawn before y with every compiler.
        const Footprint f{rng.Below(kSize - columns + 1), rng.Below(kSize - rows + 1), columns, rows};
        if (taken.Free(f)) spot = f;
      }
      if (spot) place(e.id, lvl, *spot);
    }
  }

  // Worked out before the walls join the list, so they do not dilute it: 40 other buildings get
  // 0.025 each.
  const double share = records.empty() ? 0.0 : 1.0 / static_cast<double>(records.size());
  for (Data::Building& b : records) b.percentage = share;
  for (const Footprint& f : wallCells) place(BuildingID::wall, wallLevel, f);
  for (std::size_t i = 0; i < records.size(); ++i) records[i].databaseID = 1000 + static_cast<std::int64_t>(i);
  return records;
}

ReferenceBattle::Outcome Run(std::uint32_t seed, const ReferenceBattle::RunHooks& hooks) {
  Battle battle;
  std::vector<Data::Building> records = BaseRecords(seed);
  std::optional<std::vector<Battle::Building>> buildings =
      Data::BuildingsToBattleBuildings(records, Data::BattleType::normal);
  assert(buildings.has_value());
  battle.Initialize(std::move(*buildings), Data::DateTime{});
  battle.winTrophies = 30;
  battle.loseTrophies = 20;
  // Runs after the trophies are set and before the first action, so a hook can still change the
  // starting state.
  if (hooks.setUp) hooks.setUp(battle);

  Attacker attacker(battle, MakePlan(seed));
  ReferenceBattle::Outcome out;
  for (;;) {
    attacker.Act(out.frames_played);
    if (hooks.beforeFrame) hooks.beforeFrame(battle);
    battle.ExecuteFrame();
    if (hooks.afterFrame) hooks.afterFrame(battle);
    // Taken after the afterFrame hook, so the digest includes whatever that hook changed.
    if (hooks.frameDigests) out.frameDigests.push_back(ReferenceBattle::StateDigest(battle));
    // The end tests follow the frame, so at least one frame runs. Written as negated comparisons,
    // this one and the next also stop the loop when a value is not a number.
    if (!(Data::battleFrameRate * static_cast<float>(battle.frameCount) < battle.duration)) break;
    if (!(std::abs(battle.percentage - 1.0) > 0.0001)) break;
    if (!battle.IsAliveUnitsOnGrid() && attacker.Done()) break;
  }
  battle.end = true;
  ReferenceBattle::Finish(battle, out);
  return out;
}

}  // namespace RandomBattle
