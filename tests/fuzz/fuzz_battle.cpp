// A battle set up from building records the input makes (through the game's own
// conversion), with unit and spell records and deployments it makes too, run for
// at most 400 frames, with at most 20 units and 1500 frames of units in all: no crash,
// no undefined behaviour, no endless turn, and the stars stay 0 to 3. (Bigger battles
// are ordinary work, but under the sanitizers a unit looking for a wall to break costs
// half a millisecond a frame: seventeen of them for 300 frames took 2.5 s.) (Loot is not checked: a record with
// negative damage heals a building past its health, and the server's simulation does the same.)
#include <cstdint>
#include <vector>

#include "battle/battle.h"
#include "battle/battle_buildings.h"
#include "data/settings.h"
#include "fuzz_input.h"

namespace {

Data::Building MakeBuilding(Fuzz::Input& in, std::int64_t id) {
  Data::Building b;
  b.id = in.Enum<Data::BuildingID>();
  b.level = in.Int(0, 12);
  b.databaseID = id;
  b.x = in.Int(-2, 46);
  b.y = in.Int(-2, 46);
  b.warX = in.Bool() ? -1 : in.Int(-2, 46);
  b.warY = in.Int(-2, 46);
  b.columns = in.Int(0, 5);
  b.rows = in.Int(0, 5);
  b.goldStorage = in.Int(-10, 100000);
  b.elixirStorage = in.Int(-10, 100000);
  b.darkStorage = in.Int(-10, 10000);
  b.health = in.Int(-5, 3000);
  b.damage = in.Float();
  b.speed = in.Float();
  // A gun firing many times a frame for hundreds of frames fills the projectile list
  // until one input takes seconds: worth knowing (it is), not worth finding again.
  if (b.speed > 0.0f && b.speed < 0.1f) b.speed = 0.1f;
  b.radius = in.Float();
  b.targetType = in.Enum<Data::BuildingTargetType>();
  b.blindRange = in.Float();
  b.splashRange = in.Float();
  b.rangedSpeed = in.Float();
  b.percentage = static_cast<double>(in.Float()) / 16.0;
  return b;
}

Data::Unit MakeUnit(Fuzz::Input& in, std::int64_t id) {
  Data::Unit u;
  u.id = in.Enum<Data::UnitID>();
  u.databaseID = id;
  u.health = in.Int(-5, 3000);
  u.moveSpeed = in.Float();
  u.attackSpeed = in.Float();
  u.attackRange = in.Float();
  u.damage = in.Float();
  u.splashRange = in.Float();
  u.rangedSpeed = in.Float();
  u.priority = in.Enum<Data::TargetPriority>();
  u.movement = in.Enum<Data::UnitMoveType>();
  u.priorityMultiplier = in.Float();
  return u;
}

Data::Spell MakeSpell(Fuzz::Input& in, std::int64_t id) {
  Data::Spell s;
  s.id = in.Enum<Data::SpellID>();
  s.databaseID = id;
  if (in.Byte() < 240) {
    Data::ServerSpell server;
    server.id = s.id;
    server.radius = in.Float();
    server.pulsesCount = in.Int(-1, 12);
    server.pulsesDuration = in.Float();
    server.pulsesValue = in.Float();
    server.pulsesValue2 = in.Float();
    s.server = server;
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Input in(data, size);
  std::vector<Data::Building> records;
  const int buildings = in.Int(0, 40);
  for (int i = 0; i < buildings; ++i) records.push_back(MakeBuilding(in, i + 1));
  const auto type = in.Enum<Data::BattleType>();
  std::optional<std::vector<Battle::Building>> list = Data::BuildingsToBattleBuildings(records, type);
  if (!list) return 0;

  Battle battle;
  if (!battle.Initialize(std::move(*list), Data::DateTime::FromUnixMilliseconds(0))) return 0;

  const int frames = in.Int(1, 400);
  constexpr int kMaxUnits = 20, kMaxUnitFrames = 1500;
  int units = 0, unitFrames = 0;
  std::int64_t nextId = 1000;
  for (int frame = 0; frame < frames; ++frame) {
    // The first frame runs whatever the state, so that the first deployments land.
    if (frame > 0 && !battle.CanBattleGoOn()) break;
    // Each frame: up to three deployments, or none.
    const int deployments = in.Empty() ? 0 : in.Int(0, 3);
    for (int d = 0; d < deployments; ++d) {
      const std::int32_t x = in.Int(-4, 48);
      const std::int32_t y = in.Int(-4, 48);
      if (in.Byte() < 200) {
        const Data::Unit unit = MakeUnit(in, nextId++);
        if (units < kMaxUnits && battle.AddUnit(unit, x, y)) ++units;
      } else {
        (void)battle.AddSpell(MakeSpell(in, nextId++), x, y);
      }
    }
    battle.ExecuteFrame();
    unitFrames += units;
    if (unitFrames > kMaxUnitFrames) break;
  }
  Fuzz::Check(battle.stars() >= 0 && battle.stars() <= 3);
  (void)battle.GetlootedResources();
  return 0;
}
