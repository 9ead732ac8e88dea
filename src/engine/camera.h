#pragma once
// Orthographic camera looking down the world's z axis. World units: x to
// the right, y up. Screen: pixels, origin top left, y down (as the renderer
// and the pointer). orthographicSize is half the view's height in world
// units; the view's width follows the screen's aspect.

#include "engine/math.h"

namespace Engine {

class Camera {
 public:
  Vec3 position{0.0f, 0.0f, -10.0f};
  float orthographicSize = 5.0f;
  Vec2 screenSize{1920.0f, 1080.0f};

  float aspect() const { return screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f; }
  // World units per screen pixel (the same on both axes).
  float UnitsPerPixel() const { return screenSize.y > 0.0f ? 2.0f * orthographicSize / screenSize.y : 0.0f; }

  // The world point (z 0) under a screen point.
  Vec3 ScreenToWorld(Vec2 screen) const;
  // The screen point of a world point (z ignored).
  Vec2 WorldToScreen(Vec3 world) const;
  // World points of the screen's lower-left and upper-right corners.
  Vec3 WorldBottomLeft() const { return ScreenToWorld({0.0f, screenSize.y}); }
  Vec3 WorldTopRight() const { return ScreenToWorld({screenSize.x, 0.0f}); }
};

// An isometric grid: cell (x, y) is a diamond whose bottom corner sits at
// origin + ((x - y) * cellSize.x / 2, (x + y) * cellSize.y / 2). Cell x grows
// to the upper right, cell y to the upper left.
struct Cell {
  int x = 0, y = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class IsoGrid {
 public:
  Vec3 origin{};
  Vec2 cellSize{1.0f, 0.5f};

  // The bottom corner of a cell.
  Vec3 CellToWorld(Cell cell) const { return CellToWorld(static_cast<float>(cell.x), static_cast<float>(cell.y)); }
  // Fractional cells: (x + 0.5, y + 0.5) is a cell's centre.
  Vec3 CellToWorld(float x, float y) const;
  Vec3 CellCenter(Cell cell) const {
    return CellToWorld(static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.5f);
  }
  // The fractional cell coordinates of a world point.
  Vec2 WorldToCellFraction(Vec3 world) const;
  // The cell holding a world point (rounded down; saturated at the int range).
  Cell WorldToCell(Vec3 world) const;
};

}  // namespace Engine
