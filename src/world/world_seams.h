#pragma once
// The screens the base world calls into, as the world sees them: the home
// HUD, the battle, war-layout and scout views, the windows that block drags
// and pinches, the options bar, the placement bar, the selected-building
// label and the first-run guide. Each is a role in the scene's screen
// registry (Shell::scene().screens): a screen plays it from its start until
// it goes. An empty slot means the screen does not exist (yet): the world
// treats it as not shown and skips the call.
//
// The BuildGrid role is the home HUD's grid (UI_Main::_grid); a BuildGrid
// takes it when it wakes if nobody plays it yet.
//
// Main thread only. Nothing here is owned.

#include <optional>
#include <string>

#include "data/enums.h"
#include "data/records.h"
#include "engine/scene.h"
#include "shell/shell.h"

namespace Engine {
class Widget;
class Button;
}  // namespace Engine

class BuildGrid;
struct BuildingTemplate;

namespace Seams {

// A screen or window with a shown flag (`isActive`).
struct ShownScreen {
  virtual ~ShownScreen() = default;
  virtual bool isActive() const = 0;
};

// The home HUD (UI_Main), as the world and every screen above it see it:
// the shop, the placement bar, the army windows, the battle, search and
// scout screens and the war screens all ask this one role. A stand-in
// overrides what it is used for; the rest does nothing.
struct Home : ShownScreen {
  struct Template {
    const BuildingTemplate* building = nullptr;      // the kind's template, or null
    std::optional<Data::ServerBuilding> definition;  // the kind's level-1 definition
  };
  // Both halves empty when the kind has no template or no level-1 definition.
  virtual Template GetBuildingTemplate(Data::BuildingID) const { return {}; }
  // true: the base is shown again and an immediate SYNC is asked for;
  // false: the HUD is hidden and a placement cancelled.
  virtual void SetStatus(bool) {}
  // Shows or hides the HUD's elements without touching its shown flag.
  virtual void ShowElements(bool) {}
  // The home grid (the one the world draws), or null.
  virtual BuildGrid* Grid() { return nullptr; }
};

// Windows that only need to say whether they are shown.
struct WarLayoutView : ShownScreen {};        // UI_WarLayout
struct ScoutView : ShownScreen {};            // UI_Scout
struct SettingsWindow : ShownScreen {};       // UI_Settings
struct StoreWindow : ShownScreen {};          // UI_Store
struct BattleReportsWindow : ShownScreen {};  // UI_BattleReports

// UI_Chat: its panel is on screen from the start of the slide-in to the end
// of the slide-out, longer than its isActive (polling on).
struct ChatWindow {
  virtual ~ChatWindow() = default;
  virtual bool PanelShown() const = 0;
};

// UI_Battle: deployment by taps on the base cells -2 to 46.
struct BattleView : ShownScreen {
  // Below 0 when none is chosen.
  virtual int selectedUnit() const = 0;
  virtual int selectedSpell() const = 0;
  virtual void PlaceUnit(int x, int y) = 0;
};

// UI_BuildingOptions: the row of panels over a selected building. The tap
// dispatch compares what a tap hit with these buttons.
struct BuildingOptions {
  enum class ButtonKind { info, upgrade, instant, train, clan, spell, research, remove, boost };
  static constexpr ButtonKind kButtonOrder[] = {ButtonKind::info,     ButtonKind::upgrade, ButtonKind::instant,
                                                ButtonKind::train,    ButtonKind::clan,    ButtonKind::spell,
                                                ButtonKind::research, ButtonKind::remove,  ButtonKind::boost};
  virtual ~BuildingOptions() = default;
  virtual void SetStatus(bool status) = 0;
  // The shown removal or boost price is affordable.
  virtual bool canDo() const = 0;
  // The widget of a button, or null when the bar has none.
  virtual const Engine::Widget* button(ButtonKind kind) const = 0;
};

// UI_Build: the placement bar beside a building being placed.
struct BuildPanel {
  virtual ~BuildPanel() = default;
  virtual void SetStatus(bool status) = 0;
  // The confirm button, made interactable exactly when the preview fits; null when none.
  virtual Engine::Button* clickConfirmButton() = 0;
  // Drops the building being placed, as the bar's cancel button does.
  virtual void Cancel() = 0;
};

// UI_SelectedBuilding: the name label over the selected building.
struct SelectedBuildingLabel {
  virtual ~SelectedBuildingLabel() = default;
  virtual void Show(const std::string& name) = 0;
  virtual void Hide() = 0;
};

// NoviceGuidePanel: the first-run tutorial.
struct FirstRunGuide {
  virtual ~FirstRunGuide() = default;
  virtual bool started() const = 0;
  virtual void ExcuteStep(int step) = 0;
  virtual void HideAllSteps() = 0;
};

// UI_Info.
struct InfoPanel : ShownScreen {
  virtual void OpenBuildingInfo(Data::BuildingID id, int level) = 0;
};

// UI_BuildingUpgrade, UI_Train and UI_Clan open with Open().
struct OpenableScreen {
  virtual ~OpenableScreen() = default;
  virtual void Open() = 0;
};
struct UpgradeWindow : ShownScreen, OpenableScreen {};
struct TrainWindow : OpenableScreen {};  // UI_Train
struct ClanWindow : OpenableScreen {};   // UI_Clan

// UI_Spell, UI_Research and UI_WarLayout open with SetStatus(true).
struct StatusScreen {
  virtual ~StatusScreen() = default;
  virtual void SetStatus(bool status) = 0;
};
struct SpellWindow : StatusScreen {};      // UI_Spell
struct ResearchWindow : StatusScreen {};   // UI_Research
struct WarLayoutOpener : StatusScreen {};  // UI_WarLayout

// What the home HUD's buttons open. A button whose window nobody plays is
// logged once and does nothing.
struct ShopOpener {  // UI_Shop
  virtual ~ShopOpener() = default;
  virtual void SetStatus(bool status) = 0;
  virtual bool IsBuildingInShop(Data::BuildingID id) const = 0;
};
struct SearchOpener {  // UI_Search
  virtual ~SearchOpener() = default;
  virtual void SetStatus(bool status) = 0;
};
struct ChatOpener : OpenableScreen {};           // UI_Chat
struct SettingsOpener : OpenableScreen {};       // UI_Settings
struct RankingOpener : OpenableScreen {};        // UI_PlayersRanking
struct BattleReportsOpener : OpenableScreen {};  // UI_BattleReports
struct StoreOpener {                             // UI_Store
  virtual ~StoreOpener() = default;
  // 1 gems, 2 shields, 3 resources.
  virtual void Open(int page) = 0;
};

// True when the slot holds a screen that is shown.
inline bool Shown(const ShownScreen* screen) { return screen && screen->isActive(); }
inline bool Shown(const ChatWindow* chat) { return chat && chat->PanelShown(); }

// True when a screen plays Role in this scene and is shown; asks quietly.
template <class Role>
bool Shown() {
  return Shown(Shell::scene().screens.Peek<Role>());
}

}  // namespace Seams
