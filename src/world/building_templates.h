#pragma once
// The building templates of the scene, one per Data::BuildingID: a look
// (colour, height, roof letters), ten level models, the wall pieces of
// walls, eight facings for turrets (a sprite each, with its muzzle and a
// direction marker), a centre, the selection marker, range rings for
// defences, boost and construction effects and the footprint plate.
// The HUD keeps the table; the screens instantiate from it.

#include <vector>

#include "data/enums.h"
#include "world/building.h"

class BuildingTemplates {
 public:
  BuildingTemplates() = delete;

  static BuildingTemplate Make(Data::BuildingID id);
  // Every kind of the enumeration, in its order.
  static std::vector<BuildingTemplate> All();
  static bool IsTurret(Data::BuildingID id);
};
