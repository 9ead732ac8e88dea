#include "screens/home/ui_unit.h"

#include <string>

#include <spdlog/spdlog.h>

#include "data/formulas.h"
#include "screens/home/ui_train.h"
#include "screens/home/ui_train_look.h"
#include "screens/home/ui_train_requests.h"
#include "screens/home/ui_train_seams.h"
#include "shell/assets_bank.h"
#include "shell/language.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/sound_manager.h"

namespace {

void ClickSound() {
  if (SoundManager* sound = SoundManager::instanse()) sound->PlaySound(sound->buttonClickSound);
}

}  // namespace

UI_Unit::UI_Unit(Data::UnitID id, Engine::Vec2 cell) : _id(id) {
  const ArmyLook::CardParts p =
      ArmyLook::MakeCard(*this, cell, AssetsBank::GetBuildingIcon(Data::BuildingID::armycamp, 1));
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

void UI_Unit::setHaveCount(int value) {
  count = value;
  _countText->SetText("x" + std::to_string(value));
}

void UI_Unit::Initialize(const Data::ServerUnit& unit) {
  _housingUnit = unit.housing;
  _housingText->SetText(std::to_string(_housingUnit));
  _titleText->SetText(Language::UnitName(Language::Current(), _id));
  if (auto icon = AssetsBank::GetUnitIcon(_id)) _icon->SetSprite(icon);

  int barracks = 0, darkBarracks = 0;
  const Player* player = Player::instanse();
  if (player) {
    for (const Data::Building& b : player->data.buildings) {
      if (b.id == Data::BuildingID::barracks) barracks = b.level;
      else if (b.id == Data::BuildingID::darkbarracks) darkBarracks = b.level;
      if (barracks >= 1 && darkBarracks >= 1) break;
    }
  }
  canTrain = Data::IsUnitUnlocked(_id, barracks, darkBarracks);

  const ArmyLook::Price price =
      ArmyLook::ChoosePrice(unit.requiredGold, unit.requiredElixir, unit.requiredDarkElixir, unit.requiredGems);
  if (auto icon = ArmyLook::ResourceIcon(price.resource)) _resourceIcon->SetSprite(icon);
  _resourceText->SetText(std::to_string(price.amount));
  _resourceText->SetColor(price.covered() ? ArmyLook::kWhite : ArmyLook::kRed);
  _button->SetInteractable(price.covered() && canTrain);
}

void UI_Unit::Sync() {
  int ready = 0;
  if (const Player* player = Player::instanse())
    for (const Data::Unit& u : player->data.units)
      if (u.id == _id && u.ready) ++ready;
  setHaveCount(ready);
  _housing = ArmyLook::Saturate(static_cast<std::int64_t>(count) * _housingUnit);
}

void UI_Unit::Clicked() {
  UI_Train* train = UI_Train::instanse();
  if (!train) return;
  if (train->freeHousing() < 1) {
    const bool chinese = ArmyLook::Chinese();
    MessageBox::Open(
        1, 0.8f, true,
        // The card may go while the box is open; the box still closes.
        [self = Engine::Handle<UI_Unit>(this)](int layout, int button) {
          if (self) self->MessageResponded(layout, button);
          else if (layout == 1) MessageBox::Close();
        },
        std::vector<std::string>{chinese ? "您没有人口可供训练,请打开商店建造军营"
                                         : "You have no housing space left for training. Build army camps from the "
                                           "shop."},
        std::vector<std::string>{chinese ? "好滴" : "OK"});
    return;
  }
  train->StartTrainUnit(_id);
  ClickSound();
  ArmyRequests::Train(_id);
}

void UI_Unit::Info() {
  ClickSound();
  if (Seams::ArmyInfoPanel* info = Seams::ArmyScreens::instance().info) info->OpenUnitInfo(_id);
}

void UI_Unit::MessageResponded(int layoutIndex, int /*buttonIndex*/) {
  if (layoutIndex == 1) MessageBox::Close();
}
