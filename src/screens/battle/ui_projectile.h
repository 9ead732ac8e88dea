#pragma once
// UI_Projectile: an arrow, shell or bolt flying from a shooter to its
// target on the battle screen, straight or in an arc. It only draws: the
// simulation decides hits on its own. It follows the engine's scaled frame
// time, so a time scale of 0 freezes it in the air.
//
// Templates are UI_Projectile objects that are never registered with the
// App (the battle screen owns them); a flight is made from one with
// app.Create<UI_Projectile>(name, template.look) and Initialize.
// Positions are world units (y up). Main thread only.

#include <functional>
#include <optional>

#include "data/enums.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

// A point that moves with a scene object: a building's aiming point, a
// unit's target point or the unit itself. Gone with its object.
struct WorldPoint {
  Engine::Handle<Engine::Object> owner;
  std::function<Engine::Vec3()> where;

  bool Exists() const {
    const Engine::Object* o = owner.get();
    return o && !o->destroyed() && where;
  }
  std::optional<Engine::Vec3> Position() const {
    if (!Exists()) return std::nullopt;
    return where();
  }
};

struct ProjectileLook {
  enum class Shape { arrow, shell, bolt };
  Shape shape = Shape::arrow;
  Engine::Color color{240, 230, 200, 255};
  float size = 0.35f;  // world units: an arrow's length, a shell's diameter
};

class UI_Projectile : public Engine::Object {
 public:
  explicit UI_Projectile(ProjectileLook look = {}) : look(look) {}

  ProjectileLook look;

  // ---- fields, in declaration order
  float _launchHeight = 1.0f;
  WorldPoint _target;
  Engine::Vec3 _lastKnowPosition{};
  Engine::Vec3 _start{};
  bool active = false;
  float time = 0.0f;
  float timer = 0.0f;
  Engine::Vec3 _curvePoint1{}, _curvePoint2{};
  Engine::Vec3 movePosition{};
  float playerX = 0.0f, targetX = 0.0f, nextX = 0.0f, dist = 0.0f, baseY = 0.0f, _height = 0.0f;

  // The object's transform: world position and its turn about the view axis (radians).
  Engine::Vec3 position{};
  float rotation = 0.0f;

  // Nothing when the target is missing.
  void Initialize(Engine::Vec3 start, WorldPoint target, float speed, float curveHeight);
  // 1 for a mortar (its shells arc one world unit high), 0 for the rest.
  static float GetCutveHeight(Data::BuildingID id);
  // The turn about the view axis that looks along r.
  static float LookAtTarget(Engine::Vec2 r);
  static Engine::Vec3 CubeBezier3(Engine::Vec3 p0, Engine::Vec3 p1, Engine::Vec3 p2, Engine::Vec3 p3, float t);

  void Update() override;
  void DrawWorld(Engine::Renderer& renderer) override;

  // One step of the flight by dt seconds (Update passes the frame time).
  void Fly(float dt);
};
