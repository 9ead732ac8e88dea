// The barracks screen: cards, the no-housing box, TRAIN and CANCELTRAIN
// bytes, the queue's reconciliation with SYNC answers and its progress.

#include "engine/scene.h"
#include "shell/shell.h"
#include "train_fixture.h"

namespace armytest {
namespace {

using U = Data::UnitID;
using B = Data::BuildingID;

// Adds a base ready for training and the sequence that opens the screen on it, as most of the
// tests below need both.
class TrainScreen : public ArmyTest {
 protected:
  TrainScreen() : ArmyTest(Options()) {}
  static ArmyOptions Options() {
    ArmyOptions o;
    // The second barbarian checks that repeats are merged, and the minion has no definition row
    // unless a test adds one.
    o.units = {U::barbarian, U::archer, U::barbarian, U::giant, U::minion};
    return o;
  }

  // A base with barracks level 2, two army camps of 20 and 10, and plenty of elixir.
  Data::Player Army(int elixir = 100000) const {
    // Tests change these buildings by index: 0 is the town hall, 1 the barracks, 2 and 3 the
    // camps. The camps add up to 30 places.
    Data::Player p = Base(0, elixir, 0);
    p.buildings.push_back(MakeBuilding(B::barracks, 2));
    p.buildings.push_back(MakeBuilding(B::armycamp, 1, 20));
    p.buildings.push_back(MakeBuilding(B::armycamp, 1, 10));
    return p;
  }

  // The first Sync sets totals and levels while the screen is closed; only the second reaches the
  // open screen and builds its queue. The closing Step lets one frame pass, so an unfinished head
  // may already have advanced a little.
  void OpenWith(const Data::Player& record) {
    Sync(record);  // the record the screen opens on
    train->Open();
    Sync(record);  // the answer to the SYNC that Open asked for
    driver->Step();
  }
};

// Five entries make four cards, because the later barbarian adds none and the first keeps its
// place. The expected item height is 0.17 of the 720 pixel screen, or 122.4.
TEST_F(TrainScreen, ARepeatedKindGetsOneCardInFirstPlace) {
  ASSERT_EQ(train->uiUnits.size(), 4u);
  const U order[] = {U::barbarian, U::archer, U::giant, U::minion};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(train->uiUnits[i]->id(), order[i]);
  EXPECT_EQ(train->unitsList().size(), 5u);  // the laboratory reads the list as it is
  EXPECT_FLOAT_EQ(train->trainingItemHeight(), (0.285f - 0.115f) * 720.0f);
}

TEST_F(TrainScreen, OpenHidesTheHudAndFillsTheCardsFromTheFirstRow) {
  Data::Player record = Army(100);
  Sync(record);
  EXPECT_FALSE(train->isActive());
  train->Open();
  driver->Step();
  EXPECT_TRUE(train->isActive());
  EXPECT_TRUE(driver->IsShown("Train"));
  ASSERT_EQ(hud.status, std::vector<bool>{false});
  EXPECT_EQ(driver->ColorOf("Train/Backdrop").a, 255) << "the base must not read through the screen";

  // barbarian: 25 elixir of 100, unlocked at barracks 1.
  EXPECT_EQ(TextOf(Card("barbarian", "PriceStrip/Price")), "25");
  EXPECT_EQ(driver->ColorOf(Card("barbarian", "PriceStrip/Price")), (Engine::Color{255, 255, 255, 255}));
  EXPECT_EQ(TextOf(Card("barbarian", "Title")), Language::UnitName(Language::LanguageID::english, U::barbarian));
  EXPECT_FALSE(TextOf(Card("barbarian", "Title")).empty());
  EXPECT_TRUE(driver->IsInteractable(Card("barbarian")));
  // giant: 250 of 100 is red and not interactable; needs barracks 3 anyway.
  EXPECT_EQ(TextOf(Card("giant", "PriceStrip/Price")), "250");
  EXPECT_EQ(driver->ColorOf(Card("giant", "PriceStrip/Price")), (Engine::Color{255, 0, 0, 255}));
  EXPECT_EQ(TextOf(Card("giant", "Housing")), "5");
  EXPECT_FALSE(driver->IsInteractable(Card("giant")));
  // archer: affordable and unlocked at barracks 2.
  EXPECT_TRUE(CardOf(U::archer)->canTrain);
  EXPECT_TRUE(driver->IsInteractable(Card("archer")));
  // minion has no definition: the card keeps what it was made with, and
  // cannot ask the server to train a kind it does not define.
  EXPECT_EQ(TextOf(Card("minion", "PriceStrip/Price")), "0");
  EXPECT_EQ(TextOf(Card("minion", "Title")), "");
  EXPECT_FALSE(driver->IsInteractable(Card("minion")));
  EXPECT_FALSE(driver->Click(Card("minion")));
  EXPECT_TRUE(sent.empty());
}

// Each kind follows its own building: barracks at level 2 free the archer, dark barracks at level
// 1 free the minion, and neither helps the other kind. Level 0 in a case means the building is
// absent.
TEST_F(TrainScreen, LockFollowsTheBarracksLevels) {
  struct Case {
    int barracks, dark;
    bool archer, minion;
  } cases[] = {{0, 0, false, false}, {1, 0, false, false}, {2, 0, true, false}, {0, 1, false, true}};
  // The minion gets a row costing 6 dark elixir out of the 100 in the base, so price never decides
  // the outcome and only the lock is tested.
  player->initializationData.serverUnits.push_back(UnitRow(U::minion, 1, 0, 30));
  player->initializationData.serverUnits.back().requiredDarkElixir = 6;
  for (const Case& c : cases) {
    Data::Player p = Base(0, 100000, 100);
    if (c.barracks) p.buildings.push_back(MakeBuilding(B::barracks, c.barracks));
    if (c.dark) p.buildings.push_back(MakeBuilding(B::darkbarracks, c.dark));
    Sync(p);
    train->Open();
    EXPECT_EQ(CardOf(U::archer)->canTrain, c.archer) << c.barracks << "/" << c.dark;
    EXPECT_EQ(CardOf(U::minion)->canTrain, c.minion) << c.barracks << "/" << c.dark;
    EXPECT_EQ(CardOf(U::minion)->button().interactable(), c.minion);
    train->Close();
  }
}

// With no elixir asked, the card shows the gem price and the gem icon. The base holds 500 gems
// against a price of 600, so the button must be off. The row is edited before opening because the
// cards are filled from it.
TEST_F(TrainScreen, PriceFallsBackToGemsWhenNoResourceIsAsked) {
  auto& rows = player->initializationData.serverUnits;
  rows[0].requiredElixir = 0;
  rows[0].requiredGems = 600;
  OpenWith(Army());  // 500 gems
  EXPECT_EQ(TextOf(Card("barbarian", "PriceStrip/Price")), "600");
  EXPECT_FALSE(driver->IsInteractable(Card("barbarian")));
  auto* icon = driver->Find(Card("barbarian", "PriceStrip/ResourceIcon"));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(static_cast<Engine::Image*>(icon)->sprite(), AssetsBank::instanse()->gemsIcon);
}

// MakeUnit leaves the giant's own `hosing` at 1, yet it takes 5 places, so the total comes from
// the definition row: 2 x 1 + 5 = 7 of 20 + 10, leaving 23.
TEST_F(TrainScreen, SyncCountsReadyUnitsAndSumsTheArmyCamps) {
  Data::Player record = Army();
  record.units = {MakeUnit(U::barbarian, 1, true), MakeUnit(U::barbarian, 2, true), MakeUnit(U::giant, 3, true),
                  MakeUnit(U::archer, 4, false), MakeUnit(U::wizard, 5, true)};
  OpenWith(record);
  EXPECT_EQ(TextOf(Card("barbarian", "Count")), "x2");
  EXPECT_EQ(TextOf(Card("giant", "Count")), "x1");
  EXPECT_EQ(TextOf(Card("archer", "Count")), "x0");
  // 2 barbarians of 1 and a giant of 5; the wizard has no card.
  EXPECT_EQ(TextOf("Train/TopBar/Housing"), "7/30");
  EXPECT_EQ(train->freeHousing(), 23);
  // Only the unready archer gets a queue item; ready units get none.
  ASSERT_EQ(train->trainigItemsCount(), 1);
  EXPECT_EQ(Item(0)->databaseID(), 4);
}

TEST_F(TrainScreen, WithoutHousingEveryTapOpensTheBoxAndSendsNothing) {
  Data::Player record = Base(0, 100000, 0);
  record.buildings.push_back(MakeBuilding(B::barracks, 2));
  OpenWith(record);
  EXPECT_EQ(TextOf("Train/TopBar/Housing"), "0/0");
  ASSERT_TRUE(driver->Click(Card("barbarian")));
  EXPECT_TRUE(MessageBox::isActive());
  EXPECT_EQ(MessageBox::activeLayout(), 1);
  const auto& layout = box->layouts()[1];
  EXPECT_EQ(layout.texts[0]->text(), "You have no housing space left for training. Build army camps from the shop.");
  EXPECT_EQ(layout.buttons[0]->label()->text(), "OK");
  EXPECT_TRUE(box->closableByBackground());
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(train->trainigItemsCount(), 0);
  EXPECT_EQ(Clicks(), 0);
  // The box's button closes it (layout 1).
  ASSERT_TRUE(driver->Click("MessageBox/" + layout.name + "/" + layout.buttons[0]->name()));
  EXPECT_FALSE(MessageBox::isActive());
}

// The box must not depend on the screen that opened it. The screen is destroyed, a frame passes,
// and the button still has to close the box.
TEST_F(TrainScreen, TheBoxOutlivesTheScreenThatOpenedIt) {
  Data::Player record = Base(0, 100000, 0);
  record.buildings.push_back(MakeBuilding(B::barracks, 1));
  Sync(record);
  train->Open();
  ASSERT_TRUE(driver->Click(Card("barbarian")));
  ASSERT_TRUE(MessageBox::isActive());
  train->Destroy();
  driver->Step();
  const auto& layout = box->layouts()[1];
  ASSERT_TRUE(driver->Click("MessageBox/" + layout.name + "/" + layout.buttons[0]->name()));
  EXPECT_FALSE(MessageBox::isActive());
}

// The camps are cut to 0 and 1, leaving one place in all, and the barracks rise to level 3 to
// unlock the giant. The rule is that some space must be free, not that the unit fits: a giant of 5
// is queued with 1 place left.
TEST_F(TrainScreen, OneFreeSpaceQueuesAUnitOfAnyHousing) {
  Data::Player record = Army();
  record.buildings.back().capacity = 1;
  record.buildings[2].capacity = 0;
  player->initializationData.serverUnits[4].requiredElixir = 10;  // giant, housing 5
  record.buildings[1].level = 3;
  OpenWith(record);
  ASSERT_EQ(train->freeHousing(), 1);
  ASSERT_TRUE(driver->Click(Card("giant")));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], NameRequest(9, "giant"));
  ASSERT_EQ(train->trainigItemsCount(), 1);
  EXPECT_TRUE(Item(0)->isPlaceholder());
  EXPECT_EQ(Item(0)->id, U::giant);
  EXPECT_EQ(Clicks(), 1);
  // Nothing is deducted: the totals stay until the next SYNC answer.
  EXPECT_EQ(player->elixir(), 100000);
}

// A placeholder copies the row of the researched level: barbarian level 2 trains in 18. The archer
// has no research entry, so it takes level 1 and 25. A databaseID of 0 marks a unit the server has
// not confirmed, while -1 means the item has no record at all.
TEST_F(TrainScreen, APlaceholderTakesTheResearchedLevel) {
  player->initializationData.research.push_back({7, Data::ResearchType::unit, std::string("barbarian"), 2, false, {}});
  OpenWith(Army());
  train->StartTrainUnit(U::barbarian);
  train->StartTrainUnit(U::archer);
  ASSERT_TRUE(Item(0)->unit());
  EXPECT_EQ(Item(0)->unit()->level, 2);
  EXPECT_EQ(Item(0)->unit()->trainTime, 18);
  EXPECT_EQ(Item(0)->unit()->databaseID, 0);
  EXPECT_EQ(Item(0)->unit()->hosing, 1);
  EXPECT_EQ(Item(0)->databaseID(), 0);
  EXPECT_EQ(Item(1)->unit()->level, 1);
  EXPECT_EQ(Item(1)->unit()->trainTime, 25);
  EXPECT_EQ(driver->FillOf("Train/Queue/Viewport/Content/Item/Track/Bar"), 0.0f);
  // A researched level without a row leaves the item without a record.
  player->initializationData.research[0].level = 9;
  train->StartTrainUnit(U::barbarian);
  EXPECT_FALSE(Item(2)->hasRecord());
  EXPECT_EQ(Item(2)->databaseID(), -1);
}

// Unit 11 matches both barbarian placeholders, and the second one takes it while keeping its
// object and place. No frame runs after the Sync, so the bar still reads exactly 5 / 20 = 0.25.
TEST_F(TrainScreen, TheLaterOfTwoPlaceholdersIsBound) {
  OpenWith(Army());
  ASSERT_TRUE(driver->Click(Card("barbarian")));
  ASSERT_TRUE(driver->Click(Card("barbarian")));
  ASSERT_TRUE(driver->Click(Card("archer")));
  EXPECT_EQ(sent.size(), 3u);
  UI_UnitsTraining* first = Item(0);
  UI_UnitsTraining* second = Item(1);
  Data::Player record = Army();
  record.units = {MakeUnit(U::barbarian, 11, false, 20, 5.0f), MakeUnit(U::goblin, 12, false)};
  Sync(record);
  ASSERT_EQ(train->trainigItemsCount(), 4);
  EXPECT_EQ(Item(0), first);
  EXPECT_TRUE(first->isPlaceholder());
  EXPECT_EQ(Item(1), second);
  EXPECT_EQ(second->databaseID(), 11);
  EXPECT_FLOAT_EQ(second->bar().fillAmount(), 0.25f);
  EXPECT_TRUE(Item(2)->isPlaceholder());  // the archer
  EXPECT_EQ(Item(3)->databaseID(), 12);   // a new item for the goblin, at the end
  EXPECT_EQ(Item(3)->id, U::goblin);
}

// Three items go in. Both confirmed ones are dropped because the answer lists their ids, and only
// the unready barbarian is made again, at the end. That leaves two, with the giant's placeholder
// moved up to the front.
TEST_F(TrainScreen, ItemsTheAnswerStillListsAreDroppedAndMadeAgain) {
  Data::Player record = Army();
  record.units = {MakeUnit(U::archer, 21, false, 25, 10.0f), MakeUnit(U::barbarian, 22, false)};
  OpenWith(record);
  ASSERT_EQ(train->trainigItemsCount(), 2);
  train->StartTrainUnit(U::giant);
  UI_UnitsTraining* old = Item(0);
  // The archer is ready now; the barbarian still trains.
  record.units[0].ready = true;
  Sync(record);
  ASSERT_EQ(train->trainigItemsCount(), 2);
  EXPECT_TRUE(Item(0)->isPlaceholder());  // the giant's placeholder keeps its place
  EXPECT_EQ(Item(1)->databaseID(), 22);   // made again from the record
  EXPECT_NE(Item(1), old);
  EXPECT_EQ(TextOf(Card("archer", "Count")), "x1");
}

TEST_F(TrainScreen, CancelActsOnConfirmedItemsOnly) {
  Data::Player record = Army();
  // The id needs more than 32 bits and its five low bytes all differ, so a shortened or reordered
  // value would show in the request.
  record.units = {MakeUnit(U::archer, 0x0102030405LL, false)};
  OpenWith(record);
  train->StartTrainUnit(U::barbarian);
  ASSERT_EQ(train->trainigItemsCount(), 2);
  // Clears earlier requests, so that the checks below see only what cancelling sends.
  sent.clear();
  Item(1)->removeButton().Invoke();  // a placeholder
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(train->trainigItemsCount(), 2);
  EXPECT_EQ(Clicks(), 0);

  // The path leads to the first item, the confirmed archer. It leaves the queue at once, without
  // waiting for an answer.
  ASSERT_TRUE(driver->Click("Train/Queue/Viewport/Content/Item/Remove"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], LongRequest(10, 0x0102030405LL));
  ASSERT_EQ(train->trainigItemsCount(), 1);
  EXPECT_TRUE(Item(0)->isPlaceholder());
  EXPECT_EQ(Clicks(), 1);
  // If the server kept the unit, the next answer puts an item back.
  Sync(record);
  EXPECT_EQ(train->trainigItemsCount(), 2);
}

// Covers the head's whole course: it trains alone, stops at its full time, hides but stays in the
// queue, and already counts as housed.
TEST_F(TrainScreen, OnlyTheHeadAdvancesAndAFinishedHeadHides) {
  Data::Player record = Army();
  record.units = {MakeUnit(U::giant, 31, false, 2, 0.0f, 5), MakeUnit(U::archer, 32, false, 30, 0.0f)};
  OpenWith(record);
  ASSERT_EQ(train->trainigItemsCount(), 2);
  // OpenWith has already run a frame, so the head's time need not be 0 here.
  const float before = Item(0)->unit()->trainedTime;
  driver->Step(30);  // half a second
  EXPECT_GT(Item(0)->unit()->trainedTime, before + 0.4f);
  EXPECT_EQ(Item(1)->unit()->trainedTime, 0.0f);
  EXPECT_EQ(TextOf("Train/TopBar/Housing"), "0/30");

  // The limit of 600 frames is ten seconds, ample for a unit that takes two.
  ASSERT_TRUE(driver->StepUntil([&] { return !Item(0)->activeSelf(); }, 600));
  EXPECT_FLOAT_EQ(Item(0)->unit()->trainedTime, 2.0f);
  EXPECT_FLOAT_EQ(Item(0)->bar().fillAmount(), 1.0f);
  EXPECT_FALSE(Item(0)->unit()->ready);  // the next SYNC answer settles it
  EXPECT_EQ(train->trainigItemsCount(), 2);
  // The giant's 5 places count as soon as it finishes here, before any answer marks it ready.
  EXPECT_EQ(TextOf("Train/TopBar/Housing"), "5/30");
  // The next unit does not start in the frame that finishes the head; it gains time from the
  // following frame on.
  EXPECT_EQ(Item(1)->unit()->trainedTime, 0.0f);
  driver->Step();
  EXPECT_GT(Item(1)->unit()->trainedTime, 0.0f);
}

// A training time of 0 must give a full bar at once, and the item must not block the queue: the
// barbarian behind it advances on the next frame.
TEST_F(TrainScreen, AZeroTrainingTimeIsCompleteAndPassedOver) {
  Data::Player record = Army();
  record.units = {MakeUnit(U::archer, 41, false, 0, 0.0f), MakeUnit(U::barbarian, 42, false, 20)};
  OpenWith(record);
  EXPECT_FLOAT_EQ(Item(0)->bar().fillAmount(), 1.0f);  // not 0/0
  EXPECT_TRUE(Item(0)->done());
  driver->Step();
  EXPECT_GT(Item(1)->unit()->trainedTime, 0.0f);
}

// Closing drops even the unconfirmed placeholder. The single click sound belongs to the Close
// button, as StartTrainUnit was called directly and makes none.
TEST_F(TrainScreen, CloseEmptiesTheQueueAndShowsTheHud) {
  OpenWith(Army());
  train->StartTrainUnit(U::barbarian);
  ASSERT_TRUE(driver->Click("Train/TopBar/Close"));
  EXPECT_FALSE(train->isActive());
  EXPECT_FALSE(driver->IsShown("Train"));
  EXPECT_EQ(train->trainigItemsCount(), 0);
  EXPECT_EQ(hud.status, (std::vector<bool>{false, true}));
  EXPECT_EQ(Clicks(), 1);
  // Closed, the answers go elsewhere: Player does not route them here.
  Data::Player record = Army();
  record.units = {MakeUnit(U::archer, 51, false)};
  Sync(record);
  EXPECT_EQ(train->trainigItemsCount(), 0);
}

TEST_F(TrainScreen, InfoOpensTheUnitPage) {
  OpenWith(Army());
  ASSERT_TRUE(driver->Click(Card("archer", "Info")));
  EXPECT_EQ(info.units, std::vector<U>{U::archer});
  EXPECT_EQ(Clicks(), 1);
  EXPECT_TRUE(sent.empty());
}

// One object is reachable in three ways, through two interfaces and the static instance. All three
// must be empty once it is destroyed, or callers would be left with a dangling pointer.
TEST_F(TrainScreen, RegistersWithPlayerAndTheWorld) {
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::TrainScreen>(), train);
  EXPECT_EQ(Shell::scene().screens.Get<Seams::TrainWindow>(), train);
  EXPECT_EQ(UI_Train::instanse(), train);
  Shell::scene().screens.Get<Seams::TrainWindow>()->Open();
  EXPECT_TRUE(train->isActive());
  train->Destroy();
  driver->Step();
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::TrainScreen>(), nullptr);
  EXPECT_EQ(Shell::scene().screens.Get<Seams::TrainWindow>(), nullptr);
  EXPECT_EQ(UI_Train::instanse(), nullptr);
}

// Sums are held at the int32 limits instead of wrapping round. Two barbarians of kMax plus an
// archer stay at kMax, as do the two camps, so free housing is kMax - kMax = 0.
TEST_F(TrainScreen, ServerNumbersBeyondInt32AreHeldAtItsEnds) {
  constexpr int kMax = 2147483647;
  player->initializationData.serverUnits[0].housing = kMax;  // barbarian
  Data::Player record = Army();
  record.buildings[2].capacity = kMax;
  record.buildings[3].capacity = kMax;
  record.units = {MakeUnit(U::barbarian, 1, true), MakeUnit(U::barbarian, 2, true), MakeUnit(U::archer, 3, true)};
  OpenWith(record);
  EXPECT_EQ(CardOf(U::barbarian)->housing(), kMax);
  EXPECT_EQ(train->occupiedHousing(), kMax);
  EXPECT_EQ(train->availableHousing(), kMax);
  EXPECT_EQ(TextOf("Train/TopBar/Housing"), "2147483647/2147483647");
  EXPECT_EQ(train->freeHousing(), 0);
  // Negative capacities (bad input) give no free space either.
  record.buildings[2].capacity = -kMax;
  record.buildings[3].capacity = -kMax;
  Sync(record);
  // Two camps of -kMax sum to -4294967294, which is held at the lowest int32. It is written as
  // -kMax - 1 because 2147483648 does not fit an int. Taking the occupied places away holds at the
  // same end, so the tap finds no space and opens the box.
  EXPECT_EQ(train->availableHousing(), -kMax - 1);
  EXPECT_EQ(train->freeHousing(), -kMax - 1);
  ASSERT_TRUE(driver->Click(Card("archer")));
  EXPECT_TRUE(MessageBox::isActive());
  EXPECT_TRUE(sent.empty());
}

// Differs from the base fixture only in the stored language, which must be in the preferences
// before the App is made, so it goes in through the options.
class TrainChinese : public ArmyTest {
 protected:
  TrainChinese() : ArmyTest(Options()) {}
  static ArmyOptions Options() {
    ArmyOptions o;
    o.language = 8;
    return o;
  }
};

// Same path as the English box test, so a difference here points to the choice of text and not to
// the housing check.
TEST_F(TrainChinese, TheNoHousingBoxSpeaksChinese) {
  Data::Player record = Base(0, 100000, 0);
  record.buildings.push_back(MakeBuilding(B::barracks, 1));
  Sync(record);
  train->Open();
  ASSERT_TRUE(driver->Click(Card("barbarian")));
  ASSERT_TRUE(MessageBox::isActive());
  EXPECT_EQ(box->layouts()[1].texts[0]->text(), "您没有人口可供训练,请打开商店建造军营");
  EXPECT_EQ(box->layouts()[1].buttons[0]->label()->text(), "好滴");
}

}  // namespace
}  // namespace armytest
