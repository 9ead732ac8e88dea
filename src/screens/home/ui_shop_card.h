#pragma once
// UI_Building: one card of the shop, for one building kind: its name and
// icon, the level-1 price with the resource's icon (red when the player
// cannot pay), the build time, and how many the player has against the
// town-hall limit. A click starts a placement of the kind
// (UI_Shop::PlaceBuilding); the small info button opens the kind's info
// panel. The card is disabled when no builder is free, the limit is reached,
// the price is out of reach or the kind has no definition.
//
// Made by the shop under its card row; Initialize refreshes it every time
// the shop opens. The price of a builder's hut is written into the shared
// level-1 definition in Player::initializationData, so placing and
// confirming a hut read the price shown. Main thread only.

#include "data/enums.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/text.h"
#include "engine/widget.h"

class UI_Building : public Engine::Widget {
 public:
  // `scale`: the shop's size factor (1 on a 1280 by 720 screen).
  explicit UI_Building(float scale = 1.0f);

  Data::BuildingID id() const { return _id; }
  void setId(Data::BuildingID id) { _id = id; }

  void Initialize(bool haveWorker);

  // ---- parts (the template's fields)
  Data::BuildingID _id = Data::BuildingID::townhall;
  Engine::Handle<Engine::Button> _button;
  Engine::Handle<Engine::Button> _buttonInfo;
  Engine::Handle<Engine::Image> _icon;
  Engine::Handle<Engine::Image> _resourceIcon;
  Engine::Handle<Engine::Text> _titleText;
  Engine::Handle<Engine::Text> _resourceText;
  Engine::Handle<Engine::Text> _timeText;
  Engine::Handle<Engine::Text> _countText;

  static constexpr float kWidth = 190.0f;
  static constexpr float kHeight = 300.0f;

 private:
  void Clicked();
  void InfoClicked();
  void SetCardInteractable(bool on);
  void LayOutPrice();

  float scale_ = 1.0f;
};
