#pragma once
// ArmyQueueItem: what an item of the barracks' training queue
// (UI_UnitsTraining) and of the spell factory's brewing queue
// (UI_SpellBrewing) share: the square face with the kind's icon, the
// progress bar and the remove button, and the record a placeholder is
// built from. How an item times itself and leaves stays in the items.
// Main thread only.

#include <vector>

#include "data/enums.h"
#include "data/records.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/sprite.h"
#include "screens/home/ui_train_look.h"

class ArmyQueueItem : public Engine::Image {
 public:
  int index = -1;

  Engine::Image& bar() const { return *_bar; }
  Engine::Button& removeButton() const { return *_buttonRemove; }

 protected:
  // `side` is the item's size in pixels (square); the bar fills in `barColor`.
  ArmyQueueItem(float side, Engine::Color barColor);

  // The kind's icon, when there is one.
  void ShowIcon(const Engine::SpritePtr& icon);

  // The definition row of a placeholder: the last of the kind at the level
  // the laboratory has reached (1 without research), or null.
  template <class Definition, class Kind>
  static const Definition* PlaceholderDefinition(const std::vector<Definition>& definitions,
                                                 const std::vector<Data::Research>& research, Data::ResearchType type,
                                                 Kind kind);

  static void ClickSound();

  Engine::Image* _bar = nullptr;
  Engine::Button* _buttonRemove = nullptr;
  Engine::Image* _icon = nullptr;
};

template <class Definition, class Kind>
const Definition* ArmyQueueItem::PlaceholderDefinition(const std::vector<Definition>& definitions,
                                                       const std::vector<Data::Research>& research,
                                                       Data::ResearchType type, Kind kind) {
  const int level = ArmyLook::ResearchedLevel(research, type, Data::NameOf(kind));
  const Definition* found = nullptr;
  for (const Definition& row : definitions)
    if (row.id == kind && row.level == level) found = &row;
  return found;
}
