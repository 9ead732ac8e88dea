#pragma once
// What the battle screen needs of the opponent search (UI_Search::Find),
// as a role in the scene's screen registry: UI_Search plays it from when it
// wakes until it goes. An empty slot makes the next-opponent button send
// BATTLEFIND itself (see ui_battle.h). The HUD is the scene's Seams::Home
// (world_seams.h). Main thread only; nothing here is owned.

namespace BattleSeams {

// UI_Search, as the battle screen's next-opponent button sees it.
struct Search {
  virtual ~Search() = default;
  // Sends BATTLEFIND; the answer comes back through Display or NoTarget.
  virtual void Find() = 0;
};

}  // namespace BattleSeams
