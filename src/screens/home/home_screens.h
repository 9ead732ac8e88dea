#pragma once
// The screens the home HUD and its panels open that are built elsewhere:
// the shop, the opponent search, chat, settings, the players ranking, the
// battle reports, the store pages, the placement bar's cancel and the
// shop's list of offered kinds. The app (or ScreensHome::Install for the
// screens of this library) fills the hooks once every screen exists; a
// hook left empty is logged when it is needed and does nothing.
//
// Main thread only. The hooks own nothing; a hook that reaches a screen
// must find it at call time (through its instanse()), never keep a
// pointer to it.

#include <functional>

#include "data/enums.h"

struct HomeScreens {
  std::function<void()> openShop;           // UI_Shop::SetStatus(true)
  std::function<void()> openSearch;         // UI_Search::SetStatus(true)
  std::function<void()> openChat;           // UI_Chat::Open
  std::function<void()> openSettings;       // UI_Settings::Open
  std::function<void()> openRanking;        // UI_PlayersRanking::Open
  std::function<void()> openBattleReports;  // UI_BattleReports::Open
  std::function<void(int page)> openStore;  // UI_Store::Open: 1 gems, 2 shields, 3 resources
  std::function<void()> cancelPlacement;    // UI_Build::Cancel
  std::function<bool(Data::BuildingID)> isBuildingInShop;  // UI_Shop::IsBuildingInShop

  static HomeScreens& instance();

  // Calls a hook, or logs that the screen named `what` is missing.
  static void Call(const std::function<void()>& hook, const char* what);
};
