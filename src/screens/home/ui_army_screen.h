#pragma once
// The bookkeeping the barracks, spell-factory and laboratory screens share:
// their registration in the scene's and the world's screen slots, the card
// lists they fill from a list of kinds, and the queue of items the barracks
// and spell-factory screens keep. The look of these parts is in
// ui_train_look.h. Main thread only.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/enums.h"
#include "engine/handle.h"
#include "engine/layout_group.h"
#include "engine/scene.h"
#include "engine/widget.h"
#include "screens/home/ui_train_look.h"
#include "shell/player.h"
#include "shell/screen_seams.h"
#include "shell/shell.h"
#include "world/world_seams.h"

namespace ArmyScreen {

// A screen's two roles in the scene's registry: the one Player's
// dispatcher calls and the one the world opens. Leaving clears a role only
// while the screen still plays it.
template <class PlayerSeam, class WorldSeam>
struct Slots {
  template <class Screen>
  static void Register(Screen& screen) {
    Shell::scene().screens.Put<PlayerSeam>(screen);
    Shell::scene().screens.Put<WorldSeam>(screen);
  }

  template <class Screen>
  static void Unregister(const Screen& screen) {
    Shell::scene().screens.Remove<PlayerSeam>(screen);
    Shell::scene().screens.Remove<WorldSeam>(screen);
  }
};

// One widget of `cell` pixels per kind, in order, named prefix + the kind's
// member name ("unknown" for a kind that names none).
template <class Row, class Kind>
void AddRows(ArmyLook::ColumnGrid& grid, const std::string& prefix, const std::vector<Kind>& kinds, Engine::Vec2 cell,
             std::vector<Engine::Handle<Row>>& rows) {
  for (Kind id : kinds) {
    auto& row = grid.Add<Row>(prefix + std::string(Data::NameOf(id).value_or("unknown")), id, cell);
    rows.emplace_back(&row);
  }
}

// The cards of a barracks or spell-factory screen: one per kind (repeats
// get one card), named "Card_" + the kind's name.
template <class Card, class Kind>
void AddCards(ArmyLook::ColumnGrid& grid, const std::vector<Kind>& available, const ArmyLook::CardCell& cell,
              std::vector<Engine::Handle<Card>>& cards) {
  std::vector<Kind> kinds;
  for (Kind id : available)
    if (std::find(kinds.begin(), kinds.end(), id) == kinds.end()) kinds.push_back(id);
  grid.Fit(cell.size, cell.spacing, kinds.size());
  AddRows(grid, "Card_", kinds, cell.size, cards);
}

// Fills each card from the first definition row of its kind; a card whose
// kind has no row cannot be tapped.
template <class Card, class Definition>
void InitializeCards(const std::vector<Engine::Handle<Card>>& cards, const std::vector<Definition>& definitions) {
  for (const auto& handle : cards) {
    Card* card = handle.get();
    if (!card) continue;
    bool defined = false;
    for (const Definition& row : definitions) {
      if (row.id == card->id()) {
        card->Initialize(row);
        defined = true;
        break;
      }
    }
    if (!defined) card->ShowUndefined();
  }
}

// Recounts every card from the synced record; the housing they occupy.
template <class Card>
std::int32_t SyncCards(const std::vector<Engine::Handle<Card>>& cards) {
  std::int64_t occupied = 0;
  for (const auto& handle : cards) {
    if (Card* card = handle.get()) {
      card->Sync();
      occupied += card->housing();
    }
  }
  return ArmyLook::Saturate(occupied);
}

// A new queue item of `side` pixels at the back of the queue.
template <class Item>
Item& AddItem(Engine::Widget& queue, float side, std::vector<Engine::Handle<Item>>& items) {
  auto& item = queue.Add<Item>("Item", side);
  item.SetSize({side, side});
  items.emplace_back(&item);
  return item;
}

template <class Item>
void ClearItems(std::vector<Engine::Handle<Item>>& items) {
  for (auto& item : items)
    if (item) item->Destroy();
  items.clear();
}

// The placeholder of the kind nearest the back of the queue, or null.
template <class Item, class Kind>
Item* LastPlaceholder(const std::vector<Engine::Handle<Item>>& items, Kind kind) {
  for (std::size_t i = items.size(); i-- > 0;) {
    Item* item = items[i].get();
    if (item && item->isPlaceholder() && item->id == kind) return item;
  }
  return nullptr;
}

}  // namespace ArmyScreen
