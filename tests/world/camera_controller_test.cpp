// CameraController: bounds, zoom scale, wheel and pinch zoom, panning, the
// screen corners, and the tap dispatch (widgets, the options bar,
// selection, battle deployment, the war layout and scout views).

#include "data/formulas.h"
#include "world_fixture.h"

namespace worldtest {
namespace {

using Data::BuildingID;
using Kind = Seams::BuildingOptions::ButtonKind;

// Shared ground for the tests below: a 2000 by 1000 pixel screen, so aspect 2, and a camera that
// starts at zoom 5. Points handed to the driver have y down, while world y goes up. The fake
// windows carry an active flag that tests switch to decide which screen counts as shown.
class CameraTest : public WorldTest {
 protected:
  // Writes the grid's extents without calling AdjustBounds, so they count only from the camera's
  // next clamp. Tests that pass 100 on all four sides do it to keep the limits far from the rig,
  // so that zoom and pan results are exact.
  void Extents(float right, float left, float up, float down) {
    grid->right = right;
    grid->left = left;
    grid->up = up;
    grid->down = down;
  }
  // Reads the rig, which jumps at once to where input puts it. The engine camera trails behind it
  // over several frames, so pan tests compare this position instead.
  Engine::Vec3 Root() const { return camera->_root.position(); }
  // Counts over the whole effects log, so the result is a running total for the test and not the
  // clicks since the last call.
  int Clicks() {
    int n = 0;
    for (const std::string& e : Effects()) n += e == "click";
    return n;
  }
};

// ---- bounds and zoom

TEST_F(CameraTest, BoundsClampTheZoomToWhatTheAreaCanShow) {
  struct Case {
    // The aspect is 2, so a zoom z shows 2z of height and 4z of width. In the first row the width
    // is 10 + 10 = 20 and zoom 6 needs 24, so the zoom drops to 20 / 4 = 5.
    float right, left, up, down, zoom, expected;
  } cases[] = {
      {10, 10, 10, 10, 6, 5},         // the horizontal test decides: 20 < 2 * 6 * 2
      {11, 11, 5, 5, 6, 5.5f},        // step 2 gives 5, step 3 gives 5.5, which stays
      {100, 100, 100, 100, 0.2f, 1},  // below the smallest zoom
      {100, 100, 100, 100, 40, 10},   // above the largest
      {100, 100, 100, 100, 4, 4},
  };
  for (const Case& c : cases) {
    Extents(c.right, c.left, c.up, c.down);
    camera->_zoom = c.zoom;
    camera->AdjustBounds();
    EXPECT_FLOAT_EQ(camera->_zoom, c.expected) << c.right << " " << c.up << " " << c.zoom;
  }
}

TEST_F(CameraTest, BoundsHoldTheRigInsideThePlayableArea) {
  Extents(10, 10, 10, 10);
  camera->_zoom = 5;
  const float aspect = 2.0f;
  // Two starts lie far outside opposite corners and must land on the limits; the third lies inside
  // and must come back unchanged.
  for (Engine::Vec3 start : {Engine::Vec3{100, 100, 0}, Engine::Vec3{-100, -100, 0}, Engine::Vec3{1, 2, 0}}) {
    camera->_root.SetPosition(start);
    camera->AdjustBounds();
    const Engine::Vec3 p = Root();
    // The vertical limit is 1.1 times the extent, less the zoom: 11 - 5 = 6.
    EXPECT_FLOAT_EQ(camera->_zoom, 5.0f);
    // y within [-6, 6]; x within [-15 + 5 * aspect, 15 - 5 * aspect] = [-5, 5].
    EXPECT_FLOAT_EQ(p.y, start.y > 6 ? 6.0f : (start.y < -6 ? -6.0f : start.y));
    EXPECT_FLOAT_EQ(p.x, start.x > 15 - 5 * aspect ? 5.0f : (start.x < -5 ? -5.0f : start.x));
  }
  // Step 3 can leave a zoom taller than the area: the empty interval's lower bound wins.
  Extents(11, 11, 4, 4);
  // With extents of 4 and a final zoom of 5.5 the interval runs from -4.4 + 5.5 = 1.1 to 4.4 - 5.5
  // = -1.1, so it is empty. Starts above and below must both end at 1.1; swapping the order of the
  // two clamps would give -1.1.
  for (float y : {50.0f, -50.0f}) {
    camera->_zoom = 6;
    camera->_root.SetPosition({0, y, 0});
    camera->AdjustBounds();
    EXPECT_FLOAT_EQ(camera->_zoom, 5.5f);
    EXPECT_NEAR(Root().y, -4.4f + 5.5f, 1e-5f);
  }
}

TEST_F(CameraTest, StartPutsTheRigMidwayUpTheGridAndTheCameraOnIt) {
  // Home layout: up 20.5, down 1; the grid at the origin.
  EXPECT_FLOAT_EQ(Root().y, 10.75f);
  // The height above is half of 20.5 + 1, measured from the grid's origin.
  EXPECT_FLOAT_EQ(Root().x, 0.0f);
  EXPECT_EQ(camera->_target.position(), (Engine::Vec3{0.0f, 10.75f, -50.0f}));
  EXPECT_FLOAT_EQ(app->camera().orthographicSize, 5.0f);
  EXPECT_FLOAT_EQ(app->camera().position.x, 0.0f);
  EXPECT_FLOAT_EQ(app->camera().position.y, 10.75f);
}

TEST_F(CameraTest, ZoomScaleAndScreenCorners) {
  // Only the live camera size changes here while _zoom is still 5, so the 0.25 shows that the
  // scale follows what is on the screen and not the zoom being approached.
  app->camera().orthographicSize = 2.5f;
  EXPECT_FLOAT_EQ(camera->zoomScale(), 0.25f);
  // Matches the target to the current size, so the smoothing in the next step leaves the size at
  // 2.5 and the corner arithmetic holds.
  camera->_zoom = 2.5f;
  driver->Step();
  const Engine::Vec3 c = app->camera().position;
  EXPECT_NEAR(camera->planDownLeft.x, c.x - 5.0f, 1e-4f);  // width 2 * 2.5 * aspect 2 = 10
  EXPECT_NEAR(camera->planDownLeft.y, c.y - 2.5f, 1e-4f);
  EXPECT_NEAR(camera->planTopRight.x, c.x + 5.0f, 1e-4f);
  EXPECT_NEAR(camera->planTopRight.y, c.y + 2.5f, 1e-4f);
  // Our screen points have y up; the engine's have y down.
  const Engine::Vec3 w = camera->CameraScreenPositionToWorldPosition({500.0f, 250.0f});
  // On a screen 1000 pixels high, 250 up from the bottom is the same point as 750 down from the
  // top.
  const Engine::Vec3 e = app->camera().ScreenToWorld({500.0f, 750.0f});
  EXPECT_NEAR(w.x, e.x, 1e-4f);
  EXPECT_NEAR(w.y, e.y, 1e-4f);
}

TEST_F(CameraTest, ZoomSmoothingAndMovementSmoothing) {
  camera->_zoom = 9.0f;
  Extents(100, 100, 100, 100);
  const float before = app->camera().orthographicSize;
  driver->Step();
  const float dt = app->time().deltaTime;
  // The size covers 5 * dt of the remaining distance in a frame, so unlike the movement below it
  // depends on the frame time.
  EXPECT_NEAR(app->camera().orthographicSize, before + (9.0f - before) * 5.0f * dt, 1e-4f);
  // The camera covers the same share of the way to the target every frame.
  camera->_root.SetPosition({10.0f, 10.0f, 0.0f});
  const Engine::Vec3 p0 = app->camera().position;
  driver->Step();
  const Engine::Vec3 p1 = app->camera().position;
  // One SmoothDamp step from zero velocity with a smoothing time of 5 frames; the frame's duration
  // does not enter. With x = 0.4 the kept share is 1.4 / 1.4918 = 0.938, which leaves the 0.062
  // checked last.
  const float x = 2.0f / 5.0f;
  const float keep = (1 + x) / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  EXPECT_NEAR(p1.x - 10.0f, (p0.x - 10.0f) * keep, 1e-3f);
  EXPECT_NEAR((p1.x - p0.x) / (10.0f - p0.x), 0.062f, 1e-3f);
}

TEST_F(CameraTest, MouseWheelZoomsOnADesktopOnly) {
  Extents(100, 100, 100, 100);
  driver->Scroll({1000, 500}, 1.0f);
  const float dt = app->time().deltaTime;
  // One wheel step changes the zoom by 10 * dt, downwards for a positive scroll. The later scroll
  // of -3 adds back the same amount, not three times as much, and so returns to 5.
  EXPECT_NEAR(camera->_zoom, 5.0f - 10.0f * dt, 1e-5f);
  driver->Scroll({1000, 500}, -3.0f);
  EXPECT_NEAR(camera->_zoom, 5.0f, 1e-5f) << "only the sign counts";
  backend.touchSupported = true;
  driver->Step();
  driver->Scroll({1000, 500}, 1.0f);
  EXPECT_NEAR(camera->_zoom, 5.0f, 1e-5f);
}

TEST_F(CameraTest, PinchingApartZoomsIn) {
  Extents(100, 100, 100, 100);
  // 400 to 600 pixels apart across a 2000-pixel screen: 0.2 to 0.3.
  driver->Pinch({1000, 500}, 400, 600);
  // The spread grows by 0.1 of the screen width and the zoom falls by 5 * 0.1 = 0.5. The change is
  // added, not multiplied: the reverse pinch returns exactly to 5, where scaling 4.5 by 1.1 would
  // give 4.95.
  EXPECT_NEAR(camera->_zoom, 4.5f, 1e-4f);
  EXPECT_FALSE(camera->_zooming);
  driver->Pinch({1000, 500}, 600, 400);
  EXPECT_NEAR(camera->_zoom, 5.0f, 1e-4f);
}

TEST_F(CameraTest, APinchDrawsTheRigTowardItsStartingMidpoint) {
  Extents(100, 100, 100, 100);
  // Each step keeps about 0.938 of the gap between camera and rig, so after 200 steps practically
  // none is left. Without this, the world point below would be taken from a camera still on its
  // way.
  for (int i = 0; i < 200; ++i) driver->Step();  // the camera settles on the rig
  const Engine::Vec2 mid{1400, 300};
  // Taken before the pinch, since zooming and moving the view change which world point lies under
  // this pixel.
  const Engine::Vec3 world = app->camera().ScreenToWorld(mid);
  const Engine::Vec3 before = Root();
  driver->Pinch(mid, 300, 700);
  // Zooming in about a point right of and above the middle moves the view toward it.
  EXPECT_GT(Root().x, before.x);
  EXPECT_LT(Root().x, world.x);
  EXPECT_GT(Root().y, before.y);
  EXPECT_LT(Root().y, world.y);
}

TEST_F(CameraTest, WindowsStopPinches) {
  Extents(100, 100, 100, 100);
  chat.active = true;
  driver->Pinch({1000, 500}, 400, 800);
  EXPECT_FLOAT_EQ(camera->_zoom, 5.0f);
  chat.active = false;
  main.active = false;  // no world screen shown
  driver->Pinch({1000, 500}, 400, 800);
  EXPECT_FLOAT_EQ(camera->_zoom, 5.0f);
}

TEST_F(CameraTest, DraggingPansTheWorldWithTheFinger) {
  Extents(100, 100, 100, 100);
  const Engine::Vec3 start = Root();
  // The screen's 1000 pixels of height show 2 * zoom = 10 world units, so a pixel is 0.01 units
  // and the 200-pixel drag moves the rig by 2.
  const float perPixel = 2.0f * 5.0f / 1000.0f;
  driver->Drag({1000, 500}, {800, 600}, 10, true);
  // Finger left and down (y down on the screen): the rig goes right and up.
  EXPECT_NEAR(Root().x, start.x + 200 * perPixel, 1e-4f);
  EXPECT_NEAR(Root().y, start.y + 100 * perPixel, 1e-4f);
  EXPECT_FALSE(camera->_moving);
  // With the mouse too.
  const Engine::Vec3 next = Root();
  driver->Drag({1000, 500}, {1100, 500});
  EXPECT_NEAR(Root().x, next.x - 100 * perPixel, 1e-4f);
}

TEST_F(CameraTest, WindowsAndThePanelStopDrags) {
  Extents(100, 100, 100, 100);
  const Engine::Vec3 start = Root();
  for (FakeShown* w : {&settings, &store, &reports}) {
    w->active = true;
    driver->Drag({1000, 500}, {800, 500});
    EXPECT_EQ(Root(), start);
    w->active = false;
  }
  info.active = true;
  driver->Drag({1000, 500}, {800, 500});
  EXPECT_EQ(Root(), start);
  info.active = false;

  auto& panel = app->ui().root().Add<Engine::Widget>("Panel");
  // Covers the start of the next drag at (100, 100) but not the one at (1000, 500).
  panel.Place({0.0f, 0.0f}, {0.0f, 0.0f}, {400.0f, 400.0f});
  panel.SetPivot({0.0f, 0.0f});
  camera->panelRectTransform = &panel;
  driver->Drag({100, 100}, {300, 100});
  // The flag outlasts the release: it is still set once the drag is over, and the next drag, which
  // starts off the panel, clears it.
  EXPECT_TRUE(camera->面滚);
  EXPECT_EQ(Root(), start);
  driver->Drag({1000, 500}, {800, 500});
  EXPECT_FALSE(camera->面滚);
  EXPECT_NE(Root(), start);
}

TEST_F(CameraTest, DraggingTheSelectedBuildingMovesItAndSavesOnRelease) {
  Building& b = Place(BuildingID::cannon, 20, 20, 3, 3, 77);
  b.Selected();
  const Engine::Vec3 root = Root();
  // The grab is one cell inside the footprint, which covers cells 20 to 22. The building moves by
  // the drag's difference, 25 - 21 = 4, so its corner goes from 20 to 24 and does not jump to the
  // cell under the finger.
  driver->Drag(ScreenOf(21, 21), ScreenOf(25, 21), 20);
  EXPECT_EQ(Root(), root) << "no pan";
  EXPECT_EQ(b.currentX(), 24);
  EXPECT_EQ(b.currentY(), 20);
  // Twenty drag steps cross several cells, yet one request goes out, with the final cell. The
  // ASSERT stops the test before sent[0] could read an empty vector.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], ReplaceRequest(77, 24, 20, 1));
  // The accessor stays true after the release, until the building is deselected, although the
  // field that tracks the drag itself is already false. Code that asks whether a move is pending
  // must not read the field alone.
  EXPECT_TRUE(camera->isReplacingBuilding());
  EXPECT_FALSE(camera->_replacingBuilding);
  b.Deselected();
  EXPECT_FALSE(camera->isReplacingBuilding());
}

TEST_F(CameraTest, ADragOnASelectedObstacleOrAnUnsavedBuildingPans) {
  Building& rock = Place(BuildingID::obstacle, 20, 20, 2, 2, 5);
  rock.Selected();
  const Engine::Vec3 root = Root();
  driver->Drag(ScreenOf(20, 20), ScreenOf(20, 25));
  EXPECT_EQ(rock.currentY(), 20);
  EXPECT_NE(Root(), root);
  rock.Deselected();
  // The last argument is the building's id, and 0 stands for a building not yet saved. There is
  // nothing a move request could refer to, so the drag leaves the building in place.
  Building& unsaved = Place(BuildingID::cannon, 10, 20, 3, 3, 0);
  unsaved.Selected();
  driver->Drag(ScreenOf(11, 21), ScreenOf(11, 26));
  EXPECT_EQ(unsaved.currentY(), 20);
  EXPECT_TRUE(sent.empty());
}

TEST_F(CameraTest, DraggingThePlacementPreviewOnItsFootprint) {
  Building& preview = app->Create<Building>("Preview", BuildingTemplates::Make(BuildingID::goldmine));
  preview.setRows(3);
  preview.setColumns(3);
  preview.PlacedOnGrid(20, 20, false, false);
  // The preview is not made by Place and is never selected; the camera finds it through this
  // static pointer, together with the placing flag set next.
  Building::setBuildInstanse(&preview);
  camera->setIsPlacingBuilding(true);
  driver->Drag(ScreenOf(21, 21), ScreenOf(21, 26), 20);
  EXPECT_EQ(preview.currentX(), 20);
  EXPECT_EQ(preview.currentY(), 25);
  EXPECT_FALSE(camera->_movingBuilding);
  EXPECT_TRUE(sent.empty()) << "a preview sends nothing until confirmed";
  EXPECT_TRUE(preview._baseArea->active);
  // A drag beside the preview pans.
  const Engine::Vec3 root = Root();
  driver->Drag(ScreenOf(30, 30), ScreenOf(30, 33));
  EXPECT_EQ(preview.currentY(), 25);
  EXPECT_NE(Root(), root);
}

// ---- taps on the home base

TEST_F(CameraTest, TapsSelectDeselectAndSwitchBuildings) {
  Building& a = Place(BuildingID::cannon, 20, 20, 3, 3, 1);
  Building& b = Place(BuildingID::goldmine, 25, 20, 3, 3, 2);
  driver->Tap(ScreenOf(21, 21));
  EXPECT_EQ(Building::selectedInstanse(), &a);
  // Cell (22, 22) is the last one of the 3 by 3 footprint that starts at (20, 20). The single
  // entry in options.status shows that the second tap did not open the bar again.
  driver->Tap(ScreenOf(22, 22));
  EXPECT_EQ(Building::selectedInstanse(), &a) << "tapping the selected building keeps it";
  EXPECT_EQ(options.status, std::vector<bool>{true});
  // Goes straight from one building to the other by touch, with no tap on empty ground between.
  driver->Tap(ScreenOf(26, 21), true);
  EXPECT_EQ(Building::selectedInstanse(), &b);
  driver->Tap(ScreenOf(35, 35));
  EXPECT_EQ(Building::selectedInstanse(), nullptr);
  driver->Tap(ScreenOf(35, 35));
  EXPECT_EQ(Building::selectedInstanse(), nullptr);
}

TEST_F(CameraTest, ATapOnAWidgetNeverReachesTheWorld) {
  Building& a = Place(BuildingID::cannon, 20, 20, 3, 3, 1);
  auto& hud = app->ui().root().Add<Engine::Image>("HudPanel");
  const Engine::Vec2 at = ScreenOf(21, 21);
  hud.Place({0.0f, 0.0f}, at, {60.0f, 60.0f});
  driver->Tap(at);
  EXPECT_EQ(Building::selectedInstanse(), nullptr) << "nothing selected: nothing happens";
  // A hidden widget no longer catches the tap, so the same point now reaches the building.
  hud.Hide();
  driver->Tap(at);
  ASSERT_EQ(Building::selectedInstanse(), &a);
  hud.Show();
  driver->Tap(at);
  EXPECT_EQ(Building::selectedInstanse(), nullptr) << "a widget that is no option deselects";
  EXPECT_TRUE(sent.empty());
}

// The placement's confirm button and the shop cards hide themselves in
// their own click handler; the tap must still not select what lies below.
TEST_F(CameraTest, AButtonThatHidesItselfInItsHandlerKeepsTheTapFromTheWorld) {
  Place(BuildingID::townhall, 20, 20, 4, 4, 1);
  const Engine::Vec2 at = ScreenOf(21, 21);
  for (bool touch : {false, true}) {
    auto& confirm = app->ui().root().Add<Engine::Button>("Confirm");
    confirm.Place({0.0f, 0.0f}, at, {60.0f, 60.0f});
    int clicks = 0;
    confirm.AddListener([&] {
      ++clicks;
      confirm.Hide();
    });
    driver->Tap(at, touch);
    EXPECT_EQ(clicks, 1) << (touch ? "touch" : "mouse");
    EXPECT_EQ(Building::selectedInstanse(), nullptr) << (touch ? "touch" : "mouse");
    // The listener holds references to clicks and to the button, and clicks ends with this pass of
    // the loop, so the button must not stay behind to be tapped in the next one.
    confirm.Destroy();
    driver->Step();
  }
}

TEST_F(CameraTest, OptionsBarButtonsActOnTheSelectedBuilding) {
  Data::Building r;
  r.isConstructing = true;
  r.buildTime = 600;
  r.constructionTime = player->data.nowTime.AddMilliseconds(90'500);  // 90 whole seconds
  Building& b = Place(BuildingID::goldmine, 20, 20, 3, 3, 0x55, 2, r);
  // Tapping an option deselects the building, so every tap below needs a fresh selection, and a
  // frame for the bar to follow it.
  auto select = [&] {
    b.Selected();
    driver->Step();
  };
  const int instantPrice = Data::GetInstantBuildRequiredGems(90);
  // With a price of 0, the balance one gem short would be -1 and the two gem cases below would
  // mean little.
  ASSERT_GT(instantPrice, 0);

  select();
  driver->Tap(options.Center(Kind::info));
  ASSERT_EQ(info.opened.size(), 1u);
  EXPECT_EQ(info.opened[0], std::pair(BuildingID::goldmine, 2));
  EXPECT_EQ(Building::selectedInstanse(), nullptr);
  EXPECT_EQ(Clicks(), 1);

  select();
  driver->Tap(options.Center(Kind::upgrade));
  EXPECT_EQ(upgrade.opened, 1);
  select();
  driver->Tap(options.Center(Kind::train));
  EXPECT_EQ(train.opened, 1);
  select();
  driver->Tap(options.Center(Kind::clan));
  EXPECT_EQ(clan.opened, 1);
  select();
  driver->Tap(options.Center(Kind::spell));
  EXPECT_EQ(spell.status, std::vector<bool>{true});
  select();
  driver->Tap(options.Center(Kind::research));
  EXPECT_EQ(research.status, std::vector<bool>{true});
  // One click for info and one for each of the five windows since; remove then makes it 7.
  EXPECT_EQ(Clicks(), 6);
  EXPECT_TRUE(sent.empty());

  select();
  driver->Tap(options.Center(Kind::remove));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.back(), OneLong(7, 0x55));

  options.can = false;
  select();
  driver->Tap(options.Center(Kind::boost));
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(Clicks(), 7) << "a boost that cannot be paid only deselects";
  EXPECT_EQ(Building::selectedInstanse(), nullptr);
  options.can = true;
  select();
  driver->Tap(options.Center(Kind::boost));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent.back(), OneLong(49, 0x55));

  // One gem short: no request goes out and the construction goes on, but the selection is still
  // dropped.
  player->data.gems = instantPrice - 1;
  select();
  driver->Tap(options.Center(Kind::instant));
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_TRUE(b.isCons());
  EXPECT_EQ(Building::selectedInstanse(), nullptr);
  player->data.gems = instantPrice;
  select();
  // Moves the clock so that lastChange can be told apart from a time recorded earlier in the test.
  clock = clock.AddSeconds(3);
  driver->Tap(options.Center(Kind::instant));
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent.back(), OneLong(8, 0x55));
  // The building changes at once, with no reply from the server: construction ends, the level goes
  // from 2 to 3 and the time of change is noted. Only the gems are left alone.
  EXPECT_FALSE(b.isCons());
  EXPECT_EQ(b.level(), 3);
  EXPECT_EQ(b.lastChange, clock);
  EXPECT_EQ(Building::selectedInstanse(), nullptr);
  EXPECT_EQ(player->data.gems, instantPrice) << "the price is the server's to take";
}

TEST_F(CameraTest, TheFirstHitThatIsAnOptionsButtonWins) {
  Building& b = Place(BuildingID::goldmine, 20, 20, 3, 3, 9);
  b.Selected();
  driver->Step();
  // A plain image over the info button, not one of the buttons: the info
  // button below it still matches.
  auto& cover = app->ui().root().Add<Engine::Image>("Cover");
  cover.Place({0.0f, 0.0f}, options.Center(Kind::info), {30.0f, 30.0f});
  // Makes the image part of the hit list. A plain widget alone would deselect the building, so the
  // search has to go through all hits for an options button before it gives up.
  cover.SetRaycastTarget(true);
  driver->Tap(options.Center(Kind::info));
  EXPECT_EQ(info.opened.size(), 1u);
}

// ---- taps elsewhere

TEST_F(CameraTest, BattleTapsDeployOnCellsMinusTwoToFortySix) {
  main.active = false;
  battle.active = true;
  Extents(100, 100, 100, 100);
  camera->_zoom = 10.0f;
  // Gives the smoothed size time to reach zoom 10 before any cell is turned into a screen point.
  driver->StepSeconds(3.0);
  struct Case {
    int x, y;
    bool deploys;
  } cases[] = {{-2, 46, true}, {0, 0, true},   {46, -2, true}, {-3, 0, false},
               {47, 0, false}, {0, 47, false}, {22, 22, true}};
  battle.unit = 2;
  for (const Case& c : cases) {
    battle.placed.clear();
    // Pan so that the cell is on the screen, then tap it.
    camera->_root.SetPosition(grid->grid.CellCenter(Engine::Cell{c.x, c.y}));
    // The camera trails the rig, so the wait must come before ScreenOf; otherwise the cell may
    // still be off the screen or moving when tapped.
    driver->StepSeconds(3.0);
    driver->Tap(ScreenOf(c.x, c.y));
    if (c.deploys) {
      ASSERT_EQ(battle.placed.size(), 1u) << c.x << "," << c.y;
      EXPECT_EQ(battle.placed[0], (Engine::Cell{c.x, c.y}));
    } else {
      EXPECT_TRUE(battle.placed.empty()) << c.x << "," << c.y;
    }
  }
  // The last case left the camera centred on cell (22, 22), which is why the taps from here on can
  // use it without panning again.
  battle.placed.clear();
  battle.unit = -1;
  driver->Tap(ScreenOf(22, 22));
  EXPECT_TRUE(battle.placed.empty()) << "nothing chosen";
  // Index 0 is a valid choice and only a negative one means none; a chosen spell is enough, even
  // with no unit.
  battle.spell = 0;
  driver->Tap(ScreenOf(22, 22));
  EXPECT_EQ(battle.placed.size(), 1u);
  auto& button = app->ui().root().Add<Engine::Button>("Deploy");
  button.Place({0.0f, 0.0f}, ScreenOf(22, 22), {80.0f, 80.0f});
  driver->Tap(ScreenOf(22, 22));
  // Still the one placement from the spell tap, as the list was not cleared in between.
  EXPECT_EQ(battle.placed.size(), 1u) << "over a widget";
}

TEST_F(CameraTest, WarLayoutAndScoutTapsOnlySelect) {
  Building& a = Place(BuildingID::cannon, 20, 20, 3, 3, 1);
  main.active = false;
  for (FakeShown* view : {&warLayout, &scout}) {
    view->active = true;
    driver->Tap(ScreenOf(21, 21));
    EXPECT_EQ(Building::selectedInstanse(), &a);
    driver->Tap(ScreenOf(35, 35));
    EXPECT_EQ(Building::selectedInstanse(), nullptr);
    // Closes this view before the next opens, so the second pass proves its own view and the final
    // tap finds no world screen at all.
    view->active = false;
  }
  main.active = false;
  driver->Tap(ScreenOf(21, 21));
  EXPECT_EQ(Building::selectedInstanse(), nullptr) << "no world screen shown";
}

TEST_F(CameraTest, DisablingRemovesTheHandlers) {
  Place(BuildingID::cannon, 20, 20, 3, 3, 1);
  camera->SetCameraEnabled(false);
  driver->Tap(ScreenOf(21, 21));
  EXPECT_EQ(Building::selectedInstanse(), nullptr);
  EXPECT_FALSE(camera->inputs->Main().enabled());
  // Enabling again must put the tap handler back, so the same tap that did nothing before now
  // selects.
  camera->SetCameraEnabled(true);
  driver->Tap(ScreenOf(21, 21));
  EXPECT_NE(Building::selectedInstanse(), nullptr);
}

}  // namespace
}  // namespace worldtest
