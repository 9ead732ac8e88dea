#pragma once
// What the barracks, spell-factory and laboratory screens call of the info
// panel (UI_Info: its unit and spell pages). The panel plays its role in the
// scene's screen registry from its start until it goes; an empty slot skips
// the call. The HUD's show and hide is the scene's Seams::Home
// (world_seams.h). Main thread only; nothing here is owned.

#include "data/enums.h"

namespace Seams {

// UI_Info's pages for a unit or spell kind.
struct ArmyInfoPanel {
  virtual ~ArmyInfoPanel() = default;
  virtual void OpenUnitInfo(Data::UnitID id) = 0;
  virtual void OpenSpellInfo(Data::SpellID id) = 0;
};

}  // namespace Seams
