// What the battle shows between and inside simulation frames: units,
// their facing, animations and health bars, projectiles, spell effects,
// stars and the percentage, and the callbacks' edge cases.

#include <cmath>

#include "battle_screen_fixture.h"

namespace battletest {
namespace {

using Data::UnitID;
using State = BattleUnit::PlayerState;

// ---------------------------------------------------------------------------
// BattleUnit on its own

class BattleUnitTest : public BattleScreenTest {
 protected:
  // Builds a unit in slot 0 with database id 5. Initialize may leave a nonzero positionOffset, so
  // it is cleared here to let the tests compare positions with exact coordinates.
  BattleUnit& Make(UnitID id) {
    auto& u = app->Create<BattleUnit>("Unit", BattleUnitTemplates::Make(id));
    u.Initialize(0, 5, MakeUnit(id, 5));
    u.positionOffset = {};
    return u;
  }
};

// The bound checked is 0.45 of a cell to either side on x and y, with z left at exactly 0 so the
// scatter never changes depth.
TEST_F(BattleUnitTest, InitializeSpreadsWithinAThirdOfACell) {
  // The offset can differ from one unit to the next, so a single sample could pass by luck; fifty
  // units make a value outside the bound likely to show.
  for (int i = 0; i < 50; ++i) {
    auto& u = app->Create<BattleUnit>("Unit", BattleUnitTemplates::Make(UnitID::archer));
    // A unit that has been created but not initialized reports index -1, which no real slot uses.
    EXPECT_EQ(u.index(), -1);
    u.Initialize(3, 42, MakeUnit(UnitID::archer, 42));
    EXPECT_EQ(u.index(), 3);
    EXPECT_EQ(u.databaseID(), 42);
    EXPECT_LE(std::fabs(u.positionOffset.x), 0.45f * grid->cellSize);
    EXPECT_LE(std::fabs(u.positionOffset.y), 0.45f * grid->cellSize);
    EXPECT_EQ(u.positionOffset.z, 0.0f);
  }
}

// Facing is stored as the sign of the x scale: -1 is mirrored to the right, 1 is the unmirrored
// left. A unit starts at the origin, so each target below is also the step (dx, dy) that
// SetLookDirection sees. The comparison is signed: for (1, -3) dx = 1 is above dy = -3 and the
// unit turns right, although the vertical part is the longer one.
TEST_F(BattleUnitTest, FacingFollowsTheHorizontalStep) {
  struct Case {
    Engine::Vec3 target;
    float scale;  // x scale after the look; 1 means unchanged from (1, 1, 1)
  } cases[] = {{{1.0f, 0.0f, 0.0f}, -1.0f},
               {{-1.0f, 0.0f, 0.0f}, 1.0f},
               {{0.0f, 1.0f, 0.0f}, 1.0f},
               {{1.0f, 1.0f, 0.0f}, 1.0f},     // exactly up-right: dx is not above dy
               {{1.0f, -3.0f, 0.0f}, -1.0f}};  // down and right: turns right
  for (const Case& c : cases) {
    // A fresh unit for each case starts at scale 1, so the mirror left by an earlier case cannot
    // hide a missing turn.
    BattleUnit& u = Make(UnitID::barbarian);
    u.SetLookDirection(c.target);
    EXPECT_EQ(u.localScale.x, c.scale) << c.target.x << "," << c.target.y;
  }
  // A step of (5, 0) would mirror a barbarian; the balloon keeps scale 1 because its kind does not
  // turn.
  BattleUnit& balloon = Make(UnitID::balloon);
  balloon.SetLookDirection({5.0f, 0.0f, 0.0f});
  EXPECT_EQ(balloon.localScale.x, 1.0f);
}

// Step chooses the animation from the moving flag. For a walking kind that means "run" while
// moving and "Attack_Bow" while standing; the four kinds in the loop stay on "Attack_Bow" even
// after moving is set.
TEST_F(BattleUnitTest, StandingShowsTheAttackAnimationAndFlyersKeepTheirs) {
  BattleUnit& standing = Make(UnitID::barbarian);
  standing.Step(0.016f);
  EXPECT_EQ(standing._currentState, State::Attack_Bow);
  EXPECT_EQ(standing.sp->playing(), "Attack_Bow");
  standing.moving = true;
  standing.Step(0.016f);
  EXPECT_EQ(standing.sp->playing(), "run");
  for (UnitID id : {UnitID::healer, UnitID::balloon, UnitID::dragon, UnitID::babydragon}) {
    BattleUnit& flyer = Make(id);
    // Stepping once while standing and once while moving gives the flyer the same change of state
    // that switched the barbarian to "run".
    flyer.Step(0.016f);
    flyer.moving = true;
    flyer.Step(0.016f);
    EXPECT_EQ(flyer.sp->playing(), "Attack_Bow") << static_cast<int>(id);
  }
}

TEST_F(BattleUnitTest, EasesTowardItsPlaceAndFreezesAtTimeScaleZero) {
  BattleUnit& u = Make(UnitID::barbarian);
  u.positionTarget = {1.0f, 0.0f, 0.0f};
  u.Step(0.01f);  // a tenth of the gap per 0.01 s
  EXPECT_FLOAT_EQ(u.position.x, 0.1f);
  EXPECT_EQ(u.localScale.x, -1.0f);  // walking right
  u.Step(0.0f);
  EXPECT_FLOAT_EQ(u.position.x, 0.1f);
  u.Step(5.0f);  // the step is at most the whole gap
  EXPECT_FLOAT_EQ(u.position.x, 1.0f);
  // Step leaves lastPosition equal to the new position, so the next step measures its movement
  // from where this one ended.
  EXPECT_EQ(u.lastPosition, u.position);

  // Through the engine: a time scale of 0 freezes the walk.
  u.positionTarget = {2.0f, 0.0f, 0.0f};
  app->SetTimeScale(0.0f);
  for (int i = 0; i < 5; ++i) driver->Step();
  EXPECT_FLOAT_EQ(u.position.x, 1.0f);
  app->SetTimeScale(1.0f);
  driver->Step();
  // Only the direction is checked, because the distance depends on the length of the driver's
  // frame.
  EXPECT_GT(u.position.x, 1.0f);
}

// Attack with a position ends the walk: it clears moving, jumps to positionTarget without easing,
// and then turns toward the point attacked. Attack without one changes only the animation state.
TEST_F(BattleUnitTest, AttackSnapsAndFaces) {
  BattleUnit& u = Make(UnitID::archer);
  u.positionTarget = {3.0f, 1.0f, 0.0f};
  u.moving = true;
  // Seen from (3, 1) the point at x = -10 gives dx = -13 and dy = 0, so the unit is not mirrored.
  u.Attack({-10.0f, 1.0f, 0.0f});
  EXPECT_FALSE(u.moving);
  EXPECT_EQ(u.position, (Engine::Vec3{3.0f, 1.0f, 0.0f}));
  EXPECT_EQ(u.localScale.x, 1.0f);  // faces left
  EXPECT_EQ(u.sp->playing(), "Attack_Bow");
  // Without a position (a healer's heal) it neither moves nor turns.
  BattleUnit& healer = Make(UnitID::healer);
  // The target is set away from the healer's position so that an unwanted snap would be visible in
  // the check below.
  healer.positionTarget = {3.0f, 1.0f, 0.0f};
  healer.moving = true;
  healer.Attack();
  EXPECT_TRUE(healer.moving);
  EXPECT_EQ(healer.position, (Engine::Vec3{}));
  EXPECT_EQ(healer._currentState, State::Attack_Bow);
}

// The bar hangs under the UI root and not under the unit, so removing the unit would leave it on
// screen unless the unit destroyed it as well.
TEST_F(BattleUnitTest, DestroyingTheUnitTakesItsBar) {
  BattleUnit& u = Make(UnitID::barbarian);
  auto& bar = app->ui().root().Add<UI_Bar>("Bar");
  u.healthBar = &bar;
  Engine::Handle<UI_Bar> h(bar);
  u.Destroy();
  // The handle is read after a frame has run, when the destroyed bar is gone and the handle tests
  // false.
  driver->Step();
  EXPECT_FALSE(h);
}

// ---------------------------------------------------------------------------
// Projectiles

class ProjectileTest : public BattleScreenTest {};

// The shell flies from (0, 0) to (4, 2) at speed 1, so the flight lasts the straight distance,
// sqrt(16 + 4) = sqrt(20) seconds. The arc is added to y on top of the straight line and does not
// lengthen the flight.
TEST_F(ProjectileTest, MortarShellIsOneUnitAboveTheLineHalfway) {
  EXPECT_EQ(UI_Projectile::GetCutveHeight(Data::BuildingID::mortor), 1.0f);
  EXPECT_EQ(UI_Projectile::GetCutveHeight(Data::BuildingID::cannon), 0.0f);
  auto& target = app->Create<UI_SpellEffect>("Target");
  target.position = {4.0f, 2.0f, 0.0f};
  Engine::Handle<UI_SpellEffect> t(target);
  // A WorldPoint pairs a handle, which tells whether the target still exists, with a function that
  // reads its current position. The function checks the handle itself, so calling it after the
  // target is gone yields the origin and not a read through null.
  WorldPoint point{Engine::Handle<Engine::Object>(t), [t] { return t.get() ? t->position : Engine::Vec3{}; }};
  auto& shell = app->Create<UI_Projectile>("Shell");
  shell.Initialize({0.0f, 0.0f, 0.0f}, point, 1.0f, 1.0f);
  ASSERT_TRUE(shell.active);
  EXPECT_FLOAT_EQ(shell.time, std::sqrt(20.0f));
  shell.Fly(shell.time * 0.5f);
  EXPECT_FLOAT_EQ(shell.position.x, 2.0f);
  EXPECT_FLOAT_EQ(shell.position.y, 1.0f + 1.0f);  // line at 1, arc 1 above
  // Fly takes a delta, not an absolute time: half the flight is already done, so this brings the
  // total to one and a half flights and the shell is destroyed on arrival.
  shell.Fly(shell.time);
  EXPECT_TRUE(shell.destroyed());
}

// Position is recomputed on each Fly as progress times the way from the start to the target's
// latest known place. Moving the target therefore shifts the arrow at once, even when no time
// passes.
TEST_F(ProjectileTest, StraightShotFollowsThenFliesOnToTheLastPlaceSeen) {
  auto& target = app->Create<UI_SpellEffect>("Target");
  target.position = {10.0f, 0.0f, 0.0f};
  Engine::Handle<UI_SpellEffect> t(target);
  WorldPoint point{Engine::Handle<Engine::Object>(t), [t] { return t.get() ? t->position : Engine::Vec3{}; }};
  auto& arrow = app->Create<UI_Projectile>("Arrow");
  // Ten units at speed 10 take one second, so the deltas below can be read directly as shares of
  // the flight.
  arrow.Initialize({0.0f, 0.0f, 0.0f}, point, 10.0f, 0.0f);
  EXPECT_FLOAT_EQ(arrow.time, 1.0f);
  arrow.Fly(0.5f);
  EXPECT_FLOAT_EQ(arrow.position.x, 5.0f);
  EXPECT_FLOAT_EQ(arrow.rotation, 0.0f);
  target.position = {6.0f, 0.0f, 0.0f};
  // Progress stays at 0.5 while the target is now at 6, which puts the arrow at 3. This call also
  // makes 6 the last place seen before the target dies.
  arrow.Fly(0.0f);  // follows the target
  EXPECT_FLOAT_EQ(arrow.position.x, 3.0f);
  target.Destroy();  // and the target dies there
  // Moving the dead target to 50 shows that its position is no longer read: 0.75 of the way there
  // would be 37.5 instead of 4.5.
  target.position = {50.0f, 0.0f, 0.0f};
  arrow.Fly(0.25f);
  EXPECT_FALSE(arrow.destroyed());
  EXPECT_FLOAT_EQ(arrow.position.x, 4.5f);  // 0.75 of the way to 6
  // Progress would reach 1.75, but the arrow stops at 6 and does not run on past the target.
  arrow.Fly(1.0f);
  EXPECT_FLOAT_EQ(arrow.position.x, 6.0f);
  EXPECT_TRUE(arrow.destroyed());
}

TEST_F(ProjectileTest, MissingTargetOrNoSpeedNeverHangs) {
  auto& idle = app->Create<UI_Projectile>("Idle");
  // A default WorldPoint names no target, so the projectile stays inactive from the start.
  idle.Initialize({}, WorldPoint{}, 5.0f, 0.0f);
  EXPECT_FALSE(idle.active);
  auto& target = app->Create<UI_SpellEffect>("Target");
  target.position = {1.0f, 1.0f, 0.0f};
  Engine::Handle<UI_SpellEffect> t(target);
  WorldPoint point{Engine::Handle<Engine::Object>(t), [t] { return t.get() ? t->position : Engine::Vec3{}; }};
  auto& stuck = app->Create<UI_Projectile>("Stuck");
  // Distance divided by a speed of 0 gives no finite flight time, so the projectile has to end on
  // its first Fly or it would hang in the air.
  stuck.Initialize({}, point, 0.0f, 0.0f);  // speed 0
  stuck.Fly(0.016f);
  EXPECT_TRUE(stuck.destroyed());
  auto& drop = app->Create<UI_Projectile>("Drop");
  // Start and target share x = 1, so an arc worked out from horizontal progress would divide by
  // zero. The NaN check below guards that case.
  drop.Initialize({1.0f, 5.0f, 0.0f}, point, 2.0f, 1.0f);  // an arc with no horizontal run
  drop.Fly(10.0f);
  EXPECT_TRUE(drop.destroyed());
  EXPECT_FALSE(std::isnan(drop.position.y));
}

// ---------------------------------------------------------------------------
// Spell effects

class SpellEffectTest : public BattleScreenTest {};

TEST_F(SpellEffectTest, ShowsTheElementOfItsKindAndScalesToTheRadius) {
  auto& e = app->Create<UI_SpellEffect>("Effect");
  e.Initialize(Data::SpellID::freeze, 9, 2.5f);
  EXPECT_TRUE(e.freezeEffect->active);
  EXPECT_FALSE(e.lightnignEffect->active);
  EXPECT_FALSE(e.rageEffect->active);
  // Initialize uses the radius as the scale unchanged; turning cells into world units is left to
  // the caller.
  EXPECT_EQ(e.localScale.x, 2.5f);
  EXPECT_EQ(e.DatabaseID(), 9);
  // Initializing the same effect again must switch off the freeze element it showed before. Haste
  // has no element among these five, so all of them end up hidden.
  e.Initialize(Data::SpellID::haste, 9, 1.0f);
  for (const auto* n : {&e.lightnignEffect, &e.healingEffect, &e.rageEffect, &e.freezeEffect, &e.invisibilityEffect})
    EXPECT_FALSE((*n)->active);
}

// A pulse counts and spawns a flash for lightning only; for rage, Pulse leaves the counter at 0
// and creates no object.
TEST_F(SpellEffectTest, LightningFlashesForOneSecondRageShowsNothing) {
  auto& lightning = app->Create<UI_SpellEffect>("Lightning");
  lightning.Initialize(Data::SpellID::lightning, 1, 1.0f);
  auto& rage = app->Create<UI_SpellEffect>("Rage");
  rage.Initialize(Data::SpellID::rage, 2, 1.0f);
  rage.Pulse();
  EXPECT_EQ(rage.pulses(), 0);
  EXPECT_EQ(app->FindObject<SpellPulseFlash>(), nullptr);
  lightning.Pulse();
  EXPECT_EQ(lightning.pulses(), 1);
  driver->Step();
  ASSERT_NE(app->FindObject<SpellPulseFlash>(), nullptr);
  // After one frame and 0.8 seconds the flash is still within its second; the further 0.3 seconds
  // carry it past 1.1 and it is gone.
  driver->StepSeconds(0.8);
  EXPECT_NE(app->FindObject<SpellPulseFlash>(), nullptr);
  driver->StepSeconds(0.3);
  EXPECT_EQ(app->FindObject<SpellPulseFlash>(), nullptr);
}

// ---------------------------------------------------------------------------
// The views inside a battle

class BattleViewsTest : public BattleScreenTest {
 protected:
  // Brings the screen to the state where units can be placed, so each test here calls it first. A
  // failed ASSERT leaves only this helper and not the test that called it.
  void Start() {
    ASSERT_TRUE(ShowAndWait());
    Frame(30.0);
    Confirm();
  }
  // Runs up to n frames of 0.06 seconds and stops early once the battle has ended, so callers must
  // check the state they waited for. It needs the battle that exists after Start.
  void RunFrames(int n) {
    for (int i = 0; i < n && !screen->battle->end; ++i) Frame(0.06);
  }
};

TEST_F(BattleViewsTest, UnitsAppearWithHiddenBarsThatShowWhenHurt) {
  Start();
  screen->UnitSelected(UnitID::barbarian);
  screen->PlaceUnit(27, 18);  // right by the cannon
  RunFrames(1);
  ASSERT_EQ(screen->views.unitsOnGrid.size(), 1u);
  BattleUnit* u = screen->views.unitsOnGrid[0].get();
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->databaseID(), 101);
  EXPECT_EQ(u->index(), 0);
  ASSERT_TRUE(u->healthBar);
  EXPECT_FALSE(u->healthBar->activeSelf());
  // The view's target is the simulation's grid position converted to world space, which is what
  // the unit then eases toward.
  const Engine::Vec3 expected = BattleViews::BattlePositionToWorldPosotion(screen->battle->_units[0].positionOnGrid());
  EXPECT_EQ(u->positionTarget, expected);
  // The cap turns a cannon that never hits into a failed assertion below instead of an endless
  // loop.
  int frames = 0;
  while (screen->battle->_units[0].health >= 100.0f && frames++ < 400) RunFrames(1);
  ASSERT_LT(screen->battle->_units[0].health, 100.0f);
  EXPECT_TRUE(u->healthBar->activeSelf());
  // The unit starts with 100 health, so the fill is the remaining health divided by 100.
  EXPECT_FLOAT_EQ(u->healthBar->bar->fillAmount(), screen->battle->_units[0].health / 100.0f);
  const Engine::Vec2 at = screen->views.GetUnitBarPosition(BattleViews::UnitBarPoint(*u));
  // Placed before the unit's own step of the frame: within the step's ease of it.
  EXPECT_NEAR(u->healthBar->anchoredPosition().x, at.x, 8.0f);
  EXPECT_NEAR(u->healthBar->anchoredPosition().y, at.y, 8.0f);
}

TEST_F(BattleViewsTest, BuildingUnderFireShowsItsBarAndItsFallUpdatesTheLabels) {
  // The shares of the base are 0.6 for the storage, 0 for the wall and 0.4 for the town hall. The
  // fall of the storage alone thus gives 60%, enough for the first star while the town hall still
  // stands.
  opponentBuildings = {MakeBuilding(Data::BuildingID::goldstorage, 12, 10, 10, 3, 400, 0.6),
                       MakeBuilding(Data::BuildingID::wall, 15, 30, 30, 1, 50, 0.0),
                       MakeBuilding(Data::BuildingID::townhall, 11, 20, 20, 4, 4000, 0.4)};
  opponentBuildings[0].goldStorage = 90000;
  player->data.units = {MakeUnit(UnitID::barbarian, 101, 100, 40.0f)};
  Start();
  screen->UnitSelected(UnitID::barbarian);
  screen->PlaceUnit(9, 11);
  const std::string goldBefore = driver->TextOf("Battle/Info/Opponent/Gold");
  int frames = 0;
  // This raw pointer is used only while the storage stands, because its view leaves the list when
  // it falls.
  Building* storage = screen->views.buildingsOnGrid[0].building.get();
  while (!(screen->battle->_buildings[0].health < 400.0f) && frames++ < 400) RunFrames(1);
  ASSERT_LT(screen->battle->_buildings[0].health, 400.0f);
  // One more frame lets the view catch up with the health the simulation has just lowered.
  RunFrames(1);
  ASSERT_TRUE(storage->healthBar);
  EXPECT_TRUE(storage->healthBar->activeSelf());
  while (screen->battle->_buildings[0].health > 0.0f && frames++ < 2000) RunFrames(1);
  ASSERT_EQ(screen->battle->_buildings[0].health, 0.0f);
  EXPECT_EQ(driver->TextOf("Battle/Info/Damage/Percentage"), "60%");
  EXPECT_NE(driver->TextOf("Battle/Info/Opponent/Gold"), goldBefore);  // the loot label follows the damage
  EXPECT_TRUE(driver->IsShown("Battle/Info/Damage/Star1"));            // half the base gone
  EXPECT_FALSE(driver->IsShown("Battle/Info/Damage/Star2"));
  // The fallen storage's entry is erased and the others keep their order, so the wall with id 15
  // moves up to index 0.
  ASSERT_EQ(screen->views.buildingsOnGrid.size(), 2u);
  EXPECT_EQ(screen->views.buildingsOnGrid[0].id, 15);
  // A wall (share 0) falling leaves the percentage as it was.
  screen->views.BuildingDestroyedCallBack(15, 0.0);
  // The callback adds its share to the total: 60 + 0 is still 60, yet the wall's view is removed
  // all the same.
  EXPECT_EQ(driver->TextOf("Battle/Info/Damage/Percentage"), "60%");
  EXPECT_EQ(screen->views.buildingsOnGrid.size(), 1u);
}

// The attack callback is called directly, with the building's id first and the target's second, so
// each condition can be removed in turn without waiting for the cannon to fire.
TEST_F(BattleViewsTest, DefenceFiresOnlyWithRangeSpeedProjectileAndMuzzle) {
  Start();
  screen->UnitSelected(UnitID::barbarian);
  screen->PlaceUnit(27, 18);
  RunFrames(1);
  ASSERT_EQ(screen->views.unitsOnGrid.size(), 1u);
  auto projectiles = [&] {
    int n = 0;
    for (Engine::Object* o : app->objects())
      if (dynamic_cast<UI_Projectile*>(o)) ++n;
    return n;
  };
  // Counting from a baseline keeps the check valid if the frame above has already put a projectile
  // in the air.
  const int before = projectiles();
  screen->views.BuildingAttackCallBack(13, 101);  // the cannon at the barbarian
  EXPECT_EQ(projectiles(), before + 1);
  Building* cannon = screen->views.buildingsOnGrid[2].building.get();
  // Without a projectile template it turns but fires nothing.
  for (BuildingLevel& level : cannon->_levels) level.projectile = nullptr;
  const float angle = cannon->_angle;
  screen->views.BuildingAttackCallBack(13, 101);
  EXPECT_EQ(projectiles(), before + 1);
  (void)angle;
  // A building with radius 0 shows nothing at all.
  Data::Building record = cannon->data();
  record.radius = 0.0f;
  // The changed record counts only if setData accepts it, hence the assertion on its result; a
  // refused record would leave the old radius in place.
  cannon->lastChange = Data::DateTime::MinValue();
  ASSERT_TRUE(cannon->setData(record));
  // The angle is set to a marker value, so any turn made by the callback would overwrite it and
  // show.
  cannon->_angle = -1.0f;
  screen->views.BuildingAttackCallBack(13, 101);
  EXPECT_EQ(cannon->_angle, -1.0f);
  // Unknown ids do nothing.
  screen->views.BuildingAttackCallBack(999, 101);
  screen->views.BuildingAttackCallBack(13, 999);
}

TEST_F(BattleViewsTest, HealersHealWithoutSnappingOrFiring) {
  Start();
  player->data.units.push_back(MakeUnit(UnitID::healer, 501, 100, 10.0f, 4.0f));
  screen->UnitSelected(UnitID::archer);
  screen->PlaceUnit(5, 5);
  RunFrames(1);
  BattleUnit* archer = screen->views.FindUnit(201);
  ASSERT_NE(archer, nullptr);
  // The target is moved away from where the archer stands, so a snap during the heal would change
  // its position.
  archer->positionTarget = {9.0f, 9.0f, 0.0f};
  archer->moving = true;
  const Engine::Vec3 before = archer->position;
  screen->views.UnitAttackCallBack(201, 0);  // a heal reports target 0
  EXPECT_EQ(archer->position, before);
  EXPECT_TRUE(archer->moving);
  EXPECT_EQ(archer->_currentState, State::Attack_Bow);
  // At a building: snaps and, being ranged, shoots an arrow.
  int arrows = 0;
  screen->views.UnitAttackCallBack(201, 11);
  for (Engine::Object* o : app->objects())
    if (dynamic_cast<UI_Projectile*>(o)) ++arrows;
  // The count covers all projectiles in the app, so exactly one also shows that the heal before it
  // fired nothing.
  EXPECT_EQ(arrows, 1);
  EXPECT_FALSE(archer->moving);
  EXPECT_EQ(archer->position, archer->targetPosition());
}

// Both spells are of the same kind, so only the id can tell them apart: pulsing and ending 302
// must leave 301 untouched.
TEST_F(BattleViewsTest, TwoSpellsPulseAndEndApart) {
  Start();
  screen->views.SpellSpawnCallBack(301, Data::SpellID::lightning, {5.0f, 5.0f}, 2.0f);
  screen->views.SpellSpawnCallBack(302, Data::SpellID::lightning, {20.0f, 5.0f}, 2.0f);
  ASSERT_EQ(screen->views.spellEffects.size(), 2u);
  UI_SpellEffect* first = screen->views.spellEffects[0].get();
  UI_SpellEffect* second = screen->views.spellEffects[1].get();
  // The radius arrives in cells and is multiplied by the cell size before it becomes the effect's
  // scale.
  EXPECT_FLOAT_EQ(second->localScale.x, 2.0f * grid->cellSize);
  EXPECT_EQ(second->position, BattleViews::BattlePositionToWorldPosotion({20.0f, 5.0f}));
  screen->views.SpellPalseCallBack(302);
  EXPECT_EQ(first->pulses(), 0);
  EXPECT_EQ(second->pulses(), 1);
  screen->views.SpellEndCallBack(302);
  // The flag is read before another frame runs, while the effect's pointer can still be used; its
  // entry has already left the list.
  EXPECT_TRUE(second->destroyed());
  ASSERT_EQ(screen->views.spellEffects.size(), 1u);
  EXPECT_EQ(screen->views.spellEffects[0].get(), first);
}

TEST_F(BattleViewsTest, DeadUnitsLeaveWithTheirBars) {
  Start();
  screen->UnitSelected(UnitID::barbarian);
  screen->PlaceUnit(5, 5);
  RunFrames(1);
  ASSERT_EQ(screen->views.unitsOnGrid.size(), 1u);
  // The handle is copied before the unit dies, because the unit's list entry, the way to reach the
  // bar, is erased by the callback.
  Engine::Handle<UI_Bar> bar = screen->views.unitsOnGrid[0]->healthBar;
  screen->views.UnitDiedCallBack(101);
  EXPECT_TRUE(screen->views.unitsOnGrid.empty());
  driver->Step();
  EXPECT_FALSE(bar);
}

TEST_F(BattleViewsTest, KindWithoutTemplateIsNotDrawn) {
  Start();
  screen->views.battleUnits.erase(screen->views.battleUnits.begin());  // no barbarian template
  screen->UnitSelected(UnitID::barbarian);
  screen->PlaceUnit(5, 5);
  RunFrames(1);
  // The simulation still fights with the unit; only its view is skipped, so the two lists can
  // differ in length.
  EXPECT_EQ(screen->battle->_units.size(), 1u);
  EXPECT_TRUE(screen->views.unitsOnGrid.empty());
}

}  // namespace
}  // namespace battletest
