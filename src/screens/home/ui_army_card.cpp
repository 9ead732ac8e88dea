/*
 * Fills the face shared by the army cards. The constructor has ArmyLook build the widgets and
 * keeps pointers to its parts, which the other methods write to. ShowKind has to run before
 * SetReady, because the occupied housing is computed from the unit housing it stores.
 */
#include "screens/home/ui_army_card.h"

#include "shell/assets_bank.h"
#include "shell/player.h"
#include "shell/sound_manager.h"

ArmyCard::ArmyCard(Engine::Vec2 cell, Data::BuildingID housingBuilding) {
  const ArmyLook::CardParts p = ArmyLook::MakeCard(*this, cell, AssetsBank::GetBuildingIcon(housingBuilding, 1));
  _button = p.button;
  _buttonInfo = p.info;
  _icon = p.icon;
  _resourceIcon = p.resourceIcon;
  _titleText = p.title;
  _resourceText = p.price;
  _countText = p.count;
  _housingText = p.housing;
}

void ArmyCard::setHaveCount(int value) {
  count = value;
  _countText->SetText("x" + std::to_string(value));
}

void ArmyCard::ShowKind(int housingUnit, const std::string& title, const Engine::SpritePtr& icon) {
  _housingUnit = housingUnit;
  _housingText->SetText(std::to_string(_housingUnit));
  _titleText->SetText(title);
  // A Persian name reads from the right, as in the laboratory.
  ArmyLook::FollowDirection(*_titleText);
  if (icon) _icon->SetSprite(icon);
}

// The color follows the price alone while the button also needs `unlocked`, so a locked card that
// is affordable shows a white price but cannot be tapped.
void ArmyCard::ShowPrice(const ArmyLook::Price& price, bool unlocked) {
  if (auto icon = ArmyLook::ResourceIcon(price.resource)) _resourceIcon->SetSprite(icon);
  _resourceText->SetText(std::to_string(price.amount));
  _resourceText->SetColor(price.covered() ? ArmyLook::kWhite : ArmyLook::kRed);
  _button->SetInteractable(price.covered() && unlocked);
}

void ArmyCard::ShowUndefined() { _button->SetInteractable(false); }

void ArmyCard::SetReady(int ready) {
  setHaveCount(ready);
  // Multiplies in 64 bits so that a large count cannot overflow before Saturate narrows it. Five
  // units of 4 occupy 20.
  _housing = ArmyLook::Saturate(static_cast<std::int64_t>(count) * _housingUnit);
}

std::pair<int, int> ArmyCard::BuildingLevels(Data::BuildingID a, Data::BuildingID b) {
  int levelA = 0, levelB = 0;
  if (const Player* player = Player::instanse()) {
    for (const Data::Building& building : player->data.buildings) {
      if (building.id == a) levelA = building.level;
      else if (building.id == b) levelB = building.level;
      if (levelA >= 1 && levelB >= 1) break;
    }
  }
  return {levelA, levelB};
}

void ArmyCard::ClickSound() { SoundManager::Click(); }
