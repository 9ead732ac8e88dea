/*
 * One item of the training queue, which advances its own progress between syncs. It starts either
 * as a placeholder built from the definition row or from a unit of the synced record; a database
 * ID of 0 marks the placeholder. Time passed to UpdateStatus fills the bar, and a full bar hides
 * the item and reports it to the training screen.
 */
#include "screens/home/ui_units_training.h"

#include <spdlog/spdlog.h>

#include "screens/home/ui_train.h"
#include "screens/home/ui_train_requests.h"
#include "shell/assets_bank.h"
#include "shell/player.h"

namespace {

// A training time of 0 or less is complete (no division by it).
float Progress(float trained, std::int32_t total) {
  // For example, 15 of 60 gives 0.25, and 70 of 60 is held at 1.
  if (total <= 0) return 1.0f;
  const float share = trained / static_cast<float>(total);
  return share < 1.0f ? share : 1.0f;
}

}  // namespace

UI_UnitsTraining::UI_UnitsTraining(float side) : ArmyQueueItem(side, {80, 200, 110, 255}) {
  _buttonRemove->AddListener([this] { Remove(); });
}

bool UI_UnitsTraining::done() const {
  // False for an item without a unit. A training time of 0 counts as done at once, matching
  // Progress.
  return _unit && (_unit->ready || _unit->trainedTime >= static_cast<float>(_unit->trainTime));
}

void UI_UnitsTraining::Initialize(Data::UnitID kind) {
  id = kind;
  _bar->SetFillAmount(0.0f);
  // Cleared first, so if there is no Player or no definition row the item shows only its icon, and
  // UpdateStatus and Remove return early.
  _unit.reset();
  if (const Player* player = Player::instanse()) {
    const Data::ServerUnit* row = PlaceholderDefinition(
        player->initializationData.serverUnits, player->initializationData.research, Data::ResearchType::unit, kind);
    if (row) {
      Data::Unit unit;
      unit.id = kind;
      unit.level = row->level;
      unit.databaseID = 0;
      unit.trained = false;
      unit.ready = false;
      unit.trainedTime = 0.0f;
      unit.trainTime = row->trainTime;
      _unit = unit;
    }
  }
  ShowIcon(AssetsBank::GetUnitIcon(kind));
}

void UI_UnitsTraining::Initialize(const Data::Unit& unit) {
  _unit = unit;
  _bar->SetFillAmount(Progress(unit.trainedTime, unit.trainTime));
  id = unit.id;
  ShowIcon(AssetsBank::GetUnitIcon(unit.id));
}

void UI_UnitsTraining::UpdateStatus(float deltaTime) {
  if (!_unit) return;
  const float total = static_cast<float>(_unit->trainTime);
  const float next = _unit->trainedTime + deltaTime;
  // Held at the total: 9.5 of 10 plus 0.8 is stored as 10, not 10.3, and the bar is full.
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
  // A placeholder has no database ID to cancel by, so its button does nothing, not even the click
  // sound.
  if (!_unit || _unit->databaseID < 1) return;
  ClickSound();
  ArmyRequests::CancelTrain(_unit->databaseID);
  // Comes last because the screen is given this very item to remove; no member is used after it.
  if (UI_Train* train = UI_Train::instanse()) train->RemoveTrainingItem(this);
}
