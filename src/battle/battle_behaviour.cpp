// The turns of one frame: defending buildings, units, the healer and spells.
#include <algorithm>
#include <bit>
#include <cmath>

#include "battle/battle.h"
#include "battle/battle_internal.h"
#include "data/numeric.h"

using namespace BattleInternal;

namespace {

using V2 = Battle::BattleVector2;

// A chain of turns within one frame ends after this many, whatever happens.
constexpr int kMaxTurnsPerFrame = 8;

}  // namespace

// Kinds 23 to 30, both ends included, are refused; 22 and 31 pass. Unit target lists and lightning
// pulses both ask this, so a kind inside the band is neither chosen by units nor hit by lightning.
bool Battle::IsBuildingCanBeAttacked(Data::BuildingID id) { return Kind(id) < 23 || Kind(id) > 30; }

// ---- questions ----

bool Battle::IsUnitInRange(std::int32_t unitIndex, std::int32_t buildingIndex) const {
  const Building& b = _buildings[static_cast<std::size_t>(buildingIndex)];
  const float d = V2::Distance(b.worldCenterPosition, _units[static_cast<std::size_t>(unitIndex)].position);
  // The radius is in cells and is scaled to world units. The outer edge counts as in range, and
  // the negated form makes a NaN distance count as out of range.
  if (!(d <= b.building.radius * Data::gridCellSize)) return false;
  // A unit exactly on the edge of the blind range is still too close. A blind range of zero or
  // less switches the test off.
  if (b.building.blindRange > 0.0f && !(d > b.building.blindRange)) return false;
  return true;
}

// One live invisibility spell over the unit is enough to hide it, and it hides it from all
// buildings alike.
bool Battle::IsUnitCanBeSeen(std::int32_t unitIndex, std::int32_t buildingIndex) const {
  (void)buildingIndex;
  const V2 position = _units[static_cast<std::size_t>(unitIndex)].position;
  for (const Spell& s : _spells) {
    if (s.done || s.spell.id != Data::SpellID::invisibility) continue;
    if (V2::Distance(position, s.position) <= s.server().radius * Data::gridCellSize) return false;
  }
  return true;
}

// The building is treated as a circle whose radius is half its longer side. HandleBuilding only
// asks whether the result is above zero, while a lightning pulse multiplies its damage by it.
double Battle::GetBuildingInSpellRangePercentage(std::int32_t spellIndex, std::int32_t buildingIndex) const {
  const Spell& s = _spells[static_cast<std::size_t>(spellIndex)];
  const Building& b = _buildings[static_cast<std::size_t>(buildingIndex)];
  const float d = V2::Distance(b.worldCenterPosition, s.position);
  const std::int32_t extent = std::max(b.building.columns, b.building.rows);
  const float h = (Data::gridCellSize * static_cast<float>(extent)) * 0.5f;
  // The slack between the spell's edge and the far side of the building. With radius 5, a 3-cell
  // building and a distance of 3, all in cells, it is 5 - 4.5 = 0.5, so the building is wholly
  // covered.
  const float x = s.server().radius * Data::gridCellSize - (d + h);
  if (x >= 0.0f) return 1.0;
  const float outside = std::abs(x);
  // Once the far side sticks out by the building's full width, nothing of it is covered. With
  // radius 5 and a 3-cell building 8 cells away, x is 5 - 9.5 = -4.5, and 4.5 is not below 3, so
  // the result is 0.
  const float span = 2.0f * h;
  if (outside < span) return static_cast<double>(outside / span);
  return 0.0;
}

bool Battle::IsBuildingInRange(std::int32_t unitIndex, std::int32_t buildingIndex) const {
  const Unit& u = _units[static_cast<std::size_t>(unitIndex)];
  const Data::Building& r = _buildings[static_cast<std::size_t>(buildingIndex)].building;
  // The row span counts columns too: a non-square building is tested over a
  // columns-by-columns square from its corner.
  std::int64_t xFirst = r.x;
  // The sum is done in 64 bits because a large corner coordinate plus a large column count could
  // overflow 32 bits.
  std::int64_t xEnd = static_cast<std::int64_t>(r.x) + r.columns;
  std::int64_t yFirst = r.y;
  std::int64_t yEnd = static_cast<std::int64_t>(r.y) + r.columns;
  // The answer does not depend on the order of the cells, so only those that could be
  // in reach are visited (two cells of margin): a huge footprint costs no more than a
  // small one.
  const float reach = u.unit.attackRange;
  if (std::isnan(reach) || std::isnan(u.position.x) || std::isnan(u.position.y)) return false;  // d <= NaN never holds
  // With an infinite reach or position no window can be computed, so the whole footprint is
  // scanned.
  if (std::isfinite(reach) && std::isfinite(u.position.x) && std::isfinite(u.position.y)) {
    const double margin = static_cast<double>(reach) + 2.0;
    const double px = static_cast<double>(u.position.x);
    const double py = static_cast<double>(u.position.y);
    // Clamping first keeps the values handed to the integer conversions well inside the 64-bit
    // range.
    const auto bound = [](double v) { return v < -4e9 ? -4e9 : (v > 4e9 ? 4e9 : v); };
    xFirst = std::max(xFirst, Numeric::FloorToInt64(bound(px - margin)));
    // The added 1 turns the last cell into an exclusive end. For px 10 and reach 1 the window is 7
    // to 13, so xEnd is at most 14; a building at x 9 with 3 columns keeps its own span of 9 to
    // 12.
    xEnd = std::min(xEnd, Numeric::CeilingToInt64(bound(px + margin)) + 1);
    yFirst = std::max(yFirst, Numeric::FloorToInt64(bound(py - margin)));
    yEnd = std::min(yEnd, Numeric::CeilingToInt64(bound(py + margin)) + 1);
  }
  for (std::int64_t i = xFirst; i < xEnd; ++i) {
    for (std::int64_t j = yFirst; j < yEnd; ++j) {
      const V2 centre = GridToWorldPosition({static_cast<std::int32_t>(i), static_cast<std::int32_t>(j)});
      if (V2::Distance(centre, u.position) <= u.unit.attackRange) return true;
    }
  }
  return false;
}

// Each rage bonus is taken from the base damage, so several add up instead of compounding: base 10
// with two spells of 0.5 gives 10 + 5 + 5 = 20.
float Battle::GetUnitDamage(std::int32_t index) const {
  const Data::Unit& r = _units[static_cast<std::size_t>(index)].unit;
  float damage = r.damage;
  for (const Spell& s : _spells) {
    if (!s.done && s.spell.id == Data::SpellID::rage) damage += r.damage * s.server().pulsesValue;
  }
  return damage;
}

// Speed bonuses are flat amounts, not shares of the base. Rage reads pulsesValue2 here because
// GetUnitDamage already uses its pulsesValue. UnitTurn turns the result into a ratio, HandleHealer
// uses it directly.
float Battle::GetUnitMoveSpeed(std::int32_t index) const {
  float speed = _units[static_cast<std::size_t>(index)].unit.moveSpeed;
  for (const Spell& s : _spells) {
    if (s.done) continue;
    if (s.spell.id == Data::SpellID::rage) {
      speed += s.server().pulsesValue2;
    } else if (s.spell.id == Data::SpellID::haste) {
      speed += s.server().pulsesValue;
    }
  }
  return speed;
}

// ---- buildings ----

void Battle::BucketUnits() {
  buckets_.resize(static_cast<std::size_t>(kBuckets * kBuckets));
  // Clearing keeps each bucket's memory, so later rebuilds rarely need to allocate.
  for (std::vector<std::int32_t>& bucket : buckets_) bucket.clear();
  unbucketed_.clear();
  for (std::size_t i = 0; i < _units.size(); ++i) {
    const Unit& u = _units[i];
    if (!(u.health > 0.0f)) continue;  // no unit comes back to life during the buildings' turns
    const float x = u.position.x / Data::gridCellSize;
    const float y = u.position.y / Data::gridCellSize;
    // Written as a negation so that a NaN position also fails and lands in unbucketed_, instead of
    // reaching the casts below.
    if (!(x >= 0.0f && y >= 0.0f && x < static_cast<float>(kGridWidth) && y < static_cast<float>(kGridWidth))) {
      unbucketed_.push_back(static_cast<std::int32_t>(i));
      continue;
    }
    const std::int32_t bx = static_cast<std::int32_t>(x) / kBucket;
    const std::int32_t by = static_cast<std::int32_t>(y) / kBucket;
    // Units are visited in index order, so each bucket ends up ascending. FindTargetForBuilding
    // stops early on the strength of that order.
    buckets_[static_cast<std::size_t>(bx * kBuckets + by)].push_back(static_cast<std::int32_t>(i));
  }
  // The buckets are a snapshot of positions and indexes. They must not be used once units have
  // moved or the unit list has changed.
  bucketsValid_ = true;
}

// The first unit in list order that the building may shoot. During the buildings' turns only the
// units in the squares around its reach are looked at, each square's in list order, and the
// smallest index of those that qualify wins: the same unit as a scan of the whole list.
bool Battle::FindTargetForBuilding(std::int32_t index) {
  Building& b = _buildings[static_cast<std::size_t>(index)];
  const Data::BuildingTargetType type = b.building.targetType;
  // A unit farther than the reach (plus a cell) on one axis is out of range whatever the
  // other axis says, since the float distance is never below either axis' difference.
  const float box = b.building.radius * Data::gridCellSize + 1.0f;
  // The cheap tests run first, and the visibility test, which loops over the spells, comes last.
  // An underground unit cannot be targeted while it still has a path, that is, until it has
  // stopped walking.
  const auto qualifies = [&](std::size_t i) {
    const Unit& u = _units[i];
    if (u.health <= 0.0f) return false;
    if (u.unit.movement == Data::UnitMoveType::underground && u.path) return false;
    const bool flyer = u.unit.movement == Data::UnitMoveType::fly;
    if (flyer && type == Data::BuildingTargetType::ground) return false;
    if (!flyer && type == Data::BuildingTargetType::air) return false;
    if (std::abs(b.worldCenterPosition.x - u.position.x) > box ||
        std::abs(b.worldCenterPosition.y - u.position.y) > box) {
      return false;
    }
    const std::int32_t unitIndex = static_cast<std::int32_t>(i);
    return IsUnitInRange(unitIndex, index) && IsUnitCanBeSeen(unitIndex, index);
  };
  std::int32_t found = -1;
  const float cellsLow = (b.worldCenterPosition.x - box) / Data::gridCellSize;
  const float cellsHigh = (b.worldCenterPosition.x + box) / Data::gridCellSize;
  const float rowsLow = (b.worldCenterPosition.y - box) / Data::gridCellSize;
  const float rowsHigh = (b.worldCenterPosition.y + box) / Data::gridCellSize;
  // Without valid buckets, or when the reach is not finite, the plain scan below gives the same
  // answer at a higher cost.
  if (bucketsValid_ && std::isfinite(cellsLow) && std::isfinite(cellsHigh) && std::isfinite(rowsLow) &&
      std::isfinite(rowsHigh)) {
    const auto bucketOf = [](float v) {
      // A reach that extends past the map edge is pulled back to the border cells before the cast,
      // so the bucket index stays within the table.
      const float clamped =
          v < 0.0f ? 0.0f : (v > static_cast<float>(kGridWidth - 1) ? static_cast<float>(kGridWidth - 1) : v);
      return static_cast<std::int32_t>(clamped) / kBucket;
    };
    // A cell of slack on each side covers the rounding of the box test.
    const std::int32_t x0 = bucketOf(cellsLow - 1.0f), x1 = bucketOf(cellsHigh + 1.0f);
    const std::int32_t y0 = bucketOf(rowsLow - 1.0f), y1 = bucketOf(rowsHigh + 1.0f);
    const auto consider = [&](const std::vector<std::int32_t>& units) {
      for (const std::int32_t i : units) {
        // Indexes ascend within a bucket, so nothing after this point can beat the unit already
        // found. With 12 found so far and a bucket of 5, 9 and 14 where 5 fails, 9 is taken and 14
        // is never tested.
        if (found >= 0 && i >= found) return;
        if (qualifies(static_cast<std::size_t>(i))) {
          found = i;
          return;
        }
      }
    };
    for (std::int32_t bx = x0; bx <= x1; ++bx) {
      for (std::int32_t by = y0; by <= y1; ++by) consider(buckets_[static_cast<std::size_t>(bx * kBuckets + by)]);
    }
    // Units off the grid can still be within reach of a building near the edge, so they compete on
    // index like the rest.
    consider(unbucketed_);
  } else {
    for (std::size_t i = 0; i < _units.size(); ++i) {
      if (qualifies(i)) {
        found = static_cast<std::int32_t>(i);
        break;
      }
    }
  }
  if (found < 0) return false;
  // The timer starts full so that the first shot needs no wait. With speed 2 and a frame of 0.1 it
  // reaches 2.1 in HandleBuilding, which fires once and keeps 0.1.
  b.attackTimer = static_cast<double>(b.building.speed);
  b.target = found;
  return true;
}

// First settles on a valid target, with at most one search per call, then gathers time and fires
// the shots that time pays for. With no valid target it returns before any time is added.
void Battle::HandleBuilding(std::int32_t index, double deltaTime) {
  Building& b = _buildings[static_cast<std::size_t>(index)];
  bool searched = false;
  for (;;) {
    if (b.target >= 0) {
      const Unit& t = _units[static_cast<std::size_t>(b.target)];
      if (t.health <= 0.0f) {
        b.target = -1;
      } else if (!IsUnitInRange(b.target, index)) {
        b.target = -1;
      } else if (t.unit.movement == Data::UnitMoveType::underground && t.path) {
        b.target = -1;
      } else {
        // Any overlap with a live freeze spell is enough. This runs before the visibility test, so
        // a frozen building keeps its target even if that unit is hidden meanwhile.
        for (std::size_t s = 0; s < _spells.size(); ++s) {
          const Spell& spell = _spells[s];
          if (!spell.done && spell.spell.id == Data::SpellID::freeze &&
              GetBuildingInSpellRangePercentage(static_cast<std::int32_t>(s), index) > 0.0) {
            return;  // frozen: no shot, no time gathered
          }
        }
        if (!IsUnitCanBeSeen(b.target, index)) {
          b.target = -1;
        } else {
          break;  // fire
        }
      }
    }
    // A target just found passes the very tests above, so one search is enough.
    if (searched || !FindTargetForBuilding(index)) return;
    searched = true;
  }

  b.attackTimer += deltaTime;
  if (!b.canShoot) return;  // keeps its target and its timer, never fires
  // A long frame can pay for several shots: a timer of 2.5 with speed 1 gives 2 shots and leaves
  // 0.5 for the next frame. All of them go to the same target.
  const std::int32_t shots = Numeric::FloorToInt32(b.attackTimer / static_cast<double>(b.building.speed));
  if (shots < 1) return;
  b.attackTimer -= static_cast<double>(b.building.speed * static_cast<float>(shots));

  const std::size_t targetIndex = static_cast<std::size_t>(b.target);
  const bool ranged = b.building.radius > 0.0f && b.building.rangedSpeed > 0.0f;
  for (std::int32_t shot = 0; shot < shots; ++shot) {
    Unit& t = _units[targetIndex];
    if (ranged) {
      Projectile p;
      p.type = TargetType::unit;
      p.target = b.target;
      // Flight time is distance over speed, with the speed scaled from cells to world units: 6
      // cells at rangedSpeed 3 take 2.
      p.timer = V2::Distance(t.position, b.worldCenterPosition) / (b.building.rangedSpeed * Data::gridCellSize);
      p.damage = b.building.damage;
      p.splash = b.building.splashRange;
      p.follow = true;
      p.position = b.worldCenterPosition;
      // The counter wraps on overflow instead of running into undefined signed arithmetic. It is
      // raised before use, so the callback below gets the same id as the stored projectile.
      projectileCount = Numeric::WrappingAdd(projectileCount, 1);
      p.id = projectileCount;
      projectiles.push_back(p);
      if (projectileCallback) projectileCallback(p.id, b.worldCenterPosition, t.position);
    } else {
      t.TakeDamage(b.building.damage);
      if (b.building.splashRange > 0.0f) {
        const V2 centre = t.position;
        for (std::size_t j = 0; j < _units.size(); ++j) {
          // The target has already taken the full hit, so the splash must not reach it again.
          if (j == targetIndex) continue;
          const float d = V2::Distance(_units[j].position, centre);
          if (d < b.building.splashRange * Data::gridCellSize) {
            _units[j].TakeDamage(b.building.damage * (1.0f - (d / b.building.splashRange) * Data::gridCellSize));
          }
        }
      }
    }
    if (b.attackCallback) b.attackCallback(b.building.databaseID, _units[targetIndex].unit.databaseID);
  }
}

// ---- units ----

void Battle::ListUnitTargets(std::int32_t index, Data::TargetPriority priority) {
  (void)priority;
  // The three lists are rebuilt from scratch, and a building enters exactly one of them. Defence
  // is tested first, so a kind that counted as both defence and resource would be listed as
  // defence.
  Unit& u = _units[static_cast<std::size_t>(index)];
  u.resourceTargets.clear();
  u.defenceTargets.clear();
  u.otherTargets.clear();
  for (std::size_t i = 0; i < _buildings.size(); ++i) {
    const Building& b = _buildings[i];
    if (!(b.health > 0.0f)) continue;
    const Data::BuildingID kind = b.building.id;
    // Walls are kept out of the lists, so a unit is given a wall only when one of the path
    // searches in AssignTarget returns it.
    if (kind == Data::BuildingID::wall || !IsBuildingCanBeAttacked(kind)) continue;
    const float d = V2::Distance(b.worldCenterPosition, u.position);
    const std::pair<std::int32_t, float> entry{static_cast<std::int32_t>(i), d};
    if (IsDefence(kind)) {
      u.defenceTargets.push_back(entry);
    } else if (IsResource(kind)) {
      u.resourceTargets.push_back(entry);
    } else {
      u.otherTargets.push_back(entry);
    }
  }
}

// When the preferred list is empty, the method calls itself once with all, which takes any listed
// building. That branch never recurses, so the depth is at most two.
void Battle::FindTargets(std::int32_t index, Data::TargetPriority priority) {
  ListUnitTargets(index, priority);
  Unit& u = _units[static_cast<std::size_t>(index)];
  switch (priority) {
    case Data::TargetPriority::defenses:
      if (u.defenceTargets.empty()) {
        FindTargets(index, Data::TargetPriority::all);
      } else {
        AssignTarget(index, u.defenceTargets, false);
      }
      return;
    case Data::TargetPriority::resources:
      if (u.resourceTargets.empty()) {
        FindTargets(index, Data::TargetPriority::all);
      } else {
        AssignTarget(index, u.resourceTargets, false);
      }
      return;
    case Data::TargetPriority::all:
    case Data::TargetPriority::walls: {
      TargetMap all = u.GetAllTargets();
      // With nothing listed the unit is left untouched. UnitTurn sees the target still negative
      // and treats the search as failed.
      if (!all.empty()) AssignTarget(index, all, priority == Data::TargetPriority::walls);
      return;
    }
    default: return;  // none, or a value outside the enumeration: no target
  }
}

void Battle::AssignTarget(std::int32_t index, TargetMap& targets, bool wallsPriority) {
  if (targets.empty()) return;
  if (wallsPriority) {
    // A negative target means no suitable wall was found, and the choice falls through to the
    // nearest building. This call takes the unit index first, while GetPathToBuilding below takes
    // the building first.
    PathChoice wall = GetPathToWall(index, targets);
    if (wall.target >= 0) {
      _units[static_cast<std::size_t>(index)].AssignTarget(wall.target, std::move(wall.path));
      return;
    }
  }
  // On equal distances the later entry wins.
  std::pair<std::int32_t, float> nearest = targets.front();
  for (std::size_t k = 1; k < targets.size(); ++k) {
    if (!(nearest.second < targets[k].second)) nearest = targets[k];
  }
  // The building is picked by straight-line distance, and a path is sought only for that one. The
  // returned target can differ from the building asked for, so choice.target is what gets
  // assigned.
  PathChoice choice = GetPathToBuilding(nearest.first, index);
  if (choice.target < 0) return;
  _units[static_cast<std::size_t>(index)].AssignTarget(choice.target, std::move(choice.path));
}

// Picks the nearest living, damaged unit that does not fly, leaving out the healer itself. The
// comparison is strict, so on equal distances the lower index wins, the reverse of AssignTarget.
void Battle::FindHealerTargets(std::int32_t index) {
  Unit& healer = _units[static_cast<std::size_t>(index)];
  // This is also a limit: a unit at this distance or farther is never chosen.
  float best = 99999.0f;
  std::int32_t found = -1;
  for (std::size_t i = 0; i < _units.size(); ++i) {
    if (i == static_cast<std::size_t>(index)) continue;
    const Unit& u = _units[i];
    if (!(u.health > 0.0f) || !(u.health < static_cast<float>(u.unit.health))) continue;
    if (u.unit.movement == Data::UnitMoveType::fly) continue;
    const float d = V2::Distance(healer.position, u.position);
    if (d < best) {
      best = d;
      found = static_cast<std::int32_t>(i);
    }
  }
  if (found >= 0) healer.AssignHealerTarget(found, best + Data::gridCellSize);
}

namespace {

bool IsHealer(const Battle::Unit& u) { return u.unit.id == Data::UnitID::healer; }

}  // namespace

void Battle::HandleUnit(std::int32_t index, double deltaTime) {
  Unit& u = _units[static_cast<std::size_t>(index)];
  if (IsHealer(u)) {
    HandleHealer(index, deltaTime);
    return;
  }
  // A turn that chose a target with time left is followed at once by another on
  // the remaining time. The chain stops when such a follow-up turn dropped its
  // fresh target without spending any time: it would choose the same again.
  bool followUp = false;
  for (int turn = 1;; ++turn) {
    const double startTime = deltaTime;
    const bool found = UnitTurn(index, deltaTime);
    if (!found || !(deltaTime > 0.0)) return;
    // Exact equality is intended, since a turn that spends no time leaves the value untouched. The
    // first turn is exempt because it may have just dropped an old target.
    if (followUp && deltaTime == startTime) return;
    if (turn >= kMaxTurnsPerFrame) return;
    followUp = true;
  }
}

// Walks, attacks and searches in that order, lowering dt by the time walked. It returns true only
// when the search gave a new target, which tells HandleUnit to run another turn on what is left of
// dt.
bool Battle::UnitTurn(std::int32_t index, double& dt) {
  Unit& u = _units[static_cast<std::size_t>(index)];

  // Walking.
  if (u.path) {
    // The target fell while the unit was walking. dt is left alone, so the search below can pick a
    // new target and the next turn can walk toward it with the full time.
    if (u.target < 0 || _buildings[static_cast<std::size_t>(u.target)].health <= 0.0f) {
      u.moving = false;
      u.path.reset();
      u.target = -1;
    } else {
      u.moving = true;
      const double remaining = u.pathTime - u.pathTraveledTime;
      if (dt <= remaining) {
        const float speed = GetUnitMoveSpeed(index);
        double factor = 1.0;
        // Path times are kept in terms of the base speed, so a bonus makes path time pass faster.
        // Base 2 with a haste of 1 gives 1.5, and a step of 0.1 advances the walk by 0.15.
        if (speed != u.unit.moveSpeed) factor = static_cast<double>(speed) / static_cast<double>(u.unit.moveSpeed);
        u.pathTraveledTime += factor * dt;
        // A bonus can carry the walk past its end: with 0.1 remaining, a step of 0.1 at factor 1.5
        // would add 0.15.
        if (u.pathTraveledTime > u.pathTime) u.pathTraveledTime = u.pathTime;
        if (u.pathTraveledTime < 0.0) u.pathTraveledTime = 0.0;
        dt = 0.0;
      } else {
        u.pathTraveledTime = u.pathTime;
        // Time left after arrival goes to the attack step: a step of 0.5 with 0.2 remaining leaves
        // 0.3.
        dt -= remaining;
      }
      const std::vector<Point>& points = u.path->points;
      if (points.empty()) {
        u.path.reset();  // never walked: a path always has a cell
      } else {
        u.position = GetPathPosition(points, static_cast<float>(u.pathTraveledTime / u.pathTime));
        // A unit with no attack range skips this test and walks its path to the end.
        if (u.unit.attackRange > 0.0f && IsBuildingInRange(index, u.target)) {
          u.path.reset();  // in range: stops here, still moving until the attack step
        } else {
          const V2 last = GridToWorldPosition({points.back().X, points.back().Y});
          // The interpolated position may miss the last cell by a rounding error, so anything
          // within a twentieth of a cell counts as arrived and is snapped onto it.
          if (V2::Distance(u.position, last) <= Data::gridCellSize * 0.05f) {
            u.position = last;
            u.path.reset();
            u.moving = false;
          }
        }
      }
    }
  }

  // Attacking.
  if (u.target >= 0) {
    Building& t = _buildings[static_cast<std::size_t>(u.target)];
    if (t.health <= 0.0f) {
      u.moving = false;
      u.target = -1;
    } else if (t.building.id == Data::BuildingID::wall && u.mainTarget >= 0 &&
               _buildings[static_cast<std::size_t>(u.mainTarget)].health <= 0.0f) {
      u.moving = false;
      u.target = -1;  // the building behind the wall is gone
    } else if (!u.path) {
      u.moving = false;
      // Only the time left over from walking counts toward the attack. At most one attack is made
      // per turn, and any surplus stays in the timer.
      u.attackTimer += dt;
      if (u.attackTimer >= static_cast<double>(u.unit.attackSpeed)) {
        const Data::BuildingID kind = t.building.id;
        float multiplier = 1.0f;
        // The priority multiplier applies only to kinds up to 22, and only when the target matches
        // the unit's own priority. With damage 10 and a multiplier of 4, a matching target takes
        // 40 and others take 10.
        if (Kind(kind) <= 22) {
          const Data::TargetPriority p = u.unit.priority;
          if ((p == Data::TargetPriority::defenses && IsDefence(kind)) ||
              (p == Data::TargetPriority::resources && IsResource(kind)) ||
              (p == Data::TargetPriority::walls && kind == Data::BuildingID::wall)) {
            multiplier = u.unit.priorityMultiplier;
          }
        }
        const float d = V2::Distance(u.position, t.worldCenterPosition);
        if (u.unit.attackRange > 0.0f && u.unit.rangedSpeed > 0.0f) {
          Projectile p;
          p.type = TargetType::building;
          p.target = u.target;
          p.timer = d / (u.unit.rangedSpeed * Data::gridCellSize);
          // The damage is fixed at launch, so a rage spell that ends during the flight does not
          // change it.
          p.damage = multiplier * GetUnitDamage(index);
          p.follow = true;
          p.position = u.position;
          projectileCount = Numeric::WrappingAdd(projectileCount, 1);
          p.id = projectileCount;
          projectiles.push_back(p);
          if (projectileCallback) projectileCallback(p.id, u.position, t.worldCenterPosition);
        } else {
          t.TakeDamage(multiplier * GetUnitDamage(index), *this);
        }
        u.attackTimer -= static_cast<double>(u.unit.attackSpeed);
        if (u.attackCallback) u.attackCallback(u.unit.databaseID, t.building.databaseID);
        // A wallbreaker is spent by its own attack: it takes damage equal to its remaining health,
        // after the hit and the callback are done.
        if (u.unit.id == Data::UnitID::wallbreaker) u.TakeDamage(u.health);
      }
    }
  }

  // Searching. A search depends on the unit's position and on which buildings stand (their
  // cells, tiles and distances), so one that found nothing finds nothing again until either changes.
  if (u.target < 0) {
    u.moving = false;
    // The position is compared bit by bit, so a NaN matches itself and does not force a search
    // each frame. Going from 0.0 to -0.0 counts as a move and merely costs one more search.
    if (shortcuts_ && u.idleAfter == destroyedBuildings_ &&
        std::bit_cast<std::uint64_t>(u.idlePosition) == std::bit_cast<std::uint64_t>(u.position)) {
      return false;
    }
    FindTargets(index, u.unit.priority);
    // Only a failed search is remembered. The count of destroyed buildings stored with it makes
    // the next loss of a building reopen the search.
    if (u.target < 0) {
      u.idlePosition = u.position;
      u.idleAfter = destroyedBuildings_;
    }
    return u.target >= 0;
  }
  return false;
}

// For a healer, target is an index into _units, whereas UnitTurn reads it as an index into
// _buildings. The two must therefore never handle the same unit.
void Battle::HandleHealer(std::int32_t index, double dt) {
  Unit& h = _units[static_cast<std::size_t>(index)];
  if (h.target >= 0) {
    const Unit& t = _units[static_cast<std::size_t>(h.target)];
    // A target that is dead or back at full health is dropped, and a new one is sought in the same
    // call.
    if (t.health <= 0.0f || t.health >= static_cast<float>(t.unit.health)) {
      h.moving = false;
      h.target = -1;
    }
  }
  if (h.target < 0) {
    h.moving = false;
    FindHealerTargets(index);
    if (h.target < 0) return;
  }
  h.moving = false;
  const std::size_t targetIndex = static_cast<std::size_t>(h.target);
  const float d = V2::Distance(h.position, _units[targetIndex].position);

  // The healer must be a full cell inside its range before it acts. With a cell size of 1 and a
  // range of 5, it heals from a distance of 4 or less and otherwise keeps moving.
  if (h.unit.attackRange >= d + Data::gridCellSize) {
    h.attackTimer += dt;
    if (h.attackTimer >= static_cast<double>(h.unit.attackSpeed)) {
      h.attackTimer -= static_cast<double>(h.unit.attackSpeed);
      if (h.unit.attackRange > 0.0f && h.unit.rangedSpeed > 0.0f) {
        Projectile p;
        p.type = TargetType::unit;
        p.target = h.target;
        p.timer = d / (h.unit.rangedSpeed * Data::gridCellSize);
        // The healing amount comes from GetUnitDamage, so a live rage spell strengthens it too.
        p.damage = GetUnitDamage(index);
        p.follow = true;
        p.position = h.position;
        p.heal = true;
        p.splash = 0.0f;
        projectileCount = Numeric::WrappingAdd(projectileCount, 1);
        p.id = projectileCount;
        projectiles.push_back(p);
        if (projectileCallback) projectileCallback(p.id, h.position, _units[targetIndex].position);
      } else {
        const float amount = GetUnitDamage(index);
        _units[targetIndex].Heal(amount);
        const V2 centre = _units[targetIndex].position;
        for (std::size_t j = 0; j < _units.size(); ++j) {
          // The healer never heals itself, and the target has already had the full amount.
          if (j == static_cast<std::size_t>(index) || j == targetIndex) continue;
          Unit& other = _units[j];
          if (!(other.health > 0.0f)) continue;
          const float e = V2::Distance(other.position, centre);
          if (e < other.unit.splashRange * Data::gridCellSize) {
            other.Heal(amount * (1.0f - (e / other.unit.splashRange) * Data::gridCellSize));
          }
        }
      }
      if (h.attackCallback) h.attackCallback(h.unit.databaseID, 0);
    }
    return;
  }

  h.moving = true;
  // Standing on the target already: a step toward it would divide by zero.
  if (!(d > 0.0f)) return;
  const float speed = GetUnitMoveSpeed(index);
  // The healer flies straight at its target without a path. The last argument is this frame's step
  // as a share of the distance: a step of 0.3 toward a target 6 away moves it 5 percent of the
  // way.
  h.position = V2::LerpUnclamped(h.position, _units[targetIndex].position,
                                 ((speed * static_cast<float>(dt)) * Data::gridCellSize) / d);
}

// ---- spells ----

bool Battle::HandleSpell(std::int32_t index, double deltaTime) {
  Spell& s = _spells[static_cast<std::size_t>(index)];
  if (s.done) return true;
  const Data::ServerSpell& def = s.server();
  s.palsesTimer += deltaTime;
  // At most one pulse is made per call, and the surplus time is kept for the next one.
  if (s.palsesTimer >= static_cast<double>(def.pulsesDuration)) {
    s.palsesTimer -= static_cast<double>(def.pulsesDuration);
    s.palsesDone = Numeric::WrappingAdd(s.palsesDone, 1);
    if (s.spell.id == Data::SpellID::lightning) {
      for (std::size_t i = 0; i < _buildings.size(); ++i) {
        Building& b = _buildings[i];
        if (!(b.health > 0.0f) || !IsBuildingCanBeAttacked(b.building.id)) continue;
        const double share = GetBuildingInSpellRangePercentage(index, static_cast<std::int32_t>(i));
        // Rounding up means that even a slight overlap does at least one point of damage when
        // pulsesValue is positive: a share of 0.01 of 50 is 0.5 and becomes 1.
        const float damage = static_cast<float>(std::ceil(share * static_cast<double>(def.pulsesValue)));
        if (damage > 0.0f) b.TakeDamage(damage, *this);
      }
    } else if (s.spell.id == Data::SpellID::healing) {
      for (Unit& u : _units) {
        if (!(u.health > 0.0f)) continue;
        if (V2::Distance(u.position, s.position) <= def.radius * Data::gridCellSize) u.Heal(def.pulsesValue);
      }
    }
    // Pulses are counted for the other spells too, though they do nothing here. Rage, haste,
    // freeze and invisibility work through the methods that look for spells not yet done, so for
    // them pulses only measure duration: 10 pulses of 0.5 last 5.
    if (s.pulseCallback) s.pulseCallback(s.spell.databaseID);
  }
  // This check stands outside the pulse test, so a spell with a pulse count of zero ends on its
  // first call.
  if (s.palsesDone >= def.pulsesCount) {
    // The flag is set before the callback runs, so the callback already sees the spell as done,
    // and later calls return early without reporting it again.
    s.done = true;
    if (s.doneCallback) s.doneCallback(s.spell.databaseID);
    return true;
  }
  return false;
}
