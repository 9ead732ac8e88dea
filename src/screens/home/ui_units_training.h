#pragma once
// UI_UnitsTraining: one item of the barracks' training queue. Either a
// placeholder of a kind (made at once when the player orders; it carries a
// record built from the definition of the researched level, databaseID 0,
// or none when that definition is missing) or an item bound to the synced
// record of a unit in training (databaseID 1 and above). Only confirmed
// items can be cancelled. Made and destroyed by UI_Train; main thread only.
// The face is ArmyQueueItem's (ui_army_queue_item.h).

#include <cstdint>
#include <optional>

#include "data/enums.h"
#include "data/records.h"
#include "screens/home/ui_army_queue_item.h"

class UI_UnitsTraining : public ArmyQueueItem {
 public:
  // `side` is the item's size in pixels (square).
  explicit UI_UnitsTraining(float side);

  // Makes the item a placeholder of the kind.
  void Initialize(Data::UnitID kind);
  // Binds the item to a synced record.
  void Initialize(const Data::Unit& unit);
  // Advances the training by dt seconds; hides the item when it completes.
  void UpdateStatus(float deltaTime);
  // The remove button: cancels a confirmed item.
  void Remove();

  // -1 without a record.
  std::int64_t databaseID() const { return _unit ? _unit->databaseID : -1; }
  bool isTrained() const { return _unit && _unit->trained; }
  // The record is ready or its training time is used up.
  bool done() const;
  bool hasRecord() const { return _unit.has_value(); }
  const std::optional<Data::Unit>& unit() const { return _unit; }
  bool isPlaceholder() const { return !_unit || _unit->databaseID <= 0; }

  Data::UnitID id = Data::UnitID::barbarian;

 private:
  std::optional<Data::Unit> _unit;
};
