#pragma once
// UI_WarMember: one slot of a war map, a clan member at its war position:
// the base picture (a level-1 town hall, mirrored on the enemy map), the
// position and decoded name, a marker per attack the member has left and
// the stars of the best attack the member has suffered. The whole slot is
// a button that selects it on the map (ClanWarPanel::SelectWarMember).
// Made by the war panel for each rendered war. Main thread only.

#include <cstdint>
#include <optional>

#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/text.h"

class ClanWarPanel;

// An image whose sprite may be drawn mirrored (the negated x scale).
class WarBaseImage : public Engine::Image {
 public:
  using Engine::Image::Image;
  bool mirrored = false;
  void Draw(Engine::DrawContext& ctx, const Engine::Rect& rect) override;
};

class UI_WarMember : public Engine::Widget {
 public:
  // Sizes follow the screen height; `scale` sizes the name text.
  UI_WarMember(ClanWarPanel& panel, float screenHeight, float scale);

  void Initialize(const Data::ClanMember& data, int attacksDone,
                  const std::optional<Data::ClanWarAttack>& bestEnemyAttack, bool isEnemy);
  // Bound to the slot's button: selection on the map.
  void Select();
  void SetSelected(bool selected);

  const Data::ClanMember& data() const { return _data; }
  bool isEnemy() const { return isEnemy_; }
  int remainedAttacks = 0;

  Engine::Handle<WarBaseImage> _image;
  Engine::Handle<Engine::Text> _name;
  Engine::Handle<Engine::Widget> selectedEffects;
  Engine::Handle<Engine::Image> _selectedCircle;
  Engine::Handle<Engine::Widget> bestAttack;
  Engine::Handle<Engine::Image> bestAttackStar1, bestAttackStar2, bestAttackStar3;
  Engine::Handle<Engine::Image> attack1, attack2;
  Engine::Handle<Engine::Button> button;

 private:
  ClanWarPanel& panel_;
  Data::ClanMember _data;
  bool isEnemy_ = false;
};
