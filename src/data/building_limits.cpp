/*
 * Answers how many buildings of a kind a town-hall level allows, and up to which level. The data
 * is written per kind, one line across the 15 town-hall levels. MakeTable turns it round into one
 * row per town-hall level, and buildingAvailability builds that table on first use and keeps it.
 * Both lookups search the kept table and return copies, or nullopt when nothing fits, so callers
 * can't change the shared data.
 */
#include "data/building_limits.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace Data {

namespace {

// The limits of one kind at one town-hall level.
struct Cell {
  std::int32_t count;  // 0: the kind is not available at that level
  std::int32_t maxLevel;
};

// One line of the table. The array starts at town-hall level 1, so level n is at index n - 1: for
// xbow, level 10 reads index 9, which is {3,4}, or 3 xbows up to level 4.
struct KindLimits {
  // A view is enough because the names are string literals, which last for the whole program.
  std::string_view id;
  std::array<Cell, 15> byTownHall;  // town-hall levels 1 to 15
};

// Short name that keeps the columns readable; MakeTable drops such cells, so they never reach a
// row.
constexpr Cell NO{0, 0};

// One line per kind, in the order the entries stand within each row.
// clang-format off
constexpr std::array<KindLimits, 43> kLimits{{
    {"townhall", {{{1,15}, {1,15}, {1,15}, {1,15}, {1,15}, {1,15}, {1,15}, {1,15}, {1,15}, {1,15}, {1,15}, {1,15}, {1,15}, {1,15}, {1,15}}}},
    {"buildershut", {{{5,1}, {5,1}, {5,1}, {5,1}, {5,1}, {5,1}, {5,1}, {5,1}, {5,1}, {5,1}, {5,1}, {5,1}, {5,1}, {5,1}, {5,1}}}},
    {"goldmine", {{{1,2}, {2,4}, {3,6}, {4,8}, {5,10}, {6,10}, {6,11}, {6,12}, {7,12}, {7,13}, {7,14}, {7,15}, {7,15}, {7,15}, {7,15}}}},
    {"elixirmine", {{{1,2}, {2,4}, {3,6}, {4,8}, {5,10}, {6,10}, {6,11}, {6,12}, {7,12}, {7,13}, {7,14}, {7,15}, {7,15}, {7,15}, {7,15}}}},
    {"darkelixirmine", {{NO, NO, NO, NO, NO, NO, {1,3}, {2,3}, {3,6}, {3,7}, {3,8}, {3,9}, {3,9}, {3,9}, {3,9}}}},
    {"goldstorage", {{{1,1}, {1,3}, {2,6}, {2,8}, {2,9}, {2,10}, {2,11}, {3,11}, {4,11}, {4,11}, {4,12}, {4,13}, {4,14}, {4,15}, {4,16}}}},
    {"elixirstorage", {{{1,1}, {1,3}, {2,6}, {2,8}, {2,9}, {2,10}, {2,11}, {3,11}, {4,11}, {4,11}, {4,12}, {4,13}, {4,14}, {4,15}, {4,16}}}},
    {"darkelixirstorage", {{NO, NO, NO, NO, NO, NO, {1,2}, {1,4}, {1,6}, {1,6}, {1,6}, {1,7}, {1,8}, {1,9}, {1,10}}}},
    {"clancastle", {{NO, NO, {1,1}, {1,2}, {1,2}, {1,3}, {1,3}, {1,4}, {1,5}, {1,6}, {1,7}, {1,8}, {1,9}, {1,10}, {1,11}}}},
    {"armycamp", {{{1,1}, {1,2}, {2,3}, {2,4}, {3,5}, {3,6}, {4,6}, {4,6}, {4,7}, {4,8}, {4,9}, {4,10}, {4,11}, {4,11}, {4,12}}}},
    {"barracks", {{{1,3}, {1,4}, {1,5}, {1,6}, {1,7}, {1,8}, {1,9}, {1,10}, {1,11}, {1,12}, {1,13}, {1,14}, {1,15}, {1,16}, {1,16}}}},
    {"darkbarracks", {{NO, NO, NO, NO, NO, NO, {1,2}, {1,4}, {1,6}, {1,7}, {1,8}, {1,9}, {1,9}, {1,9}, {1,9}}}},
    {"laboratory", {{NO, NO, {1,1}, {1,2}, {1,3}, {1,4}, {1,5}, {1,6}, {1,7}, {1,8}, {1,9}, {1,10}, {1,11}, {1,12}, {1,13}}}},
    {"spellfactory", {{NO, NO, NO, NO, {1,1}, {1,2}, {1,3}, {1,3}, {1,4}, {1,5}, {1,6}, {1,6}, {1,7}, {1,7}, {1,7}}}},
    {"darkspellfactory", {{NO, NO, NO, NO, NO, NO, NO, {1,2}, {1,4}, {1,5}, {1,5}, {1,5}, {1,5}, {1,5}, {1,5}}}},
    {"workshop", {{NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, {1,3}, {1,5}, {1,6}, {1,7}}}},
    {"pethouse", {{NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, {1,4}, {1,8}}}},
    {"kingaltar", {{NO, NO, NO, NO, NO, NO, {1,1}, {1,1}, {1,1}, {1,1}, {1,1}, {1,1}, {1,1}, {1,1}, {1,1}}}},
    {"qeenaltar", {{NO, NO, NO, NO, NO, NO, NO, NO, {1,1}, {1,1}, {1,1}, {1,1}, {1,1}, {1,1}, {1,1}}}},
    {"wardenaltar", {{NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, {1,1}, {1,1}, {1,1}, {1,1}, {1,1}}}},
    {"championaltar", {{NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, {1,1}, {1,1}, {1,1}}}},
    {"cannon", {{{2,2}, {2,3}, {2,4}, {2,5}, {3,6}, {3,7}, {5,8}, {5,10}, {5,11}, {6,13}, {7,15}, {7,17}, {7,19}, {7,20}, {7,21}}}},
    {"archertower", {{NO, {1,2}, {1,3}, {2,4}, {3,6}, {3,7}, {4,8}, {5,10}, {6,11}, {7,13}, {8,15}, {8,17}, {8,19}, {8,20}, {8,21}}}},
    {"mortor", {{NO, NO, {1,1}, {1,2}, {1,3}, {2,4}, {3,5}, {4,6}, {4,7}, {4,8}, {4,10}, {4,12}, {4,13}, {4,14}, {4,15}}}},
    {"airdefense", {{NO, NO, NO, {1,2}, {1,3}, {2,4}, {3,5}, {3,6}, {4,7}, {4,8}, {4,9}, {4,10}, {4,11}, {4,12}, {4,13}}}},
    {"wizardtower", {{NO, NO, NO, NO, {1,2}, {2,3}, {2,4}, {3,6}, {4,7}, {4,9}, {5,10}, {5,11}, {5,13}, {5,14}, {5,15}}}},
    {"airsweeper", {{NO, NO, NO, NO, NO, {1,2}, {1,3}, {1,4}, {2,5}, {2,6}, {2,7}, {2,7}, {2,7}, {2,7}, {2,7}}}},
    {"hiddentesla", {{NO, NO, NO, NO, NO, NO, {2,3}, {3,6}, {4,7}, {4,8}, {4,9}, {5,10}, {5,12}, {5,13}, {5,13}}}},
    {"bombtower", {{NO, NO, NO, NO, NO, NO, NO, {1,2}, {1,3}, {2,4}, {2,6}, {2,7}, {2,8}, {2,9}, {2,10}}}},
    {"xbow", {{NO, NO, NO, NO, NO, NO, NO, NO, {2,3}, {3,4}, {4,5}, {4,6}, {4,8}, {4,9}, {4,10}}}},
    {"infernotower", {{NO, NO, NO, NO, NO, NO, NO, NO, NO, {2,3}, {2,5}, {3,6}, {3,7}, {3,8}, {3,9}}}},
    {"eagleartillery", {{NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, {1,2}, {1,3}, {1,4}, {1,5}, {1,5}}}},
    {"scattershot", {{NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, {2,2}, {2,3}, {2,3}}}},
    {"spelltower", {{NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, {2,3}}}},
    {"monolith", {{NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, {1,2}}}},
    {"wall", {{NO, {25,2}, {50,3}, {75,4}, {100,5}, {125,6}, {175,6}, {225,8}, {250,10}, {275,11}, {300,12}, {300,13}, {300,14}, {325,15}, {325,16}}}},
    {"boomb", {{NO, NO, {2,2}, {2,2}, {4,3}, {4,3}, {6,4}, {6,5}, {6,6}, {6,7}, {6,8}, {6,8}, {7,9}, {8,10}, {8,11}}}},
    {"springtrap", {{NO, NO, NO, {2,1}, {2,1}, {4,1}, {4,2}, {6,3}, {6,4}, {6,5}, {6,5}, {8,5}, {9,5}, {9,5}, {9,5}}}},
    {"airbomb", {{NO, NO, NO, NO, {2,2}, {2,2}, {2,3}, {4,3}, {4,4}, {5,4}, {5,5}, {6,6}, {6,8}, {7,9}, {7,10}}}},
    {"giantbomb", {{NO, NO, NO, NO, NO, {1,2}, {2,2}, {3,3}, {4,3}, {5,4}, {5,5}, {6,5}, {6,7}, {7,8}, {7,8}}}},
    {"seekingairmine", {{NO, NO, NO, NO, NO, NO, {1,1}, {2,1}, {4,2}, {5,3}, {5,3}, {6,3}, {7,4}, {8,4}, {8,4}}}},
    {"skeletontrap", {{NO, NO, NO, NO, NO, NO, NO, {2,2}, {2,3}, {3,4}, {3,4}, {3,4}, {3,4}, {4,4}, {4,4}}}},
    {"tornadotrap", {{NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, {1,2}, {1,3}, {1,3}, {1,3}, {1,3}}}},
}};
// clang-format on

std::vector<BuildingAvailability> MakeTable() {
  // One row more than the array has columns, 16 in all, so that a row's index equals its town-hall
  // level.
  std::vector<BuildingAvailability> rows(kLimits.front().byTownHall.size() + 1);
  // This row exists, but its `buildings` stays unset, which is different from an empty list.
  rows[0].level = 0;  // no list at level 0
  for (std::size_t level = 1; level < rows.size(); ++level) {
    BuildingAvailability& row = rows[level];
    row.level = static_cast<std::int32_t>(level);
    // Creates the list before any kind is added, so rows 1 to 15 have one. The loop below and
    // GetBuildingLimits rely on telling it apart from the unset list of level 0.
    row.buildings.emplace();
    // Walking the kinds in table order gives each row that same order. BaseRecords in the
    // reference battle depends on it when it spreads the buildings, so moving a line here can move
    // buildings there.
    for (const KindLimits& kind : kLimits) {
      const Cell& cell = kind.byTownHall[level - 1];
      // A kind that isn't available is left out instead of being stored with count 0. At level 10
      // there is no workshop entry, for example, as its first non-empty cell is level 12.
      if (cell.count == 0) continue;
      BuildingCount entry;
      // The conversion is written out because a string_view does not turn into a string
      // implicitly; the entry then owns its own copy of the name.
      entry.id = std::string(kind.id);
      entry.count = cell.count;
      entry.maxLevel = cell.maxLevel;
      // The table holds limits only, so the number already owned starts at zero.
      entry.have = 0;
      row.buildings->push_back(std::move(entry));
    }
  }
  return rows;
}

}  // namespace

const std::vector<BuildingAvailability>& buildingAvailability() {
  // Built on the first call and only once, even if several threads call at the same time. The
  // returned reference stays valid until the program ends.
  static const std::vector<BuildingAvailability> table = MakeTable();
  return table;
}

// Gives the limits of one kind at one level. An unknown name and a kind not yet available at that
// level both give nullopt, so the caller can't tell them apart: "xbow" at level 8 and a misspelt
// name look the same. The name must match exactly, including case.
std::optional<BuildingCount> GetBuildingLimits(std::int32_t townHallLevel, std::string_view globalID) {
  // Accepts levels 1 to 15. The bound is written separately from the array size, so a new
  // town-hall column needs a change here as well, or this lookup would refuse it.
  if (townHallLevel <= 0 || townHallLevel >= 16) return std::nullopt;
  for (const BuildingAvailability& row : buildingAvailability()) {
    if (row.level != townHallLevel) continue;
    if (row.buildings) {
      for (const BuildingCount& entry : *row.buildings)
        if (entry.id == globalID) return entry;
    }
    // Levels are unique, so once the matching row has been searched there is no point in trying
    // the others.
    return std::nullopt;
  }
  return std::nullopt;
}

// Returns the whole row, copying its list. Levels below 0 or above 15 match nothing and give
// nullopt. Level 0 does give a row, but one without a list, so callers must check `buildings` as
// well as the result before they use it.
std::optional<BuildingAvailability> GetTownHallLimits(std::int32_t targetTownHallLevel) {
  for (const BuildingAvailability& row : buildingAvailability())
    if (row.level == targetTownHallLevel) return row;
  return std::nullopt;
}

}  // namespace Data
