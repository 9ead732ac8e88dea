#pragma once
// The building-limits table: for each town-hall level, which building kinds may
// be built, how many of each and up to which level. Shared with the game server.
//
// Row k of `buildingAvailability()` is town-hall level k, 0 to 15; row 0 has no
// list. Kinds are named by text: the member names of `Data::BuildingID` and a few
// kinds without a member (`eagleartillery`, `workshop`, `monolith`, ...).
//
// The table is built once, on first use (thread-safe), and never changes; the
// lookups hand out copies that the caller may change (the shop counts the
// player's buildings into `have`).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "data/records.h"

namespace Data {

// The 16 rows, in town-hall level order.
const std::vector<BuildingAvailability>& buildingAvailability();

// A copy of the entry named `globalID` (exact, case-sensitive) in the row of
// `townHallLevel`; nullopt for levels outside 1 to 15 or a kind the row lacks.
std::optional<BuildingCount> GetBuildingLimits(std::int32_t townHallLevel, std::string_view globalID);

// A copy of the row of `targetTownHallLevel`; nullopt when no row has that level.
// Level 0 gives row 0: level 0 and no list.
std::optional<BuildingAvailability> GetTownHallLimits(std::int32_t targetTownHallLevel);

}  // namespace Data
