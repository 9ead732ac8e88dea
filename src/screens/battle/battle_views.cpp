/*
 * Turns what a battle reports into objects on the screen. The callbacks look up a view by database
 * id and create, animate or destroy it, while the Update methods copy positions, health and loot
 * from the battle between frames. Views are held by handles that may come back empty, so they are
 * tested before use. A unit view receives its index into the battle's list when it spawns, and
 * UpdateUnits relies on it to find the matching record. Attach has to come first, since no unit,
 * projectile or spell effect is created without the App.
 */
#include "screens/battle/battle_views.h"

#include <cmath>

#include "engine/app.h"
#include "engine/image.h"
#include "engine/scene.h"
#include "shell/shell.h"
#include "world/build_grid.h"
#include "world/building.h"
#include "world/camera_controller.h"
#include "world/ui_bar.h"
#include "world/world_seams.h"

namespace {

// Looked up on every call and may be null; the helpers then fall back to a cell size of 1 and a
// zero origin, so cells count directly as world units.
BuildGrid* HomeGrid() { return Shell::scene().screens.Get<BuildGrid>(); }

float CellSize() {
  const BuildGrid* grid = HomeGrid();
  return grid ? grid->cellSize : 1.0f;
}

Engine::Vec3 GridOrigin() {
  const BuildGrid* grid = HomeGrid();
  return grid ? grid->position() : Engine::Vec3{};
}

WorldPoint BuildingAim(Building& building) {
  Engine::Handle<Building> h(building);
  // The lambda keeps its own copy of the handle, not the reference, because the projectile may
  // still ask for the point after the building is gone; it then gets the zero vector.
  return WorldPoint{Engine::Handle<Engine::Object>(h), [h]() -> Engine::Vec3 {
                      const Building* b = h.get();
                      return b ? b->shootTarget() : Engine::Vec3{};
                    }};
}

Engine::Vec3 Normalized(Engine::Vec3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Written as a negation so that a NaN length is caught as well as a tiny one; both give the zero
  // vector instead of a division by almost nothing.
  if (!(length > 1e-6f)) return {};
  return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

BattleViews::BattleViews()
    : arrow_(std::make_unique<UI_Projectile>(ProjectileLook{ProjectileLook::Shape::arrow, {250, 240, 210, 255}, 0.4f})),
      bolt_(std::make_unique<UI_Projectile>(ProjectileLook{ProjectileLook::Shape::bolt, {255, 150, 60, 255}, 0.22f})),
      cannonball_(
          std::make_unique<UI_Projectile>(ProjectileLook{ProjectileLook::Shape::shell, {40, 40, 46, 255}, 0.2f})),
      shell_(std::make_unique<UI_Projectile>(ProjectileLook{ProjectileLook::Shape::shell, {90, 70, 50, 255}, 0.3f})),
      magic_(
          std::make_unique<UI_Projectile>(ProjectileLook{ProjectileLook::Shape::bolt, {120, 190, 255, 255}, 0.25f})) {
  // The unit templates are given raw pointers to projectiles owned by arrow_ and bolt_, so those
  // two must not be replaced while battleUnits is in use.
  battleUnits = BattleUnitTemplates::All({arrow_.get(), bolt_.get()});
}

BattleViews::~BattleViews() = default;

// The result stays owned by this object and is shared by all buildings of the kinds that map to
// it; null means the kind has no shot here.
UI_Projectile* BattleViews::DefenceProjectile(Data::BuildingID id) const {
  using Data::BuildingID;
  switch (id) {
    case BuildingID::cannon: return cannonball_.get();
    case BuildingID::archertower:
    case BuildingID::xbow:
    case BuildingID::airdefense: return arrow_.get();
    case BuildingID::mortor:
    case BuildingID::bombtower: return shell_.get();
    case BuildingID::wizardtower:
    case BuildingID::infernotower: return magic_.get();
    default: return nullptr;
  }
}

// ---- mapping

Engine::Vec3 BattleViews::BattlePositionToWorldPosotion(Battle::BattleVector2 position) {
  if (const BuildGrid* grid = HomeGrid()) return grid->GridToWorld(position.x, position.y);
  return {position.x, position.y, 0.0f};
}

Engine::Vec2 BattleViews::GetUnitBarPosition(Engine::Vec3 p) const {
  Engine::Vec3 d{}, t{};
  if (const CameraController* camera = CameraController::instanse()) {
    d = camera->planDownLeft;
    t = camera->planTopRight;
  }
  if (!app_) return {};
  // A plane without width or height, as when there is no camera controller, would divide by zero
  // below, so the camera's visible corners take its place.
  if (t.x - d.x == 0.0f || t.y - d.y == 0.0f) {
    d = app_->camera().WorldBottomLeft();
    t = app_->camera().WorldTopRight();
  }
  const Engine::Vec2 screen = app_->camera().screenSize;
  const float w = t.x - d.x, h = t.y - d.y;
  if (w == 0.0f || h == 0.0f) return {};
  // A linear map from the plane to the screen: with the plane from -10 to 10 and a screen 1280
  // wide, x = 5 gives 15 / 20 * 1280 = 960.
  return {(p.x - d.x) / w * screen.x, (p.y - d.y) / h * screen.y};
}

const BattleUnitTemplate* BattleViews::GetUnitTemplate(Data::UnitID id) const {
  // The pointer leads into battleUnits and is valid only until that vector changes.
  for (const BattleUnitTemplate& t : battleUnits)
    if (t.id == id) return &t;
  return nullptr;
}

UI_Bar* BattleViews::NewHealthBar(bool unit) {
  Engine::Widget* grid = healthBarGrid.get();
  if (!grid) return nullptr;
  auto& bar =
      grid->Add<UI_Bar>("HealthBar", unit ? Engine::Color{110, 230, 90, 255} : Engine::Color{90, 200, 255, 255});
  bar.height = unit ? 0.011f : 0.014f;
  bar.aspect = unit ? 4.5f : 6.0f;
  bar.SetRaycastTarget(false);
  if (Engine::Image* fill = bar.bar.get()) fill->SetFillAmount(1.0f);
  for (auto& text : bar.texts)
    if (Engine::Text* t = text.get()) t->Hide();
  // Stays hidden at full health; UpdateUnits shows a unit's bar once its health falls below the
  // maximum.
  bar.Hide();
  return &bar;
}

Engine::Vec3 BattleViews::UnitBarPoint(const BattleUnit& unit) {
  return unit.position + Engine::Vec3{0.0f, unit.look.flying + unit.look.height + 0.08f, 0.0f};
}

std::string BattleViews::PercentageText(double percentage) {
  // 0.505 becomes 50.5 and shows as "50%", while 0.515 becomes 51.5 and shows as "52%".
  const auto value = static_cast<float>(percentage * 100.0);
  return std::to_string(Engine::RoundToInt(value)) + "%";
}

// ---- lookups

BattleUnit* BattleViews::FindUnit(std::int64_t id) const {
  for (const auto& h : unitsOnGrid)
    if (BattleUnit* u = h.get(); u && u->databaseID() == id) return u;
  return nullptr;
}

BattleViews::BuildingOnGrid* BattleViews::FindBuilding(std::int64_t id) {
  for (BuildingOnGrid& entry : buildingsOnGrid)
    if (entry.id == id) return &entry;
  return nullptr;
}

// ---- buildings

void BattleViews::BuildingAttackCallBack(std::int64_t id, std::int64_t target) {
  BuildingOnGrid* entry = FindBuilding(id);
  if (!entry) return;
  Building* building = entry->building.get();
  if (!building) return;
  const Data::Building& record = building->data();
  // Without both a range and a projectile speed the building does not even turn toward its target;
  // the negation rejects NaN too.
  if (!(record.radius > 0.0f && record.rangedSpeed > 0.0f)) return;
  BattleUnit* unit = FindUnit(target);
  if (!unit) return;
  building->LookAt(unit->position);
  const UI_Projectile* source = building->GetProjectile();
  const std::optional<Engine::Vec3> muzzle = building->GetMuzzle();
  if (!source || !muzzle || !app_) return;
  auto& shot = app_->Create<UI_Projectile>("Projectile", source->look);
  shot.position = *muzzle;
  const Engine::Vec3 along = Normalized(unit->position - *muzzle);
  shot.rotation = UI_Projectile::LookAtTarget({along.x, along.y});
  // Speeds are in cells per second in the record, so the cell size converts them to the world
  // units the projectile moves in.
  shot.Initialize(*muzzle, unit->AimPoint(), record.rangedSpeed * CellSize(),
                  UI_Projectile::GetCutveHeight(building->id));
}

// Only the loot labels change here; the health bar follows in UpdateBuildings, which reads the
// health from the battle itself.
void BattleViews::BuildingDamageCallBack(std::int64_t, float) { UpdateLoots(); }

void BattleViews::BuildingDestroyedCallBack(std::int64_t id, double percentage) {
  // The argument only decides whether the label is rewritten; the number shown is the battle's own
  // percentage.
  if (percentage > 0.0 && battle)
    if (Engine::Text* text = labels.percentage.get()) text->SetText(PercentageText(battle->percentage));
  for (auto it = buildingsOnGrid.begin(); it != buildingsOnGrid.end(); ++it) {
    if (it->id != id) continue;
    if (Building* b = it->building.get()) b->Destroy();
    // Erasing shifts the later entries, but their index fields stay right because they count in
    // the battle's list, not in this one. The iterator is invalid from here on, hence the return.
    buildingsOnGrid.erase(it);
    return;
  }
}

void BattleViews::StarGained() {
  if (!battle) return;
  const int s = battle->stars();
  // Shows just the star that matches the current count. Stars shown earlier stay, as nothing here
  // hides them.
  Engine::Widget* star = s == 1   ? labels.star1.get()
                         : s == 2 ? labels.star2.get()
                         : s == 3 ? labels.star3.get()
                                  : nullptr;
  if (star) star->Show();
}

// ---- units

void BattleViews::UnitSpawnCallBack(std::int64_t id) {
  if (!battle) return;
  int k = -1;
  for (std::size_t i = 0; i < battle->_units.size(); ++i) {
    if (battle->_units[i].unit.databaseID == id) {
      k = static_cast<int>(i);
      break;
    }
  }
  if (k < 0) return;
  const Battle::Unit& u = battle->_units[static_cast<std::size_t>(k)];
  const BattleUnitTemplate* source = GetUnitTemplate(u.unit.id);
  if (!source || !app_) return;
  auto& view = app_->Create<BattleUnit>("BattleUnit", *source);
  const Engine::Vec3 local = BattlePositionToWorldPosotion(u.positionOnGrid());
  view.position = GridOrigin() + local;
  // Starting with the target at the spawn point keeps the view from easing across the map from the
  // zero vector, its default target.
  view.positionTarget = local;
  view.Initialize(k, u.unit.databaseID, u.unit);
  if (UI_Bar* bar = NewHealthBar(true)) view.healthBar = bar;
  unitsOnGrid.emplace_back(&view);
}

void BattleViews::UnitAttackCallBack(std::int64_t id, std::int64_t target) {
  BattleUnit* unit = FindUnit(id);
  if (!unit) return;
  Building* building = nullptr;
  for (const BuildingOnGrid& entry : buildingsOnGrid) {
    if (Building* b = entry.building.get(); b && b->databaseID() == target) {
      building = b;
      break;
    }
  }
  if (!building) {
    // With no building found for the target, the unit still plays its attack, but without a
    // direction or a projectile.
    unit->Attack();
    return;
  }
  // A unit lacking any of these, such as a melee one, skips the projectile and only plays the
  // attack toward the building.
  if (app_ && unit->projectileTemplate && unit->shootPoint && unit->data.attackRange > 0.0f &&
      unit->data.rangedSpeed > 0.0f) {
    auto& shot = app_->Create<UI_Projectile>("Projectile", unit->projectileTemplate->look);
    shot.Initialize(unit->ShootPointWorld(), BuildingAim(*building), unit->data.rangedSpeed * CellSize(), 0.0f);
  }
  // The middle of the footprint: the object's own position is its bottom corner.
  unit->Attack(building->shootTarget());
}

void BattleViews::UnitDiedCallBack(std::int64_t id) {
  for (auto it = unitsOnGrid.begin(); it != unitsOnGrid.end(); ++it) {
    BattleUnit* unit = it->get();
    if (!unit || unit->databaseID() != id) continue;
    if (UI_Bar* bar = unit->healthBar.get()) bar->Destroy();
    unit->Destroy();
    unitsOnGrid.erase(it);
    return;
  }
}

// Damage and healing need no work here, because UpdateUnits reads the current health between
// frames and sets the bar from it.
void BattleViews::UnitDamageCallBack(std::int64_t, float) {}
void BattleViews::UnitHealCallBack(std::int64_t, float) {}
void BattleViews::UnitTargetSelectedCallBack(std::int64_t) {}

// ---- spells

void BattleViews::SpellSpawnCallBack(std::int64_t databaseID, Data::SpellID id, Battle::BattleVector2 target,
                                     float radius) {
  if (!app_) return;
  auto& effect = app_->Create<UI_SpellEffect>("SpellEffect");
  effect.position = GridOrigin() + BattlePositionToWorldPosotion(target);
  effect.Initialize(id, databaseID, radius * CellSize());
  spellEffects.emplace_back(&effect);
}

void BattleViews::SpellPalseCallBack(std::int64_t id) {
  for (const auto& h : spellEffects) {
    if (UI_SpellEffect* e = h.get(); e && e->DatabaseID() == id) {
      e->Pulse();
      return;
    }
  }
}

void BattleViews::SpellEndCallBack(std::int64_t id) {
  for (auto it = spellEffects.begin(); it != spellEffects.end(); ++it) {
    UI_SpellEffect* e = it->get();
    if (!e || e->DatabaseID() != id) continue;
    e->End();
    spellEffects.erase(it);
    return;
  }
}

void BattleViews::ClearSpellEffects() {
  // The list is moved out first, so that a change to spellEffects while the effects end cannot
  // disturb the loop. The clear matters because a moved-from vector is not guaranteed to be empty.
  const auto effects = std::move(spellEffects);
  spellEffects.clear();
  for (const auto& h : effects)
    if (UI_SpellEffect* e = h.get()) e->End();
}

// ---- between frames

void BattleViews::UpdateLoots() {
  if (!battle) return;
  const Battle::LootedResources loot = battle->GetlootedResources();
  auto set = [](const Engine::Handle<Engine::Text>& label, std::int32_t lootable, std::int32_t looted) {
    // Shows what is left to take: 1200 lootable with 450 looted gives "750". Widening to 64 bits
    // first keeps the subtraction from overflowing.
    if (Engine::Text* text = label.get())
      text->SetText(std::to_string(static_cast<std::int64_t>(lootable) - static_cast<std::int64_t>(looted)));
  };
  set(labels.lootGold, loot.lootableGold, loot.lootedGold);
  set(labels.lootElixir, loot.lootableElixir, loot.lootedElixir);
  set(labels.lootDark, loot.lootableDark, loot.lootedDark);
}

void BattleViews::UpdateUnits() {
  if (!battle) return;
  for (const auto& h : unitsOnGrid) {
    BattleUnit* view = h.get();
    if (!view || view->index() < 0 || view->index() >= static_cast<int>(battle->_units.size())) continue;
    const Battle::Unit& u = battle->_units[static_cast<std::size_t>(view->index())];
    // A dead unit keeps its last target and bar until UnitDiedCallBack removes the view.
    if (!(u.health > 0.0f)) continue;
    view->moving = u.moving;
    view->positionTarget = BattlePositionToWorldPosotion(u.positionOnGrid());
    UI_Bar* bar = view->healthBar.get();
    if (!bar) continue;
    // The maximum comes from the record stored in the view, the current health from the battle: 30
    // of 120 fills the bar to 0.25. A unit healed back to full has its bar hidden again.
    if (u.health < static_cast<float>(view->data.health)) {
      bar->Show();
      if (Engine::Image* fill = bar->bar.get()) fill->SetFillAmount(u.health / static_cast<float>(view->data.health));
      bar->SetAnchoredPosition(GetUnitBarPosition(UnitBarPoint(*view)));
    } else {
      bar->Hide();
    }
  }
}

// Above the building's level label with a gap, so that neither hides the
// other (the bar's middle, measured from the lower left of the screen).
Engine::Vec2 BattleViews::BuildingBarPoint(const Building& building, const BuildGrid& grid, const UI_Bar& bar) const {
  // Uses app_ without a test, so the caller must have checked it, as UpdateBuildings does.
  const Engine::Camera& camera = app_->camera();
  const Engine::Vec2 top = building.LabelOnRoof(camera, grid).top();
  const float h = bar.ScreenRect().h;
  // The label's top is measured downward and the result upward: on a screen 720 high, a top at 200
  // and a bar 10 high give 720 - (200 - 3 - 5) = 528.
  return {top.x, camera.screenSize.y - (top.y - 3.0f - h * 0.5f)};
}

void BattleViews::UpdateBuildings() {
  if (!battle) return;
  const BuildGrid* grid = HomeGrid();
  for (const BuildingOnGrid& entry : buildingsOnGrid) {
    Building* building = entry.building.get();
    if (!building || entry.index < 0 || entry.index >= static_cast<int>(battle->_buildings.size())) continue;
    const Battle::Building& b = battle->_buildings[static_cast<std::size_t>(entry.index)];
    // Buildings at full health or already destroyed are passed over, leaving their bars as they
    // were.
    if (!(b.health > 0.0f && b.health < static_cast<float>(b.building.health))) continue;
    UI_Bar* bar = building->healthBar.get();
    if (!bar) continue;
    bar->Show();
    if (Engine::Image* fill = bar->bar.get()) fill->SetFillAmount(b.health / static_cast<float>(b.building.health));
    if (grid && app_) bar->SetAnchoredPosition(BuildingBarPoint(*building, *grid, *bar));
  }
}

// ---- clearing

void BattleViews::ClearBuildingsOnGrid() {
  // The list holds only handles, so clearing it alone would leave the buildings on the screen;
  // each one has to be destroyed first.
  for (const BuildingOnGrid& entry : buildingsOnGrid)
    if (Building* b = entry.building.get()) b->Destroy();
  buildingsOnGrid.clear();
}

void BattleViews::ClearUnitsOnGrid() {
  for (const auto& h : unitsOnGrid)
    if (BattleUnit* u = h.get()) u->Destroy();
  unitsOnGrid.clear();
}
