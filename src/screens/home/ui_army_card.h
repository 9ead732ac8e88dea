#pragma once
// ArmyCard: what a card of the barracks screen (UI_Unit) and of the
// spell-factory screen (UI_SpellItem) share: the face (ArmyLook::MakeCard),
// the ready count with the housing it occupies, the housing of one, and the
// price with the button that follows it. The kinds' own rules (which
// buildings unlock them, what a tap does) stay in the cards. Main thread only.

#include <cstdint>
#include <string>
#include <utility>

#include "data/enums.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "screens/home/ui_train_look.h"

class ArmyCard : public Engine::Widget {
 public:
  int haveCount() const { return count; }
  // Also writes the count label: "x" and the number.
  void setHaveCount(int value);
  int housing() const { return _housing; }
  int housingUnit() const { return _housingUnit; }

  Engine::Button& button() const { return *_button; }
  // No definition row for the kind: the card cannot be tapped (the server
  // would be asked for a kind it does not define).
  void ShowUndefined();

 protected:
  // `cell` is the card's size in pixels (the grid's cell); the housing icon
  // is that of `housingBuilding`.
  ArmyCard(Engine::Vec2 cell, Data::BuildingID housingBuilding);

  // The housing of one and the kind's name (the icon only when there is one).
  void ShowKind(int housingUnit, const std::string& title, const Engine::SpritePtr& icon);
  // The price; the card can be tapped when it is covered and `unlocked`.
  void ShowPrice(const ArmyLook::Price& price, bool unlocked);
  // The ready count and the housing it occupies.
  void SetReady(int ready);

  // The levels of the buildings of kinds `a` and `b` in the synced base (0
  // for a missing kind); among repeats the scan keeps the latest until both
  // levels are 1 or more.
  static std::pair<int, int> BuildingLevels(Data::BuildingID a, Data::BuildingID b);
  static void ClickSound();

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
