#pragma once
// UI_Battle: the attack screen. It shows an opponent's base on the home
// grid, one deploy button per kind of the player's ready units and spells,
// counts down at most 30 s of preparation (the first deployment cuts it
// short), sends BATTLESTART with a compressed snapshot of the opponent's
// buildings (made on the codec's thread pool), and from the server's
// confirmation runs the battle simulation: frame k is due k x 0.05 s of
// clock time after BATTLESTART was sent, and at most one frame runs per
// rendered frame, so frames that fell due while the answer travelled are
// caught up one per rendered frame. A frame with deployments is sent as
// BATTLEFRAME before it runs. The battle ends after frame 2400, after the
// frame that completes the destruction, on the surrender button, or (as a
// surrender) when no unit is alive and none is left on the buttons;
// BATTLEEND reports it and the server's answer fills the result panel.
// The server owns the result: the screen's own simulation only draws.
//
// Player::inBattle is set from the moment an opponent is shown until the
// screen closes, so no SYNC is sent meanwhile.
//
// Lifetime: one per game scene, made after the Player, the home grid and
// the camera with BattleScreens::Install (or app.Create<UI_Battle>(name,
// layer)); it builds its widgets under `layer` hidden and plays the
// search's ScoutSeams::Attack from when it wakes, registers in the scene's
// Seams::BattleScreen and the world's battle slot when it starts, and
// leaves them all when it goes. The HUD (the scene's Seams::Home) and the
// search (BattleSeams::Search) are asked at call time; while a slot is
// empty, templates come from BuildingTemplates with Player's level-1
// definitions, the return to the base only asks for a SYNC, and the
// next-opponent button sends BATTLEFIND itself.
//
// The clock: seconds of the backend's monotonic clock unless `clock` is
// set, so a change of the device's wall clock cannot stretch or cut a
// battle. Answers are acted on only in the state that expects them; any
// other is logged and dropped. Main thread only (the snapshot's XML and
// gzip run on a worker with a copy of the records).

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "data/enums.h"
#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "screens/battle/battle_views.h"
#include "screens/battle/ui_battle_items.h"
#include "screens/battle/ui_battle_seams.h"
#include "screens/battle/ui_scout_seams.h"
#include "shell/requests_id.h"
#include "shell/screen_seams.h"
#include "world/world_seams.h"

class AssetsBank;
class Player;

class UI_Battle : public Engine::Object,
                  public Seams::BattleScreen,
                  public Seams::BattleView,
                  public ScoutSeams::Attack {
 public:
  using BuildingOnGrid = BattleViews::BuildingOnGrid;
  struct ItemToAdd {
    std::int64_t id = 0;
    std::int32_t x = 0, y = 0;  // base cells, as tapped
    ItemToAdd(std::int64_t id_, std::int32_t x_, std::int32_t y_) : id(id_), x(x_), y(y_) {}
  };

  explicit UI_Battle(Engine::Widget& layer);
  ~UI_Battle() override;
  UI_Battle(const UI_Battle&) = delete;
  UI_Battle& operator=(const UI_Battle&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_Battle* instanse();
  bool isActive() const override { return _active; }

  // ---- fields, in declaration order
  std::unique_ptr<Battle> battle;
  bool isStarted = false;
  bool readyToStart = false;
  Engine::Handle<Engine::Widget> _endPanel, _infoPanel;
  Engine::Handle<Engine::Text> _playerNameText, _timerText, _timerDescription, _percentageText;
  Engine::Handle<Engine::Text> _lootGoldText, _lootElixirText, _lootDarkText;
  Engine::Handle<Engine::Text> _winTrophiesText, _looseTrophiesText;
  Engine::Handle<Engine::Text> _endGoldText, _endElixirText, _endDarkText, _endTrophiesText;
  Engine::Handle<Engine::Widget> healthBarGrid;
  Engine::Handle<Engine::Button> _findButton;
  Engine::Handle<Engine::Widget> _damagePanel, _star1, _star2, _star3;
  Engine::Handle<Engine::Widget> _endStar1, _endStar2, _endStar3, _endWinEffects;
  Engine::Handle<Engine::Text> _endText, _findCostText;
  Engine::Handle<Engine::Button> _closeButton, _okButton, _surrenderButton;
  double baseTime = 0.0;  // clock seconds
  std::vector<ItemToAdd> toAddUnits, toAddSpells;
  std::int64_t target = 0;
  bool surrender = false;
  Data::BattleType _battleType = Data::BattleType::normal;
  float itemHeight = 1.0f;
  std::optional<std::vector<std::uint8_t>> opponentBytes;
  std::vector<Data::Building> startbuildings;
  std::vector<Battle::Building> battleBuildings;
  Engine::Handle<Engine::Widget> _elements, battleItemsGrid, battleItemsGridRoot;
  bool _active = false;
  int _selectedUnit = -1;
  int _selectedSpell = -1;
  std::vector<Engine::Handle<UI_BattleUnit>> units;
  std::vector<Engine::Handle<UI_BattleSpell>> spells;
  // The on-screen buildings, units, spell effects and health bars, and the
  // simulation's callbacks.
  BattleViews views;

  std::function<double()> clock;

  // ---- operations
  bool Display(const std::optional<Data::Player>& player, const std::optional<std::vector<Data::Building>>& buildings,
               std::int64_t defender, Data::BattleType battleType);
  bool Display(const Data::Player& player, const std::vector<Data::Building>& buildings, std::int64_t defender,
               Data::BattleType battleType) override;
  void PlaceUnit(int x, int y) override;
  void UnitSelected(Data::UnitID id);
  void SpellSelected(Data::SpellID id);
  void StartBattle();
  void StartBattleConfirm(bool confirmed, std::optional<std::vector<Data::BattleStartBuildingData>> buildings,
                          int winTrophies, int loseTrophies) override;
  void Surrender();
  void EndBattle(bool surrender, int surrenderFrame);
  void BattleEnded(int stars, int unitsDeployed, int lootedGold, int lootedElixir, int lootedDark, int trophies,
                   int frame) override;
  void Find();
  void NoTarget() override;
  void Close();
  void CloseEndPanel() { Close(); }
  void SetStatus(bool status);
  void MessageResponded(int layoutIndex, int buttonIndex);
  bool HaveUnitLeftToPlace() const;
  void UpdateLoots() { views.UpdateLoots(); }
  void ClearSpells();
  void ClearUnits();
  void ClearBuildingsOnGrid() { views.ClearBuildingsOnGrid(); }
  void ClearUnitsOnGrid() { views.ClearUnitsOnGrid(); }

  // Seams::BattleView
  int selectedUnit() const override { return _selectedUnit; }
  int selectedSpell() const override { return _selectedSpell; }

  // ---- texts
  // Minutes and seconds of the span, two digits each ("00:30", "02:00");
  // hours not shown, seconds truncated, a negative span without its sign.
  static std::string CountdownText(double seconds);

  // ---- state, for the frame loop and tests
  bool snapshotPending() const { return snapshot_.valid(); }
  bool waitingStartAnswer() const { return startSent_; }
  bool waitingEndAnswer() const { return endSent_; }
  double Now() const;

  // ---- engine hooks
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Gives the answer to `id` the shared deadline; `restore` runs if it passes while the screen is up.
  void Await(RequestsID id, std::function<void()> restore);
  void Build();
  void BuildOpponentPanel(Engine::Widget& info, Engine::Color color, float s, const AssetsBank* bank);
  void BuildTimerPanel(Engine::Widget& info, Engine::Color color, float s);
  void BuildDamagePanel(Engine::Widget& info, Engine::Color color, float s);
  void BuildDeployBar(Engine::Widget& root, float s);
  void BuildButtons(Engine::Widget& root, Engine::Vec2 screen, float s, const AssetsBank* bank);
  void BuildEndPanel(Engine::Widget& root, float s, const AssetsBank* bank);
  // The steps of Display.
  void ForgetOpponent(const std::optional<Data::Player>& player);
  void AddDeployButtons(const Player& me);
  void SayNoUnits();
  void Say(const std::string& text, const std::string& button);
  void MakeBattleBuildings(std::int32_t townHallLevel);
  void ShowOpponentBase();
  void ShowFindCost(const Player* me, Data::BattleType battleType);
  void StartSimulation(const Player* me);
  void ShowStakes(const Player* me, const std::optional<Data::Player>& player);
  void Register(bool on);
  void RunFrame();
  void PreparationCountdown();
  void PollSnapshot();
  std::optional<std::pair<BuildingTemplate, Data::ServerBuilding>> Template(Data::BuildingID id);
  void HomeStatus(bool status);
  void ApplyLanguage();

  Engine::Widget* layer_;
  std::future<std::vector<std::uint8_t>> snapshot_;
  std::uint64_t displayGeneration_ = 0;
  std::uint64_t snapshotGeneration_ = 0;
  bool startSent_ = false;  // BATTLESTART went out; its answer is due
  bool endSent_ = false;    // BATTLEEND went out; its answer is due
  bool registered_ = false;
};

namespace BattleScreens {

// Makes the battle screen of a game scene under `layer` (below the scene's
// MessageBox and Loading) and returns it. Call after the Player, the home
// grid and the camera exist.
UI_Battle& Install(Engine::App& app, Engine::Widget& layer);

}  // namespace BattleScreens
