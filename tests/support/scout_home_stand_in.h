#pragma once
// The home screen as the scout and replay view see it, standing in for the
// HUD: the grid, the building templates, and entry points that do nothing;
// and level-1 definitions of every building kind. For the tests and the
// benchmarks that draw those screens without the HUD.

#include <cstdint>
#include <string>
#include <vector>

#include "data/enums.h"
#include "data/records.h"
#include "engine/handle.h"
#include "world/build_grid.h"
#include "world/building_templates.h"
#include "world/world_seams.h"

namespace ScoutStandIns {

struct StillHome : Engine::Tracked, Seams::MainScreen, Seams::Home {
  BuildGrid* grid = nullptr;
  std::vector<BuildingTemplate> templates = BuildingTemplates::All();

  bool isActive() const override { return true; }
  void SetStatus(bool) override {}
  void ShowElements(bool) override {}
  Template GetBuildingTemplate(Data::BuildingID id) const override {
    Template found;
    for (const BuildingTemplate& t : templates)
      if (t.id == id) found.building = &t;
    return found;
  }
  BuildGrid* Grid() override { return grid; }

  // Seams::MainScreen
  void ChangeUnreadBattleReports(int) override {}
  void DataSynced() override {}
  std::vector<Seams::UnconfirmedPlacement> UnidentifiedBuildings() const override { return {}; }
  Seams::PlacedBuilding* FindPlacedBuilding(std::int64_t) override { return nullptr; }
};

// Level-1 definitions of every kind, with the sizes of the usual footprints.
inline std::vector<Data::ServerBuilding> LevelOneDefinitions() {
  std::vector<Data::ServerBuilding> out;
  for (const BuildingTemplate& t : BuildingTemplates::All()) {
    Data::ServerBuilding d;
    d.id = std::string(Data::NameOf(t.id).value_or(""));
    d.level = 1;
    d.columns = d.rows = t.id == Data::BuildingID::wall ? 1 : t.id == Data::BuildingID::townhall ? 4 : 3;
    out.push_back(d);
  }
  return out;
}

// The definitions with the footprints of a base's buildings.
inline std::vector<Data::ServerBuilding> WithFootprints(std::vector<Data::ServerBuilding> definitions,
                                                        const std::vector<Data::Building>& base) {
  for (const Data::Building& r : base)
    for (Data::ServerBuilding& d : definitions)
      if (d.id == Data::NameOf(r.id).value_or("")) {
        d.columns = r.columns;
        d.rows = r.rows;
      }
  return definitions;
}

}  // namespace ScoutStandIns
