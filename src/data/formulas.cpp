/*
 * Turns game state such as levels, stored amounts, trophies and stars into costs, experience,
 * unlock answers and trophy changes. The functions hold no state and can be called in any order;
 * each picks a table entry or a formula by range. Bounded tables return a large or negative
 * fallback for keys they do not hold. The unlock checks join two such tables through Reaches, the
 * loot functions choose a rate and finish in Loot, and both trophy functions start from
 * AbsDifference. Fractions are dropped only through Numeric, which also fixes the result for
 * values outside int32.
 */
#include "data/formulas.h"

#include <array>

#include "data/numeric.h"

namespace Data {

namespace {

using Numeric::WrappingAdd;
using Numeric::WrappingMul;
using Numeric::WrappingSub;

// Clan level L needs the L-th value; level 1 starts at 0.
constexpr std::array<std::int32_t, 51> kClanLevelXp{
    0,     500,   1200,  1900,  3100,  3800,  4500,  5200,  5900,  7900,  8600,  9300,  10000,
    10700, 15700, 16400, 17100, 17800, 18500, 23500, 24200, 24900, 25600, 26300, 31300, 32000,
    32700, 33400, 34100, 39100, 39800, 40500, 41200, 41900, 46900, 47600, 48300, 49000, 49700,
    54700, 55400, 56100, 56800, 57500, 62500, 63200, 63900, 64600, 65300, 70300, 71000,
};

// Search cost by town-hall level 1 to 15.
constexpr std::array<std::int32_t, 15> kSearchCost{10,  25,   50,   100,  200,  380,  420,  580,
                                                   850, 1000, 1500, 2000, 4000, 6000, 10000};

// Marks an id that a table does not hold. It is negative, so a plain level >= required test would
// pass for level 0; Reaches must rule it out first.
constexpr std::int32_t kNeverUnlocked = -1;

// Required barracks level (units 0 to 15) or dark barracks level (16 to 24).
constexpr std::int32_t BarracksLevelFor(UnitID id) {
  switch (id) {
    case UnitID::barbarian: return 1;
    case UnitID::archer: return 2;
    case UnitID::giant: return 3;
    case UnitID::goblin: return 4;
    case UnitID::wallbreaker: return 5;
    case UnitID::balloon: return 6;
    case UnitID::wizard: return 7;
    case UnitID::healer: return 8;
    case UnitID::dragon: return 9;
    case UnitID::pekka: return 10;
    case UnitID::babydragon: return 11;
    case UnitID::miner: return 12;
    case UnitID::electrodragon: return 13;
    case UnitID::yeti: return 14;
    case UnitID::dragonrider: return 15;
    case UnitID::electrotitan: return 16;
    default: return kNeverUnlocked;
  }
}

// No unit has a case both here and in BarracksLevelFor, so at least one of the two returns
// kNeverUnlocked for any id.
constexpr std::int32_t DarkBarracksLevelFor(UnitID id) {
  switch (id) {
    case UnitID::minion: return 1;
    case UnitID::hogrider: return 2;
    case UnitID::valkyrie: return 3;
    case UnitID::golem: return 4;
    case UnitID::witch: return 5;
    case UnitID::lavahound: return 6;
    case UnitID::bowler: return 7;
    case UnitID::icegolem: return 8;
    case UnitID::headhunter: return 9;
    default: return kNeverUnlocked;
  }
}

// Dark spells fall to the default here and are found in DarkSpellFactoryLevelFor, so a new spell
// needs a case in just one of the two.
constexpr std::int32_t SpellFactoryLevelFor(SpellID id) {
  switch (id) {
    case SpellID::lightning: return 1;
    case SpellID::healing: return 2;
    case SpellID::rage: return 3;
    case SpellID::freeze: return 4;
    case SpellID::invisibility: return 5;
    default: return kNeverUnlocked;
  }
}

constexpr std::int32_t DarkSpellFactoryLevelFor(SpellID id) {
  switch (id) {
    case SpellID::earthquake: return 1;
    case SpellID::haste: return 2;
    case SpellID::skeleton: return 3;
    case SpellID::bat: return 4;
    default: return kNeverUnlocked;
  }
}

constexpr bool Reaches(std::int32_t level, std::int32_t required) {
  return required != kNeverUnlocked && level >= required;
}

// floor(rate * amount) with the float amount widened to double.
std::int32_t Loot(double rate, float storage) { return Numeric::FloorToInt32(rate * static_cast<double>(storage)); }

// |a - b| of the server's wrapping int32 difference, without overflowing on INT32_MIN.
double AbsDifference(std::int32_t a, std::int32_t b) {
  // The subtraction can wrap: 2000000000 and -2000000000 differ by 4000000000, which wraps to
  // -294967296 and gives 294967296. Widening to int64 before negating keeps INT32_MIN
  // representable.
  return static_cast<double>(Numeric::AbsToInt64(WrappingSub(a, b)));
}

}  // namespace

// Picks a linear piece by duration, and the ranges must be tested in ascending order because each
// test relies on the earlier ones having failed. Zero and negative times cost nothing.
std::int32_t GetInstantBuildRequiredGems(std::int32_t remainedSeconds) {
  const float s = static_cast<float>(remainedSeconds);
  if (s < 1.0f) return 0;
  if (s <= 60.0f) return 1;
  // The product is truncated before the base is added. At 3600 s, 3540 * 0.00537 is about 19.01,
  // giving 19 + 1 = 20, which is also the base of the next piece.
  if (s <= 3600.0f) return Numeric::TruncateToInt32((s - 60.0f) * 0.00537f) + 1;
  if (s <= 86400.0f) return Numeric::TruncateToInt32((s - 3600.0f) * 0.00266f) + 20;
  // The base steps up here: 86400 s still costs 220 + 20 = 240 by the piece above, while one
  // second more costs 260.
  return Numeric::TruncateToInt32((s - 86400.0f) * 0.00143f) + 260;
}

std::int32_t GetBoostResourcesCost(BuildingID /*id*/, std::int32_t /*level*/) { return 20; }

std::int32_t GetResourceGemCost(std::int32_t gold, std::int32_t elixir, std::int32_t dark) {
  if (gold <= 0 && elixir <= 0 && dark <= 0) return 0;
  // Negative amounts become 0 so that they cannot lower the price of the others.
  if (gold < 0) gold = 0;
  if (elixir < 0) elixir = 0;
  if (dark < 0) dark = 0;
  const std::int32_t goldAndElixir = WrappingAdd(gold, elixir);
  // Rounding up once, after summing, makes any small positive amount cost at least one gem: 1000
  // gold and 500 elixir give 1.5, so 2 gems.
  return Numeric::CeilingToInt32(static_cast<double>(dark) * 0.1 + static_cast<double>(goldAndElixir) * 0.001);
}

ResourceAmounts GetResourcePackAmounts(BuyResourcePack pack, std::int64_t freeGold, std::int64_t freeElixir,
                                       std::int64_t freeDark) {
  // A negative free amount, as when storage is over capacity, ends as 0. 10 % of 25 is 2.5 and
  // gives 2.
  auto part = [](std::int64_t free, double share) -> std::int32_t {
    const std::int32_t v = Numeric::FloorToInt32(static_cast<double>(free) * share);
    return v > 0 ? v : 0;
  };
  // Saturates at INT32_MAX instead of going through double, so amounts in range stay exact and
  // larger ones do not wrap.
  auto all = [](std::int64_t free) -> std::int32_t {
    if (free <= 0) return 0;
    return free > 2147483647 ? 2147483647 : static_cast<std::int32_t>(free);
  };
  ResourceAmounts a;
  // Fields that a pack does not name keep their default of 0.
  switch (pack) {
    case BuyResourcePack::gold_10: a.gold = part(freeGold, 0.1); break;
    case BuyResourcePack::gold_50: a.gold = part(freeGold, 0.5); break;
    case BuyResourcePack::gold_100: a.gold = all(freeGold); break;
    case BuyResourcePack::elixir_10: a.elixir = part(freeElixir, 0.1); break;
    case BuyResourcePack::elixir_50: a.elixir = part(freeElixir, 0.5); break;
    case BuyResourcePack::elixir_100: a.elixir = all(freeElixir); break;
    case BuyResourcePack::dark_10: a.dark = part(freeDark, 0.1); break;
    case BuyResourcePack::dark_50: a.dark = part(freeDark, 0.5); break;
    case BuyResourcePack::dark_100: a.dark = all(freeDark); break;
    default:
      a.gold = all(freeGold);
      a.elixir = all(freeElixir);
      a.dark = all(freeDark);
      break;
  }
  return a;
}

// The pieces meet in even steps: level 200 needs 9950, 201 needs 10000, 299 needs 59000 and 300
// needs 60000. Level 1 is separate because the next formula would give 0 for it.
std::int32_t GetNexLevelRequiredXp(std::int32_t currentLevel) {
  const std::int32_t L = currentLevel;
  if (L == 1) return 30;
  if (L <= 200) return WrappingSub(WrappingMul(50, L), 50);
  if (L <= 299) return WrappingSub(WrappingMul(500, L), 90500);
  return WrappingSub(WrappingMul(1000, L), 240000);
}

// Closed-form sum of GetNexLevelRequiredXp over the levels below, so a change to either must be
// matched in the other. Level 3 gives 1 * 50 + 30 = 80, which is 30 for level 1 plus 50 for level
// 2. The constants 985530 and 4410530 carry the totals of the earlier pieces: 201 gives 995030,
// and 202 gives 1005030, the 10000 of level 201 more.
std::int32_t GetTotalXpEarned(std::int32_t currentLevel) {
  const std::int32_t L = currentLevel;
  if (L == 1) return 0;
  if (L <= 201) return WrappingAdd(WrappingMul(WrappingSub(L, 2), WrappingSub(WrappingMul(25, L), 25)), 30);
  if (L <= 299) return WrappingAdd(WrappingMul(WrappingSub(L, 200), WrappingSub(WrappingMul(250, L), 40750)), 985530);
  return WrappingAdd(WrappingMul(WrappingSub(L, 300), WrappingSub(WrappingMul(500, L), 90500)), 4410530);
}

std::int32_t GetClanNexLevelRequiredXp(std::int32_t currentLevel) {
  // The range test must come before the index: level 0 would turn into a huge std::size_t. Level 2
  // reads entry 1, which is 500.
  if (currentLevel >= 1 && currentLevel <= static_cast<std::int32_t>(kClanLevelXp.size()))
    return kClanLevelXp[static_cast<std::size_t>(currentLevel - 1)];
  return 99999999;
}

std::int32_t GetClanWarGainedXP(std::int32_t gainedStars, std::int32_t enemyGainedStars, std::int32_t /*maxStars*/,
                                bool didWonFirstAttack) {
  // IEEE division: n/0 is an infinity and 0/0 NaN, which passes no threshold.
  const double ratio = static_cast<double>(gainedStars) / static_cast<double>(enemyGainedStars);
  // The awards add up rather than replace each other: 12 stars against 10 passes both ratio tests
  // and the win test for 10 + 25 + 50 = 85, and the first attack brings 95.
  std::int32_t xp = 0;
  if (ratio >= 0.4) xp += 10;
  if (ratio >= 0.6) xp += 25;
  if (gainedStars > enemyGainedStars) xp += 50;
  if (didWonFirstAttack) xp += 10;
  return xp;
}

// Each level is compared only with its own table. A golem with barracks 16 and dark barracks 3
// stays locked, since the first table does not hold it and the second asks for 4.
bool IsUnitUnlocked(UnitID id, std::int32_t barracksLevel, std::int32_t darkBarracksLevel) {
  return Reaches(barracksLevel, BarracksLevelFor(id)) || Reaches(darkBarracksLevel, DarkBarracksLevelFor(id));
}

bool IsSpellUnlocked(SpellID id, std::int32_t spellFactoryLevel, std::int32_t darkSpellFactoryLevel) {
  return Reaches(spellFactoryLevel, SpellFactoryLevelFor(id)) ||
         Reaches(darkSpellFactoryLevel, DarkSpellFactoryLevelFor(id));
}

std::int32_t GetBattleSearchCost(std::int32_t townHallLevel) {
  if (townHallLevel >= 1 && townHallLevel <= static_cast<std::int32_t>(kSearchCost.size()))
    return kSearchCost[static_cast<std::size_t>(townHallLevel - 1)];
  return 999999;
}

// At level 8, a storage of 1005 gives 160.8, so 160 can be looted.
std::int32_t GetStorageGoldAndElixirLoot(std::int32_t townhallLevel, float storage) {
  double rate = 0.1;  // level 11 and above, and 0 and below
  if (townhallLevel >= 1 && townhallLevel <= 6) rate = 0.2;
  else if (townhallLevel == 7) rate = 0.18;
  else if (townhallLevel == 8) rate = 0.16;
  else if (townhallLevel == 9) rate = 0.14;
  else if (townhallLevel == 10) rate = 0.12;
  return Loot(rate, storage);
}

std::int32_t GetStorageDarkElixirLoot(std::int32_t townhallLevel, float storage) {
  // Used for level 10 and above, and also for 0 and below.
  double rate = 0.04;
  if (townhallLevel >= 1 && townhallLevel <= 8) rate = 0.06;
  else if (townhallLevel == 9) rate = 0.05;
  return Loot(rate, storage);
}

std::int32_t GetMinesGoldAndElixirLoot(std::int32_t /*townhallLevel*/, float storage) { return Loot(0.5, storage); }

std::int32_t GetMinesDarkElixirLoot(std::int32_t /*townhallLevel*/, float storage) { return Loot(0.75, storage); }

std::pair<std::int32_t, std::int32_t> GetBattleTrophies(std::int32_t attackerTrophies, std::int32_t defendderTrophies) {
  // Same result as the formulas below with a difference of 0.
  if (attackerTrophies == defendderTrophies) return {30, 20};
  const double d = AbsDifference(attackerTrophies, defendderTrophies);
  // x and y stay below 2^27 for any int32 difference, so the sums below cannot overflow.
  const std::int32_t x = Numeric::FloorToInt32(d * 0.04666666666666667);
  const std::int32_t y = Numeric::FloorToInt32(d * 0.03166666666666667);
  // The favourite wins less and loses more. With 1100 against 1000, x is 4 and y is 3, giving {26,
  // 23}; the other way round gives {34, 17}. The lower limits keep a win worth at least 2 and a
  // defeat at least 1.
  if (attackerTrophies > defendderTrophies) {
    std::int32_t win = 30 - x;
    if (win < 2) win = 2;
    return {win, 20 + y};
  }
  std::int32_t lose = 20 - y;
  if (lose < 1) lose = 1;
  return {30 + x, lose};
}

std::pair<std::int32_t, std::int32_t> GetWarTrophies(std::int32_t clan1Trophies, std::int32_t clan2Trophies,
                                                     std::int32_t clan1Stars, std::int32_t clan2Stars,
                                                     std::int32_t maxStars) {
  // A draw costs both clans 5, the one outcome where the two changes do not cancel out.
  if (clan1Stars == clan2Stars || (clan1Stars <= 0 && clan2Stars <= 0)) return {-5, -5};
  const double a = AbsDifference(clan1Trophies, clan2Trophies) * 0.05 + 20.0;
  // A maxStars of 0 makes an infinity or NaN here; the conversion then gives INT32_MIN.
  if (clan1Stars > clan2Stars) {
    // Only a winner with fewer trophies gets the raised factor. With 1000 against 1400 trophies
    // and 30 of 45 stars, a is 40 and the clan gains 26; with the trophies swapped the factor is
    // 20 and it gains 13.
    const double factor = clan1Trophies < clan2Trophies ? a : 20.0;
    const std::int32_t b =
        Numeric::FloorToInt32(static_cast<double>(clan1Stars) / static_cast<double>(maxStars) * factor);
    return {b, Numeric::WrappingNeg(b)};
  }
  // Mirror of the branch above with the clans exchanged; keep the two in step.
  const double factor = clan2Trophies < clan1Trophies ? a : 20.0;
  const std::int32_t b =
      Numeric::FloorToInt32(static_cast<double>(clan2Stars) / static_cast<double>(maxStars) * factor);
  return {Numeric::WrappingNeg(b), b};
}

}  // namespace Data
