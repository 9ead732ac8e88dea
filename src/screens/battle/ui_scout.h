#pragma once
// UI_Scout: a base that is not the player's own, shown in one of two ways.
//
// Scouting (Open without a report, from the SCOUT answer): another
// player's base as it stands, read-only, on the home grid; in a war on its
// war positions, leaving out buildings without one.
//
// Replaying (Open with a report, from the BATTLEREPORT answer): the stored
// battle again. The defender's buildings come from the report, and the
// report's frames are fed through the same simulation (Battle) at the
// clock of the live battle screen: frame k is due k x 0.05 s after play,
// at most one frame runs per rendered frame, and a stored frame's units
// and spells are added in their stored order just before it runs. The
// replay stops at the report's totalFrames; the live battle's end checks
// are not made. Pause sets the engine's time scale to 0 (units, shots and
// effects freeze) and stops the clock; play moves the clock on by the
// pause. Replay builds the base again from the report and plays from
// frame 1.
//
// The view does not set Player::inBattle: SYNC requests go on while it is
// shown, and Player does not hand their records to the HUD meanwhile
// (Seams::ScoutScreen::isActive). It sends no request. Closing returns to
// the base, or to the clan window when the view was opened from there.
//
// Drawing: the buildings are Building objects on the home grid; units,
// projectiles, spell effects and health bars are the battle screen's view
// code (BattleViews) with the replay's own lists, except that projectiles
// fly at rangedSpeed cells per second of one world unit and the loot is
// not shown.
//
// Lifetime: one per game scene, made after the Player, the home grid and
// the camera with app.Create<UI_Scout>("UI_Scout", layer) (or
// ScoutScreens::Install); it builds its widgets under `layer` hidden when
// it wakes, registers in the scene's Seams::ScoutScreen and the world's scout slot
// when it starts and leaves both when it goes. The HUD (the scene's
// Seams::Home) is asked at call time; while its slot is empty, templates
// come from BuildingTemplates, the grid from the world's grid slot, and the
// return to the base only asks for a SYNC.
//
// The clock: seconds of the backend's monotonic clock unless `clock` is
// set. Bad records (a kind without a template or a level-1 definition, a
// stored unit or spell without its record) are logged and left out of the
// drawing or the replay; nothing here crashes on them. Main thread only.

#include <cstdint>
#include <functional>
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
#include "engine/scene.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "screens/battle/battle_views.h"
#include "screens/battle/ui_scout_seams.h"
#include "shell/screen_seams.h"
#include "shell/shell.h"
#include "world/world_seams.h"

class BuildGrid;
class UI_Search;
class UI_BattleReports;

class UI_Scout : public Engine::Object, public Seams::ScoutScreen, public Seams::ScoutView {
 public:
  // Where Close returns to.
  enum class Panel : std::int32_t { main = 0, clan = 1 };
  using BuildingOnGrid = BattleViews::BuildingOnGrid;

  explicit UI_Scout(Engine::Widget& layer);
  ~UI_Scout() override;
  UI_Scout(const UI_Scout&) = delete;
  UI_Scout& operator=(const UI_Scout&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_Scout* instanse();
  bool isActive() const override { return _active; }

  // ---- fields, in declaration order
  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Button> _backButton;
  Engine::Handle<Engine::Widget> _panelReport, _panelScout;
  Engine::Handle<Engine::Text> _playerNameText, _timerText, _percentageText;
  Engine::Handle<Engine::Widget> _damagePanel, _star1, _star2, _star3;
  Engine::Handle<Engine::Widget> healthBarGrid;
  Engine::Handle<Engine::Button> _playButton, _pauseButton, _replayButton;
  Panel _backPanel = Panel::main;
  bool _active = false;
  Data::Player _player;
  Data::BattleType _type = Data::BattleType::normal;
  std::optional<Data::BattleReport> _report;
  std::unique_ptr<Battle> battle;
  bool isStarted = false;
  double baseTime = 0.0;   // clock seconds
  double pauseTime = 0.0;  // clock seconds
  // The replay's buildings as handed to the battle (its building list).
  std::vector<Battle::Building> battleBuildings;
  // The replay's buildings, units, spell effects and health bars, and the
  // simulation's callbacks.
  BattleViews views;

  std::function<double()> clock;

  // ---- operations
  void Open(Data::Player player, Data::BattleType type, std::optional<Data::BattleReport> report) override;
  bool Display();
  void PlaceBuildings();
  void PlayReplyFirstTime();
  void PlayReply();
  void PauseReply();
  void ReplayReort();
  void Back() { Close(); }
  void Close();
  void ClearBuildingsOnGrid() { views.ClearBuildingsOnGrid(); }
  void ClearUnitsOnGrid() { views.ClearUnitsOnGrid(); }

  // ---- the simulation's callbacks that differ from the battle screen's
  void BuildingAttackCallBack(std::int64_t id, std::int64_t target);
  void UnitAttackCallBack(std::int64_t id, std::int64_t target);
  void BuildingDamageCallBack(std::int64_t, float) {}

  // ---- texts
  // Minutes and seconds of the span, two digits each ("00:30", "02:00");
  // hours not shown, seconds truncated, a negative span without its sign.
  static std::string CountdownText(double seconds);

  // ---- state, for the frame loop and tests
  bool paused() const { return paused_; }
  bool finished() const { return finished_; }
  double Now() const;
  BuildGrid* Grid() const;

  // ---- engine hooks
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Build(Engine::Widget& layer);
  void BuildReportPanel(Engine::Widget& reportPanel, float s);
  void BuildDamagePanel(Engine::Widget& reportPanel, float s);
  void Register(bool on);
  const BuildingTemplate* Template(Data::BuildingID id);
  // A building object for a record, placed in base cells; null without a
  // template or a level-1 definition.
  Building* MakeBuilding(const Data::Building& record, int x, int y, bool scouting);
  void RunFrame();
  void Finish();
  void ShowControls(bool play, bool pause, bool replay);
  void DestroySpellEffects();
  void HomeStatus(bool status);

  Engine::Handle<Engine::Widget> layer_;
  std::vector<BuildingTemplate> fallbackTemplates_;
  bool paused_ = false;
  bool finished_ = false;
};

namespace ScoutScreens {

struct Installed {
  UI_Search* search = nullptr;
  UI_BattleReports* reports = nullptr;
  UI_Scout* scout = nullptr;
};

// Makes the opponent search, the battle reports window and the scout and
// replay view of a game scene under `layer` (below the scene's MessageBox
// and Loading) and returns them. Call after the Player, the home grid and
// the camera exist. A battle screen's next-opponent button finds this
// search as the scene's BattleSeams::Search.
Installed Install(Engine::App& app, Engine::Widget& layer);

}  // namespace ScoutScreens
