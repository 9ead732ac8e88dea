#pragma once
// BattleUnit: a deployed unit on the battle screen, a small procedural
// character (the engine's character-sprite stand-in) that eases toward its
// simulated place, faces left or right and plays "run" or "Attack_Bow".
// It only draws: nothing here feeds back into the simulation. Its timing
// follows the engine's scaled frame time, so a time scale of 0 freezes it.
//
// Made by the battle views from a template (BattleUnitTemplates::Make, one
// per unit kind) with app.Create<BattleUnit>(name, template); the views
// give it a health bar, which goes with it. Positions are world units in
// the plane of the home grid, which sits at the world origin.
// Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "data/enums.h"
#include "data/records.h"
#include "engine/character_sprite.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "screens/battle/ui_projectile.h"

class UI_Bar;
class Building;

// A point of a unit's template, measured from the unit's position.
struct UnitNode {
  Engine::Vec3 localPosition{};
  bool active = true;
  void SetActive(bool on) { active = on; }
};

struct BattleUnitTemplate {
  Data::UnitID id = Data::UnitID::barbarian;
  Engine::Color body{200, 200, 200, 255};
  float height = 0.5f;                                // figure height in world units
  float flying = 0.0f;                                // height above the ground in world units (0 on foot)
  const UI_Projectile* projectileTemplate = nullptr;  // what a ranged unit fires
  std::optional<UnitNode> targetPoint, shootPoint, baseTransform, moveEffect, transitionEffect;
  bool sprite = true;  // has the animated character
};

class BattleUnit : public Engine::Object {
 public:
  enum class PlayerState : std::int32_t { idle = 0, run = 1, attack = 2, death = 3, Attack_Bow = 4 };
  enum class Direction : std::int32_t { front = 0, back = 1, right = 2, left = 3 };

  explicit BattleUnit(const BattleUnitTemplate& source);
  ~BattleUnit() override;

  // ---- fields, in declaration order
  Data::UnitID id = Data::UnitID::barbarian;
  Engine::Vec3 lastPosition{};
  int i = -1;
  std::int64_t _id = 0;
  Engine::Handle<UI_Bar> healthBar;
  Data::Unit data;
  Engine::Vec3 positionOffset{};
  Engine::Vec3 positionTarget{};
  bool moving = false;
  const UI_Projectile* projectileTemplate = nullptr;
  std::optional<UnitNode> targetPoint, shootPoint, baseTransform;
  UnitNode front, back, right, left;
  std::optional<UnitNode> moveEffect, transitionEffect;
  bool _inCamp = false;
  Engine::Handle<Building> _camp;
  std::optional<Engine::CharacterSprite> sp;
  PlayerState _currentState = PlayerState::idle;

  // The object's transform: world position, local position under the grid
  // (the same while the grid sits at the origin) and scale (x -1: facing right).
  Engine::Vec3 position{};
  Engine::Vec3 localScale{1.0f, 1.0f, 1.0f};
  BattleUnitTemplate look;

  // ---- properties
  int index() const { return i; }
  std::int64_t databaseID() const { return _id; }
  Engine::Vec3 targetPosition() const { return positionTarget + positionOffset; }
  // World positions of the template's points (the unit itself without one).
  Engine::Vec3 TargetPointWorld() const;
  Engine::Vec3 ShootPointWorld() const;
  // A point that moves with this unit: its target point, or itself.
  WorldPoint AimPoint();

  // ---- operations
  void Initialize(int index, std::int64_t id, const Data::Unit& unit);
  void SetLookDirection(Engine::Vec3 target);
  void PlayStateAnimation(PlayerState state);
  void Attack(Engine::Vec3 at);
  void Attack();
  static const char* StateName(PlayerState state);

  // One frame of easing, effects and animation by dt seconds (Update passes the frame time).
  void Step(float dt);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void DrawWorld(Engine::Renderer& renderer) override;
};

// The projectile templates the ranged kinds fire; either may be null.
struct BattleUnitProjectiles {
  const UI_Projectile* arrow = nullptr;
  const UI_Projectile* bolt = nullptr;
};

class BattleUnitTemplates {
 public:
  using Projectiles = BattleUnitProjectiles;

  BattleUnitTemplates() = delete;
  static BattleUnitTemplate Make(Data::UnitID id, Projectiles projectiles = {});
  // Every kind of the enumeration, in its order.
  static std::vector<BattleUnitTemplate> All(Projectiles projectiles = {});
};
