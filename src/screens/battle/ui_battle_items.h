#pragma once
// The deploy buttons of the battle screen: UI_BattleUnit (one per unit
// kind of the player's ready army) and UI_BattleSpell (one per spell
// kind). Each holds the database ids of its kind's ready records not yet
// deployed and hands them out first in, first out; its count label reads
// "x5" after filling and "4" after the first deployment (a spell button
// the other way round: "2", then "x1"). Pressing one highlights it and
// tells the screen through onSelect.
//
// Widgets made by UI_Battle under its deploy bar with Add<UI_BattleUnit>;
// `id` names the kind once Initialize ran. Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "data/enums.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/text.h"
#include "engine/widget.h"

// The parts both kinds of deploy button share.
class UI_BattleItem : public Engine::Widget {
 public:
  UI_BattleItem();

  Engine::Handle<Engine::Image> _icon;
  Engine::Handle<Engine::Text> _haveText;
  Engine::Handle<Engine::Button> _buttonSelect;
  Engine::Handle<Engine::Image> _selectEffects;
  std::function<void()> onSelect;

  int count() const { return static_cast<int>(entries_.size()); }
  void Select();
  void Deselect();
  bool highlighted() const;

 protected:
  void Fill(std::int64_t id, bool countWithX);
  std::int64_t Take(bool countWithX);
  void SetCount(bool withX);

 private:
  std::deque<std::int64_t> entries_;
};

class UI_BattleUnit : public UI_BattleItem {
 public:
  Data::UnitID id = Data::UnitID::barbarian;
  void Initialize(Data::UnitID kind);
  // Appends; the count reads "x" and the new count.
  void Add(std::int64_t databaseID) { Fill(databaseID, true); }
  // The first entry, or -1 when none is left; the count reads the new count alone.
  std::int64_t Get() { return Take(false); }
};

class UI_BattleSpell : public UI_BattleItem {
 public:
  Data::SpellID id = Data::SpellID::lightning;
  void Initialize(Data::SpellID kind);
  // Appends; the count reads the new count alone.
  void Add(std::int64_t databaseID) { Fill(databaseID, false); }
  // The first entry, or -1 when none is left; the count reads "x" and the new count.
  std::int64_t Get() { return Take(true); }
};
