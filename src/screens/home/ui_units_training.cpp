#include "screens/home/ui_units_training.h"

#include <spdlog/spdlog.h>

#include "screens/home/ui_train.h"
#include "screens/home/ui_train_look.h"
#include "screens/home/ui_train_requests.h"
#include "shell/assets_bank.h"
#include "shell/player.h"
#include "shell/sound_manager.h"

namespace {

// A training time of 0 or less is complete (no division by it).
float Progress(float trained, std::int32_t total) {
  if (total <= 0) return 1.0f;
  const float share = trained / static_cast<float>(total);
  return share < 1.0f ? share : 1.0f;
}

}  // namespace

UI_UnitsTraining::UI_UnitsTraining(float side) {
  SetSize({side, side});
  SetSprite(Engine::MakeBox(ArmyLook::kCard, 0.08f * side));

  _icon = &ArmyLook::Picture(*this, "Icon", {0.14f, 0.1f}, {0.86f, 0.76f});
  _icon->SetSprite(Engine::MakeLetterTile({120, 130, 150, 255}, "?"));

  auto& track = ArmyLook::Picture(*this, "Track", {0.08f, 0.8f}, {0.92f, 0.93f});
  track.SetSprite(Engine::MakeBox({14, 18, 28, 255}, 0.04f * side));
  _bar = &ArmyLook::Picture(track, "Bar", {0.0f, 0.0f}, {1.0f, 1.0f});
  _bar->Stretch(0.015f * side, 0.015f * side, 0.015f * side, 0.015f * side);
  _bar->SetSprite(Engine::MakeBox({80, 200, 110, 255}, 0.03f * side));
  _bar->SetFillMethod(Engine::FillMethod::Horizontal);
  _bar->SetFillAmount(0.0f);

  _buttonRemove = &ArmyLook::RoundButton(*this, "Remove", {0.0f, 0.0f}, {0.0f, 0.0f}, ArmyLook::kClose, "-",
                                         0.24f * side);
  _buttonRemove->SetAnchor({1.0f, 0.0f});
  _buttonRemove->SetPivot({1.0f, 0.0f});
  _buttonRemove->SetPosition({0.0f, 0.0f});
  _buttonRemove->SetSize({0.3f * side, 0.3f * side});
  _buttonRemove->AddListener([this] { Remove(); });
}

bool UI_UnitsTraining::done() const {
  return _unit && (_unit->ready || _unit->trainedTime >= static_cast<float>(_unit->trainTime));
}

void UI_UnitsTraining::Initialize(Data::UnitID kind) {
  id = kind;
  _bar->SetFillAmount(0.0f);
  _unit.reset();
  const Player* player = Player::instanse();
  if (player) {
    const auto name = Data::NameOf(kind);
    int level = 1;
    for (const Data::Research& r : player->initializationData.research) {
      if (r.type == Data::ResearchType::unit && name && r.globalID && *r.globalID == *name) {
        level = r.level;
        break;
      }
    }
    for (const Data::ServerUnit& row : player->initializationData.serverUnits) {
      if (row.id != kind || row.level != level) continue;
      Data::Unit unit;
      unit.id = kind;
      unit.level = level;
      unit.databaseID = 0;
      unit.trained = false;
      unit.ready = false;
      unit.trainedTime = 0.0f;
      unit.trainTime = row.trainTime;
      _unit = unit;  // the last matching row wins
    }
  }
  if (auto icon = AssetsBank::GetUnitIcon(kind)) _icon->SetSprite(icon);
}

void UI_UnitsTraining::Initialize(const Data::Unit& unit) {
  _unit = unit;
  _bar->SetFillAmount(Progress(unit.trainedTime, unit.trainTime));
  id = unit.id;
  if (auto icon = AssetsBank::GetUnitIcon(unit.id)) _icon->SetSprite(icon);
}

void UI_UnitsTraining::UpdateStatus(float deltaTime) {
  if (!_unit) return;
  const float total = static_cast<float>(_unit->trainTime);
  const float next = _unit->trainedTime + deltaTime;
  _unit->trainedTime = next < total ? next : total;
  const float fill = Progress(_unit->trainedTime, _unit->trainTime);
  _bar->SetFillAmount(fill);
  if (fill >= 1.0f) {
    Hide();
    spdlog::debug("这里为什么没有");
    if (UI_Train* train = UI_Train::instanse()) train->ItemFinished(_unit->hosing);
  }
}

void UI_UnitsTraining::Remove() {
  if (!_unit || _unit->databaseID < 1) return;
  if (SoundManager* sound = SoundManager::instanse()) sound->PlaySound(sound->buttonClickSound);
  ArmyRequests::CancelTrain(_unit->databaseID);
  if (UI_Train* train = UI_Train::instanse()) train->RemoveTrainingItem(this);
}
