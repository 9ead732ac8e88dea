/*
 * Fixes the exact results of the game's formulas for gem prices, experience, unlock levels, loot
 * and trophies. Most tests run a list of inputs with expected outputs through one or two
 * functions, and some add a loop that checks a rule over a range of levels. Many rows exist for
 * their arithmetic: float or double rounding that differs from decimal, int32 sums and products
 * that wrap, and conversions whose value does not fit. Changing an operand's type or the order of
 * operations in a formula can therefore break a row even when the mathematics is the same.
 */
#include "data/formulas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>

namespace {

using Data::BuildingID;
using Data::SpellID;
using Data::UnitID;

constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// Shared by the tests of functions that take one int32 and return one.
struct IntCase {
  std::int32_t in;
  std::int32_t out;
};

TEST(Formulas, InstantBuildRequiredGems) {
  // The rows sit on both sides of the steps at 60, 3600 and 86400 seconds. For 386400, the 300000
  // seconds past a day times 0.00143 are 429, which with 260 makes 689, but the float product
  // falls just short of 429 and is cut to 428, giving 688.
  const IntCase cases[] = {
      {kMin32, 0},
      {-1, 0},
      {0, 0},
      {1, 1},
      {60, 1},
      {61, 1},
      {3600, 20},  // 3540 * 0.00537 = 19.0098
      {3601, 20},
      {86400, 240},
      {86401, 260},  // the price jumps by 20 here
      {53600, 153},  // 50000 * 0.00266f rounds to exactly 133 in float
      // The float factor 0.00143f is below 0.00143: exact decimal arithmetic gives 689.
      {386400, 688},
      // ... and float rounding of the product can go up: exact decimal gives 1413.
      {893393, 1414},
      {1286400, 1975},
      // Past 2^24 seconds the count itself is rounded to a float first.
      {kMax32, 3071038},
  };
  for (const auto& c : cases) EXPECT_EQ(Data::GetInstantBuildRequiredGems(c.in), c.out) << c.in;
}

TEST(Formulas, BoostCostIsFlat) {
  EXPECT_EQ(Data::GetBoostResourcesCost(BuildingID::goldmine, 1), 20);
  EXPECT_EQ(Data::GetBoostResourcesCost(BuildingID::barracks, 16), 20);
  // An id cast from a plain number and a negative level show that neither argument affects the
  // price.
  EXPECT_EQ(Data::GetBoostResourcesCost(static_cast<BuildingID>(17), -3), 20);
}

TEST(Formulas, ResourceGemCost) {
  struct Case {
    std::int32_t gold, elixir, dark, out;
  };
  // The results fit 0.001 gem per unit of gold plus elixir and 0.1 per unit of dark elixir, added
  // up and rounded up once. Thus 500 gold and 500 elixir cost 1 gem; rounding each part separately
  // would give 2.
  const Case cases[] = {
      {1000, 0, 0, 1},
      {1001, 0, 0, 2},
      {0, 0, 1, 1},
      {-5, -5, 0, 0},
      {-5, 1000, 0, 1},
      {0, 0, 0, 0},
      {0, 0, -7, 0},
      {500, 500, 0, 1},
      {0, 0, 10, 1},
      {0, 0, 11, 2},
      // 0.2 + 2.8 is 3.0000000000000004 in double, so the ceiling is 4 (exactly 3 in decimal).
      {2800, 0, 2, 4},
      {2300, 0, 7, 4},
      {0, 8700, 3, 10},
      // gold + elixir is an int32 sum and wraps as on the server.
      {kMax32, kMax32, 0, 0},    // -2 * 0.001 rounds up to 0
      {kMax32, 1, 0, -2147483},  // INT32_MIN * 0.001
      {kMax32, 0, 0, 2147484},
      {0, 0, kMax32, 214748365},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Data::GetResourceGemCost(c.gold, c.elixir, c.dark), c.out) << c.gold << " " << c.elixir << " " << c.dark;
}

TEST(Formulas, NextLevelRequiredXp) {
  // The rows surround the places where the slope changes. Level 200 gives 50 * 200 - 50 = 9950,
  // levels 201 to 299 climb by 500 each, and from 300 on the climb is 1000. Level 1 is an
  // exception with 30, as the first slope would give 0.
  const IntCase cases[] = {
      {1, 30},
      {2, 50},
      {200, 9950},
      {201, 10000},
      {299, 59000},
      {300, 60000},
      {301, 61000},
      {0, -50},
      {-1, -100},
      // int32 arithmetic wraps as on the server
      {kMax32, -241000},        // 1000 * (2^31 - 1) wraps to -1000
      {-50000000, 1794967246},  // 50 * -50000000 wraps
  };
  for (const auto& c : cases) EXPECT_EQ(Data::GetNexLevelRequiredXp(c.in), c.out) << c.in;
}

TEST(Formulas, TotalXpEarnedIsTheSumOfLevelsBelow) {
  const IntCase cases[] = {
      {1, 0}, {2, 30}, {3, 80}, {201, 995030}, {202, 1005030}, {299, 4351530}, {300, 4410530},
  };
  for (const auto& c : cases) EXPECT_EQ(Data::GetTotalXpEarned(c.in), c.out) << c.in;
  // Before each check, sum holds the requirements of all levels below the current one: 0 at level
  // 1, 30 at level 2, 30 + 50 = 80 at level 3. Adding this level's own requirement before the
  // check would shift the result by one level.
  std::int64_t sum = 0;
  for (std::int32_t level = 1; level <= 1000; ++level) {
    // Stops at the first wrong level, since each later total would most likely fail as well and
    // flood the output.
    ASSERT_EQ(Data::GetTotalXpEarned(level), sum) << level;
    sum += Data::GetNexLevelRequiredXp(level);
  }
  // Wraps rather than overflowing: (2^31 - 301) * (500 * (2^31 - 1) - 90500) + 4410530 mod 2^32.
  EXPECT_EQ(Data::GetTotalXpEarned(kMax32), 31801530);
}

TEST(Formulas, ClanNextLevelRequiredXp) {
  // Levels 1 to 51 have a value. Anything outside them, negative or extreme, gets 99999999.
  const IntCase cases[] = {
      {1, 0},      {2, 500},      {3, 1200},      {5, 3100},      {10, 7900},         {15, 15700},        {50, 70300},
      {51, 71000}, {0, 99999999}, {52, 99999999}, {-1, 99999999}, {kMin32, 99999999}, {kMax32, 99999999},
  };
  for (const auto& c : cases) EXPECT_EQ(Data::GetClanNexLevelRequiredXp(c.in), c.out) << c.in;
  // Steps of 700, except 500 into 2, 1200 into 5, 2000 into 10 and 5000 into each fifth level from 15.
  for (std::int32_t level = 3; level <= 51; ++level) {
    // The usual step, replaced at the levels named above. From 10 to 15 there are four steps of
    // 700 and one of 5000, so 7900 + 2800 + 5000 = 15700, as in the list.
    std::int32_t step = 700;
    if (level == 5) step = 1200;
    else if (level == 10) step = 2000;
    else if (level >= 15 && level % 5 == 0) step = 5000;
    EXPECT_EQ(Data::GetClanNexLevelRequiredXp(level) - Data::GetClanNexLevelRequiredXp(level - 1), step) << level;
  }
}

TEST(Formulas, ClanWarGainedXp) {
  struct Case {
    std::int32_t gained, enemy, maxStars;
    bool firstWon;
    std::int32_t out;
  };
  // The expected values add up from separate awards: 10 for the first win, 10 for a ratio of
  // gained to enemy of at least 0.4, 25 more from 0.6, and 50 more when gained exceeds enemy. So 3
  // against 0 with a first win gives 10 + 10 + 25 + 50 = 95. The ratio is a floating-point
  // division, so an enemy count of zero yields infinity or NaN instead of a fault.
  const Case cases[] = {
      {3, 0, 3, true, 95},  // infinite ratio passes both thresholds
      {0, 0, 3, false, 0},  // NaN passes neither
      {0, 0, 3, true, 10},   {2, 3, 3, false, 35},   {1, 3, 3, true, 10},  {2, 5, 9, false, 10},  // exactly 0.4
      {3, 5, 9, false, 35},                                                                       // exactly 0.6
      {6, 10, 0, false, 35}, {39, 100, 3, false, 0}, {5, 4, 3, false, 85}, {-1, 0, 3, false, 0},  // -infinity
      {0, 5, 3, false, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Data::GetClanWarGainedXP(c.gained, c.enemy, c.maxStars, c.firstWon), c.out) << c.gained << "/" << c.enemy;
}

TEST(Formulas, UnitUnlockLevels) {
  struct Case {
    UnitID id;
    std::int32_t barracks;  // 0 for dark units
    std::int32_t dark;      // 0 for barracks units
  };
  const Case cases[] = {
      {UnitID::barbarian, 1, 0},      {UnitID::archer, 2, 0},      {UnitID::giant, 3, 0},
      {UnitID::goblin, 4, 0},         {UnitID::wallbreaker, 5, 0}, {UnitID::balloon, 6, 0},
      {UnitID::wizard, 7, 0},         {UnitID::healer, 8, 0},      {UnitID::dragon, 9, 0},
      {UnitID::pekka, 10, 0},         {UnitID::babydragon, 11, 0}, {UnitID::miner, 12, 0},
      {UnitID::electrodragon, 13, 0}, {UnitID::yeti, 14, 0},       {UnitID::dragonrider, 15, 0},
      {UnitID::electrotitan, 16, 0},  {UnitID::minion, 0, 1},      {UnitID::hogrider, 0, 2},
      {UnitID::valkyrie, 0, 3},       {UnitID::golem, 0, 4},       {UnitID::witch, 0, 5},
      {UnitID::lavahound, 0, 6},      {UnitID::bowler, 0, 7},      {UnitID::icegolem, 0, 8},
      {UnitID::headhunter, 0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.id));
    if (c.barracks > 0) {
      EXPECT_FALSE(Data::IsUnitUnlocked(c.id, c.barracks - 1, 99));  // the other building does not count
      EXPECT_TRUE(Data::IsUnitUnlocked(c.id, c.barracks, 0));
      // The level is a minimum, not an exact match, so the highest possible one still unlocks the
      // unit.
      EXPECT_TRUE(Data::IsUnitUnlocked(c.id, kMax32, 0));
    } else {
      // Level 99 in the wrong building must not make up for being one level short in the right
      // one.
      EXPECT_FALSE(Data::IsUnitUnlocked(c.id, 99, c.dark - 1));
      EXPECT_TRUE(Data::IsUnitUnlocked(c.id, 0, c.dark));
    }
  }
  EXPECT_FALSE(Data::IsUnitUnlocked(UnitID::barbarian, 0, 0));
  for (UnitID never : {UnitID::skeleton, UnitID::bat, static_cast<UnitID>(27), static_cast<UnitID>(-1)})
    EXPECT_FALSE(Data::IsUnitUnlocked(never, 99, 99)) << static_cast<int>(never);
  // With 99 alone, a very high threshold would pass as "never". At the largest int32 any threshold
  // would be met, so false here means there is none.
  EXPECT_FALSE(Data::IsUnitUnlocked(UnitID::skeleton, kMax32, kMax32));
}

TEST(Formulas, SpellUnlockLevels) {
  struct Case {
    SpellID id;
    std::int32_t factory, dark;
  };
  const Case cases[] = {
      {SpellID::lightning, 1, 0}, {SpellID::healing, 2, 0},      {SpellID::rage, 3, 0},
      {SpellID::freeze, 4, 0},    {SpellID::invisibility, 5, 0}, {SpellID::earthquake, 0, 1},
      {SpellID::haste, 0, 2},     {SpellID::skeleton, 0, 3},     {SpellID::bat, 0, 4},
  };
  // Works as in the unit test: one level short fails despite 99 in the other factory, and the
  // exact level succeeds with 0 in the other.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.id));
    if (c.factory > 0) {
      EXPECT_FALSE(Data::IsSpellUnlocked(c.id, c.factory - 1, 99));
      EXPECT_TRUE(Data::IsSpellUnlocked(c.id, c.factory, 0));
    } else {
      EXPECT_FALSE(Data::IsSpellUnlocked(c.id, 99, c.dark - 1));
      EXPECT_TRUE(Data::IsSpellUnlocked(c.id, 0, c.dark));
    }
  }
  for (SpellID never : {SpellID::jump, SpellID::recall, static_cast<SpellID>(11)})
    EXPECT_FALSE(Data::IsSpellUnlocked(never, 99, 99)) << static_cast<int>(never);
}

TEST(Formulas, BattleSearchCost) {
  // Costs exist for town halls 1 to 15, and any other number gets 999999.
  const IntCase cases[] = {
      {1, 10},     {2, 25},      {3, 50},     {4, 100},     {5, 200},         {6, 380},   {7, 420},
      {8, 580},    {9, 850},     {10, 1000},  {11, 1500},   {12, 2000},       {13, 4000}, {14, 6000},
      {15, 10000}, {16, 999999}, {0, 999999}, {-1, 999999}, {kMin32, 999999},
  };
  for (const auto& c : cases) EXPECT_EQ(Data::GetBattleSearchCost(c.in), c.out) << c.in;
}

TEST(Formulas, StorageLootRates) {
  struct Case {
    std::int32_t townHall;
    float storage;
    std::int32_t goldElixir, dark;
  };
  // The share of gold and elixir falls from 20% at town halls 1 and 6 through 18, 16, 14 and 12%
  // to 10% from 11 on, and levels outside the table also get 10%. Dark elixir goes from 6% to 5%
  // at 9 and 4% from 10. For 999 at level 6, 199.8 and 59.94 are floored to 199 and 59.
  const Case cases[] = {
      {11, 100000.0f, 10000, 4000}, {10, 100000.0f, 12000, 4000},  // 0.12 * 100000 rounds to exactly 12000
      {6, 999.0f, 199, 59},         {1, 100.0f, 20, 6},
      {7, 100.0f, 18, 6},           {8, 100.0f, 16, 6},
      {9, 100.0f, 14, 5},           {15, 100.0f, 10, 4},
      {0, 100.0f, 10, 4},           {-3, 100.0f, 10, 4},
      {16, 100.0f, 10, 4},          {1, 0.0f, 0, 0},
      {1, -7.0f, -2, -1},  // floor, not truncation
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Data::GetStorageGoldAndElixirLoot(c.townHall, c.storage), c.goldElixir) << c.townHall;
    EXPECT_EQ(Data::GetStorageDarkElixirLoot(c.townHall, c.storage), c.dark) << c.townHall;
  }
}

TEST(Formulas, MineLootRates) {
  // The town hall plays no part here: half of 1001 is 500.5 and three quarters are 750.75, both
  // rounded down.
  for (std::int32_t townHall : {kMin32, 0, 1, 7, 15, 99}) {
    EXPECT_EQ(Data::GetMinesGoldAndElixirLoot(townHall, 1001.0f), 500);
    EXPECT_EQ(Data::GetMinesDarkElixirLoot(townHall, 1001.0f), 750);
  }
}

TEST(Formulas, LootOfAmountsThatFloatRounds) {
  // Amounts above 2^24 become a float first; exact arithmetic would give one less or more.
  const auto asFloat = [](std::int32_t amount) { return static_cast<float>(amount); };
  EXPECT_EQ(Data::GetMinesGoldAndElixirLoot(1, asFloat(16777219)), 8388610);     // exactly 8388609.5
  EXPECT_EQ(Data::GetMinesDarkElixirLoot(1, asFloat(16777219)), 12582915);       // exactly 12582914.25
  EXPECT_EQ(Data::GetStorageGoldAndElixirLoot(11, asFloat(16777219)), 1677722);  // exactly 1677721.9
  EXPECT_EQ(Data::GetStorageGoldAndElixirLoot(7, asFloat(16777217)), 3019898);   // exactly 3019899.06
  EXPECT_EQ(Data::GetStorageDarkElixirLoot(1, asFloat(16777217)), 1006632);      // exactly 1006633.02
  EXPECT_EQ(Data::GetMinesDarkElixirLoot(1, asFloat(kMax32)), 1610612736);       // 0.75 * 2^31
}

TEST(Formulas, LootOfNonFiniteAmounts) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A plain cast of such values to int32 is undefined in C++, so the formulas must go through a
  // conversion that answers kMin32. The last row is finite, but three quarters of 3e38 are still
  // far out of range.
  EXPECT_EQ(Data::GetMinesGoldAndElixirLoot(1, inf), kMin32);
  EXPECT_EQ(Data::GetStorageGoldAndElixirLoot(1, -inf), kMin32);
  EXPECT_EQ(Data::GetStorageDarkElixirLoot(1, nan), kMin32);
  EXPECT_EQ(Data::GetMinesDarkElixirLoot(1, 3e38f), kMin32);
}

using Pair = std::pair<std::int32_t, std::int32_t>;

TEST(Formulas, BattleTrophies) {
  struct Case {
    std::int32_t attacker, defender;
    Pair out;
  };
  // The first number starts from 30 and the second from 20. The side with more trophies stands to
  // win less, and the results never drop below 2 and 1 in these rows. In {0, kMin32} the wrapped
  // difference is negative, yet the result is that of a stronger attacker: which side is higher
  // must come from comparing the two inputs, not from the sign of the difference.
  const Case cases[] = {
      {1000, 1000, {30, 20}},
      {1600, 1000, {2, 39}},   // d 600: x 28, y 19; 30 - 28 = 2
      {1000, 1600, {58, 1}},   // 20 - 19 = 1
      {1001, 1000, {30, 20}},  // d 1: x and y 0
      {1150, 1000, {23, 24}},  // d 150: x exactly 7, y 4
      {1000, 1150, {37, 16}},
      {1000, 1600 + 600, {86, 1}},
      {2000, 1000, {2, 51}},  // clamped at 2
      {0, 0, {30, 20}},
      // Extreme values: the difference is an int32 that wraps as on the server, and
      // |INT32_MIN| is taken in 64 bits instead of overflowing.
      {kMax32, kMin32, {30, 20}},   // difference wraps to -1
      {kMin32, 0, {100215933, 1}},  // |INT32_MIN| = 2^31
      {0, kMin32, {2, 68003668}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Data::GetBattleTrophies(c.attacker, c.defender), c.out) << c.attacker << " vs " << c.defender;
}

TEST(Formulas, WarTrophies) {
  struct Case {
    std::int32_t t1, t2, s1, s2, maxStars;
    Pair out;
  };
  // The values fit a stake of 20, raised by a twentieth of the trophy gap if the winner has fewer
  // trophies, times the winner's stars over maxStars. For 100 against 300 that is (20 + 10) * 2 /
  // 3 = 20, and with the trophies swapped 20 * 2 / 3 is cut to 13. Equal stars, or none above
  // zero, cost both sides 5. In the last row the quotient is infinite and converts to kMin32,
  // which stays kMin32 when negated with wrapping.
  const Case cases[] = {
      {100, 300, 2, 1, 3, {20, -20}},  // a = 30
      {300, 100, 2, 1, 3, {13, -13}},
      {100, 300, 1, 2, 3, {-13, 13}},
      {300, 100, 1, 2, 3, {-20, 20}},
      {100, 300, 2, 2, 3, {-5, -5}},
      {100, 300, 0, 0, 3, {-5, -5}},
      {100, 300, -1, -2, 3, {-5, -5}},
      {100, 300, 1, -2, 3, {10, -10}},
      {100, 100, 3, 0, 3, {20, -20}},
      // 11/15 * 75 is 54.99999999999999 in double: exact decimal arithmetic gives 55.
      {0, 1100, 11, 0, 15, {54, -54}},
      {0, 500, 13, 0, 45, {12, -12}},
      // maxStars 0 breaks the caller's promise: a defined result, not undefined behaviour.
      {100, 300, 2, 1, 0, {kMin32, kMin32}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Data::GetWarTrophies(c.t1, c.t2, c.s1, c.s2, c.maxStars), c.out)
        << c.t1 << " " << c.t2 << " " << c.s1 << " " << c.s2 << " " << c.maxStars;
}

}  // namespace
