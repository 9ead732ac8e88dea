/*
 * Reads levels and counts straight from the player's building list and does price arithmetic in 64
 * bits, clamped back by Held.
 */
#include "screens/home/ui_shop_rules.h"

#include <algorithm>
#include <limits>

namespace ShopRules {

int TownHallLevel(const Data::Player& player) {
  int level = 1;
  for (const Data::Building& b : player.buildings)
    if (b.id == Data::BuildingID::townhall) level = b.level;
  return level;
}

int CountOf(const Data::Player& player, Data::BuildingID id) {
  return static_cast<int>(std::count_if(player.buildings.begin(), player.buildings.end(),
                                        [id](const Data::Building& b) { return b.id == id; }));
}

std::int32_t HutGemPrice(int built) {
  switch (built) {
    case 1: return 250;
    case 2: return 500;
    case 3: return 1000;
    case 4: return 2000;
    // Covers 0 huts as well as 5 and more, so a zero does not tell the two apart; the count has
    // to.
    default: return 0;
  }
}

namespace {
std::int32_t Held(std::int64_t r) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(r, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

std::int32_t Subtract(std::int32_t a, std::int32_t b) {
  return Held(static_cast<std::int64_t>(a) - static_cast<std::int64_t>(b));
}

std::int32_t Add(std::int32_t a, std::int32_t b) {
  // Both operands are widened before the addition; widening the sum would come too late.
  // 2147483647 + 1 is held at 2147483647.
  return Held(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(b));
}

}  // namespace ShopRules
