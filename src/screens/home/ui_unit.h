#pragma once
// UI_Unit: one card of the barracks screen: a trainable unit kind with its
// price, the housing of one unit, the number of ready units and whether the
// barracks levels unlock it. A tap trains one unit (UI_Train adds a
// placeholder to the queue and TRAIN goes out); the info button opens the
// unit's info page. Made by UI_Train under its card grid; main thread only.
// The face, count and price are ArmyCard's (ui_army_card.h).

#include "data/enums.h"
#include "data/records.h"
#include "engine/widget.h"
#include "screens/home/ui_army_card.h"

class UI_Unit : public ArmyCard {
 public:
  // `cell` is the card's size in pixels (the grid's cell).
  UI_Unit(Data::UnitID id, Engine::Vec2 cell);

  Data::UnitID id() const { return _id; }
  bool canTrain = false;

  // Fills the card from its kind's definition row.
  void Initialize(const Data::ServerUnit& unit);
  // Recounts the ready units of the kind in the synced record.
  void Sync();
  void Clicked();
  void Info();
  void MessageResponded(int layoutIndex, int buttonIndex);

 private:
  Data::UnitID _id;
};
