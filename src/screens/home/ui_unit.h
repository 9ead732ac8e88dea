#pragma once
// UI_Unit: one card of the barracks screen: a trainable unit kind with its
// price, the housing of one unit, the number of ready units and whether the
// barracks levels unlock it. A tap trains one unit (UI_Train adds a
// placeholder to the queue and TRAIN goes out); the info button opens the
// unit's info page. Made by UI_Train under its card grid; main thread only.

#include "data/enums.h"
#include "data/records.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/text.h"
#include "engine/widget.h"

class UI_Unit : public Engine::Widget {
 public:
  // `cell` is the card's size in pixels (the grid's cell).
  UI_Unit(Data::UnitID id, Engine::Vec2 cell);

  Data::UnitID id() const { return _id; }
  int haveCount() const { return count; }
  // Also writes the count label: "x" and the number.
  void setHaveCount(int value);
  int housing() const { return _housing; }
  int housingUnit() const { return _housingUnit; }
  bool canTrain = false;

  // Fills the card from its kind's definition row.
  void Initialize(const Data::ServerUnit& unit);
  // Recounts the ready units of the kind in the synced record.
  void Sync();
  void Clicked();
  void Info();
  void MessageResponded(int layoutIndex, int buttonIndex);

  Engine::Button& button() const { return *_button; }

 private:
  Data::UnitID _id;
  Engine::Button* _button = nullptr;
  Engine::Button* _buttonInfo = nullptr;
  Engine::Image* _icon = nullptr;
  Engine::Image* _resourceIcon = nullptr;
  Engine::Text* _titleText = nullptr;
  Engine::Text* _resourceText = nullptr;
  Engine::Text* _countText = nullptr;
  Engine::Text* _housingText = nullptr;
  int count = 0;
  int _housing = 0;
  int _housingUnit = 1;
};
