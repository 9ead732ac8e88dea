#pragma once
// What the battle screen needs of screens that live elsewhere, as small
// interfaces: the home HUD (UI_Main: its building templates and the return
// to the base) and the opponent search (UI_Search::Find). UI_Battle takes
// pointers to them; an empty pointer falls back to a plain stand-in (see
// ui_battle.h). Main thread only; nothing here is owned.

#include <optional>
#include <utility>

#include "data/enums.h"
#include "data/records.h"
#include "world/building.h"

namespace BattleSeams {

// UI_Main, as the battle screen sees it.
struct Home {
  virtual ~Home() = default;
  // The kind's template and its level-1 definition; nullopt when either is missing.
  virtual std::optional<std::pair<BuildingTemplate, Data::ServerBuilding>> GetBuildingTemplate(Data::BuildingID id) = 0;
  // true: the base is shown again and an immediate SYNC is asked for.
  virtual void SetStatus(bool status) = 0;
};

// UI_Search, as the battle screen's next-opponent button sees it.
struct Search {
  virtual ~Search() = default;
  // Sends BATTLEFIND; the answer comes back through Display or NoTarget.
  virtual void Find() = 0;
};

}  // namespace BattleSeams
