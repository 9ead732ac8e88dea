// Placement from the shop and the placement bar: the preview on the grid,
// the bar beside it, Confirm (limit and price checks, local deduction, the
// BUILD bytes, the unconfirmed list), Cancel, the war layout's variant and
// the wall chain.

#include <algorithm>

#include "shell/language.h"
#include "shell/message_box.h"
#include "shop_fixture.h"
#include "support/message_box_reader.h"
#include "support/server_answer.h"

namespace shoptest {
namespace {

// Runs placements from the shop to the server's answer on a real grid, with fakes for the HUD and
// the war layout. PlaceBuilding puts one preview in a single shared slot; Confirm checks limit and
// price, sends BUILD and moves the building to the grid's unidentified list, while Cancel destroys
// it. A waiting building carries its own price, which stays deducted until a refusal removes it.
// The wall tests add a chain: the bar remembers confirmed cells in wallsBuilt and uses them to
// choose where the next preview appears.
class PlacementTest : public ShopTest {
 protected:
  // The player starts with a level 3 town hall covering cells 2 to 5 on both axes, and two huts.
  // The limits, the hut price and the blocked cell (3, 3) in later tests all rest on this.
  void SetUp() override {
    ShopTest::SetUp();
    Synced(BuildingID::townhall, 2, 2, 4, 1, 3);
    Synced(BuildingID::buildershut, 8, 2, 2, 2);
    Synced(BuildingID::buildershut, 11, 2, 2, 3);
  }
  Building* Preview() { return Building::buildInstanse(); }
  std::string Device() { return services.deviceId; }
  // Looks for the building itself by pointer, because a waiting placement has no database id to
  // search by.
  bool Pending(const Building* b) {
    return std::any_of(grid->unidentifiedBuildings.begin(), grid->unidentifiedBuildings.end(),
                       [b](const Engine::Handle<Building>& h) { return h.get() == b; });
  }
  // Places a kind at a cell and confirms it.
  Building* PlaceAndConfirm(BuildingID id, int x, int y) {
    EXPECT_TRUE(shop->PlaceBuilding(id, x, y));
    // Read before Confirm, which empties the preview slot or, for a wall, fills it with the next
    // one in the chain.
    Building* b = Preview();
    bar->Confirm();
    return b;
  }
};

TEST_F(PlacementTest, ACardStartsAPlacementAtTheBestFreePlace) {
  shop->SetStatus(true);
  driver->Step();
  // Asked before the card is clicked, while no preview is on the grid to influence the answer.
  const Engine::Cell best = grid->GetBestBuildingPlace(3, 3);
  ShowCard(BuildingID::cannon);
  ASSERT_TRUE(driver->Click(CardPath(BuildingID::cannon) + "/Card"));
  driver->Step();

  Building* p = Preview();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->id, BuildingID::cannon);
  EXPECT_EQ((Engine::Cell{p->currentX(), p->currentY()}), best);
  EXPECT_EQ(p->rows(), 3);
  EXPECT_EQ(p->columns(), 3);
  // Zero until the server has named the building.
  EXPECT_EQ(p->databaseID(), 0);
  const auto& defs = player->initializationData.serverBuildings;
  // An index into the server's definitions, where one kind has a row per level. The row for level
  // 1 is needed, as it holds the price of a new building.
  ASSERT_GE(p->serverIndex(), 0);
  EXPECT_EQ(defs[static_cast<std::size_t>(p->serverIndex())].id, "cannon");
  EXPECT_EQ(defs[static_cast<std::size_t>(p->serverIndex())].level, 1) << "the level-1 row, not the level-2 one";
  ASSERT_TRUE(p->_baseArea);
  EXPECT_TRUE(p->_baseArea->active) << "the footprint plate shows while placing";
  EXPECT_TRUE(camera->isPlacingBuilding());
  EXPECT_TRUE(bar->shown());
  EXPECT_FALSE(shop->isActive());
  EXPECT_EQ(home.status, std::vector<bool>{true});
  // A preview is not waiting for anything yet; it joins this list, and a request goes out, only on
  // Confirm.
  EXPECT_TRUE(grid->unidentifiedBuildings.empty());
  EXPECT_TRUE(sent.empty());
}

TEST_F(PlacementTest, PlacingRefusesWithoutTemplateDefinitionOrPrice) {
  EXPECT_FALSE(shop->PlaceBuilding(BuildingID::xbow, -1, -1)) << "no definition";
  home.noTemplates = true;
  EXPECT_FALSE(shop->PlaceBuilding(BuildingID::cannon, -1, -1)) << "no template";
  home.noTemplates = false;

  // Each row is a single unit short of the price in its text, such as 249 gold against 250, so a
  // check that is off by one would let it through.
  struct Case {
    BuildingID id;
    const char* why;
    int gold, elixir, dark, gems;
  } cases[] = {
      {BuildingID::cannon, "250 gold", 249, 4000, 0, 600},
      {BuildingID::goldmine, "150 elixir", 5000, 149, 0, 600},
      {BuildingID::laboratory, "300 dark elixir", 5000, 4000, 299, 600},
      {BuildingID::archertower, "75 gems", 5000, 4000, 0, 74},
  };
  for (const Case& c : cases) {
    player->setGold(c.gold);
    player->setElixir(c.elixir);
    player->setDarkElixir(c.dark);
    player->data.gems = c.gems;
    EXPECT_FALSE(shop->PlaceBuilding(c.id, -1, -1)) << c.why;
  }
  // No refusal may leave a preview in the slot, or Confirm would later act on it.
  EXPECT_EQ(Preview(), nullptr);
  EXPECT_TRUE(home.status.empty()) << "a refused placement leaves the HUD alone";
}

TEST_F(PlacementTest, TheBarFloatsBesideTheFootprintsFarCorner) {
  ASSERT_TRUE(shop->PlaceBuilding(BuildingID::cannon, 20, 20));
  driver->Step(3);
  const float h = 720.0f;
  EXPECT_FLOAT_EQ(bar->size.x, 0.06f * h);
  const float zoom = camera->zoomScale();
  // Buttons are 6% of the screen height, 0.06 * 720 = 43.2, divided by the zoom so that they keep
  // their size on the screen.
  const Engine::Vec2 s{0.06f * h / zoom, 0.06f * h / zoom};
  const Engine::Vec3 e = grid->GetEndPosition(*Preview());
  const Engine::Vec3 d = camera->planDownLeft, t = camera->planTopRight;
  // Maps the footprint's far corner from the visible part of the ground to the 1280 by 720 screen:
  // a corner halfway between the plane's edges would land at x = 640.
  const float sx = (e.x - d.x) / (t.x - d.x) * 1280.0f, sy = (e.y - d.y) / (t.y - d.y) * h;
  Engine::Widget* confirm = bar->buttonConfirm.get();
  Engine::Widget* cancel = bar->buttonCancel.get();
  EXPECT_NEAR(confirm->size().x, s.x, 0.01f);
  // Confirm sits one button width plus 10 to the right of the corner and Cancel the same distance
  // to the left, both at the corner's height.
  EXPECT_NEAR(AnchoredFromLowerLeft(*confirm).x, sx + s.x + 10.0f, 0.01f);
  EXPECT_NEAR(AnchoredFromLowerLeft(*confirm).y, sy, 0.01f);
  EXPECT_NEAR(AnchoredFromLowerLeft(*cancel).x, sx - s.x - 10.0f, 0.01f);
  EXPECT_NEAR(AnchoredFromLowerLeft(*cancel).y, sy, 0.01f);
}

TEST_F(PlacementTest, ConfirmSendsBuildDeductsThePriceAndWaitsForTheServer) {
  ASSERT_TRUE(shop->PlaceBuilding(BuildingID::cannon, 20, 20));
  driver->Step();
  Building* p = Preview();
  ASSERT_TRUE(driver->Click("Screens/UI_Build/Confirm/Button"));
  driver->Step();

  ASSERT_EQ(sent.size(), 1u);
  // The last two values are the layout, 1 for the home base, and the id of the building being
  // placed, which is 0 outside the war layout.
  EXPECT_EQ(sent[0], BuildRequest(Device(), "cannon", 20, 20, 1, 0));
  EXPECT_EQ(player->gold(), 5000 - 250);
  EXPECT_EQ(player->elixir(), 4000);
  EXPECT_EQ(player->data.gems, 600);
  // The price stays on the waiting building, so that it can be taken off again after a SYNC and
  // given back if the server refuses.
  EXPECT_EQ(p->placeGoldCost, 250);
  EXPECT_EQ(p->placeElixirCost, 0);
  EXPECT_EQ(p->placeGemCost, 0);
  EXPECT_EQ(p->placeDarkElixirCost, 0);
  EXPECT_EQ(p->lastChange, clock) << "a SYNC sent before this moment does not rebind it";
  EXPECT_TRUE(Pending(p));
  EXPECT_EQ(Preview(), nullptr);
  EXPECT_FALSE(camera->isPlacingBuilding());
  EXPECT_FALSE(bar->shown());
  EXPECT_FALSE(p->_baseArea->active);
  const std::vector<std::string> effects = Effects();
  EXPECT_NE(std::find(effects.begin(), effects.end(), "build"), effects.end());
  // Only walls are remembered for a chain, so a cannon leaves this empty.
  EXPECT_TRUE(bar->wallsBuilt.empty());
}

// The server answers BUILDs in the order they went out; a refusal takes
// its own placement away (no ghost, no price taken after each SYNC) and
// says why.
TEST_F(PlacementTest, ARefusedBuildRemovesItsOwnPlacementAndSaysWhy) {
  app->Create<MessageBox>("MessageBox", app->ui().root());
  // The two placements cost different resources, gold and elixir, so the checks below show whose
  // price was given back.
  Building* first = PlaceAndConfirm(BuildingID::cannon, 20, 20);
  Building* second = PlaceAndConfirm(BuildingID::goldmine, 30, 30);
  ASSERT_TRUE(Pending(first) && Pending(second));
  ASSERT_EQ(player->gold(), 5000 - 250);
  ASSERT_EQ(player->elixir(), 4000 - 150);
  const Engine::Handle<Building> firstHandle(first), secondHandle(second);

  // The answer carries a code but nothing that names a placement, so it is matched to the oldest
  // one waiting, the cannon.
  ServerAnswer::Send(*player, RequestsID::BUILD, [](Sarnelle::Packet& p) { p.Write(std::int32_t{4}); });
  driver->Step();
  EXPECT_FALSE(firstHandle) << "the refused placement is gone";
  EXPECT_EQ(grid->unidentifiedBuildings.size(), 1u);
  EXPECT_TRUE(Pending(second));
  EXPECT_EQ(player->gold(), 5000) << "its price is no longer held back";
  EXPECT_EQ(player->elixir(), 4000 - 150);
  EXPECT_EQ(BoxReader::Text(1), "That place is already taken.");
  ASSERT_TRUE(driver->Click(BoxReader::ButtonPath(1, 0)));
  EXPECT_EQ(MessageBox::instance()->layout(), -1);

  // Code 1 means accepted: the goldmine keeps waiting and no box opens.
  ServerAnswer::Send(*player, RequestsID::BUILD, [](Sarnelle::Packet& p) { p.Write(std::int32_t{1}); });
  driver->Step();
  EXPECT_TRUE(secondHandle && Pending(second)) << "an accepted one waits for the SYNC that names it";
  EXPECT_EQ(MessageBox::instance()->layout(), -1) << "nothing to say";
  EXPECT_FALSE(player->updating());
  // Nothing of the refused cannon may still block its 3 by 3 footprint.
  EXPECT_TRUE(grid->CanPlaceBuilding(20, 20, 3, 3)) << "the refused one's cells are free again";
}

TEST_F(PlacementTest, AnAnswerThatEndsBeforeItsCodeStillEndsItsPlacementsWait) {
  Building* placed = PlaceAndConfirm(BuildingID::cannon, 20, 20);
  const Engine::Handle<Building> handle(placed);
  // The packet has no code at all. It must still use up its placement, or each later answer would
  // be matched to the wrong building.
  ServerAnswer::Send(*player, RequestsID::BUILD);
  driver->Step();
  EXPECT_FALSE(handle);
  EXPECT_TRUE(grid->unidentifiedBuildings.empty());
}

TEST_F(PlacementTest, BuildingRefusalsShowTheirReasonInThePlayersLanguage) {
  app->Create<MessageBox>("MessageBox", app->ui().root());
  // The same code can mean different things by request: 2 is a lack of resources for BUILD and
  // UPGRADE, but a lack of gems for INSTANTBUILD. A code without its own text, such as 99, gets
  // the general refusal.
  struct Case {
    RequestsID request;
    int code;
    Language::LanguageID language;
    const char* text;  // empty: no box
  } cases[] = {
      {RequestsID::BUILD, 1, Language::LanguageID::english, ""},
      {RequestsID::BUILD, 2, Language::LanguageID::english, "Not enough resources."},
      {RequestsID::BUILD, 5, Language::LanguageID::chinese, "没有空闲的建筑工人。"},
      {RequestsID::BUILD, 6, Language::LanguageID::english,
       "You have as many of these buildings as your town hall allows."},
      {RequestsID::BUILD, 99, Language::LanguageID::persian, "سرور این ساختمان را نپذیرفت."},
      {RequestsID::UPGRADE, 1, Language::LanguageID::english, ""},
      {RequestsID::UPGRADE, 3, Language::LanguageID::english, "This building is already at its highest level."},
      {RequestsID::UPGRADE, 4, Language::LanguageID::english, "The server did not accept this upgrade."},
      {RequestsID::UPGRADE, 2, Language::LanguageID::persian, "منابع کافی نیست."},
      {RequestsID::INSTANTBUILD, 1, Language::LanguageID::english, ""},
      {RequestsID::INSTANTBUILD, 2, Language::LanguageID::chinese, "宝石不足。"},
      {RequestsID::INSTANTBUILD, 0, Language::LanguageID::english, "The construction could not be finished now."},
  };
  for (const Case& c : cases) {
    Language::instanse().SetLanguage(c.language);
    ServerAnswer::Send(*player, c.request, [&](Sarnelle::Packet& p) { p.Write(std::int32_t{c.code}); });
    driver->Step();
    EXPECT_EQ(BoxReader::Text(1), c.text) << ToInt(c.request) << " code " << c.code;
    // A box left open would be read by the next case, and some cases expect none.
    MessageBox::Close();
  }
  // The language lives in a shared instance, so it is put back for the tests that follow.
  Language::instanse().SetLanguage(Language::LanguageID::english);
}

TEST_F(PlacementTest, AHutCostsThePriceTheShopShowed) {
  shop->SetStatus(true);  // two huts built: the third costs 500 gems
  driver->Step();
  EXPECT_EQ(Card(BuildingID::buildershut)->_resourceText->text(), "500");
  ASSERT_TRUE(shop->PlaceBuilding(BuildingID::buildershut, -1, -1));
  Building* p = Preview();
  bar->Confirm();
  // The 600 gems less the 500 shown on the card; the price must not be worked out anew with a
  // different count of huts.
  EXPECT_EQ(player->data.gems, 100);
  EXPECT_EQ(p->placeGemCost, 500);
  ASSERT_EQ(sent.size(), 1u);
}

TEST_F(PlacementTest, ConfirmCancelsWhenThePriceIsNoLongerThere) {
  ASSERT_TRUE(shop->PlaceBuilding(BuildingID::cannon, 20, 20));
  Engine::Handle<Building> p = Preview();
  // PlaceBuilding accepted the price at 5000 gold, but Confirm checks again and finds 100 against
  // 250. It then drops the preview instead of sending a request or taking gold.
  player->setGold(100);  // spent elsewhere while placing
  bar->Confirm();
  driver->Step();
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(p.expired());
  EXPECT_EQ(player->gold(), 100);
  EXPECT_FALSE(bar->shown());
  EXPECT_FALSE(camera->isPlacingBuilding());
}

TEST_F(PlacementTest, ConfirmCancelsAtTheTownHallLimit) {
  Synced(BuildingID::cannon, 30, 30, 3, 10);
  Synced(BuildingID::cannon, 34, 30, 3, 11);  // 2 of 2 at level 3
  ASSERT_TRUE(shop->PlaceBuilding(BuildingID::cannon, 20, 20)) << "placing itself does not check the limit";
  Engine::Handle<Building> p = Preview();
  // The limit is checked here and not when the preview starts: with two synced cannons out of two,
  // Confirm acts like Cancel.
  bar->Confirm();
  driver->Step();
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(p.expired());
}

TEST_F(PlacementTest, UnconfirmedPlacementsDoNotCountTowardsTheLimit) {
  player->setDarkElixir(1000);
  PlaceAndConfirm(BuildingID::laboratory, 20, 20);  // 1 allowed at level 3
  PlaceAndConfirm(BuildingID::laboratory, 26, 20);
  // The limit counts synced buildings only, so the first laboratory, still waiting, does not block
  // the second. Both prices are taken: 1000 - 2 * 300 = 400.
  ASSERT_EQ(sent.size(), 2u) << "the server decides about the second";
  EXPECT_EQ(sent[1], BuildRequest(Device(), "laboratory", 26, 20, 1, 0));
  EXPECT_EQ(player->darkElixir(), 400);
}

TEST_F(PlacementTest, AnUnplaceableCellDisablesConfirm) {
  ASSERT_TRUE(shop->PlaceBuilding(BuildingID::wall, 50, 3));
  // The preview keeps the cell it was given instead of being moved to a valid one; only the button
  // shows that it cannot stay.
  EXPECT_EQ(Preview()->currentX(), 50);
  EXPECT_FALSE(bar->clickConfirmButton()->interactable());
  ASSERT_TRUE(shop->PlaceBuilding(BuildingID::wall, 3, 3)) << "the town hall stands there";
  EXPECT_FALSE(bar->clickConfirmButton()->interactable());
  // Each call replaces the preview before it, so the button has to come back on when the new cell
  // is free.
  ASSERT_TRUE(shop->PlaceBuilding(BuildingID::wall, 30, 30));
  EXPECT_TRUE(bar->clickConfirmButton()->interactable());
}

TEST_F(PlacementTest, ANewPlacementReplacesAPreviewLeftOver) {
  ASSERT_TRUE(shop->PlaceBuilding(BuildingID::wall, 30, 30));
  Engine::Handle<Building> first = Preview();
  ASSERT_TRUE(shop->PlaceBuilding(BuildingID::wall, 31, 30));
  driver->Step();
  // The slot holds one preview, so the older one is destroyed and not left on the grid.
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(Preview()->currentX(), 31);
}

TEST_F(PlacementTest, CancelDropsThePreview) {
  ASSERT_TRUE(shop->PlaceBuilding(BuildingID::cannon, 20, 20));
  driver->Step();
  Engine::Handle<Building> p = Preview();
  ASSERT_TRUE(driver->Click("Screens/UI_Build/Cancel/Button"));
  driver->Step();
  EXPECT_TRUE(p.expired());
  EXPECT_EQ(Preview(), nullptr);
  EXPECT_FALSE(bar->shown());
  EXPECT_FALSE(camera->isPlacingBuilding());
  EXPECT_TRUE(sent.empty());
  // The price is taken on Confirm, so cancelling has nothing to give back.
  EXPECT_EQ(player->gold(), 5000);
  bar->Cancel();  // nothing to cancel: nothing happens
  bar->Confirm();
  EXPECT_TRUE(sent.empty());
}

TEST_F(PlacementTest, OnTheWarLayoutBuildCarriesLayoutTwoAndThePlacingId) {
  war.active = true;
  // Each byte differs, so a cut-off or wrongly ordered 64-bit id would show in the request.
  war.placing = 0x0102030405060708LL;
  war.item = true;
  ASSERT_TRUE(shop->PlaceBuilding(BuildingID::cannon, 7, 9));
  Building* p = Preview();
  bar->Confirm();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], BuildRequest(Device(), "cannon", 7, 9, 2, 0x0102030405060708LL));
  EXPECT_EQ(player->gold(), 5000) << "the war layout costs nothing locally";
  EXPECT_EQ(p->placeGoldCost, 0);
  // A confirmed building uses up its entry in the war list, while a cancelled one shows it again.
  EXPECT_EQ(war.destroyed, 1);
  EXPECT_EQ(war.shownAgain, 0);
  EXPECT_TRUE(Pending(p));
}

TEST_F(PlacementTest, CancellingOnTheWarLayoutShowsTheListEntryAgain) {
  war.active = true;
  war.item = true;
  ASSERT_TRUE(shop->PlaceBuilding(BuildingID::cannon, 7, 9));
  bar->Cancel();
  EXPECT_EQ(war.shownAgain, 1);
  EXPECT_FALSE(war.item);
}

// ---- the wall chain

class WallChainTest : public PlacementTest {
 protected:
  // Gives (-1, -1) when there is no preview, so a chain that stopped fails the comparison instead
  // of reading a null pointer.
  Engine::Cell Offered() {
    Building* p = Preview();
    return p ? Engine::Cell{p->currentX(), p->currentY()} : Engine::Cell{-1, -1};
  }
};

TEST_F(WallChainTest, AStraightChainGoesOnThenTurns) {
  // After walls at (10, 10) and (11, 10) the chain runs along x. It tries (12, 10) first, then
  // (11, 11), then (11, 9), and each case blocks one more of these.
  struct Case {
    std::vector<Engine::Cell> taken;
    Engine::Cell next;
    const char* why;
  } cases[] = {
      {{}, {12, 10}, "straight on"},
      {{{12, 10}}, {11, 11}, "straight on is taken: up"},
      {{{12, 10}, {11, 11}}, {11, 9}, "then down"},
  };
  std::int64_t id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<Engine::Handle<Building>> blockers;
    for (Engine::Cell cell : c.taken) {
      Building& b = app->Create<Building>("Blocker", BuildingTemplates::Make(BuildingID::decoration));
      b.PlacedOnGrid(cell.x, cell.y, true, false);
      // Gives each blocker an id of its own, so that it passes for a building the server knows and
      // not for a waiting one.
      b.setDatabaseID(++id);
      grid->buildings.emplace_back(&b);
      blockers.emplace_back(&b);
    }
    // Cells from the case before would otherwise give the first wall a direction.
    bar->wallsBuilt.clear();
    PlaceAndConfirm(BuildingID::wall, 10, 10);
    EXPECT_EQ(Offered(), (Engine::Cell{11, 10})) << "a first wall with no neighbour";
    bar->Confirm();
    EXPECT_EQ(Offered(), c.next);
    EXPECT_EQ(bar->wallsBuilt, (std::vector<Engine::Cell>{{10, 10}, {11, 10}}));
    // Drops only the offered wall; the two confirmed ones are still waiting and are destroyed
    // below.
    bar->Cancel();
    // Clear the grid of this case's pending walls and blockers.
    for (auto& h : grid->unidentifiedBuildings)
      if (h) h->Destroy();
    for (auto& b : blockers) b->Destroy();
    driver->Step();
    // Done after the Step, when the destroyed walls are gone and only their empty handles remain.
    grid->unidentifiedBuildings.clear();
  }
}

TEST_F(WallChainTest, AVerticalChainGoesOnAlongY) {
  PlaceAndConfirm(BuildingID::wall, 10, 10);
  // The direction comes from where the walls were confirmed, not from where they were offered:
  // (10, 10) then (10, 11) leads to (10, 12).
  Preview()->setCurrentY(11);  // dragged up instead of right
  Preview()->setCurrentX(10);
  bar->Confirm();
  EXPECT_EQ(Offered(), (Engine::Cell{10, 12}));
}

TEST_F(WallChainTest, AFirstWallBesideAStandingWallContinuesItsLine) {
  Synced(BuildingID::wall, 9, 10, 1, 50);
  PlaceAndConfirm(BuildingID::wall, 10, 10);
  EXPECT_EQ(Offered(), (Engine::Cell{11, 10}));
  bar->Cancel();
  // Cancel keeps the remembered cells, so they are cleared by hand to make the next wall a first
  // one again.
  bar->wallsBuilt.clear();
  Synced(BuildingID::wall, 20, 21, 1, 51);  // above the next one
  PlaceAndConfirm(BuildingID::wall, 20, 20);
  // Without the wall at (20, 21) the offer would be (21, 20), so this case proves that the
  // neighbour sets the direction.
  EXPECT_EQ(Offered(), (Engine::Cell{20, 19})) << "away from the wall at y + 1";
}

TEST_F(WallChainTest, WithNoFreeNeighbourTheNextCellIsOfferedAnyway) {
  Building& b = app->Create<Building>("Blocker", BuildingTemplates::Make(BuildingID::decoration));
  b.PlacedOnGrid(11, 10, true, false);
  b.setDatabaseID(99);
  grid->buildings.emplace_back(&b);
  // A first wall with no wall beside it offers the cell at x + 1 without trying other sides. That
  // cell is taken here, so the preview appears with Confirm off and has to be moved.
  PlaceAndConfirm(BuildingID::wall, 10, 10);
  EXPECT_EQ(Offered(), (Engine::Cell{11, 10}));
  EXPECT_FALSE(bar->clickConfirmButton()->interactable());
}

TEST_F(WallChainTest, ThePriceOfEachWallIsTakenAndTheChainStopsWithTheGold) {
  player->setGold(120);  // two walls of 50
  PlaceAndConfirm(BuildingID::wall, 10, 10);
  bar->Confirm();
  // 120 - 50 - 50 = 20, less than the 50 a third wall costs, so the chain ends without offering
  // one.
  EXPECT_EQ(player->gold(), 20);
  EXPECT_EQ(Preview(), nullptr) << "the third wall cannot be paid: no preview";
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(WallChainTest, TheWallLimitStopsTheChainAtHome) {
  // Walls are not in the level-1 row: the wall goes (the server decides), the chain does not.
  player->data.buildings[0].level = 1;
  PlaceAndConfirm(BuildingID::wall, 10, 10);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(Preview(), nullptr);

  // At level 3, 50 walls are the limit: the 50th may go and offers the next.
  player->data.buildings[0].level = 3;
  // Adds to the player's records, which the limit counts; walls still waiting for the server are
  // not among them.
  for (int i = 0; i < 49; ++i) Record(BuildingID::wall);
  PlaceAndConfirm(BuildingID::wall, 20, 20);
  // The count runs on from the first part of the test: one wall sent there and one here.
  EXPECT_EQ(sent.size(), 2u);
  ASSERT_NE(Preview(), nullptr) << "49 synced walls: the chain goes on";
  Record(BuildingID::wall);  // the server's answer counted the 50th
  // With 50 recorded walls the preview offered earlier is now over the limit, so Confirm drops it
  // and sends nothing.
  bar->Confirm();
  EXPECT_EQ(sent.size(), 2u) << "the limit refuses the 51st";
  EXPECT_EQ(Preview(), nullptr);
}

TEST_F(WallChainTest, OnTheWarLayoutTheChainGoesToTheEditorsWallEntry) {
  war.active = true;
  // The index of the editor's wall entry. The chain passes it on with the next cell, (11, 10), and
  // -1 means that no entry is left.
  war.wallItem = 3;
  PlaceAndConfirm(BuildingID::wall, 10, 10);
  ASSERT_EQ(war.walls.size(), 1u);
  EXPECT_EQ(war.walls[0].first, 3);
  EXPECT_EQ(war.walls[0].second, (Engine::Cell{11, 10}));
  EXPECT_EQ(Preview(), nullptr) << "the editor makes its own preview";
  war.walls.clear();
  war.wallItem = -1;
  PlaceAndConfirm(BuildingID::wall, 20, 20);
  EXPECT_TRUE(war.walls.empty()) << "no wall entry left: the chain stops";
}

TEST_F(WallChainTest, AnotherKindEndsTheChainButCancellingDoesNot) {
  PlaceAndConfirm(BuildingID::wall, 10, 10);
  bar->Cancel();
  // The confirmed cell is kept, so a wall placed after a cancel can still continue the line.
  EXPECT_EQ(bar->wallsBuilt.size(), 1u);
  PlaceAndConfirm(BuildingID::cannon, 30, 30);
  // Confirming a cannon forgets the cells, so a later wall starts a new chain.
  EXPECT_TRUE(bar->wallsBuilt.empty());
  EXPECT_FALSE(bar->isBuildingWall);
}

}  // namespace
}  // namespace shoptest
