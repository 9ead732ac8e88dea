#pragma once
// Start here: the base world. The building grid, the building objects on
// it, the camera with its tap dispatch, the input action map, and the bars
// and buttons that hover over buildings.
//
//   build_grid.h         BuildGrid: the 45x45 grid, its two lists, free
//                        places, cells <-> world; draws ground and buildings
//   building.h           Building: one building bound to a Data::Building
//   building_templates.h the template of every kind (procedural art)
//   camera_controller.h  CameraController: pan, pinch, wheel, bounds, taps
//   controls.h           Controls: the "Main" action map
//   ui_bar.h             UI_Bar, UI_Button: widgets that follow the world
//   sprite_animator.h    SpriteRenderer, SpriteAnimator
//   world_seams.h        the screens the world calls, as roles in the scene's registry
//   world_requests.h     REPLACE, COLLECT, UPGRADE, INSTANTBUILD, BOOST
//
// A scene makes, in this order: the Player (shell), the BuildGrid (it
// takes the BuildGrid role), the CameraController, then building objects
// from templates. Screens play their roles in the scene's screen registry
// (Shell::scene().screens); empty slots count as screens not shown.
//
// Ownership: the App owns every object; the grid's lists and the static
// references of Building are weak handles. Bars and buttons are widgets
// under the screen's canvas; a building destroys its own when it goes.
// Coordinates: cells (x, y) on the grid; world units with y up; the
// engine's screen pixels have y down, while the camera's interface and the
// floating widgets' anchored positions measure from the lower-left corner
// with y up, as the game's formulas do.
// Threads: main thread only.
// Errors: outside input (a synced record) cannot crash the world: levels
// saturate, footprints are compared in 64 bits, missing template parts and
// missing screens are skipped. Requests go out through WorldRequests.

#include "world/build_grid.h"
#include "world/building.h"
#include "world/building_templates.h"
#include "world/camera_controller.h"
#include "world/controls.h"
#include "world/sprite_animator.h"
#include "world/ui_bar.h"
#include "world/world_requests.h"
#include "world/world_seams.h"
