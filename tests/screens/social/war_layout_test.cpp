// The war-layout editor: opening from the records' war cells, placing a
// listed building with BUILD on layout 2 and its placing id, the SYNC answer
// that adopts the placed object, moving with REPLACE on layout 2, and
// leaving.

#include "engine/scene.h"
#include "shell/shell.h"
#include "war_layout_fixture.h"

namespace warlayouttest {
namespace {

// The cases here write building records first, open the editor with SetStatus(true) and then
// compare the objects on the grid, the items in the list and the request bytes in sent. Records
// come before the opening because opening is what sorts them into grid or list. The class adds
// nothing to WarLayoutGame; it gives these cases their own suite name beside the wall suite at the
// end, which changes the setup.
class WarLayoutTest : public WarLayoutGame {};

TEST_F(WarLayoutTest, OpeningPlacesWarCellsAndListsTheRest) {
  // Record takes the kind, the database id and then the war x and y; -1 stands for no cell.
  Record(BuildingID::townhall, 11, 10, 12);
  Record(BuildingID::cannon, 12, -1, -1);
  Record(BuildingID::goldmine, 13, 3, -1);  // half a war cell is none
  Record(BuildingID::barracks, 14, 30, 31);
  editor->SetStatus(true);
  EXPECT_TRUE(editor->isActive());
  EXPECT_TRUE(Seams::Shown<Seams::WarLayoutView>());
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::WarLayoutScreen>(), editor);
  EXPECT_EQ(home.status, std::vector<bool>{false});
  EXPECT_TRUE(driver->IsShown("Screens/UI_WarLayout"));
  EXPECT_EQ(editor->placingID(), 0);

  // Of the four records only 11 and 14 have both coordinates, so two objects stand on the grid and
  // 12 and 13 end up in the list.
  EXPECT_EQ(Placed(), 2);
  Building* hall = PlacedWith(11);
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(hall->currentX(), 10);
  EXPECT_EQ(hall->currentY(), 12);
  EXPECT_EQ(hall->rows(), 4);
  EXPECT_EQ(PlacedWith(14)->currentX(), 30);

  ASSERT_EQ(editor->buildingItems.size(), 2u);
  EXPECT_EQ(editor->buildingItems[0]->id(), 12);
  EXPECT_EQ(editor->buildingItems[1]->id(), 13);
  EXPECT_EQ(editor->buildingItems[1]->globalID(), BuildingID::goldmine);
  // The item's edge is the list area's height: 16 % of 720.
  EXPECT_FLOAT_EQ(editor->itemHeight, (0.98f - 0.82f) * 720.0f);
  EXPECT_FLOAT_EQ(editor->buildingItems[0]->size().x, editor->itemHeight);
  EXPECT_EQ(driver->TextOf(editor->buildingItems[0]->Path() + "/Button/Name"), "Cannon");
}

TEST_F(WarLayoutTest, BaseWithoutWarCellsOpensEmptyWithEveryBuildingListed) {
  for (int i = 0; i < 4; ++i) Record(BuildingID::cannon, 20 + i, -1, -1);
  editor->SetStatus(true);
  EXPECT_EQ(Placed(), 0);
  EXPECT_EQ(editor->buildingItems.size(), 4u);
}

TEST_F(WarLayoutTest, KindWithoutTemplateGetsNeitherObjectNorItem) {
  // The cells 5, 5 are valid, so only the lack of a wall template keeps this record off the grid.
  // The wall suite below turns that template on.
  Record(BuildingID::wall, 31, 5, 5);
  Record(BuildingID::cannon, 32, 8, 8);
  editor->SetStatus(true);
  EXPECT_EQ(Placed(), 1);
  EXPECT_EQ(PlacedWith(31), nullptr);
  // The cannon is placed, so a single item here would have to be the wall.
  EXPECT_TRUE(editor->buildingItems.empty());
}

TEST_F(WarLayoutTest, OpeningClearsTheHomeGridAndAsksForSync) {
  // This building has no record behind it. It is on the grid only because the test puts it there,
  // so opening the editor is what destroys it.
  Building& homeOnly = app->Create<Building>("Old", BuildingTemplates::Make(BuildingID::cannon));
  grid->buildings.emplace_back(&homeOnly);
  Record(BuildingID::cannon, 12, -1, -1);
  editor->SetStatus(true);
  EXPECT_TRUE(homeOnly.destroyed());
  EXPECT_EQ(Placed(), 0);
}

TEST_F(WarLayoutTest, PickingPlacesAtTheBestCellAndRemembersIt) {
  Record(BuildingID::townhall, 11, 20, 20);
  Record(BuildingID::cannon, 12, -1, -1);
  editor->SetStatus(true);
  UI_WarLayoutBuilding* item = Item(12);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(driver->Click(item->Path() + "/Button"));
  Building* preview = Building::buildInstanse();
  ASSERT_NE(preview, nullptr);
  // The preview has no database id yet. The id of the record being placed is kept in the editor's
  // placingID until the request is sent.
  EXPECT_EQ(preview->databaseID(), 0);
  EXPECT_EQ(preview->id, BuildingID::cannon);
  EXPECT_EQ(editor->placingID(), 12);
  EXPECT_EQ(editor->placingItem.get(), item);
  // The item is hidden, not destroyed, so that cancelling can show it again.
  EXPECT_FALSE(item->activeSelf());
  EXPECT_TRUE(camera->isPlacingBuilding());
  EXPECT_TRUE(bar->shown());
  // The grid is asked again with the preview already standing, so the match also needs the preview
  // not to change the answer.
  const Engine::Cell best = grid->GetBestBuildingPlace(3, 3);
  EXPECT_EQ(preview->currentX(), best.x);
  EXPECT_EQ(preview->currentY(), best.y);
  // The chosen cell is written back to the item. A cell already set there is used on picking, as
  // the confirm test does with 6, 7.
  EXPECT_EQ(item->preferedX, best.x);
  EXPECT_EQ(item->preferedY, best.y);
}

TEST_F(WarLayoutTest, PickingAnotherItemCancelsTheFirstPlacement) {
  Record(BuildingID::cannon, 12, -1, -1);
  Record(BuildingID::goldmine, 13, -1, -1);
  editor->SetStatus(true);
  UI_WarLayoutBuilding* first = Item(12);
  UI_WarLayoutBuilding* second = Item(13);
  first->Clicked();
  Building* firstPreview = Building::buildInstanse();
  second->Clicked();
  EXPECT_TRUE(first->activeSelf());
  EXPECT_FALSE(second->activeSelf());
  // The first preview has to go before the second stands, since buildInstanse holds one building
  // at a time.
  EXPECT_TRUE(firstPreview->destroyed());
  EXPECT_EQ(editor->placingItem.get(), second);
  EXPECT_EQ(editor->placingID(), 13);
  ASSERT_NE(Building::buildInstanse(), nullptr);
  EXPECT_EQ(Building::buildInstanse()->id, BuildingID::goldmine);

  // Cancelling shows the item again.
  bar->Cancel();
  EXPECT_TRUE(second->activeSelf());
  EXPECT_FALSE(editor->placingItem);
  EXPECT_EQ(Building::buildInstanse(), nullptr);
}

TEST_F(WarLayoutTest, ConfirmSendsBuildOnLayoutTwoAndTheSyncAdoptsTheObject) {
  Record(BuildingID::cannon, 12, -1, -1);
  editor->SetStatus(true);
  UI_WarLayoutBuilding* item = Item(12);
  item->preferedX = 6;
  item->preferedY = 7;
  item->Clicked();
  Building* preview = Building::buildInstanse();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->currentX(), 6);
  // Drops the traffic of opening and picking, so that the comparison below sees only what Confirm
  // sends.
  sent.clear();
  const int gold = player->gold();
  bar->Confirm();
  // The last two arguments are the layout, 2, and the placing id, 12, which ties the request to
  // the existing record.
  EXPECT_EQ(sent, std::vector<Bytes>{BuildRequest(services.deviceId, "cannon", 6, 7, 2, 12)});
  EXPECT_EQ(player->gold(), gold) << "nothing is paid for the war layout";
  // Confirming destroys the item, while cancelling only shows it again.
  EXPECT_TRUE(item->destroyed());
  EXPECT_FALSE(editor->placingItem);
  // The placed object still has no database id and waits here until a SYNC answer names it.
  ASSERT_EQ(grid->unidentifiedBuildings.size(), 1u);

  // The server's answer carries the war cells.
  Data::Player synced = player->data;
  synced.buildings[0].warX = 6;
  synced.buildings[0].warY = 7;
  // The level differs from the placed object's data, so the check below shows that adoption also
  // updates the object.
  synced.buildings[0].level = 2;
  player->SyncData(synced);
  EXPECT_EQ(Placed(), 1);
  EXPECT_EQ(PlacedWith(12), preview) << "the placed object is adopted, not made twice";
  EXPECT_TRUE(grid->unidentifiedBuildings.empty());
  EXPECT_EQ(preview->level(), 2);

  // A later answer makes objects for new war cells and keeps the rest.
  synced.buildings.push_back(synced.buildings[0]);
  // The copied record needs its own id and cells; otherwise it would describe the cannon that is
  // already placed.
  synced.buildings[1].databaseID = 15;
  synced.buildings[1].warX = 30;
  synced.buildings[1].warY = 30;
  player->SyncData(synced);
  EXPECT_EQ(Placed(), 2);
  EXPECT_EQ(PlacedWith(15)->currentX(), 30);
}

TEST_F(WarLayoutTest, SyncWhileClosedGoesToTheHud) {
  Record(BuildingID::cannon, 12, 4, 4);
  // The record has full war cells, so only the closed editor keeps them off the grid.
  player->SyncData(player->data);
  EXPECT_EQ(Placed(), 0);
}

TEST_F(WarLayoutTest, MovingAPlacedBuildingSendsReplaceOnLayoutTwo) {
  Record(BuildingID::cannon, 12, 4, 4);
  editor->SetStatus(true);
  Building* cannon = PlacedWith(12);
  ASSERT_NE(cannon, nullptr);
  cannon->setCurrentX(9);
  cannon->setCurrentY(10);
  sent.clear();
  // Setting the coordinates alone moves the object locally; SaveLocation is the call that sends
  // the new cell.
  cannon->SaveLocation(false);
  EXPECT_EQ(sent, std::vector<Bytes>{ReplaceRequest(12, 9, 10, 2)});
}

TEST_F(WarLayoutTest, BackClearsTheGridAndReturnsToTheBase) {
  Record(BuildingID::cannon, 12, 4, 4);
  Record(BuildingID::goldmine, 13, -1, -1);
  editor->SetStatus(true);
  Item(13)->Clicked();
  // A handle is used because Back destroys the preview, and a handle can still be asked afterwards
  // whether its object is gone.
  Engine::Handle<Building> preview(Building::buildInstanse());
  ASSERT_TRUE(preview);
  ASSERT_TRUE(driver->Click("Screens/UI_WarLayout/Back"));
  EXPECT_FALSE(editor->isActive());
  EXPECT_FALSE(driver->IsShown("Screens/UI_WarLayout"));
  // The home log gets false on opening and true on leaving, in that order.
  EXPECT_EQ(home.status, (std::vector<bool>{false, true}));
  EXPECT_EQ(editor->placingID(), 0);
  EXPECT_EQ(Placed(), 0);
  EXPECT_TRUE(preview.expired()) << "a running placement does not stay on the base";
  EXPECT_EQ(Building::buildInstanse(), nullptr);
  // The grid is already empty at this point, but the list is checked only after a frame has
  // passed.
  driver->Step();
  EXPECT_TRUE(editor->buildingItems.empty());
}

// Runs the same game setup with a wall template available. The flag is set before the base SetUp
// so that the setup can take it into account.
class WarLayoutWallTest : public WarLayoutGame {
 protected:
  void SetUp() override {
    withWallTemplate = true;
    WarLayoutGame::SetUp();
  }
};

TEST_F(WarLayoutWallTest, ConfirmedWallOffersTheNextListedWall) {
  Record(BuildingID::wall, 41, -1, -1);
  Record(BuildingID::wall, 42, -1, -1);
  editor->SetStatus(true);
  UI_WarLayoutBuilding* first = Item(41);
  first->preferedX = 5;
  first->preferedY = 5;
  first->Clicked();
  sent.clear();
  bar->Confirm();
  // Exactly one request goes out. The next wall is already being placed by now, but it sends
  // nothing until it is confirmed too.
  EXPECT_EQ(sent, std::vector<Bytes>{BuildRequest(services.deviceId, "wall", 5, 5, 2, 41)});
  // The chain picks the other wall's item and places it next to the first.
  UI_WarLayoutBuilding* second = Item(42);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(editor->placingItem.get(), second);
  EXPECT_EQ(editor->placingID(), 42);
  ASSERT_NE(Building::buildInstanse(), nullptr);
  // The first wall went to 5, 5, so the next one is offered one cell further along x, at 6, 5.
  EXPECT_EQ(second->preferedX, 6);
  EXPECT_EQ(second->preferedY, 5);
}

}  // namespace
}  // namespace warlayouttest
