#pragma once
// BattleViews: the bridge between a running Battle and what the screen
// shows. It holds the on-screen opponent buildings, units and spell
// effects and the health bars, answers the simulation's callbacks (which
// run inside Battle::ExecuteFrame) and follows the simulation's state
// between frames (UpdateUnits, UpdateBuildings, UpdateLoots). The battle
// screen owns one; the scout and replay view can own another.
//
// The simulation knows cells, health and database ids; a view is found by
// database id, the first entry of its list with that id, and keeps the
// index of its building or unit in the battle's lists (they never lose
// entries). Positions: the simulation's base cells are mapped into the
// plane of the home grid (the scene's BuildGrid), which is assumed to
// sit at the world origin without rotation or scale. A kind without a
// template fights and counts, unseen.
//
// Main thread only. `battle` is not owned and must outlive the calls.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "screens/battle/battle_unit.h"
#include "screens/battle/ui_projectile.h"
#include "screens/battle/ui_spell_effect.h"

namespace Engine {
class App;
}
class Building;
class BuildGrid;
class UI_Bar;

class BattleViews {
 public:
  struct BuildingOnGrid {
    std::int64_t id = 0;
    std::int32_t index = -1;
    Engine::Handle<Building> building;
  };
  // The labels and stars the callbacks write; any may be empty.
  struct Labels {
    Engine::Handle<Engine::Text> percentage, lootGold, lootElixir, lootDark;
    Engine::Handle<Engine::Widget> star1, star2, star3;
  };

  BattleViews();
  ~BattleViews();
  BattleViews(const BattleViews&) = delete;
  BattleViews& operator=(const BattleViews&) = delete;

  // The App that owns the objects the views make; set before the first callback.
  void Attach(Engine::App& app) { app_ = &app; }
  Engine::App* app() const { return app_; }

  Battle* battle = nullptr;
  Engine::Handle<Engine::Widget> healthBarGrid;
  std::vector<BattleUnitTemplate> battleUnits;
  std::vector<BuildingOnGrid> buildingsOnGrid;
  std::vector<Engine::Handle<BattleUnit>> unitsOnGrid;
  std::vector<Engine::Handle<UI_SpellEffect>> spellEffects;
  Labels labels;

  // The projectile templates: arrows and bolts of units, and the shots of
  // the defences by kind (handed to the buildings' levels).
  const UI_Projectile& arrowTemplate() const { return *arrow_; }
  const UI_Projectile& boltTemplate() const { return *bolt_; }
  UI_Projectile* DefenceProjectile(Data::BuildingID id) const;

  // ---- mapping
  static Engine::Vec3 BattlePositionToWorldPosotion(Battle::BattleVector2 position);
  // Screen position (from the lower-left corner, y up) of a world point.
  Engine::Vec2 GetUnitBarPosition(Engine::Vec3 world) const;
  const BattleUnitTemplate* GetUnitTemplate(Data::UnitID id) const;
  // A new health bar under healthBarGrid, filled to 1 and hidden.
  UI_Bar* NewHealthBar(bool unit);
  // Where a unit's bar sits: above its head.
  static Engine::Vec3 UnitBarPoint(const BattleUnit& unit);
  // Where a building's bar sits: just above its level label (from the
  // lower-left corner, y up).
  Engine::Vec2 BuildingBarPoint(const Building& building, const BuildGrid& grid, const UI_Bar& bar) const;

  // ---- texts
  // percentage x 100, narrowed to float, rounded half to even, then "%".
  static std::string PercentageText(double percentage);

  // ---- the simulation's callbacks (every id is a record's databaseID)
  void BuildingAttackCallBack(std::int64_t id, std::int64_t target);
  void BuildingDestroyedCallBack(std::int64_t id, double percentage);
  void BuildingDamageCallBack(std::int64_t id, float damage);
  void StarGained();
  void UnitSpawnCallBack(std::int64_t id);
  void UnitAttackCallBack(std::int64_t id, std::int64_t target);
  void UnitDiedCallBack(std::int64_t id);
  void UnitDamageCallBack(std::int64_t id, float damage);
  void UnitHealCallBack(std::int64_t id, float health);
  void UnitTargetSelectedCallBack(std::int64_t id);
  void SpellSpawnCallBack(std::int64_t databaseID, Data::SpellID id, Battle::BattleVector2 target, float radius);
  void SpellPalseCallBack(std::int64_t id);
  void SpellEndCallBack(std::int64_t id);

  // ---- between frames
  void UpdateLoots();
  void UpdateUnits();
  void UpdateBuildings();

  // ---- clearing
  void ClearBuildingsOnGrid();
  void ClearUnitsOnGrid();
  // Empties spellEffects; the effects still on screen stay until they end.
  void ForgetSpellEffects() { spellEffects.clear(); }
  // Ends every effect still listed and empties the list: a battle that
  // closes takes its spells off the screen.
  void ClearSpellEffects();

  // Lookups by database id (first match), or null.
  BattleUnit* FindUnit(std::int64_t id) const;
  BuildingOnGrid* FindBuilding(std::int64_t id);

 private:
  Engine::App* app_ = nullptr;
  std::unique_ptr<UI_Projectile> arrow_, bolt_, cannonball_, shell_, magic_;
};
