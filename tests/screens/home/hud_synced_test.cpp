// The HUD's synced base: objects made, adopted and removed from SYNC
// answers, the builders count, the shield countdown and the labels.

#include <algorithm>

#include "engine/log.h"
#include "engine/scene.h"
#include "hud_fixture.h"
#include "shell/shell.h"
#include "shell/tools.h"
#include "world/world_seams.h"

namespace hudtest {
namespace {

using SyncedBase = HudTest;

// A window the HUD opens, recording under `name` that it was opened.
template <class Role>
struct Opened final : Engine::Tracked, Role {
  // Keeps a reference to the caller's vector, so the vector must be declared before the window and
  // outlive it. Several windows can share one vector, which then shows the order in which they
  // were opened.
  Opened(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  void Open() override { log.push_back(name); }
  std::vector<std::string>& log;
  std::string name;
};

// Plays the shop and the search at once, because both roles are driven through SetStatus. A test
// registers it under the role it needs. It reports every building as sold in the shop.
struct ShownWith final : Engine::Tracked, Seams::ShopOpener, Seams::SearchOpener {
  explicit ShownWith(std::vector<std::string>& log) : log(log) {}
  void SetStatus(bool on) override { log.push_back(on ? "shown" : "hidden"); }
  bool IsBuildingInShop(Data::BuildingID) const override { return true; }
  std::vector<std::string>& log;
};

// Records the page along with the call, so page 2 is logged as "store2" and the buttons that lead
// to the store can be told apart.
struct StorePages final : Engine::Tracked, Seams::StoreOpener {
  explicit StorePages(std::vector<std::string>& log) : log(log) {}
  void Open(int page) override { log.push_back("store" + std::to_string(page)); }
  std::vector<std::string>& log;
};

// A placement bar that only counts cancels. It has no confirm button and returns null for it.
struct CancelCount final : Engine::Tracked, Seams::BuildPanel {
  int cancels = 0;
  void SetStatus(bool) override {}
  Engine::Button* clickConfirmButton() override { return nullptr; }
  void Cancel() override { ++cancels; }
};

// Follows first records into objects: footprint, cell, stored gold and the collect button, which
// mines have and the hall and the hut do not. Sending the same records again must find the
// existing objects.
TEST_F(SyncedBase, NewRecordsBecomeObjectsWithBarsAndCollectButtons) {
  // Record takes the kind first, then the database id, x and y, with the level as an optional last
  // argument. Here 12 is the id and (12, 14) the cell.
  Data::Building mine = Record(B::goldmine, 12, 12, 14);
  mine.goldStorage = 50;
  Sync({Record(B::townhall, 11, 20, 20), mine, Record(B::elixirmine, 13, 12, 28), Record(B::buildershut, 14, 34, 20)});

  ASSERT_EQ(grid->buildings.size(), 4u);
  Building* hall = Placed(11);
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(hall->id, B::townhall);
  EXPECT_EQ(hall->rows(), 4);
  EXPECT_EQ(hall->columns(), 4);
  EXPECT_EQ(hall->currentX(), 20);
  EXPECT_EQ(hall->currentY(), 20);
  EXPECT_EQ(hall->data().databaseID, 11);
  // The new object took its first record and sits one second before the last request.
  EXPECT_EQ(hall->lastChange, player->lastUpdateSent.AddSeconds(-1));
  EXPECT_TRUE(hall->buildBar);
  EXPECT_FALSE(hall->collectButton);
  // Passes both when there is no base area and when there is one that is switched off.
  EXPECT_FALSE(hall->_baseArea && hall->_baseArea->active);

  Building* gold = Placed(12);
  ASSERT_NE(gold, nullptr);
  ASSERT_TRUE(gold->collectButton);
  EXPECT_EQ(gold->data().goldStorage, 50);
  EXPECT_TRUE(Placed(13)->collectButton);
  EXPECT_FALSE(Placed(14)->collectButton);
  // The label reads free builders over huts. One hut and no construction give "1/1".
  EXPECT_EQ(driver->TextOf("Hud/Builders/Value"), "1/1");
  EXPECT_EQ(hud->workers, 1);
  EXPECT_EQ(hud->busyWorkers, 0);

  // The collect button's click collects that mine.
  gold->collectButton->button->Invoke();
  ASSERT_EQ(sent.size(), 1u);
  // Exactly one packet goes out, and the number it carries is 12, the database id of the mine and
  // not its place in the list.
  EXPECT_EQ(sent[0], OneLong(5, 12));

  // A second answer finds the same objects again.
  Sync({Record(B::townhall, 11, 20, 20), mine, Record(B::elixirmine, 13, 12, 28), Record(B::buildershut, 14, 34, 20)});
  // The size rules out duplicates, and the comparison of addresses rules out objects destroyed and
  // made anew, which would break pointers held elsewhere, such as the selection.
  EXPECT_EQ(grid->buildings.size(), 4u);
  EXPECT_EQ(Placed(11), hall);
  EXPECT_EQ(Placed(12), gold);
}

// Until the server lists a placed building, the client subtracts its price from every synced
// total. Once the record arrives, the pending object is adopted and the total is shown as sent.
TEST_F(SyncedBase, ConfirmedPlacementIsAdoptedAndItsPriceNoLongerSubtracted) {
  Data::Building hall = Record(B::townhall, 1, 20, 20);
  hall.goldCapacity = 5000;
  hall.goldStorage = 1000;
  Sync({hall});
  // The arguments are kind, x, y, size and price. The object goes into unidentifiedBuildings,
  // since it has no database id yet.
  Building& pending = Unconfirmed(B::cannon, 5, 5, 3, 250);
  player->lastUpdateSent = clock.AddSeconds(1);  // the next SYNC went out after BUILD

  // The server has not stored it yet: its price is taken again from the synced total.
  Sync({hall});
  // 1000 in the hall minus the pending 250. The subtraction starts from the synced total each
  // time, so repeated answers do not take the price twice.
  EXPECT_EQ(player->gold(), 750);
  EXPECT_EQ(driver->TextOf("Hud/Gold/BarTrack/Value"), "750");

  Sync({hall, Record(B::cannon, 2, 5, 5)});
  EXPECT_EQ(grid->buildings.size(), 2u);
  EXPECT_TRUE(grid->unidentifiedBuildings.empty());
  // The same object moves from the pending list to the placed one and receives the id. Its address
  // is unchanged and no second cannon appears in the scene.
  EXPECT_EQ(Placed(2), &pending);
  EXPECT_EQ(pending.data().databaseID, 2);
  // The hall record still says 1000. With nothing pending, no price is taken off and the whole
  // 1000 shows.
  EXPECT_EQ(player->gold(), 1000);
  EXPECT_EQ(CountBuildings(), 2);
}

// A building's first construction comes back at level 0, below the preview's 1.
TEST_F(SyncedBase, APlacementConfirmedAtLevelZeroStaysAndShowsItsConstruction) {
  Data::Building hall = Record(B::townhall, 1, 20, 20);
  Sync({hall});
  Building& pending = Unconfirmed(B::cannon, 5, 5, 3);
  player->lastUpdateSent = clock.AddSeconds(1);

  Data::Building cannon = Record(B::cannon, 2, 5, 5, 0);
  cannon.isConstructing = true;
  cannon.buildTime = 60;
  cannon.constructionTime = player->data.nowTime.AddSeconds(60);
  Sync({hall, cannon});
  ASSERT_EQ(grid->buildings.size(), 2u);
  EXPECT_EQ(Placed(2), &pending);
  EXPECT_EQ(pending.data().databaseID, 2);
  // A placed object refuses a lower level from the server, but a pending one being adopted must
  // accept it. Otherwise the cannon would stay at 1 and not show that it is being built.
  EXPECT_EQ(pending.level(), 0);
  EXPECT_TRUE(pending.isCons());
  EXPECT_TRUE(grid->unidentifiedBuildings.empty());

  // The next answer finds the same object.
  Sync({hall, cannon});
  EXPECT_EQ(Placed(2), &pending);
}

// Both walls are of the same kind and size, so only the cell can tell them apart. The record at
// (4, 3) must take the second one, although the first stands earlier in the list.
TEST_F(SyncedBase, OnlyThePendingWallAtTheRecordsCellIsAdopted) {
  Building& first = Unconfirmed(B::wall, 3, 3, 1);
  Building& second = Unconfirmed(B::wall, 4, 3, 1);
  player->lastUpdateSent = clock.AddSeconds(1);
  Sync({Record(B::wall, 7, 4, 3)});
  ASSERT_EQ(grid->buildings.size(), 1u);
  EXPECT_EQ(grid->buildings[0].get(), &second);
  ASSERT_EQ(grid->unidentifiedBuildings.size(), 1u);
  EXPECT_EQ(grid->unidentifiedBuildings[0].get(), &first);
}

// A construction with a buildTime of 0 takes no builder. Of the two running here only the cannon
// counts, so 5 huts minus 1 gives "4/5".
TEST_F(SyncedBase, FiveHutsAndTwoConstructionsOneOfThemInstantGiveFourOfFive) {
  std::vector<Data::Building> records;
  for (int i = 0; i < 5; ++i) records.push_back(Record(B::buildershut, 20 + i, 2 + 3 * i, 40));
  Data::Building timed = Record(B::cannon, 30, 10, 10);
  timed.isConstructing = true;
  timed.buildTime = 60;
  timed.constructionTime = player->data.nowTime.AddSeconds(60);
  Data::Building instant = Record(B::wall, 31, 1, 1);
  instant.isConstructing = true;
  instant.buildTime = 0;
  records.push_back(timed);
  records.push_back(instant);
  Sync(records);
  EXPECT_EQ(driver->TextOf("Hud/Builders/Value"), "4/5");
  EXPECT_TRUE(hud->haveAvalibaleBuilder());
}

// The records with ids 2 and 4 disappear from the middle of the list in one answer. The survivors
// must move up without being reordered, leaving 1, 3, 5.
TEST_F(SyncedBase, VanishedRecordsAreDestroyedAndTheOthersKeepTheirOrder) {
  Sync({Record(B::cannon, 1, 1, 1), Record(B::obstacle, 2, 6, 1), Record(B::cannon, 3, 10, 1),
        Record(B::obstacle, 4, 14, 1), Record(B::cannon, 5, 18, 1)});
  // The obstacle is selected before it vanishes, because removing it has to clear the selection
  // too. Otherwise the static selection pointer would refer to a destroyed object.
  Building* obstacle = Placed(2);
  obstacle->Selected();
  ASSERT_TRUE(options->shown());
  Sync({Record(B::cannon, 1, 1, 1), Record(B::cannon, 3, 10, 1), Record(B::cannon, 5, 18, 1)});
  ASSERT_EQ(grid->buildings.size(), 3u);
  EXPECT_EQ(grid->buildings[0]->databaseID(), 1);
  EXPECT_EQ(grid->buildings[1]->databaseID(), 3);
  EXPECT_EQ(grid->buildings[2]->databaseID(), 5);
  // The selected obstacle went: its options bar and label went with it.
  EXPECT_EQ(Building::selectedInstanse(), nullptr);
  EXPECT_FALSE(options->shown());
  // The scene is counted after a full frame, so the result also holds if objects leave only at the
  // end of a frame.
  driver->Step();
  EXPECT_EQ(CountBuildings(), 3);
}

// An empty answer is a valid one and clears every placed object. The pending wall survives because
// it is kept in its own list, where the absence of a record does not mean removal.
TEST_F(SyncedBase, EmptyListRemovesPlacedObjectsAndKeepsPendingOnes) {
  Sync({Record(B::cannon, 1, 1, 1), Record(B::buildershut, 2, 6, 1)});
  Unconfirmed(B::wall, 30, 30, 1);
  Sync({});
  EXPECT_TRUE(grid->buildings.empty());
  EXPECT_EQ(grid->unidentifiedBuildings.size(), 1u);
  EXPECT_EQ(driver->TextOf("Hud/Builders/Value"), "0/0");
}

// Two rules decide whether a record is taken. With lastChange after lastUpdateSent, the answer was
// requested before the local change, so the offered level 3 is ignored. With lastChange before it,
// the level still may not drop, so the offered 1 leaves the cannon at 2.
TEST_F(SyncedBase, LocalChangeAfterTheLastRequestKeepsItsState) {
  Sync({Record(B::cannon, 1, 1, 1, 2)});
  Building* cannon = Placed(1);
  cannon->lastChange = clock;  // after lastUpdateSent
  Data::Building newer = Record(B::cannon, 1, 1, 1, 3);
  Sync({newer});
  EXPECT_EQ(cannon->data().level, 2);
  // A lower level is never taken, even once the local change is answered.
  cannon->lastChange = player->lastUpdateSent.AddSeconds(-1);
  Sync({Record(B::cannon, 1, 1, 1, 1)});
  EXPECT_EQ(cannon->data().level, 2);
}

// Runs the same fixture with the hut removed from the building templates.
class WithoutHutTemplate : public HudTest {
 protected:
  // A virtual call made from the base constructor would not reach this override, so the fixture
  // has to ask for its templates after construction.
  std::vector<BuildingTemplate> Templates() override {
    std::vector<BuildingTemplate> all = BuildingTemplates::All();
    all.erase(std::remove_if(all.begin(), all.end(), [](const BuildingTemplate& t) { return t.id == B::buildershut; }),
              all.end());
    return all;
  }
};

TEST_F(WithoutHutTemplate, RecordWithoutTemplateIsLoggedAndGetsNoObject) {
  Engine::LogCapture log;
  Data::Building hut = Record(B::buildershut, 9, 3, 3);
  hut.isConstructing = true;
  hut.buildTime = 30;
  hut.constructionTime = player->data.nowTime.AddSeconds(30);
  Sync({hut, Record(B::cannon, 10, 10, 10)});
  // Only the cannon gets an object. A record that cannot be built is skipped without stopping the
  // ones after it.
  EXPECT_EQ(grid->buildings.size(), 1u);
  EXPECT_EQ(log.Count("Building buildershut"), 1u);
  // Not a hut on the HUD, but still a busy builder.
  EXPECT_EQ(driver->TextOf("Hud/Builders/Value"), "-1/0");
}

// A template is the pair of a building and its level 1 definition. If the definition is absent,
// both parts come back empty, so a caller may test either one.
TEST_F(SyncedBase, TemplateNeedsALevelOneDefinition) {
  const Seams::Home::Template cannon = hud->GetBuildingTemplate(B::cannon);
  ASSERT_NE(cannon.building, nullptr);
  EXPECT_EQ(cannon.building->id, B::cannon);
  ASSERT_TRUE(cannon.definition);
  EXPECT_EQ(cannon.definition->level, 1);
  const Seams::Home::Template tesla = hud->GetBuildingTemplate(B::hiddentesla);  // no definition
  EXPECT_EQ(tesla.building, nullptr);
  EXPECT_FALSE(tesla.definition);
}

TEST_F(SyncedBase, ShieldCountsDownWhileShown) {
  // A shield that ends exactly now counts as over, and the label shows the word for none instead
  // of a time of zero.
  player->data.shield = player->data.nowTime;
  driver->Step();
  EXPECT_EQ(driver->TextOf("Hud/Shield/Value"), "无");
  // Fractions of a second are cut off, not rounded: 1999 milliseconds show as 1 second.
  player->data.shield = player->data.nowTime.AddMilliseconds(1999);
  driver->Step();
  EXPECT_EQ(driver->TextOf("Hud/Shield/Value"), Tools::SecondsToTimeFormat(1LL));
  // Hidden: the countdown stops.
  hud->SetStatus(false);
  // The shield has run out by now, yet the label keeps the 1 second text, which shows that no
  // update reached it while the HUD was hidden. It is read through the HUD's own pointer.
  player->data.shield = player->data.nowTime;
  driver->Step();
  EXPECT_EQ(hud->_shieldText->text(), Tools::SecondsToTimeFormat(1LL));
}

// Fields set on the player's data before the sync must be on the HUD after it. A fill is amount
// over capacity, so 250 of 1000 gold gives 0.25 and 1000 of 1000 elixir gives 1.
TEST_F(SyncedBase, PlayerWritesTheLabelsOnEverySync) {
  Data::Building hall = Record(B::townhall, 1, 20, 20);
  hall.goldCapacity = 1000;
  hall.goldStorage = 250;
  hall.elixirCapacity = 1000;
  hall.elixirStorage = 1000;
  player->data.gems = 77;
  player->data.trophies = 12;
  player->data.xp = 15;
  player->data.name = "Um9zdGFt";  // "Rostam"
  Sync({hall});
  EXPECT_EQ(driver->TextOf("Hud/Gold/BarTrack/Value"), "250");
  EXPECT_FLOAT_EQ(driver->FillOf("Hud/Gold/BarTrack/Fill"), 0.25f);
  EXPECT_FLOAT_EQ(driver->FillOf("Hud/Elixir/BarTrack/Fill"), 1.0f);
  // No building here holds dark elixir, so the capacity is 0. The fill must come out as 0 and not
  // as the result of a division by zero.
  EXPECT_FLOAT_EQ(driver->FillOf("Hud/Dark/BarTrack/Fill"), 0.0f);
  EXPECT_EQ(driver->TextOf("Hud/Gems/BarTrack/Value"), "77");
  EXPECT_FLOAT_EQ(driver->FillOf("Hud/Gems/BarTrack/Fill"), 0.0f);
  EXPECT_EQ(driver->TextOf("Hud/Profile/Name"), "Rostam");
  EXPECT_EQ(driver->TextOf("Hud/Trophies/Value"), "12");
  EXPECT_EQ(driver->TextOf("Hud/Profile/LevelBadge/Level"), "1");
  EXPECT_EQ(driver->TextOf("Hud/Profile/XpTrack/Xp"), "15");
  // 15 points fill half the track, so level 1 asks for 30.
  EXPECT_FLOAT_EQ(driver->FillOf("Hud/Profile/XpTrack/Fill"), 0.5f);
}

// Being active and being visible are separate states. The battle button clears only the first, so
// the widgets stay in sight behind the search while synced records no longer change the grid.
TEST_F(SyncedBase, BattleButtonLeavesTheHudInSightButInactive) {
  std::vector<std::string> searches;
  ShownWith search(searches);
  Shell::scene().screens.Put<Seams::SearchOpener>(search);
  Sync({Record(B::cannon, 1, 1, 1)});
  ASSERT_TRUE(driver->Click("Hud/Battle"));
  EXPECT_EQ(searches, std::vector<std::string>{"shown"});
  EXPECT_FALSE(hud->isActive());
  EXPECT_TRUE(driver->IsShown("Hud/Shop"));
  // An answer while the search is open does not touch the objects.
  Sync({});
  // The empty list would remove the cannon if the HUD were active. It stays, because an inactive
  // HUD leaves the objects alone.
  EXPECT_EQ(grid->buildings.size(), 1u);
  hud->DataSynced();  // called while hidden, by mistake
  EXPECT_EQ(grid->buildings.size(), 1u);
}

// Leaving the HUD has to end a placement in either case. With no bar registered the HUD drops the
// preview itself, clearing both buildInstanse and the camera's placing mode; with a bar registered
// it calls Cancel on it once.
TEST_F(SyncedBase, ShowingAsksForASyncAndHidingDropsAPlacement) {
  // No placement bar: the preview is dropped as its cancel would.
  Building& preview = app->Create<Building>("Preview", BuildingTemplates::Make(B::cannon));
  Building::setBuildInstanse(&preview);
  camera->setIsPlacingBuilding(true);
  hud->SetStatus(false);
  EXPECT_FALSE(hud->isActive());
  EXPECT_FALSE(driver->IsShown("Hud/Shop"));
  EXPECT_EQ(Building::buildInstanse(), nullptr);
  EXPECT_FALSE(camera->isPlacingBuilding());

  CancelCount bar;
  Shell::scene().screens.Put<Seams::BuildPanel>(bar);
  hud->OnLeave();
  EXPECT_EQ(bar.cancels, 1);

  // The music is stopped first, so that the clip found below can be credited to showing the HUD
  // again.
  app->music().Stop();
  hud->SetStatus(true);
  EXPECT_TRUE(hud->isActive());
  EXPECT_TRUE(driver->IsShown("Hud/Shop"));
  EXPECT_FALSE(player->updating());
  EXPECT_EQ(app->music().clip(), sound->mainMusic.get());
}

// All windows write into one vector, so a single comparison checks both which window each button
// opens and that it opens nothing else. The two gem buttons lead to store page 1, the shield to
// page 2 and the resources to page 3.
TEST_F(SyncedBase, ButtonsOpenTheWindowsThatPlayTheirRoles) {
  std::vector<std::string> opened;
  Opened<Seams::ChatOpener> chat(opened, "chat");
  Opened<Seams::SettingsOpener> settings(opened, "settings");
  Opened<Seams::RankingOpener> ranking(opened, "ranking");
  Opened<Seams::BattleReportsOpener> reports(opened, "reports");
  StorePages store(opened);
  ShownWith shop(opened);
  auto& screens = Shell::scene().screens;
  screens.Put<Seams::ChatOpener>(chat);
  screens.Put<Seams::SettingsOpener>(settings);
  screens.Put<Seams::RankingOpener>(ranking);
  screens.Put<Seams::BattleReportsOpener>(reports);
  screens.Put<Seams::StoreOpener>(store);
  screens.Put<Seams::ShopOpener>(shop);
  for (const char* path : {"Hud/Chat", "Hud/Settings", "Hud/Ranking", "Hud/BattleReports", "Hud/AddGems",
                           "Hud/FreeGems", "Hud/Shield/AddShield", "Hud/BuyResource"})
    EXPECT_TRUE(driver->Click(path)) << path;
  EXPECT_EQ(opened, (std::vector<std::string>{"chat", "settings", "ranking", "reports", "store1", "store1", "store2",
                                              "store3"}));
  EXPECT_TRUE(hud->isActive());
  const auto clicks = std::count(backend.recordingAudio().audibleEffects.begin(),
                                 backend.recordingAudio().audibleEffects.end(), sound->buttonClickSound->name);
  // One click sound for each of the eight buttons. The count is taken before the shop is clicked,
  // which would be a ninth.
  EXPECT_EQ(clicks, 8);

  // Unlike the windows above, which open over an active HUD, the shop replaces it: the HUD becomes
  // inactive and its widgets are hidden.
  ASSERT_TRUE(driver->Click("Hud/Shop"));
  EXPECT_EQ(opened.back(), "shown") << "the shop";
  EXPECT_FALSE(hud->isActive());
  EXPECT_FALSE(driver->IsShown("Hud/Shop"));
}

// The buttons look their window up by role at the moment of the click. With none registered the
// click still succeeds, the log names the role, and the HUD stays active.
TEST_F(SyncedBase, MissingScreenIsLoggedAndNothingHappens) {
  Engine::LogCapture log;
  ASSERT_TRUE(driver->Click("Hud/Chat"));
  EXPECT_TRUE(log.Contains("no Seams::ChatOpener in this scene"));
  ASSERT_TRUE(driver->Click("Hud/AddGems"));
  EXPECT_TRUE(log.Contains("no Seams::StoreOpener in this scene"));
  EXPECT_TRUE(hud->isActive());
}

// The badge starts hidden, appears for a count above zero and goes away again when the count
// returns to zero.
TEST_F(SyncedBase, UnreadReportsBadge) {
  EXPECT_FALSE(driver->IsShown("Hud/BattleReports/New"));
  hud->ChangeUnreadBattleReports(3);
  EXPECT_TRUE(driver->IsShown("Hud/BattleReports/New"));
  hud->ChangeUnreadBattleReports(0);
  EXPECT_FALSE(driver->IsShown("Hud/BattleReports/New"));
}

TEST(RectResizer, SizesFromTheScreenHeight) {
  struct Case {
    UI_RectResizer::Type action;
    float width, height;
    Engine::Vec2 expected;
  };
  // Each case starts from a 100 by 40 widget. The two match actions copy one side onto the other
  // and ignore the 0.1 factors. With sizeOverride a factor is a share of the screen height, for
  // the width too: 0.2 of 1000 gives a width of 200. A factor of 0 leaves that side as it was.
  const Case cases[] = {
      {UI_RectResizer::Type::matchWidthWithHeight, 0.1f, 0.1f, {40.0f, 40.0f}},
      {UI_RectResizer::Type::matchHeightWithWidth, 0.1f, 0.1f, {100.0f, 100.0f}},
      {UI_RectResizer::Type::sizeOverride, 0.0f, 0.5f, {100.0f, 500.0f}},
      {UI_RectResizer::Type::sizeOverride, 0.2f, 0.0f, {200.0f, 40.0f}},
  };
  for (const Case& c : cases) {
    Engine::Widget rect;
    rect.SetSize({100.0f, 40.0f});
    UI_RectResizer resizer(rect);
    resizer.action = c.action;
    resizer.width = c.width;
    resizer.height = c.height;
    resizer.offsetX = 0.5f;
    resizer.Apply(1000.0f);
    EXPECT_EQ(rect.size().x, c.expected.x);
    EXPECT_EQ(rect.size().y, c.expected.y);
    // The horizontal offset is a share of the screen height as well, 0.5 of 1000. The position is
    // compared for sizeOverride only.
    if (c.action == UI_RectResizer::Type::sizeOverride) {
      EXPECT_EQ(rect.position().x, 500.0f);
    }
  }
}

}  // namespace
}  // namespace hudtest
