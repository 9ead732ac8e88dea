// The shop, a placement in progress and the tutorial drawn offscreen by the
// SDL backend, for people to look at (sdl_output/<name>.png next to the
// test executable). One scene without the network: a small synced base on
// the grid, a HUD stand-in with a shop button, and a Player whose totals
// the test sets. The checks only make sure that the parts put ink where
// they stand.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/language.h"
#include "engine/app.h"
#include "engine/scene.h"
#include "support/sdl_offscreen.h"
#include "engine/services.h"
#include "screens/home/ui_build.h"
#include "screens/home/ui_shop.h"
#include "screens/home/ui_shop_seams.h"
#include "screens/home/ui_tutorial.h"
#include "shell/assets_bank.h"
#include "shell/panel_style.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/thread_dispatcher.h"
#include "shop_fixture.h"
#include "world/world.h"

namespace shoptest {
namespace {

// A plain class and not a test fixture, because a test builds several scenes in turn, one for each
// language, and the destructor clears up at the end of each pass. If no offscreen backend can be
// had, the constructor stops at once and leaves the pointers null, so a test must check `backend`
// before it touches anything else.
class ShopLook {
 public:
  explicit ShopLook(int language) {
    backend = Engine::SdlTest::Offscreen(1280, 720);
    if (!backend) return;
    Building::setBuildInstanse(nullptr);
    Building::setSelectedInstanse(nullptr);
    // Drops the packets: a placement may ask to send something, and these pictures need no answer.
    UI_Build::SetSink([](Sarnelle::Packet&) {});
    services = Engine::MakeMemoryServices("en");
    // Written before the app and the screens are made, so their texts are built in this language
    // from the start.
    services.preferences->SetInt("language", language);
    app = std::make_unique<Engine::App>(*backend, services);
    app->clearColor = {34, 52, 40, 255};
    Shell::Attach(*app);
    player = &app->Create<Player>("Player");
    player->SetEnabled(false);
    // Chosen for the picture and not equal to the fixture's table: the archer tower costs 1000
    // gold here instead of 75 gems, and the laboratory's 25000 elixir is beyond the 8300 the
    // player has, so the row shows a price out of reach as well.
    player->initializationData.serverBuildings = {
        Def("buildershut", 0, 0, 0, 0, 2, 0),    Def("armycamp", 0, 250, 0, 0, 5, 300),
        Def("barracks", 0, 200, 0, 0, 3, 60),    Def("laboratory", 0, 25000, 0, 0, 3, 1800),
        Def("goldmine", 0, 150, 0, 0, 3, 10),    Def("elixirmine", 150, 0, 0, 0, 3, 10),
        Def("goldstorage", 0, 300, 0, 0, 3, 20), Def("elixirstorage", 300, 0, 0, 0, 3, 20),
        Def("cannon", 250, 0, 0, 0, 3, 60),      Def("archertower", 1000, 0, 0, 0, 3, 900),
        Def("mortor", 8000, 0, 0, 0, 3, 28800),  Def("wall", 50, 0, 0, 0, 1, 0),
        Def("townhall", 0, 0, 0, 0, 4, 0),       Def("darkelixirmine", 0, 0, 0, 0, 3, 0),
    };
    player->setGold(12500);
    player->setElixir(8300);
    player->setDarkElixir(0);
    player->data.gems = 650;
    app->Create<SoundManager>("Sound", app->music(), app->effects(), app->preferences());
    app->Create<AssetsBank>("AssetsBank");
    grid = &app->Create<BuildGrid>("Grid");
    ApplyHomeGridLayout(*grid);
    camera = &app->Create<CameraController>("Camera");
    camera->_zoom = 6.0f;
    Shell::scene().screens.Put<Seams::Home>(home);

    // A HUD stand-in: the totals and the shop button.
    auto& hud = app->ui().root().Add<Engine::Widget>("Hud");
    hud.Stretch();
    // Fixed text that repeats the totals set on the player above; change both together.
    auto& totals = hud.Add<Engine::Text>("Totals", "Gold 12500   Elixir 8300   Gems 650");
    totals.Place({0.0f, 0.0f}, {24.0f, 16.0f}, {700.0f, 44.0f});
    totals.SetPivot({0.0f, 0.0f});
    totals.SetFontSize(28.0f);
    auto& shopButton = PanelStyle::AddButton(hud, "Shop", {60, 150, 70, 255}, {140.0f, 120.0f}, 1.0f);
    shopButton.Place({1.0f, 1.0f}, {-90.0f, -80.0f}, {140.0f, 120.0f});
    shopButton.label()->SetText("Shop");
    shopButton.label()->SetFontSize(34.0f);
    // The local reference has the same name as the member, so `this->` is needed to reach the
    // member.
    this->shopButton = &shopButton;

    // Hud, Screens and Tutorial are added in this order so that the shop lies over the HUD and the
    // tutorial over both.
    layer = &app->ui().root().Add<Engine::Widget>("Screens");
    layer->Stretch();
    bar = &app->Create<UI_Build>("UI_Build", *layer);
    shop = &app->Create<UI_Shop>("UI_Shop", *layer);
    tutorialLayer = &app->ui().root().Add<Engine::Widget>("Tutorial");
    tutorialLayer->Stretch();
    cloud = &app->Create<cloudAni>("cloudAni", *tutorialLayer);
    dialog = &app->Create<tutorialFirst>("tutorialFirst", *tutorialLayer);
    panel = &app->Create<NoviceGuidePanel>("NoviceGuidePanel", *tutorialLayer, grid);
    // The cloud is hidden after a first frame, or it would cover the other pictures. The dialog
    // test shows it again.
    app->Frame();
    cloud->root()->Hide();

    // A small base: town hall, huts, mines, a cannon and a row of walls.
    Synced(Data::BuildingID::townhall, 20, 20, 4, 1, 3);
    Synced(Data::BuildingID::buildershut, 16, 21, 2, 2, 1);
    Synced(Data::BuildingID::buildershut, 25, 25, 2, 3, 1);
    Synced(Data::BuildingID::goldmine, 15, 16, 3, 4, 2);
    Synced(Data::BuildingID::elixirmine, 26, 17, 3, 5, 2);
    Synced(Data::BuildingID::cannon, 21, 15, 3, 6, 1);
    // A row from x 18 to 23 at y 13 with the IDs 20 to 25, clear of the IDs 1 to 6 used above.
    for (int i = 0; i < 6; ++i) Synced(Data::BuildingID::wall, 18 + i, 13, 1, 20 + i, 1);
    for (int i = 0; i < 3; ++i) app->Frame();
  }
  ~ShopLook() {
    app.reset();
    Shell::Detach();
    ThreadDispatcher::Shutdown();
    UI_Build::SetSink(nullptr);
  }

  // Adds the record that the shop counts and the object that the grid draws, both under the same
  // ID. Unlike the fixture's version it makes finished buildings only and wants the level spelled
  // out.
  void Synced(Data::BuildingID id, int x, int y, int size, std::int64_t dbid, int level) {
    Data::Building r;
    r.id = id;
    r.level = level;
    r.databaseID = dbid;
    r.x = x;
    r.y = y;
    r.columns = r.rows = size;
    player->data.buildings.push_back(r);
    Building& b = app->Create<Building>("Building", BuildingTemplates::Make(id));
    b.setRows(size);
    b.setColumns(size);
    b.setDatabaseID(dbid);
    b.lastChange = player->lastUpdateSent.AddSeconds(-1);
    b.setData(r);
    b.PlacedOnGrid(x, y, false, false);
    if (b._baseArea) b._baseArea->SetActive(false);
    grid->buildings.emplace_back(&b);
  }

  // Frames until the step has run and its hole stopped moving (the offscreen
  // clock is real time, so this takes a few frames, not a fixed count).
  void Settle() {
    // Stops after 400 frames so that a step which does not come to rest cannot hang the test; the
    // picture is then taken as it stands.
    for (int i = 0; i < 400; ++i) {
      app->Frame();
      // Read again in every frame because the controller can be null until the step has run.
      GuideController* c = panel->guideController;
      if (!panel->isExcuting && c && !c->circleGuide->isScaling && !c->rectGuide->isScaling &&
          !c->circleGuide->isMoving && !c->rectGuide->isMoving)
        return;
    }
  }

  bool Save(const std::string& name) {
    // Draws a frame first, so the picture includes whatever the test changed just before.
    app->Frame();
    return backend->SaveScreenshot(Engine::SdlTest::PngPath(name + ".png"));
  }
  // Looks at the last drawn picture, so it belongs after Save or Frame. `background` must be the
  // colour right behind the widget; with another one the bare background itself would count as
  // ink.
  int InkIn(const Engine::Widget& w, Engine::Color background) {
    return Engine::SdlTest::FindInk(backend->Capture(), background, w.ScreenRect()).count;
  }

  // Declared before the app, which holds a reference to it, and so destroyed after it.
  std::unique_ptr<Engine::SdlBackend> backend;
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
  Player* player = nullptr;
  BuildGrid* grid = nullptr;
  CameraController* camera = nullptr;
  Engine::Widget* layer = nullptr;
  Engine::Widget* tutorialLayer = nullptr;
  Engine::Button* shopButton = nullptr;
  UI_Build* bar = nullptr;
  UI_Shop* shop = nullptr;
  cloudAni* cloud = nullptr;
  tutorialFirst* dialog = nullptr;
  NoviceGuidePanel* panel = nullptr;
  FakeHome home;
};

TEST(ShopLookTest, TheShopInEnglishChineseAndPersian) {
  for (auto [language, name] : {std::pair{0, "shop_en"}, std::pair{8, "shop_zh"}, std::pair{1, "shop_fa"}}) {
    ShopLook scene(language);
    // The constructor cannot report a failure to the test, so it is checked here before the first
    // use of the scene.
    ASSERT_TRUE(scene.backend);
    scene.shop->SetStatus(true);
    ASSERT_TRUE(scene.Save(name));
    // Persian is laid out from the right, so the check is told the direction of the language in
    // use.
    Engine::SdlTest::ExpectLayoutFits(*scene.app, name, Language::IsRTL(Language::Current()));
    // The first card stands in for the whole row.
    UI_Building* card = scene.shop->ui_buildings.front().get();
    // The building names have no Persian form: the title stays empty there.
    if (language != 1) {
      EXPECT_GT(scene.InkIn(*card->_titleText, {58, 70, 100, 255}), 80) << name;
    }
    // The colour is that of the price field, not of the card, because the text stands on its own
    // darker ground. The limits are low: they ask for some text, not for a certain font.
    EXPECT_GT(scene.InkIn(*card->_resourceText, {24, 30, 46, 255}), 20) << name;
    EXPECT_GT(scene.InkIn(*scene.shop->_goldText, {20, 26, 40, 255}), 40) << name;
    // The base does not read through the panel: its bottom edge, under the
    // cards, is the panel's own colour from end to end.
    const Engine::Widget* panelWidget = scene.app->ui().Find("Screens/UI_Shop/Elements/Panel");
    ASSERT_NE(panelWidget, nullptr);
    const Engine::Rect panel = panelWidget->ScreenRect();
    const Engine::PixelImage image = scene.backend->Capture();
    const Engine::Color want = PanelStyle::kPanel;
    int through = 0;
    // Walks along one row of pixels, 6 above the panel's bottom edge, leaving out 30 at either
    // end. A panel at x 40 and 1200 wide is read from 70 to 1209.
    for (int x = static_cast<int>(panel.x) + 30; x < static_cast<int>(panel.x + panel.w) - 30; ++x) {
      const Engine::Color c = image.At(x, static_cast<int>(panel.y + panel.h) - 6);
      // Adds 1 for each pixel that differs in red, green or blue; alpha is left out. A single
      // differing pixel fails the test.
      through += c.r != want.r || c.g != want.g || c.b != want.b;
    }
    EXPECT_EQ(through, 0) << name;
  }
}

TEST(ShopLookTest, APlacementWithItsBar) {
  ShopLook scene(0);
  ASSERT_TRUE(scene.backend);
  // The cannon covers x 17 to 19 and y 25 to 27, which is clear of the base, so the first picture
  // shows a placement that can be confirmed.
  ASSERT_TRUE(scene.shop->PlaceBuilding(Data::BuildingID::cannon, 17, 25));
  for (int i = 0; i < 3; ++i) scene.app->Frame();
  ASSERT_TRUE(scene.Save("build_placement_en"));
  Engine::Widget* confirm = scene.bar->buttonConfirm.get();
  EXPECT_GT(scene.InkIn(*confirm, {96, 150, 70, 255}), 100);
  // Over a building the confirm button is disabled.
  Building* preview = Building::buildInstanse();
  // Acts as a drag of 3 cells in x and -4 in y: from (17, 25) the preview moves to (20, 21), which
  // lies inside the town hall at x 20 to 23 and y 20 to 23.
  preview->UpdateGridPosition(scene.grid->CellToWorld(0, 0), scene.grid->CellToWorld(3, -4));
  // Gives the bar some frames to notice the new place before its button is read.
  for (int i = 0; i < 5; ++i) scene.app->Frame();
  EXPECT_FALSE(scene.bar->clickConfirmButton()->interactable());
  ASSERT_TRUE(scene.Save("build_placement_blocked_en"));
}

TEST(ShopLookTest, TutorialStepsAndTheDialog) {
  for (auto [language, suffix] : {std::pair{0, "en"}, std::pair{8, "zh"}}) {
    ShopLook scene(language);
    ASSERT_TRUE(scene.backend);
    scene.panel->SetStepTarget(0, scene.shopButton);
    for (int i : {0, 2}) {  // no waiting: the offscreen clock is real time
      scene.panel->step(i)->delayTime = 0.0f;
      // With no scaling time, a scale of 1 and a direct move, the hole has its final size and
      // place almost at once, and Settle returns early.
      scene.panel->step(i)->scaleTime = 0.0f;
      scene.panel->step(i)->scale = 1.0f;
      scene.panel->step(i)->translateType = TranslateType::Direct;
    }
    scene.panel->是否正式开始 = true;
    scene.panel->ExcuteStep(0);
    scene.Settle();
    ASSERT_TRUE(scene.Save(std::string("tutorial_step0_") + suffix));
    // The mask darkens the screen away from the hole.
    EXPECT_GT(scene.InkIn(*scene.panel->step(0)->hint, {250, 246, 226, 245}), 60);

    scene.panel->ExcuteStep(2);
    scene.Settle();
    ASSERT_TRUE(scene.Save(std::string("tutorial_step2_") + suffix));

    // Clears away the steps and their mask, so the last picture shows just the dialog with the
    // cloud.
    scene.panel->HideAllSteps();
    scene.panel->Hide();
    scene.cloud->root()->Show();
    // Puts the animation at 35 percent of its length, 0.7 seconds in for one of 2 seconds. The
    // speed of 0 then holds it there, so the picture does not depend on how fast the frames are
    // drawn.
    scene.cloud->animator.time = scene.cloud->animator.length * 0.35f;
    scene.cloud->SetSpeed(0.0f);
    scene.dialog->typingSpeed = 0.0f;
    scene.dialog->SetShown(true);
    // The text is complete once the dialog waits for a click. The limit of 400 frames keeps the
    // loop from running on if that does not happen.
    for (int i = 0; i < 400 && !scene.dialog->isWaitingForClick; ++i) scene.app->Frame();
    ASSERT_TRUE(scene.Save(std::string("tutorial_dialog_") + suffix));
  }
}

}  // namespace
}  // namespace shoptest
