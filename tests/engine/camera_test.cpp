/*
 * Checks two coordinate mappings with worked numbers and round trips: screen pixels to world units
 * through an orthographic camera, and cells to the diamonds of an isometric grid. The two tests
 * share no state.
 */
#include <gtest/gtest.h>

#include "engine/camera.h"

namespace Engine {
namespace {

TEST(Camera, ScreenAndWorldMapBothWays) {
  Camera cam;
  cam.position = {10, 20, -10};
  cam.orthographicSize = 5;
  cam.screenSize = {1920, 1080};
  // orthographicSize is half the height of the view, so y runs from 20 - 5 to 20 + 5. The width
  // follows the screen's aspect: 5 * 1920 / 1080, about 8.89 units to each side.
  const float halfW = 5.0f * 1920.0f / 1080.0f;
  EXPECT_EQ(cam.ScreenToWorld({960, 540}), (Vec3{10, 20, 0}));
  const Vec3 dl = cam.WorldBottomLeft(), tr = cam.WorldTopRight();
  EXPECT_FLOAT_EQ(dl.x, 10 - halfW);
  EXPECT_FLOAT_EQ(dl.y, 15);
  EXPECT_FLOAT_EQ(tr.x, 10 + halfW);
  EXPECT_FLOAT_EQ(tr.y, 25);
  // Screen y grows downwards, world y upwards.
  EXPECT_GT(cam.ScreenToWorld({0, 0}).y, cam.ScreenToWorld({0, 1080}).y);
  for (Vec2 p : {Vec2{0, 0}, Vec2{123, 456}, Vec2{1919, 1079}}) {
    Vec2 back = cam.WorldToScreen(cam.ScreenToWorld(p));
    EXPECT_NEAR(back.x, p.x, 1e-2f);
    EXPECT_NEAR(back.y, p.y, 1e-2f);
  }
  EXPECT_FLOAT_EQ(cam.UnitsPerPixel(), 10.0f / 1080.0f);
}

TEST(IsoGrid, CellsMapToDiamondsAndBack) {
  IsoGrid grid;
  grid.origin = {1, 2, 0};
  grid.cellSize = {1.0f, 0.5f};
  EXPECT_EQ(grid.CellToWorld(Cell{0, 0}), (Vec3{1, 2, 0}));
  // A step in cell x goes half a cell right and half a cell up, a step in cell y left and up: {2,
  // 0} lands on 1 + 2 * 0.5 = 2 and 2 + 2 * 0.25 = 2.5.
  EXPECT_EQ(grid.CellToWorld(Cell{2, 0}), (Vec3{2, 2.5f, 0}));
  EXPECT_EQ(grid.CellToWorld(Cell{0, 2}), (Vec3{0, 2.5f, 0}));
  for (Cell c : {Cell{0, 0}, Cell{5, 3}, Cell{-2, 46}, Cell{44, -2}})
    EXPECT_EQ(grid.WorldToCell(grid.CellCenter(c)), c);
  // Just inside the cell's bottom corner, and just below it (the cell under).
  EXPECT_EQ(grid.WorldToCell({1.0f, 2.01f, 0}), (Cell{0, 0}));
  // The diamond of {-1, -1} spans y 1.5 to 2.0 at x = 1, so 1.99 falls in it. Rounding towards
  // zero instead of down would wrongly give {0, 0}.
  EXPECT_EQ(grid.WorldToCell({1.0f, 1.99f, 0}), (Cell{-1, -1}));
  // Out of range never overflows.
  EXPECT_EQ(grid.WorldToCell({1e30f, 0, 0}).x, std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace Engine
