// Building: the data setter's two rules, level models and wall joins, the
// collect button and COLLECT, construction timers on Player's clock,
// placing, selection, moving and REPLACE, turret facings.

#include <cmath>
#include <numbers>

#include "engine/text.h"
#include "world_fixture.h"

namespace worldtest {
namespace {

using Data::BuildingID;

class BuildingTest : public WorldTest {
 protected:
  // Player's totals and capacities come from a synced record.
  void SetTotals(int gold, int maxGold) {
    // Starts from a copy of the current record, so everything but the building list stays as it
    // was. The list is replaced by one gold storage, so repeated calls don't add up:
    // SetTotals(999, 1000) leaves room for exactly one gold whatever was set before.
    Data::Player p = player->data;
    Data::Building storage;
    storage.id = BuildingID::goldstorage;
    storage.goldStorage = gold;
    storage.goldCapacity = maxGold;
    p.buildings = {storage};
    player->SyncData(p);
  }
  // The button is created under the UI root and the building is merely pointed at it. It starts
  // hidden, so a test that finds it shown knows AdjustUI did that. It has no listener; a test that
  // clicks it must add one.
  UI_Button& GiveCollectButton(Building& b) {
    auto& button = app->ui().root().Add<UI_Button>("Collect");
    b.collectButton = &button;
    button.Hide();
    return button;
  }
  // Hidden at first for the same reason as the collect button: a visible bar then proves that
  // AdjustUI found a running construction.
  UI_Bar& GiveBar(Building& b) {
    auto& bar = app->ui().root().Add<UI_Bar>("Bar");
    b.buildBar = &bar;
    bar.Hide();
    return bar;
  }
};

// ---- binding

TEST_F(BuildingTest, NeverTakesALowerLevel) {
  // The arguments after the kind are the cell, the footprint, the databaseID and the level: here
  // cell 1,1, 3 by 3, id 5, level 4. An optional record supplies the remaining fields.
  Building& b = Place(BuildingID::cannon, 1, 1, 3, 3, 5, 4);
  // With the HUD hidden the rule about local changes can't refuse a record, so a refusal here
  // comes from the level alone.
  main.active = false;
  Data::Building lower = b.data();
  lower.level = 3;
  EXPECT_FALSE(b.setData(lower));
  EXPECT_EQ(b.level(), 4);
  // An equal level is not a lower one. The changed goldStorage shows that the record was really
  // taken over, not just reported as accepted.
  Data::Building same = b.data();
  same.goldStorage = 77;
  EXPECT_TRUE(b.setData(same));
  EXPECT_EQ(b.data().goldStorage, 77);
}

TEST_F(BuildingTest, KeepsALocalChangeMadeAtOrAfterTheAnsweredSyncWasSentWhileTheHudIsShown) {
  Building& b = Place(BuildingID::cannon, 1, 1, 3, 3, 5, 2);
  Data::Building server = b.data();
  server.level = 3;
  // The offset is counted from the moment the SYNC was sent. With the HUD shown, 0 and 1 are
  // refused, so a change in the very second of sending already counts as newer than the answer; -1
  // is older and gives way. With the HUD hidden the time plays no part.
  struct Case {
    int changedSecondsAfterSent;
    bool hudShown;
    bool bound;
  } cases[] = {{0, true, false}, {1, true, false}, {-1, true, true}, {0, false, true}, {1, false, true}};
  for (const Case& c : cases) {
    // A bound case leaves level 3 and a new lastChange behind, so both are set again for each
    // case; otherwise a later refusal would still read level 3.
    b.setLevel(2);
    b.lastChange = player->lastUpdateSent.AddSeconds(c.changedSecondsAfterSent);
    main.active = c.hudShown;
    EXPECT_EQ(b.setData(server), c.bound) << c.changedSecondsAfterSent << " " << c.hudShown;
    EXPECT_EQ(b.level(), c.bound ? 3 : 2);
    if (c.bound) {
      EXPECT_EQ(b.lastChange, player->lastUpdate) << "binding stamps the answer's time";
    }
  }
}

TEST_F(BuildingTest, AFreshObjectRefusesARecordWhileTheHudIsShown) {
  Building& b = app->Create<Building>("Fresh", BuildingTemplates::Make(BuildingID::cannon));
  Data::Building r;
  r.id = BuildingID::cannon;
  r.level = 1;
  player->lastUpdateSent = clock.AddSeconds(-5);  // the object was made after the SYNC went out
  // Level 1 is not the obstacle: the same record binds as soon as the HUD is hidden. Being created
  // counts as a local change, here made after the SYNC was sent.
  EXPECT_FALSE(b.setData(r));
  main.active = false;
  EXPECT_TRUE(b.setData(r));
}

TEST_F(BuildingTest, BindingScalesTheRangeRings) {
  Data::Building r;
  r.radius = 9.0f;
  r.blindRange = 4.0f;
  // The ring's x and y scale become the range itself and z stays 1: radius 9 gives {9, 9, 1},
  // blind range 4 gives {4, 4, 1}.
  Building& cannon = Place(BuildingID::mortor, 1, 1, 3, 3, 5, 1, r);
  ASSERT_TRUE(cannon._rangeEffects && cannon._blindRangeEffects);
  EXPECT_EQ(cannon._rangeEffects->localScale, (Engine::Vec3{9.0f, 9.0f, 1.0f}));
  EXPECT_EQ(cannon._blindRangeEffects->localScale, (Engine::Vec3{4.0f, 4.0f, 1.0f}));
  // The blind ring depends on the radius too: a blind range of 4 without a radius leaves its scale
  // at 1.
  Data::Building noRadius;
  noRadius.blindRange = 4.0f;
  Building& other = Place(BuildingID::cannon, 10, 1, 3, 3, 6, 1, noRadius);
  EXPECT_EQ(other._blindRangeEffects->localScale, (Engine::Vec3{1.0f, 1.0f, 1.0f})) << "no radius: neither ring";
}

// ---- level model and walls

TEST_F(BuildingTest, LevelModels) {
  BuildingTemplate t = BuildingTemplates::Make(BuildingID::goldmine);
  t.levels.resize(3);  // models of levels 1, 2, 3
  Building& b = app->Create<Building>("Mine", t);
  // Level n shows model n - 1, held at the last model: level 3 gives index 2, and so does level 7.
  // Level 0 shows the first model, while a negative level such as -4 ends at the last one.
  struct Case {
    int level, index;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {7, 2}, {-4, 2}};
  for (const Case& c : cases) {
    b.setLevel(c.level);
    b.CheckLevel();
    EXPECT_EQ(b.levelIndex, c.index) << c.level;
    // Checks every model, not just the chosen one, so a model left on from the previous case would
    // fail here.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b._levels[static_cast<std::size_t>(i)].elements->active, i == c.index);
  }
  // Without any model the index is -1, which must not be used to index `_levels`. Projectile and
  // muzzle are then reported as absent.
  BuildingTemplate empty = t;
  empty.levels.clear();
  Building& bare = app->Create<Building>("Bare", empty);
  bare.CheckLevel();
  EXPECT_EQ(bare.levelIndex, -1);
  EXPECT_EQ(bare.GetProjectile(), nullptr);
  EXPECT_FALSE(bare.GetMuzzle());
}

TEST_F(BuildingTest, WallsJoinTheirPlacedNeighboursTowardPlusXAndPlusY) {
  // The return type is spelled out because a lambda would otherwise deduce Building by value and
  // try to copy the placed object.
  auto wall = [&](int x, int y, std::int64_t id) -> Building& { return Place(BuildingID::wall, x, y, 1, 1, id); };
  Building& w = wall(10, 10, 1);
  wall(11, 10, 2);
  wall(10, 11, 3);
  // Its neighbours lie at 19,20 and 20,19, on the lower sides. A wall looks toward higher x and y,
  // so a join belongs to one wall of the pair: between 10,10 and 11,10 it is the wall at 10,10
  // that shows it.
  Building& corner = wall(20, 20, 4);
  wall(19, 20, 5);
  wall(20, 19, 6);
  Building& lone = wall(30, 30, 7);
  // A pending wall beside the lone one does not count.
  Building& pending = app->Create<Building>("Pending", BuildingTemplates::Make(BuildingID::wall));
  // Stands at 31,30, the very cell where a placed wall would make the lone one at 30,30 show a
  // join.
  pending.PlacedOnGrid(31, 30, false, false);
  grid->AddUnidentifiedBuilding(pending);
  // The first wall was placed before its neighbours, so the grid is refreshed once all walls stand
  // and before any pieces are read.
  grid->RefreshBuildings();
  auto pieces = [](Building& b) {
    // Holds just for a wall whose model has been chosen: levelIndex must not be -1 and that level
    // must have a `wall`, since both are used unchecked.
    const BuildingWall& p = *b._levels[static_cast<std::size_t>(b.levelIndex)].wall;
    return std::tuple{p.left->active, p.back->active, p.center->active};
  };
  EXPECT_EQ(pieces(w), std::tuple(true, true, false));
  EXPECT_EQ(pieces(corner), std::tuple(false, false, true)) << "neighbours at -x and -y only: the post";
  EXPECT_EQ(pieces(lone), std::tuple(false, false, true));
}

// ---- collect button and COLLECT

TEST_F(BuildingTest, CollectButtonShowsFromTheMinimumWhenThereIsRoom) {
  // The button needs four things at once: at least 10 stored, a total below the capacity, no
  // collect under way and no construction. Each hidden case breaks one of them, and the pairs 9/10
  // and 1000/999 stand on either side of a limit.
  struct Case {
    int stored;
    int total, capacity;
    bool collecting, constructing;
    bool shown;
    const char* why;
  } cases[] = {
      {9, 0, 1000, false, false, false, "below the minimum"},  {10, 0, 1000, false, false, true, "at the minimum"},
      {500, 1000, 1000, false, false, false, "storages full"}, {500, 999, 1000, false, false, true, "room for one"},
      {500, 0, 1000, true, false, false, "collecting"},        {500, 0, 1000, false, true, false, "under construction"},
  };
  for (const Case& c : cases) {
    SetTotals(c.total, c.capacity);
    Data::Building r;
    r.goldStorage = c.stored;
    r.isConstructing = c.constructing;
    Building& mine = Place(BuildingID::goldmine, 1, 1, 3, 3, 9, 1, r);
    UI_Button& button = GiveCollectButton(mine);
    mine.collecting = c.collecting;
    mine.AdjustUI(false);
    EXPECT_EQ(button.activeSelf(), c.shown) << c.why;
    // Every round uses cell 1,1 again, so the old mine is destroyed, taken off the grid's list and
    // given a step to go before the next one is placed.
    mine.Destroy();
    grid->buildings.clear();
    driver->Step();
  }
}

TEST_F(BuildingTest, CollectSendsTheRecordsIdAndLocksTheButtonForAMinute) {
  SetTotals(0, 5000);
  Data::Building r;
  r.goldStorage = 300;
  // Eight different bytes, so a swapped or cut id would show. The expected request is 05 00 00 00,
  // then 08 07 06 05 04 03 02 01.
  r.databaseID = 0x0102030405060708;
  Building& mine = Place(BuildingID::goldmine, 20, 20, 3, 3, 0x0102030405060708, 2, r);
  UI_Button& button = GiveCollectButton(mine);
  mine.AdjustUI(false);
  ASSERT_TRUE(button.activeSelf());
  // Connects the click to Collect here, as the button made by the helper has no listener of its
  // own.
  button.button->AddListener([&] { mine.Collect(); });
  app->Frame();
  ASSERT_TRUE(driver->Click(button.Path() + "/Button")) << driver->CanClick(button.Path() + "/Button").reason;
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], OneLong(5, 0x0102030405060708));
  EXPECT_FALSE(button.activeSelf());
  EXPECT_TRUE(mine.collecting);
  EXPECT_TRUE(mine.collectTimeout);
  // 60 s, less the frame of the click (the building updates after the event step).
  EXPECT_NEAR(mine.collectTimer, 60.0f - 1.0f / 60.0f, 1e-4f);
  const auto effects = Effects();
  EXPECT_NE(std::find(effects.begin(), effects.end(), "collect_gold"), effects.end());

  // The answer clears collecting; the button stays hidden for the minute.
  mine.SetCollecting(false);
  // Half of the minute: the answer has cleared `collecting`, so it is the timeout alone that still
  // hides the button.
  driver->StepSeconds(30.0);
  EXPECT_FALSE(button.activeSelf());
  EXPECT_TRUE(mine.collectTimeout);
  // Together 30 + 31 = 61 seconds, one past the lock.
  driver->StepSeconds(31.0);
  EXPECT_FALSE(mine.collectTimeout);
  driver->Step();
  EXPECT_TRUE(button.activeSelf());
}

TEST_F(BuildingTest, ADarkDrillCollectsSilentlyAndAScoutMineShowsNothing) {
  SetTotals(0, 5000);
  Data::Building r;
  r.darkStorage = 300;
  Building& drill = Place(BuildingID::darkelixirmine, 4, 4, 3, 3, 3, 1, r);
  GiveCollectButton(drill);
  // Other sounds may already have been recorded, so the count is compared before and after rather
  // than expected to be zero.
  const std::size_t before = Effects().size();
  drill.Collect();
  EXPECT_EQ(Effects().size(), before);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], OneLong(5, 3));

  // 300 gold with empty storages would show the button on one's own mine; the scout flag is the
  // one thing that hides it.
  Data::Building g;
  g.goldStorage = 300;
  Building& scouted = Place(BuildingID::goldmine, 10, 4, 3, 3, 4, 1, g);
  UI_Button& button = GiveCollectButton(scouted);
  scouted.setScout(true);
  scouted.AdjustUI(false);
  EXPECT_FALSE(button.activeSelf());
}

// ---- construction on Player's clock

TEST_F(BuildingTest, ConstructionBarCountsDownAndFinishesOnTheClientsClock) {
  Data::Building r;
  r.isConstructing = true;
  r.buildTime = 100;
  // 25 of 100 seconds are left, so the bar is filled to 1 - 25 / 100 = 0.75.
  r.constructionTime = player->data.nowTime.AddSeconds(25);
  Building& b = Place(BuildingID::cannon, 6, 6, 3, 3, 21, 3, r);
  UI_Bar& bar = GiveBar(b);
  b.AdjustUI(false);
  EXPECT_TRUE(bar.activeSelf());
  EXPECT_FLOAT_EQ(bar.bar->fillAmount(), 0.75f);
  EXPECT_EQ(bar.texts[0]->text(), Tools::SecondsToTimeFormat(std::chrono::duration<double>(25.0)));
  EXPECT_TRUE(b._constructionEffects->active);
  // Over the anchor (the footprint's far corner), 30 units higher.
  const Engine::Vec3 w = grid->GetEndPosition(b);
  // The anchor's place between the corners of the camera plane is scaled to a canvas of 2000 by
  // 1000 units. A point in the middle of the plane would come out at 1000, 500 and, with the
  // offset, at 1000, 530.
  const Engine::Vec3 d = camera->planDownLeft, t = camera->planTopRight;
  const Engine::Vec2 expected{(w.x - d.x) / (t.x - d.x) * 2000.0f, (w.y - d.y) / (t.y - d.y) * 1000.0f + 30.0f};
  EXPECT_NEAR(bar.anchoredPosition().x, expected.x, 1e-2f);
  EXPECT_NEAR(bar.anchoredPosition().y, expected.y, 1e-2f);

  // The remaining time is not cut to whole seconds: with 400 ms left the construction still runs
  // and the level stays.
  player->data.nowTime = r.constructionTime.AddMilliseconds(-400);
  b.AdjustUI(false);
  EXPECT_TRUE(bar.activeSelf()) << "0.4 s left";
  EXPECT_EQ(b.level(), 3);

  // Moved apart from nowTime, so the stamp in lastChange can be told to come from the client's
  // clock and not from the time that ended the construction.
  clock = clock.AddSeconds(100);
  // Exactly at the end time nothing is left, and that already finishes the construction: the level
  // rises by one without waiting for the server.
  player->data.nowTime = r.constructionTime;
  b.AdjustUI(false);
  EXPECT_FALSE(bar.activeSelf());
  EXPECT_FALSE(b._constructionEffects->active);
  EXPECT_FALSE(b.isCons());
  EXPECT_EQ(b.level(), 4);
  EXPECT_EQ(b.lastChange, clock);

  // The answer to the SYNC sent before the finish still says level 3.
  Data::Building stale = r;
  stale.level = 3;
  EXPECT_FALSE(b.setData(stale));
  // The one sent afterwards binds the server's record.
  player->lastUpdateSent = clock.AddSeconds(1);
  // Neither rule stands in the way now: level 4 equals the local level, and the SYNC went out one
  // second after the local change.
  Data::Building fresh = r;
  fresh.level = 4;
  fresh.isConstructing = false;
  EXPECT_TRUE(b.setData(fresh));
}

// A still screen is not drawn again; a long build's bar that grew a little
// every frame made the base redraw at every frame while a builder worked.
TEST_F(BuildingTest, ALongBuildsBarMovesInStepsNotEveryFrame) {
  Data::Building r;
  r.isConstructing = true;
  r.buildTime = 3600;
  // Half of the hour is left, so the bar starts at 0.5.
  r.constructionTime = player->data.nowTime.AddSeconds(1800);
  Building& b = Place(BuildingID::cannon, 6, 6, 3, 3, 21, 3, r);
  UI_Bar& bar = GiveBar(b);
  b.AdjustUI(false);
  const float half = bar.bar->fillAmount();
  EXPECT_FLOAT_EQ(half, 0.5f);
  // 60 frames of 16 ms make 960 ms, which is 0.96 / 3600 or about 0.0003 of the bar. That is too
  // little for a step, so the value must stay identical, not merely close.
  for (int frame = 1; frame <= 60; ++frame) {
    player->data.nowTime = player->data.nowTime.AddMilliseconds(16);
    b.AdjustUI(false);
  }
  EXPECT_EQ(bar.bar->fillAmount(), half) << "a second later";
  // In all 60.96 seconds have now passed, about 0.017 of the bar, and at least one step must have
  // been taken.
  player->data.nowTime = player->data.nowTime.AddSeconds(60);
  b.AdjustUI(false);
  EXPECT_GT(bar.bar->fillAmount(), half) << "a minute later";
}

TEST_F(BuildingTest, ABuildTimeOfZeroIsNoTimedConstructionAndBoostFollowsTheServerClock) {
  Data::Building r;
  r.isConstructing = true;
  // With no duration there is no fraction to show and no end to reach: the bar stays hidden and
  // the level is not raised, although the record says it is constructing.
  r.buildTime = 0;
  r.boost = player->data.nowTime.AddSeconds(1);
  Building& b = Place(BuildingID::goldmine, 6, 6, 3, 3, 21, 1, r);
  UI_Bar& bar = GiveBar(b);
  b.AdjustUI(false);
  EXPECT_FALSE(bar.activeSelf());
  EXPECT_EQ(b.level(), 1);
  EXPECT_TRUE(b._boostEffects->active);
  // The boost ends at its own time: one second before it the effect shows, at the exact moment it
  // is off.
  player->data.nowTime = r.boost;
  b.AdjustUI(false);
  EXPECT_FALSE(b._boostEffects->active);
}

TEST_F(BuildingTest, TheTimerRunsOnPlayersClockInTheFrameLoop) {
  Data::Building r;
  r.isConstructing = true;
  r.buildTime = 10;
  r.constructionTime = player->data.nowTime.AddSeconds(2);
  Building& b = Place(BuildingID::cannon, 6, 6, 3, 3, 21, 1, r);
  GiveBar(b);
  // The disabled Player does not tick; move its clock as it would.
  int frames = 0;
  // The bound of 400 frames, 6.8 seconds of game time, turns a construction that never ends into a
  // failure instead of an endless loop.
  while (b.isCons() && frames < 400) {
    // The clock moves before the step, so frame n sees n * 17 ms: 117 frames reach 1989 ms, and
    // frame 118 reaches 2006 ms and finishes.
    player->data.nowTime = player->data.nowTime.AddMilliseconds(17);
    driver->Step();
    ++frames;
  }
  EXPECT_FALSE(b.isCons());
  EXPECT_EQ(b.level(), 2);
  EXPECT_EQ(frames, 118);  // 2000 ms at 17 ms a frame
}

// ---- placing a new building

TEST_F(BuildingTest, PlacementPreviewColoursItsPlateAndTheConfirmButton) {
  auto& confirm = app->ui().root().Add<Engine::Button>("Confirm");
  build.confirm = &confirm;
  Place(BuildingID::cannon, 10, 10, 3, 3, 1);
  Building& preview = app->Create<Building>("Preview", BuildingTemplates::Make(BuildingID::goldmine));
  // Created directly and not through Place, so the footprint has to be set before the grid can
  // judge whether it fits.
  preview.setRows(3);
  preview.setColumns(3);
  // PlacedOnGrid sets the confirm button for the building in this role, so the role is given
  // before the first placement.
  Building::setBuildInstanse(&preview);
  // The cannon covers columns 10 to 12, so a preview starting at 12 overlaps its last column,
  // while one at 13 just touches it and fits.
  preview.PlacedOnGrid(12, 10, false, false);
  EXPECT_FALSE(confirm.interactable());
  EXPECT_EQ(preview._baseArea->color, (Engine::Color{255, 0, 0, 255}));
  preview.PlacedOnGrid(13, 10, false, false);
  EXPECT_TRUE(confirm.interactable());
  EXPECT_EQ(preview._baseArea->color, (Engine::Color{0, 255, 0, 255}));
  preview.PlacedOnGrid(50, 3, false, false);
  EXPECT_FALSE(confirm.interactable()) << "outside the grid";
  // Another building refreshed meanwhile (a SYNC) leaves the button alone,
  // placeable or not.
  Building& other = app->Create<Building>("Other", BuildingTemplates::Make(BuildingID::cannon));
  // The preview is still outside the grid, so the button is off and refreshing this building must
  // not turn it on.
  other.setRows(3);
  other.setColumns(3);
  for (int x : {30, 10}) {
    other.PlacedOnGrid(x, 30, false, false);
    EXPECT_FALSE(confirm.interactable()) << "another building at " << x;
  }
  // The opposite check: the preview fits again and the button is on, then the other building lands
  // on the cannon's cell and must not turn it off.
  preview.PlacedOnGrid(13, 10, false, false);
  ASSERT_TRUE(confirm.interactable());
  other.PlacedOnGrid(10, 10, false, false);
  EXPECT_TRUE(confirm.interactable()) << "another building that does not fit";
  Building::setBuildInstanse(nullptr);
  // Placed read-only, the plate is hidden and nothing is coloured.
  preview._baseArea->SetActive(true);
  // The third argument places it read-only. The plate was switched on just before, so finding it
  // off shows that this call hid it.
  preview.PlacedOnGrid(13, 10, true, false);
  EXPECT_FALSE(preview._baseArea->active);
}

TEST_F(BuildingTest, CancellingAndConfirmingAPlacement) {
  Building& a = app->Create<Building>("A", BuildingTemplates::Make(BuildingID::goldmine));
  // The handle tells whether the object is gone; after the step below, the reference `a` must not
  // be used any more.
  Engine::Handle<Building> handle = &a;
  Building::setBuildInstanse(&a);
  camera->setIsPlacingBuilding(true);
  // Cancelling empties the role, ends the camera's placing mode, reports status false and destroys
  // the building, which is gone after the next step.
  a.RemovedFromGrid();
  EXPECT_EQ(Building::buildInstanse(), nullptr);
  EXPECT_FALSE(camera->isPlacingBuilding());
  ASSERT_FALSE(build.status.empty());
  EXPECT_FALSE(build.status.back());
  driver->Step();
  EXPECT_TRUE(handle.expired());

  Building& b = app->Create<Building>("B", BuildingTemplates::Make(BuildingID::goldmine));
  b.PlacedOnGrid(3, 3, false, false);
  b._baseArea->SetActive(true);
  Building::setBuildInstanse(&b);
  camera->setIsPlacingBuilding(true);
  // Confirming ends the placing mode as cancelling does, but keeps the building: it waits in the
  // grid's list of unidentified buildings.
  b.BuildForFirstTimeStarted();
  ASSERT_EQ(grid->unidentifiedBuildings.size(), 1u);
  EXPECT_EQ(grid->unidentifiedBuildings[0].get(), &b);
  EXPECT_EQ(Building::buildInstanse(), nullptr);
  EXPECT_FALSE(camera->isPlacingBuilding());
  EXPECT_FALSE(b._baseArea->active);
  EXPECT_FALSE(build.status.back());
}

// ---- selection

TEST_F(BuildingTest, SelectingShowsRingsLabelMarkerAndOptions) {
  Data::Building r;
  r.radius = 7.0f;
  Building& cannon = Place(BuildingID::cannon, 1, 1, 3, 3, 1, 2, r);
  Building& mine = Place(BuildingID::goldmine, 10, 1, 3, 3, 2);
  cannon.Selected();
  EXPECT_EQ(Building::selectedInstanse(), &cannon);
  EXPECT_TRUE(cannon._rangeEffects->active);
  EXPECT_TRUE(cannon._selectEffects->active);
  ASSERT_EQ(label.shown.size(), 1u);
  EXPECT_EQ(label.shown[0], Language::instanse().GetBuildingName(BuildingID::cannon, 2));
  EXPECT_EQ(options.status, std::vector<bool>{true});

  cannon.Selected();  // already selected: nothing happens
  EXPECT_EQ(options.status.size(), 1u);

  // Selecting another building first deselects the old one, so the options hear false before the
  // new true, and the old label is hidden once.
  mine.Selected();
  EXPECT_FALSE(cannon._rangeEffects->active);
  EXPECT_FALSE(cannon._selectEffects->active);
  EXPECT_EQ(Building::selectedInstanse(), &mine);
  EXPECT_EQ(options.status, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(label.hidden, 1);
}

TEST_F(BuildingTest, AScoutedBuildingShowsItsNameOnly) {
  Building& b = Place(BuildingID::cannon, 1, 1, 3, 3, 1);
  b.setScout(true);
  b.Selected();
  EXPECT_EQ(label.shown.size(), 1u);
  EXPECT_FALSE(b._selectEffects->active);
  EXPECT_TRUE(options.status.empty());
  // A scouted building never opened the options, so its deselection must not report a close
  // either.
  b.Deselected();
  EXPECT_EQ(Building::selectedInstanse(), nullptr);
  EXPECT_TRUE(options.status.empty());
}

TEST_F(BuildingTest, TheTutorialHearsOfTheFirstSelectionAndEndsWithTheFirstMove) {
  guide.running = true;
  Building& b = Place(BuildingID::cannon, 1, 1, 3, 3, 1);
  b.Selected();
  EXPECT_EQ(guide.steps, std::vector<int>{3});
  // No move was made before this call; saving the location is enough to end the guide. The
  // preference is written as well, so the end of the tutorial is stored and not just held in
  // memory.
  b.SaveLocation(false);
  EXPECT_EQ(guide.hidAll, 1);
  EXPECT_EQ(app->preferences().GetInt("tutorial", 0), 1);
  b.Deselected();
  b.Selected();
  EXPECT_EQ(guide.steps.size(), 1u) << "the guide is over";
}

// ---- moving and REPLACE

TEST_F(BuildingTest, AMoveToAFreeCellSendsReplaceAndDeselectingSendsItAgain) {
  Building& b = Place(BuildingID::cannon, 10, 10, 3, 3, 0x11223344556677);
  b.Selected();
  b.StartMovingOnGrid();
  const Engine::Vec3 from = grid->CellToWorld(10, 10);
  // Takes the start and the current point of the drag in world space. From cell 10,10 to 15,12 is
  // a shift of 5 and 2 cells, added to the cell the building had when StartMovingOnGrid was
  // called.
  b.UpdateGridPosition(from, grid->CellToWorld(15, 12));
  EXPECT_EQ(b.currentX(), 15);
  EXPECT_EQ(b.currentY(), 12);
  EXPECT_TRUE(b._baseArea->active);
  EXPECT_EQ(b.position, grid->CellToWorld(15, 12));
  b.SaveLocation(false);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], ReplaceRequest(0x11223344556677, 15, 12, 1));
  EXPECT_TRUE(b.waitingReplaceResponse);
  EXPECT_FALSE(b._baseArea->active);
  // No answer has arrived in between, so waitingReplaceResponse is still set; the same request
  // goes out again and the building keeps its new cell.
  b.Deselected();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], sent[0]);
  EXPECT_EQ(b.currentX(), 15);
}

TEST_F(BuildingTest, OnTheWarLayoutReplaceSaysLayoutTwo) {
  Building& b = Place(BuildingID::cannon, 10, 10, 3, 3, 9);
  // The active war layout is what changes the last field of REPLACE from 1 to 2; the building and
  // the way it is moved are the same as on the home layout.
  warLayout.active = true;
  b.Selected();
  b.StartMovingOnGrid();
  b.UpdateGridPosition(grid->CellToWorld(10, 10), grid->CellToWorld(10, 20));
  b.SaveLocation(false);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], ReplaceRequest(9, 10, 20, 2));
}

TEST_F(BuildingTest, AnUnplaceableMoveGoesBackOnDeselection) {
  Building& b = Place(BuildingID::cannon, 10, 10, 3, 3, 1);
  Place(BuildingID::cannon, 20, 10, 3, 3, 2);
  b.Selected();
  b.StartMovingOnGrid();
  // The second cannon covers 20 to 22 by 10 to 12, so a 3 by 3 footprint at 21,11 overlaps it.
  b.UpdateGridPosition(grid->CellToWorld(10, 10), grid->CellToWorld(21, 11));
  EXPECT_EQ(b._baseArea->color, (Engine::Color{255, 0, 0, 255}));
  b.SaveLocation(false);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(b._baseArea->active) << "away from its cell, the red plate stays";
  // Deselecting gives up the move: the building returns to 10,10, the plate is hidden and the
  // server hears nothing.
  b.Deselected();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(b.currentX(), 10);
  EXPECT_EQ(b.currentY(), 10);
  EXPECT_FALSE(b._baseArea->active);
  // Dragged off the grid, the same.
  b.Selected();
  b.StartMovingOnGrid();
  b.UpdateGridPosition(grid->CellToWorld(10, 10), grid->CellToWorld(60, 10));
  EXPECT_EQ(b.currentX(), 60) << "not clamped";
  b.Deselected();
  EXPECT_EQ(b.currentX(), 10);
}

TEST_F(BuildingTest, AfterAMoveWasSavedAnUnplaceableMoveReturnsToTheSavedCell) {
  Building& b = Place(BuildingID::cannon, 10, 10, 3, 3, 1);
  Place(BuildingID::cannon, 20, 10, 3, 3, 2);
  b.Selected();
  b.StartMovingOnGrid();
  b.UpdateGridPosition(grid->CellToWorld(10, 10), grid->CellToWorld(15, 10));
  b.SaveLocation(false);
  ASSERT_EQ(sent.size(), 1u);
  b.StartMovingOnGrid();
  // At 19,10 the footprint covers columns 19 to 21 and overlaps the other cannon from column 20
  // on.
  b.UpdateGridPosition(grid->CellToWorld(15, 10), grid->CellToWorld(19, 10));  // onto the other cannon
  b.SaveLocation(false);
  EXPECT_EQ(sent.size(), 1u);
  // The way back leads to the last saved cell, 15,10, and not to 10,10 where the building was
  // first placed, even though the server's answer to the move has not come.
  b.Deselected();
  EXPECT_EQ(sent.size(), 1u) << "nothing more is sent";
  // Not left over the other building: back where the server has it.
  EXPECT_EQ(b.currentX(), 15);
  EXPECT_EQ(b.currentY(), 10);
  EXPECT_FALSE(b._baseArea->active);
  EXPECT_TRUE(grid->CanPlaceBuilding(b));
}

TEST_F(BuildingTest, BuildingPositionByLayout) {
  Data::Building r;
  r.x = 3;
  r.y = 4;
  r.warX = 30;
  r.warY = 40;
  // Layout 2 reads the war position, and 1 or an unknown number such as 7 the home position.
  // Layout 0 means the layout in use: home here, war once the war layout is active below.
  EXPECT_EQ(Building::GetBuildingPosition(r, 1), (Engine::Cell{3, 4}));
  EXPECT_EQ(Building::GetBuildingPosition(r, 2), (Engine::Cell{30, 40}));
  EXPECT_EQ(Building::GetBuildingPosition(r, 7), (Engine::Cell{3, 4}));
  EXPECT_EQ(Building::GetBuildingPosition(r, 0), (Engine::Cell{3, 4}));
  warLayout.active = true;
  EXPECT_EQ(Building::GetBuildingPosition(r, 0), (Engine::Cell{30, 40}));
}

// ---- facings

TEST_F(BuildingTest, FacingAngles) {
  // The angle starts at the lower right diagonal and grows counterclockwise: right is 45, up 135,
  // left 225, down 315. For these directions it equals atan2(y, x) in degrees plus 45, brought
  // into 0 to 360, so down is -90 + 45 = -45, or 315. The zero vector has no direction and is
  // treated like down.
  struct Case {
    Engine::Vec2 v;
    float angle;
  } cases[] = {{{0, -1}, 315}, {{1, 0}, 45}, {{0, 1}, 135}, {{-1, 0}, 225}, {{0, 0}, 315}, {{1, -1}, 0}};
  for (const Case& c : cases) EXPECT_NEAR(Building::FacingAngle(c.v), c.angle, 1e-3f) << c.v.x << "," << c.v.y;
}

TEST_F(BuildingTest, ATurretShowsItsLowestFacingThenTurnsToTheNearestAngleWithoutWrapping) {
  BuildingTemplate t = BuildingTemplates::Make(BuildingID::cannon);
  t.levels.resize(1);
  auto at = [](float x, float y) {
    BuildingNode n;
    n.localPosition = {x, y, 0.0f};
    return n;
  };
  BuildingNode down, right, blind;
  // The first child is the muzzle, the second the point that gives the direction. Children are
  // filled in before the list below is built, because that list copies the nodes.
  down.children = {at(0.0f, -0.3f), at(0.0f, -1.0f)};
  right.children = {at(0.4f, 0.0f)};  // muzzle only: it gives the direction too
  t.levels[0]._angles = {down, right, blind};
  Building& b = app->Create<Building>("Turret", t);
  b.setRows(3);
  b.setColumns(3);
  b.PlacedOnGrid(10, 10, true, false);
  // `angles` holds the computed facings and `_angles` the nodes to show, under the same index. The
  // node without children keeps its place but has no direction, so it can't be chosen by angle.
  const auto& facings = b._levels[0].angles;
  ASSERT_EQ(facings.size(), 3u);
  EXPECT_NEAR(facings[0].angle, 315.0f, 1e-3f);
  EXPECT_NEAR(facings[1].angle, 45.0f, 1e-3f);
  EXPECT_EQ(facings[2].direction, nullptr);
  EXPECT_FALSE(b._levels[0]._angles[0].active);
  EXPECT_TRUE(b._levels[0]._angles[1].active) << "the smallest angle is shown first";
  // Showing a facing at the start is not the same as having turned: until the first LookAt the
  // index is -1 and there is no muzzle to shoot from.
  EXPECT_EQ(b._angleIndex, -1);
  EXPECT_FALSE(b.GetMuzzle());

  // A target at 350: 35 from 315, 305 from 45.
  const float a = 35.0f * std::numbers::pi_v<float> / 180.0f;
  const Engine::Vec3 o = b.shootTarget();
  // Sine for x and minus cosine for y turn the straight-down direction by 35 degrees
  // counterclockwise: 315 + 35 = 350. The length of 5 doesn't affect the angle.
  b.LookAt({o.x + std::sin(a) * 5.0f, o.y - std::cos(a) * 5.0f, 0.0f});
  EXPECT_NEAR(b._angle, 350.0f, 1e-2f);
  EXPECT_EQ(b._angleIndex, 0);
  EXPECT_TRUE(b._levels[0]._angles[0].active);
  EXPECT_FALSE(b._levels[0]._angles[1].active);
  ASSERT_TRUE(b.GetMuzzle());
  // The muzzle is the first child of the chosen facing, 0.3 below the turret's centre, and not the
  // direction point at 1.0.
  EXPECT_NEAR(b.GetMuzzle()->y, o.y - 0.3f, 1e-5f);
  // Straight to the right: the second facing.
  b.LookAt({o.x + 3.0f, o.y, 0.0f});
  EXPECT_EQ(b._angleIndex, 1);
}

TEST_F(BuildingTest, DestroyingABuildingDestroysItsFloatingWidgets) {
  Building& b = Place(BuildingID::goldmine, 1, 1, 3, 3, 1);
  // Handles are kept instead of references, since the widgets are expected to be gone by the time
  // they are looked at.
  Engine::Handle<UI_Button> button = &GiveCollectButton(b);
  Engine::Handle<UI_Bar> bar = &GiveBar(b);
  auto& health = app->ui().root().Add<UI_Bar>("Health");
  b.healthBar = &health;
  Engine::Handle<UI_Bar> healthHandle = &health;
  // Selected as well, so the test also shows that destruction leaves no dangling selection.
  Building::setSelectedInstanse(&b);
  b.Destroy();
  driver->Step();
  driver->Step();
  EXPECT_TRUE(button.expired());
  EXPECT_TRUE(bar.expired());
  EXPECT_TRUE(healthHandle.expired());
  EXPECT_EQ(Building::selectedInstanse(), nullptr);
}

TEST_F(BuildingTest, BeingPlacedAndSelectedAreRolesOfTheScene) {
  Building& a = Place(BuildingID::goldmine, 1, 1, 3, 3, 1);
  Building& b = Place(BuildingID::cannon, 10, 10, 3, 3, 2);
  Building::setBuildInstanse(&a);
  Building::setSelectedInstanse(&b);
  EXPECT_EQ(Building::buildInstanse(), &a);
  EXPECT_EQ(Building::selectedInstanse(), &b);
  // The selection lives in the scene's screen registry under the type BuildingSelected; the cast
  // turns the building into that base, so both sides compare the same kind of pointer.
  EXPECT_EQ(Shell::scene().screens.Peek<BuildingSelected>(), static_cast<BuildingSelected*>(&b));

  // One building per role: a newer one takes the slot; clearing one role leaves the other.
  Building::setSelectedInstanse(&a);
  // Building `a` now holds both roles at once, which makes the next lines show that emptying one
  // does not touch the other.
  EXPECT_EQ(Building::selectedInstanse(), &a);
  Building::setBuildInstanse(nullptr);
  EXPECT_EQ(Building::buildInstanse(), nullptr);
  EXPECT_EQ(Building::selectedInstanse(), &a);

  // A destroyed building leaves both roles.
  Building::setBuildInstanse(&a);
  a.Destroy();
  driver->Step();
  EXPECT_EQ(Building::buildInstanse(), nullptr);
  EXPECT_EQ(Building::selectedInstanse(), nullptr);

  // A scene change empties them.
  Building::setSelectedInstanse(&b);
  // Clearing the registry empties the role while the building itself has not been destroyed.
  Shell::scene().screens.Clear();
  EXPECT_EQ(Building::selectedInstanse(), nullptr);
}

}  // namespace
}  // namespace worldtest
