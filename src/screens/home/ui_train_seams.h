#pragma once
// The screens the barracks, spell-factory and laboratory screens call that
// live elsewhere: the home HUD's show and hide (UI_Main::SetStatus) and the
// info panel's unit and spell pages (UI_Info). Each of those screens plays
// its role in the scene's screen registry from its start until it goes; an
// empty slot skips the call. Main thread only; nothing here
// is owned.

#include "data/enums.h"

namespace Seams {

// UI_Main::SetStatus: true is the common return to the base (it asks for a
// SYNC), false hides the HUD and cancels a placement.
struct HudStatus {
  virtual ~HudStatus() = default;
  virtual void SetStatus(bool status) = 0;
};

// UI_Info's pages for a unit or spell kind.
struct ArmyInfoPanel {
  virtual ~ArmyInfoPanel() = default;
  virtual void OpenUnitInfo(Data::UnitID id) = 0;
  virtual void OpenSpellInfo(Data::SpellID id) = 0;
};

}  // namespace Seams
