#include "app/game_screens.h"

#include <memory>
#include <optional>
#include <utility>

#include "engine/app.h"
#include "screens/battle/ui_battle.h"
#include "screens/battle/ui_battle_reports.h"
#include "screens/battle/ui_battle_seams.h"
#include "screens/battle/ui_scout.h"
#include "screens/battle/ui_scout_seams.h"
#include "screens/battle/ui_search.h"
#include "screens/home/home_install.h"
#include "screens/home/ui_main.h"
#include "screens/social/ui_chat.h"
#include "screens/social/ui_clan.h"
#include "screens/social/ui_players_ranking.h"
#include "screens/social/war_screens.h"
#include "shell/language_switch.h"

namespace {

// The HUD as the battle screen sees it.
class BattleHome final : public BattleSeams::Home {
 public:
  explicit BattleHome(UI_Main& main) : main_(main) {}
  std::optional<std::pair<BuildingTemplate, Data::ServerBuilding>> GetBuildingTemplate(Data::BuildingID id) override {
    UI_Main::Template t = main_.GetBuildingTemplate(id);
    if (!t.building || !t.definition) return std::nullopt;
    return std::make_pair(*t.building, *t.definition);
  }
  void SetStatus(bool status) override { main_.SetStatus(status); }

 private:
  UI_Main& main_;
};

// Keeps the adapters alive exactly as long as the game scene's HUD.
class ScreenAdapters final : public Engine::Object {
 public:
  explicit ScreenAdapters(UI_Main& main) : battle(main), scout(main) {}
  BattleHome battle;
  ScoutSeams::HomeOf<UI_Main> scout;
};

}  // namespace

void BuildGameScreens(Engine::App& app) {
  Engine::Widget& canvas = app.ui().root();
  ScreensHome::Installed home = ScreensHome::Install(app, canvas);
  auto& adapters = app.Create<ScreenAdapters>("ScreenAdapters", *home.main);

  // Every other screen sits above the home layer and below the MessageBox
  // and Loading that the scene makes after this.
  auto& layer = canvas.Add<Engine::Widget>("Screens");
  layer.Stretch();
  BattleScreens::Install(app, layer, &adapters.battle);
  ScoutScreens::Install(app, layer, &adapters.scout);
  app.Create<UI_Chat>("UI_Chat", layer);
  app.Create<UI_Clan>("UI_Clan", layer);
  app.Create<UI_PlayersRanking>("UI_PlayersRanking", layer);
  WarScreens::Install(app, layer);
  // The settings' language panel; its confirmation box is the MessageBox above.
  app.Create<LanguageSwitch>("LanguageSwitch", layer, app.preferences());
}
