/*
 * Fills a unit's card from its definition row and the player's synced record, and turns taps into
 * training requests. A tap passes the free housing check, then puts a placeholder in the training
 * screen's queue, then sends the request, and a sync is asked for only if that request call
 * reports success. Without a training screen a tap does nothing.
 */
#include "screens/home/ui_unit.h"

#include <string>

#include "data/formulas.h"
#include "engine/scene.h"
#include "screens/home/ui_train.h"
#include "screens/home/ui_train_look.h"
#include "screens/home/ui_train_requests.h"
#include "screens/home/ui_train_seams.h"
#include "shell/assets_bank.h"
#include "shell/language.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"

UI_Unit::UI_Unit(Data::UnitID id, Engine::Vec2 cell) : ArmyCard(cell, Data::BuildingID::armycamp), _id(id) {
  _button->AddListener([this] { Clicked(); });
  _buttonInfo->AddListener([this] { Info(); });
}

void UI_Unit::Initialize(const Data::ServerUnit& unit) {
  ShowKind(unit.housing, Language::UnitName(Language::Current(), _id), AssetsBank::GetUnitIcon(_id));
  const auto [barracks, darkBarracks] = BuildingLevels(Data::BuildingID::barracks, Data::BuildingID::darkbarracks);
  // The unlock result is kept in canTrain and also handed to ShowPrice, so the barracks levels
  // must be read before the price is shown.
  canTrain = Data::IsUnitUnlocked(_id, barracks, darkBarracks);
  ShowPrice(ArmyLook::ChoosePrice(unit.requiredGold, unit.requiredElixir, unit.requiredDarkElixir, unit.requiredGems),
            canTrain);
}

void UI_Unit::Sync() {
  // Units of this kind still in training are left out: three in the record with two ready show 2.
  // Without a Player the count is 0.
  int ready = 0;
  if (const Player* player = Player::instanse())
    for (const Data::Unit& u : player->data.units)
      if (u.id == _id && u.ready) ++ready;
  SetReady(ready);
}

void UI_Unit::Clicked() {
  UI_Train* train = UI_Train::instanse();
  if (!train) return;
  // With no free place the box opens and the tap ends there: nothing is queued or sent.
  if (train->freeHousing() < 1) {
    const bool chinese = Language::Is(Language::LanguageID::chinese);
    MessageBox::Open(
        MessageLayout::message, 0.8f, true,
        // The card may go while the box is open; the box still closes.
        [self = Engine::Handle<UI_Unit>(this)](int layout, int button) {
          if (self) self->MessageResponded(layout, button);
          else if (layout == ToInt(MessageLayout::message)) MessageBox::Close();
        },
        std::vector<std::string>{chinese ? "您没有人口可供训练,请打开商店建造军营"
                                         : "You have no housing space left for training. Build army camps from the "
                                           "shop."},
        std::vector<std::string>{chinese ? "好滴" : "OK"});
    return;
  }
  train->StartTrainUnit(_id);
  ClickSound();
  // The TRAIN answer asks for no SYNC: without one the new item stays a
  // placeholder that cannot be cancelled until the screen is opened again.
  if (ArmyRequests::Train(_id))
    if (Player* player = Player::instanse()) player->RushSyncRequest();
}

void UI_Unit::Info() {
  ClickSound();
  // The page is reached through the scene's registry; if no panel is registered, the tap only
  // makes its sound.
  if (Seams::ArmyInfoPanel* info = Shell::scene().screens.Get<Seams::ArmyInfoPanel>()) info->OpenUnitInfo(_id);
}

// The button index is ignored because the box has a single button; answers for other layouts are
// left alone.
void UI_Unit::MessageResponded(int layoutIndex, int /*buttonIndex*/) {
  if (layoutIndex == ToInt(MessageLayout::message)) MessageBox::Close();
}
