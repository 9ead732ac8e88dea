/*
 * Converts between screen pixels, world units and isometric cells. Both directions of the camera
 * mapping rest on ScreenToWorld, since WorldToScreen takes the view's corners from it, so the two
 * stay consistent.
 */
#include "engine/camera.h"

namespace Engine {

Vec3 Camera::ScreenToWorld(Vec2 p) const {
  const float h = 2.0f * orthographicSize;
  const float w = h * aspect();
  const float fx = screenSize.x > 0.0f ? p.x / screenSize.x : 0.0f;
  const float fy = screenSize.y > 0.0f ? (screenSize.y - p.y) / screenSize.y : 0.0f;
  return {position.x - w * 0.5f + w * fx, position.y - h * 0.5f + h * fy, 0.0f};
}

Vec2 Camera::WorldToScreen(Vec3 q) const {
  const Vec3 dl = WorldBottomLeft(), tr = WorldTopRight();
  const float dx = tr.x - dl.x, dy = tr.y - dl.y;
  if (dx == 0.0f || dy == 0.0f) return {};
  return {(q.x - dl.x) / dx * screenSize.x, screenSize.y - (q.y - dl.y) / dy * screenSize.y};
}

Vec3 IsoGrid::CellToWorld(float x, float y) const {
  return {origin.x + (x - y) * cellSize.x * 0.5f, origin.y + (x + y) * cellSize.y * 0.5f, origin.z};
}

// Solves CellToWorld for x and y. With origin 0 and cell size (1, 0.5), world (0.5, 0.75) gives a
// = 1, b = 3 and so cell (2, 1).
Vec2 IsoGrid::WorldToCellFraction(Vec3 w) const {
  const float hx = cellSize.x * 0.5f, hy = cellSize.y * 0.5f;
  if (hx == 0.0f || hy == 0.0f) return {};
  const float a = (w.x - origin.x) / hx;  // x - y
  const float b = (w.y - origin.y) / hy;  // x + y
  return {(a + b) * 0.5f, (b - a) * 0.5f};
}

Cell IsoGrid::WorldToCell(Vec3 w) const {
  const Vec2 f = WorldToCellFraction(w);
  // Flooring matters below zero: -0.3 belongs to cell -1, while a cast would give 0.
  return {FloorToInt(f.x), FloorToInt(f.y)};
}

}  // namespace Engine
