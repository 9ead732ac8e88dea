/*
 * Builds the home screen's objects in one pass and returns plain, non-owning pointers to the
 * layer, the grid and the HUD. The sound manager, icon bank, grid and camera controller are looked
 * up first and created only when absent. The screens then share one stretched layer, and the HUD
 * is made before the tutorial guide, which needs one of its buttons.
 */
#include "screens/home/home_install.h"

#include "engine/advert.h"
#include "engine/app.h"
#include "screens/home/ui_build.h"
#include "screens/home/ui_building_options.h"
#include "screens/home/ui_building_upgrade.h"
#include "screens/home/ui_info.h"
#include "screens/home/ui_main.h"
#include "screens/home/ui_privacy.h"
#include "screens/home/ui_research.h"
#include "screens/home/ui_selected_building.h"
#include "screens/home/ui_settings.h"
#include "screens/home/ui_shop.h"
#include "screens/home/ui_spell.h"
#include "screens/home/ui_store.h"
#include "screens/home/ui_store_advert.h"
#include "screens/home/ui_train.h"
#include "screens/home/ui_tutorial.h"
#include "shell/assets_bank.h"
#include "shell/sound_manager.h"
#include "world/build_grid.h"
#include "world/camera_controller.h"
#include "world/world_seams.h"

namespace HomeScreens {

Installed Install(Engine::App& app, Engine::Widget& canvas, Options options) {
  Installed out;
  if (!app.FindObject<SoundManager>())
    app.Create<SoundManager>("SoundManager", app.music(), app.effects(), app.preferences());
  if (!app.FindObject<AssetsBank>()) app.Create<AssetsBank>("AssetsBank");

  BuildGrid* grid = app.FindObject<BuildGrid>();
  // The home layout is applied only to a grid created here; one that the scene already has keeps
  // its own. Either way the pointer is set from here on, as the HUD and the guide receive it.
  if (!grid) {
    grid = &app.Create<BuildGrid>("BuildGrid");
    ApplyHomeGridLayout(*grid);
  }
  out.grid = grid;
  if (!app.FindObject<CameraController>()) app.Create<CameraController>("CameraController");

  auto& layer = canvas.Add<Engine::Widget>("Home");
  layer.Stretch();
  layer.SendToBack();
  out.layer = &layer;

  UI_Main& main = app.Create<UI_Main>("UI_Main", layer, grid);
  out.main = &main;
  UI_SelectedBuilding& label = app.Create<UI_SelectedBuilding>("UI_SelectedBuilding", layer);
  label.buildingNameHeight = 0.035f;  // the scene's size: readable at the default zoom
  app.Create<UI_BuildingOptions>("UI_BuildingOptions", layer);
  app.Create<UI_Build>("UI_Build", layer);
  app.Create<UI_Shop>("UI_Shop", layer);
  app.Create<UI_Train>("UI_Train", layer);
  app.Create<UI_Spell>("UI_Spell", layer);
  app.Create<UI_Research>("UI_Research", layer);
  std::unique_ptr<Engine::AdvertProvider> advert = std::move(options.advert);
  // Fills in the placeholder so that RewardedAdScript receives a provider in every case; ownership
  // passes to it with the move below.
  if (!advert) advert = std::make_unique<Engine::PlaceholderAdvert>(app);
  app.Create<RewardedAdScript>("RewardedAdScript", std::move(advert));
  app.Create<UI_Store>("UI_Store", layer);
  app.Create<UI_Settings>("UI_Settings", layer);
  app.Create<UI_PrivacyPolicy>("UI_PrivacyPolicy", layer);
  app.Create<UI_BuildingUpgrade>("UI_BuildingUpgrade", layer);
  app.Create<UI_Info>("UI_Info", layer);
  app.Create<cloudAni>("cloudAni", layer);
  app.Create<tutorialFirst>("tutorialFirst", layer);
  NoviceGuidePanel& guide = app.Create<NoviceGuidePanel>("NoviceGuidePanel", layer, grid);
  // Step 0 points at the shop button, so UI_Main must have built that button by the time its
  // Create returns.
  guide.SetStepTarget(0, main._shopButton.get());

  return out;
}

}  // namespace HomeScreens
