#pragma once
// The battle's building list for a defending base, with the loot each building holds. The server
// uses it to rerun the battles that clients report; it lives with the battle (not with the other
// rule formulas in data/) because it makes the battle's building type, and battle depends on data.

#include <optional>
#include <vector>

#include "battle/battle.h"
#include "data/enums.h"
#include "data/records.h"

namespace Data {

// One battle building per record that has a place on the base, in list order. The records
// themselves change: a war battle first copies warX/warY into x/y, and every kept record moves by
// the battle margin into battle cells. Loot follows the kind and the town-hall level (the first
// town hall in the list; 1 when there is none).
//
// No list at all (nullopt) when a record's damage or percentage is not a number; the records are
// checked before any is changed, so such a call leaves every record as it was.
std::optional<std::vector<Battle::Building>> BuildingsToBattleBuildings(std::vector<Building>& buildings,
                                                                        BattleType type);

// The loot a defending building holds, from its record's stored amounts, for a base whose town
// hall has the given level. Kinds that store nothing keep no loot.
void SetBuildingLoot(Battle::Building& battleBuilding, std::int32_t townhallLevel);

}  // namespace Data
