#pragma once
// UI_SpellItem: one card of the spell-factory screen: a spell kind with its
// price, the housing of one spell, the number of ready spells and whether
// the spell factory levels unlock it. A tap brews one spell (UI_Spell adds
// a placeholder and BREW goes out; the server checks the capacity); the
// info button opens the spell's info page. Made by UI_Spell; main thread.
// The face, count and price are ArmyCard's (ui_army_card.h).

#include "data/enums.h"
#include "data/records.h"
#include "engine/widget.h"
#include "screens/home/ui_army_card.h"

class UI_SpellItem : public ArmyCard {
 public:
  UI_SpellItem(Data::SpellID id, Engine::Vec2 cell);

  Data::SpellID id() const { return _id; }
  bool canBrew = false;

  void Initialize(const Data::ServerSpell& spell);
  void Sync();
  void Clicked();
  void Info();

 private:
  Data::SpellID _id = Data::SpellID::healing;
};
