#pragma once
// Helpers shared by the battle's source files; not part of its interface.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "battle/battle.h"
#include "data/enums.h"
#include "data/records.h"
#include "data/settings.h"

namespace BattleInternal {

constexpr std::int32_t kWidth = Battle::kGridWidth;

inline bool InsideGrid(std::int64_t x, std::int64_t y) { return x >= 0 && y >= 0 && x < kWidth && y < kWidth; }

inline std::size_t CellIndex(std::int32_t x, std::int32_t y) {
  return static_cast<std::size_t>(x) * static_cast<std::size_t>(kWidth) + static_cast<std::size_t>(y);
}

// An inclusive run of cells clipped to the battle grid; empty when last < first.
struct CellSpan {
  std::int32_t first = 0;
  std::int32_t last = -1;
};

inline CellSpan ClipToGrid(std::int64_t first, std::int64_t last) {
  if (first < 0) first = 0;
  if (last > kWidth - 1) last = kWidth - 1;
  if (last < first) return {};
  return {static_cast<std::int32_t>(first), static_cast<std::int32_t>(last)};
}

// The server's single-precision minimum: NaN wins, and -0 is below +0.
inline float ServerMin(float a, float b) {
  if (a != b) {
    if (!std::isnan(a)) return b < a ? b : a;
    return a;
  }
  return std::signbit(b) ? b : a;
}

inline int Kind(Data::BuildingID id) { return static_cast<int>(id); }

inline bool IsDefence(Data::BuildingID id) {
  switch (id) {
    case Data::BuildingID::cannon:
    case Data::BuildingID::archertower:
    case Data::BuildingID::mortor:
    case Data::BuildingID::airdefense:
    case Data::BuildingID::wizardtower:
    case Data::BuildingID::hiddentesla:
    case Data::BuildingID::bombtower:
    case Data::BuildingID::xbow:
    case Data::BuildingID::infernotower: return true;
    default: return false;
  }
}

inline bool IsResource(Data::BuildingID id) { return Kind(id) >= 0 && Kind(id) <= 6; }

inline bool HasServerDefinition(const Data::Spell& spell) { return spell.server.has_value(); }

}  // namespace BattleInternal
