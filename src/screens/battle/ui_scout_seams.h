#pragma once
// What the opponent search needs of the attack screen's entry points
// (UI_Battle::Display, UI_Battle::NoTarget), as a role in the scene's
// screen registry: UI_Battle plays it, a stand-in in tests. The HUD is the
// scene's Seams::Home (world_seams.h).
//
// The clan window is reached through the seams that exist already:
// the scene's Seams::ClanScreen (isActive, Close) and Seams::ClanWindow
// (Open). Main thread only; nothing here is owned.

#include <cstdint>
#include <vector>

#include "data/enums.h"
#include "data/records.h"

namespace ScoutSeams {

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

}  // namespace ScoutSeams
