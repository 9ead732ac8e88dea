/*
 * Describes how each kind of battle unit looks and runs the single figure on the field. Make turns
 * a row of the look table into a template, and the BattleUnit constructor copies the template's
 * nodes and builds its animations. From then on Step eases the unit towards targetPosition() and
 * picks the animation from the moving flag, which Attack can clear. DrawWorld only reads the
 * results: position, facing, and which nodes are active.
 */
#include "screens/battle/battle_unit.h"

#include <cmath>
#include <random>

#include "engine/app.h"
#include "engine/art.h"
#include "engine/scene.h"
#include "shell/shell.h"
#include "world/build_grid.h"
#include "world/ui_bar.h"
#include "world/world_seams.h"

namespace {

using Data::UnitID;

// The offsets only spread units that share a cell on screen; any random source will do.
float RandomRange(float lo, float hi) {
  static std::minstd_rand engine{std::random_device{}()};
  // The distribution needs lo to be no greater than hi. Written this way, the test also catches
  // NaN, and an empty range gives lo.
  if (!(hi > lo)) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(engine);
}

// height and flying are in world units, and flying 0 means the unit stands on the ground. ranged
// decides in Make whether the unit gets a projectile and a shoot point.
struct KindLook {
  UnitID id;
  Engine::Color color;
  float height;
  float flying;
  enum Ranged { none, arrow, bolt } ranged;
};

// Each id appears once. An id without a row keeps the template's default look and gets no
// projectile, and All returns its templates in this order.
constexpr KindLook kLooks[] = {
    {UnitID::barbarian, {236, 196, 64, 255}, 0.42f, 0.0f, KindLook::none},
    {UnitID::archer, {232, 84, 150, 255}, 0.40f, 0.0f, KindLook::arrow},
    {UnitID::goblin, {96, 196, 72, 255}, 0.32f, 0.0f, KindLook::none},
    {UnitID::healer, {250, 240, 200, 255}, 0.44f, 0.55f, KindLook::none},
    {UnitID::wallbreaker, {250, 250, 250, 255}, 0.30f, 0.0f, KindLook::none},
    {UnitID::giant, {222, 150, 90, 255}, 0.70f, 0.0f, KindLook::none},
    {UnitID::miner, {150, 110, 70, 255}, 0.38f, 0.0f, KindLook::none},
    {UnitID::balloon, {180, 60, 50, 255}, 0.62f, 0.9f, KindLook::none},
    {UnitID::wizard, {70, 110, 230, 255}, 0.44f, 0.0f, KindLook::bolt},
    {UnitID::dragon, {200, 40, 40, 255}, 0.80f, 0.9f, KindLook::bolt},
    {UnitID::pekka, {60, 70, 110, 255}, 0.66f, 0.0f, KindLook::none},
    {UnitID::babydragon, {120, 200, 90, 255}, 0.52f, 0.7f, KindLook::bolt},
    {UnitID::electrodragon, {90, 170, 250, 255}, 0.82f, 0.9f, KindLook::bolt},
    {UnitID::yeti, {210, 230, 245, 255}, 0.66f, 0.0f, KindLook::none},
    {UnitID::dragonrider, {150, 60, 60, 255}, 0.72f, 0.8f, KindLook::bolt},
    {UnitID::electrotitan, {170, 190, 255, 255}, 0.78f, 0.0f, KindLook::none},
    {UnitID::minion, {70, 90, 200, 255}, 0.34f, 0.6f, KindLook::bolt},
    {UnitID::hogrider, {160, 100, 60, 255}, 0.48f, 0.0f, KindLook::none},
    {UnitID::valkyrie, {240, 120, 40, 255}, 0.46f, 0.0f, KindLook::none},
    {UnitID::golem, {130, 120, 100, 255}, 0.84f, 0.0f, KindLook::none},
    {UnitID::witch, {150, 70, 170, 255}, 0.46f, 0.0f, KindLook::bolt},
    {UnitID::lavahound, {230, 90, 30, 255}, 0.70f, 0.8f, KindLook::none},
    {UnitID::bowler, {90, 100, 200, 255}, 0.62f, 0.0f, KindLook::bolt},
    {UnitID::icegolem, {170, 220, 250, 255}, 0.70f, 0.0f, KindLook::none},
    {UnitID::headhunter, {110, 60, 130, 255}, 0.44f, 0.0f, KindLook::arrow},
    {UnitID::skeleton, {236, 236, 226, 255}, 0.34f, 0.0f, KindLook::none},
    {UnitID::bat, {80, 60, 110, 255}, 0.26f, 0.6f, KindLook::none},
};

// A name that is not in the set gives an empty animation, so a missing figure does not stop the
// unit from being built.
Engine::Animation Copy(const std::map<std::string, Engine::Animation>& from, const char* name) {
  auto it = from.find(name);
  return it == from.end() ? Engine::Animation{} : it->second;
}

}  // namespace

// ---- templates

BattleUnitTemplate BattleUnitTemplates::Make(Data::UnitID id, Projectiles projectiles) {
  BattleUnitTemplate t;
  t.id = id;
  KindLook::Ranged ranged = KindLook::none;
  for (const KindLook& look : kLooks) {
    if (look.id != id) continue;
    t.body = look.color;
    t.height = look.height;
    t.flying = look.flying;
    ranged = look.ranged;
  }
  // The aim point is the middle of the body, raised by the flying height. For the dragon, 0.9 +
  // 0.80 * 0.5 gives 1.3; its shoot point sits a little higher, at 0.9 + 0.80 * 0.6 = 1.38.
  t.targetPoint = UnitNode{{0.0f, t.flying + t.height * 0.5f, 0.0f}};
  if (ranged != KindLook::none) {
    t.projectileTemplate = ranged == KindLook::arrow ? projectiles.arrow : projectiles.bolt;
    t.shootPoint = UnitNode{{0.0f, t.flying + t.height * 0.6f, 0.0f}};
  }
  t.baseTransform = UnitNode{};
  t.moveEffect = UnitNode{};
  t.transitionEffect = UnitNode{{}, false};
  return t;
}

std::vector<BattleUnitTemplate> BattleUnitTemplates::All(Projectiles projectiles) {
  std::vector<BattleUnitTemplate> all;
  for (const KindLook& look : kLooks) all.push_back(Make(look.id, projectiles));
  return all;
}

// ---- the unit

BattleUnit::BattleUnit(const BattleUnitTemplate& source)
    : id(source.id),
      projectileTemplate(source.projectileTemplate),
      targetPoint(source.targetPoint),
      shootPoint(source.shootPoint),
      baseTransform(source.baseTransform),
      front{{0.0f, -0.1f, 0.0f}},
      back{{0.0f, 0.1f, 0.0f}},
      right{{0.1f, 0.0f, 0.0f}},
      left{{-0.1f, 0.0f, 0.0f}},
      moveEffect(source.moveEffect),
      transitionEffect(source.transitionEffect),
      look(source) {
  if (source.sprite) {
    // The figure set has "idle", "walk", "attack" and "die"; the unit asks
    // by its own state names.
    const auto figures = Engine::MakeFigureAnimations(source.body);
    // The names added here must match the strings from StateName, since that is how animations are
    // asked for. The attack figure serves two states. Without a sprite in the template sp stays
    // empty, and DrawWorld draws a plain disc.
    Engine::CharacterSprite sprite;
    sprite.AddAnimation("idle", Copy(figures, "idle"));
    sprite.AddAnimation("run", Copy(figures, "walk"));
    sprite.AddAnimation("attack", Copy(figures, "attack"));
    sprite.AddAnimation("death", Copy(figures, "die"));
    sprite.AddAnimation("Attack_Bow", Copy(figures, "attack"));
    sprite.Play("idle");
    sp = std::move(sprite);
  }
}

BattleUnit::~BattleUnit() = default;

void BattleUnit::Awake() {
  if (moveEffect) moveEffect->SetActive(false);
}

void BattleUnit::OnDestroy() {
  // The bar is a separate object, so it has to be removed along with its unit; it may already be
  // gone, hence the null test.
  if (UI_Bar* bar = healthBar.get()) bar->Destroy();
}

Engine::Vec3 BattleUnit::TargetPointWorld() const {
  return targetPoint ? position + targetPoint->localPosition : position;
}

Engine::Vec3 BattleUnit::ShootPointWorld() const {
  return shootPoint ? position + shootPoint->localPosition : position;
}

// The returned point holds a handle and not this, so it can outlive the unit: once the unit is
// gone it gives a default Vec3. While the unit lives, the point follows it, because the position
// is read at each call. Whether a target point exists is settled when AimPoint is called.
WorldPoint BattleUnit::AimPoint() {
  Engine::Handle<BattleUnit> self(this);
  const bool point = targetPoint.has_value();
  return WorldPoint{Engine::Handle<Engine::Object>(self), [self, point]() -> Engine::Vec3 {
                      const BattleUnit* u = self.get();
                      if (!u) return {};
                      return point ? u->TargetPointWorld() : u->position;
                    }};
}

void BattleUnit::Initialize(int index, std::int64_t databaseID, const Data::Unit& unit) {
  float cs = 1.0f;
  if (const BuildGrid* grid = Shell::scene().screens.Get<BuildGrid>()) cs = grid->cellSize;
  // With a cell size of 2 each offset lies between -0.9 and 0.9, which keeps the spread less than
  // one cell wide. Without a grid the cell size counts as 1.
  const float x = RandomRange(-0.45f * cs, 0.45f * cs);
  const float y = RandomRange(-0.45f * cs, 0.45f * cs);
  positionOffset = {x, y, 0.0f};
  data = unit;
  i = index;
  _id = databaseID;
  lastPosition = position;
}

// Turns the figure only when the sideways part is the larger one: dx 2 and dy 1 turn it right (x
// scale -1), while dx 1 and dy 3 leave the facing as it was. The balloon never turns.
void BattleUnit::SetLookDirection(Engine::Vec3 target) {
  if (id == UnitID::balloon) return;
  const float dx = target.x - position.x;
  const float dy = target.y - position.y;
  if (dx > 0.0f && dx > dy) localScale = {-1.0f, 1.0f, 1.0f};
  else if (dx < 0.0f && -dx > dy) localScale = {1.0f, 1.0f, 1.0f};
}

const char* BattleUnit::StateName(PlayerState state) {
  switch (state) {
    case PlayerState::idle: return "idle";
    case PlayerState::run: return "run";
    case PlayerState::attack: return "attack";
    case PlayerState::death: return "death";
    case PlayerState::Attack_Bow: return "Attack_Bow";
  }
  // Reached only by a value outside the enum. The switch has no default, so compilers can warn
  // when a new state is not handled.
  return "idle";
}

void BattleUnit::PlayStateAnimation(PlayerState state) {
  if (sp) sp->Play(StateName(state));
}

void BattleUnit::Attack(Engine::Vec3 at) {
  moving = false;
  // The unit jumps to its target position before it turns, because SetLookDirection measures from
  // position. moving is cleared first so that the next Step does not switch back to the run
  // animation.
  position = targetPosition();
  SetLookDirection(at);
  _currentState = PlayerState::Attack_Bow;
  PlayStateAnimation(PlayerState::Attack_Bow);
}

// Unlike the overload with a point, this leaves moving, position and facing alone, so for most
// kinds a Step with moving still set goes back to run.
void BattleUnit::Attack() {
  _currentState = PlayerState::Attack_Bow;
  PlayStateAnimation(PlayerState::Attack_Bow);
}

void BattleUnit::Update() { Step(app().time().deltaTime); }

void BattleUnit::Step(float dt) {
  const Engine::Vec3 t = targetPosition();
  const Engine::Vec3 d = position - t;
  // A squared distance, so the limit is about 0.00001 units. Closer than that the unit counts as
  // arrived and keeps its facing, so tiny remainders cannot turn it.
  if (d.x * d.x + d.y * d.y + d.z * d.z >= 9.9999994e-11f) {
    SetLookDirection(t);
    // k is the share of the remaining distance covered in this step, so the unit slows as it gets
    // near: a dt of 0.016 covers 16 percent. From 0.1 s upwards k is held at 1, or the unit would
    // overshoot; a negative or NaN value becomes 0.
    float k = dt * 10.0f;
    if (!(k >= 0.0f)) k = 0.0f;
    if (k > 1.0f) k = 1.0f;
    position = position + (t - position) * k;
  }
  // Move effect and base node take turns: the first is on while moving, the second while standing.
  // A unit without a move effect keeps its base node as it is.
  if (moveEffect) {
    moveEffect->SetActive(moving);
    if (baseTransform) baseTransform->SetActive(!moving);
  }
  if (!moving) {
    _currentState = PlayerState::Attack_Bow;
    PlayStateAnimation(PlayerState::Attack_Bow);
  } else if (id != UnitID::healer && id != UnitID::balloon && id != UnitID::dragon && id != UnitID::babydragon) {
    _currentState = PlayerState::run;
    PlayStateAnimation(PlayerState::run);
  }
  // Comes after the choice of state, so the time step goes to the animation just selected.
  if (sp) sp->Update(dt);
  lastPosition = position;
}

void BattleUnit::DrawWorld(Engine::Renderer& renderer) {
  const Engine::Camera& camera = app().camera();
  const float upp = camera.UnitsPerPixel();
  // World sizes are divided by this value to get pixels, so zero, a negative value or NaN must
  // stop the drawing here.
  if (!(upp > 0.0f)) return;
  const Engine::Vec2 feet = camera.WorldToScreen(position);
  // Drawn larger than the unit's footprint so a figure reads at the base's zoom.
  const float h = look.height * 1.7f / upp;
  // The lift is not enlarged as the height is. At 0.02 units per pixel the dragon is 0.80 * 1.7 /
  // 0.02 = 68 pixels tall and floats 0.9 / 0.02 = 45 pixels above its shadow.
  const float lift = look.flying / upp;
  // Shadow on the ground, under flyers too.
  const float shadow = h * (look.flying > 0.0f ? 0.28f : 0.34f);
  Engine::Art::Disc(renderer, feet, shadow, {0, 0, 0, 70}, 12);
  if (baseTransform && baseTransform->active)
    Engine::Art::Ring(renderer, feet, shadow + 1.5f, 1.5f, {255, 255, 255, 60}, 12);
  // Only units on the ground raise dust, and Step keeps the effect active only while they move.
  if (moveEffect && moveEffect->active && look.flying <= 0.0f) {
    const float side = localScale.x < 0.0f ? -1.0f : 1.0f;  // dust trails behind
    Engine::Art::Disc(renderer, {feet.x + side * h * 0.32f, feet.y - h * 0.04f}, h * 0.09f, {210, 200, 170, 130}, 8);
    Engine::Art::Disc(renderer, {feet.x + side * h * 0.5f, feet.y - h * 0.1f}, h * 0.06f, {210, 200, 170, 90}, 8);
  }
  // Screen y grows downwards, so the top edge is the feet minus lift and height. The square's
  // lower edge rests on the feet, or at the lift for a flyer.
  const Engine::Rect body{feet.x - h * 0.5f, feet.y - lift - h, h, h};
  if (sp) {
    // The figures face right; a scale of (1, 1, 1) faces left.
    sp->xScale = -localScale.x;
    sp->Draw(renderer, body);
  } else {
    // Stands in for the missing sprite at the centre of the same square; a radius of 0.4 of its
    // side keeps it inside.
    Engine::Art::Disc(renderer, {feet.x, feet.y - lift - h * 0.5f}, h * 0.4f, look.body, 14);
  }
}
