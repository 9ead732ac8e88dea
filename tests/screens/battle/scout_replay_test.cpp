// The replay of a stored battle: the reference battle's recorded frames
// fed through the view end in the same state as the original battle, frame
// by frame; the clock (first deployment after 0.05 s, pause with the time
// scale at 0, play moving the clock on), the finished state and playing
// again from frame 1, and what the replay draws.

#include "scout_fixture.h"

#include <cmath>
#include <set>

#include "battle/reference_battle.h"
#include "data/settings.h"
#include "screens/battle/ui_battle_reports.h"
#include "screens/battle/ui_projectile.h"
#include "screens/battle/ui_scout.h"

namespace scouttest {
namespace {

// Level-1 definitions with the footprints of the reference base.
std::vector<Data::ServerBuilding> ReferenceDefinitions() {
  // The reference base's columns and rows replace the stock footprints, so that the definitions
  // agree with the records the battle is built from.
  return ScoutStandIns::WithFootprints(Definitions(), ReferenceBattle::BaseRecords());
}

// Every test compares against one recorded battle, run_, which is read and copied but not changed.
// Time is the member now: a test moves it through StepAt and the view reads it through its clock.
class ReplayTest : public ScoutGame {
 protected:
  // The scripted battle is run once for the suite, not once per test. The suite owns the outcome
  // through a raw pointer and frees it in TearDownTestSuite.
  static void SetUpTestSuite() { run_ = new ReferenceBattle::Outcome(ReferenceBattle::RunScripted()); }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }

  void SetUp() override {
    ScoutGame::SetUp();
    // Replaces the definitions the base class has just set, and does so before the view is created
    // and started.
    player->initializationData.serverBuildings = ReferenceDefinitions();
    scout = &app->Create<UI_Scout>("UI_Scout", *layer);
    scout->clock = [this] { return now; };
    driver->Step();  // Start: registered
  }

  // The reference battle as the server stores it: the defender's records in
  // battle cells, the frames with their records, the frames run.
  static Data::BattleReport Report(std::int32_t totalFrames) {
    // Inside this class the name Report means this method; it hides the fixture's free function
    // that builds a row of the list.
    Data::BattleReport r;
    r.attacker = 100;
    r.defender = 7;
    // May be smaller than the recorded battle's length, which makes the replay finish early. Some
    // tests below use 180, 40 or 12 frames.
    r.totalFrames = totalFrames;
    r.type = Data::BattleType::normal;
    r.buildings = ReferenceBattle::BaseRecords();
    for (Data::Building& b : r.buildings) {
      b.x += Data::battleGridOffset;
      b.y += Data::battleGridOffset;
    }
    // A copy, so a test can replace or alter the frames of its report without touching the shared
    // outcome.
    r.frames = run_->frames_played;
    return r;
  }
  Data::Player Defender() const {
    // Carries no buildings: in a replay the base comes from the report. The id matches the
    // report's defender.
    Data::Player p;
    p.id = 7;
    p.name = Data::EncodeString("Darya");
    return p;
  }
  void OpenReplay(const Data::BattleReport& report) {
    scout->Open(Defender(), report.type, report);
    // One step lets the opened view settle its widgets before a test reads them. The clock has not
    // moved, so no battle frame is due.
    driver->Step();
  }
  void StepAt(double t) {
    // The time is absolute and must be set before the step, since the view reads the clock during
    // it.
    now = t;
    driver->Step();
  }
  // Plays until the replay has finished, checking the state after every
  // simulated frame against the original battle's.
  void PlayToTheEnd(double step) {
    // The replay must already be playing. Starting from the current count lets the same method
    // serve a first play and a second one.
    std::int32_t seen = scout->battle->frameCount;
    // The guard turns a replay that gets stuck into a failed assertion below instead of an endless
    // loop.
    for (int guard = 0; guard < 20000 && !scout->finished(); ++guard) {
      StepAt(now + step);
      const std::int32_t n = scout->battle->frameCount;
      // Rendered steps that simulate nothing are passed over; the digest is compared only when the
      // count has moved.
      if (n == seen) continue;
      ASSERT_EQ(n, seen + 1) << "at most one frame per rendered frame";
      seen = n;
      // Digests are stored from index 0 while frames count from 1, so the state after frame 1 is
      // at index 0. Comparing every frame names the first one that differs, where a check at the
      // end would only show that something went wrong.
      ASSERT_EQ(ReferenceBattle::StateDigest(*scout->battle), run_->frameDigests.at(static_cast<std::size_t>(n - 1)))
          << "first difference after frame " << n;
    }
    ASSERT_TRUE(scout->finished());
  }
  std::string Path(const char* leaf) const { return std::string("Screens/UI_Scout/") + leaf; }

  static ReferenceBattle::Outcome* run_;
  UI_Scout* scout = nullptr;
  // Starts far from zero, so a replay that measured from zero instead of from the press of Play
  // would be caught.
  double now = 1000.0;
};

// A static data member that is not inline needs this definition outside the class. It stays null
// until SetUpTestSuite fills it.
ReferenceBattle::Outcome* ReplayTest::run_ = nullptr;

TEST_F(ReplayTest, TheStoredBattleReplaysToTheSameStateFrameByFrame) {
  const ReferenceBattle::Outcome& run = *run_;
  ASSERT_GT(run.frames, 0);
  OpenReplay(Report(run.frames));
  EXPECT_TRUE(scout->isActive());
  EXPECT_FALSE(Player::inBattle()) << "the replay does not stop the sync loop";
  // Exactly one call: opening the replay turns the HUD off once and does not turn it on again.
  EXPECT_EQ(home.statusCalls, std::vector<bool>{false});
  EXPECT_TRUE(driver->IsShown(Path("ReportPanel")));
  EXPECT_FALSE(driver->IsShown(Path("ScoutPanel")));
  EXPECT_EQ(driver->TextOf(Path("Top/Name")), "Darya");
  EXPECT_EQ(driver->TextOf(Path("ReportPanel/TimerBox/Timer")), "02:00");
  EXPECT_EQ(driver->TextOf(Path("ReportPanel/DamagePanel/Percentage")), "0%");
  EXPECT_TRUE(driver->IsShown(Path("ReportPanel/Play")));
  EXPECT_FALSE(driver->IsShown(Path("ReportPanel/Pause")));
  EXPECT_FALSE(driver->IsShown(Path("ReportPanel/Replay")));
  EXPECT_EQ(scout->battle->_buildings.size(), ReferenceBattle::BaseRecords().size());
  EXPECT_EQ(scout->views.buildingsOnGrid.size(), scout->battle->_buildings.size()) << "every kind has a template";
  EXPECT_EQ(grid->buildings.size(), scout->battle->_buildings.size());
  // Opening builds the base but plays nothing; the battle waits at frame 0 for the Play button.
  EXPECT_EQ(scout->battle->frameCount, 0);

  ASSERT_TRUE(driver->Click(Path("ReportPanel/Play")));
  // A step of 0.06 s is longer than a battle frame of 0.05 s, so this also tests that a late
  // rendered frame does not run two battle frames at once.
  PlayToTheEnd(0.06);
  EXPECT_EQ(scout->battle->frameCount, run.frames);
  EXPECT_EQ(ReferenceBattle::StateDigest(*scout->battle), run.finalDigest);
  EXPECT_EQ(scout->battle->stars(), run.stars);
  EXPECT_EQ(scout->battle->percentage, run.percentage);
  EXPECT_FALSE(scout->battle->end) << "the live battle's end checks are not made";
  EXPECT_TRUE(driver->IsShown(Path("ReportPanel/Replay")));
  EXPECT_FALSE(driver->IsShown(Path("ReportPanel/Play")));
  EXPECT_FALSE(driver->IsShown(Path("ReportPanel/Pause")));
  EXPECT_FALSE(scout->isStarted);
  // Stars and percentage follow the battle.
  const std::string percent = BattleViews::PercentageText(run.percentage);
  EXPECT_EQ(driver->TextOf(Path("ReportPanel/DamagePanel/Percentage")), percent);
  // The stars shown have to follow the count: a battle with 2 stars shows Star1 and leaves Star3
  // hidden.
  EXPECT_EQ(driver->IsShown(Path("ReportPanel/DamagePanel/Star1")), run.stars >= 1);
  EXPECT_EQ(driver->IsShown(Path("ReportPanel/DamagePanel/Star3")), run.stars >= 3);
  // The shown health bars went with the end; hidden ones stay with their objects.
  for (Engine::Widget* bar : scout->healthBarGrid->children()) EXPECT_FALSE(bar->activeSelf());
  // Nothing more happens once finished.
  const std::uint64_t digest = ReferenceBattle::StateDigest(*scout->battle);
  // A full second would be enough for twenty frames, so an unchanged digest shows that the clock
  // no longer drives the battle.
  StepAt(now + 1.0);
  EXPECT_EQ(ReferenceBattle::StateDigest(*scout->battle), digest);
}

TEST_F(ReplayTest, ReplayAgainRebuildsTheBaseAndPlaysFromFrameOne) {
  // 180 frames are 9 s of battle, enough for a test that plays twice. The minimum keeps frames - 1
  // a valid digest index should the recorded battle be shorter.
  const std::int32_t frames = std::min<std::int32_t>(run_->frames, 180);
  const Data::BattleReport report = Report(frames);
  OpenReplay(report);
  ASSERT_TRUE(driver->Click(Path("ReportPanel/Play")));
  PlayToTheEnd(0.06);
  const std::uint64_t first = ReferenceBattle::StateDigest(*scout->battle);
  EXPECT_EQ(first, run_->frameDigests.at(static_cast<std::size_t>(frames - 1)));
  // The second play is built from this same report. Had the first set-up shifted the stored
  // records, the base would stand in other cells the second time.
  EXPECT_EQ(*scout->_report, report) << "the set-up moved copies, not the stored records";

  ASSERT_TRUE(driver->Click(Path("ReportPanel/Replay")));
  EXPECT_EQ(scout->battle->frameCount, 0) << "a new battle from the report";
  EXPECT_TRUE(scout->isStarted) << "playing at once";
  EXPECT_TRUE(driver->IsShown(Path("ReportPanel/Pause")));
  EXPECT_FALSE(driver->IsShown(Path("ReportPanel/Play")));
  EXPECT_FALSE(driver->IsShown(Path("ReportPanel/Replay")));
  EXPECT_EQ(scout->views.buildingsOnGrid.size(), scout->battle->_buildings.size()) << "the base stands again";
  PlayToTheEnd(0.06);
  // The same end state twice shows that nothing from the first play leaks into the second.
  EXPECT_EQ(ReferenceBattle::StateDigest(*scout->battle), first);
}

TEST_F(ReplayTest, TheFirstDeploymentEntersAfterOneFrameOfPlay) {
  ASSERT_FALSE(run_->frames_played.empty());
  Data::BattleReport report = Report(40);
  // One archer-like unit of the recorded army in frame 1.
  Data::BattleFrame first = run_->frames_played.front();
  // The recorded frame is moved to frame 1 and cut down to a single unit without spells, so the
  // counts below can only come from this deployment.
  first.frame = 1;
  first.units.resize(1);
  first.spells.clear();
  report.frames = {first};
  OpenReplay(report);
  scout->PlayReplyFirstTime();
  const double start = now;
  // Both times are measured from start. At 0.03 s no frame of 0.05 s is complete; at 0.051 s
  // exactly one is.
  StepAt(start + 0.03);
  EXPECT_EQ(scout->battle->frameCount, 0);
  EXPECT_TRUE(scout->views.unitsOnGrid.empty());
  StepAt(start + 0.051);
  EXPECT_EQ(scout->battle->frameCount, 1);
  EXPECT_EQ(scout->battle->_units.size(), 1u);
  EXPECT_EQ(scout->views.unitsOnGrid.size(), 1u) << "drawn from the frame it entered";
}

TEST_F(ReplayTest, OddStoredFramesAreLeftOutNotFollowed) {
  ASSERT_FALSE(run_->frames_played.empty());
  const Data::BattleFrameUnit recorded = run_->frames_played.front().units.at(0);
  Data::BattleReport report = Report(12);
  Data::BattleFrame noRecord;
  noRecord.frame = 1;
  noRecord.units = {recorded};
  // The entry still names a unit but no longer carries its record, so there is nothing to deploy.
  // The replay must log that and go on.
  noRecord.units[0].unit.reset();
  Data::BattleFrame second;
  second.frame = 3;
  second.units = {recorded};
  Data::BattleFrame again = second;  // a second record of frame 3 is never used
  // The changed id tells the two records of frame 3 apart: a unit with 999 in the battle would
  // mean the second one was used.
  again.units[0].unit->databaseID = 999;
  Data::BattleFrame spell;
  spell.frame = 4;
  Data::BattleFrameSpell s;
  s.id = 77;
  s.x = 20;
  s.y = 20;
  s.spell = Data::Spell{};  // no server definition: the battle refuses it
  spell.spells = {s};
  report.frames = {noRecord, second, again, spell};
  OpenReplay(report);
  scout->PlayReplyFirstTime();
  // Twelve frames need 0.6 s; thirty steps of 0.06 s give 1.8 s, which leaves room without risking
  // an endless loop.
  for (int i = 0; i < 30 && !scout->finished(); ++i) StepAt(now + 0.06);
  ASSERT_TRUE(scout->finished());
  EXPECT_EQ(scout->battle->frameCount, 12);
  // Of the three unit entries just one gets in, the first record of frame 3. The id check below
  // confirms which.
  ASSERT_EQ(scout->battle->_units.size(), 1u);
  EXPECT_EQ(scout->battle->_units[0].unit.databaseID, recorded.unit->databaseID);
  EXPECT_TRUE(scout->battle->_spells.empty());
  EXPECT_TRUE(log.Contains("without its record"));
  EXPECT_TRUE(log.Contains("spell 77 refused"));
}

TEST_F(ReplayTest, PauseFreezesTheClockAndTheTimeScale) {
  OpenReplay(Report(run_->frames));
  ASSERT_TRUE(driver->Click(Path("ReportPanel/Play")));
  const double start = now;
  // Each time is computed from start rather than added up, so rounding errors don't pile up near
  // the frame boundary checked below.
  for (int i = 1; i <= 60; ++i) StepAt(start + 0.02 * i);  // 1.2 s of play
  const std::int32_t frame = scout->battle->frameCount;
  // The frame length is 0.05 as a float, slightly more than 0.05, so frame 24 is due only at about
  // 1.20000002 s and has not run yet.
  EXPECT_EQ(frame, 23);  // floor(1.2 / 0.05000000074505806)
  const std::string timer = driver->TextOf(Path("ReportPanel/TimerBox/Timer"));
  // 120 s less 1.2 s leaves 118.8 s, shown without the fraction as 1:58.
  EXPECT_EQ(timer, "01:58");

  ASSERT_TRUE(driver->Click(Path("ReportPanel/Pause")));
  EXPECT_FLOAT_EQ(app->time().timeScale, 0.0f);
  EXPECT_TRUE(driver->IsShown(Path("ReportPanel/Play")));
  EXPECT_FALSE(driver->IsShown(Path("ReportPanel/Pause")));
  EXPECT_FALSE(driver->IsShown(Path("ReportPanel/Replay")));
  const double pausedAt = now;
  // The clock itself keeps running through the pause, so the view must hold back on its own
  // account.
  for (int i = 1; i <= 100; ++i) StepAt(pausedAt + 0.1 * i);  // 10 s
  EXPECT_EQ(scout->battle->frameCount, frame);
  EXPECT_EQ(driver->TextOf(Path("ReportPanel/TimerBox/Timer")), timer);
  EXPECT_EQ(app->time().deltaTime, 0.0f) << "units, shots and effects stand still";

  ASSERT_TRUE(driver->Click(Path("ReportPanel/Play")));
  EXPECT_FLOAT_EQ(app->time().timeScale, 1.0f);
  const double resumed = now;
  // 1.2 s were played before the pause, so 0.04 s more makes 1.24 s: frame 24 is due and frame 25,
  // at 1.25 s, is not. Had the pause counted, the timer would read 01:48.
  StepAt(resumed + 0.04);
  EXPECT_EQ(scout->battle->frameCount, frame + 1) << "goes on from the frame where it stopped";
  EXPECT_EQ(driver->TextOf(Path("ReportPanel/TimerBox/Timer")), "01:58") << "the countdown goes on from the pause";
  // Frame number frame + 1 has just run, and its digest is at index frame.
  EXPECT_EQ(ReferenceBattle::StateDigest(*scout->battle), run_->frameDigests.at(static_cast<std::size_t>(frame)));
}

TEST_F(ReplayTest, CloseRestoresTheTimeScaleAndReturnsToTheBase) {
  OpenReplay(Report(run_->frames));
  scout->PlayReplyFirstTime();
  for (int i = 1; i <= 30; ++i) StepAt(now + 0.05);
  // Closing from a pause is the hard case: the time scale is at 0 and has to come back to 1 for
  // the home base to move.
  scout->PauseReply();
  ASSERT_FLOAT_EQ(app->time().timeScale, 0.0f);
  // Drops the call made on opening, so the list checked below holds only what closing does.
  home.statusCalls.clear();
  ASSERT_TRUE(driver->Click(Path("Back")));
  driver->Step();
  EXPECT_FLOAT_EQ(app->time().timeScale, 1.0f);
  EXPECT_FALSE(scout->isActive());
  EXPECT_FALSE(driver->IsShown("Screens/UI_Scout"));
  EXPECT_EQ(home.statusCalls, std::vector<bool>{true});
  EXPECT_TRUE(grid->buildings.empty()) << "the replayed base goes";
  EXPECT_TRUE(scout->views.buildingsOnGrid.empty());
  EXPECT_TRUE(scout->views.unitsOnGrid.empty());
  // No spell effect may outlive the view among the App's objects.
  for (Engine::Object* o : app->objects()) EXPECT_EQ(dynamic_cast<UI_SpellEffect*>(o), nullptr);
  const std::int32_t frame = scout->battle->frameCount;
  // Five seconds would be a hundred battle frames if the closed view still followed the clock.
  StepAt(now + 5.0);
  EXPECT_EQ(scout->battle->frameCount, frame) << "nothing runs once closed";
}

TEST_F(ReplayTest, ScoutingAfterAReplayClearsTheReplay) {
  OpenReplay(Report(run_->frames));
  scout->PlayReplyFirstTime();
  for (int i = 0; i < 200; ++i) StepAt(now + 0.06);
  ASSERT_FALSE(scout->views.unitsOnGrid.empty());
  // Paused and not closed: the Open below has to clear the replay and restore the time scale by
  // itself.
  scout->PauseReply();
  Data::Player other = Defender();
  Data::Building th;
  th.id = Data::BuildingID::townhall;
  th.databaseID = 5;
  th.level = 3;
  th.x = 10;
  th.y = 10;
  other.buildings = {th};
  scout->Open(other, Data::BattleType::normal, std::nullopt);
  driver->Step();
  EXPECT_FLOAT_EQ(app->time().timeScale, 1.0f) << "the pause does not hold the scouted base";
  EXPECT_TRUE(scout->views.unitsOnGrid.empty());
  // The replay's list of views is empty, while the scouted townhall stands in the grid's own list,
  // which is why the next check looks there.
  EXPECT_TRUE(scout->views.buildingsOnGrid.empty());
  ASSERT_EQ(grid->buildings.size(), 1u);
  EXPECT_FALSE(driver->IsShown(Path("ReportPanel")));
  const std::int32_t frame = scout->battle->frameCount;
  StepAt(now + 1.0);
  EXPECT_EQ(scout->battle->frameCount, frame);
}

TEST_F(ReplayTest, ProjectilesFlyAtCellsOfOneWorldUnit) {
  // With a cell size of 1 both formulas at the end of the test would give the same flight time.
  ASSERT_NE(grid->cellSize, 1.0f) << "the home grid's cell differs from 1, or the test shows nothing";
  OpenReplay(Report(run_->frames));
  scout->PlayReplyFirstTime();
  // Play until a unit that shoots stands on the grid.
  BattleUnit* shooter = nullptr;
  for (int i = 0; i < 2000 && !shooter; ++i) {
    StepAt(now + 0.06);
    for (const auto& h : scout->views.unitsOnGrid) {
      BattleUnit* u = h.get();
      // A handle can be empty, so the pointer is tested first. Range and speed must be above zero,
      // and the speed is divided by below.
      if (u && u->projectileTemplate && u->shootPoint && u->data.attackRange > 0.0f && u->data.rangedSpeed > 0.0f) {
        shooter = u;
        break;
      }
    }
  }
  ASSERT_NE(shooter, nullptr) << "the recorded army has ranged units";
  Building* target = nullptr;
  for (const auto& entry : scout->views.buildingsOnGrid)
    if ((target = entry.building.get())) break;
  ASSERT_NE(target, nullptr);
  // The objects present before the shot are noted, so that the new projectile can be told from
  // those already in flight.
  std::set<const Engine::Object*> before;
  for (Engine::Object* o : app->objects()) before.insert(o);
  // Calls the view's attack callback directly, with now unchanged, so the shot comes from this one
  // known pair.
  scout->UnitAttackCallBack(shooter->databaseID(), target->databaseID());
  UI_Projectile* shot = nullptr;
  for (Engine::Object* o : app->objects())
    if (!before.count(o))
      if (auto* p = dynamic_cast<UI_Projectile*>(o)) shot = p;
  ASSERT_NE(shot, nullptr);
  const Engine::Vec3 d = target->shootTarget() - shot->_start;
  const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  ASSERT_GT(distance, 0.0f);
  // For example, 6 units at a rangedSpeed of 3 take 2 s. Scaled by a cell size of 2 it would be 1
  // s, which the next check rules out.
  EXPECT_NEAR(shot->time, distance / shooter->data.rangedSpeed, 1e-4f) << "rangedSpeed cells of 1.0 a second";
  EXPECT_GT(std::fabs(shot->time - distance / (shooter->data.rangedSpeed * grid->cellSize)), 1e-3f);
}

TEST_F(ReplayTest, TheReportsWindowOpensTheReplayThroughTheServersAnswer) {
  auto& reports = app->Create<UI_BattleReports>("UI_BattleReports", *layer);
  driver->Step();
  reports.Open();
  Data::BattleReportItem item;
  item.id = 31;
  item.attacker = 100;
  item.defender = 7;
  item.stars = run_->stars;
  item.username = Data::EncodeString("Darya");
  item.hasReply = true;
  // The fields must be written in the order the reader takes them: the number first, then the
  // compressed list.
  Answer(RequestsID::BATTLEREPORTS, [&](Sarnelle::Packet& p) {
    p.Write(std::int32_t{1});
    Data::WriteCompressed(p, std::vector<Data::BattleReportItem>{item});
  });
  driver->Step();
  ASSERT_EQ(reports.items.size(), 1u);
  // The row was made from the answer at run time, so its path is asked of the item instead of
  // being written out.
  ASSERT_TRUE(driver->Click(reports.items[0]->Path() + "/Play"));
  driver->Step();
  const Data::BattleReport report = Report(run_->frames);
  Answer(RequestsID::BATTLEREPORT, [&](Sarnelle::Packet& p) {
    p.Write(std::int32_t{1});
    Data::WriteCompressed(p, report);
    // The defender follows the report in the same answer; the name shown at the top of the view
    // comes from it.
    Data::WriteCompressed(p, Defender());
  });
  driver->Step();
  EXPECT_FALSE(reports.isActive());
  ASSERT_TRUE(scout->isActive());
  ASSERT_TRUE(scout->_report.has_value());
  EXPECT_EQ(*scout->_report, report) << "the stored battle came through the codec intact";
  EXPECT_EQ(scout->_backPanel, UI_Scout::Panel::main);
  EXPECT_EQ(driver->TextOf(Path("Top/Name")), "Darya");
  ASSERT_TRUE(driver->Click(Path("ReportPanel/Play")));
  PlayToTheEnd(0.06);
  // The battle has now passed through the codec, the reports window and the view, and must still
  // end in the recorded state.
  EXPECT_EQ(ReferenceBattle::StateDigest(*scout->battle), run_->finalDigest);
}

}  // namespace
}  // namespace scouttest
