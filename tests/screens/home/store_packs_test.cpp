// The store: pages, shield and resource packs, their requests' bytes and
// the answers Player hands to the store.

#include <gtest/gtest.h>

#include "engine/scene.h"
#include "shell/answer_deadline.h"
#include "data/formulas.h"
#include "screens/home/ui_store.h"
#include "screens/home/ui_store_advert.h"
#include "shell/shell.h"
#include "store_settings_fixture.h"

namespace hometest {
namespace {

// Parent path of the cards. Card() appends a card name, and optionally a child such as "/Buy", to
// reach a widget.
constexpr const char* kGrid = "Screens/UI_Store/Panel/Items/Viewport/Content/";

// Each purchase test runs the same loop: a tap on a card, the request bytes it sends, then a
// hand-written Answer or a SyncData record, and last the state of the buttons. Shield packs wait
// one by one and are freed by their own answer, while resource packs wait together and, after a
// success, need a new record before they can be used.
class StoreTest : public HomeScreenTest {
 protected:
  void BeginStore(int language = 0, UI_Store::Options options = {}) {
    // Assigned before Begin, which runs it to build the scene; the store pointer checked below is
    // set only by this lambda. The options are captured by value, so the lambda does not depend on
    // the argument.
    buildScene = [this, options](Engine::App& a, Engine::Widget& l) {
      store = &a.Create<UI_Store>("UI_Store", l, options);
      auto fake = std::make_unique<Engine::FakeAdvert>(a);
      // The raw pointer has to be taken before the move, since the unique_ptr is null afterwards.
      // The script owns the advert from then on, and this pointer only observes it.
      advert = fake.get();
      a.Create<RewardedAdScript>("RewardedAdScript", std::move(fake));
    };
    Begin(language);
    ASSERT_NE(store, nullptr);
  }
  std::string Card(const std::string& name) const { return kGrid + name; }
  // Packs are numbered from 1 and the list from 0, so Shield(2) is element 1. Pack 0 would wrap to
  // a huge index.
  UI_ShieldPack& Shield(int pack) { return *store->shieldPacks()[static_cast<std::size_t>(pack - 1)]; }
  // Finds a pack by its value, not by its position, so the order of the cards may change. A
  // reference cannot be empty, so a missing pack throws.
  UI_ResourcePack& Resource(Data::BuyResourcePack pack) {
    for (auto& p : store->resourcePacks())
      if (p->pack() == pack) return *p;
    throw std::logic_error("no such pack");
  }
  // Writes straight into the held record without a SYNC answer. The offsets are seconds from now,
  // so a negative one is a shield cooldown already over. The cards show the change after the next
  // frame.
  void SetShieldEnds(Data::DateTime now, std::int64_t s1, std::int64_t s2, std::int64_t s3) {
    player->data.nowTime = now;
    player->data.shield1 = now.AddSeconds(s1);
    player->data.shield2 = now.AddSeconds(s2);
    player->data.shield3 = now.AddSeconds(s3);
  }

  UI_Store* store = nullptr;
  Engine::FakeAdvert* advert = nullptr;
};

// A fixed clock keeps the countdown texts exact, because remaining time is the shield's end minus
// this value and not the machine's time.
const Data::DateTime kNow = Data::DateTime::FromUnixMilliseconds(1'700'000'000'000);

TEST_F(StoreTest, RegistersWithPlayerAndOpensOnEachPage) {
  BeginStore();
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::StoreScreen>(), store);
  EXPECT_FALSE(store->isActive());
  EXPECT_FALSE(driver->IsShown("Screens/UI_Store"));

  struct Page {
    int page;
    bool gems, shields, resources;
  };
  // Page 7 has no cards, yet opening it still makes the store active.
  for (Page p : {Page{1, true, false, false}, Page{2, false, true, false}, Page{3, false, false, true},
                 Page{7, false, false, false}}) {
    store->Open(p.page);
    driver->Step();
    EXPECT_TRUE(store->isActive());
    EXPECT_TRUE(Seams::Shown<Seams::StoreWindow>()) << "the camera sees the store over the world";
    EXPECT_EQ(driver->IsShown(Card("Gem1")), p.gems) << p.page;
    for (const char* s : {"Shield1", "Shield2", "Shield3"}) EXPECT_EQ(driver->IsShown(Card(s)), p.shields) << p.page;
    for (const char* r : {"Gold10", "Elixir50", "Dark100"}) EXPECT_EQ(driver->IsShown(Card(r)), p.resources) << p.page;
  }

  ASSERT_TRUE(driver->Click("Screens/UI_Store/Panel/Close"));
  driver->Step();
  EXPECT_FALSE(store->isActive());
  EXPECT_FALSE(Seams::Shown<Seams::StoreWindow>());
  EXPECT_FALSE(driver->IsShown("Screens/UI_Store"));
  // Closing hides the store but keeps it registered, so it can be found and opened again.
  ASSERT_TRUE(Shell::scene().screens.Peek<Seams::StoreScreen>() == store);
}

TEST_F(StoreTest, TabsSwitchPagesAndOpeningResetsTheHorizontalScroll) {
  BeginStore();
  store->Open(3);
  driver->Step();
  store->itemsGrid()->horizontal = true;
  // Leaves a scroll of 40 behind, so the 0 checked below can only come from the switch of pages.
  store->itemsGrid()->SetOffset({40.0f, 0.0f});
  ASSERT_TRUE(driver->Click("Screens/UI_Store/Panel/Tabs/Tab2"));
  driver->Step();
  EXPECT_EQ(store->page(), 2);
  EXPECT_EQ(store->itemsGrid()->offset().x, 0.0f);
  EXPECT_TRUE(driver->IsShown(Card("Shield1")));
}

TEST_F(StoreTest, TotalsFollowEverySyncAnswerWhileShownOnly) {
  BeginStore();
  // The arguments are gems, then amount and capacity for gold, elixir and dark elixir: here 42
  // gems and 100 of 1000 gold.
  player->SyncData(Base(42, 100, 1000, 200, 2000, 30, 300));
  store->Open(1);
  EXPECT_EQ(driver->TextOf("Screens/UI_Store/Panel/Totals/Gold/Value"), "100");
  EXPECT_EQ(driver->TextOf("Screens/UI_Store/Panel/Totals/Elixir/Value"), "200");
  EXPECT_EQ(driver->TextOf("Screens/UI_Store/Panel/Totals/Dark/Value"), "30");
  EXPECT_EQ(driver->TextOf("Screens/UI_Store/Panel/Totals/Gems/Value"), "42");
  player->SyncData(Base(43, 150, 1000, 200, 2000, 30, 300));
  // No frame is stepped between the answer and the check, so the totals must be written while the
  // answer is handled.
  EXPECT_EQ(driver->TextOf("Screens/UI_Store/Panel/Totals/Gold/Value"), "150");
  EXPECT_EQ(driver->TextOf("Screens/UI_Store/Panel/Totals/Gems/Value"), "43");
  store->Close();
  player->SyncData(Base(44, 160, 1000, 200, 2000, 30, 300));
  // The closed store keeps 150 although the record now says 160. The new totals are not written to
  // a hidden store.
  EXPECT_EQ(driver->TextOf("Screens/UI_Store/Panel/Totals/Gold/Value"), "150");
}

// ---- shields

TEST_F(StoreTest, ShieldLabelsAndCountdownFollowTheServerClock) {
  BeginStore();
  player->SyncData(Base(1000, 0, 0, 0, 0, 0, 0));
  // The three ends sit around the limit: five seconds past, exactly now and one second ahead. Zero
  // seconds left already counts as over.
  SetShieldEnds(kNow, -5, 0, 1);
  store->Open(2);
  driver->Step();
  // Over or ending now: the pack's label in white, usable.
  EXPECT_EQ(driver->TextOf(Card("Shield1/Cooldown")), "23H");
  EXPECT_EQ(driver->ColorOf(Card("Shield1/Cooldown")), kStoreWhite);
  EXPECT_TRUE(driver->IsInteractable(Card("Shield1/Buy")));
  EXPECT_EQ(driver->TextOf(Card("Shield2/Cooldown")), "5d");
  EXPECT_TRUE(driver->IsInteractable(Card("Shield2/Buy")));
  // One second left: the countdown in red, not usable.
  EXPECT_EQ(driver->TextOf(Card("Shield3/Cooldown")), "1s");
  EXPECT_EQ(driver->ColorOf(Card("Shield3/Cooldown")), kStoreRed);
  EXPECT_FALSE(driver->IsInteractable(Card("Shield3/Buy")));
  EXPECT_EQ(driver->TextOf(Card("Shield3/Buy")), "250");

  // The clock passes the end: the label comes back.
  player->data.nowTime = kNow.AddSeconds(1);
  // One second was left and the clock moved by one, so the remainder is exactly 0 and the pack is
  // usable again with no new answer.
  driver->Step();
  EXPECT_EQ(driver->TextOf(Card("Shield3/Cooldown")), "35d");
  EXPECT_EQ(driver->ColorOf(Card("Shield3/Cooldown")), kStoreWhite);
  EXPECT_TRUE(driver->IsInteractable(Card("Shield3/Buy")));

  // Longer cooldowns in the countdown's two units.
  SetShieldEnds(kNow, 3 * 86400 + 7200, 0, 0);
  // 3 x 86400 + 7200 is 266400 seconds, shown as 3d 2h.
  driver->Step();
  EXPECT_EQ(driver->TextOf(Card("Shield1/Cooldown")), "3d 2h");
}

TEST_F(StoreTest, ShieldPriceIsRedAndUnusableWithoutEnoughGems) {
  BeginStore();
  struct Case {
    int gems;
    bool pack1, pack2, pack3;
  };
  // The gem counts stand on both sides of the first and last price. Holding exactly the price is
  // enough: 10 buys pack 1, while 249 is one short of pack 3.
  for (Case c : {Case{9, false, false, false}, Case{10, true, false, false}, Case{249, true, true, false},
                 Case{250, true, true, true}}) {
    player->SyncData(Base(c.gems, 0, 0, 0, 0, 0, 0));
    SetShieldEnds(kNow, 0, 0, 0);
    store->Open(2);
    driver->Step();
    const bool expected[] = {c.pack1, c.pack2, c.pack3};
    for (int pack = 1; pack <= 3; ++pack) {
      const std::string card = Card("Shield" + std::to_string(pack));
      EXPECT_EQ(driver->IsInteractable(card + "/Buy"), expected[pack - 1]) << c.gems << " gems, pack " << pack;
      EXPECT_EQ(driver->ColorOf(card + "/Buy/Label"), expected[pack - 1] ? kStoreWhite : kStoreRed)
          << c.gems << " gems, pack " << pack;
    }
  }
  // Numbers outside 1 to 3 give harmless defaults, a price of 0, the label 0H and no time left,
  // instead of reading past a table.
  EXPECT_EQ(UI_ShieldPack::Price(4), 0);
  EXPECT_EQ(UI_ShieldPack::Label(0), "0H");
  Data::Player record;
  EXPECT_EQ(UI_ShieldPack::RemainingSeconds(record, 4), 0.0);
}

TEST_F(StoreTest, BuyingAShieldAsksThenSendsThePackNumber) {
  BeginStore();
  player->SyncData(Base(500, 0, 0, 0, 0, 0, 0));
  SetShieldEnds(kNow, 0, 0, 0);
  store->Open(2);
  driver->Step();

  ASSERT_TRUE(driver->Click(Card("Shield2/Buy")));
  driver->Step();
  // Box 3 is the question, with button 0 for yes and 1 for no. Box 1, used for results, has a
  // single button.
  EXPECT_EQ(BoxText(3), "Buy the shield pack?");
  EXPECT_EQ(BoxButton(3, 0), "Yes");
  EXPECT_EQ(BoxButton(3, 1), "No");
  // "No" closes and sends nothing.
  ASSERT_TRUE(driver->Click(BoxButtonPath(3, 1)));
  driver->Step();
  EXPECT_FALSE(MessageBox::isActive());
  // The request goes out only after yes, so neither the tap on the card nor the no may send
  // anything.
  ExpectSentCount(RequestsID::BUYSHIELD, 0);

  ASSERT_TRUE(driver->Click(Card("Shield2/Buy")));
  driver->Step();
  ASSERT_TRUE(driver->Click(BoxButtonPath(3, 0)));
  driver->Step(3);
  EXPECT_FALSE(MessageBox::isActive());
  ASSERT_TRUE(WaitSent(RequestsID::BUYSHIELD, 1));
  // The body carries the pack number alone. No price is sent.
  EXPECT_EQ(Sent(RequestsID::BUYSHIELD)[0], Body(RequestsID::BUYSHIELD) << 2);
  // Waiting for the answer: the same pack cannot be bought twice.
  EXPECT_FALSE(driver->IsInteractable(Card("Shield2/Buy")));
  // Waiting belongs to a single pack, so another shield that the 500 gems cover can still be
  // bought.
  EXPECT_TRUE(driver->IsInteractable(Card("Shield1/Buy")));

  // Success: the answer carries the pack; a box says so.
  Answer(Body(RequestsID::BUYSHIELD) << 1 << 2);
  driver->Step();
  EXPECT_EQ(BoxText(1), "Target shield purchased and activated successfully.");
  EXPECT_EQ(BoxButton(1, 0), "OK");
  EXPECT_FALSE(player->updating());
  ASSERT_TRUE(driver->Click(BoxButtonPath(1, 0)));
  driver->Step();
  EXPECT_FALSE(MessageBox::isActive());
  // The answer did not move the shield's end in the held record, so once the wait is over nothing
  // else blocks the button.
  EXPECT_TRUE(driver->IsInteractable(Card("Shield2/Buy")));
}

TEST_F(StoreTest, RefusedOrUnaskedShieldAnswersShowNoBox) {
  BeginStore();
  player->SyncData(Base(500, 0, 0, 0, 0, 0, 0));
  SetShieldEnds(kNow, 0, 0, 0);
  store->Open(2);
  driver->Step();
  // Nothing asked: a stray success is ignored.
  Answer(Body(RequestsID::BUYSHIELD) << 1 << 1);
  EXPECT_FALSE(MessageBox::isActive());
  // A success counts only while some pack waits. Without that check a repeated answer would open a
  // box for a purchase nobody made.
  EXPECT_TRUE(log.Contains("none was asked for"));

  ASSERT_TRUE(driver->Click(Card("Shield1/Buy")));
  driver->Step();
  ASSERT_TRUE(driver->Click(BoxButtonPath(3, 0)));
  driver->Step();
  EXPECT_FALSE(driver->IsInteractable(Card("Shield1/Buy")));
  // Refused: no pack number follows, no box, and the pack is usable again.
  Answer(Body(RequestsID::BUYSHIELD) << 0);
  driver->Step();
  EXPECT_FALSE(MessageBox::isActive());
  EXPECT_TRUE(driver->IsInteractable(Card("Shield1/Buy")));

  // A success that names a pack nobody waits for still frees the waiting one.
  ASSERT_TRUE(driver->Click(Card("Shield1/Buy")));
  driver->Step();
  ASSERT_TRUE(driver->Click(BoxButtonPath(3, 0)));
  driver->Step();
  Answer(Body(RequestsID::BUYSHIELD) << 1 << 3);
  driver->Step();
  EXPECT_EQ(BoxText(1), "Target shield purchased and activated successfully.");
  EXPECT_TRUE(store->shieldPacks()[0]->widgets().button->interactable());
  // Pack 1 was waiting and the answer named pack 3. Matching on the number alone would have left
  // pack 1 locked until its deadline.
  EXPECT_FALSE(store->shieldPacks()[0]->pending());
}

TEST_F(StoreTest, ShieldTextsInPersianAndChinese) {
  BeginStore(1);
  player->SyncData(Base(500, 0, 0, 0, 0, 0, 0));
  SetShieldEnds(kNow, 0, 0, 0);
  store->Open(2);
  driver->Step();
  ASSERT_TRUE(driver->Click(Card("Shield1/Buy")));
  driver->Step();
  EXPECT_EQ(BoxText(3), "خرید بسته سپر دفاعی؟");
  EXPECT_EQ(BoxButton(3, 0), "بله");
  EXPECT_EQ(BoxButton(3, 1), "خیر");
  ASSERT_TRUE(driver->Click(BoxButtonPath(3, 0)));
  driver->Step();
  // The success box has no Persian text.
  Answer(Body(RequestsID::BUYSHIELD) << 1 << 1);
  // Language 1 has its own question and buttons but no success text, so the box falls back to
  // English.
  EXPECT_EQ(BoxText(1), "Target shield purchased and activated successfully.");
}

TEST_F(StoreTest, ShieldSuccessInChinese) {
  BeginStore(8);
  player->SyncData(Base(500, 0, 0, 0, 0, 0, 0));
  SetShieldEnds(kNow, 0, 0, 0);
  store->Open(2);
  driver->Step();
  ASSERT_TRUE(driver->Click(Card("Shield3/Buy")));
  driver->Step();
  // Language 8 is the reverse case: the question falls back to English, while the success text and
  // its button are Chinese.
  EXPECT_EQ(BoxText(3), "Buy the shield pack?");
  ASSERT_TRUE(driver->Click(BoxButtonPath(3, 0)));
  driver->Step();
  Answer(Body(RequestsID::BUYSHIELD) << 1 << 3);
  EXPECT_EQ(BoxText(1), "护盾购买成功并且已启动");
  EXPECT_EQ(BoxButton(1, 0), "收到");
}

// ---- resources

TEST(StoreResourceAmounts, EachPackBuysItsShareOfTheFreeStorage) {
  using R = Data::BuyResourcePack;
  using A = UI_ResourcePack::Amounts;
  // The three numbers are free storage, not stored amounts. A pack reads only its own resource,
  // and the other two results must stay 0.
  struct Case {
    R pack;
    std::int64_t gold, elixir, dark;
    A expected;
  };
  const Case cases[] = {
      {R::gold_10, 999, 5, 5, {99, 0, 0}},
      {R::gold_50, 999, 5, 5, {499, 0, 0}},
      {R::gold_100, 999, 5, 5, {999, 0, 0}},
      {R::elixir_10, 5, 19, 5, {0, 1, 0}},
      {R::elixir_50, 5, 3, 5, {0, 1, 0}},
      {R::elixir_100, 5, 3, 5, {0, 3, 0}},
      {R::dark_10, 5, 5, 9, {0, 0, 0}},
      {R::dark_50, 5, 5, 9, {0, 0, 4}},
      {R::dark_100, 5, 5, 9, {0, 0, 9}},
      // Over-full storages buy nothing rather than a negative amount.
      {R::gold_10, -50, 0, 0, {0, 0, 0}},
      {R::gold_100, -50, 0, 0, {0, 0, 0}},
      // Any other value buys everything that fits.
      {static_cast<R>(9), 10, 20, 30, {10, 20, 30}},
      {static_cast<R>(-1), -1, 20, 0, {0, 20, 0}},
  };
  // Shares are cut to whole units: 10 percent of 999 gold is 99, half of 9 dark is 4 and 10
  // percent of 9 dark is 0. Each full pack returns the free amount unchanged, so nothing is lost
  // to rounding there.
  for (const Case& c : cases)
    EXPECT_EQ(UI_ResourcePack::AmountsFor(c.pack, c.gold, c.elixir, c.dark), c.expected)
        << static_cast<int>(c.pack) << " " << c.gold;
}

TEST_F(StoreTest, ResourcePacksArePricedFromTheFreeStorage) {
  BeginStore();
  // Gold full, elixir 10000 free, dark 100 free; 30 gems.
  player->SyncData(Base(30, 5000, 5000, 0, 10000, 0, 100));
  store->Open(3);
  driver->Step();
  using R = Data::BuyResourcePack;
  struct Case {
    const char* card;
    R pack;
    int price;
    bool usable;
  };
  const Case cases[] = {
      {"Gold10", R::gold_10, 0, false},    {"Gold50", R::gold_50, 0, false},    {"Gold100", R::gold_100, 0, false},
      {"Elixir10", R::elixir_10, 1, true}, {"Elixir50", R::elixir_50, 5, true}, {"Elixir100", R::elixir_100, 10, true},
      {"Dark10", R::dark_10, 1, true},     {"Dark50", R::dark_50, 5, true},     {"Dark100", R::dark_100, 10, true},
  };
  // With 10000 elixir free the packs hold 1000, 5000 and 10000 and cost 1, 5 and 10 gems. Gold is
  // full, so its packs hold nothing and cost 0. They are unusable for that reason and not for lack
  // of gems, so their price stays white.
  for (const Case& c : cases) {
    // Ties the card to the shared price formula, while the fixed numbers below also catch a change
    // in the formula itself.
    EXPECT_EQ(Resource(c.pack).price(),
              Data::GetResourceGemCost(Resource(c.pack).CurrentAmounts().gold, Resource(c.pack).CurrentAmounts().elixir,
                                       Resource(c.pack).CurrentAmounts().dark));
    EXPECT_EQ(driver->TextOf(Card(std::string(c.card) + "/Buy")), std::to_string(c.price)) << c.card;
    EXPECT_EQ(driver->IsInteractable(Card(std::string(c.card) + "/Buy")), c.usable) << c.card;
    EXPECT_EQ(driver->ColorOf(Card(std::string(c.card) + "/Buy/Label")), kStoreWhite) << c.card;
  }
  EXPECT_EQ(driver->TextOf(Card("Elixir50/Amount")), "+5000");

  // Fewer gems than the price: red and unusable.
  player->SyncData(Base(4, 5000, 5000, 0, 10000, 0, 100));
  store->Open(3);
  // Half of the free elixir still costs 5 gems and only 4 are held, but the pack for 1 gem remains
  // usable. Open must have priced the cards itself, as no frame has passed.
  EXPECT_FALSE(driver->IsInteractable(Card("Elixir50/Buy")));
  EXPECT_EQ(driver->ColorOf(Card("Elixir50/Buy/Label")), kStoreRed);
  EXPECT_TRUE(driver->IsInteractable(Card("Elixir10/Buy")));
}

TEST_F(StoreTest, ResourcePurchaseWaitsForTheNextSyncAnswer) {
  BeginStore();
  player->SyncData(Base(100, 0, 10000, 0, 10000, 0, 100));
  store->Open(3);
  driver->Step();
  ASSERT_TRUE(driver->Click(Card("Gold50/Buy")));
  driver->Step();
  // Unlike a shield, a resource pack sends its request on the first tap, with no question.
  ASSERT_TRUE(WaitSent(RequestsID::BUYRESOURCE, 1));
  EXPECT_EQ(Sent(RequestsID::BUYRESOURCE)[0], Body(RequestsID::BUYRESOURCE) << 1);
  // No box; every resource pack waits.
  EXPECT_FALSE(MessageBox::isActive());
  // One purchase locks all the resource packs, including those of the other two resources.
  for (auto& p : store->resourcePacks()) EXPECT_FALSE(p->widgets().button->interactable());

  Answer(Body(RequestsID::BUYRESOURCE) << 1 << 1);
  driver->Step(5);
  // Success only turns the wait for an answer into a wait for a new record. The held record still
  // shows the old storage, so pricing now would offer space that has just been filled.
  EXPECT_TRUE(store->waitingSync);
  EXPECT_FALSE(player->updating());
  for (auto& p : store->resourcePacks()) EXPECT_FALSE(p->widgets().button->interactable());

  // The SYNC answer with the new gold prices the packs again.
  player->SyncData(Base(95, 5000, 10000, 0, 10000, 0, 100));
  EXPECT_FALSE(store->waitingSync);
  EXPECT_TRUE(driver->IsInteractable(Card("Gold50/Buy")));
  // 5000 of 10000 gold is now stored, so the full pack buys the other 5000 for 5 gems.
  EXPECT_EQ(driver->TextOf(Card("Gold100/Buy")), "5");
}

TEST_F(StoreTest, RefusedResourcePurchasePricesThePacksAtOnce) {
  BeginStore();
  player->SyncData(Base(100, 0, 10000, 0, 10000, 0, 100));
  store->Open(3);
  driver->Step();
  ASSERT_TRUE(driver->Click(Card("Dark100/Buy")));
  driver->Step();
  ASSERT_TRUE(WaitSent(RequestsID::BUYRESOURCE, 1));
  EXPECT_EQ(Sent(RequestsID::BUYRESOURCE)[0], Body(RequestsID::BUYRESOURCE) << 8);
  Answer(Body(RequestsID::BUYRESOURCE) << 2 << 8);
  // A refusal changes no storage, so the held record is still right and the packs are priced from
  // it without waiting for SYNC.
  EXPECT_FALSE(store->waitingSync);
  EXPECT_FALSE(MessageBox::isActive());
  EXPECT_TRUE(driver->IsInteractable(Card("Dark100/Buy")));
  // A second answer nobody waits for changes nothing.
  Answer(Body(RequestsID::BUYRESOURCE) << 1 << 8);
  // This answer reports success, so if it were accepted it would set the flag and lock every
  // resource pack until the next record.
  EXPECT_FALSE(store->waitingSync);
}

TEST_F(StoreTest, OpeningForgetsAnEarlierWaitAndPricesAgain) {
  BeginStore();
  player->SyncData(Base(100, 0, 10000, 0, 10000, 0, 100));
  store->Open(3);
  // Set by hand to stand for a purchase whose SYNC answer did not arrive before the store was
  // closed.
  store->waitingSync = true;
  store->Close();
  player->SyncData(Base(100, 10000, 10000, 0, 10000, 0, 100));
  store->Open(3);
  EXPECT_FALSE(store->waitingSync);
  // The record that filled the gold came while the store was closed, so this price of 0 shows that
  // Open reads the held record afresh.
  EXPECT_FALSE(driver->IsInteractable(Card("Gold10/Buy")));
  EXPECT_EQ(driver->TextOf(Card("Gold10/Buy")), "0");
}

// A shield answer that never comes: the pack is free again at the deadline,
// the player is told, the late answer is dropped, and closing the store
// drops what was waiting.
TEST_F(StoreTest, AShieldAnswerThatNeverComesFreesThePack) {
  BeginStore();
  player->SyncData(Base(500, 0, 0, 0, 0, 0, 0));
  SetShieldEnds(kNow, 0, 0, 0);
  store->Open(2);
  driver->Step();
  // Buys pack 2 up to the point where it waits. A failed ASSERT leaves only this lambda, not the
  // test around it.
  auto buy = [&] {
    ASSERT_TRUE(driver->Click(Card("Shield2/Buy")));
    driver->Step();
    ASSERT_TRUE(driver->Click(BoxButtonPath(3, 0)));
    driver->Step();
    ASSERT_FALSE(driver->IsInteractable(Card("Shield2/Buy")));
  };
  buy();
  // Moves the backend's clock by the whole deadline at once. The frames after it let the expiry be
  // noticed and the message open.
  backend.Advance(AnswerDeadline::seconds());
  driver->Step(2);
  EXPECT_EQ(BoxText(1), AnswerDeadline::NoAnswerText());
  ASSERT_TRUE(driver->Click(BoxButtonPath(1, 0)));
  driver->Step();
  EXPECT_TRUE(driver->IsInteractable(Card("Shield2/Buy")));

  Answer(Body(RequestsID::BUYSHIELD) << 1 << 2);
  driver->Step();
  // The player has already been told that no answer came, so a success box now would contradict
  // the earlier message.
  EXPECT_FALSE(MessageBox::isActive()) << "a late success is dropped";
  EXPECT_TRUE(log.Contains("came after its deadline"));

  buy();
  // The clock is not advanced after this second purchase, so it is closing the store, and not the
  // deadline, that frees the pack.
  store->Close();
  store->Open(2);
  driver->Step();
  EXPECT_TRUE(driver->IsInteractable(Card("Shield2/Buy"))) << "reopening keeps the pack waiting";
}

}  // namespace
}  // namespace hometest
