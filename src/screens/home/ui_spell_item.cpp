#include "screens/home/ui_spell_item.h"

#include <string>

#include "data/formulas.h"
#include "screens/home/ui_spell.h"
#include "screens/home/ui_train_look.h"
#include "screens/home/ui_train_requests.h"
#include "screens/home/ui_train_seams.h"
#include "shell/assets_bank.h"
#include "shell/language.h"
#include "shell/player.h"
#include "shell/sound_manager.h"

namespace {

void ClickSound() {
  if (SoundManager* sound = SoundManager::instanse()) sound->PlaySound(sound->buttonClickSound);
}

}  // namespace

UI_SpellItem::UI_SpellItem(Data::SpellID id, Engine::Vec2 cell) : _id(id) {
  const ArmyLook::CardParts p =
      ArmyLook::MakeCard(*this, cell, AssetsBank::GetBuildingIcon(Data::BuildingID::spellfactory, 1));
  _button = p.button;
  _buttonInfo = p.info;
  _icon = p.icon;
  _resourceIcon = p.resourceIcon;
  _titleText = p.title;
  _resourceText = p.price;
  _countText = p.count;
  _housingText = p.housing;
  _button->AddListener([this] { Clicked(); });
  _buttonInfo->AddListener([this] { Info(); });
}

void UI_SpellItem::setHaveCount(int value) {
  count = value;
  _countText->SetText("x" + std::to_string(value));
}

void UI_SpellItem::Initialize(const Data::ServerSpell& spell) {
  _housingUnit = spell.housing;
  _housingText->SetText(std::to_string(_housingUnit));
  _titleText->SetText(Language::SpellName(Language::Current(), _id));
  ArmyLook::FollowDirection(*_titleText);
  if (auto icon = AssetsBank::GetSpellIcon(_id)) _icon->SetSprite(icon);

  int factory = 0, darkFactory = 0;
  if (const Player* player = Player::instanse()) {
    for (const Data::Building& b : player->data.buildings) {
      if (b.id == Data::BuildingID::spellfactory) factory = b.level;
      else if (b.id == Data::BuildingID::darkspellfactory) darkFactory = b.level;
      if (factory >= 1 && darkFactory >= 1) break;
    }
  }
  canBrew = Data::IsSpellUnlocked(_id, factory, darkFactory);

  const ArmyLook::Price price =
      ArmyLook::ChoosePrice(spell.requiredGold, spell.requiredElixir, spell.requiredDarkElixir, spell.requiredGems);
  if (auto icon = ArmyLook::ResourceIcon(price.resource)) _resourceIcon->SetSprite(icon);
  _resourceText->SetText(std::to_string(price.amount));
  _resourceText->SetColor(price.covered() ? ArmyLook::kWhite : ArmyLook::kRed);
  _button->SetInteractable(price.covered() && canBrew);
}

void UI_SpellItem::Sync() {
  int ready = 0;
  if (const Player* player = Player::instanse())
    for (const Data::Spell& s : player->data.spells)
      if (s.id == _id && s.ready) ++ready;
  setHaveCount(ready);
  _housing = ArmyLook::Saturate(static_cast<std::int64_t>(count) * _housingUnit);
}

void UI_SpellItem::Clicked() {
  UI_Spell* screen = UI_Spell::instanse();
  if (!screen) return;
  // No housing test here: the server answers "no capacity" itself.
  screen->StartBrewingSpell(_id);
  ClickSound();
  ArmyRequests::Brew(_id);
}

void UI_SpellItem::Info() {
  ClickSound();
  if (Seams::ArmyInfoPanel* info = Seams::ArmyScreens::instance().info) info->OpenSpellInfo(_id);
}
