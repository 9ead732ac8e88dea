#pragma once
// UI_SpellItem: one card of the spell-factory screen: a spell kind with its
// price, the housing of one spell, the number of ready spells and whether
// the spell factory levels unlock it. A tap brews one spell (UI_Spell adds
// a placeholder and BREW goes out; the server checks the capacity); the
// info button opens the spell's info page. Made by UI_Spell; main thread.

#include "data/enums.h"
#include "data/records.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/text.h"
#include "engine/widget.h"

class UI_SpellItem : public Engine::Widget {
 public:
  UI_SpellItem(Data::SpellID id, Engine::Vec2 cell);

  Data::SpellID id() const { return _id; }
  int haveCount() const { return count; }
  void setHaveCount(int value);
  int housing() const { return _housing; }
  int housingUnit() const { return _housingUnit; }
  bool canBrew = false;

  void Initialize(const Data::ServerSpell& spell);
  void Sync();
  void Clicked();
  void Info();

  Engine::Button& button() const { return *_button; }

 private:
  Data::SpellID _id = Data::SpellID::healing;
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
