#pragma once
// UI_SpellBrewing: one item of the spell factory's brewing queue: a
// placeholder (record from the researched level's definition, databaseID 0,
// or none) or an item bound to a synced spell record. Each item times
// itself; only the front one (index 0) advances, and a finished item leaves
// the queue and marks the synced record ready. Made by UI_Spell; main thread.
// The face is ArmyQueueItem's (ui_army_queue_item.h).

#include <cstdint>
#include <optional>

#include "data/enums.h"
#include "data/records.h"
#include "screens/home/ui_army_queue_item.h"

class UI_SpellBrewing : public ArmyQueueItem {
 public:
  explicit UI_SpellBrewing(float side);

  void Initialize(Data::SpellID kind);
  void Initialize(const Data::Spell& spell);
  // One frame of the item's own timing (dt seconds).
  void Step(float deltaTime);
  void Remove();

  // 0 without a record.
  std::int64_t databaseID() const { return _spell ? _spell->databaseID : 0; }
  bool remove() const { return _remove; }
  bool hasRecord() const { return _spell.has_value(); }
  const std::optional<Data::Spell>& spell() const { return _spell; }
  bool isPlaceholder() const { return !_spell || _spell->databaseID <= 0; }

  Data::SpellID id = Data::SpellID::healing;

 private:
  std::optional<Data::Spell> _spell;
  bool _remove = false;
};
