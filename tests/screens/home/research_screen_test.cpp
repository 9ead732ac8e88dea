// The laboratory: rows in their three states, the countdown on the server
// clock, RESEARCH bytes and the answer that Player stores and hands over.

#include "data/codec.h"
#include "engine/scene.h"
#include "net/packet.h"
#include "shell/shell.h"
#include "shell/tools.h"
#include "train_fixture.h"

namespace armytest {
namespace {

using U = Data::UnitID;
using S = Data::SpellID;
using B = Data::BuildingID;

// Opens the laboratory for made-up players and checks what its rows show, which requests a tap
// sends and how answers change the stored records. A test fills player->initializationData, calls
// Sync with a player from Lab, and then opens the screen with SetStatus(true), which brings the
// rows in line with the records. Taps go through the driver and end up in sent, while Answer feeds
// bytes back through Player, so both directions are covered without touching the rows directly.
// Countdowns are moved by Advance and read after a driver step.
class ResearchScreen : public ArmyTest {
 protected:
  // Barracks 3, spell factory 3, plenty of everything.
  Data::Player Lab() const {
    Data::Player p = Base(100000, 100000, 1000, 500);
    // The barracks must stay the first building added here: a later test lowers it through
    // buildings[1], which counts on Base leaving one building in front.
    p.buildings.push_back(MakeBuilding(B::barracks, 3));
    p.buildings.push_back(MakeBuilding(B::spellfactory, 3));
    p.buildings.push_back(MakeBuilding(B::laboratory, 2));
    return p;
  }
  // The end is fixed from the player's clock at the moment of the call: 90 gives a running
  // research, 0 one that ends right now, -5 one that ended five seconds ago. A later Advance moves
  // the clock towards that end, not the end itself.
  Data::Research Record(std::int64_t id, Data::ResearchType type, const std::string& kind, int level,
                        std::int64_t endSecondsFromNow) const {
    Data::Research r;
    r.id = id;
    r.type = type;
    r.globalID = kind;
    r.level = level;
    r.end = player->data.nowTime.AddSeconds(endSecondsFromNow);
    return r;
  }
  std::string Row(const std::string& name, const std::string& part) const {
    return "Research/List/Viewport/Content/" + name + "/" + part;
  }
  // The index is the position in the configured list, not the value of the kind. With the default
  // lists, units are barbarian, archer, giant and spells are lightning, healing, rage. Nothing
  // checks the range here.
  UI_ResearchUnit& UnitRowAt(std::size_t i) const { return *research->units[i].get(); }
  UI_ResearchSpell& SpellRowAt(std::size_t i) const { return *research->spells[i].get(); }
  // Writes the number 40, the result and then the compressed record, and hands Player a second
  // packet built from those bytes, so the real parsing runs. A refusal passes nullopt and the
  // message ends after the result.
  void Answer(int response, const std::optional<Data::Research>& record) {
    Sarnelle::Packet p;
    p.Write(std::int32_t{40});
    p.Write(std::int32_t{response});
    if (record) Data::WriteCompressed(p, *record);
    Sarnelle::Packet in(p.Bytes());
    player->ReceivedPaket(in);
  }
  void Advance(double seconds) {
    // Parts of a millisecond are cut off. The rows notice the new time at the next driver step.
    player->data.nowTime = player->data.nowTime.AddMilliseconds(static_cast<std::int64_t>(seconds * 1000.0));
  }
};

TEST_F(ResearchScreen, RowsFollowTheTwoListsInOrder) {
  ASSERT_EQ(research->units.size(), 3u);
  ASSERT_EQ(research->spells.size(), 3u);
  EXPECT_EQ(UnitRowAt(0).id(), U::barbarian);
  EXPECT_EQ(UnitRowAt(2).id(), U::giant);
  EXPECT_EQ(SpellRowAt(1).id(), S::healing);
  // One object stands behind both interfaces, so a caller of either reaches the same rows.
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::ResearchScreen>(), research);
  EXPECT_EQ(Shell::scene().screens.Get<Seams::ResearchWindow>(), research);
}

// A missing record counts as level 1: the label reads +1, while cost and time come from the row of
// the level to be researched.
TEST_F(ResearchScreen, AKindWithoutARecordOffersLevelTwo) {
  Sync(Lab());
  research->SetStatus(true);
  EXPECT_TRUE(research->isActive());
  EXPECT_TRUE(hud.status.empty());  // the HUD stays shown underneath
  EXPECT_TRUE(driver->IsShown(Row("Unit_archer", "Normal")));
  EXPECT_FALSE(driver->IsShown(Row("Unit_archer", "Max")));
  EXPECT_FALSE(driver->IsShown(Row("Unit_archer", "Researching")));
  EXPECT_EQ(TextOf(Row("Unit_archer", "Normal/Level")), "+1");
  EXPECT_EQ(TextOf(Row("Unit_archer", "Normal/CostStrip/Cost")), "2000");  // the level-2 row
  EXPECT_EQ(TextOf(Row("Unit_archer", "Normal/Time")), Tools::SecondsToTimeFormat(7200LL));
  EXPECT_TRUE(driver->IsInteractable(Row("Unit_archer", "Button")));
  // Spell rows show the first cost above 0: gold here.
  EXPECT_EQ(TextOf(Row("Spell_lightning", "Normal/CostStrip/Cost")), "4000");
  auto* icon = static_cast<Engine::Image*>(driver->Find(Row("Spell_lightning", "Normal/CostStrip/ResourceIcon")));
  EXPECT_EQ(icon->sprite(), AssetsBank::instanse()->goldIcon);
  EXPECT_EQ(Clicks(), 0);
}

// Having no next row wins over a running countdown. The archer's record has 600 seconds left, but
// level 2 has no level 3 to lead to, so the row shows Max and is not researching.
TEST_F(ResearchScreen, AMissingNextRowShowsTheHighestLevelEvenWhileRunning) {
  auto& list = player->initializationData.research;
  list.push_back(Record(1, Data::ResearchType::unit, "archer", 2, 600));
  list.push_back(Record(2, Data::ResearchType::spell, "healing", 1, -5));
  Sync(Lab());
  research->SetStatus(true);
  EXPECT_TRUE(driver->IsShown(Row("Unit_archer", "Max")));
  EXPECT_EQ(TextOf(Row("Unit_archer", "Max/Level")), "+2");
  EXPECT_FALSE(UnitRowAt(1).researching);
  EXPECT_FALSE(UnitRowAt(1).button().interactable());
  EXPECT_TRUE(driver->IsShown(Row("Spell_healing", "Max")));  // healing has one row only
  EXPECT_EQ(TextOf(Row("Spell_healing", "Max/Level")), "+1");
}

// The boundary case: an end equal to the clock already counts as finished, so a research runs only
// while its end is strictly later.
TEST_F(ResearchScreen, AnEndNotLaterThanTheServerTimeIsFinished) {
  player->initializationData.research.push_back(Record(1, Data::ResearchType::unit, "barbarian", 1, 0));
  Sync(Lab());
  research->SetStatus(true);
  EXPECT_TRUE(driver->IsShown(Row("Unit_barbarian", "Normal")));
  EXPECT_FALSE(UnitRowAt(0).researching);
}

TEST_F(ResearchScreen, ACountdownThatEndsTurnsTheRowWithoutARequest) {
  player->initializationData.research.push_back(Record(1, Data::ResearchType::unit, "barbarian", 1, 90));
  // Gives the barbarian something to offer after level 2. A kind with no next row would turn to
  // Max when its countdown ends.
  player->initializationData.serverUnits.push_back(UnitRow(U::barbarian, 3, 60, 16));
  Sync(Lab());
  research->SetStatus(true);
  ASSERT_TRUE(driver->IsShown(Row("Unit_barbarian", "Researching")));
  EXPECT_FALSE(driver->IsInteractable(Row("Unit_barbarian", "Button")));
  // Opening the screen picks the state but leaves the label empty; the text is written by the
  // frame that follows.
  EXPECT_EQ(TextOf(Row("Unit_barbarian", "Researching/TimeStrip/TimeLeft")), "");
  driver->Step();
  EXPECT_EQ(TextOf(Row("Unit_barbarian", "Researching/TimeStrip/TimeLeft")), Tools::SecondsToTimeFormat(90LL));
  Advance(60);
  driver->Step();
  EXPECT_EQ(TextOf(Row("Unit_barbarian", "Researching/TimeStrip/TimeLeft")), Tools::SecondsToTimeFormat(30LL));
  // The server finishes it: the record says level 2 now, and the clock passes the end.
  player->initializationData.research[0].level = 2;
  // 60 + 31 = 91 seconds, one past the end at 90. The row then reads the level from the stored
  // record again, which is why the record is raised before the clock moves.
  Advance(31);
  driver->Step();
  EXPECT_FALSE(UnitRowAt(0).researching);
  EXPECT_TRUE(driver->IsShown(Row("Unit_barbarian", "Normal")));
  EXPECT_EQ(TextOf(Row("Unit_barbarian", "Normal/Level")), "+2");
  EXPECT_EQ(TextOf(Row("Unit_barbarian", "Normal/CostStrip/Cost")), "3000");
  EXPECT_TRUE(sent.empty());
}

TEST_F(ResearchScreen, ATapSendsResearchAndDisablesTheRow) {
  Sync(Lab());
  research->SetStatus(true);
  ASSERT_TRUE(driver->Click(Row("Unit_archer", "Button")));
  ASSERT_TRUE(driver->Click(Row("Spell_lightning", "Button")));
  ASSERT_EQ(sent.size(), 2u);
  // The leading number tells the lists apart: 1 for a unit, 2 for a spell.
  EXPECT_EQ(sent[0], ResearchRequest(1, "archer"));
  EXPECT_EQ(sent[1], ResearchRequest(2, "lightning"));
  // Disabled as soon as the request leaves, before an answer arrives, so a second tap cannot send
  // it again.
  EXPECT_FALSE(driver->IsInteractable(Row("Unit_archer", "Button")));
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(ResearchScreen, TheAnswerIsStoredAndTheRowRunsItsCountdown) {
  player->initializationData.research.push_back(Record(5, Data::ResearchType::unit, "archer", 1, -100));
  Sync(Lab());
  research->SetStatus(true);
  ASSERT_TRUE(driver->Click(Row("Unit_archer", "Button")));
  // The same id as the finished record, with a new end an hour ahead, so the old entry must be
  // overwritten and not joined by a second one.
  Answer(1, Record(5, Data::ResearchType::unit, "archer", 1, 3600));
  ASSERT_EQ(player->initializationData.research.size(), 1u);  // replaced by id
  EXPECT_TRUE(UnitRowAt(1).researching);
  EXPECT_TRUE(driver->IsShown(Row("Unit_archer", "Researching")));
  // A spell record is appended and names its row.
  Answer(1, Record(6, Data::ResearchType::spell, "lightning", 1, 60));
  EXPECT_EQ(player->initializationData.research.size(), 2u);
  EXPECT_TRUE(SpellRowAt(0).researching);
  // The barbarian has no record, so neither answer may touch its row.
  EXPECT_FALSE(UnitRowAt(0).researching);
}

TEST_F(ResearchScreen, RefusedOrLateAnswersChangeNoRow) {
  Sync(Lab());
  research->SetStatus(true);
  ASSERT_TRUE(driver->Click(Row("Unit_giant", "Button")));
  Answer(3, std::nullopt);
  EXPECT_FALSE(driver->IsInteractable(Row("Unit_giant", "Button")));  // until the next opening
  EXPECT_TRUE(driver->IsShown(Row("Unit_giant", "Normal")));
  research->Close();
  // The screen is closed, so the record is stored but the row stays as it was. The next
  // SetStatus(true) reads the list again and finds the research running.
  Answer(1, Record(8, Data::ResearchType::unit, "giant", 1, 600));
  EXPECT_EQ(player->initializationData.research.size(), 1u);
  EXPECT_FALSE(UnitRowAt(2).researching);
  research->SetStatus(true);
  EXPECT_TRUE(UnitRowAt(2).researching);
}

TEST_F(ResearchScreen, LockAndEveryCostDecideTheButton) {
  auto& units = player->initializationData.serverUnits;
  // The unit rows are flat, with two levels for each kind in list order, so the second giant row
  // is at index 5.
  units[5].researchGems = 600;  // giant level 2 asks for gems too, beyond the 500 held
  Data::Player p = Lab();
  p.buildings[1].level = 1;  // barracks 1: archer locked
  Sync(p);
  research->SetStatus(true);
  EXPECT_TRUE(driver->IsInteractable(Row("Unit_barbarian", "Button")));
  EXPECT_FALSE(driver->IsInteractable(Row("Unit_archer", "Button")));
  EXPECT_FALSE(driver->IsInteractable(Row("Unit_giant", "Button")));
  EXPECT_EQ(TextOf(Row("Unit_giant", "Normal/CostStrip/Cost")), "2000");  // elixir shown, gems checked
  // The label stays white although the button is disabled: the colour does not give away a
  // shortage in a cost that is not shown.
  EXPECT_EQ(driver->ColorOf(Row("Unit_giant", "Normal/CostStrip/Cost")), (Engine::Color{255, 255, 255, 255}));
}

TEST_F(ResearchScreen, InfoAndCloseMakeNoSound) {
  Sync(Lab());
  research->SetStatus(true);
  ASSERT_TRUE(driver->Click(Row("Spell_rage", "Info")));
  ASSERT_TRUE(driver->Click(Row("Unit_giant", "Info")));
  EXPECT_EQ(info.spells, std::vector<S>{S::rage});
  EXPECT_EQ(info.units, std::vector<U>{U::giant});
  ASSERT_TRUE(driver->Click("Research/TopBar/Close"));
  EXPECT_FALSE(research->isActive());
  EXPECT_FALSE(driver->IsShown("Research"));
  // A single entry: closing reports true to the HUD, and opening had reported nothing.
  EXPECT_EQ(hud.status, std::vector<bool>{true});
  EXPECT_EQ(Clicks(), 0);
}

class ResearchRepeats : public ArmyTest {
 protected:
  ResearchRepeats() : ArmyTest(Options()) {}
  // Static because it runs while the base class is still being constructed, before this object's
  // own part exists.
  static ArmyOptions Options() {
    ArmyOptions o;
    o.units = {U::archer, U::barbarian, U::archer};
    return o;
  }
};

// The training screen merges the repeated archer into one entry, while the laboratory keeps a row
// for each place in the list.
TEST_F(ResearchRepeats, AKindListedTwiceGetsTwoRows) {
  EXPECT_EQ(train->uiUnits.size(), 2u);
  ASSERT_EQ(research->units.size(), 3u);
  EXPECT_EQ(research->units[0]->id(), U::archer);
  EXPECT_EQ(research->units[2]->id(), U::archer);
}

}  // namespace
}  // namespace armytest
