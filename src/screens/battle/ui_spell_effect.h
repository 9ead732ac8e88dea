#pragma once
// UI_SpellEffect: the area of a cast spell on the battle screen, a tinted
// disc on the ground drawn for a radius of one world unit and scaled to the
// spell's radius. A lightning spell flashes a bolt at every pulse; the
// other kinds show nothing on a pulse. It only draws and follows the
// engine's scaled frame time. Made by the battle views (battle_views.h)
// with app.Create<UI_SpellEffect>(name); main thread only.

#include <cstdint>
#include <optional>

#include "data/enums.h"
#include "engine/math.h"
#include "engine/object.h"

// A child element of the effect, shown or hidden.
struct SpellEffectNode {
  Engine::Color color{255, 255, 255, 255};
  bool active = true;
  void SetActive(bool on) { active = on; }
};

// The flash of one lightning pulse, destroyed one second after it appears.
class SpellPulseFlash : public Engine::Object {
 public:
  Engine::Vec3 position{};
  float age = 0.0f;
  void Update() override;
  void DrawWorld(Engine::Renderer& renderer) override;
};

class UI_SpellEffect : public Engine::Object {
 public:
  // With the five child elements and the lightning flash, as the scene sets them.
  UI_SpellEffect();

  // ---- fields, in declaration order
  Data::SpellID _id = Data::SpellID::lightning;
  std::int64_t _databaseID = 0;
  bool lightnignPulse = true;  // the flash template is set
  std::optional<SpellEffectNode> lightnignEffect, healingEffect, rageEffect, freezeEffect, invisibilityEffect;

  // The object's transform: world position, scale (x and y are the radius in world units).
  Engine::Vec3 position{};
  Engine::Vec3 localScale{1.0f, 1.0f, 1.0f};

  std::int64_t DatabaseID() const { return _databaseID; }

  void Initialize(Data::SpellID id, std::int64_t databaseID, float radius);
  void Pulse();
  void End();

  void Update() override;
  void DrawWorld(Engine::Renderer& renderer) override;

  // Flashes made by Pulse (for tests and the replay's pause).
  int pulses() const { return pulses_; }

 private:
  const SpellEffectNode* Shown() const;
  float time_ = 0.0f;
  int pulses_ = 0;
};
