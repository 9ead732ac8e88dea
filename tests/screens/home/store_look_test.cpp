// The store's three pages drawn offscreen in English, Persian and Chinese
// (sdl_output/store_<lang>_<page>.png). The checks make sure the totals,
// the prices and the cooldowns put ink where they stand.

#include <gtest/gtest.h>

#include "store_settings_look.h"

namespace hometest {
namespace {

Data::Player LookBase() {
  Data::Player p;
  p.gems = 120;
  Data::Building hall;
  hall.id = Data::BuildingID::townhall;
  hall.level = 6;
  hall.goldStorage = 2400;
  hall.goldCapacity = 2500;
  hall.elixirStorage = 12000;
  hall.elixirCapacity = 50000;
  hall.darkStorage = 0;
  hall.darkCapacity = 2000;
  p.buildings.push_back(hall);
  p.nowTime = Data::DateTime::FromUnixMilliseconds(1'700'000'000'000);
  p.shield1 = p.nowTime.AddSeconds(4 * 3600 + 25 * 60);
  return p;
}

TEST(StoreLook, EveryPageInThreeScripts) {
  const std::pair<const char*, int> languages[] = {{"en", 0}, {"fa", 1}, {"zh", 8}};
  for (const auto& [name, language] : languages) {
    LookScene scene(language);
    ASSERT_TRUE(scene.backend);
    scene.player->SyncData(LookBase());
    for (int page = 1; page <= 3; ++page) {
      scene.store->Open(page);
      ASSERT_TRUE(scene.Save(std::string("store_") + name + "_" + std::to_string(page))) << name << page;
      const Engine::Color card{48, 58, 84, 255};
      EXPECT_GT(scene.InkIn("Screens/UI_Store/Panel/Totals/Elixir/Value", {24, 30, 46, 255}), 60) << name;
      EXPECT_GT(scene.InkIn("Screens/UI_Store/Panel/Title", Engine::Color{34, 42, 62, 255}), 100) << name;
      const char* probe = page == 1 ? "Gem1/Hint" : page == 2 ? "Shield1/Cooldown" : "Elixir50/Amount";
      EXPECT_GT(scene.InkIn(std::string("Screens/UI_Store/Panel/Items/Viewport/Content/") + probe, card), 40)
          << name << " page " << page;
    }
    // The loading box of the advert over the gems page.
    scene.store->Open(1);
    MessageBox::Open(
        0, 0.8f, true, [](int, int) {}, std::vector<std::string>{"正在加载广告"},
        std::vector<std::string>{"请等一秒重新点击观看"});
    ASSERT_TRUE(scene.Save(std::string("store_") + name + "_advert_box"));
    MessageBox::Close();
  }
}

}  // namespace
}  // namespace hometest
