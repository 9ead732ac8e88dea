// The upgrade window: price and time of the next level, the reasons that
// refuse an upgrade, the rows of missing buildings, and UPGRADE.

#include "data/building_limits.h"
#include "engine/scene.h"
#include "hud_fixture.h"
#include "shell/shell.h"
#include "shell/tools.h"
#include "world/world_seams.h"

namespace hudtest {
namespace {

// Opens the upgrade window on records the tests write themselves and follows it to the request it
// sends. OpenOn syncs, selects and opens; the window takes the next level's definition, and the
// tests read its price, its reason for refusing and whether the button is usable. What the player
// can afford comes from the town hall record built by Hall, and the builder's hut in the records
// supplies the worker. Confirming changes the placed building locally and adds one request to
// sent.
class UpgradeWindow : public HudTest {
 protected:
  explicit UpgradeWindow(std::string language = "en", int stored = -1) : HudTest(std::move(language), stored) {}

  Data::Building Hall(int level, int gold = 5000, int elixir = 5000) {
    // The hall has the fixed id 100, apart from the small ids of the other records, so passing 100
    // to OpenOn opens the window on the hall itself.
    Data::Building hall = Record(B::townhall, 100, 20, 20, level);
    hall.goldCapacity = 100000;
    hall.goldStorage = gold;
    hall.elixirCapacity = 100000;
    hall.elixirStorage = elixir;
    return hall;
  }
  // Syncs, selects the object of `databaseID` and opens the window on it.
  void OpenOn(std::vector<Data::Building> records, std::int64_t databaseID) {
    Sync(std::move(records));
    Building* b = Placed(databaseID);
    ASSERT_NE(b, nullptr);
    b->Selected();
    // Open() takes no argument and works on the current selection, so the building is selected
    // first.
    upgrade->Open();
  }
  std::string Reason() { return driver->TextOf("BuildingUpgrade/Panel/Details/Reason/Text"); }
  bool ReasonShown() { return driver->IsShown("BuildingUpgrade/Panel/Details/Reason"); }
  bool CanUpgrade() { return upgrade->_upgradeButton->interactable(); }
};

TEST_F(UpgradeWindow, ShowsTheNextLevelsPriceAndTime) {
  OpenOn({Hall(3), Record(B::cannon, 1, 5, 5, 1), Record(B::buildershut, 2, 1, 1)}, 1);
  EXPECT_TRUE(upgrade->isActive());
  EXPECT_TRUE(driver->IsShown("BuildingUpgrade/Panel/Details"));
  EXPECT_FALSE(driver->IsShown("BuildingUpgrade/Panel/MaxLevel"));
  EXPECT_EQ(driver->TextOf("BuildingUpgrade/Panel/Header/Title"),
            Language::instanse().GetBuildingName(B::cannon, 1) + " upgrade to 2");
  EXPECT_EQ(driver->TextOf("BuildingUpgrade/Panel/Details/Gold/Value"), "500");
  EXPECT_EQ(driver->TextOf("BuildingUpgrade/Panel/Details/Elixir/Value"), "0");
  EXPECT_EQ(driver->TextOf("BuildingUpgrade/Panel/Details/Dark/Value"), "0");
  EXPECT_EQ(driver->TextOf("BuildingUpgrade/Panel/Details/Gems/Value"), "0");
  EXPECT_EQ(driver->TextOf("BuildingUpgrade/Panel/Details/Time"),
            "升级所需消耗时间:" + Tools::SecondsToTimeFormat(60LL));
  EXPECT_FALSE(ReasonShown());
  EXPECT_TRUE(CanUpgrade());
  ASSERT_TRUE(upgrade->serverBuilding);
  // serverBuilding is the definition of the level being bought, 2 for a level 1 cannon, not that
  // of the present one.
  EXPECT_EQ(upgrade->serverBuilding->level, 2);
}

TEST_F(UpgradeWindow, MaximumLevelForThisTownHallAsksForTheTownHall) {
  // Guards the premise: under a level 1 hall a cannon may reach level 2, so the cannon below is at
  // its limit. Level 3 is still priced, at 750, but can't be bought before the hall is upgraded.
  ASSERT_EQ(Data::GetBuildingLimits(1, "cannon")->maxLevel, 2);
  OpenOn({Hall(1), Record(B::cannon, 1, 5, 5, 2), Record(B::buildershut, 2, 1, 1)}, 1);
  EXPECT_TRUE(ReasonShown());
  EXPECT_EQ(Reason(), Language::instanse().GetBuildingName(B::townhall, 1) + " Upgrade is Required");
  EXPECT_FALSE(CanUpgrade());
  EXPECT_EQ(driver->TextOf("BuildingUpgrade/Panel/Details/Gold/Value"), "750");
}

TEST_F(UpgradeWindow, RefusalsAndTheirTexts) {
  struct Case {
    const char* what;
    int gold;
    bool busyBuilder;
    const char* reason;  // null: none shown
  };
  // The cannon's next level costs 500 gold, so 5000 covers it and 100 doesn't. A single hut gives
  // one builder, and one other construction uses it up.
  const Case cases[] = {
      {"affordable with a free builder", 5000, false, nullptr},
      {"too little gold", 100, false, "You do not have enough resources"},
      {"every builder busy", 5000, true, "You do not have available worker"},
  };
  for (const Case& c : cases) {
    // The goldmine is present in each case and differs just in its construction fields, so a
    // changed result comes from the busy builder and not from an extra building.
    Data::Building busy = Record(B::goldmine, 3, 30, 30, 1);
    if (c.busyBuilder) {
      busy.isConstructing = true;
      busy.buildTime = 60;
      busy.constructionTime = player->data.nowTime.AddSeconds(60);
    }
    OpenOn({Hall(3, c.gold), Record(B::cannon, 1, 5, 5, 1), Record(B::buildershut, 2, 1, 1), busy}, 1);
    EXPECT_EQ(ReasonShown(), c.reason != nullptr) << c.what;
    if (c.reason) {
      EXPECT_EQ(Reason(), c.reason) << c.what;
    }
    EXPECT_EQ(CanUpgrade(), c.reason == nullptr) << c.what;
    upgrade->Close2();
    Placed(1)->Deselected();
  }
}

TEST_F(UpgradeWindow, TownHallListsTheOfferedKindsStillMissing) {
  // Stands in for the shop and offers two kinds; other kinds in the limits table must get no row.
  struct Shop final : Engine::Tracked, Seams::ShopOpener {
    void SetStatus(bool) override {}
    bool IsBuildingInShop(B id) const override { return id == B::cannon || id == B::goldmine; }
  } shop;
  Shell::scene().screens.Put<Seams::ShopOpener>(shop);
  const auto limits = Data::GetTownHallLimits(1);
  ASSERT_TRUE(limits && limits->buildings);
  int cannons = 0, mines = 0;
  for (const auto& entry : *limits->buildings) {
    if (entry.id == "cannon") cannons = entry.count;
    if (entry.id == "goldmine") mines = entry.count;
  }
  // One cannon is already placed, so at least two must be allowed for a row to remain: a limit of
  // 2 would show x1. No goldmine is placed, so a limit of one is enough there.
  ASSERT_GT(cannons, 1);
  ASSERT_GT(mines, 0);
  OpenOn({Hall(1), Record(B::cannon, 1, 5, 5, 1), Record(B::buildershut, 2, 1, 1)}, 100);
  EXPECT_TRUE(driver->IsShown("BuildingUpgrade/Panel/Details/Required"));
  EXPECT_FALSE(CanUpgrade());
  std::vector<std::string> counts;
  for (const auto& row : upgrade->_buildings) counts.push_back(row->_title->text() + " " + row->_count->text());
  std::vector<std::string> expected;
  // Walking the limits table in its own order makes the comparison cover the order of the rows as
  // well as their texts.
  for (const auto& entry : *limits->buildings) {
    if (entry.id == "cannon")
      expected.push_back(Language::instanse().GetBuildingName(B::cannon, 1) + " x" + std::to_string(cannons - 1));
    if (entry.id == "goldmine")
      expected.push_back(Language::instanse().GetBuildingName(B::goldmine, 1) + " x" + std::to_string(mines));
  }
  EXPECT_EQ(counts, expected);
  // Rows are a tenth of the screen height square.
  EXPECT_EQ(upgrade->_buildings[0]->size().y, 108.0f);

  // Closing destroys them.
  ASSERT_TRUE(driver->Click("BuildingUpgrade/Panel/Close"));
  EXPECT_FALSE(upgrade->isActive());
  EXPECT_TRUE(upgrade->_buildings.empty());
}

TEST_F(UpgradeWindow, TownHallAtLevelTenShowsTheMaximum) {
  // With a definition for level 11 present, the maximum can't come from a missing next level;
  // level 10 itself is the cap.
  player->initializationData.serverBuildings.push_back(Def(B::townhall, 11, 4, 1000));
  OpenOn({Hall(10), Record(B::buildershut, 2, 1, 1)}, 100);
  EXPECT_TRUE(upgrade->isActive());
  EXPECT_TRUE(driver->IsShown("BuildingUpgrade/Panel/MaxLevel"));
  EXPECT_FALSE(driver->IsShown("BuildingUpgrade/Panel/Details"));
  ASSERT_TRUE(driver->Click("BuildingUpgrade/Panel/Close"));
  // Without a next level the upgrade button would only close.
  upgrade->serverBuilding.reset();
  upgrade->Upgrade();
  EXPECT_TRUE(sent.empty());
}

TEST_F(UpgradeWindow, InstantDefinitionRaisesTheLevelAtOnceAndSendsUpgrade) {
  OpenOn({Hall(3), Record(B::wall, 7, 5, 5, 1), Record(B::buildershut, 2, 1, 1)}, 7);
  ASSERT_TRUE(CanUpgrade());
  ASSERT_TRUE(driver->Click("BuildingUpgrade/Panel/Details/Upgrade"));
  Building* wall = Placed(7);
  EXPECT_EQ(wall->data().level, 2);
  EXPECT_FALSE(wall->data().isConstructing);
  // The stamp marks the change as newer than requests already sent, so that an older SYNC answer
  // doesn't undo it.
  EXPECT_EQ(wall->lastChange, clock);
  ASSERT_EQ(sent.size(), 1u);
  // The second value is the building's database id, 7 for this wall; the timed upgrade below sends
  // 1 for its cannon with the same first value.
  EXPECT_EQ(sent[0], OneLong(7, 7));
  EXPECT_FALSE(upgrade->isActive());
  EXPECT_FALSE(driver->IsShown("BuildingUpgrade"));
  const auto& effects = backend.recordingAudio().audibleEffects;
  EXPECT_EQ(effects.back(), sound->buildStart->name);
}

TEST_F(UpgradeWindow, TimedDefinitionStartsTheConstructionLocally) {
  OpenOn({Hall(3), Record(B::cannon, 1, 5, 5, 1), Record(B::buildershut, 2, 1, 1)}, 1);
  const std::int64_t gold = player->gold();
  upgrade->Upgrade();
  Building* cannon = Placed(1);
  EXPECT_TRUE(cannon->data().isConstructing);
  // The level stays at 1 while the construction runs; the work shows in the flag and in the end
  // time, nowTime plus the definition's 60 seconds.
  EXPECT_EQ(cannon->data().level, 1);
  EXPECT_EQ(cannon->data().buildTime, 60);
  EXPECT_EQ(cannon->data().constructionTime, player->data.nowTime.AddSeconds(60));
  EXPECT_EQ(cannon->lastChange, clock);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], OneLong(7, 1));
  // The price is the server's to take.
  EXPECT_EQ(player->gold(), gold);
  // A SYNC answer to a request sent before the upgrade keeps the local start.
  Sync({Hall(3), Record(B::cannon, 1, 5, 5, 1), Record(B::buildershut, 2, 1, 1)});
  EXPECT_TRUE(Placed(1)->data().isConstructing);
}

TEST_F(UpgradeWindow, NothingOpensForABuildingWithoutRecord) {
  Sync({Hall(3)});
  // This building has no record from the server, so Open() has nothing to upgrade and leaves the
  // window closed even though the building is selected.
  Building& pending = Unconfirmed(B::cannon, 5, 5, 3);
  pending.Selected();
  upgrade->Open();
  EXPECT_FALSE(upgrade->isActive());
  EXPECT_FALSE(driver->IsShown("BuildingUpgrade"));
}

class UpgradeWindowChinese : public UpgradeWindow {
 protected:
  UpgradeWindowChinese() : UpgradeWindow("zh", 8) {}
};

TEST_F(UpgradeWindowChinese, ReasonsInChinese) {
  OpenOn({Hall(1), Record(B::cannon, 1, 5, 5, 2), Record(B::buildershut, 2, 1, 1)}, 1);
  EXPECT_EQ(Reason(), "升级需要 " + Language::instanse().GetBuildingName(B::townhall, 1));
  EXPECT_EQ(driver->TextOf("BuildingUpgrade/Panel/Header/Title"),
            Language::instanse().GetBuildingName(B::cannon, 1) + "升级至3");
  upgrade->Close2();
  Placed(1)->Deselected();

  OpenOn({Hall(3, 0), Record(B::cannon, 1, 5, 5, 1), Record(B::buildershut, 2, 1, 1)}, 1);
  EXPECT_EQ(Reason(), "你没有足够的资源");
  upgrade->Close2();
  Placed(1)->Deselected();

  OpenOn({Hall(3, 0), Record(B::buildershut, 2, 1, 1)}, 100);
  // The hall has its own wording for the same shortage, different from the cannon's above.
  EXPECT_EQ(Reason(), "资源不足，无法建设");
}

}  // namespace
}  // namespace hudtest
