#pragma once
// Random but sane battles: for each seed a base from one row of the building-limits table (every
// kind of the row that fights or can be attacked, at random levels, at random free places, with
// the row's walls laid as rings around the town hall), attacked by waves of up to 25 units of the
// reference kinds (some with a changed target priority or movement) and one spell. They find the
// slow frames that a single scripted battle never meets; the benchmark times them and the tests
// check that the search memory and the other shortcuts change no bit of any of them.
//
// Deterministic: the seed decides everything, through a generator of our own.

#include <cstdint>
#include <vector>

#include "battle/reference_battle.h"
#include "data/records.h"

namespace RandomBattle {

// The fixed seeds: two bases of each town-hall level, 1 to 15.
std::vector<std::uint32_t> Seeds();

// The town-hall level a seed's base comes from.
std::int32_t TownhallLevel(std::uint32_t seed);

// The base of a seed in base cells, as a server stores it.
std::vector<Data::Building> BaseRecords(std::uint32_t seed);

// The seed's attack to its end: the time is up, the base is destroyed, or no unit is alive and
// every wave was sent.
ReferenceBattle::Outcome Run(std::uint32_t seed, const ReferenceBattle::RunHooks& hooks = {});

}  // namespace RandomBattle
