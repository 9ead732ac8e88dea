#pragma once
// What the placement bar needs of the war-layout editor (UI_WarLayout: the
// building it is placing and its list entries). The editor plays its role
// in the scene's screen registry (Shell::scene().screens) from its start
// until it goes. An empty slot means the editor does not exist: placement
// acts as on the home layout. The HUD is the scene's Seams::Home
// (world_seams.h).
//
// Whether the war-layout editor is shown is the world's slot
// (the scene's Seams::WarLayoutView), the same one the buildings read.
// Main thread only. Nothing here is owned.

#include <cstdint>

#include "data/enums.h"

namespace Seams {

// UI_WarLayout as the placement bar uses it.
struct WarLayoutPlacement {
  virtual ~WarLayoutPlacement() = default;
  // Database id of the building being placed on the war layout (placingID).
  virtual std::int64_t placingID() const = 0;
  // The editor's list entry of that building (placingItem) exists.
  virtual bool HasPlacingItem() const = 0;
  // Destroys that entry and clears placingItem (the placement was sent).
  virtual void DestroyPlacingItem() = 0;
  // Shows that entry again and clears placingItem (the placement was dropped).
  virtual void ShowPlacingItem() = 0;
  // Index in buildingItems of the first entry that exists and is a wall; -1 when none.
  virtual int FirstWallItem() const = 0;
  // UI_WarLayoutBuilding::PlaceWall(x, y) of the entry at that index.
  virtual void PlaceWall(int index, int x, int y) = 0;
};

}  // namespace Seams
