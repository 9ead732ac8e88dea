#include "app/game_screens.h"

#include "engine/app.h"
#include "screens/battle/ui_battle.h"
#include "screens/battle/ui_battle_reports.h"
#include "screens/battle/ui_scout.h"
#include "screens/battle/ui_search.h"
#include "screens/home/home_install.h"
#include "screens/social/ui_chat.h"
#include "screens/social/ui_clan.h"
#include "screens/social/ui_color_picker.h"
#include "screens/social/ui_players_ranking.h"
#include "screens/social/war_screens.h"
#include "shell/language_switch.h"

void BuildGameScreens(Engine::App& app) {
  Engine::Widget& canvas = app.ui().root();
  HomeScreens::Install(app, canvas);

  // Every other screen sits above the home layer and below the MessageBox
  // and Loading that the scene makes after this.
  auto& layer = canvas.Add<Engine::Widget>("Screens");
  layer.Stretch();
  BattleScreens::Install(app, layer);
  ScoutScreens::Install(app, layer);
  app.Create<UI_Chat>("UI_Chat", layer);
  app.Create<UI_Clan>("UI_Clan", layer);
  // Over the clan window, whose emblem buttons open it.
  app.Create<UI_ColorPicker>("UI_ColorPicker", layer);
  app.Create<UI_PlayersRanking>("UI_PlayersRanking", layer);
  WarScreens::Install(app, layer);
  // The settings' language panel; its confirmation box is the MessageBox above.
  app.Create<LanguageSwitch>("LanguageSwitch", layer, app.preferences());
}
