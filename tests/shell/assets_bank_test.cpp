#include "shell/assets_bank.h"

#include <set>

#include <gtest/gtest.h>

#include "engine/recording_renderer.h"

namespace {

using B = Data::BuildingID;

TEST(AssetsBank, NoInstanceGivesNoIcon) {
  EXPECT_EQ(AssetsBank::instanse(), nullptr);
  EXPECT_EQ(AssetsBank::GetBuildingIcon(B::townhall, 1), nullptr);
  EXPECT_EQ(AssetsBank::GetUnitIcon(Data::UnitID::archer), nullptr);
  EXPECT_EQ(AssetsBank::GetSpellIcon(Data::SpellID::rage), nullptr);
  EXPECT_EQ(AssetsBank::GetLanguageIcon(Language::LanguageID::english), nullptr);
}

TEST(AssetsBank, BuildingIconsByKindAndLevel) {
  AssetsBank bank;
  EXPECT_EQ(AssetsBank::instanse(), &bank);
  struct Case {
    B id;
    int level;
    const AssetsBank::Icon* icon;  // null: none
  };
  // The town hall gives the same icon at level 1 and at 99. For walls the level is a direct index
  // with both 0 and kWallLevels valid, so wallIcons needs at least kWallLevels + 1 entries.
  // Obstacles have icons at 1 and 5, and 0 and 6 fall just outside.
  const Case cases[] = {
      {B::townhall, 1, &bank.townhallIcon},
      {B::townhall, 99, &bank.townhallIcon},
      {B::darkelixirmine, 1, &bank.darkmineIcon},
      {B::darkelixirstorage, 1, &bank.darkstorageIcon},
      {B::darkbarracks, 1, &bank.darkbarracksIcon},
      {B::wizardtower, 1, &bank.wizardTowerIcon},
      {B::infernotower, 1, &bank.infernoTowerIcon},
      {B::clancastle, 1, &bank.clancastleIcon},
      {B::spellfactory, 1, &bank.spellfacroryIcon},
      {B::darkspellfactory, 1, &bank.darkspellfacroryIcon},
      {B::laboratory, 1, &bank.labIcon},
      {B::wall, 3, &bank.wallIcons[3]},
      {B::wall, 0, &bank.wallIcons[0]},
      {B::wall, AssetsBank::kWallLevels, &bank.wallIcons[AssetsBank::kWallLevels]},
      {B::wall, AssetsBank::kWallLevels + 1, nullptr},
      {B::wall, -1, nullptr},
      {B::obstacle, 1, &bank.obsticle01Icon},
      {B::obstacle, 5, &bank.obsticle05Icon},
      {B::obstacle, 0, nullptr},
      {B::obstacle, 6, nullptr},
      {B::xbow, 1, nullptr},
      {B::hiddentesla, 1, nullptr},
      {B::boomb, 1, nullptr},
      {B::airsweeper, 1, nullptr},
      {B::qeenaltar, 1, nullptr},
      {static_cast<B>(17), 1, nullptr},
      {static_cast<B>(-5), 1, nullptr},
  };
  for (const auto& c : cases) {
    auto icon = AssetsBank::GetBuildingIcon(c.id, c.level);
    if (c.icon) {
      // Without this check an unset member would equal a null answer, and the case would pass for
      // the wrong reason.
      ASSERT_NE(*c.icon, nullptr);
      EXPECT_EQ(icon, *c.icon) << static_cast<int>(c.id) << "/" << c.level;
    } else {
      EXPECT_EQ(icon, nullptr) << static_cast<int>(c.id) << "/" << c.level;
    }
  }
}

TEST(AssetsBank, UnitSpellAndLanguageIcons) {
  AssetsBank bank;
  // Raw pointers in a set count distinct sprites: if two units shared one icon, fewer than 27
  // entries would remain for the IDs 0 to 26.
  std::set<const Engine::Sprite*> units;
  for (int id = 0; id <= 26; ++id) {
    auto icon = AssetsBank::GetUnitIcon(static_cast<Data::UnitID>(id));
    ASSERT_NE(icon, nullptr) << id;
    units.insert(icon.get());
  }
  EXPECT_EQ(units.size(), 27u);
  EXPECT_EQ(AssetsBank::GetUnitIcon(static_cast<Data::UnitID>(27)), nullptr);
  EXPECT_EQ(AssetsBank::GetUnitIcon(static_cast<Data::UnitID>(-1)), nullptr);

  EXPECT_EQ(AssetsBank::GetSpellIcon(Data::SpellID::lightning), bank.lightningIcon);
  EXPECT_EQ(AssetsBank::GetSpellIcon(Data::SpellID::haste), bank.hasteIcon);
  EXPECT_EQ(AssetsBank::GetSpellIcon(Data::SpellID::skeleton), bank.skeletonSommonIcon);
  EXPECT_EQ(AssetsBank::GetSpellIcon(Data::SpellID::bat), bank.batSommonIcon);
  EXPECT_EQ(AssetsBank::GetSpellIcon(static_cast<Data::SpellID>(11)), nullptr);

  using L = Language::LanguageID;
  EXPECT_EQ(AssetsBank::GetLanguageIcon(L::english), bank.englishIcon);
  EXPECT_EQ(AssetsBank::GetLanguageIcon(L::arabic), bank.arabicIcon);
  EXPECT_EQ(AssetsBank::GetLanguageIcon(L::german), bank.germanIcon);
  // A real language ID can also have no icon, so callers must accept null for more than unknown
  // numbers such as 42.
  EXPECT_EQ(AssetsBank::GetLanguageIcon(L::chinese), nullptr);
  EXPECT_EQ(AssetsBank::GetLanguageIcon(static_cast<L>(42)), nullptr);
}

TEST(AssetsBank, IconsDrawSomething) {
  AssetsBank bank;
  Engine::RecordingRenderer renderer;
  // A sprite that exists may still paint nothing, so a sample from several groups is drawn and the
  // recorded frame has to contain something.
  for (const auto& icon : {bank.goldIcon, bank.gemsIcon, bank.townhallIcon, bank.wallIcons[5], bank.obsticle02Icon,
                           bank.obsticle04Icon, bank.unitIcons[0], bank.rageIcon, bank.persianIcon}) {
    ASSERT_NE(icon, nullptr);
    renderer.BeginFrame({0, 0, 0, 255});
    icon->Draw(renderer, {{10, 10, 96, 96}, {255, 255, 255, 255}, false});
    renderer.EndFrame();
    EXPECT_FALSE(renderer.frame().empty()) << icon->name();
  }
}

TEST(AssetsBank, LastBankIsTheInstanceAndLeavesWithIt) {
  // Kept on the heap so that it outlives the second bank and can be destroyed at a chosen point.
  auto first = std::make_unique<AssetsBank>();
  {
    AssetsBank second;
    EXPECT_EQ(AssetsBank::instanse(), &second);
  }
  // The pointer does not fall back to the first bank, although that one is still alive.
  EXPECT_EQ(AssetsBank::instanse(), nullptr);
  first.reset();
  EXPECT_EQ(AssetsBank::instanse(), nullptr);
}

}  // namespace

#include "engine/app.h"
#include "engine/test_driver.h"
#include "shell/assets_preloader.h"

namespace {

// A type of its own lets FindObject tell the preloaded objects from the preloader.
struct Warm : Engine::Object {};

TEST(AssetsPreloader, MakesEachTemplateOnceForASecondThenLeaves) {
  Engine::HeadlessBackend backend;
  Engine::Services services = Engine::MakeMemoryServices();
  Engine::App app(backend, services);
  Engine::TestDriver driver(app, backend);
  int made = 0;
  auto make = [&made](Engine::App& a) -> Engine::Object* {
    ++made;
    return &a.Create<Warm>("Warm");
  };
  app.Create<AssetsPreloader>(
      "Preloader", std::vector<AssetsPreloader::Template>{make, make, nullptr,
                                                          [](Engine::App&) -> Engine::Object* { return nullptr; }});
  EXPECT_EQ(made, 2);
  driver.Step();
  EXPECT_EQ(app.FindObject<AssetsPreloader>(), nullptr);
  EXPECT_NE(app.FindObject<Warm>(), nullptr);
  driver.StepSeconds(1.2);
  EXPECT_EQ(app.FindObject<Warm>(), nullptr);
}

}  // namespace
