/*
 * Shows one spell kind as a card and turns a tap into a brew request. Initialize fills in the
 * price and the unlock state, Sync recounts the finished spells, and Clicked hands the kind to
 * UI_Spell and then to the server.
 */
#include "screens/home/ui_spell_item.h"

#include <string>

#include "data/formulas.h"
#include "engine/scene.h"
#include "screens/home/ui_spell.h"
#include "screens/home/ui_train_look.h"
#include "screens/home/ui_train_requests.h"
#include "screens/home/ui_train_seams.h"
#include "shell/assets_bank.h"
#include "shell/language.h"
#include "shell/player.h"
#include "shell/shell.h"

UI_SpellItem::UI_SpellItem(Data::SpellID id, Engine::Vec2 cell)
    : ArmyCard(cell, Data::BuildingID::spellfactory), _id(id) {
  _button->AddListener([this] { Clicked(); });
  _buttonInfo->AddListener([this] { Info(); });
}

void UI_SpellItem::Initialize(const Data::ServerSpell& spell) {
  ShowKind(spell.housing, Language::SpellName(Language::Current(), _id), AssetsBank::GetSpellIcon(_id));
  ArmyLook::FollowDirection(*_titleText);
  // Both factory levels are needed, because the screen lists the kinds of both buildings. canBrew
  // must be set before ShowPrice, which takes it as an argument.
  const auto [factory, darkFactory] =
      BuildingLevels(Data::BuildingID::spellfactory, Data::BuildingID::darkspellfactory);
  canBrew = Data::IsSpellUnlocked(_id, factory, darkFactory);
  ShowPrice(
      ArmyLook::ChoosePrice(spell.requiredGold, spell.requiredElixir, spell.requiredDarkElixir, spell.requiredGems),
      canBrew);
}

void UI_SpellItem::Sync() {
  int ready = 0;
  // Without a player the count shown is 0; spells still brewing are not counted.
  if (const Player* player = Player::instanse())
    for (const Data::Spell& s : player->data.spells)
      if (s.id == _id && s.ready) ++ready;
  SetReady(ready);
}

void UI_SpellItem::Clicked() {
  UI_Spell* screen = UI_Spell::instanse();
  // With no spell screen there is no queue to hold a placeholder, so no request is sent either.
  if (!screen) return;
  // No housing test here: the server answers "no capacity" itself.
  screen->StartBrewingSpell(_id);
  ClickSound();
  ArmyRequests::Brew(_id);
}

void UI_SpellItem::Info() {
  ClickSound();
  if (Seams::ArmyInfoPanel* info = Shell::scene().screens.Get<Seams::ArmyInfoPanel>()) info->OpenSpellInfo(_id);
}
