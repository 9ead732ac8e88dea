#pragma once
// UI_BattleReports: the window with the player's recent battles, attacks
// and defences alike. Opening it asks the server with BATTLEREPORTS and
// shows it at once with no rows; the answer fills it, one
// UI_BattleReportsItem per report in the answer's order. A row whose
// battle was stored has a play button (BATTLEREPORT); the answer closes
// the window and opens the replay view (UI_Scout::Open through
// the scene's Seams::ScoutScreen). The HUD's badge of new reports is hidden by
// Player's dispatcher when a non-empty list arrives.
//
// Lifetime: one per game scene, made after the Player with
// app.Create<UI_BattleReports>("UI_BattleReports", layer) (or
// ScoutScreens::Install); it builds its widgets under `layer` hidden when
// it wakes, registers in the scene's Seams::BattleReportsScreen and the world's
// battleReports slot (drags and pinches stop while it is shown) when it
// starts, and leaves both when it goes.
//
// Answers count only while a request of this window is out: a list answer
// after Open, a replay answer after a row's play button. Others are logged
// and dropped. Main thread only.

#include <cstdint>
#include <vector>

#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/widget.h"
#include "screens/battle/ui_battle_reports_item.h"
#include "shell/screen_seams.h"
#include "shell/shell.h"
#include "world/world_seams.h"

class UI_BattleReports : public Engine::Object,
                         public Seams::BattleReportsScreen,
                         public Seams::BattleReportsWindow,
                         public Seams::BattleReportsOpener {
 public:
  explicit UI_BattleReports(Engine::Widget& layer);
  ~UI_BattleReports() override;
  UI_BattleReports(const UI_BattleReports&) = delete;
  UI_BattleReports& operator=(const UI_BattleReports&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_BattleReports* instanse();
  bool isActive() const override { return _active; }

  // ---- fields, in declaration order
  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Button> _closeButton;
  Engine::Handle<Engine::ScrollView> _reportsParent;
  bool _active = false;
  std::vector<Engine::Handle<UI_BattleReportsItem>> items;

  // ---- operations
  void Open() override;
  void OpenResponse(std::vector<Data::BattleReportItem> reports) override;
  void ClearItems();
  void Close();
  void _Close();
  void PlayReply(Data::BattleReport report, Data::Player player) override;

  // A new row from the row template, under the list.
  UI_BattleReportsItem& NewRow();

  int pendingLists() const { return pendingLists_; }
  int pendingReplays() const { return pendingReplays_; }

  // ---- engine hooks
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Build(Engine::Widget& layer);

  Engine::Handle<Engine::Widget> layer_;
  Engine::Handle<Engine::Widget> empty_;
  float scale_ = 1.0f;
  int pendingLists_ = 0;
  int pendingReplays_ = 0;
};
