// BuildGrid: placement rules, the best free place, lookups over both lists,
// and the cell <-> world mapping of the isometric layout.

#include <cmath>

#include "engine/scene.h"
#include "shell/shell.h"
#include "world_fixture.h"

namespace worldtest {
namespace {

using Data::BuildingID;

// Checks a 45 by 45 isometric building grid: which footprints fit, which free place is offered,
// what lookups find, and how cells map to world positions. Each test fills the grid with placed
// buildings or pending ones, which sit in two separate lists, and then queries it. Collision tests
// read both lists, while each lookup reads only its own. Destruction and start-up work take effect
// when the driver steps, so tests step before checking their results.
class BuildGridTest : public WorldTest {};

// The cannon covers cells 10 to 12 on both axes, so 13 is the first free column. The 4 by 4 case
// at (7, 7) ends on cell 10 and hits one corner cell. The last two cases would slip past a plain
// `x + columns <= 45` check if the sum wrapped to a negative number.
TEST_F(BuildGridTest, FootprintsMayShareEdgesButNotOverlap) {
  Place(BuildingID::cannon, 10, 10, 3, 3, 1);
  struct Case {
    int x, y, rows, columns;
    bool fits;
    const char* why;
  } cases[] = {
      {13, 10, 3, 3, true, "shares the right edge"},
      {10, 13, 3, 3, true, "shares the back edge"},
      {13, 13, 3, 3, true, "shares a corner"},
      {12, 10, 3, 3, false, "overlaps one column"},
      {7, 7, 4, 4, false, "overlaps a corner cell"},
      {11, 11, 1, 1, false, "inside"},
      {42, 0, 3, 3, true, "ends on the far edge (42 + 3 = 45)"},
      {43, 0, 3, 3, false, "past the far edge"},
      {0, 42, 3, 3, true, "ends on the far edge in y"},
      {0, 43, 3, 3, false, "past the far edge in y"},
      {-1, 0, 1, 1, false, "negative x"},
      {0, -1, 1, 1, false, "negative y"},
      {2147483647, 0, 1, 1, false, "a column that would wrap"},
      {0, 0, 2147483647, 1, false, "rows that would wrap"},
  };
  for (const Case& c : cases) EXPECT_EQ(grid->CanPlaceBuilding(c.x, c.y, c.rows, c.columns), c.fits) << c.why;
}

TEST_F(BuildGridTest, PendingPlacementsBlockTheirFootprint) {
  Building& pending = app->Create<Building>("Pending", BuildingTemplates::Make(BuildingID::goldmine));
  pending.setRows(3);
  pending.setColumns(3);
  pending.PlacedOnGrid(20, 20, false, false);
  grid->AddUnidentifiedBuilding(pending);
  // The pending footprint covers 20 to 22 on both axes, so (21, 21) is taken and column 23 is the
  // first free one.
  EXPECT_FALSE(grid->CanPlaceBuilding(21, 21, 1, 1));
  EXPECT_TRUE(grid->CanPlaceBuilding(23, 20, 1, 1));
}

TEST_F(BuildGridTest, ABuildingDoesNotCollideWithItself) {
  Building& a = Place(BuildingID::cannon, 10, 10, 3, 3, 1);
  Place(BuildingID::cannon, 14, 10, 3, 3, 2);
  EXPECT_TRUE(grid->CanPlaceBuilding(a));
  // At x 11 the building covers 11 to 13, just short of the neighbour's 14. At x 12 it covers 12
  // to 14 and collides. At x 43 it would end at 46, past the limit of 45.
  a.setCurrentX(11);  // dragged over its own old footprint
  EXPECT_TRUE(grid->CanPlaceBuilding(a));
  a.setCurrentX(12);  // onto the neighbour
  EXPECT_FALSE(grid->CanPlaceBuilding(a));
  a.setCurrentX(43);
  EXPECT_FALSE(grid->CanPlaceBuilding(a)) << "past the edge";
}

TEST_F(BuildGridTest, BestPlaceIsNearestTheMiddleFirstInScanOrder) {
  // Sizes 3 and 4 give the same cell as size 1, so nearness is measured from the footprint's first
  // cell and not from its centre.
  for (int size : {1, 3, 4}) EXPECT_EQ(grid->GetBestBuildingPlace(size, size), (Engine::Cell{22, 22})) << size;
  // With (22, 22) taken, the next of the four equally near cells in scan order.
  Place(BuildingID::wall, 22, 22, 1, 1, 1);
  // (22, 23) comes before (23, 22) because the scan runs through y within each x. In the next
  // check the width of 44 leaves only x 0 and 1, as 1 + 44 = 45. Either way row 22 is blocked by
  // the wall, so y becomes 23.
  EXPECT_EQ(grid->GetBestBuildingPlace(1, 1), (Engine::Cell{22, 23}));
  // A footprint wider than the rest of the row skips the last columns.
  EXPECT_EQ(grid->GetBestBuildingPlace(1, 44), (Engine::Cell{1, 23}));
}

TEST_F(BuildGridTest, FullGridGivesTheMiddleAnyway) {
  Place(BuildingID::townhall, 0, 0, 45, 45, 1);
  // The returned cell is no proof of free space: a caller must still ask CanPlaceBuilding, which
  // refuses it here.
  EXPECT_EQ(grid->GetBestBuildingPlace(2, 2), (Engine::Cell{22, 22}));
  EXPECT_FALSE(grid->CanPlaceBuilding(22, 22, 2, 2));
}

TEST_F(BuildGridTest, LookupsReturnTheFirstMatchOfTheirList) {
  Building& wallA = Place(BuildingID::wall, 1, 1, 1, 1, 11);
  Place(BuildingID::wall, 2, 1, 1, 1, 12);
  Building& mine = Place(BuildingID::goldmine, 5, 5, 3, 3, 13);
  EXPECT_EQ(grid->GetBuilding(BuildingID::wall), &wallA);
  // The explicit int64 selects the lookup by database id over the one by kind.
  EXPECT_EQ(grid->GetBuilding(std::int64_t{13}), &mine);
  EXPECT_EQ(grid->GetBuilding(std::int64_t{99}), nullptr);
  EXPECT_EQ(grid->GetBuilding(BuildingID::cannon), nullptr);

  // Kind-and-cell lookups look only at pending objects without a database id.
  Building& pending = app->Create<Building>("Pending", BuildingTemplates::Make(BuildingID::wall));
  pending.PlacedOnGrid(8, 8, false, false);
  Building& named = app->Create<Building>("Named", BuildingTemplates::Make(BuildingID::wall));
  named.PlacedOnGrid(9, 8, false, false);
  // Apart from its cell, this id is all that sets the object apart from `pending`, and it is
  // enough to hide it from the kind-and-cell lookup.
  named.setDatabaseID(40);
  grid->AddUnidentifiedBuilding(pending);
  grid->AddUnidentifiedBuilding(named);
  EXPECT_EQ(grid->GetBuilding(BuildingID::wall, 8, 8), &pending);
  EXPECT_EQ(grid->GetBuilding(BuildingID::wall, 9, 8), nullptr) << "a pending object that has a database id";
  EXPECT_EQ(grid->GetBuilding(BuildingID::cannon, 8, 8), nullptr);
  EXPECT_EQ(grid->GetBuilding(BuildingID::wall, 1, 1), nullptr) << "placed objects are not pending";

  grid->RemoveUnidentifiedBuilding(pending);
  ASSERT_EQ(grid->unidentifiedBuildings.size(), 1u);
  EXPECT_EQ(grid->unidentifiedBuildings[0].get(), &named);
}

TEST_F(BuildGridTest, ClearDestroysEveryObjectAndEmptiesBothLists) {
  Engine::Handle<Building> a = &Place(BuildingID::wall, 1, 1, 1, 1, 1);
  Engine::Handle<Building> b = &app->Create<Building>("Pending", BuildingTemplates::Make(BuildingID::wall));
  grid->AddUnidentifiedBuilding(*b);
  grid->Clear();
  EXPECT_TRUE(grid->buildings.empty());
  EXPECT_TRUE(grid->unidentifiedBuildings.empty());
  // The lists are empty straight after Clear, but the handles are checked only once a step has
  // carried out the destruction.
  driver->Step();
  EXPECT_TRUE(a.expired());
  EXPECT_TRUE(b.expired());
}

TEST_F(BuildGridTest, ABuildingDestroyedElsewhereDropsOutOfEveryTest) {
  Building& a = Place(BuildingID::cannon, 10, 10, 3, 3, 7);
  a.Destroy();
  driver->Step();
  EXPECT_EQ(grid->GetBuilding(std::int64_t{7}), nullptr);
  EXPECT_TRUE(grid->CanPlaceBuilding(10, 10, 3, 3));
  grid->RefreshBuildings();  // skips the empty handle
}

TEST_F(BuildGridTest, AxisGeometryOfTheIsometricLayout) {
  // Layout cell size (1, 0.5).
  EXPECT_FLOAT_EQ(grid->cellSize, std::sqrt(0.25f + 0.0625f));
  // One cell along x moves (0.5, 0.25) in the world, so the axes are (1, 0.5) and (-1, 0.5)
  // divided by their length, about 1.118.
  const float n = std::sqrt(1.25f);
  EXPECT_FLOAT_EQ(grid->xDirection.x, 1.0f / n);
  EXPECT_FLOAT_EQ(grid->xDirection.y, 0.5f / n);
  EXPECT_FLOAT_EQ(grid->yDirection.x, -1.0f / n);
  EXPECT_FLOAT_EQ(grid->yDirection.y, 0.5f / n);
  // Whole cells of the battle mapping are the layout's own positions.
  for (auto [x, y] : {std::pair{0, 0}, {3, 4}, {44, 2}, {-2, 46}}) {
    const Engine::Vec3 a = grid->GridToWorld(static_cast<float>(x), static_cast<float>(y));
    const Engine::Vec3 b = grid->CellToWorld(x, y);
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
  }
  grid->grid.cellSize = {0.0f, 0.0f};
  // The axes are derived values and must be recomputed after the cell size changes. A zero size
  // has no direction, so both become zero vectors instead of the result of a division by zero.
  grid->ComputeAxes();
  EXPECT_EQ(grid->xDirection, (Engine::Vec2{}));
  EXPECT_EQ(grid->yDirection, (Engine::Vec2{}));
}

TEST_F(BuildGridTest, CellsMapToTheWorldAndBack) {
  EXPECT_EQ(grid->CellToWorld(0, 0), (Engine::Vec3{}));
  EXPECT_EQ(grid->CellToWorld(1, 0), (Engine::Vec3{0.5f, 0.25f, 0.0f}));
  EXPECT_EQ(grid->CellToWorld(0, 1), (Engine::Vec3{-0.5f, 0.25f, 0.0f}));
  for (int x : {0, 7, 44})
    for (int y : {0, 13, 44}) {
      const Engine::Vec3 middle = grid->grid.CellCenter(Engine::Cell{x, y});
      EXPECT_EQ(grid->WorldToCell(middle), (Engine::Cell{x, y}));
    }
  // The point solves to x = y = -0.2, which must round down to -1. Truncating towards zero would
  // put it in cell (0, 0).
  EXPECT_EQ(grid->WorldToCell({0.0f, -0.1f, 0.0f}), (Engine::Cell{-1, -1}));

  // A 2x3 building (columns 2, rows 3) at (5, 7): its anchor is cell (7, 10).
  Building& b = Place(BuildingID::barracks, 5, 7, 2, 3, 1);
  EXPECT_EQ(grid->GetEndPosition(b), grid->CellToWorld(7, 10));
  // Rows come before columns here, the reverse of Place. The corners (5, 7) and (7, 10) lie at
  // (-1, 3) and (-1.5, 4.25), so the centre is (-1.25, 3.625).
  const Engine::Vec3 c = grid->GetCenterPosition(5, 7, 3, 2);
  const Engine::Vec3 a = grid->CellToWorld(5, 7), e = grid->CellToWorld(7, 10);
  EXPECT_FLOAT_EQ(c.x, (a.x + e.x) / 2.0f);
  EXPECT_FLOAT_EQ(c.y, (a.y + e.y) / 2.0f);
  // The footprint holds x 5 to 6 and y 7 to 9; its end cell (7, 10) is outside on both axes.
  EXPECT_TRUE(BuildGrid::IsGridPositionIsOnBuilding({6, 9}, 5, 7, 3, 2));
  EXPECT_FALSE(BuildGrid::IsGridPositionIsOnBuilding({7, 9}, 5, 7, 3, 2));
  EXPECT_FALSE(BuildGrid::IsGridPositionIsOnBuilding({6, 10}, 5, 7, 3, 2));
}

TEST_F(BuildGridTest, StartingClearsTheSharedReferences) {
  Building& b = Place(BuildingID::cannon, 1, 1, 3, 3, 1);
  Building::setBuildInstanse(&b);
  Building::setSelectedInstanse(&b);
  app->Create<BuildGrid>("Second");
  // The second grid starts during this step, and that start drops the static references, so they
  // can't outlive the buildings of an earlier grid.
  driver->Step();
  EXPECT_EQ(Building::buildInstanse(), nullptr);
  EXPECT_EQ(Building::selectedInstanse(), nullptr);
  EXPECT_EQ(Shell::scene().screens.Get<BuildGrid>(), grid) << "the first grid keeps the slot";
}

}  // namespace
}  // namespace worldtest
