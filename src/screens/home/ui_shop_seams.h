#pragma once
// What the shop and the placement bar need of two screens made elsewhere:
// the home HUD (UI_Main: the building templates and its shown state) and
// the war-layout editor (UI_WarLayout: the building it is placing and its
// list entries). Each screen plays its role in the scene's screen registry
// (Shell::scene().screens) from its start until it goes. An empty slot
// means the screen does not exist: the shop finds no template, and
// placement acts as on the home layout.
//
// Whether the war-layout editor is shown is the world's slot
// (the scene's Seams::WarLayoutView), the same one the buildings read.
// Main thread only. Nothing here is owned.

#include <cstdint>
#include <optional>

#include "data/enums.h"
#include "data/records.h"

struct BuildingTemplate;

namespace Seams {

// UI_Main as the shop and the placement bar use it.
struct ShopHome {
  struct Template {
    const BuildingTemplate* building = nullptr;      // the kind's template, or null
    std::optional<Data::ServerBuilding> definition;  // the kind's level-1 definition
  };
  virtual ~ShopHome() = default;
  // Both halves empty when the kind has no template or no level-1 definition.
  virtual Template GetBuildingTemplate(Data::BuildingID id) const = 0;
  // true: back to the base (asks for a SYNC); false: hides the HUD and
  // cancels a placement.
  virtual void SetStatus(bool status) = 0;
};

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
