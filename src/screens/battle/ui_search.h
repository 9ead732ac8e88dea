#pragma once
// UI_Search: the small window between the base and an attack. It shows
// what a search costs in gold (Data::GetBattleSearchCost of the player's
// town-hall level), sends BATTLEFIND when the player asks for an opponent
// and hands the server's opponent to the battle screen, or has it say that
// there is none. The battle screen's next-opponent button goes through
// Find too, so one BATTLEFIND answer path serves both. The client deducts
// nothing: the server charges the search, and the totals change with the
// next SYNC answer.
//
// Lifetime: one per game scene, made after the Player with
// app.Create<UI_Search>("UI_Search", layer) (or ScoutScreens::Install);
// it builds its widgets under `layer` hidden when it wakes, registers in
// the scene's Seams::SearchScreen when it starts and leaves it when it goes.
// It plays BattleSeams::Search for the battle screen's next-opponent
// button. The HUD (Seams::Home) and the attack (ScoutSeams::Attack) are
// asked at call time: while the HUD's slot is empty the return to the base
// only asks for a SYNC; while the attack's is empty an opponent starts no
// battle and the base comes back.
//
// A BATTLEFIND answer counts only while a request of this window is out;
// any other is logged and dropped. Main thread only.

#include <cstdint>
#include <optional>

#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "screens/battle/ui_battle_seams.h"
#include "screens/battle/ui_scout_seams.h"
#include "shell/screen_seams.h"
#include "world/world_seams.h"

class UI_Search : public Engine::Object,
                  public Seams::SearchScreen,
                  public BattleSeams::Search,
                  public Seams::SearchOpener {
 public:
  explicit UI_Search(Engine::Widget& layer);
  ~UI_Search() override;
  UI_Search(const UI_Search&) = delete;
  UI_Search& operator=(const UI_Search&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_Search* instanse();
  bool isActive() const { return _active; }

  // ---- fields, in declaration order
  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Button> _closeButton;
  Engine::Handle<Engine::Button> _findButton;
  Engine::Handle<Engine::Text> _costText;
  // Counts as shown from creation on, although the window starts hidden.
  bool _active = true;
  // The last opponent handed to the battle screen since the window was
  // last opened; 0 for none.
  std::int64_t lastTarget = 0;

  // ---- operations
  void SetStatus(bool status) override;
  void Check();
  void Find() override;
  void FindResponded(std::int64_t target, std::optional<Data::OpponentData> opponent) override;
  void Close();

  // The cost of a search at the player's town-hall level (first town hall
  // of Player::data.buildings; 1 when there is none).
  static std::int32_t SearchCost();
  // BATTLEFIND requests not answered yet.
  int pendingFinds() const { return pending_; }

  // ---- engine hooks
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Build(Engine::Widget& layer);
  void HomeElements(bool shown);
  // The scene's ScoutSeams::Attack (the battle screen), or null.
  ScoutSeams::Attack* AttackScreen();
  // The HUD shown again, or only a SYNC asked for without one.
  void HomeStatusShown();

  Engine::Handle<Engine::Widget> layer_;
  int pending_ = 0;
};
