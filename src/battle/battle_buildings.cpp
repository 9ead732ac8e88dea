/*
 * Turns a base's stored records into battle buildings in three passes: one refuses bad numbers,
 * one finds the town-hall level, and one shifts each record and builds from it. The level comes
 * first because every loot formula needs it and the hall may stand anywhere in the list. Loot is
 * set last, from the record held inside the new battle building.
 */
#include "battle/battle_buildings.h"

#include <cmath>

#include "data/formulas.h"
#include "data/numeric.h"
#include "data/settings.h"

namespace Data {

namespace {

// The server compares databaseID, id, health, damage and percentage each with itself; of those
// only a floating damage or share can fail, when it is not a number.
bool SelfConsistent(const Building& b) { return !std::isnan(b.damage) && !std::isnan(b.percentage); }

}  // namespace

// The town hall fills all three loot fields by the storage formulas; a mine or storage fills only
// the field of its own resource. Fields not assigned here keep the value they had.
void SetBuildingLoot(Battle::Building& battleBuilding, std::int32_t townhallLevel) {
  const Building& r = battleBuilding.building;
  const float gold = static_cast<float>(r.goldStorage);
  const float elixir = static_cast<float>(r.elixirStorage);
  const float dark = static_cast<float>(r.darkStorage);
  switch (r.id) {
    case BuildingID::townhall:
      battleBuilding.lootGoldStorage = GetStorageGoldAndElixirLoot(townhallLevel, gold);
      battleBuilding.lootElixirStorage = GetStorageGoldAndElixirLoot(townhallLevel, elixir);
      battleBuilding.lootDarkStorage = GetStorageDarkElixirLoot(townhallLevel, dark);
      break;
    case BuildingID::goldmine: battleBuilding.lootGoldStorage = GetMinesGoldAndElixirLoot(townhallLevel, gold); break;
    case BuildingID::goldstorage:
      battleBuilding.lootGoldStorage = GetStorageGoldAndElixirLoot(townhallLevel, gold);
      break;
    case BuildingID::elixirmine:
      battleBuilding.lootElixirStorage = GetMinesGoldAndElixirLoot(townhallLevel, elixir);
      break;
    case BuildingID::elixirstorage:
      battleBuilding.lootElixirStorage = GetStorageGoldAndElixirLoot(townhallLevel, elixir);
      break;
    case BuildingID::darkelixirmine:
      battleBuilding.lootDarkStorage = GetMinesDarkElixirLoot(townhallLevel, dark);
      break;
    case BuildingID::darkelixirstorage:
      battleBuilding.lootDarkStorage = GetStorageDarkElixirLoot(townhallLevel, dark);
      break;
    default: break;
  }
}

std::optional<std::vector<Battle::Building>> BuildingsToBattleBuildings(std::vector<Building>& buildings,
                                                                        BattleType type) {
  for (const Building& b : buildings) {
    if (!SelfConsistent(b)) return std::nullopt;
  }

  std::int32_t townhallLevel = 1;
  for (const Building& b : buildings) {
    if (b.id == BuildingID::townhall) {
      townhallLevel = b.level;
      break;
    }
  }

  std::vector<Battle::Building> result;
  result.reserve(buildings.size());
  for (Building& record : buildings) {
    // The war position is copied even when the next test drops the record: with warX -1, x becomes
    // -1 and no battle building is made.
    if (type == BattleType::war) {
      record.x = record.warX;
      record.y = record.warY;
    }
    if (record.x < 0 || record.y < 0) continue;
    // The shift goes into the caller's record, so a second normal-battle call on the same list
    // shifts it again. It must precede emplace_back, which takes the shifted position.
    record.x = Numeric::WrappingAdd(record.x, battleGridOffset);
    record.y = Numeric::WrappingAdd(record.y, battleGridOffset);
    Battle::Building& battleBuilding = result.emplace_back(record);
    SetBuildingLoot(battleBuilding, townhallLevel);
  }
  return result;
}

}  // namespace Data
