/*
 * Pans and zooms the orthographic camera over the building grid, drags buildings, and turns taps
 * into selection, unit placement or a command for the selected building. The press and pinch
 * handlers mostly record starting values and set flags; Update reads those flags each frame, works
 * out a wanted root position and zoom, has AdjustBounds limit them, and then eases the real camera
 * toward the result. Screen points in this class have y up from the lower-left corner, while the
 * input and UI calls use y down, so points are flipped where the two meet. Awake has to come
 * first, because it supplies the camera and the input actions the rest relies on.
 */
#include "world/camera_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <spdlog/spdlog.h>

#include "data/formulas.h"
#include "data/settings.h"
#include "engine/app.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "world/build_grid.h"
#include "world/building.h"
#include "world/world_requests.h"
#include "world/world_seams.h"

CameraController* CameraController::instanse() { return Shell::scene().screens.Get<CameraController>(); }

namespace {

// Uses Player's clock when there is a player with one set, and falls back to LocalNow otherwise,
// so it can be called without a player.
Data::DateTime LocalClockNow() {
  Player* player = Player::instanse();
  return player && player->localClock ? player->localClock() : LocalNow();
}

// One step of a critically damped spring from a standing start.
Engine::Vec3 SmoothStep(Engine::Vec3 current, Engine::Vec3 target, float smoothTime, float dt) {
  // The velocities start at zero on each call and are thrown away afterwards, so no momentum
  // carries from one frame to the next.
  float vx = 0.0f, vy = 0.0f, vz = 0.0f;
  return {Engine::SmoothDamp(current.x, target.x, vx, smoothTime, dt),
          Engine::SmoothDamp(current.y, target.y, vy, smoothTime, dt),
          Engine::SmoothDamp(current.z, target.z, vz, smoothTime, dt)};
}

}  // namespace

CameraController::CameraController() = default;

CameraController::~CameraController() { Shell::scene().screens.Remove<CameraController>(*this); }

// 1 when the view is at its widest allowed size and smaller when zoomed in: half of _zoomMax gives
// 0.5. Without a camera it is 1.
float CameraController::zoomScale() const { return _camera ? _camera->orthographicSize / _zoomMax : 1.0f; }

// The 1 by 1 fallback keeps divisions by the screen size away from zero when there is no camera.
Engine::Vec2 CameraController::Screen() const { return _camera ? _camera->screenSize : Engine::Vec2{1.0f, 1.0f}; }

float CameraController::Aspect() const { return _camera ? _camera->aspect() : 1.0f; }

BuildGrid* CameraController::Grid() const { return Shell::scene().screens.Get<BuildGrid>(); }

bool CameraController::AnyWorldScreenShown() const {
  return Seams::Shown<Seams::Home>() || Seams::Shown<Seams::BattleView>() || Seams::Shown<Seams::WarLayoutView>() ||
         Seams::Shown<Seams::ScoutView>();
}

// The flip is its own inverse, so the same call converts in both directions: on a screen 600 high,
// y 100 becomes 500 and 500 becomes 100.
Engine::Vec2 CameraController::ToEngineScreen(Engine::Vec2 p) const { return {p.x, Screen().y - p.y}; }

Engine::Vec2 CameraController::PointerPosition() const { return ToEngineScreen(app().input().pointerPosition()); }

Engine::Vec2 CameraController::TouchPosition(int slot) const {
  return ToEngineScreen(app().input().touchPosition(slot));
}

// ---------------------------------------------------------------------------
// Lifetime and wiring

void CameraController::Awake() {
  Shell::scene().screens.Put<CameraController>(*this);
  _camera = &app().camera();
  inputs = std::make_unique<Controls>(app().input());
  inputs->Enable();
  // Needs inputs to exist already, since SetCameraEnabled returns at once without it and no
  // handler would be attached.
  SetCameraEnabled(true);
}

void CameraController::Start() { Initialize(); }

void CameraController::OnDestroy() {
  // The handlers capture this object, so they must be detached before it goes away.
  SetCameraEnabled(false);
  Shell::scene().screens.Remove<CameraController>(*this);
}

void CameraController::SetCameraEnabled(bool enabled) {
  // Asking for the state already in force does nothing. That keeps the handlers from being
  // subscribed twice, which would overwrite the ids needed to remove the first set.
  if (enabled == handlersOn_ || !inputs) return;
  if (enabled) {
    inputs->Enable();
    Subscribe();
  } else {
    // Handlers come off before the actions are disabled, so nothing that disabling might raise can
    // reach them.
    Unsubscribe();
    inputs->Disable();
  }
}

void CameraController::Subscribe() {
  Controls::MainActions main = inputs->Main();
  clickId_ = main.PointerClick().OnPerformed([this](const Engine::ActionContext& c) { ScreenClicked(c.uiTook); });
  moveStartId_ = main.Move().OnStarted([this](const Engine::ActionContext& c) { MoveStarted(c.uiTook); });
  moveCancelId_ = main.Move().OnCanceled([this](const Engine::ActionContext&) { MoveCanceled(); });
  zoomStartId_ = main.TouchZoom().OnStarted([this](const Engine::ActionContext&) { ZoomStarted(); });
  zoomCancelId_ = main.TouchZoom().OnCanceled([this](const Engine::ActionContext&) { _zooming = false; });
  handlersOn_ = true;
}

void CameraController::Unsubscribe() {
  Controls::MainActions main = inputs->Main();
  main.PointerClick().Remove(clickId_);
  main.Move().Remove(moveStartId_);
  main.Move().Remove(moveCancelId_);
  main.TouchZoom().Remove(zoomStartId_);
  main.TouchZoom().Remove(zoomCancelId_);
  handlersOn_ = false;
}

void CameraController::Initialize() {
  _zooming = false;
  _moving = false;
  // The target hangs under the pivot and the pivot under the root, so moving the root alone
  // carries the point the camera follows.
  _pivot.parent = &_root;
  _target.parent = &_pivot;
  const BuildGrid* grid = Grid();
  const Engine::Vec3 g = grid ? grid->position() : Engine::Vec3{};
  const float up = grid ? grid->up : 10.0f, down = grid ? grid->down : 10.0f;
  _root.localPosition = {g.x, (up + down) / 2.0f, g.z};
  _pivot.localPosition = {};
  _target.localPosition = {0.0f, 0.0f, -50.0f};
  AdjustBounds();
  if (_camera) {
    _camera->position = _root.position();
    _camera->orthographicSize = _zoom;
  }
}

// ---------------------------------------------------------------------------
// Geometry

Engine::Vec3 CameraController::CameraScreenPositionToWorldPosition(Engine::Vec2 p) const {
  // Maps the screen linearly onto the camera's present view, not onto the wanted _zoom, and
  // returns a point at z 0. With size 5 and aspect 2 the view is 20 by 10 units; on a 1000 by 500
  // screen with the camera at x 0, y 0, pixel (750, 250) gives x = 0 - 10 + 15 = 5 and y = 0 - 5 +
  // 5 = 0.
  if (!_camera) return {};
  const float h = 2.0f * _camera->orthographicSize;
  const float w = h * Aspect();
  const Engine::Vec2 screen = Screen();
  const Engine::Vec3 c = _camera->position;
  const float fx = screen.x > 0.0f ? w * p.x / screen.x : 0.0f;
  const float fy = screen.y > 0.0f ? h * p.y / screen.y : 0.0f;
  return {c.x - w / 2.0f + fx, c.y - h / 2.0f + fy, 0.0f};
}

bool CameraController::IsScreenPointOverUI(Engine::Vec2 p) const {
  return app().ui().IsPointerOverUi(ToEngineScreen(p));
}

// Settles the zoom first and the position second, because the room left for the root depends on
// the final view size. Without a grid it uses 10 units on each side of the origin.
void CameraController::AdjustBounds() {
  const BuildGrid* grid = Grid();
  const float right = grid ? grid->right : 10.0f, left = grid ? grid->left : 10.0f;
  const float up = grid ? grid->up : 10.0f, down = grid ? grid->down : 10.0f;
  const Engine::Vec3 g = grid ? grid->position() : Engine::Vec3{};
  const float aspect = Aspect();
  // Comparisons spelled out: a NaN zoom stays NaN-free only through the bounds below.
  if (_zoom < _zoomMin) _zoom = _zoomMin;
  if (_zoom > _zoomMax) _zoom = _zoomMax;
  // NaN fails both comparisons above, so it arrives here unchanged and is replaced by the widest
  // zoom.
  if (std::isnan(_zoom)) _zoom = _zoomMax;
  // Both fit tests look at the zoom as it was before either changed it. With 10 units on each side
  // and aspect 2, a zoom of 8 would show 32 units across a grid 20 wide, so it becomes 20 / 2 / 2
  // = 5.
  const float z0 = _zoom;
  if (up + down < 2.0f * z0) _zoom = (up + down) / 2.0f;
  if (right + left < 2.0f * z0 * aspect) _zoom = (right + left) / aspect / 2.0f;
  const float z = _zoom;
  Engine::Vec3 p = _root.position();
  // The view's edge may pass the grid's edge by half an extent sideways and a tenth vertically.
  // With extents of 10, zoom 5 and aspect 2, the root's x stays within -5 to 5 and its y within -6
  // to 6. The lower limit is applied last, so it wins if the two ever cross.
  p.x = std::min(p.x, g.x + right * 1.5f - z * aspect);
  p.x = std::max(p.x, g.x - left * 1.5f + z * aspect);
  p.y = std::min(p.y, g.y + up * 1.1f - z);
  p.y = std::max(p.y, g.y - down * 1.1f + z);
  _root.SetPosition(p);
}

void CameraController::JumpTo(Engine::Vec3 world) {
  // A drag or pinch still under way would have Update rewrite the root from its old starting
  // values and undo the jump.
  _moving = false;
  _zooming = false;
  _root.SetPosition({world.x, world.y, _root.position().z});
  AdjustBounds();
  if (!_camera) return;
  // Sets the camera directly instead of easing. This has to precede the two corner conversions
  // below, which read the camera's position and size. The bounds have already been applied, so the
  // view may stop short of the requested point.
  _camera->position = _target.position();
  _camera->orthographicSize = _zoom;
  planDownLeft = CameraScreenPositionToWorldPosition({0.0f, 0.0f});
  planTopRight = CameraScreenPositionToWorldPosition(Screen());
}

// ---------------------------------------------------------------------------
// Per frame

void CameraController::Update() {
  if (!_camera) return;
  const float dt = app().time().deltaTime;
  const Engine::Vec2 screen = Screen();
  // MoveStarted raises this flag, and the drag's starting pointer is taken here on the next
  // Update. The pan offset in that frame is therefore zero and the view doesn't jump.
  if (aaa) {
    _moveInputBaseScreenPosition = PointerPosition();
    aaa = false;
  }
  if (!app().input().touchSupported) {
    // Only the sign of the wheel counts; the amount comes from the speed and the frame time. A
    // positive value shrinks the view size, which zooms in.
    const float wheel = inputs->Main().MouseScroll().ReadFloat();
    if (wheel > 0.0f) _zoom -= _mouseZoomSpeed * dt;
    else if (wheel < 0.0f) _zoom += _mouseZoomSpeed * dt;
  }
  // A pinch takes precedence over a drag when both flags are set.
  if (_zooming) {
    const Engine::Vec2 t0 = TouchPosition(0), t1 = TouchPosition(1);
    const float dx = t0.x / screen.x - t1.x / screen.x, dy = t0.y / screen.y - t1.y / screen.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Computed from the values at the pinch's start rather than from the last frame, so errors
    // don't add up. Spreading the fingers zooms in: with a speed of 5, going from 0.2 to 0.5 of
    // the screen takes 1.5 off the starting zoom.
    _zoom = _zoomBaseValue - _zoomSpeed * (d - _zoomBaseDistance);
    _root.SetPosition(_zoomPositionInWorld - CameraScreenPositionToWorldPosition(_zoomPositionOnScreen) +
                      _moveRootBasePosition);
  } else if (_moving) {
    const Engine::Vec2 p = PointerPosition();
    // The root moves against the pointer, so the ground appears to follow the finger.
    _root.SetPosition({_moveRootBasePosition.x - (p.x - _moveInputBaseScreenPosition.x) * _moveBaseDirection.x,
                       _moveRootBasePosition.y - (p.y - _moveInputBaseScreenPosition.y) * _moveBaseDirection.y,
                       _moveRootBasePosition.z});
  }
  // Runs after every input above has had its say, so the camera below only ever eases toward
  // limited values.
  AdjustBounds();

  float& size = _camera->orthographicSize;
  // Easing by a fraction only approaches the goal, so the last hundredth is closed in one step.
  if (std::fabs(size - _zoom) < 0.01f) {
    size = _zoom;
  } else {
    // Capped at 1 so that a long frame lands on the goal instead of overshooting: a smoothing of
    // 10 over 0.25 s would otherwise give 2.5.
    const float t = std::clamp(_zoomSmooth * dt, 0.0f, 1.0f);
    size = size + (_zoom - size) * t;
  }

  const Engine::Vec3 target = _target.position();
  // Offsets shorter than about 0.00001 units are ignored (the test compares squares). The
  // smoothing time has a small floor, so it stays above zero even when the frame time is zero.
  const Engine::Vec3 offset = target - _camera->position;
  if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z >= 1e-10f)
    _camera->position = SmoothStep(_camera->position, target, std::max(_moveSmooth * dt, 0.0001f), dt);
  // The rig never turns, so the camera keeps its rotation.

  if (_building && _movingBuilding) {
    spdlog::debug("0-----0");
    // Done after the camera has moved, so the pointer's world point matches the view of this
    // frame.
    if (Building* placing = Building::buildInstanse())
      placing->UpdateGridPosition(_buildBasePosition, CameraScreenPositionToWorldPosition(PointerPosition()));
  }
  if (_replacing && _replacingBuilding) {
    spdlog::debug(">>>");
    if (Building* selected = Building::selectedInstanse()) {
      selected->UpdateGridPosition(_replaceBasePosition, CameraScreenPositionToWorldPosition(PointerPosition()));
      if (BuildGrid* grid = Grid()) grid->RefreshBuildings();
    }
  }
  planDownLeft = CameraScreenPositionToWorldPosition({0.0f, 0.0f});
  planTopRight = CameraScreenPositionToWorldPosition(screen);
}

// ---------------------------------------------------------------------------
// Press, drag, pinch

void CameraController::MoveStarted(bool uiTook) {
  Engine::Widget* panel = panelRectTransform.get();
  // Worked out before any early return, so it describes the latest press even when that press is
  // refused. It uses the raw mouse position, not the flipped one.
  面滚 = panel && panel->activeInHierarchy() && panel->ScreenRect().Contains(app().input().mousePosition());
  if (_zooming || !AnyWorldScreenShown()) return;
  if (Seams::Shown<Seams::SettingsWindow>() || Seams::Shown<Seams::UpgradeWindow>() ||
      Seams::Shown<Seams::InfoPanel>() || Seams::Shown<Seams::StoreWindow>() ||
      Seams::Shown<Seams::BattleReportsWindow>() || 面滚)
    return;
  const Engine::Vec2 pointer = PointerPosition();
  if (Seams::Shown<Seams::WarLayoutView>() && (uiTook || IsScreenPointOverUI(pointer))) return;
  const BuildGrid* grid = Grid();
  bool dragging = false;
  if (_building) {
    // The world point of the press is kept because UpdateGridPosition is given both the start and
    // the present point of the drag.
    _buildBasePosition = CameraScreenPositionToWorldPosition(pointer);
    Building* placing = Building::buildInstanse();
    if (placing && grid) {
      const Engine::Cell cell = grid->WorldToCell(_buildBasePosition);
      if (BuildGrid::IsGridPositionIsOnBuilding(cell, placing->currentX(), placing->currentY(), placing->rows(),
                                                placing->columns())) {
        placing->StartMovingOnGrid();
        _movingBuilding = true;
        dragging = true;
      }
    }
  }
  Building* selected = Building::selectedInstanse();
  // Obstacles, scouted buildings and buildings whose database id is still 0 can be selected but
  // not dragged.
  if (selected && selected->id != Data::BuildingID::obstacle && !selected->scout() && selected->databaseID() > 0) {
    _replaceBasePosition = CameraScreenPositionToWorldPosition(pointer);
    if (grid) {
      const Engine::Cell cell = grid->WorldToCell(_replaceBasePosition);
      if (BuildGrid::IsGridPositionIsOnBuilding(cell, selected->currentX(), selected->currentY(), selected->rows(),
                                                selected->columns())) {
        _replacing = true;
        _replacingBuilding = true;
        selected->StartMovingOnGrid();
        dragging = true;
      }
    }
  }
  // The view pans only when neither the building being placed nor the selected one took the press.
  if (!dragging) {
    _moveRootBasePosition = _root.position();
    aaa = true;
    _moving = true;
    const Engine::Vec2 screen = Screen();
    const float size = _camera ? _camera->orthographicSize : 0.0f;
    // World units per pixel, fixed for the whole drag. With size 5, aspect 2 and a 1000 by 500
    // screen both are 0.02, so dragging 100 pixels right moves the root 2 units left.
    _moveBaseDirection = {size * Aspect() * 2.0f / screen.x, 2.0f * size / screen.y};
  }
  spdlog::debug("有再事实移动吗");
}

// Releasing a dragged selected building passes it to SaveLocation, while the building being placed
// merely stops following the pointer.
void CameraController::MoveCanceled() {
  _movingBuilding = false;
  _moving = false;
  if (_replacingBuilding) {
    _replacingBuilding = false;
    if (Building* selected = Building::selectedInstanse()) selected->SaveLocation(false);
  }
  // A press released before the next Update must not leave a starting point waiting to be taken.
  aaa = false;
}

void CameraController::ZoomStarted() {
  if (!AnyWorldScreenShown()) return;
  if (Seams::Shown<Seams::ChatWindow>() || Seams::Shown<Seams::SettingsWindow>() ||
      Seams::Shown<Seams::UpgradeWindow>() || Seams::Shown<Seams::InfoPanel>() || Seams::Shown<Seams::StoreWindow>())
    return;
  const Engine::Vec2 t0 = TouchPosition(0), t1 = TouchPosition(1);
  const Engine::Vec2 screen = Screen();
  _moveRootBasePosition = _root.position();
  _zoomPositionOnScreen = {(t0.x + t1.x) * 0.5f, (t0.y + t1.y) * 0.5f};
  _zoomPositionInWorld = CameraScreenPositionToWorldPosition(_zoomPositionOnScreen);
  _zoomBaseValue = _zoom;
  _zooming = true;
  // A second finger turns a drag into a pinch; the root position saved above becomes the pinch's
  // base.
  _moving = false;
  const float dx = t0.x / screen.x - t1.x / screen.x, dy = t0.y / screen.y - t1.y / screen.y;
  // Measured as fractions of the screen, exactly as Update does, so the first pinch frame finds no
  // difference and leaves the zoom alone.
  _zoomBaseDistance = std::sqrt(dx * dx + dy * dy);
}

void CameraController::ZoomCanceled() { _zooming = false; }

// ---------------------------------------------------------------------------
// Taps

void CameraController::ClickSound() { SoundManager::Click(); }

void CameraController::ScreenClicked(bool uiTook) {
  const Engine::Vec2 pointer = PointerPosition();
  // The hit list is kept, not just the yes or no, because the home screen needs to know which
  // widget was tapped.
  const std::vector<Engine::Widget*> hits = app().ui().Raycast(ToEngineScreen(pointer));
  const bool overUi = uiTook || !hits.empty();
  const BuildGrid* grid = Grid();
  // Returns the first building in the grid's list whose footprint holds the tapped cell, or null
  // for bare ground or no grid.
  auto buildingAt = [&]() -> Building* {
    if (!grid) return nullptr;
    const Engine::Cell cell = grid->WorldToCell(CameraScreenPositionToWorldPosition(pointer));
    for (const auto& h : grid->buildings) {
      Building* b = h.get();
      if (b && BuildGrid::IsGridPositionIsOnBuilding(cell, b->currentX(), b->currentY(), b->rows(), b->columns()))
        return b;
    }
    return nullptr;
  };

  // The screens are tried in order and the first one shown handles the tap alone.
  if (Seams::Shown<Seams::Home>()) {
    Building* selected = Building::selectedInstanse();
    if (overUi) {
      if (!selected) return;
      if (Shell::scene().screens.Get<Seams::BuildingOptions>()) {
        for (Engine::Widget* hit : hits) {
          for (Seams::BuildingOptions::ButtonKind kind : Seams::BuildingOptions::kButtonOrder) {
            const Engine::Widget* button = Shell::scene().screens.Get<Seams::BuildingOptions>()->button(kind);
            if (button && button == hit) {
              // The deselecting is left to PressOptionsButton, which needs the selection in order
              // to act on it.
              PressOptionsButton(static_cast<int>(kind));
              return;
            }
          }
        }
      }
      // A tap on any other part of the UI closes the selection.
      selected->Deselected();
      return;
    }
    if (Building* b = buildingAt()) b->Selected();
    else if (selected) selected->Deselected();
    return;
  }
  if (Seams::Shown<Seams::BattleView>()) {
    // Placing needs a chosen unit or spell; a negative index means none is chosen.
    if (overUi ||
        (Shell::scene().screens.Get<Seams::BattleView>()->selectedUnit() < 0 &&
         Shell::scene().screens.Get<Seams::BattleView>()->selectedSpell() < 0) ||
        !grid)
      return;
    const Engine::Cell cell = grid->WorldToCell(CameraScreenPositionToWorldPosition(pointer));
    // Units may also be placed in a margin around the grid. The upper end is excluded: with a grid
    // of 40 and an offset of 2, cells -2 to 41 are accepted.
    const int lo = -Data::battleGridOffset, hi = Data::gridSize + Data::battleGridOffset;
    if (cell.x >= lo && cell.x < hi && cell.y >= lo && cell.y < hi)
      Shell::scene().screens.Get<Seams::BattleView>()->PlaceUnit(cell.x, cell.y);
    return;
  }
  if (Seams::Shown<Seams::WarLayoutView>() || Seams::Shown<Seams::ScoutView>()) {
    if (!overUi) {
      if (Building* b = buildingAt()) {
        b->Selected();
        return;
      }
    }
    // Reached by taps on bare ground and on the UI alike, so both clear the selection here.
    if (Building* selected = Building::selectedInstanse()) selected->Deselected();
  }
}

void CameraController::PressOptionsButton(int which) {
  using Kind = Seams::BuildingOptions::ButtonKind;
  Building* selected = Building::selectedInstanse();
  if (!selected) return;
  // The calls below may lead to the building being destroyed, so a handle is held and checked
  // again before the final Deselected.
  const Engine::Handle<Building> keep(selected);
  const Data::Building& data = selected->data();
  switch (static_cast<Kind>(which)) {
    case Kind::info:
      ClickSound();
      if (auto* screen = Shell::scene().screens.Get<Seams::InfoPanel>()) screen->OpenBuildingInfo(data.id, data.level);
      break;
    case Kind::upgrade:
      if (auto* screen = Shell::scene().screens.Get<Seams::UpgradeWindow>()) screen->Open();
      ClickSound();
      break;
    case Kind::instant: {
      Player* player = Player::instanse();
      if (!player) break;
      // The price follows the time left, counted from the player's nowTime to the end of
      // construction.
      const int seconds = Engine::ToInt(data.constructionTime.SecondsSince(player->data.nowTime));
      const int price = Data::GetInstantBuildRequiredGems(seconds);
      if (player->data.gems >= price) {
        ClickSound();
        Data::Building& record = selected->Record();
        // The record is finished locally at once, without waiting for a reply to the request sent
        // below. AdjustUI comes after the change so that it sees the new level.
        record.isConstructing = false;
        // The guard keeps the increment from overflowing a signed integer.
        if (record.level < std::numeric_limits<int>::max()) record.level += 1;
        selected->AdjustUI(true);
        selected->lastChange = LocalClockNow();
        WorldRequests::ByDatabaseId(RequestsID::INSTANTBUILD, record.databaseID);
      }
      break;
    }
    case Kind::train:
      if (auto* screen = Shell::scene().screens.Get<Seams::TrainWindow>()) screen->Open();
      ClickSound();
      break;
    case Kind::clan:
      if (auto* screen = Shell::scene().screens.Get<Seams::ClanWindow>()) screen->Open();
      ClickSound();
      break;
    case Kind::spell:
      if (auto* screen = Shell::scene().screens.Get<Seams::SpellWindow>()) screen->SetStatus(true);
      ClickSound();
      break;
    case Kind::research:
      if (auto* screen = Shell::scene().screens.Get<Seams::ResearchWindow>()) screen->SetStatus(true);
      ClickSound();
      break;
    case Kind::remove:
      // Removing goes out as an UPGRADE request carrying the building's database id.
      WorldRequests::ByDatabaseId(RequestsID::UPGRADE, data.databaseID);
      ClickSound();
      break;
    case Kind::boost:
      if (Shell::scene().screens.Get<Seams::BuildingOptions>() &&
          Shell::scene().screens.Get<Seams::BuildingOptions>()->canDo()) {
        WorldRequests::ByDatabaseId(RequestsID::BOOST, data.databaseID);
        ClickSound();
      }
      break;
  }
  // Every choice ends by deselecting, including an instant finish refused for too few gems or a
  // boost that canDo turned down.
  if (Building* still = keep.get()) still->Deselected();
}
