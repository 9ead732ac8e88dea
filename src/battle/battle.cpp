// Battle model: value types, set-up, deployment queues, the frame loop,
// projectile impacts, damage and the questions the screens ask.
#include "battle/battle.h"

#include <cassert>
#include <chrono>
#include <cmath>
#include <ctime>

#include <spdlog/spdlog.h>

#include "battle/battle_internal.h"
#include "data/enums.h"
#include "data/numeric.h"

using namespace BattleInternal;

// ---- value types ----

float Battle::BattleVector2::Distance(BattleVector2 a, BattleVector2 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dy * dy + dx * dx);
}

// Both coordinates become floats before the subtraction, so cells far apart cannot overflow int32;
// whole numbers above 2^24 lose their last digits instead.
float Battle::BattleVector2::Distance(BattleVector2Int a, BattleVector2Int b) {
  const float dx = static_cast<float>(a.x) - static_cast<float>(b.x);
  const float dy = static_cast<float>(a.y) - static_cast<float>(b.y);
  return std::sqrt(dy * dy + dx * dx);
}

Battle::BattleVector2 Battle::BattleVector2::LerpUnclamped(BattleVector2 a, BattleVector2 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Battle::BattleVector2 Battle::BattleVector2::LerpStatic(BattleVector2 source, BattleVector2 target, float deltaTime,
                                                        float speed) {
  // A speed of zero or less means no step, so the source comes back unchanged and never moves
  // backwards.
  if (source == target || speed <= 0.0f) return source;
  const float d = Distance(source, target);
  // The step is capped at the remaining distance, so it cannot overshoot: at distance 10, a
  // deltaTime of 0.05 and a speed of 40 give a step of 2 and f = 0.2. Two unequal points can still
  // have d == 0 when their tiny differences underflow on squaring; f = 1 then goes straight to the
  // target instead of dividing by zero.
  const float f = d == 0.0f ? 1.0f : ServerMin(deltaTime * speed, d) / d;
  return {source.x + (target.x - source.x) * f, source.y + (target.y - source.y) * f};
}

// ---- entities ----

void Battle::Building::Initialize() {
  // Resets only health, looted amounts and share. The target, the attack timer and the loot
  // storages keep whatever they held.
  health = static_cast<float>(building.health);
  lootedGold = 0;
  lootedElixir = 0;
  lootedDark = 0;
  percentage = building.percentage;
}

Battle::BattleVector2 Battle::Unit::positionOnGrid() const {
  const float offset = static_cast<float>(Data::battleGridOffset);
  return {position.x - offset, position.y - offset};
}

// x and y are battle cells with the offset already added, and the unit stands at the centre of its
// cell.
void Battle::Unit::Initialize(std::int32_t x, std::int32_t y) { position = GridToWorldPosition({x, y}); }

Battle::TargetMap Battle::Unit::GetAllTargets() const {
  TargetMap all;
  all.reserve(otherTargets.size() + resourceTargets.size() + defenceTargets.size());
  all.insert(all.end(), otherTargets.begin(), otherTargets.end());
  all.insert(all.end(), resourceTargets.begin(), resourceTargets.end());
  all.insert(all.end(), defenceTargets.begin(), defenceTargets.end());
  return all;
}

// The old path is replaced even when the new one is empty. Without a path, pathTime and
// pathTraveledTime keep their earlier values, so they mean something only while path is set.
void Battle::Unit::AssignTarget(std::int32_t target_, std::optional<Path> path_) {
  path = std::move(path_);
  target = target_;
  attackTimer = static_cast<double>(unit.attackSpeed);
  if (path) {
    pathTraveledTime = 0.0;
    // Walking time is length over speed, with moveSpeed in cells per second: at a cell size of 1,
    // a length of 10 at speed 2 takes 5 seconds.
    pathTime = static_cast<double>(path->length / (unit.moveSpeed * Data::gridCellSize));
  }
  // Called last, so the listener already finds the new target, path and timers in place.
  if (targetCallback) targetCallback(unit.databaseID);
}

// A healer gets a straight distance instead of a path, and its target is an index into the units.
// Unlike AssignTarget, this leaves path alone and does not call targetCallback.
void Battle::Unit::AssignHealerTarget(std::int32_t target_, float distance) {
  pathTraveledTime = 0.0;
  target = target_;
  attackTimer = static_cast<double>(unit.attackSpeed);
  pathTime = static_cast<double>(distance / (unit.moveSpeed * Data::gridCellSize));
}

void Battle::Unit::TakeDamage(float damage) {
  // A unit at zero health takes no further hits, which keeps dieCallback to one call per death.
  if (health <= 0.0f) return;
  health -= damage;
  // Listeners get the full damage of the blow, not the health it removed: 25 damage on 10 health
  // reports 25.
  if (damageCallback) damageCallback(unit.databaseID, damage);
  // The clamp has to come before the next test, which compares with exactly 0.
  if (health < 0.0f) health = 0.0f;
  if (health == 0.0f && dieCallback) dieCallback(unit.databaseID);
}

void Battle::Unit::Heal(float amount) {
  // Healing never revives: a unit at zero health stays dead, and no callback runs.
  if (amount <= 0.0f || health <= 0.0f) return;
  health += amount;
  const float ceiling = static_cast<float>(unit.health);
  if (health > ceiling) health = ceiling;
  // Reports the amount offered, not the part that fitted under the ceiling: 20 points on a unit at
  // 95 of 100 bring it to 100 and report 20.
  if (healCallback) healCallback(unit.databaseID, amount);
}

Battle::BattleVector2 Battle::Spell::positionOnGrid() const {
  const float offset = static_cast<float>(Data::battleGridOffset);
  return {position.x - offset, position.y - offset};
}

void Battle::Spell::Initialize(std::int32_t x, std::int32_t y) { position = GridToWorldPosition({x, y}); }

// ---- battle ----

namespace {

// Shorter intervals would fire without bound in one frame (1e-8 s gives
// millions of projectiles); the server's data never holds one.
constexpr float kMinimumShotInterval = 0.001f;

Data::DateTime LocalNow() {
  const auto now = std::chrono::system_clock::now();
  const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  std::int64_t offsetMs = 0;
  // tm_gmtoff is in seconds east of UTC, so two hours ahead gives 7200 and 7,200,000 ms. If the
  // conversion fails, the offset stays 0 and the result carries UTC time marked as Local.
  if (localtime_r(&seconds, &local) != nullptr) offsetMs = static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
  return Data::DateTime::FromUnixMilliseconds(ms + offsetMs, Data::DateTimeKind::Local);
}

}  // namespace

// This stamp is only a starting value; Initialize replaces it with the time it is given.
Battle::Battle() : baseTime(LocalNow()) {}
Battle::~Battle() = default;

bool Battle::Initialize(std::vector<Building> buildings, DateTime time, AttackCallback attackCallback,
                        DoubleCallback destroyCallback, FloatCallback damageCallback, BlankCallback starGained,
                        ProjectileCallback projectileCallback_) {
  // Tiles, units and projectiles hold indices into the first list; a second set-up
  // would leave them pointing into the new one.
  if (initialized_) return false;
  initialized_ = true;

  baseTime = time;
  percentage = 0.0;
  projectileCount = 0;
  frameCount = 0;
  unitsDeployed = 0;
  end = false;
  surrender = false;
  townhallDestroyed = false;
  fiftyPercentDestroyed = false;
  completelyDestroyed = false;
  duration = static_cast<float>(Data::battleDuration);
  projectileCallback = std::move(projectileCallback_);
  _buildings = std::move(buildings);

  // The grids must exist before the searches, which are built on references to them.
  grid = std::make_unique<AStarPathfinding::Grid>(kGridWidth, kGridWidth);
  unlimitedGrid = std::make_unique<AStarPathfinding::Grid>(kGridWidth, kGridWidth);
  search = std::make_unique<AStarPathfinding::AStarSearch>(*grid);
  unlimitedSearch = std::make_unique<AStarPathfinding::AStarSearch>(*unlimitedGrid);
  // One empty list for each of the 49 * 49 = 2401 cells. The loop below indexes into it, so it
  // must be sized first.
  tilesAtCell_.assign(static_cast<std::size_t>(kGridWidth * kGridWidth), {});

  for (std::size_t i = 0; i < _buildings.size(); ++i) {
    Building& b = _buildings[i];
    b.attackCallback = attackCallback;
    b.destroyCallback = destroyCallback;
    b.damageCallback = damageCallback;
    b.starCallback = starGained;
    // Health and share have to be filled in here, because a building with zero health counts as
    // destroyed everywhere else.
    b.Initialize();
    const Data::Building& r = b.building;
    // speed is the time between shots, so a smaller value fires faster. The finite test also turns
    // away NaN and infinity.
    b.canShoot = std::isfinite(r.speed) && r.speed >= kMinimumShotInterval;
    // Buildings that target nothing are left out of the warning, since their interval has no
    // effect.
    if (!b.canShoot && r.targetType != Data::BuildingTargetType::none) {
      spdlog::warn(
          "Battle: building {} ({}) has a shot interval of {} s, below 0.001 s or not a number: it does not shoot",
          r.databaseID, Data::NameOf(r.id).value_or("?"), static_cast<double>(r.speed));
    }
    // The centre of the whole footprint: x = 10 with 3 columns gives 11.5 cells, times the cell
    // size.
    b.worldCenterPosition = {(static_cast<float>(r.x) + static_cast<float>(r.columns) * 0.5f) * Data::gridCellSize,
                             (static_cast<float>(r.y) + static_cast<float>(r.rows) * 0.5f) * Data::gridCellSize};

    // Walls are solid; other buildings let units through their outer ring.
    std::int64_t x0 = r.x;
    // Last column, inclusive. The sum is taken in 64 bits so that a record with huge values cannot
    // overflow before clipping.
    std::int64_t x1 = static_cast<std::int64_t>(r.x) + r.columns - 1;
    std::int64_t y0 = r.y;
    std::int64_t y1 = static_cast<std::int64_t>(r.y) + r.rows - 1;
    // A 3 by 3 building at 10 covers 10..12 and blocks only cell 11. A 2 by 2 one shrinks to
    // 11..10, an empty range, so it blocks no cell and gets no tile.
    if (r.id != Data::BuildingID::wall && r.columns >= 2 && r.rows >= 2) {
      x0 += 1;
      x1 -= 1;
      y0 += 1;
      y1 -= 1;
    }
    // Cells outside the battle grid are clipped away.
    const CellSpan xs = ClipToGrid(x0, x1);
    const CellSpan ys = ClipToGrid(y0, y1);
    for (std::int32_t x = xs.first; x <= xs.last; ++x) {
      for (std::int32_t y = ys.first; y <= ys.last; ++y) {
        (*grid)(x, y).Blocked = true;
        const Tile tile(r.id, {x, y}, static_cast<std::int32_t>(i));
        // The same tile goes into both lists in the same order, so the front of a cell's list is
        // also that cell's first entry in blockedTiles. FirstTileAt and FreeFootprint rely on
        // this.
        blockedTiles.push_back(tile);
        tilesAtCell_[CellIndex(x, y)].push_back(tile);
      }
    }
  }
  return true;
}

void Battle::SetRepeatShortcuts(bool on) {
  shortcuts_ = on;
  const std::size_t memory = on ? AStarPathfinding::AStarSearch::kDefaultMemorySize : 0;
  // Before Initialize there are no searches yet, so only the flag would change and searches built
  // later would keep their own memory size.
  if (search) search->SetMemorySize(memory);
  if (unlimitedSearch) unlimitedSearch->SetMemorySize(memory);
}

bool Battle::IsInsideGrid(BattleVector2Int cell) {
  return cell.x >= 0 && cell.y >= 0 && cell.x < kGridWidth && cell.y < kGridWidth;
}

bool Battle::CanAddUnit(std::int32_t x, std::int32_t y) const {
  // Widened before the offset is added, so an x near the int32 limit is refused by the grid test
  // instead of wrapping into the grid.
  const std::int64_t bx = static_cast<std::int64_t>(x) + Data::battleGridOffset;
  const std::int64_t by = static_cast<std::int64_t>(y) + Data::battleGridOffset;
  if (!InsideGrid(bx, by)) return false;
  for (const Building& b : _buildings) {
    // Destroyed buildings stay in the list, and their ground is open for landing again.
    if (!(b.health > 0.0f)) continue;
    const Data::Building& r = b.building;
    // The whole footprint counts here, including the outer ring units may walk through. A 3-column
    // building at battle x = 10 covers 10..12, which is base x 8..10.
    if (bx >= r.x && bx <= static_cast<std::int64_t>(r.x) + r.columns - 1 && by >= r.y &&
        by <= static_cast<std::int64_t>(r.y) + r.rows - 1) {
      return false;
    }
  }
  return true;
}

// Only the grid matters for a spell; it may land on a live building.
bool Battle::CanAddSpell(std::int32_t x, std::int32_t y) const {
  return InsideGrid(static_cast<std::int64_t>(x) + Data::battleGridOffset,
                    static_cast<std::int64_t>(y) + Data::battleGridOffset);
}

bool Battle::AddUnit(const Data::Unit& unit, std::int32_t x, std::int32_t y, Spawned callback,
                     AttackCallback attackCallback, IndexCallback dieCallback, FloatCallback damageCallback,
                     FloatCallback healCallback, IndexCallback targetCallback) {
  // Both refusals come before anything is built or queued. Footprints are not tested here: a
  // caller that wants that rule asks CanAddUnit first.
  if (end) return false;
  const std::int64_t bx = static_cast<std::int64_t>(x) + Data::battleGridOffset;
  const std::int64_t by = static_cast<std::int64_t>(y) + Data::battleGridOffset;
  if (!InsideGrid(bx, by)) return false;
  UnitToAdd entry;
  entry.unit = Unit(unit);
  entry.unit.attackCallback = std::move(attackCallback);
  entry.unit.dieCallback = std::move(dieCallback);
  entry.unit.damageCallback = std::move(damageCallback);
  entry.unit.healCallback = std::move(healCallback);
  entry.unit.targetCallback = std::move(targetCallback);
  // Unit::Initialize sets only the position, so health is copied from the record here. At zero the
  // unit would join already dead and never get a turn.
  entry.unit.health = static_cast<float>(unit.health);
  // The grid test has limited both values to 0..48, so the narrowing loses nothing.
  entry.x = static_cast<std::int32_t>(bx);
  entry.y = static_cast<std::int32_t>(by);
  entry.unit.Initialize(entry.x, entry.y);
  entry.callback = std::move(callback);
  _unitsToAdd.push_back(std::move(entry));
  return true;
}

bool Battle::AddSpell(const Data::Spell& spell, std::int32_t x, std::int32_t y, SpellSpawned callback,
                      IndexCallback pulseCallback, IndexCallback doneCallback) {
  if (end) return false;
  // ExecuteFrame reads the radius from this definition when the spell joins the battle.
  if (!HasServerDefinition(spell)) return false;
  const std::int64_t bx = static_cast<std::int64_t>(x) + Data::battleGridOffset;
  const std::int64_t by = static_cast<std::int64_t>(y) + Data::battleGridOffset;
  if (!InsideGrid(bx, by)) return false;
  SpellToAdd entry;
  entry.spell = Spell(spell);
  entry.spell.pulseCallback = std::move(pulseCallback);
  entry.spell.doneCallback = std::move(doneCallback);
  entry.x = static_cast<std::int32_t>(bx);
  entry.y = static_cast<std::int32_t>(by);
  entry.spell.Initialize(entry.x, entry.y);
  entry.callback = std::move(callback);
  _spellsToAdd.push_back(std::move(entry));
  return true;
}

void Battle::ExecuteFrame() {
  assert(initialized_);
  // The assert disappears in builds with NDEBUG; this return still stops a frame from running
  // without grids and searches.
  if (!initialized_) return;
  const double dt = static_cast<double>(Data::battleFrameRate);

  // Queued units join last first, so one frame's deployments enter in reverse order.
  for (std::size_t i = _unitsToAdd.size(); i-- > 0;) {
    UnitToAdd entry = std::move(_unitsToAdd[i]);
    // The entry leaves the queue before its callback runs. A unit queued from inside that callback
    // lands behind the entries still to be handled and waits for the next frame.
    _unitsToAdd.erase(_unitsToAdd.begin() + static_cast<std::ptrdiff_t>(i));
    unitsDeployed = Numeric::WrappingAdd(unitsDeployed, entry.unit.unit.hosing);
    // Read before the unit is moved into the list on the next line.
    const std::int64_t databaseID = entry.unit.unit.databaseID;
    _units.push_back(std::move(entry.unit));
    if (entry.callback) entry.callback(databaseID);
  }
  for (std::size_t i = _spellsToAdd.size(); i-- > 0;) {
    SpellToAdd entry = std::move(_spellsToAdd[i]);
    _spellsToAdd.erase(_spellsToAdd.begin() + static_cast<std::ptrdiff_t>(i));
    _spells.push_back(std::move(entry.spell));
    const Spell& spell = _spells.back();
    const std::int64_t databaseID = spell.spell.databaseID;
    const Data::SpellID kind = spell.spell.id;
    // These values are copied out before the callback, so it gets no reference into _spells.
    const BattleVector2 where = spell.positionOnGrid();
    const float radius = spell.server().radius;
    if (entry.callback) entry.callback(databaseID, kind, where, radius);
  }

  // Built after the new units have joined and before any building chooses a target, so the buckets
  // match the units the buildings will see.
  if (shortcuts_) BucketUnits();
  for (std::size_t i = 0; i < _buildings.size(); ++i) {
    const Building& b = _buildings[i];
    // Buildings act before units in each frame, so a unit that joined in this frame can be
    // targeted before its own first turn.
    if (b.building.targetType != Data::BuildingTargetType::none && b.health > 0.0f) {
      HandleBuilding(static_cast<std::int32_t>(i), dt);
    }
  }
  // Units are about to move, which would leave the buckets with outdated positions.
  bucketsValid_ = false;
  for (std::size_t i = 0; i < _units.size(); ++i) {
    if (_units[i].health > 0.0f) HandleUnit(static_cast<std::int32_t>(i), dt);
  }
  for (std::size_t i = 0; i < _spells.size(); ++i) {
    // Finished spells are skipped, not erased, because spells are addressed by index.
    if (!_spells[i].done) HandleSpell(static_cast<std::int32_t>(i), dt);
  }
  // Walking backwards lets the erase below leave the unvisited entries in place. Projectiles count
  // down last, so one fired earlier in this frame already loses a frame of time: with a frame of
  // 0.05, a timer of 0.12 runs 0.07, 0.02, -0.03 and lands on the third.
  for (std::size_t i = projectiles.size(); i-- > 0;) {
    projectiles[i].timer -= Data::battleFrameRate;
    if (projectiles[i].timer <= 0.0f) {
      const Projectile landed = projectiles[i];
      LandProjectile(landed);
      projectiles.erase(projectiles.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  frameCount = Numeric::WrappingAdd(frameCount, 1);
}

void Battle::LandProjectile(const Projectile& p) {
  // A hit on a building ignores splash; only the target itself is damaged.
  if (p.type == TargetType::building) {
    // The target is an index, and -1 or anything past the end makes the projectile land without
    // effect.
    if (p.target < 0 || static_cast<std::size_t>(p.target) >= _buildings.size()) return;
    _buildings[static_cast<std::size_t>(p.target)].TakeDamage(p.damage, *this);
    return;
  }
  if (p.target < 0 || static_cast<std::size_t>(p.target) >= _units.size()) return;
  const std::size_t target = static_cast<std::size_t>(p.target);
  if (p.heal) {
    _units[target].Heal(p.damage);
    const BattleVector2 centre = _units[target].position;
    for (std::size_t j = 0; j < _units.size(); ++j) {
      if (j == target) continue;
      Unit& other = _units[j];
      // Dead and flying units get no share of splash healing. The main target was healed above
      // without a test of its movement type.
      if (!(other.health > 0.0f) || other.unit.movement == Data::UnitMoveType::fly) continue;
      const float d = BattleVector2::Distance(other.position, centre);
      // With a splash of 0 no distance passes this test, so the division below never sees a zero.
      if (d < p.splash * Data::gridCellSize) {
        other.Heal(p.damage * (1.0f - (d / p.splash) * Data::gridCellSize));
      }
    }
    return;
  }
  _units[target].TakeDamage(p.damage);
  if (p.splash > 0.0f) {
    // Splash spreads from where the target stands at impact, not from the projectile's stored
    // position.
    const BattleVector2 centre = _units[target].position;
    for (std::size_t j = 0; j < _units.size(); ++j) {
      if (j == target) continue;
      Unit& other = _units[j];
      const float d = BattleVector2::Distance(other.position, centre);
      if (d < p.splash * Data::gridCellSize) {
        // The share falls with distance: at a cell size of 1, a splash of 4 and a distance of 1
        // leave 0.75, so 20 damage becomes 15. Flying units are hit as well, and dead ones are
        // turned away inside TakeDamage.
        other.TakeDamage(p.damage * (1.0f - (d / p.splash) * Data::gridCellSize));
      }
    }
  }
}

void Battle::Building::TakeDamage(float damage, Battle& battle) {
  // Several projectiles may land on one building; this keeps its share, stars and destroyCallback
  // from being counted twice.
  if (health <= 0.0f) return;
  health -= damage;
  if (damageCallback) damageCallback(building.databaseID, damage);
  if (health < 0.0f) health = 0.0f;

  // Loot follows the damage done so far; it is not added up hit by hit.
  const double f = 1.0 - static_cast<double>(health) / static_cast<double>(building.health);
  // Each hit overwrites the amount with the share of health lost: with 100 health and 1000 gold
  // stored, hits that leave 75 and then 50 health give 250 and then 500, not 750.
  if (lootGoldStorage > 0) lootedGold = Numeric::FloorToInt32(f * static_cast<double>(lootGoldStorage));
  if (lootElixirStorage > 0) lootedElixir = Numeric::FloorToInt32(f * static_cast<double>(lootElixirStorage));
  if (lootDarkStorage > 0) lootedDark = Numeric::FloorToInt32(f * static_cast<double>(lootDarkStorage));

  // Everything below runs once per building, on the blow that destroys it.
  if (health > 0.0f) return;

  // Kept results are compared with this count, so it must grow whenever a building falls and
  // changes the blocked cells.
  ++battle.destroyedBuildings_;
  battle.FreeFootprint(building);
  // Shares are fractions of the whole base, so a full total is 1.0 and the new total is in place
  // before destroyCallback runs.
  if (percentage > 0.0) battle.percentage += percentage;
  if (destroyCallback) destroyCallback(building.databaseID, percentage);

  if (building.id == Data::BuildingID::townhall && !battle.townhallDestroyed) {
    battle.townhallDestroyed = true;
    if (starCallback) starCallback();
  }
  // Rounded down, so 0.499 is 49 and earns no star yet. One blow can earn several: a town hall
  // that lifts the total from 0.4 to 1.0 calls starCallback three times.
  const std::int32_t p = Numeric::FloorToInt32(battle.percentage * 100.0);
  if (p < 50) return;
  if (!battle.fiftyPercentDestroyed) {
    battle.fiftyPercentDestroyed = true;
    if (starCallback) starCallback();
  }
  if (p < 100 || battle.completelyDestroyed) return;
  battle.completelyDestroyed = true;
  if (starCallback) starCallback();
}

void Battle::FreeFootprint(const Data::Building& r) {
  // Covers the full footprint, while Initialize blocked only the interior of larger buildings.
  // Ring cells normally have no tile and are passed over below.
  const CellSpan xs = ClipToGrid(r.x, static_cast<std::int64_t>(r.x) + r.columns - 1);
  const CellSpan ys = ClipToGrid(r.y, static_cast<std::int64_t>(r.y) + r.rows - 1);
  for (std::int32_t x = xs.first; x <= xs.last; ++x) {
    for (std::int32_t y = ys.first; y <= ys.last; ++y) {
      (*grid)(x, y).Blocked = false;
      std::vector<Tile>& here = tilesAtCell_[CellIndex(x, y)];
      if (here.empty()) continue;
      here.erase(here.begin());
      // Removes the first entry for the cell from blockedTiles, the same tile just taken off the
      // front of the cell's list, so both lists stay in step.
      for (auto it = blockedTiles.begin(); it != blockedTiles.end(); ++it) {
        if (it->position.x == x && it->position.y == y) {
          blockedTiles.erase(it);
          break;
        }
      }
    }
  }
}

const Battle::Tile* Battle::FirstTileAt(Point cell) const {
  // The second test covers a battle that has not been initialized, whose cell lists do not exist
  // yet.
  if (!IsInsideGrid({cell.X, cell.Y}) || tilesAtCell_.empty()) return nullptr;
  const std::vector<Tile>& here = tilesAtCell_[CellIndex(cell.X, cell.Y)];
  // The pointer leads into the cell's list and may go stale once FreeFootprint erases there, so it
  // should not be kept past a building's fall.
  return here.empty() ? nullptr : &here.front();
}

// Units still waiting in _unitsToAdd do not count until ExecuteFrame has let them join.
bool Battle::IsAliveUnitsOnGrid() const {
  for (const Unit& u : _units) {
    if (u.health > 0.0f) return true;
  }
  return false;
}

bool Battle::CanBattleGoOn() const {
  // The shares are added up in floating point, so the total may miss 1.0 by a little; anything
  // within 0.0001 counts as complete.
  if (!(std::abs(percentage - 1.0) > 0.0001)) return false;
  if (!IsAliveUnitsOnGrid()) return false;
  // Elapsed time is frames run times frame length: at 0.05 seconds a frame, 1200 frames are 60
  // seconds. Reaching the duration exactly already ends the battle.
  return Data::battleFrameRate * static_cast<float>(frameCount) < duration;
}

std::int32_t Battle::stars() const {
  // The three stars are independent: a fallen town hall gives one even when the total is below
  // half.
  return (townhallDestroyed ? 1 : 0) + (fiftyPercentDestroyed ? 1 : 0) + (completelyDestroyed ? 1 : 0);
}

std::int32_t Battle::GetTrophies() const {
  const std::int32_t s = stars();
  // Without a star the attacker loses trophies, so the result is negative.
  if (s == 0) return Numeric::WrappingNeg(loseTrophies);
  if (s == 3) return winTrophies;
  const std::int32_t share = Numeric::FloorToInt32(static_cast<double>(winTrophies) / static_cast<double>(s));
  return Numeric::WrappingMul(s, share);
}

Battle::LootedResources Battle::GetlootedResources() const {
  // Slots 0 to 2 hold looted gold, elixir and dark elixir, and 3 to 5 the lootable amounts, in the
  // field order of LootedResources.
  std::int64_t sums[6] = {0, 0, 0, 0, 0, 0};
  for (const Building& b : _buildings) {
    const Data::BuildingID kind = b.building.id;
    // The town hall stores all three resources, so it counts in each sum.
    const bool hall = kind == Data::BuildingID::townhall;
    const bool gold = hall || kind == Data::BuildingID::goldmine || kind == Data::BuildingID::goldstorage;
    const bool elixir = hall || kind == Data::BuildingID::elixirmine || kind == Data::BuildingID::elixirstorage;
    const bool dark = hall || kind == Data::BuildingID::darkelixirmine || kind == Data::BuildingID::darkelixirstorage;
    if (gold) {
      sums[0] += b.lootedGold;
      sums[3] += b.lootGoldStorage;
    }
    if (elixir) {
      sums[1] += b.lootedElixir;
      sums[4] += b.lootElixirStorage;
    }
    if (dark) {
      sums[2] += b.lootedDark;
      sums[5] += b.lootDarkStorage;
    }
  }
  // The server's int32 sums wrap; ours are taken in 64 bits and wrapped the same way.
  return {Numeric::WrapToInt32(sums[0]), Numeric::WrapToInt32(sums[1]), Numeric::WrapToInt32(sums[2]),
          Numeric::WrapToInt32(sums[3]), Numeric::WrapToInt32(sums[4]), Numeric::WrapToInt32(sums[5])};
}

Battle::BattleVector2 Battle::GridToWorldPosition(BattleVector2Int position) {
  return {Data::gridCellSize * 0.5f + Data::gridCellSize * static_cast<float>(position.x),
          Data::gridCellSize * 0.5f + Data::gridCellSize * static_cast<float>(position.y)};
}

Battle::BattleVector2Int Battle::WorldToGridPosition(BattleVector2 position) {
  // Rounded down rather than toward zero: at a cell size of 1, -0.5 becomes cell -1, outside the
  // grid, where truncation would give cell 0.
  return {Numeric::FloorToInt32(position.x / Data::gridCellSize),
          Numeric::FloorToInt32(position.y / Data::gridCellSize)};
}

const Data::ServerSpell& Battle::Spell::server() const {
  // AddSpell refuses spells without their definition, so every spell in a battle has one.
  // One built by hand without it acts as an empty definition.
  static const Data::ServerSpell kEmpty{};
  // The fallback is static because a reference is returned; a local object would be gone by the
  // time the caller reads it.
  return spell.server ? *spell.server : kEmpty;
}
