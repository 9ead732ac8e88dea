#pragma once
// Rule formulas shared with the game server: gem prices, experience curves,
// unlock levels, search cost, loot shares and trophies.
//
// The client's figures agree with the server's only if the arithmetic is the
// same, so each function keeps the server's widths (float or double), order of
// operations and way of dropping fractions; float-to-int conversions go through
// Numeric (NaN and out-of-range values give INT32_MIN, as on the server) and
// int32 arithmetic wraps as the server's does.
//
// Pure functions; safe from any thread.

#include <cstdint>
#include <utility>

#include "data/enums.h"

namespace Data {

// Gems to finish a construction at once; computed in float.
std::int32_t GetInstantBuildRequiredGems(std::int32_t remainedSeconds);

// Gems for a production boost: the same for every kind and level.
std::int32_t GetBoostResourcesCost(BuildingID id, std::int32_t level);

// Gems for an amount of resources; gold and elixir are summed as int32 (wrapping).
std::int32_t GetResourceGemCost(std::int32_t gold, std::int32_t elixir, std::int32_t dark);

// What a store resource pack buys from these free amounts (capacity less
// stored): 10 %, 50 % or all of one resource, floored in double; a value
// outside the nine packs buys all three. Never negative. The store and the
// development server price the same amounts.
struct ResourceAmounts {
  std::int32_t gold = 0, elixir = 0, dark = 0;
  friend bool operator==(const ResourceAmounts&, const ResourceAmounts&) = default;
};
ResourceAmounts GetResourcePackAmounts(BuyResourcePack pack, std::int64_t freeGold, std::int64_t freeElixir,
                                       std::int64_t freeDark);

// Experience needed to leave player level `currentLevel`.
std::int32_t GetNexLevelRequiredXp(std::int32_t currentLevel);

// Experience gathered up to the start of `currentLevel` (server side).
std::int32_t GetTotalXpEarned(std::int32_t currentLevel);

// The clan experience figure of a clan level; 99999999 outside levels 1 to 51.
std::int32_t GetClanNexLevelRequiredXp(std::int32_t currentLevel);

// Clan experience from a war (server side); `maxStars` takes no part.
std::int32_t GetClanWarGainedXP(std::int32_t gainedStars, std::int32_t enemyGainedStars, std::int32_t maxStars,
                                bool didWonFirstAttack);

// Whether a unit kind can be trained with these barracks levels.
bool IsUnitUnlocked(UnitID id, std::int32_t barracksLevel, std::int32_t darkBarracksLevel);

// Whether a spell kind can be brewed with these spell factory levels.
bool IsSpellUnlocked(SpellID id, std::int32_t spellFactoryLevel, std::int32_t darkSpellFactoryLevel);

// Gold price of searching for an opponent; 999999 outside town-hall levels 1 to 15.
std::int32_t GetBattleSearchCost(std::int32_t townHallLevel);

// Lootable parts of a building's resources. Callers pass the building's int32
// amount, which becomes a float first (amounts above 2^24 round there).
std::int32_t GetStorageGoldAndElixirLoot(std::int32_t townhallLevel, float storage);
std::int32_t GetStorageDarkElixirLoot(std::int32_t townhallLevel, float storage);
std::int32_t GetMinesGoldAndElixirLoot(std::int32_t townhallLevel, float storage);
std::int32_t GetMinesDarkElixirLoot(std::int32_t townhallLevel, float storage);

// (trophies the attacker wins on victory, trophies the attacker loses on defeat).
std::pair<std::int32_t, std::int32_t> GetBattleTrophies(std::int32_t attackerTrophies, std::int32_t defendderTrophies);

// (trophy change of clan 1, of clan 2) after a war (server side). The caller
// gives a `maxStars` above 0.
std::pair<std::int32_t, std::int32_t> GetWarTrophies(std::int32_t clan1Trophies, std::int32_t clan2Trophies,
                                                     std::int32_t clan1Stars, std::int32_t clan2Stars,
                                                     std::int32_t maxStars);

}  // namespace Data
