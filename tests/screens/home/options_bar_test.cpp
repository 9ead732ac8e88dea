// The options bar over a selected building: which panels show, their
// prices and the affordability flag, and the taps that reach its buttons.

#include "data/formulas.h"
#include "hud_fixture.h"

namespace hudtest {
namespace {

// Puts building records on the base through Sync, selects the placed objects and reads the options
// row back through the driver by widget path. The panels are read after a selection, so gems,
// times and the HUD state are set beforehand, and a test that changes them for a selected building
// deselects and selects it again. The last two tests also use the camera: one turns a world cell
// into a tap, the other compares the name plate with the roof label in screen coordinates.
class OptionsBar : public HudTest {
 protected:
  // Syncs the records and selects the object of `databaseID`.
  Building& SelectAfterSync(std::vector<Data::Building> records, std::int64_t databaseID) {
    Sync(std::move(records));
    // The lookup follows Sync, which places the object; databaseID has to be one of the ids in the
    // records.
    Building* b = Placed(databaseID);
    EXPECT_NE(b, nullptr);
    b->Selected();
    return *b;
  }
  bool Shown(const std::string& panel) { return driver->IsShown("BuildingOptions/Row/" + panel + "Panel"); }
};

TEST_F(OptionsBar, JustChangedBuildingShowsNoUpgradeInstantOrTrain) {
  Sync({Record(B::barracks, 1, 10, 10), Record(B::buildershut, 2, 2, 2)});
  Building* barracks = Placed(1);
  barracks->lastChange = player->lastUpdateSent;  // changed at the moment the last SYNC went out
  barracks->Selected();
  EXPECT_TRUE(options->shown());
  EXPECT_TRUE(Shown("Info"));
  EXPECT_FALSE(Shown("Upgrade"));
  EXPECT_FALSE(Shown("Train"));
  EXPECT_FALSE(Shown("Instant"));

  // Once the next request has gone out, the panels are back on the next selection.
  barracks->Deselected();
  // The two times were equal before, and equal still counts as just changed; now the last request
  // lies after the change.
  player->lastUpdateSent = clock.AddSeconds(1);
  barracks->Selected();
  EXPECT_TRUE(Shown("Upgrade"));
  EXPECT_TRUE(Shown("Train"));
}

TEST_F(OptionsBar, BarracksUnderFirstConstructionOffersOnlyTheInstantFinish) {
  // Level 0 together with isConstructing is a building that was never finished, so neither
  // training nor an upgrade may be offered.
  Data::Building barracks = Record(B::barracks, 1, 10, 10, 0);
  barracks.isConstructing = true;
  barracks.buildTime = 600;
  barracks.constructionTime = player->data.nowTime.AddMilliseconds(120'900);  // 120.9 s: 120 whole seconds
  player->data.gems = 1000;
  SelectAfterSync({barracks}, 1);
  const std::int32_t cost = Data::GetInstantBuildRequiredGems(120);
  ASSERT_GT(cost, 0);
  EXPECT_TRUE(Shown("Instant"));
  EXPECT_FALSE(Shown("Train"));
  EXPECT_FALSE(Shown("Upgrade"));
  EXPECT_EQ(driver->TextOf("BuildingOptions/Row/InstantPanel/Price/Cost"), std::to_string(cost));
  EXPECT_EQ(driver->ColorOf("BuildingOptions/Row/InstantPanel/Price/Cost"), (Engine::Color{255, 255, 255, 255}));
}

TEST_F(OptionsBar, InstantPriceIsRedWithoutTheGems) {
  Data::Building cannon = Record(B::cannon, 1, 10, 10, 1);
  // Level 1 with isConstructing is an upgrade in progress. 3000 of its 3600 seconds are left, so
  // finishing has a price that zero gems can't meet; the panel stays visible and the price turns
  // red.
  cannon.isConstructing = true;
  cannon.buildTime = 3600;
  cannon.constructionTime = player->data.nowTime.AddSeconds(3000);
  player->data.gems = 0;
  SelectAfterSync({cannon}, 1);
  EXPECT_TRUE(Shown("Instant"));
  EXPECT_EQ(driver->ColorOf("BuildingOptions/Row/InstantPanel/Price/Cost"), (Engine::Color{255, 0, 0, 255}));
}

TEST_F(OptionsBar, BoostPanelFollowsTheBoostAndTheGems) {
  Data::Building boosted = Record(B::goldmine, 1, 10, 10, 1);
  // A boost that ends 60 seconds after nowTime is still running, so mine 1 offers no second one;
  // mine 2 has none and does.
  boosted.boost = player->data.nowTime.AddSeconds(60);
  player->data.gems = 19;
  SelectAfterSync({boosted, Record(B::goldmine, 2, 20, 10, 1)}, 1);
  EXPECT_FALSE(Shown("Boost"));

  Placed(2)->Selected();
  EXPECT_TRUE(Shown("Boost"));
  EXPECT_EQ(Data::GetBoostResourcesCost(B::goldmine, 1), 20);
  EXPECT_EQ(driver->TextOf("BuildingOptions/Row/BoostPanel/Price/Cost"), "20");
  EXPECT_EQ(driver->ColorOf("BuildingOptions/Row/BoostPanel/Price/Cost"), (Engine::Color{255, 0, 0, 255}));
  // 19 gems against a price of 20: the panel shows, but the action is refused.
  EXPECT_FALSE(options->canDo());

  Placed(2)->Deselected();
  // Exactly the price is enough: 19 fails, 20 passes. The mine is deselected and selected again
  // around the change so that the price is judged anew.
  player->data.gems = 20;
  Placed(2)->Selected();
  EXPECT_TRUE(options->canDo());
  EXPECT_EQ(driver->ColorOf("BuildingOptions/Row/BoostPanel/Price/Cost"), (Engine::Color{255, 255, 255, 255}));
}

TEST_F(OptionsBar, ObstacleRemovalPriceComesFromItsLevelsDefinition) {
  player->data.gems = 3;
  // Level 1 costs 100 gold (none held); level 2 costs 5 gems (3 held); level 4 has no definition.
  SelectAfterSync(
      {Record(B::obstacle, 1, 10, 10, 1), Record(B::obstacle, 2, 14, 10, 2), Record(B::obstacle, 3, 18, 10, 4)}, 1);
  const std::string cost = "BuildingOptions/Row/RemovePanel/Price/Cost";
  EXPECT_TRUE(Shown("Remove"));
  EXPECT_FALSE(Shown("Upgrade"));
  EXPECT_EQ(driver->TextOf(cost), "100");
  EXPECT_FALSE(options->canDo());
  EXPECT_EQ(options->removeCostIcon->sprite(), bank->goldIcon);

  Placed(2)->Selected();
  EXPECT_EQ(driver->TextOf(cost), "5");
  EXPECT_EQ(options->removeCostIcon->sprite(), bank->gemsIcon);
  EXPECT_FALSE(options->canDo());

  // No definition: the previous price stays and the removal counts as affordable.
  Placed(3)->Selected();
  EXPECT_TRUE(Shown("Remove"));
  // The 5 was written when obstacle 2 was selected, so this check depends on selecting 2 directly
  // before 3.
  EXPECT_EQ(driver->TextOf(cost), "5");
  EXPECT_TRUE(options->canDo());
}

TEST_F(OptionsBar, PanelsByKind) {
  struct Case {
    B kind;
    const char* panel;  // the one kind-specific panel, or null
  };
  const Case cases[] = {{B::armycamp, "Train"},     {B::barracks, "Train"},      {B::clancastle, "Clan"},
                        {B::spellfactory, "Spell"}, {B::laboratory, "Research"}, {B::cannon, nullptr},
                        {B::buildershut, nullptr}};
  // Info is left out because it isn't tied to a kind; Upgrade is checked on its own below, as
  // among these cases the builder's hut alone lacks it.
  const char* specific[] = {"Train", "Clan", "Spell", "Research", "Remove", "Boost", "Instant"};
  std::int64_t id = 1;
  for (const Case& c : cases) {
    SelectAfterSync({Record(c.kind, id, 10, 10)}, id);
    // The null test comes first so that no std::string is built from a null panel; for the cannon
    // and the builder's hut the expected value is then false for each name.
    for (const char* p : specific) EXPECT_EQ(Shown(p), c.panel && std::string(c.panel) == p) << p;
    EXPECT_EQ(Shown("Upgrade"), c.kind != B::buildershut);
    Placed(id)->Deselected();
    ++id;
  }
}

TEST_F(OptionsBar, InactiveHudHidesAllButTheBoost) {
  SelectAfterSync({Record(B::goldmine, 1, 10, 10), Record(B::laboratory, 2, 20, 10)}, 1);
  Placed(1)->Deselected();
  hud->_active = false;  // a screen over the base (the search window)
  Placed(1)->Selected();
  EXPECT_FALSE(Shown("Info"));
  EXPECT_FALSE(Shown("Upgrade"));
  EXPECT_TRUE(Shown("Boost"));
  Placed(2)->Selected();
  EXPECT_FALSE(Shown("Research"));
}

TEST_F(OptionsBar, TapsSelectAndReachTheButtons) {
  Sync({Record(B::townhall, 1, 20, 20), Record(B::cannon, 2, 26, 20)});
  driver->Step(3);
  // The hall's record stands at 20,20 and cell 22,22 lies inside it, so the projected centre of
  // that cell is a point that hits the hall.
  const Engine::Vec2 hall = app->camera().WorldToScreen(grid->grid.CellCenter(Engine::Cell{22, 22}));
  driver->Tap(hall);
  driver->Step();
  ASSERT_EQ(Building::selectedInstanse(), Placed(1));
  EXPECT_TRUE(options->shown());
  EXPECT_TRUE(driver->IsShown("SelectedBuilding"));
  EXPECT_EQ(driver->TextOf("SelectedBuilding/Name/Text"), Language::instanse().GetBuildingName(B::townhall, 1));

  ASSERT_TRUE(driver->Click("BuildingOptions/Row/InfoPanel/Button"));
  driver->Step();
  EXPECT_TRUE(info->isActive());
  EXPECT_EQ(driver->TextOf("Info/Panel/Header/Title"), Language::instanse().GetBuildingName(B::townhall, 1));
  // Opening the info window drops the selection, so the hall has to be tapped again before its
  // upgrade button can be reached.
  EXPECT_EQ(Building::selectedInstanse(), nullptr);
  EXPECT_FALSE(options->shown());
  EXPECT_FALSE(driver->IsShown("SelectedBuilding"));

  ASSERT_TRUE(driver->Click("Info/Panel/Close"));
  EXPECT_FALSE(info->isActive());
  driver->Tap(hall);
  driver->Step();
  ASSERT_TRUE(driver->Click("BuildingOptions/Row/UpgradePanel/Button"));
  driver->Step();
  EXPECT_TRUE(upgrade->isActive());
  EXPECT_EQ(upgrade->id, 1);
}

// The name plate of a selected building never hides its level label, tall
// or flat, low or high level.
TEST_F(OptionsBar, TheNamePlateStaysClearOfTheLevelOnTheRoof) {
  struct Case {
    Data::BuildingID kind;
    int level;
  } cases[] = {{B::townhall, 1}, {B::townhall, 10}, {B::cannon, 1}, {B::goldmine, 5}, {B::buildershut, 1}};
  std::int64_t id = 1;
  // The game scene's plate and the default one.
  for (const float height : {0.035f, 0.06f})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Data::NameOf(c.kind).value_or("?")) + " " + std::to_string(c.level) + " plate " +
                   std::to_string(height));
      // The height is a fraction of the screen: 0.06 of a 1080 high screen gives 64.8, and the
      // width follows from the aspect.
      const float h = height * app->ui().screenSize().y;
      label->buildingNameSize = {h * label->buildingNameAspect, h};
      Building& b = SelectAfterSync({Record(c.kind, id, 20, 20, c.level)}, id);
      driver->Step(2);
      const Building::RoofLabel roof = b.LabelOnRoof(app->camera(), *grid);
      EXPECT_TRUE(roof.shown);
      Engine::Widget* plate = driver->Find("SelectedBuilding/Name");
      ASSERT_NE(plate, nullptr);
      const Engine::Rect r = plate->ScreenRect();
      // Screen y grows downwards, so the plate's bottom edge is y + h: a plate at 300 with height
      // 64.8 ends at 364.8, which may not pass the label's top.
      EXPECT_LE(r.y + r.h, roof.top().y) << "plate " << r.y << "+" << r.h << ", label top " << roof.top().y;
      b.Deselected();
      // Ids run on through both heights, 1 to 10, so no round reuses the id of an earlier one.
      ++id;
    }
}

}  // namespace
}  // namespace hudtest
