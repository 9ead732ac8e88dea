#pragma once
// UI_WarLayoutBuilding: one building of the war-layout editor's list, a
// building that has no war cells yet: its icon and name. Clicking it starts
// placing that building on the war layout (UI_WarLayout::StartPlacing);
// the placement's wall chain calls PlaceWall with the next wall's cell.
// Main thread only.

#include <cstdint>

#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/text.h"

class UI_WarLayout;

class UI_WarLayoutBuilding : public Engine::Widget {
 public:
  UI_WarLayoutBuilding(UI_WarLayout& editor, float scale);

  void Initialized(const Data::Building& building);
  void Clicked();
  void PlaceWall(int x, int y);

  std::int64_t id() const { return _id; }
  Data::BuildingID globalID() const { return _globalID; }
  // Where the next placement of this item starts; -1, -1: none.
  int preferedX = -1;
  int preferedY = -1;

  Engine::Handle<Engine::Button> _button;
  Engine::Handle<Engine::Image> _icon;
  Engine::Handle<Engine::Text> _name;

 private:
  UI_WarLayout& editor_;
  std::int64_t _id = 0;
  Data::BuildingID _globalID = Data::BuildingID::townhall;
};
