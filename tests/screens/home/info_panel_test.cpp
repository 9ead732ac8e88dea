// The info panel: names, icons and the built-in descriptions in English
// and Chinese.

#include "engine/scene.h"
#include "hud_fixture.h"
#include "shell/shell.h"

namespace hudtest {
namespace {

using InfoPanel = HudTest;
using L = Language::LanguageID;

// The description functions are static and take the language as an argument, so no fixture is
// needed. The texts are compared in full, and changing one in the panel means changing it here.
// Obstacles have a Chinese text but an empty English one.
TEST(InfoDescriptions, QuotedTextsStandAsTheyAre) {
  EXPECT_EQ(UI_Info::UnitDescription(Data::UnitID::healer, L::english),
            "A flying unit with no attacking capabilities, but can heal any ground troops.");
  EXPECT_EQ(UI_Info::UnitDescription(Data::UnitID::miner, L::english),
            "These units can burrow their way underground and appear anywhere in the arena.");
  EXPECT_EQ(UI_Info::SpellDescription(Data::SpellID::lightning, L::english),
            "This spell damages enemy buildings and troops in a small radius.");
  EXPECT_EQ(UI_Info::SpellDescription(Data::SpellID::lightning, L::chinese),
            "这个法术在一个小范围内对敌方建筑和部队造成伤害。");
  EXPECT_EQ(UI_Info::SpellDescription(Data::SpellID::freeze, L::english),
            "This spell is used to temporarily disable enemy defenses within a small radius.");
  EXPECT_EQ(UI_Info::BuildingDescription(Data::BuildingID::obstacle, L::chinese), "障碍物，花花草草");
  EXPECT_EQ(UI_Info::BuildingDescription(Data::BuildingID::obstacle, L::english), "");
}

// Checks the tables for gaps in either language. A kind outside the lists yields an empty string
// instead of some default text. Obstacles are left out of the list because they have only one of
// the two texts.
TEST(InfoDescriptions, EveryListedKindHasBothTextsAndOthersNone) {
  using U = Data::UnitID;
  using S = Data::SpellID;
  for (U u : {U::barbarian, U::archer, U::goblin, U::healer, U::wallbreaker, U::giant, U::miner, U::balloon, U::wizard,
              U::dragon, U::pekka, U::babydragon}) {
    EXPECT_FALSE(UI_Info::UnitDescription(u, L::english).empty()) << Data::ToInt(u);
    EXPECT_FALSE(UI_Info::UnitDescription(u, L::chinese).empty()) << Data::ToInt(u);
  }
  for (B b : {B::townhall, B::goldmine, B::goldstorage, B::elixirmine, B::elixirstorage, B::buildershut, B::armycamp,
              B::barracks, B::wall, B::cannon, B::archertower, B::mortor, B::airdefense, B::wizardtower,
              B::infernotower, B::clancastle, B::spellfactory, B::laboratory}) {
    EXPECT_FALSE(UI_Info::BuildingDescription(b, L::english).empty()) << Data::ToInt(b);
    EXPECT_FALSE(UI_Info::BuildingDescription(b, L::chinese).empty()) << Data::ToInt(b);
  }
  for (S s : {S::lightning, S::healing, S::rage, S::freeze, S::invisibility}) {
    EXPECT_FALSE(UI_Info::SpellDescription(s, L::english).empty()) << Data::ToInt(s);
    EXPECT_FALSE(UI_Info::SpellDescription(s, L::chinese).empty()) << Data::ToInt(s);
  }
  EXPECT_EQ(UI_Info::UnitDescription(U::golem, L::english), "");
  EXPECT_EQ(UI_Info::SpellDescription(S::earthquake, L::chinese), "");
  EXPECT_EQ(UI_Info::BuildingDescription(B::xbow, L::english), "");
  // Persian and every other language read the English text.
  EXPECT_EQ(UI_Info::UnitDescription(U::healer, L::persian), UI_Info::UnitDescription(U::healer, L::english));
}

// The fixture runs in English here, where an obstacle has no description, and the panel must still
// open with an empty text. It is reopened at each level from 0 to 5 without being closed in
// between, so a text left from the previous opening would show up.
TEST_F(InfoPanel, ObstacleShowsAnEmptyDescriptionAtEveryLevel) {
  for (int level = 0; level <= 5; ++level) {
    info->OpenBuildingInfo(B::obstacle, level);
    EXPECT_TRUE(driver->IsShown("Info"));
    EXPECT_EQ(driver->TextOf("Info/Panel/Description"), "") << level;
    // The title depends on the level as well as on the kind, so the expected name is asked for
    // with both.
    EXPECT_EQ(driver->TextOf("Info/Panel/Header/Title"), Language::instanse().GetBuildingName(B::obstacle, level));
  }
}

TEST_F(InfoPanel, OpensOnTopWithIconAndClosesWithTheButton) {
  // Another window opened later lies above the panel until the panel opens again.
  upgrade->_elements->BringToFront();
  // The panel is reached through its registered role, as another screen would reach it. This also
  // checks that the same panel object answers for units and spells.
  Shell::scene().screens.Get<Seams::ArmyInfoPanel>()->OpenUnitInfo(Data::UnitID::healer);
  EXPECT_TRUE(info->isActive());
  // Later siblings lie on top, so the topmost window is the last child of the parent.
  EXPECT_EQ(info->_elements->parent()->children().back(), info->_elements.get());
  EXPECT_EQ(driver->TextOf("Info/Panel/Header/Title"), Language::instanse().GetUnitName(Data::UnitID::healer));
  EXPECT_EQ(driver->TextOf("Info/Panel/Description"),
            "A flying unit with no attacking capabilities, but can heal any ground troops.");
  EXPECT_EQ(info->_icon->sprite(), AssetsBank::GetUnitIcon(Data::UnitID::healer));

  // The panel is still open from the unit. Opening it for a spell must replace both icon and title
  // in place.
  Shell::scene().screens.Get<Seams::ArmyInfoPanel>()->OpenSpellInfo(Data::SpellID::rage);
  EXPECT_EQ(info->_icon->sprite(), AssetsBank::GetSpellIcon(Data::SpellID::rage));
  EXPECT_EQ(driver->TextOf("Info/Panel/Header/Title"), Language::instanse().GetSpellName(Data::SpellID::rage));

  ASSERT_TRUE(driver->Click("Info/Panel/Close"));
  EXPECT_FALSE(info->isActive());
  EXPECT_FALSE(driver->IsShown("Info"));
  // The latest audible effect has to be the click sound, so closing plays it like the HUD's own
  // buttons do.
  EXPECT_EQ(backend.recordingAudio().audibleEffects.back(), sound->buttonClickSound->name);
}

TEST_F(InfoPanel, WindowsOverTheWorldStopDrags) {
  // While the panel is shown, a drag on the world does not pan the camera.
  info->OpenBuildingInfo(B::cannon, 1);
  driver->Drag({900.0f, 500.0f}, {1200.0f, 700.0f});
  EXPECT_FALSE(camera->_moving);
  // World code asks by role whether a window is shown, without knowing the panel's class. If the
  // panel did not report itself here, a drag made over it would also move the base behind it.
  EXPECT_TRUE(Seams::Shown<Seams::InfoPanel>());
}

// The same fixture with the Chinese language value, 8, in place of its default.
class InfoPanelChinese : public HudTest {
 protected:
  InfoPanelChinese() : HudTest("zh", 8) {}
};

// The obstacle is a telling case, because its English text is empty: a panel that ignored the
// current language would show nothing. The spell then replaces that text in the panel that is
// already open.
TEST_F(InfoPanelChinese, ChineseTexts) {
  info->OpenBuildingInfo(B::obstacle, 2);
  EXPECT_EQ(driver->TextOf("Info/Panel/Description"), "障碍物，花花草草");
  info->OpenSpellInfo(Data::SpellID::lightning);
  EXPECT_EQ(driver->TextOf("Info/Panel/Description"), "这个法术在一个小范围内对敌方建筑和部队造成伤害。");
}

}  // namespace
}  // namespace hudtest
