#pragma once
// What the opponent search, the scout and replay view and the battle
// reports window need of screens that live elsewhere, as small interfaces:
// the home HUD (UI_Main) and the attack screen's entry points
// (UI_Battle::Display, UI_Battle::NoTarget). The screens take pointers to
// them; an empty pointer falls back to a plain stand-in (see each screen).
//
// The clan window is reached through the seams that exist already:
// the scene's Seams::ClanScreen (IsActive, Close) and Seams::ClanWindow
// (Open). Main thread only; nothing here is owned.

#include <cstdint>
#include <vector>

#include "data/enums.h"
#include "data/records.h"
#include "engine/widget.h"

struct BuildingTemplate;
class BuildGrid;

namespace ScoutSeams {

// UI_Main as these screens use it.
struct Home {
  virtual ~Home() = default;
  // isActive.
  virtual bool IsActive() const = 0;
  // true: the base is shown again and an immediate SYNC is asked for;
  // false: the HUD is hidden and a placement cancelled.
  virtual void SetStatus(bool status) = 0;
  // Shows or hides the HUD's elements without touching its shown flag.
  virtual void ShowElements(bool shown) = 0;
  // The kind's template, or null when there is none.
  virtual const BuildingTemplate* GetBuildingTemplate(Data::BuildingID id) = 0;
  // The home grid (the one the world draws), or null.
  virtual BuildGrid* Grid() = 0;
};

// UI_Battle as the search hands opponents to it.
struct Attack {
  virtual ~Attack() = default;
  // Sets up and shows the attack; false when the player has no ready unit
  // (the battle screen's box is open then).
  virtual bool Display(const Data::Player& player, const std::vector<Data::Building>& buildings, std::int64_t defender,
                       Data::BattleType type) = 0;
  // Closes the battle screen, returns to the base and says that there is
  // no opponent.
  virtual void NoTarget() = 0;
};

// Home over the HUD class (UI_Main), for the scene that has both: it needs
// isActive(), SetStatus(bool), the `_elements` handle, GetBuildingTemplate
// returning a value with a `building` pointer, and grid(). Header-only, so
// this library does not link the HUD's.
template <class Main>
class HomeOf final : public Home {
 public:
  explicit HomeOf(Main& main) : main_(main) {}
  bool IsActive() const override { return main_.isActive(); }
  void SetStatus(bool status) override { main_.SetStatus(status); }
  void ShowElements(bool shown) override {
    if (Engine::Widget* elements = main_._elements.get()) elements->SetActive(shown);
  }
  const BuildingTemplate* GetBuildingTemplate(Data::BuildingID id) override {
    return main_.GetBuildingTemplate(id).building;
  }
  BuildGrid* Grid() override { return main_.grid(); }

 private:
  Main& main_;
};

}  // namespace ScoutSeams
