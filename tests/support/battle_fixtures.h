#pragma once
// Small builders for battle tests: building, unit and spell records with the
// combat values a test names, in battle cells for buildings and base cells for
// deployments.

#include <cstdint>
#include <vector>

#include "battle/battle.h"
#include "data/records.h"

namespace BattleFixtures {

// A building record at battle cell (x, y) with a footprint and no weapon.
inline Data::Building MakeBuilding(Data::BuildingID id, std::int32_t x, std::int32_t y, std::int32_t columns,
                                   std::int32_t rows, std::int32_t health = 100, std::int64_t databaseID = 0) {
  Data::Building b;
  b.id = id;
  b.x = x;
  b.y = y;
  b.columns = columns;
  b.rows = rows;
  b.health = health;
  b.databaseID = databaseID;
  return b;
}

// A defence that shoots ground and air units.
inline Data::Building MakeDefence(Data::BuildingID id, std::int32_t x, std::int32_t y, std::int32_t size, float damage,
                                  float speed, float radius, float rangedSpeed = 0.0f, std::int64_t databaseID = 0) {
  Data::Building b = MakeBuilding(id, x, y, size, size, 100, databaseID);
  b.damage = damage;
  b.speed = speed;
  b.radius = radius;
  b.rangedSpeed = rangedSpeed;
  b.targetType = Data::BuildingTargetType::all;
  return b;
}

inline Data::Unit MakeUnit(Data::UnitID id, std::int32_t health, Data::TargetPriority priority,
                           std::int64_t databaseID = 0) {
  Data::Unit u;
  u.id = id;
  u.health = health;
  u.priority = priority;
  u.databaseID = databaseID;
  return u;
}

inline Data::Spell MakeSpell(Data::SpellID id, float radius, std::int32_t pulsesCount, float pulsesDuration,
                             float pulsesValue, float pulsesValue2 = 0.0f, std::int64_t databaseID = 0) {
  Data::Spell s;
  s.id = id;
  s.databaseID = databaseID;
  Data::ServerSpell server;
  server.id = id;
  server.radius = radius;
  server.pulsesCount = pulsesCount;
  server.pulsesDuration = pulsesDuration;
  server.pulsesValue = pulsesValue;
  server.pulsesValue2 = pulsesValue2;
  s.server = server;
  return s;
}

inline std::vector<Battle::Building> ToBattle(const std::vector<Data::Building>& records) {
  std::vector<Battle::Building> out;
  out.reserve(records.size());
  for (const Data::Building& r : records) out.emplace_back(r);
  return out;
}

}  // namespace BattleFixtures
