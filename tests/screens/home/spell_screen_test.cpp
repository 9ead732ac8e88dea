// The spell-factory screen: opening on the held record, BREW and CANCELBREW
// bytes, the queue's reconciliation, numbering and per-item progress.

#include "engine/scene.h"
#include "shell/shell.h"
#include "train_fixture.h"

namespace armytest {
namespace {

using S = Data::SpellID;
using B = Data::BuildingID;

// These tests feed the screen from two sides. Sync delivers a whole player record as a server
// answer would, while card taps and StartBrewingSpell add placeholders that have no server record
// yet. The checks then follow how each new answer matches records to queue items, drops finished
// ones and renumbers the rest from 0.
class SpellScreen : public ArmyTest {
 protected:
  Data::Player Factory(int capacity = 6) const {
    // The three capacities 6, 50 and 40 differ on purpose: reading any building but the first
    // would change the limit in the 5/6 text.
    Data::Player p = Base(0, 100000, 0);
    p.buildings.push_back(MakeBuilding(B::spellfactory, 3, capacity));
    p.buildings.push_back(MakeBuilding(B::spellfactory, 1, 50));  // only the first counts
    p.buildings.push_back(MakeBuilding(B::darkspellfactory, 1, 40));
    return p;
  }
};

TEST_F(SpellScreen, OpensOnTheHeldRecordWithoutAskingForASync) {
  Data::Player record = Factory();
  record.spells = {MakeSpell(S::lightning, 1, true), MakeSpell(S::healing, 2, true), MakeSpell(S::healing, 3, true),
                   MakeSpell(S::rage, 4, false)};
  Sync(record);
  spell->SetStatus(true);
  EXPECT_TRUE(spell->isOpen);
  EXPECT_TRUE(driver->IsShown("Spell"));
  EXPECT_EQ(hud.status, std::vector<bool>{false});
  EXPECT_EQ(TextOf(SpellCard("lightning", "Count")), "x1");
  // Only ready spells are counted and housed. The unready rage adds nothing to the 5 used places,
  // so one of the 6 stays free, and it appears in the queue instead.
  EXPECT_EQ(TextOf(SpellCard("healing", "Count")), "x2");
  EXPECT_EQ(TextOf(SpellCard("healing", "Housing")), "2");
  // 1 + 2 x 2 of the first spell factory's 6.
  EXPECT_EQ(TextOf("Spell/TopBar/Housing"), "5/6");
  EXPECT_EQ(spell->freeHousing(), 1);
  ASSERT_EQ(spell->brewingItems.size(), 1u);
  EXPECT_EQ(Brew(0)->databaseID(), 4);
  EXPECT_EQ(Brew(0)->index, 0);
  EXPECT_EQ(Clicks(), 0);
  EXPECT_TRUE(sent.empty());
  // Cards: lightning 15000 elixir, unlocked at level 1. Rage needs level 3:
  // the scan takes the later factory's level 1 before it stops at the dark one.
  EXPECT_FALSE(SpellCardOf(S::rage)->canBrew);
  EXPECT_TRUE(driver->IsInteractable(SpellCard("lightning")));
}

class SpellScreenWithAnUndefinedKind : public ArmyTest {
 protected:
  SpellScreenWithAnUndefinedKind() : ArmyTest(Options()) {}
  // Static because it runs to build the base class's argument, before any part of this object
  // exists.
  static ArmyOptions Options() {
    ArmyOptions o;
    o.spells = {S::lightning, S::freeze};  // no definition row for freeze
    return o;
  }
};

TEST_F(SpellScreenWithAnUndefinedKind, ItsCardCannotBeTapped) {
  Data::Player record = Base(0, 100000, 0);
  // The level 5 factory and the 100000 balance leave lightning free to tap, so the missing
  // definition is what sets the freeze card apart.
  record.buildings.push_back(MakeBuilding(B::spellfactory, 5, 10));
  Sync(record);
  spell->SetStatus(true);
  driver->Step();
  EXPECT_TRUE(driver->IsInteractable(SpellCard("lightning")));
  EXPECT_FALSE(driver->IsInteractable(SpellCard("freeze")));
  EXPECT_FALSE(driver->Click(SpellCard("freeze")));
  EXPECT_TRUE(sent.empty());
}

TEST_F(SpellScreen, LockAndPriceOfTheCards) {
  // 18000 lies between the two prices, lightning's 15000 and healing's 20000. The level 2 factory
  // is likewise one short of what rage needs.
  Data::Player record = Base(0, 18000, 0);
  record.buildings.push_back(MakeBuilding(B::spellfactory, 2));
  Sync(record);
  spell->SetStatus(true);
  EXPECT_TRUE(driver->IsInteractable(SpellCard("lightning")));
  EXPECT_EQ(driver->ColorOf(SpellCard("healing", "PriceStrip/Price")), (Engine::Color{255, 0, 0, 255}));
  EXPECT_FALSE(driver->IsInteractable(SpellCard("healing")));  // 20000 of 18000
  EXPECT_FALSE(SpellCardOf(S::rage)->canBrew);                 // level 3 needed
  EXPECT_FALSE(driver->IsInteractable(SpellCard("rage")));
}

TEST_F(SpellScreen, WithoutAFactoryTheHousingIsZeroAndSpellsAreStillSent) {
  Sync(Base(0, 100000, 0));
  spell->SetStatus(true);
  EXPECT_EQ(TextOf("Spell/TopBar/Housing"), "0/0");
  SpellCardOf(S::lightning)->Clicked();  // locked cards cannot be tapped; the order itself has no test
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], NameRequest(38, "lightning"));
  // The item is queued at the moment of sending, without waiting for an answer and even with no
  // factory in the record.
  EXPECT_EQ(spell->brewingItems.size(), 1u);
}

TEST_F(SpellScreen, AFreshPlaceholderWaitsForANumber) {
  Sync(Factory());
  spell->SetStatus(true);
  ASSERT_TRUE(driver->Click(SpellCard("lightning")));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], NameRequest(38, "lightning"));
  EXPECT_EQ(Clicks(), 1);
  ASSERT_EQ(spell->brewingItems.size(), 1u);
  // Index -1 means not yet numbered by an answer, and database ID 0 means no server record. An
  // item in this state holds its brew time but does not advance, however many frames pass.
  EXPECT_EQ(Brew(0)->index, -1);
  ASSERT_TRUE(Brew(0)->spell());
  EXPECT_EQ(Brew(0)->spell()->brewTime, 360);
  EXPECT_EQ(Brew(0)->databaseID(), 0);
  driver->Step(30);
  EXPECT_EQ(Brew(0)->spell()->brewedTime, 0.0f);
  // The SYNC answer that follows a successful BREW renumbers the queue.
  Sync(Factory());
  // The answer holds no lightning record, yet the placeholder is kept and becomes number 0, which
  // lets its progress start.
  EXPECT_EQ(Brew(0)->index, 0);
  driver->Step(30);
  // 30 frames are half a second at 60 frames a second, so 0.4 leaves room for rounding and for a
  // late first frame.
  EXPECT_GT(Brew(0)->spell()->brewedTime, 0.4f);
  EXPECT_GT(Brew(0)->bar().fillAmount(), 0.0f);
}

TEST_F(SpellScreen, APlaceholderTakesTheResearchedLevel) {
  player->initializationData.research.push_back({3, Data::ResearchType::spell, std::string("lightning"), 2, false, {}});
  // Setting 300 here makes the source visible: the placeholder must show this level 2 row's time,
  // not the 360 of an unresearched lightning.
  player->initializationData.serverSpells[1].brewTime = 300;
  Sync(Factory());
  spell->SetStatus(true);
  spell->StartBrewingSpell(S::lightning);
  ASSERT_TRUE(Brew(0)->spell());
  EXPECT_EQ(Brew(0)->spell()->level, 2);
  EXPECT_EQ(Brew(0)->spell()->brewTime, 300);
  spell->StartBrewingSpell(S::freeze);  // no definition
  // A kind without a definition still gets a queue item, so code that walks the queue must check
  // hasRecord() before using the spell.
  EXPECT_FALSE(Brew(1)->hasRecord());
  EXPECT_EQ(Brew(1)->databaseID(), 0);
}

TEST_F(SpellScreen, TwoTapsAndOneRecordBindTheLaterPlaceholder) {
  Sync(Factory());
  spell->SetStatus(true);
  ASSERT_TRUE(driver->Click(SpellCard("lightning")));
  ASSERT_TRUE(driver->Click(SpellCard("lightning")));
  UI_SpellBrewing* first = Brew(0);
  UI_SpellBrewing* second = Brew(1);
  Data::Player record = Factory();
  // The record says 100 of 360 seconds are brewed, which would fill the bar to about 0.28 if
  // binding copied it.
  record.spells = {MakeSpell(S::lightning, 9, false, 360, 100.0f)};
  Sync(record);
  ASSERT_EQ(spell->brewingItems.size(), 2u);
  // Comparing pointers shows that the existing items are reused in their old order. Rebuilding the
  // queue could give the same numbers but would lose each item's state.
  EXPECT_EQ(Brew(0), first);
  EXPECT_TRUE(first->isPlaceholder());
  EXPECT_EQ(Brew(1), second);
  EXPECT_EQ(second->databaseID(), 9);
  EXPECT_EQ(second->bar().fillAmount(), 0.0f);  // a bound bar starts empty
  EXPECT_EQ(first->index, 0);
  EXPECT_EQ(second->index, 1);
}

TEST_F(SpellScreen, ConfirmedItemsKeepTheirProgressAndLeaveWhenReady) {
  Data::Player record = Factory();
  record.spells = {MakeSpell(S::healing, 5, false, 60, 0.0f), MakeSpell(S::rage, 6, false, 60, 0.0f)};
  Sync(record);
  spell->SetStatus(true);
  driver->Step(60);  // one second
  const float local = Brew(0)->spell()->brewedTime;
  EXPECT_GT(local, 0.9f);
  // The same records again: nothing changes, the local progress stays.
  UI_SpellBrewing* head = Brew(0);
  Sync(record);
  ASSERT_EQ(spell->brewingItems.size(), 2u);
  EXPECT_EQ(Brew(0), head);
  // The record still says 0.0 seconds brewed, so copying it on each answer would throw away the
  // local second.
  EXPECT_FLOAT_EQ(Brew(0)->spell()->brewedTime, local);
  // The healing spell is ready on the server: its item leaves.
  record.spells[0].ready = true;
  Sync(record);
  ASSERT_EQ(spell->brewingItems.size(), 1u);
  EXPECT_EQ(Brew(0)->databaseID(), 6);
  EXPECT_EQ(Brew(0)->index, 0);
  EXPECT_EQ(TextOf(SpellCard("healing", "Count")), "x1");
}

TEST_F(SpellScreen, TheFrontFinishesLeavesAndMarksTheRecordReady) {
  Data::Player record = Factory();
  record.spells = {MakeSpell(S::lightning, 7, false, 1, 0.0f), MakeSpell(S::rage, 8, false, 60, 0.0f)};
  Sync(record);
  spell->SetStatus(true);
  // Lightning needs one second, about 60 frames, so the limit of 200 only ends a run in which it
  // never finishes.
  ASSERT_TRUE(driver->StepUntil([&] { return spell->brewingItems.size() == 1; }, 200));
  // The screen sets the flag in the player's held record itself, with no answer in between.
  EXPECT_TRUE(player->data.spells[0].ready);
  EXPECT_FALSE(player->data.spells[1].ready);
  EXPECT_EQ(Brew(0)->databaseID(), 8);
  EXPECT_EQ(Brew(0)->index, 0);
  // Housing and counts wait for the next SYNC answer.
  EXPECT_EQ(TextOf(SpellCard("lightning", "Count")), "x0");
  driver->Step(2);
  EXPECT_GT(Brew(0)->spell()->brewedTime, 0.0f);
}

TEST_F(SpellScreen, AZeroBrewTimeFinishesInTheFirstFrameAnywhere) {
  Data::Player record = Factory();
  record.spells = {MakeSpell(S::rage, 1, false, 60), MakeSpell(S::healing, 2, false, 60),
                   MakeSpell(S::lightning, 3, false, 0)};
  Sync(record);
  spell->SetStatus(true);
  ASSERT_EQ(spell->brewingItems.size(), 3u);
  driver->Step();
  // The zero-time item was third, behind two that need 60 seconds, so finishing does not depend on
  // reaching the front.
  ASSERT_EQ(spell->brewingItems.size(), 2u);
  EXPECT_EQ(Brew(0)->databaseID(), 1);
  EXPECT_EQ(Brew(1)->databaseID(), 2);
  EXPECT_EQ(Brew(1)->index, 1);
  EXPECT_TRUE(player->data.spells[2].ready);
}

TEST_F(SpellScreen, CancelActsOnceAndOnConfirmedItemsOnly) {
  Data::Player record = Factory();
  // The ID needs 39 bits. Cut to 32 it would become 0xff000011, and the cancel request would name
  // another record.
  record.spells = {MakeSpell(S::rage, 0x7fff000011LL, false)};
  Sync(record);
  spell->SetStatus(true);
  spell->StartBrewingSpell(S::lightning);
  // Empties the list after the lightning order, so that what follows counts cancel requests alone.
  sent.clear();
  // A placeholder has no database ID to send, so Remove leaves it in the queue and sends nothing.
  Brew(1)->Remove();  // a placeholder
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(spell->brewingItems.size(), 2u);

  // A handle turns false once its object is destroyed, which a raw pointer cannot show. Cancelling
  // takes the item out of brewingItems at once, but the object lives until the next frame, so the
  // second tap still reaches it and is stopped by its remove() flag.
  Engine::Handle<UI_SpellBrewing> confirmed(Brew(0));
  ASSERT_TRUE(driver->CanClick("Spell/Queue/Viewport/Content/Item/Remove"));
  confirmed->removeButton().Invoke();
  confirmed->removeButton().Invoke();  // a second tap in the same frame
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], LongRequest(39, 0x7fff000011LL));
  EXPECT_TRUE(confirmed->remove());
  ASSERT_EQ(spell->brewingItems.size(), 1u);
  EXPECT_TRUE(Brew(0)->isPlaceholder());
  EXPECT_EQ(Brew(0)->index, 0);
  driver->Step();
  EXPECT_FALSE(confirmed);  // its object is gone
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(Clicks(), 1);
  // A refused cancel: the next answer adds an item for the unready record.
  Sync(record);
  EXPECT_EQ(spell->brewingItems.size(), 2u);
}

TEST_F(SpellScreen, CloseAndHideDifferInTheHud) {
  Sync(Factory());
  spell->SetStatus(true);
  spell->StartBrewingSpell(S::rage);
  spell->SetStatus(false);
  EXPECT_FALSE(spell->isOpen);
  EXPECT_TRUE(spell->brewingItems.empty());
  EXPECT_EQ(hud.status, std::vector<bool>{false});  // false leaves the HUD alone
  spell->SetStatus(true);
  ASSERT_TRUE(driver->Click("Spell/TopBar/Close"));
  EXPECT_FALSE(spell->isOpen);
  EXPECT_FALSE(driver->IsShown("Spell"));
  // Opening twice gave the two false entries. Only the Close button reports true; SetStatus(false)
  // in between added nothing.
  EXPECT_EQ(hud.status, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(Clicks(), 0);  // closing plays no sound
}

TEST_F(SpellScreen, TheBarracksScreenTakesTheAnswersFirst) {
  Sync(Factory());
  spell->SetStatus(true);
  train->Open();
  Data::Player record = Factory();
  record.spells = {MakeSpell(S::rage, 12, false)};
  Sync(record);
  // While the barracks screen is open the spell queue ignores the unready rage. The same record
  // sent after Close() adds it.
  EXPECT_TRUE(spell->brewingItems.empty());
  train->Close();
  Sync(record);
  EXPECT_EQ(spell->brewingItems.size(), 1u);
}

TEST_F(SpellScreen, InfoOpensTheSpellPage) {
  Sync(Factory());
  spell->SetStatus(true);
  ASSERT_TRUE(driver->Click(SpellCard("healing", "Info")));
  EXPECT_EQ(info.spells, std::vector<S>{S::healing});
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(SpellScreen, RegistersWithPlayerAndTheWorld) {
  // Both lookups must return the same object: one is found with Peek, the other with Get, and
  // opening through the second is seen on the screen itself.
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::SpellScreen>(), spell);
  EXPECT_EQ(Shell::scene().screens.Get<Seams::SpellWindow>(), spell);
  Shell::scene().screens.Get<Seams::SpellWindow>()->SetStatus(true);
  EXPECT_TRUE(spell->IsOpen());
}

}  // namespace
}  // namespace armytest
