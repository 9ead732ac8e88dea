#pragma once
// The counts the shop cards and the placement bar share: the town-hall
// level and the number of buildings of a kind in the synced record, the
// builder's-hut gem prices, and price arithmetic that cannot overflow.
// Only synced records count: placements waiting for the server do not.
// Pure functions of their arguments; main thread by use.

#include <cstdint>

#include "data/enums.h"
#include "data/records.h"

namespace ShopRules {

// Level of the last townhall record in list order; 1 when there is none.
int TownHallLevel(const Data::Player& player);
// Records of this kind.
int CountOf(const Data::Player& player, Data::BuildingID id);
// Gems of the next builder's hut after `built` huts: 0, 250, 500, 1000,
// 2000; 0 from the fifth on (the limit then disables the card).
std::int32_t HutGemPrice(int built);
// a - b and a + b, held inside the int32 range.
std::int32_t Subtract(std::int32_t a, std::int32_t b);
std::int32_t Add(std::int32_t a, std::int32_t b);

}  // namespace ShopRules
