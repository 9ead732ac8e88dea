#pragma once
// Start here for the army screens of the home base:
//   ui_train.h           UI_Train: the barracks screen (cards, training queue)
//   ui_unit.h            UI_Unit: a card of the barracks screen
//   ui_units_training.h  UI_UnitsTraining: an item of the training queue
//   ui_spell.h           UI_Spell: the spell-factory screen, UI_SpellItem, UI_SpellBrewing
//   ui_research.h        UI_Research: the laboratory, UI_ResearchUnit, UI_ResearchSpell
//   ui_train_requests.h  TRAIN, CANCELTRAIN, BREW, CANCELBREW, RESEARCH
//   ui_train_seams.h     the HUD and info panel as these screens see them
//   ui_train_look.h      ArmyLook: the window, queue strip, card list and card face they share
//   ui_army_screen.h     ArmyScreen: screen slots, card lists and queues they share
//   ui_army_card.h       ArmyCard: what UI_Unit and UI_SpellItem share
//   ui_army_queue_item.h ArmyQueueItem: what UI_UnitsTraining and UI_SpellBrewing share
//
// UI_Train: orders units. Open (from the options bar's train button) hides
// the HUD, fills the cards and asks for an immediate SYNC; while the screen
// is active Player hands every SYNC answer to Sync, which recounts the cards
// and the housing, drops items whose record the answer still lists and binds
// placeholders (or adds items) for the unready records. A card tap adds a
// placeholder at once and sends TRAIN; the client never deducts the price:
// the next SYNC answer brings the server's totals. The head of the queue
// advances on the client's clock. Close shows the HUD again.
//
// Lifetime: one per game scene, made after the Player with
// app.Create<UI_Train>("UI_Train", canvas); it builds its widgets under the
// canvas, hidden, and registers in the scene's Seams::TrainScreen and the world's
// train slot in Start; it leaves both when it goes. Needs a Player for any
// data (without one the screen shows nothing and sends nothing); the icon
// bank, sound manager and message box are used when they exist.
// Main thread only.
//
// Errors: server numbers are summed in 64 bits and kept inside int32; a
// training time of 0 or less counts as complete; a kind that names no
// member is logged and not sent.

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

class UI_Unit;
class UI_UnitsTraining;

class UI_Train : public Engine::Object, public Seams::TrainScreen, public Seams::TrainWindow {
 public:
  // The kinds the barracks offers, in card order (repeats get one card).
  explicit UI_Train(Engine::Widget& parent, std::vector<Data::UnitID> unitsAvailable = DefaultUnits());
  ~UI_Train() override;
  UI_Train(const UI_Train&) = delete;
  UI_Train& operator=(const UI_Train&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_Train* instanse();
  // Every kind a barracks or dark barracks can unlock.
  static std::vector<Data::UnitID> DefaultUnits();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Seams::TrainScreen, Seams::OpenableScreen
  void Open() override;
  void Sync() override;
  void Close();

  void Initialize();
  void StartTrainUnit(Data::UnitID id);
  void ClearTrainingItems();
  void RemoveTrainedItems();
  void UpdateTrainingList();
  // Nothing for an item that is not in the queue.
  void RemoveTrainingItem(UI_UnitsTraining* item);
  // A queue item completed on the client's clock.
  void ItemFinished(int housing);

  bool isActive() const override { return _active; }
  const std::vector<Data::UnitID>& unitsList() const { return _unitsAvailable; }
  int trainigItemsCount() const { return static_cast<int>(trainigItems.size()); }
  int freeHousing() const { return ArmySub(_availableHousing, _occupiedHousing); }
  int occupiedHousing() const { return _occupiedHousing; }
  int availableHousing() const { return _availableHousing; }
  int targetIndex() const { return _targetIndex; }
  void setTargetIndex(int value) { _targetIndex = value; }
  float trainingItemHeight() const { return trainingItemHeight_; }

  // The queue, front first, and the cards in display order.
  std::vector<Engine::Handle<UI_UnitsTraining>> trainigItems;
  std::vector<Engine::Handle<UI_Unit>> uiUnits;

  Engine::Widget* elements() const { return _elements.get(); }

 private:
  static int ArmySub(int a, int b);
  void WriteHousing();
  UI_UnitsTraining& NewItem();
  void Unregister();

  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Button> _closeButton;
  Engine::Handle<Engine::Text> _housingText;
  Engine::Handle<Engine::Widget> _trainingGridRoot;
  Engine::Handle<Engine::Widget> _trainGrid;
  Engine::Handle<Engine::ScrollView> _listRoot;
  Engine::Handle<Engine::GridLayout> _listLayout;
  std::vector<Data::UnitID> _unitsAvailable;
  bool _active = false;
  float trainingItemHeight_ = 1.0f;
  int _occupiedHousing = 0;
  int _availableHousing = 0;
  int _targetIndex = 0;
  ArmyScreen::Slots<Seams::TrainScreen, Seams::TrainWindow> slots_;
};
