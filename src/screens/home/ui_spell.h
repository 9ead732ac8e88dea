#pragma once
// UI_Spell: the spell-factory screen (see ui_train.h for the family).
// SetStatus(true) hides the HUD, fills the cards and syncs at once from the
// record Player holds (no SYNC is asked for); while it is open Player hands
// SYNC answers to Sync (unless the barracks screen is active): cards and
// housing are recounted, ready or cancelled items leave, confirmed items
// keep their own progress, and placeholders are bound (or items added) for
// the unready records. A card tap adds a placeholder and sends BREW; the
// client never deducts the price. Close shows the HUD again.
//
// Lifetime: one per game scene, made after the Player with
// app.Create<UI_Spell>("UI_Spell", canvas); registers in the scene's Seams::SpellScreen
// and the world's spell slot in Start. Main thread only.

#include <cstdint>
#include <vector>

#include "data/enums.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/layout_group.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "screens/home/ui_army_screen.h"
#include "shell/screen_seams.h"
#include "shell/shell.h"
#include "world/world_seams.h"

class UI_SpellItem;
class UI_SpellBrewing;

class UI_Spell : public Engine::Object, public Seams::SpellScreen, public Seams::SpellWindow {
 public:
  explicit UI_Spell(Engine::Widget& parent, std::vector<Data::SpellID> spellsAvailable = DefaultSpells());
  ~UI_Spell() override;
  UI_Spell(const UI_Spell&) = delete;
  UI_Spell& operator=(const UI_Spell&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_Spell* instanse();
  // Every kind a spell factory or dark spell factory can unlock.
  static std::vector<Data::SpellID> DefaultSpells();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Seams::SpellScreen, Seams::StatusScreen
  bool IsOpen() const override { return isOpen; }
  void Sync() override;
  void SetStatus(bool status) override;
  void Close();

  void Initialize();
  void StartBrewingSpell(Data::SpellID id);
  void ClearBrewingItems();
  void UpdateBrewingList();
  // Nothing when i is outside the queue.
  void RemoveTrainingItem(int i);
  void ResetBrewingItemsIndex();

  const std::vector<Data::SpellID>& spellsList() const { return _spellsAvailable; }
  int freeHousing() const { return ArmyFree(); }
  int occupiedHousing() const { return _occupiedHousing; }
  int availableHousing() const { return _availableHousing; }
  float brewingItemHeight() const { return brewingItemHeight_; }

  bool isOpen = false;
  std::vector<Engine::Handle<UI_SpellBrewing>> brewingItems;
  std::vector<Engine::Handle<UI_SpellItem>> uiSpells;

  Engine::Widget* elements() const { return _elements.get(); }

 private:
  int ArmyFree() const;
  UI_SpellBrewing& NewItem();
  void Unregister();

  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Button> _closeButton;
  Engine::Handle<Engine::Text> _housingText;
  Engine::Handle<Engine::Widget> _brewingGridRoot;
  Engine::Handle<Engine::Widget> _brewGrid;
  Engine::Handle<Engine::ScrollView> _listRoot;
  Engine::Handle<Engine::GridLayout> _listLayout;
  std::vector<Data::SpellID> _spellsAvailable;
  float brewingItemHeight_ = 1.0f;
  int _occupiedHousing = 0;
  int _availableHousing = 0;
  ArmyScreen::Slots<Seams::SpellScreen, Seams::SpellWindow> slots_;
};
