// The battle screen: showing an opponent, the deploy buttons, the
// preparation, BATTLESTART/BATTLEFRAME/BATTLEEND on the wire, the frame
// clock, the end conditions, the result and the way home.

#include <spdlog/spdlog.h>

#include <cmath>

#include "shell/answer_deadline.h"
#include "support/message_box_reader.h"
#include "battle_screen_fixture.h"
#include "data/formulas.h"
#include "engine/log.h"
#include "screens/battle/ui_spell_effect.h"
#include "shell/requests_id.h"
#include "support/message_box_reader.h"

namespace battletest {
namespace {

using Data::BattleType;
using Data::BuildingID;

// ---------------------------------------------------------------------------
// Showing an opponent

TEST_F(BattleScreenTest, DisplayShowsTheOpponentAndFillsTheButtons) {
  // The flag is static, so this also checks that nothing was left over from an earlier test.
  EXPECT_FALSE(Player::inBattle());
  ASSERT_TRUE(Show());
  EXPECT_TRUE(screen->isActive());
  EXPECT_TRUE(Player::inBattle());
  EXPECT_TRUE(driver->IsShown("Battle/Info"));
  EXPECT_FALSE(driver->IsShown("Battle/End"));
  // The damage panel stays hidden until the battle starts, though its text is already set to 0%
  // below.
  EXPECT_FALSE(driver->IsShown("Battle/Info/Damage"));
  EXPECT_EQ(driver->TextOf("Battle/Info/Opponent/Name"), "Rostam");
  EXPECT_EQ(driver->TextOf("Battle/Info/Timer/Description"), "Battle Starts In:");
  EXPECT_EQ(driver->TextOf("Battle/Info/Timer/Value"), "00:30");
  EXPECT_EQ(driver->TextOf("Battle/Info/Damage/Percentage"), "0%");
  EXPECT_TRUE(driver->IsShown("Battle/Close"));
  EXPECT_FALSE(driver->IsShown("Battle/Surrender"));

  // One button per kind, in the order of the player's list; a unit button counts "x3", a spell button "2".
  ASSERT_EQ(screen->units.size(), 2u);
  ASSERT_EQ(screen->spells.size(), 1u);
  EXPECT_EQ(UnitButton(0)->id, Data::UnitID::barbarian);
  EXPECT_EQ(UnitButton(0)->count(), 3);
  EXPECT_EQ(UnitButton(0)->_haveText->text(), "x3");
  EXPECT_EQ(UnitButton(1)->id, Data::UnitID::archer);
  EXPECT_EQ(UnitButton(1)->_haveText->text(), "x1");
  EXPECT_EQ(SpellButton(0)->_haveText->text(), "2");
  // Buttons are as wide as the bar's item height, which is 0.14 of the 1080 high screen: 151.2.
  EXPECT_FLOAT_EQ(UnitButton(0)->size().x, screen->itemHeight);
  EXPECT_FLOAT_EQ(screen->itemHeight, 0.14f * 1080.0f);

  // The stray record (x -1) takes no part; the others are on the grid in base cells.
  ASSERT_EQ(screen->battleBuildings.size(), 3u);
  ASSERT_EQ(screen->views.buildingsOnGrid.size(), 3u);
  EXPECT_EQ(grid->buildings.size(), 3u);
  Building* hall = screen->views.buildingsOnGrid[0].building.get();
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(hall->currentX(), 20);
  EXPECT_EQ(hall->columns(), 4);
  EXPECT_FALSE(hall->healthBar->activeSelf());
  // The simulation's records are in battle cells.
  EXPECT_EQ(screen->battle->_buildings[0].building.x, 22);
  // The snapshot's records keep base cells while the simulation's copy is shifted by a margin of
  // two: 20 here against 22 above. All four records are in it, the stray one too.
  EXPECT_EQ(screen->startbuildings[0].x, 20);
  EXPECT_EQ(screen->startbuildings.size(), 4u);

  // Loot still there to take, and the trophies at stake.
  const Battle::LootedResources loot = screen->battle->GetlootedResources();
  // The label is compared with the simulation's own sum and not with a fixed number, so a change
  // to the loot formula does not break this test.
  EXPECT_EQ(driver->TextOf("Battle/Info/Opponent/Gold"), std::to_string(loot.lootableGold));
  EXPECT_GT(loot.lootableGold, 0);
  // 1000 is the attacker's trophy count and 1200 the opponent's; the loss is shown with a minus
  // sign in front.
  const auto [win, lose] = Data::GetBattleTrophies(1000, 1200);
  EXPECT_EQ(driver->TextOf("Battle/Info/Opponent/WinTrophies"), std::to_string(win));
  EXPECT_EQ(driver->TextOf("Battle/Info/Opponent/LoseTrophies"), "-" + std::to_string(lose));
}

// Covers both sides of the price limit: one gold short disables the button and turns the price
// red, the exact price is enough. Show is called again without closing, so a new display has to
// refresh both.
TEST_F(BattleScreenTest, FindButtonFollowsTheSearchCost) {
  const int cost = Data::GetBattleSearchCost(3);
  struct Case {
    int gold;
    bool enabled;
  } cases[] = {{cost - 1, false}, {cost, true}};
  for (const Case& c : cases) {
    player->setGold(c.gold);
    ASSERT_TRUE(Show());
    EXPECT_TRUE(driver->IsShown("Battle/Find"));
    EXPECT_EQ(driver->TextOf("Battle/Find/Cost"), std::to_string(cost));
    EXPECT_EQ(driver->IsInteractable("Battle/Find"), c.enabled) << c.gold;
    const Engine::Color expected = c.enabled ? Engine::Color{255, 255, 255, 255} : Engine::Color{255, 0, 0, 255};
    EXPECT_EQ(driver->ColorOf("Battle/Find/Cost"), expected);
  }
  // A war attack has no next opponent.
  ASSERT_TRUE(Show(BattleType::war));
  EXPECT_FALSE(driver->IsShown("Battle/Find"));
}

// The check comes before any change of state: no battle object, no in-battle flag, only the
// message box.
TEST_F(BattleScreenTest, NoReadyUnitOpensTheBoxAndChangesNothingElse) {
  for (Data::Unit& u : player->data.units) u.ready = false;  // spells alone do not allow an attack
  EXPECT_FALSE(Show());
  EXPECT_FALSE(screen->isActive());
  EXPECT_FALSE(Player::inBattle());
  EXPECT_EQ(screen->battle, nullptr);
  EXPECT_TRUE(MessageBox::isActive());
  // Layout 1 is the box with one text and one button, which is why text 0 and button 0 are read
  // from it.
  EXPECT_EQ(MessageBox::activeLayout(), 1);
  EXPECT_EQ(box->layouts()[1].texts[0]->text(), "You do not have any units for battle.");
  EXPECT_EQ(box->layouts()[1].buttons[0]->label()->text(), "OK");
  box->layouts()[1].buttons[0]->Invoke();
  EXPECT_FALSE(MessageBox::isActive());
}

// A missing template costs a building its view and nothing else; the simulation still holds it.
// Views and battle buildings then differ in number, so a view has to be matched through its
// `index` and not through its place in the list.
TEST_F(BattleScreenTest, KindWithoutTemplateFightsUnseen) {
  home.sizes.erase(BuildingID::goldstorage);
  ASSERT_TRUE(Show());
  EXPECT_EQ(screen->battleBuildings.size(), 3u);
  EXPECT_EQ(screen->battle->_buildings.size(), 3u);
  ASSERT_EQ(screen->views.buildingsOnGrid.size(), 2u);
  EXPECT_EQ(screen->views.buildingsOnGrid[1].index, 2);     // the cannon keeps its index into the battle's list
  EXPECT_EQ(screen->battle->_buildings[1].building.x, 14);  // and the unseen one still moved by the margin
}

// In a war the screen reads warX and warY. Of the four records two drop out: the cannon, set to -1
// here, and the stray mine, whose war position was copied from its x of -1. The hall at war x 5
// becomes 7 in battle cells.
TEST_F(BattleScreenTest, WarBattleStandsOnTheWarLayout) {
  opponentBuildings[0].warX = 5;
  opponentBuildings[0].warY = 6;
  opponentBuildings[2].warX = -1;  // not placed on the war layout
  ASSERT_TRUE(ShowAndWait(BattleType::war));
  ASSERT_EQ(screen->battleBuildings.size(), 2u);
  EXPECT_EQ(screen->battle->_buildings[0].building.x, 7);
  EXPECT_EQ(screen->views.buildingsOnGrid[0].building->currentX(), 5);
}

// ---------------------------------------------------------------------------
// BATTLESTART

TEST_F(BattleScreenTest, FirstTapStartsTheBattleWithTheSnapshot) {
  // Hall positions for war and home now differ, 3 against 20, so a snapshot taken from the wrong
  // layout shows up.
  opponentBuildings[0].warX = 3;
  opponentBuildings[0].warY = 4;
  for (BattleType type : {BattleType::normal, BattleType::war}) {
    // Both rounds share one fixture; without this the second round would count the first one's
    // request.
    sent.clear();
    ASSERT_TRUE(Show(type));
    // Until the snapshot is stored (on the main thread, in a frame), taps do nothing.
    screen->UnitSelected(Data::UnitID::barbarian);
    // The tap is lost and not queued: the count stays at three and it has to be repeated once the
    // snapshot is there.
    screen->PlaceUnit(2, 2);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(UnitButton(0)->count(), 3);
    ASSERT_TRUE(WaitSnapshot());

    screen->UnitSelected(Data::UnitID::barbarian);
    screen->PlaceUnit(2, 2);
    ASSERT_EQ(sent.size(), 1u);
    // The records as at Display: base cells, the war positions in a war, never the margin.
    Data::OpponentData snapshot;
    // The expected record is built from the test's own list, with the stray mine in it, so leaving
    // out unplaced buildings would change the bytes.
    snapshot.id = 77;
    std::vector<Data::Building> records = opponentBuildings;
    if (type == BattleType::war)
      for (Data::Building& r : records) {
        r.x = r.warX;
        r.y = r.warY;
      }
    snapshot.buildings = records;
    Bytes expected;
    // Body of the start request: id 12, the counted gzip of the opponent, then the battle type as
    // int32.
    PutInt(expected, 12);
    Append(expected, Counted(Gzip(snapshot)));
    PutInt(expected, static_cast<std::int32_t>(type));
    EXPECT_EQ(sent[0], expected);
    const auto read = ReadRecordAt<Data::OpponentData>(sent[0], 4);
    ASSERT_TRUE(read.buildings.has_value());
    // Reading the record back makes a wrong layout visible as a plain number, where the byte
    // comparison above would only say that the bodies differ.
    EXPECT_EQ((*read.buildings)[0].x, type == BattleType::war ? 3 : 20);

    EXPECT_FALSE(screen->readyToStart);
    EXPECT_TRUE(screen->waitingStartAnswer());
    EXPECT_EQ(driver->TextOf("Battle/Info/Timer/Description"), "Battle Ends In:");
    EXPECT_EQ(driver->TextOf("Battle/Info/Timer/Value"), "02:00");
    EXPECT_FALSE(driver->IsShown("Battle/Close"));
    EXPECT_FALSE(driver->IsShown("Battle/Find"));
    EXPECT_TRUE(driver->IsShown("Battle/Surrender"));
    EXPECT_TRUE(driver->IsShown("Battle/Info/Damage"));
    // The tap that starts the battle is also its first deployment: it waits in the list until
    // frame 1.
    EXPECT_EQ(screen->toAddUnits.size(), 1u);
    EXPECT_EQ(UnitButton(0)->_haveText->text(), "2");
    ASSERT_NE(app->music().clip(), nullptr);
    EXPECT_EQ(app->music().clip(), sound->battleMusic.get());
  }
}

TEST_F(BattleScreenTest, TapsWhileStartingAreDroppedButSound) {
  ASSERT_TRUE(ShowAndWait());
  screen->UnitSelected(Data::UnitID::barbarian);
  screen->PlaceUnit(2, 2);
  // Taken after the first tap, so only the sounds of the dropped taps are counted.
  const std::size_t effects = backend.recordingAudio().calls.size();
  screen->PlaceUnit(3, 3);
  screen->SpellSelected(Data::SpellID::lightning);
  screen->PlaceUnit(4, 4);
  EXPECT_EQ(screen->toAddUnits.size(), 1u);
  EXPECT_TRUE(screen->toAddSpells.empty());
  EXPECT_EQ(UnitButton(0)->count(), 2);
  EXPECT_EQ(SpellButton(0)->count(), 2);
  EXPECT_EQ(SentWith(12).size(), 1u);
  // The dropped unit tap still played the deploy sound; the spell tap plays none.
  EXPECT_EQ(backend.recordingAudio().calls.size(), effects + 1);
}

// Neither tap may use up a unit or start the battle. The hall covers cells 20 to 23 both ways, so
// 21, 21 lies inside it.
TEST_F(BattleScreenTest, TapOnABuildingOrWithNothingSelectedDoesNothing) {
  ASSERT_TRUE(ShowAndWait());
  screen->PlaceUnit(2, 2);  // nothing selected
  screen->UnitSelected(Data::UnitID::barbarian);
  screen->PlaceUnit(21, 21);  // inside the town hall's footprint
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(screen->readyToStart);
}

TEST_F(BattleScreenTest, PreparationRunsOutAndStartsWithoutADeployment) {
  ASSERT_TRUE(ShowAndWait());
  Frame(10.0);
  EXPECT_EQ(driver->TextOf("Battle/Info/Timer/Value"), "00:20");
  // 29.97 of the 30 seconds are gone. The text drops fractions, so the last 0.03 already reads
  // 00:00 although the start is still to come.
  Frame(19.97);
  EXPECT_EQ(driver->TextOf("Battle/Info/Timer/Value"), "00:00");
  EXPECT_TRUE(sent.empty());
  // Reaching exactly 30 seconds is enough; the battle starts in this same frame.
  Frame(0.03);
  ASSERT_EQ(SentWith(12).size(), 1u);
  // A start by countdown brings no unit along, unlike a start by tap.
  EXPECT_TRUE(screen->toAddUnits.empty());
  EXPECT_EQ(driver->TextOf("Battle/Info/Timer/Value"), "02:00");
}

// A countdown that runs out early must neither start without the opponent's bytes nor give up: the
// start is made up for as soon as they are stored, and it happens once.
TEST_F(BattleScreenTest, PreparationWaitsForTheSnapshot) {
  ASSERT_TRUE(Show());
  // The snapshot is only stored by a frame; this one runs the countdown first.
  backend.Advance(31.0);
  // Called directly and not through a frame, because a whole frame might store the snapshot as
  // well.
  screen->Update();
  if (!screen->opponentBytes) {
    EXPECT_TRUE(SentWith(12).empty());
  }
  ASSERT_TRUE(WaitSnapshot());
  Frame();
  EXPECT_EQ(SentWith(12).size(), 1u);
}

// ---------------------------------------------------------------------------
// The confirmation and the frame clock

TEST_F(BattleScreenTest, FramesFallingDueWhileTheAnswerTravelsAreCaughtUpOnePerFrame) {
  struct Case {
    double delay;
    // The battle counts 2400 frames in 120 seconds, so one takes 0.05. A delay of 0.32 holds six
    // full steps; 0.3 sits right on the sixth mark, and that frame does not count as due yet.
    int due;
  } cases[] = {{0.32, 6}, {0.3, 5}};
  for (const Case& c : cases) {
    ASSERT_TRUE(ShowAndWait());
    Frame(29.0);
    Frame(1.01);  // the countdown starts the battle
    ASSERT_TRUE(screen->waitingStartAnswer());
    // The clock moves without a frame, as if the answer had been on its way for that long; the
    // time counts from the start request and not from the confirmation.
    backend.Advance(c.delay);
    Confirm();
    ASSERT_TRUE(screen->isStarted);
    EXPECT_EQ(screen->battle->frameCount, 0);
    // The backlog is worked off one battle frame per rendered frame, without the clock moving.
    for (int k = 1; k <= c.due; ++k) {
      Frame();
      EXPECT_EQ(screen->battle->frameCount, k) << c.delay;
    }
    // Two more frames at the same time must add nothing once the backlog is gone.
    Frame();
    Frame();
    EXPECT_EQ(screen->battle->frameCount, c.due) << c.delay;
    // 0.06 is a little more than one step, so at least one new frame is due; of a larger backlog
    // still only one runs.
    Frame(0.06);
    EXPECT_EQ(screen->battle->frameCount, c.due + 1) << c.delay;
    EXPECT_EQ(driver->TextOf("Battle/Info/Timer/Value"), "01:59");
  }
}

// The deployment is sent under the number of the frame about to run, and only then does that frame
// run. The server is thus told that 101 enters in frame 1.
TEST_F(BattleScreenTest, FirstDeploymentEntersFrameOneAfterItsFrameWasSent) {
  ASSERT_TRUE(ShowAndWait());
  screen->UnitSelected(Data::UnitID::barbarian);
  screen->PlaceUnit(2, 2);
  // Frames do not run before the confirmation, whatever the clock says.
  Frame(1.0);
  EXPECT_EQ(screen->battle->frameCount, 0);
  Confirm();
  Frame();
  ASSERT_EQ(SentWith(13).size(), 1u);
  const Bytes frameBody = SentWith(13)[0];
  // Entry 0 belongs to the start request and entry 1 to this frame request.
  EXPECT_EQ(framesWhenSent[1], 0);  // sent before frame 1 ran
  EXPECT_EQ(screen->battle->frameCount, 1);
  ASSERT_EQ(screen->battle->_units.size(), 1u);
  EXPECT_EQ(screen->battle->_units[0].unit.databaseID, 101);

  // The expected frame names the unit by its database id and gives base cells, without the margin
  // and without the unit's own record.
  Data::BattleFrame expected;
  expected.frame = 1;
  Data::BattleFrameUnit unit;
  unit.id = 101;
  unit.x = 2;
  unit.y = 2;
  expected.units.push_back(unit);
  Bytes bytes;
  PutInt(bytes, 13);
  Append(bytes, Counted(Gzip(expected)));
  EXPECT_EQ(frameBody, bytes);

  // Frames without deployments are not sent.
  Frame();
  EXPECT_EQ(SentWith(13).size(), 1u);
}

// The wire order and the simulation order differ on purpose in this check: sent are C, B, A, while
// the battle takes A, B, C. Changing either order alone breaks one half of the test.
TEST_F(BattleScreenTest, TapsOfOneFrameAreSentInReverseAndEnterInTapOrder) {
  ASSERT_TRUE(ShowAndWait());
  Frame(30.0);  // starts without a deployment
  Confirm();
  screen->UnitSelected(Data::UnitID::barbarian);
  // Each tap takes the next unused unit of its kind, so A becomes 101 and C becomes 102.
  screen->PlaceUnit(1, 1);  // A
  screen->UnitSelected(Data::UnitID::archer);
  screen->PlaceUnit(2, 1);                // B
  EXPECT_EQ(screen->selectedUnit(), -1);  // the archer button ran out
  screen->UnitSelected(Data::UnitID::barbarian);
  screen->PlaceUnit(3, 1);  // C
  screen->SpellSelected(Data::SpellID::lightning);
  // Cell 20, 20 belongs to the hall, where a unit would be refused.
  screen->PlaceUnit(20, 20);  // a spell may land anywhere
  Frame(0.06);
  ASSERT_EQ(SentWith(13).size(), 1u);
  const auto frame = ReadRecordAt<Data::BattleFrame>(SentWith(13)[0], 4);
  EXPECT_EQ(frame.frame, 1);
  ASSERT_EQ(frame.units.size(), 3u);
  EXPECT_EQ(frame.units[0].id, 102);  // C
  EXPECT_EQ(frame.units[1].id, 201);  // B
  EXPECT_EQ(frame.units[2].id, 101);  // A
  EXPECT_EQ(frame.units[0].x, 3);
  // The optional unit record stays empty on the wire; the database id is what identifies it.
  EXPECT_FALSE(frame.units[0].unit.has_value());
  ASSERT_EQ(frame.spells.size(), 1u);
  EXPECT_EQ(frame.spells[0].id, 301);
  EXPECT_EQ(frame.spells[0].x, 20);
  const auto& u = screen->battle->_units;
  ASSERT_EQ(u.size(), 3u);
  EXPECT_EQ(u[0].unit.databaseID, 101);
  EXPECT_EQ(u[1].unit.databaseID, 201);
  EXPECT_EQ(u[2].unit.databaseID, 102);
  ASSERT_EQ(screen->battle->_spells.size(), 1u);
  // The player's record got its server definition for the cast.
  EXPECT_TRUE(player->data.spells[0].server.has_value());
}

// A tap stores which unit it means, and the record is looked up when the frame runs. If it has
// gone by then, the frame request still goes out, but with no unit in it, and the battle gets none
// either.
TEST_F(BattleScreenTest, DeploymentWhoseRecordIsGoneIsDropped) {
  ASSERT_TRUE(ShowAndWait());
  screen->UnitSelected(Data::UnitID::barbarian);
  screen->PlaceUnit(2, 2);
  screen->PlaceUnit(2, 3);  // dropped: starting
  Confirm();
  player->data.units.erase(player->data.units.begin());  // 101 is gone
  Frame(0.06);
  ASSERT_EQ(SentWith(13).size(), 1u);
  EXPECT_TRUE(ReadRecordAt<Data::BattleFrame>(SentWith(13)[0], 4).units.empty());
  EXPECT_TRUE(screen->battle->_units.empty());
}

// The loot list from the server overrides the screen's own figures building by building. An entry
// for the gold storage counts, one for the cannon does not, and a building without an entry keeps
// its value.
TEST_F(BattleScreenTest, ConfirmationReplacesTheLootOfResourceBuildings) {
  ASSERT_TRUE(ShowAndWait());
  Frame(30.0);
  Data::BattleStartBuildingData gold;
  gold.id = BuildingID::goldstorage;
  gold.databaseID = 12;
  gold.lootGoldStorage = 1234;
  Data::BattleStartBuildingData cannon;  // not a resource building: ignored
  cannon.id = BuildingID::cannon;
  cannon.databaseID = 13;
  cannon.lootGoldStorage = 999;
  const std::int32_t hallGold = screen->battle->_buildings[0].lootGoldStorage;
  // Kept as text to show that the confirmation alone leaves the label as it was, even though the
  // storage behind it now holds 1234.
  const std::string label = driver->TextOf("Battle/Info/Opponent/Gold");
  Confirm(true, {gold, cannon});
  EXPECT_EQ(screen->battle->winTrophies, 30);
  EXPECT_EQ(screen->battle->loseTrophies, 12);
  EXPECT_EQ(screen->battle->_buildings[0].lootGoldStorage, hallGold);  // no entry: as at Display
  EXPECT_EQ(screen->battle->_buildings[1].lootGoldStorage, 1234);
  EXPECT_EQ(screen->battle->_buildings[2].lootGoldStorage, 0);
  EXPECT_EQ(driver->TextOf("Battle/Info/Opponent/Gold"), label);  // rewritten at the first damage only
}

TEST_F(BattleScreenTest, RefusedStartLogsRunsNothingAndLetsThePlayerLeave) {
  // Lowered so that the message is captured; the level is global and is set back at the end.
  spdlog::set_level(spdlog::level::debug);
  Engine::LogCapture log;
  ASSERT_TRUE(ShowAndWait());
  screen->UnitSelected(Data::UnitID::barbarian);
  screen->PlaceUnit(2, 2);
  Confirm(false);
  EXPECT_TRUE(log.Contains("Battle is not confirmed by the server."));
  EXPECT_FALSE(screen->isStarted);
  // The player is told, and the box closes on its button.
  EXPECT_EQ(BoxReader::Text(1), "The server did not start this battle. Close it to go back home.");
  ASSERT_TRUE(driver->Click(BoxReader::ButtonPath(1, 0)));
  EXPECT_EQ(MessageBox::instance()->layout(), -1);
  // Five seconds would make many frames due, so a count of zero shows that the loop did not start.
  Frame(5.0);
  EXPECT_EQ(screen->battle->frameCount, 0);
  EXPECT_TRUE(SentWith(13).empty());
  // A second answer is not awaited either.
  Confirm();
  EXPECT_FALSE(screen->isStarted);
  ASSERT_TRUE(driver->Click("Battle/Close"));
  EXPECT_FALSE(screen->isActive());
  EXPECT_FALSE(Player::inBattle());
  spdlog::set_level(spdlog::level::info);
}

// Answers are accepted only while the matching request is open. The three stages are no battle at
// all, a battle that is shown but not started, and an end without an end request.
TEST_F(BattleScreenTest, StrayAnswersAreIgnored) {
  Confirm();  // nothing shown
  screen->BattleEnded(3, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(screen->battle, nullptr);
  ASSERT_TRUE(ShowAndWait());
  Confirm();  // BATTLESTART not sent yet
  EXPECT_FALSE(screen->isStarted);
  screen->BattleEnded(3, 1, 1, 1, 1, 1, 1);  // no BATTLEEND sent
  EXPECT_FALSE(driver->IsShown("Battle/End"));
}

// Goes the whole way from packet bytes to labels, where the other tests call the screen directly.
// It therefore also checks the order in which the fields are read.
TEST_F(BattleScreenTest, AnswersArriveThroughThePlayersDispatcher) {
  ASSERT_TRUE(ShowAndWait());
  Frame(30.0);
  Data::BattleStartBuildingData gold;
  gold.id = BuildingID::goldstorage;
  gold.databaseID = 12;
  gold.lootGoldStorage = 777;
  Bytes start;
  PutInt(start, 12);
  PutBool(start, true);
  PutBool(start, true);
  // This value has to arrive as the trophies for a win, checked below.
  PutInt(start, 25);
  PutInt(start, 9);
  Append(start, Counted(Gzip(std::vector<Data::BattleStartBuildingData>{gold})));
  Sarnelle::Packet packet(start);
  player->ReceivedPaket(packet);
  ASSERT_TRUE(screen->isStarted);
  EXPECT_EQ(screen->battle->winTrophies, 25);
  EXPECT_EQ(screen->battle->_buildings[1].lootGoldStorage, 777);

  driver->Click("Battle/Surrender");
  // Surrender takes effect when a battle frame runs, so a click alone leaves no answer to wait
  // for.
  Frame(0.06);
  ASSERT_TRUE(screen->waitingEndAnswer());
  Bytes end;
  // The first number is the request id. Values differ from one another so that a swapped field
  // would show up on the panel.
  for (int v : {14, 2, 3, 500, 600, 7, 21, 40}) PutInt(end, v);
  Sarnelle::Packet answer(end);
  player->ReceivedPaket(answer);
  EXPECT_TRUE(driver->IsShown("Battle/End"));
  EXPECT_EQ(driver->TextOf("Battle/End/Panel/Gold"), "500");
  EXPECT_EQ(driver->TextOf("Battle/End/Panel/Trophies"), "21");
}

// ---------------------------------------------------------------------------
// Ending

TEST_F(BattleScreenTest, TimeUpEndsAfterFrame2400) {
  ASSERT_TRUE(ShowAndWait());
  Frame(30.0);  // no deployment: the units stay on their buttons
  Confirm();
  // More than the 120 seconds of a battle, so all 2400 frames are due at once; the loop below then
  // runs them one by one without moving the clock.
  backend.Advance(130.0);
  for (int i = 0; i < 2399; ++i) app->Frame();
  EXPECT_EQ(screen->battle->frameCount, 2399);
  EXPECT_FALSE(screen->battle->end);
  EXPECT_TRUE(SentWith(14).empty());
  app->Frame();
  EXPECT_EQ(screen->battle->frameCount, 2400);
  EXPECT_TRUE(screen->battle->end);
  Bytes expected;
  PutInt(expected, 14);
  // False means the battle ended without a surrender; the frame number follows it.
  PutBool(expected, false);
  PutInt(expected, 2400);
  ASSERT_EQ(SentWith(14).size(), 1u);
  EXPECT_EQ(SentWith(14)[0], expected);
  EXPECT_FALSE(screen->isStarted);
  EXPECT_FALSE(driver->IsShown("Battle/Surrender"));
  // The loop stops.
  app->Frame();
  EXPECT_EQ(screen->battle->frameCount, 2400);
}

// With a share of 1.0 the only building stands for the whole base, so its fall makes 100%. The
// barbarian is still alive then, and the end is reported without the surrender flag.
TEST_F(BattleScreenTest, FullDestructionEndsAfterThatFrame) {
  // One weak building and a strong barbarian next to it.
  opponentBuildings = {MakeBuilding(BuildingID::goldstorage, 12, 10, 10, 3, 20, 1.0)};
  player->data.units = {MakeUnit(Data::UnitID::barbarian, 101, 100, 500.0f)};
  ASSERT_TRUE(ShowAndWait());
  screen->UnitSelected(Data::UnitID::barbarian);
  // The storage covers 10 to 12 both ways, so 9, 11 is the free cell right beside it.
  screen->PlaceUnit(9, 11);
  Confirm();
  int frames = 0;
  // The limit keeps a battle that does not end from hanging the test; it stays under 2400 so that
  // running out of time cannot pass for destruction.
  while (!screen->battle->end && frames < 2000) {
    Frame(0.06);
    ++frames;
  }
  ASSERT_TRUE(screen->battle->end);
  EXPECT_LT(screen->battle->frameCount, 2400);
  Bytes expected;
  PutInt(expected, 14);
  PutBool(expected, false);
  PutInt(expected, screen->battle->frameCount);
  ASSERT_EQ(SentWith(14).size(), 1u);
  EXPECT_EQ(SentWith(14)[0], expected);
  EXPECT_EQ(driver->TextOf("Battle/Info/Damage/Percentage"), "100%");
  EXPECT_TRUE(screen->views.buildingsOnGrid.empty());
}

// Unused spells do not keep a battle going: once no unit is left on the field or on a button, it
// ends with the surrender flag set to true.
TEST_F(BattleScreenTest, EveryUnitDeployedAndDeadEndsAsASurrenderEvenWithSpellsLeft) {
  // A cannon that kills at once; one fragile barbarian in its reach.
  Data::Building cannon = MakeBuilding(BuildingID::cannon, 13, 20, 20, 3, 5000);
  cannon.damage = 1000.0f;
  cannon.speed = 0.1f;
  cannon.radius = 12.0f;
  cannon.rangedSpeed = 0.0f;
  cannon.targetType = Data::BuildingTargetType::all;
  opponentBuildings = {cannon};
  player->data.units = {MakeUnit(Data::UnitID::barbarian, 101, 5, 1.0f)};
  ASSERT_TRUE(ShowAndWait());
  screen->UnitSelected(Data::UnitID::barbarian);
  // Three cells left of the cannon and well within its radius of 12. With 5 health against 1000
  // damage, one hit is enough.
  screen->PlaceUnit(17, 21);
  // The only unit is out, which is one half of the end condition; its death is the other.
  EXPECT_FALSE(screen->HaveUnitLeftToPlace());
  Confirm();
  int frames = 0;
  while (!screen->battle->end && frames < 2400) {
    Frame(0.06);
    ++frames;
  }
  ASSERT_TRUE(screen->battle->end);
  EXPECT_EQ(SpellButton(0)->count(), 2);
  Bytes expected;
  PutInt(expected, 14);
  PutBool(expected, true);
  PutInt(expected, screen->battle->frameCount);
  ASSERT_EQ(SentWith(14).size(), 1u);
  EXPECT_EQ(SentWith(14)[0], expected);
  EXPECT_TRUE(screen->views.unitsOnGrid.empty());
}

// A surrender during the wait for the confirmation is remembered and not sent. It is carried out
// after frame 1, so the server gets the deployment of that frame and then an end with frame number
// 1.
TEST_F(BattleScreenTest, SurrenderWhileStartingActsAfterTheFirstFrame) {
  ASSERT_TRUE(ShowAndWait());
  screen->UnitSelected(Data::UnitID::barbarian);
  screen->PlaceUnit(2, 2);
  ASSERT_TRUE(driver->Click("Battle/Surrender"));
  Frame(1.0);
  EXPECT_TRUE(SentWith(14).empty());
  Confirm();
  Frame();
  Bytes expected;
  PutInt(expected, 14);
  PutBool(expected, true);
  PutInt(expected, 1);
  ASSERT_EQ(SentWith(14).size(), 1u);
  EXPECT_EQ(SentWith(14)[0], expected);
  EXPECT_EQ(SentWith(13).size(), 1u);  // the first deployment still went out first
}

// ---------------------------------------------------------------------------
// The result and the way home

TEST_F(BattleScreenTest, ResultPanelShowsTheServersNumbers) {
  struct Case {
    int stars;
    // No star means a defeat and any star a victory; the second case also tells shown stars from
    // hidden ones.
    const char* text;
  } cases[] = {{0, "Defeat"}, {2, "Victory"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(ShowAndWait());
    Frame(30.0);
    Confirm();
    screen->Surrender();
    Frame(0.06);
    ASSERT_TRUE(screen->waitingEndAnswer());
    EXPECT_GT(screen->healthBarGrid->childCount(), 0u);
    // Numbers of the server's result, chosen apart from what this short battle could have earned,
    // so the panel cannot be showing the client's own sums. A defeat brings negative trophies.
    screen->BattleEnded(c.stars, 3, 1200, 1300, 14, c.stars ? 25 : -11, 40);
    EXPECT_TRUE(driver->IsShown("Battle/End"));
    EXPECT_FALSE(driver->IsShown("Battle/Info"));
    EXPECT_EQ(driver->TextOf("Battle/End/Panel/Result"), c.text);
    EXPECT_EQ(driver->TextOf("Battle/End/Panel/Gold"), "1200");
    EXPECT_EQ(driver->TextOf("Battle/End/Panel/Elixir"), "1300");
    EXPECT_EQ(driver->TextOf("Battle/End/Panel/Dark"), "14");
    EXPECT_EQ(driver->TextOf("Battle/End/Panel/Trophies"), c.stars ? "25" : "-11");
    EXPECT_EQ(driver->IsShown("Battle/End/Panel/WinEffects"), c.stars > 0);
    EXPECT_EQ(driver->IsShown("Battle/End/Panel/Star1"), c.stars >= 1);
    EXPECT_EQ(driver->IsShown("Battle/End/Panel/Star2"), c.stars >= 2);
    EXPECT_FALSE(driver->IsShown("Battle/End/Panel/Star3"));
    EXPECT_FALSE(driver->IsShown("Battle/Close"));
    // The health bars leave the scene with the next frame, so they are counted after it.
    Frame();
    EXPECT_EQ(screen->healthBarGrid->childCount(), 0u);
    // The result panel still belongs to the battle; the flag drops only when the player presses
    // the button.
    EXPECT_TRUE(Player::inBattle());

    home.status.clear();
    ASSERT_TRUE(driver->Click("Battle/End/Panel/Ok"));
    EXPECT_FALSE(screen->isActive());
    EXPECT_FALSE(Player::inBattle());
    EXPECT_FALSE(driver->IsShown("Battle"));
    // Exactly one call: the home HUD is switched on once, not twice.
    EXPECT_EQ(home.status, std::vector<bool>{true});
    EXPECT_TRUE(grid->buildings.empty());
    EXPECT_TRUE(screen->units.empty());
  }
}

// A spell effect runs on its own time and may still be going when the battle is over. Closing has
// to remove it, or it would keep playing above the home base.
TEST_F(BattleScreenTest, ClosingTheBattleTakesItsSpellEffectsOffTheScreen) {
  ASSERT_TRUE(ShowAndWait());
  screen->SpellSelected(Data::SpellID::lightning);
  // A spell tap can start the battle as well as a unit tap can.
  screen->PlaceUnit(20, 20);
  Confirm();
  // Frames run until the effect appears, with a limit of 20 so that a missing effect fails the
  // assert below and does not loop forever.
  for (int i = 0; i < 20 && screen->views.spellEffects.empty(); ++i) Frame(0.06);
  ASSERT_FALSE(screen->views.spellEffects.empty());
  // A handle turns empty once its object is destroyed, which is how the test sees the removal
  // after the list itself has been cleared.
  const Engine::Handle<UI_SpellEffect> effect = screen->views.spellEffects.front();
  // The battle ends while the lightning still pulses.
  screen->Surrender();
  Frame(0.06);
  ASSERT_TRUE(screen->waitingEndAnswer());
  screen->BattleEnded(0, 0, 0, 0, 0, 0, 1);
  ASSERT_TRUE(effect);
  screen->CloseEndPanel();
  Frame();
  EXPECT_FALSE(effect) << "no lightning left over the home base";
  EXPECT_TRUE(screen->views.spellEffects.empty());
}

// The answers that end or start a battle have a deadline: the end shows the
// client's own result with the way home and asks for a SYNC; the start lets
// the player leave. (Player is disabled here: the test ticks its deadline.)
TEST_F(BattleScreenTest, StartOrEndAnswersThatNeverComeLetThePlayerGoHome) {
  ASSERT_TRUE(ShowAndWait());
  Frame(30.0);
  Confirm();
  screen->Surrender();
  Frame(0.06);
  ASSERT_TRUE(screen->waitingEndAnswer());
  // Moves the clock by the whole allowed time; no answer was given, so the deadline is reached.
  Frame(AnswerDeadline::seconds());
  player->answers().Tick();
  Frame();
  EXPECT_TRUE(driver->IsShown("Battle/End"));
  EXPECT_EQ(driver->TextOf("Battle/End/Panel/Result"), screen->battle->stars() > 0 ? "Victory" : "Defeat");
  // The client can work out the stars by itself but not the trophies, so a question mark stands in
  // their place.
  EXPECT_EQ(driver->TextOf("Battle/End/Panel/Trophies"), "?");
  EXPECT_FALSE(player->updating()) << "no SYNC asked for";
  EXPECT_EQ(BoxReader::Text(1), AnswerDeadline::NoAnswerText());
  MessageBox::Close();
  ASSERT_TRUE(driver->Click("Battle/End/Panel/Ok"));
  EXPECT_FALSE(screen->isActive());

  // Second half: the same deadline for the start answer, on a screen that has already been through
  // one battle.
  ASSERT_TRUE(ShowAndWait());
  screen->UnitSelected(Data::UnitID::barbarian);
  screen->PlaceUnit(2, 2);
  EXPECT_FALSE(driver->IsShown("Battle/Close"));
  Frame(AnswerDeadline::seconds());
  player->answers().Tick();
  Frame();
  EXPECT_TRUE(driver->IsShown("Battle/Close"));
  EXPECT_FALSE(driver->IsShown("Battle/Surrender"));
  MessageBox::Close();
  // The confirmation arrives after the player was told there was none; it must not bring the
  // battle to life.
  Confirm();
  EXPECT_FALSE(screen->isStarted) << "a late start began the battle";
  ASSERT_TRUE(driver->Click("Battle/Close"));
  EXPECT_FALSE(screen->isActive());
}

// Follows the flag through each stage of a battle: shown, started, surrendered, result on screen.
// It may fall only on closing, whichever way the player leaves.
TEST_F(BattleScreenTest, InBattleFromDisplayUntilClose) {
  EXPECT_FALSE(Player::inBattle());
  ASSERT_TRUE(Show());
  EXPECT_TRUE(Player::inBattle());
  ASSERT_TRUE(WaitSnapshot());
  Frame(31.0);
  EXPECT_TRUE(Player::inBattle());
  Confirm();
  screen->Surrender();
  Frame(0.06);
  EXPECT_TRUE(Player::inBattle());
  screen->BattleEnded(0, 0, 0, 0, 0, 0, 1);
  EXPECT_TRUE(Player::inBattle());
  screen->CloseEndPanel();
  EXPECT_FALSE(Player::inBattle());
  // Closing before the battle starts too.
  ASSERT_TRUE(Show());
  EXPECT_TRUE(Player::inBattle());
  ASSERT_TRUE(driver->Click("Battle/Close"));
  EXPECT_FALSE(Player::inBattle());
}

TEST_F(BattleScreenTest, NextOpponentAsksTheSearchAndStopsTheCountdown) {
  ASSERT_TRUE(ShowAndWait());
  // Enough for any price, so the button can be pressed; Show is repeated because the price check
  // is made when an opponent is displayed.
  player->setGold(1'000'000);
  ASSERT_TRUE(Show());
  ASSERT_TRUE(driver->Click("Battle/Find"));
  EXPECT_EQ(search.finds, 1);
  EXPECT_FALSE(screen->readyToStart);
  EXPECT_FALSE(driver->IsShown("Battle/Find"));
  EXPECT_FALSE(driver->IsShown("Battle/Close"));
  // Longer than the preparation: had the countdown gone on, a start request against the old
  // opponent would have been sent.
  Frame(40.0);
  EXPECT_TRUE(SentWith(12).empty());
  // Without a search window the screen sends BATTLEFIND itself.
  Shell::scene().screens.Remove<BattleSeams::Search>(search);
  ASSERT_TRUE(Show());
  screen->Find();
  Bytes expected;
  // The search request has no fields, so the body is the id alone.
  PutInt(expected, 11);
  ASSERT_EQ(SentWith(11).size(), 1u);
  EXPECT_EQ(SentWith(11)[0], expected);
}

// Two displays in a row leave two snapshots being packed on workers, and either may finish first.
// The later opponent's has to win, or the battle would be started with the wrong base.
TEST_F(BattleScreenTest, OlderSnapshotIsNotStoredAfterANewDisplay) {
  ASSERT_TRUE(Show());
  Data::Player other = opponent;
  other.name = Data::EncodeString("Sohrab");
  std::vector<Data::Building> small = {MakeBuilding(BuildingID::townhall, 51, 5, 5, 4)};
  ASSERT_TRUE(screen->Display(other, small, 88, BattleType::normal));
  ASSERT_TRUE(WaitSnapshot());
  // Let any stray worker result come in, then start: the bytes are the second opponent's.
  for (int i = 0; i < 5; ++i) app->Frame();
  screen->UnitSelected(Data::UnitID::barbarian);
  screen->PlaceUnit(1, 1);
  ASSERT_EQ(SentWith(12).size(), 1u);
  EXPECT_EQ(ReadRecordAt<Data::OpponentData>(SentWith(12)[0], 4).id, 88);
}

// A search without a result closes the open battle screen and brings the home HUD back before
// telling the player.
TEST_F(BattleScreenTest, NoTargetClosesAndSaysSo) {
  ASSERT_TRUE(Show());
  home.status.clear();
  screen->NoTarget();
  EXPECT_FALSE(screen->isActive());
  EXPECT_FALSE(Player::inBattle());
  EXPECT_EQ(home.status, std::vector<bool>{true});
  ASSERT_EQ(MessageBox::activeLayout(), 1);
  EXPECT_EQ(box->layouts()[1].texts[0]->text(), "There is no target to attack at this moment. Please try again later.");
  EXPECT_EQ(box->layouts()[1].buttons[0]->label()->text(), "OK");
  box->layouts()[1].buttons[0]->Invoke();
  EXPECT_FALSE(MessageBox::isActive());
}

// ---------------------------------------------------------------------------
// Deploy buttons

TEST_F(BattleScreenTest, SelectionRules) {
  // The numbers checked below are positions in the button lists, with -1 for nothing; at most one
  // of the two lists has a selection.
  ASSERT_TRUE(ShowAndWait());
  // Pressing a button selects it; pressing it again keeps it selected and highlighted.
  ASSERT_TRUE(driver->Click("Battle/Deploy/Bar/Viewport/Content/Unit0/Select"));
  EXPECT_EQ(screen->selectedUnit(), 0);
  EXPECT_TRUE(UnitButton(0)->highlighted());
  ASSERT_TRUE(driver->Click("Battle/Deploy/Bar/Viewport/Content/Unit0/Select"));
  EXPECT_EQ(screen->selectedUnit(), 0);
  EXPECT_TRUE(UnitButton(0)->highlighted());
  // A spell drops the unit, and the other way round.
  ASSERT_TRUE(driver->Click("Battle/Deploy/Bar/Viewport/Content/Spell0/Select"));
  EXPECT_EQ(screen->selectedUnit(), -1);
  EXPECT_EQ(screen->selectedSpell(), 0);
  EXPECT_FALSE(UnitButton(0)->highlighted());
  EXPECT_TRUE(SpellButton(0)->highlighted());
  ASSERT_TRUE(driver->Click("Battle/Deploy/Bar/Viewport/Content/Unit1/Select"));
  EXPECT_EQ(screen->selectedSpell(), -1);
  EXPECT_EQ(screen->selectedUnit(), 1);
  EXPECT_FALSE(SpellButton(0)->highlighted());
  // The archer button runs out at its one unit; pressing it then leaves nothing selected.
  screen->PlaceUnit(2, 2);
  EXPECT_EQ(screen->selectedUnit(), -1);
  EXPECT_FALSE(UnitButton(1)->highlighted());
  EXPECT_EQ(UnitButton(1)->_haveText->text(), "0");
  ASSERT_TRUE(driver->Click("Battle/Deploy/Bar/Viewport/Content/Unit1/Select"));
  EXPECT_EQ(screen->selectedUnit(), -1);
  EXPECT_FALSE(UnitButton(1)->highlighted());
}

// Unit and spell buttons swap their styles after a deployment: a unit goes from x3 to 2, a spell
// from 2 to x1. Only the text differs; the count behind it is a plain number.
TEST_F(BattleScreenTest, ButtonCountTexts) {
  ASSERT_TRUE(ShowAndWait());
  Frame(30.0);
  Confirm();
  screen->UnitSelected(Data::UnitID::barbarian);
  EXPECT_EQ(UnitButton(0)->_haveText->text(), "x3");
  screen->PlaceUnit(1, 1);
  EXPECT_EQ(UnitButton(0)->_haveText->text(), "2");
  screen->SpellSelected(Data::SpellID::lightning);
  EXPECT_EQ(SpellButton(0)->_haveText->text(), "2");
  screen->PlaceUnit(20, 20);
  EXPECT_EQ(SpellButton(0)->_haveText->text(), "x1");
  // The archer and two barbarians are still on their buttons.
  EXPECT_TRUE(screen->HaveUnitLeftToPlace());
}

// Checks the path from a screen position back to a cell: the centre of cell 15, 16 is turned into
// pixels and tapped. The cell is free, since the gold storage next to it ends at 14.
TEST_F(BattleScreenTest, WorldTapsDeployThroughTheCamera) {
  ASSERT_TRUE(ShowAndWait());
  screen->UnitSelected(Data::UnitID::barbarian);
  const Engine::Vec2 at = app->camera().WorldToScreen(grid->grid.CellCenter(Engine::Cell{15, 16}));
  driver->Tap(at);
  driver->Step();
  ASSERT_EQ(SentWith(12).size(), 1u);
  ASSERT_EQ(screen->toAddUnits.size(), 1u);
  EXPECT_EQ(screen->toAddUnits[0].x, 15);
  EXPECT_EQ(screen->toAddUnits[0].y, 16);
}

// ---------------------------------------------------------------------------
// Texts

TEST(BattleScreenTexts, Countdown) {
  // The text has minutes and seconds only. 29.97 loses its fraction but 59.9996 is close enough to
  // count as 60; a negative time is shown without its sign, an hour is dropped from 3661, and NaN
  // or a huge value must still give a text.
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{30.0, "00:30"}, {120.0, "02:00"},  {29.97, "00:29"},        {0.0, "00:00"},  {59.9996, "01:00"},
               {-5.2, "00:05"}, {3661.0, "01:01"}, {std::nan(""), "00:00"}, {1e300, "46:40"}};
  for (const Case& c : cases) EXPECT_EQ(UI_Battle::CountdownText(c.seconds), c.text) << c.seconds;
}

// Halves go to the even number: 0.125 is 12.5 and gives 12, while 0.135 is 13.5 and gives 14.
TEST(BattleScreenTexts, Percentage) {
  struct Case {
    double share;
    const char* text;
  } cases[] = {{0.0, "0%"}, {0.37, "37%"}, {1.0, "100%"}, {0.125, "12%"}, {0.135, "14%"}, {0.4449, "44%"}};
  for (const Case& c : cases) EXPECT_EQ(BattleViews::PercentageText(c.share), c.text) << c.share;
}

// The same scene with Chinese in the services and as the stored choice.
class BattleScreenChinese : public BattleScreenTest {
 protected:
  BattleScreenChinese() : BattleScreenTest("zh", 8) {}
};

TEST_F(BattleScreenChinese, Texts) {
  ASSERT_TRUE(ShowAndWait());
  EXPECT_EQ(driver->TextOf("Battle/Info/Timer/Description"), "战斗开始");
  screen->UnitSelected(Data::UnitID::barbarian);
  screen->PlaceUnit(2, 2);
  // In Chinese the line above the timer reads the same during the battle as before it, unlike in
  // English.
  EXPECT_EQ(driver->TextOf("Battle/Info/Timer/Description"), "战斗开始");
  screen->NoTarget();
  EXPECT_EQ(box->layouts()[1].texts[0]->text(), "没有玩家可以攻击");
  EXPECT_EQ(box->layouts()[1].buttons[0]->label()->text(), "好吧");
  MessageBox::Close();
  // Repeats the refusal for lack of units, as its text and its button have translations of their
  // own.
  for (Data::Unit& u : player->data.units) u.ready = false;
  EXPECT_FALSE(Show());
  EXPECT_EQ(box->layouts()[1].texts[0]->text(), "您没有军队可供攻击");
  EXPECT_EQ(box->layouts()[1].buttons[0]->label()->text(), "好滴");
}

// The same scene with Persian in the services and as the stored choice.
class BattleScreenPersian : public BattleScreenTest {
 protected:
  BattleScreenPersian() : BattleScreenTest("fa", 1) {}
};

TEST_F(BattleScreenPersian, ResultTexts) {
  for (int stars : {1, 0}) {
    ASSERT_TRUE(ShowAndWait());
    Frame(30.0);
    Confirm();
    screen->Surrender();
    Frame(0.06);
    screen->BattleEnded(stars, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(driver->TextOf("Battle/End/Panel/Result"), stars ? "پیروزی" : "شکست");
    // Closed directly and not through the panel's button, which leaves the screen ready for the
    // second round.
    screen->Close();
  }
  // The result is translated but the timer's line stays English in this language.
  EXPECT_EQ(driver->TextOf("Battle/Info/Timer/Description"), "Battle Ends In:");
}

}  // namespace
}  // namespace battletest
