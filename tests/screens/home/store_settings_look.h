#pragma once
// The store and settings drawn offscreen by the SDL backend, for people to
// look at (sdl_output/<name>.png next to the test executable). One scene
// without the network: a HUD stand-in behind the panels, the MessageBox
// and Loading over them, and a Player whose totals the test sets.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/advert.h"
#include "engine/app.h"
#include "support/sdl_offscreen.h"
#include "engine/services.h"
#include "engine/text.h"
#include "net/sarnelle.h"
#include "screens/home/ui_privacy.h"
#include "screens/home/ui_settings.h"
#include "screens/home/ui_store.h"
#include "screens/home/ui_store_advert.h"
#include "shell/assets_bank.h"
#include "shell/language_switch.h"
#include "shell/loading.h"
#include "shell/message_box.h"
#include "shell/panel_style.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/thread_dispatcher.h"

namespace hometest {

class LookScene {
 public:
  explicit LookScene(int language, int width = 1280, int height = 720) {
    backend = Engine::SdlTest::Offscreen(width, height);
    if (!backend) return;
    services = Engine::MakeMemoryServices("en");
    services.preferences->SetInt("language", language);
    app = std::make_unique<Engine::App>(*backend, services);
    app->clearColor = {60, 96, 60, 255};
    Shell::Attach(*app);
    auto& hud = app->ui().root().Add<Engine::Text>("Hud", "HUD: Gold 12500   Elixir 8300   Gems 250");
    hud.Place({0.0f, 0.0f}, {24.0f, 16.0f}, {900.0f, 48.0f});
    hud.SetPivot({0.0f, 0.0f});
    hud.SetFontSize(32.0f);
    layer = &app->ui().root().Add<Engine::Widget>("Screens");
    layer->Stretch();
    app->Create<MessageBox>("MessageBox", app->ui().root());
    app->Create<Loading>("Loading", app->ui().root());
    app->Create<SoundManager>("SoundManager", app->music(), app->effects(), app->preferences());
    app->Create<AssetsBank>("AssetsBank");
    player = &app->Create<Player>("Player");
    store = &app->Create<UI_Store>("UI_Store", *layer);
    app->Create<RewardedAdScript>("RewardedAdScript", std::make_unique<Engine::FakeAdvert>(*app));
    settings = &app->Create<UI_Settings>("UI_Settings", *layer);
    privacy = &app->Create<UI_PrivacyPolicy>("UI_PrivacyPolicy", *layer);
    app->Create<LanguageSwitch>("LanguageSwitch", *layer, app->preferences());
    app->Frame();
  }
  ~LookScene() {
    app.reset();
    Sarnelle::Client::DestroyInstance();
    Shell::Detach();
    ThreadDispatcher::Shutdown();
  }

  // Draws a frame and saves it; false when it could not be written.
  bool Save(const std::string& name) {
    app->Frame();
    return backend->SaveScreenshot(Engine::SdlTest::PngPath(name + ".png"));
  }
  // Pixels of a widget's rectangle that differ from `background`.
  int InkIn(const std::string& path, Engine::Color background) {
    Engine::Widget* w = app->ui().root().Find(path);
    if (!w) return -1;
    return Engine::SdlTest::FindInk(backend->Capture(), background, w->ScreenRect()).count;
  }

  std::unique_ptr<Engine::SdlBackend> backend;
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
  Engine::Widget* layer = nullptr;
  Player* player = nullptr;
  UI_Store* store = nullptr;
  UI_Settings* settings = nullptr;
  UI_PrivacyPolicy* privacy = nullptr;
};

}  // namespace hometest
