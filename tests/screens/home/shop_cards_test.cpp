// The shop window: which cards exist, what each card shows and whether it
// can be pressed (builders, town-hall limits, prices, missing definitions),
// the builder's-hut prices, opening and closing.

#include <algorithm>

#include "shop_fixture.h"

namespace shoptest {
namespace {

// Opens the shop with a hand-picked list of kinds, each there for a case: the second cannon must
// not give a second card, the clan castle gets none, and the x-bow has no entry in the fixture's
// definition table. The other kinds cover the four currencies and the limits.
class ShopCardsTest : public ShopTest {
 protected:
  ShopCardsTest()
      : ShopTest({BuildingID::cannon, BuildingID::wall, BuildingID::cannon, BuildingID::clancastle,
                  BuildingID::buildershut, BuildingID::goldmine, BuildingID::laboratory, BuildingID::archertower,
                  BuildingID::mortor, BuildingID::xbow, BuildingID::barracks}) {}

  // A base with free builders at town-hall level `townHall`.
  void Base(int townHall, int huts = 2) {
    // The town hall's level sets how many of each kind are allowed. Huts are recorded as finished,
    // so each one brings a free builder; their number also sets the price of the next hut.
    Record(BuildingID::townhall, townHall);
    for (int i = 0; i < huts; ++i) Record(BuildingID::buildershut);
  }
  std::string Text(BuildingID id, const char* part) { return driver->TextOf(CardPath(id) + "/Card/" + part); }
  // Reads the button itself, so it works for cards scrolled out of view. The card must exist, as
  // Card() returns null for a kind without one.
  bool Enabled(BuildingID id) { return Card(id)->_button->interactable(); }
};

TEST_F(ShopCardsTest, OneCardPerKindInFirstOrderAndNoneForTheClanCastle) {
  std::vector<BuildingID> ids;
  // The cards keep the order in which their kinds first appear in the list, so the cannon stays in
  // front and its repeat leaves no gap.
  for (auto& c : shop->ui_buildings) ids.push_back(c->id());
  EXPECT_EQ(ids, (std::vector<BuildingID>{BuildingID::cannon, BuildingID::wall, BuildingID::buildershut,
                                          BuildingID::goldmine, BuildingID::laboratory, BuildingID::archertower,
                                          BuildingID::mortor, BuildingID::xbow, BuildingID::barracks}));
  EXPECT_TRUE(shop->IsBuildingInShop(BuildingID::clancastle)) << "offered, though it gets no card";
  EXPECT_TRUE(shop->IsBuildingInShop(BuildingID::cannon));
  EXPECT_FALSE(shop->IsBuildingInShop(BuildingID::airdefense));
  EXPECT_FALSE(driver->IsShown("Screens/UI_Shop/Elements")) << "hidden when made";
}

TEST_F(ShopCardsTest, CardsShowPriceTimeAndCountAgainstTheLimit) {
  // Two huts and nothing under construction, so builders are free and a disabled card below has
  // another cause.
  Base(3);
  Record(BuildingID::cannon);
  Record(BuildingID::cannon);  // cannons at town hall 3: 2 of 2
  Record(BuildingID::goldmine);
  // 900 gold pays for a cannon (250) or a wall (50) but not for a mortar (8000). Dark elixir stays
  // at 0 and gems at 600 from SetUp.
  player->setGold(900);
  player->setElixir(100);  // a gold mine costs 150 elixir
  OpenShop();

  struct Case {
    BuildingID id;
    const char* price;
    // Red speaks of the price alone. The cannon's 250 stays white because 900 gold covers it,
    // although its card is disabled by the 2/2 limit.
    bool red;
    const char* count;
    bool enabled;
    const char* why;
  } cases[] = {
      {BuildingID::cannon, "250", false, "2/2", false, "limit reached"},
      {BuildingID::wall, "50", false, "0/50", true, "gold price within reach"},
      {BuildingID::goldmine, "150", true, "1/3", false, "elixir price out of reach"},
      {BuildingID::laboratory, "300", true, "0/1", false, "dark elixir price"},
      {BuildingID::archertower, "75", false, "0/1", true, "priced in gems"},
      {BuildingID::mortor, "8000", true, "0/1", false, "gold price out of reach"},
      {BuildingID::xbow, "0", false, "0/0", false, "no definition"},
      {BuildingID::barracks, "200", true, "0/1", false, "not enough elixir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(Text(c.id, "Price/Text"), c.price);
    EXPECT_EQ(driver->ColorOf(CardPath(c.id) + "/Card/Price/Text"),
              c.red ? (Engine::Color{255, 0, 0, 255}) : (Engine::Color{255, 255, 255, 255}));
    EXPECT_EQ(Text(c.id, "Count"), c.count);
    EXPECT_EQ(Enabled(c.id), c.enabled);
  }
  // The cannon has two definitions, and the card must use level 1 with 60 seconds, not level 2
  // with 900.
  EXPECT_EQ(Text(BuildingID::cannon, "Time"), Tools::SecondsToTimeFormat(60LL));
  EXPECT_EQ(Text(BuildingID::xbow, "Time"), "0");
  EXPECT_EQ(Text(BuildingID::cannon, "Title"), Language::instanse().GetBuildingName(BuildingID::cannon, 1));

  // The price icon is the first resource the definition asks for.
  AssetsBank* bank = AssetsBank::instanse();
  EXPECT_EQ(Card(BuildingID::cannon)->_resourceIcon->sprite(), bank->goldIcon);
  EXPECT_EQ(Card(BuildingID::goldmine)->_resourceIcon->sprite(), bank->elixirIcon);
  EXPECT_EQ(Card(BuildingID::laboratory)->_resourceIcon->sprite(), bank->darkIcon);
  EXPECT_EQ(Card(BuildingID::archertower)->_resourceIcon->sprite(), bank->gemsIcon);
  // Without a definition there is no resource to pick, and the icon falls back to gems.
  EXPECT_EQ(Card(BuildingID::xbow)->_resourceIcon->sprite(), bank->gemsIcon);
}

TEST_F(ShopCardsTest, AKindTheTownHallDoesNotAllowShowsNoLimit) {
  Base(1);  // no archer towers, no laboratory at level 1
  OpenShop();
  EXPECT_EQ(Text(BuildingID::archertower, "Count"), "0/0");
  // Gems are not the obstacle here: 600 would pay the price of 75, but the limit is 0.
  EXPECT_FALSE(Enabled(BuildingID::archertower));
  EXPECT_TRUE(Enabled(BuildingID::cannon)) << "2 cannons allowed at level 1";
}

TEST_F(ShopCardsTest, TheLastTownHallRecordGivesTheLevel) {
  // The higher level is recorded first, so a shop that took the first or the highest record would
  // show 0/3.
  Record(BuildingID::townhall, 5);
  Record(BuildingID::townhall, 2);
  Record(BuildingID::buildershut);
  OpenShop();
  EXPECT_EQ(Text(BuildingID::cannon, "Count"), "0/2") << "level 2 allows 2 cannons, level 5 would allow 3";
}

TEST_F(ShopCardsTest, BuildersHutPricesFollowTheHutsBuilt) {
  struct Case {
    // The price depends on the huts already recorded: 250 for the second, 500 for the third, 2000
    // for the fifth. With no hut the price is 0 but no builder is free to build; with five the
    // text turns to "none" and the price to 0.
    int huts;
    const char* text;
    int gems;
    bool enabled;
  } cases[] = {{0, "0", 0, false},
               {1, "250", 250, true},
               {2, "500", 500, true},
               {4, "2000", 2000, false},
               {5, "none", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.huts);
    // The same app serves every pass, so the records of the last pass must go first, or the huts
    // would add up.
    player->data.buildings.clear();
    Record(BuildingID::townhall, 3);
    for (int i = 0; i < c.huts; ++i) Record(BuildingID::buildershut);
    player->data.gems = 600;
    // From the second pass on the shop is already open; SetStatus(true) must work out the cards
    // again all the same.
    OpenShop();
    EXPECT_EQ(Text(BuildingID::buildershut, "Price/Text"), c.text);
    // The price is written into the shared definition that placing reads.
    EXPECT_EQ(player->GetServerBuilding(BuildingID::buildershut, 1)->requiredGems, c.gems);
    EXPECT_EQ(Enabled(BuildingID::buildershut), c.enabled) << "no huts: no builder; 2000 > 600 gems; 5: the limit";
  }
}

TEST_F(ShopCardsTest, AGemPricedKindShowsNoneFromTheFifthOn) {
  Record(BuildingID::townhall, 8);  // 5 archer towers allowed at level 8
  Record(BuildingID::buildershut);
  Record(BuildingID::buildershut);
  // With five built, "none" takes the place of the 75 gems in the definition, so this rule is not
  // special to the builder's hut.
  for (int i = 0; i < 5; ++i) Record(BuildingID::archertower);
  OpenShop();
  EXPECT_EQ(Text(BuildingID::archertower, "Price/Text"), "none");
  EXPECT_EQ(Text(BuildingID::archertower, "Count"), "5/5");
}

TEST_F(ShopCardsTest, NoFreeBuilderDisablesEveryCard) {
  // One hut and one record under construction whose build time is 0: the
  // HUD would show 1/1 free builders, the shop counts it as busy.
  Record(BuildingID::townhall, 3);
  Record(BuildingID::buildershut);
  // One hut minus one record under construction leaves no free builder. The 5000 gold and 4000
  // elixir from SetUp would otherwise pay for several cards, so money cannot be the reason they
  // are disabled.
  Record(BuildingID::cannon, 1, true, 0);
  OpenShop();
  for (auto& c : shop->ui_buildings) EXPECT_FALSE(c->_button->interactable()) << Data::NameOf(c->id()).value_or("");
}

TEST_F(ShopCardsTest, OpeningShowsTheTotalsAndScrollsBackToTheStart) {
  Base(3);
  player->setGold(1234);
  player->setElixir(567);
  player->setDarkElixir(89);
  player->data.gems = 10;
  OpenShop();
  EXPECT_TRUE(shop->isActive());
  EXPECT_TRUE(driver->IsShown("Screens/UI_Shop/Elements"));
  EXPECT_EQ(shop->_goldText->text(), "1234");
  EXPECT_EQ(shop->_elixirText->text(), "567");
  EXPECT_EQ(shop->_darkText->text(), "89");
  EXPECT_EQ(shop->_gemsText->text(), "10");

  // Barracks is the last card, so reaching it needs an offset above 0. Without that the reset
  // checked below would prove nothing.
  ShowCard(BuildingID::barracks);
  EXPECT_GT(shop->scrollRect->offset().x, 0.0f);
  shop->SetStatus(false);
  OpenShop();
  EXPECT_EQ(shop->scrollRect->offset().x, 0.0f);
}

TEST_F(ShopCardsTest, ClosingAdvancesTheTutorialOnlyWhileItRuns) {
  // Closing runs the step only if the stored value is 0 and the guide has started. The second and
  // third cases each break one of these conditions.
  struct Case {
    int stored;
    bool started;
    bool step;
  } cases[] = {{0, true, true}, {0, false, false}, {1, true, false}};
  for (const Case& c : cases) {
    // The guide is shared by the passes, so its list has to be emptied before each.
    guide.steps.clear();
    guide.running = c.started;
    app->preferences().SetInt("tutorial", c.stored);
    OpenShop();
    EXPECT_TRUE(guide.steps.empty()) << "opening the shop is the HUD's step";
    shop->SetStatus(false);
    EXPECT_EQ(guide.steps, c.step ? std::vector<int>{2} : std::vector<int>{});
    EXPECT_FALSE(shop->isActive());
  }
}

TEST_F(ShopCardsTest, TheCloseButtonReturnsToTheHud) {
  Base(3);
  OpenShop();
  ASSERT_TRUE(driver->Click("Screens/UI_Shop/Elements/Panel/Close"));
  driver->Step();
  EXPECT_FALSE(shop->isActive());
  EXPECT_FALSE(driver->IsShown("Screens/UI_Shop/Elements"));
  // Exactly one call that shows the HUD again; a second one would make the list longer.
  EXPECT_EQ(home.status, std::vector<bool>{true});
  const std::vector<std::string> effects = Effects();
  // One press gives one click sound. A handler attached twice would give two.
  EXPECT_EQ(std::count(effects.begin(), effects.end(), "click"), 1);
}

TEST_F(ShopCardsTest, TheInfoButtonOpensTheKindAtLevelOne) {
  Base(3);
  OpenShop();
  ASSERT_TRUE(driver->Click(CardPath(BuildingID::cannon) + "/Card/Info"));
  driver->Step();
  EXPECT_EQ(info.opened, (std::vector<std::pair<BuildingID, int>>{{BuildingID::cannon, 1}}));
  EXPECT_TRUE(shop->isActive()) << "info opens over the shop";
  // The info button sits inside the card, which is a button too. If the press also reached the
  // card, a placement would begin and this would not be null.
  EXPECT_EQ(Building::buildInstanse(), nullptr) << "the info button is not the card";
}

TEST_F(ShopCardsTest, ADisabledCardCannotBePressed) {
  Base(3);
  // Level 3 allows two cannons, so these two records use up the limit while gold and builders
  // remain.
  Record(BuildingID::cannon);
  Record(BuildingID::cannon);
  OpenShop();
  EXPECT_FALSE(driver->CanClick(CardPath(BuildingID::cannon) + "/Card"));
}

}  // namespace
}  // namespace shoptest
