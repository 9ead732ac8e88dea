#pragma once
// The icon bank: the picture of a building kind and level, a unit kind, a
// spell kind, a language, and the four resources. No image files exist, so
// every icon is a procedural sprite drawn with the engine's art helpers;
// the fields can be replaced one by one (a scene or a test may set its own).
//
// Ownership: the scene owns the bank; the last bank made is the instance
// the static lookups read, and they give no icon (nullptr) without one or
// for a kind that has none. Main thread only.

#include <array>
#include <vector>

#include "data/enums.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "shell/language.h"

class AssetsBank : public Engine::Object {
 public:
  using Icon = Engine::SpritePtr;

  // Fills every field with the game's procedural icons and becomes the
  // instance.
  AssetsBank();
  ~AssetsBank() override;
  AssetsBank(const AssetsBank&) = delete;
  AssetsBank& operator=(const AssetsBank&) = delete;

  // The one in this scene's screen registry, or null.
  static AssetsBank* instanse();

  static Icon GetBuildingIcon(Data::BuildingID id, int level);
  static Icon GetUnitIcon(Data::UnitID id);
  static Icon GetSpellIcon(Data::SpellID id);
  static Icon GetLanguageIcon(Language::LanguageID id);

  // Resources, read directly by the screens.
  Icon goldIcon, elixirIcon, darkIcon, gemsIcon;

  // Buildings.
  Icon townhallIcon, buildershutIcon;
  std::vector<Icon> wallIcons;  // by wall level
  Icon goldmineIcon, elixirmineIcon, darkmineIcon;
  Icon goldstorageIcon, elixirstorageIcon, darkstorageIcon;
  Icon barracksIcon, darkbarracksIcon, spellfacroryIcon, darkspellfacroryIcon;
  Icon armycampIcon, clancastleIcon;
  Icon cannonIcon, archertowerIcon, mortorIcon, airdefenseIcon, wizardTowerIcon, infernoTowerIcon;
  Icon labIcon;
  Icon obsticle01Icon, obsticle02Icon, obsticle03Icon, obsticle04Icon, obsticle05Icon;

  // Units, by Data::UnitID (barbarianIcon to batIcon).
  std::array<Icon, 27> unitIcons;

  // Spells.
  Icon lightningIcon, healingIcon, rageIcon, jumpIcon, freezeIcon, invisibilityIcon, recallIcon, earthquakeIcon,
      hasteIcon, skeletonSommonIcon, batSommonIcon;

  // Languages (Chinese has none).
  Icon englishIcon, persianIcon, arabicIcon, russianIcon, spanishIcon, frenchIcon, italianIcon, germanIcon;

  // Highest wall level that has its own icon.
  static constexpr int kWallLevels = 16;

 private:
  Icon BuildingIcon(Data::BuildingID id, int level) const;
  Icon UnitIcon(Data::UnitID id) const;
  Icon SpellIcon(Data::SpellID id) const;
  Icon LanguageIcon(Language::LanguageID id) const;
};
