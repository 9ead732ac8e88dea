/*
 * Runs a building object from its template to its removal: it binds server records, picks the
 * level model, counts down construction, offers collecting, and handles placing, selecting and
 * moving. Three cells carry a move: _currentX/_currentY is where it stands now, _X/_Y where the
 * drag began, and _originalX/_originalY where it returns if the move is dropped. The roles of
 * placed and selected building live in the scene's registry. Records enter through setData,
 * AdjustUI advances the state each frame, and Draw reads the result from the nodes' active flags
 * and scales.
 */
#include "world/building.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <spdlog/spdlog.h>

#include "data/settings.h"
#include "engine/app.h"
#include "engine/art.h"
#include "engine/button.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "shell/language.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/tools.h"
#include "world/build_grid.h"
#include "world/camera_controller.h"
#include "world/ui_bar.h"
#include "world/world_art.h"
#include "world/world_requests.h"
#include "world/world_seams.h"

namespace {

using Data::BuildingID;

// A clock set on the player takes precedence over the system's, so every local time stamp here
// follows the same source.
Data::DateTime LocalClockNow() {
  Player* player = Player::instanse();
  return player && player->localClock ? player->localClock() : LocalNow();
}

// This is the time held in the player's data, which construction and boost ends are compared with.
// Without a player it is a default DateTime.
Data::DateTime ServerNow() {
  Player* player = Player::instanse();
  return player ? player->data.nowTime : Data::DateTime{};
}

// A level one up, without overflowing a record's extreme value.
int NextLevel(int level) { return level == std::numeric_limits<int>::max() ? level : level + 1; }

// A template may lack any of these nodes; a missing one is simply passed over.
void Show(std::optional<BuildingNode>& node, bool on) {
  if (node) node->SetActive(on);
}

bool Active(const std::optional<BuildingNode>& node) { return node && node->active; }

bool IsMine(BuildingID id) {
  return id == BuildingID::goldmine || id == BuildingID::elixirmine || id == BuildingID::darkelixirmine;
}

// A vector too short to have a direction becomes zero instead of being divided by almost nothing.
Engine::Vec3 Normalized(Engine::Vec3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length <= 1e-5f) return {};
  return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

// Takes its own copies of the template's nodes and levels, since effects and models are switched
// on and off per building. The creation time counts as the first change, which setData compares
// with the last update sent.
Building::Building(const BuildingTemplate& source)
    : id(source.id),
      _selectEffects(source.selectEffects),
      _rangeEffects(source.rangeEffects),
      _blindRangeEffects(source.blindRangeEffects),
      _boostEffects(source.boostEffects),
      _constructionEffects(source.constructionEffects),
      _baseArea(source.baseArea),
      _levels(source.levels),
      look(source.look),
      _center(source.center) {
  lastChange = LocalClockNow();
}

// The slots are weak: a building that goes without OnDestroy empties them too.
Building::~Building() = default;

namespace {

// Role is the registry key. The building is stored as its role type and cast back to Building
// here; null means that nobody plays the role.
template <class Role>
Building* Playing() {
  Role* role = Shell::scene().screens.Peek<Role>();
  return role ? static_cast<Building*>(role) : nullptr;
}

// Null empties the role. Remove wants the object itself, so the current holder is looked up first,
// and an empty role is left as it is.
template <class Role>
void Play(Building* building) {
  Engine::ScreenRegistry& screens = Shell::scene().screens;
  if (building) {
    screens.Put<Role>(*building);
  } else if (Building* current = Playing<Role>()) {
    screens.Remove<Role>(*current);
  }
}

}  // namespace

Building* Building::buildInstanse() { return Playing<BuildingBeingPlaced>(); }
void Building::setBuildInstanse(Building* building) { Play<BuildingBeingPlaced>(building); }
Building* Building::selectedInstanse() { return Playing<BuildingSelected>(); }
void Building::setSelectedInstanse(Building* building) { Play<BuildingSelected>(building); }

BuildGrid* Building::HomeGrid() { return Shell::scene().screens.Get<BuildGrid>(); }

Engine::Vec3 Building::FootprintMiddle() const {
  if (const BuildGrid* grid = HomeGrid()) return grid->GetCenterPosition(_currentX, _currentY, _rows, _columns);
  return position;
}

// Facings and shots start from the centre node where the template has one, and from the building's
// position otherwise.
Engine::Vec3 Building::Origin() const { return _center ? NodeWorld(*_center) : position; }

Engine::Vec3 Building::shootTarget() const { return Origin(); }

// The stored value defaults to 0, so a tutorial that was never finished counts as running until
// SaveLocation writes 1. True also guarantees that the guide exists; callers use it without
// another null check.
bool Building::TutorialRunning() const {
  Seams::FirstRunGuide* guide = Shell::scene().screens.Get<Seams::FirstRunGuide>();
  return guide && guide->started() && app().preferences().GetInt("tutorial", 0) == 0;
}

// ---------------------------------------------------------------------------
// Waking, facings

float Building::FacingAngle(Engine::Vec2 v) {
  // The result is in degrees, zero at the diagonal down and to the right and growing
  // counterclockwise: right gives 45, up 135, left 225 and down 315. Both Awake and LookAt use it,
  // so their angles can be compared. A zero vector counts as down and gives 315.
  const Engine::Vec2 down{0.0f, -1.0f};
  const float root = std::sqrt((down.x * down.x + down.y * down.y) * (v.x * v.x + v.y * v.y));
  float unsignedAngle = 0.0f;
  if (root >= 1e-15f) {
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    const float cosine = std::clamp((down.x * v.x + down.y * v.y) / root, -1.0f, 1.0f);
    unsignedAngle = std::acos(cosine) * 57.29578f;
  }
  // With down as (0, -1) the cross product is just v.x: vectors to the right keep a positive
  // angle, those to the left get a negative one that is then turned up by 360.
  const float sign = down.x * v.y - down.y * v.x >= 0.0f ? 1.0f : -1.0f;
  float a = unsignedAngle * sign;
  if (a < 0.0f) a += 360.0f;
  a -= 45.0f;
  if (a < 0.0f) a += 360.0f;
  return a;
}

// Hides the effects and prepares the facings of each level that has any. The facings keep raw
// pointers into _angles and its children, so _levels and those vectors must not grow, shrink or be
// replaced afterwards.
void Building::Awake() {
  Show(_selectEffects, false);
  Show(_rangeEffects, false);
  Show(_blindRangeEffects, false);
  Show(_boostEffects, false);
  Show(_constructionEffects, false);
  const Engine::Vec3 o = Origin();
  for (Level& level : _levels) {
    if (level._angles.empty()) continue;
    level.angles.clear();
    for (BuildingNode& sprite : level._angles) {
      Angles facing;
      facing.renderer = &sprite;
      sprite.SetActive(false);
      if (!sprite.children.empty()) {
        // The first child is the muzzle and the second marks the direction. With a single child
        // the muzzle serves as both; with none the facing has no direction and the next loop skips
        // it.
        facing.muzzle = &sprite.children[0];
        facing.direction = sprite.children.size() >= 2 ? &sprite.children[1] : facing.muzzle;
      }
      level.angles.push_back(facing);
    }
    Angles* first = nullptr;
    for (Angles& facing : level.angles) {
      if (!facing.direction) continue;
      const Engine::Vec3 d = NodeWorld(*facing.direction) - o;
      Engine::Vec2 v{d.x, d.y};
      const float length = Engine::Length(v);
      v = length <= 1e-5f ? Engine::Vec2{} : Engine::Vec2{v.x / length, v.y / length};
      facing.angle = FacingAngle(v);
      // The facing with the smallest angle is shown until LookAt picks another; of equal ones the
      // first stays.
      if (!first || facing.angle < first->angle) first = &facing;
    }
    if (first) first->renderer->SetActive(true);
  }
}

// Hides every facing of the current level during the scan and then shows the closest, so an
// earlier choice does not stay visible beside it. The strict comparison keeps the earlier facing
// on a tie: for a target at 45, facings at 0 and 90 are equally far and 0 wins.
void Building::LookAt(Engine::Vec3 target) {
  if (levelIndex < 0 || levelIndex >= static_cast<int>(_levels.size())) return;
  Level& level = _levels[static_cast<std::size_t>(levelIndex)];
  if (level.angles.empty()) return;
  const Engine::Vec3 v = Normalized(target - Origin());
  _angle = FacingAngle({v.x, v.y});
  int best = -1;
  float bestDifference = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < level.angles.size(); ++i) {
    Angles& facing = level.angles[i];
    if (facing.renderer) facing.renderer->SetActive(false);
    const float difference = std::fabs(facing.angle - _angle);
    if (difference < bestDifference) {
      bestDifference = difference;
      best = static_cast<int>(i);
    }
  }
  // GetMuzzle uses this index to find the muzzle of the facing shown.
  _angleIndex = best;
  if (best >= 0)
    if (BuildingNode* sprite = level.angles[static_cast<std::size_t>(best)].renderer) sprite->SetActive(true);
}

// CheckLevel can change levelIndex without touching _angleIndex, and the new level may have fewer
// facings, so both indices are checked again here. No value means that the shown facing has no
// muzzle to fire from.
std::optional<Engine::Vec3> Building::GetMuzzle() const {
  if (levelIndex < 0 || _angleIndex < 0 || levelIndex >= static_cast<int>(_levels.size())) return std::nullopt;
  const Level& level = _levels[static_cast<std::size_t>(levelIndex)];
  if (level.angles.empty() || _angleIndex >= static_cast<int>(level.angles.size())) return std::nullopt;
  const Angles& facing = level.angles[static_cast<std::size_t>(_angleIndex)];
  if (!facing.muzzle) return std::nullopt;
  return NodeWorld(*facing.muzzle);
}

UI_Projectile* Building::GetProjectile() const {
  if (levelIndex < 0 || levelIndex >= static_cast<int>(_levels.size())) return nullptr;
  return _levels[static_cast<std::size_t>(levelIndex)].projectile;
}

// ---------------------------------------------------------------------------
// Binding

bool Building::setData(const Data::Building& record) {
  Player* player = Player::instanse();
  // On the home screen, an answer to an update sent before this building's last change may not
  // know of that change, so the record is refused and false returned.
  if (player && lastChange >= player->lastUpdateSent && Seams::Shown<Seams::Home>()) return false;
  // AdjustUI raises the level itself when construction ends. A record still carrying the old level
  // would take that back, so a lower level is refused.
  if (record.level < _data.level) return false;
  _data = record;
  DataSet();
  return true;
}

void Building::DataSet() {
  Player* player = Player::instanse();
  // Stamped with the player's last update and not with the clock, so that taking over a record
  // does not pass for a fresh local change in setData.
  lastChange = player ? player->lastUpdate : LocalClockNow();
  // The scale carries the radius: Draw reads localScale.x as the ring's radius in cells. The blind
  // range is scaled only for a building that has a range at all.
  if (_rangeEffects && _data.radius > 0.0f) {
    _rangeEffects->localScale = {_data.radius, _data.radius, _rangeEffects->localScale.z};
    if (_data.blindRange > 0.0f && _blindRangeEffects)
      _blindRangeEffects->localScale = {_data.blindRange, _data.blindRange, _blindRangeEffects->localScale.z};
  }
}

// ---------------------------------------------------------------------------
// Level model and walls

void Building::CheckLevel() {
  if (_levels.empty()) return;
  // Stays the choice when no model matches. A building of level 12 whose models end at 10 shows
  // the last entry in the list.
  levelIndex = static_cast<int>(_levels.size()) - 1;
  for (std::size_t i = 0; i < _levels.size(); ++i) {
    // A building under its first construction has level 0 and borrows the model of level 1.
    if (_levels[i].level == _data.level || (_levels[i].level == 1 && _data.level == 0)) {
      levelIndex = static_cast<int>(i);
      break;
    }
  }
  for (std::size_t i = 0; i < _levels.size(); ++i)
    if (_levels[i].elements) _levels[i].elements->SetActive(static_cast<int>(i) == levelIndex);
  // Comes last, because CheckWall works on the level just chosen.
  if (id == BuildingID::wall) CheckWall();
}

// Looks at the neighbours at x + 1 and y + 1 alone, so a joint is drawn by just one of the two
// walls. With walls at (5, 5) and (6, 5), the first shows its left piece and the second, seeing
// nobody, its centre. A new neighbour shows only when this runs again, which RefreshBuildings does
// for the whole base.
void Building::CheckWall() {
  if (levelIndex < 0 || levelIndex >= static_cast<int>(_levels.size())) return;
  Level& level = _levels[static_cast<std::size_t>(levelIndex)];
  if (!level.elements || !level.wall) return;
  bool left = false, back = false;
  if (const BuildGrid* grid = HomeGrid()) {
    for (const auto& h : grid->buildings) {
      const Building* b = h.get();
      if (!b || b->id != BuildingID::wall) continue;
      if (b->currentX() == _currentX + 1 && b->currentY() == _currentY) left = true;
      if (b->currentX() == _currentX && b->currentY() == _currentY + 1) back = true;
    }
  }
  Wall& wall = *level.wall;
  Show(wall.left, left);
  Show(wall.back, back);
  Show(wall.center, !left && !back);
}

// ---------------------------------------------------------------------------
// Per frame

void Building::Update() { AdjustUI(false); }

// Maps the footprint's far corner linearly from the camera's plan rectangle to the screen. With a
// plan from -10 to 10, a corner at 5 on a screen 1000 wide lands at 15 / 20 * 1000 = 750.
std::optional<Engine::Vec2> Building::AnchorScreenPoint() const {
  const BuildGrid* grid = HomeGrid();
  const CameraController* camera = CameraController::instanse();
  if (!grid || !camera) return std::nullopt;
  const Engine::Vec3 w = grid->GetEndPosition(*this);
  const Engine::Vec3 d = camera->planDownLeft, t = camera->planTopRight;
  const float dx = t.x - d.x, dy = t.y - d.y;
  // A plan without width or height cannot be divided by; callers then leave their widget where it
  // is.
  if (dx == 0.0f || dy == 0.0f) return std::nullopt;
  const Engine::Vec2 screen = app().camera().screenSize;
  return Engine::Vec2{(w.x - d.x) / dx * screen.x, (w.y - d.y) / dy * screen.y};
}

// Brings button, bar and effects in line with the record and the time. RefreshBuildings passes
// true to choose the model again as well; the call made every frame passes false and skips that
// work.
void Building::AdjustUI(bool checkLevel) {
  if (checkLevel) CheckLevel();

  if (UI_Button* button = collectButton.get(); button && !_scout) {
    // During the timeout the button is neither shown nor moved. Once the timer has run out, one
    // more pass clears the flag, and the pass after that goes back to the normal test.
    if (collectTimeout) {
      if (collectTimer > 0.0f) collectTimer -= app().time().deltaTime;
      else collectTimeout = false;
    } else {
      if (IsMine(id)) {
        // Without a player both total and capacity stay 0, so total < capacity fails and the
        // button is hidden.
        Player* player = Player::instanse();
        int stored = 0, minimum = 0, total = 0, capacity = 0;
        switch (id) {
          case BuildingID::goldmine:
            stored = _data.goldStorage;
            minimum = Data::minGoldCollect;
            if (player) total = player->gold(), capacity = player->maxGold();
            break;
          case BuildingID::elixirmine:
            stored = _data.elixirStorage;
            minimum = Data::minElixirCollect;
            if (player) total = player->elixir(), capacity = player->maxElixir();
            break;
          default:
            stored = _data.darkStorage;
            minimum = Data::minDarkElixirCollect;
            if (player) total = player->darkElixir(), capacity = player->maxDarkElixir();
            break;
        }
        // A full store hides the button too: with total equal to capacity there is no room for
        // what would be collected.
        button->SetActive(stored >= minimum && !collecting && !_data.isConstructing && total < capacity);
      }
      if (std::optional<Engine::Vec2> p = AnchorScreenPoint()) button->SetAnchoredPosition(*p);
    }
  }

  const Data::DateTime now = ServerNow();
  // A build time of zero or less is left out, as the bar's fill divides by it.
  const bool timed = _data.isConstructing && _data.buildTime > 0;
  if (_boostEffects) _boostEffects->SetActive(_data.boost > now);
  bool finished = false;
  bool running = false;
  if (timed) {
    // An end time already reached gives 0 and not a negative rest, and so leads to the finished
    // branch.
    const double secondsLeft = now < _data.constructionTime ? _data.constructionTime.SecondsSince(now) : 0.0;
    if (secondsLeft <= 0.0) {
      finished = true;
      // Clearing the flag makes this branch run once per construction. The level goes up without
      // waiting for the server, the new lastChange holds off answers to earlier requests, and the
      // sync asks for a current record. The model follows at the next CheckLevel.
      _data.isConstructing = false;
      _data.level = NextLevel(_data.level);
      lastChange = LocalClockNow();
      if (Player* player = Player::instanse()) player->RushSyncRequest();
    } else {
      running = true;
      // With 90 of 120 seconds left the fill is 0.25, step 128 of 512. At 89.9 seconds it is 128.4
      // steps, rounded down to 128, and the bar does not change.
      if (UI_Bar* bar = buildBar.get()) {
        if (!bar->texts.empty())
          if (Engine::Text* text = bar->texts.front().get())
            text->SetText(Tools::SecondsToTimeFormat(std::chrono::duration<double>(secondsLeft)));
        // In steps finer than a pixel of the bar, so that a still base is a
        // still screen between them and is not drawn again every frame.
        if (Engine::Image* fill = bar->bar.get())
          fill->SetFillAmount(
              static_cast<float>(std::floor(std::fabs(1.0 - secondsLeft / _data.buildTime) * 512.0) / 512.0));
        // The collect button sits on the anchor itself, so the bar goes 30 units above it.
        if (std::optional<Engine::Vec2> p = AnchorScreenPoint()) bar->SetAnchoredPosition({p->x, p->y + 30.0f});
      }
    }
  }
  // Stands outside the branch above, so that the bar also goes when construction ends or a new
  // record stops it.
  if (UI_Bar* bar = buildBar.get()) bar->SetActive(running);
  Show(_constructionEffects, timed && !finished);
}

// ---------------------------------------------------------------------------
// Collecting

void Building::Collect() {
  // Hides the button at once and sets both flags before the request goes out, so the next AdjustUI
  // does not bring it back. The timeout lasts 60 seconds of frame time; after it, collecting must
  // also be false before the button can show.
  if (UI_Button* button = collectButton.get()) button->Hide();
  collectTimeout = true;
  collecting = true;
  collectTimer = 60.0f;
  WorldRequests::Collect(_data.databaseID);
  if (SoundManager* sound = SoundManager::instanse()) {
    if (id == BuildingID::goldmine) sound->PlaySound(sound->goldCollect);
    else if (id == BuildingID::elixirmine) sound->PlaySound(sound->elixirCollect);
  }
}

// ---------------------------------------------------------------------------
// Placing and moving

void Building::PlacedOnGrid(int x, int y, bool notMovingIntended, bool) {
  // Setting all three cells to the same place means that no move is pending. They must be set
  // before the calls below: SetBaseColor tests the current cell, and CheckLevel compares it with
  // the neighbouring walls.
  if (UI_Button* button = collectButton.get()) button->Hide();
  _currentX = _X = _originalX = x;
  _currentY = _Y = _originalY = y;
  SetPosition(x, y);
  if (!notMovingIntended) SetBaseColor();
  else if (_baseArea) _baseArea->SetActive(false);
  CheckLevel();
}

void Building::SetPosition(int x, int y) {
  if (const BuildGrid* grid = HomeGrid()) position = grid->CellToWorld(x, y);
}

// Green means that the current cell can be taken, red that it cannot. Without a grid nothing is
// placeable. The colour is kept even while the plate is hidden, ready for when it is shown.
void Building::SetBaseColor() {
  const BuildGrid* grid = HomeGrid();
  const bool placeable = grid && grid->CanPlaceBuilding(*this);
  // Another building's colour (a SYNC refreshing the base) says nothing
  // about whether the preview may be confirmed.
  if (buildInstanse() == this)
    if (Seams::BuildPanel* build = Shell::scene().screens.Get<Seams::BuildPanel>())
      if (Engine::Button* confirm = build->clickConfirmButton()) confirm->SetInteractable(placeable);
  if (_baseArea) _baseArea->color = placeable ? Engine::Color{0, 255, 0, 255} : Engine::Color{255, 0, 0, 255};
}

// Later drag offsets are counted from this cell, and SaveLocation compares with it to tell whether
// the building has moved.
void Building::StartMovingOnGrid() {
  _X = _currentX;
  _Y = _currentY;
}

// Adds the drag's offset to the world position of its start cell, so the building moves along with
// the pointer instead of jumping under it. In the home layout, an offset of (0.5, 0.25) from (10,
// 10) is one step along x, to (11, 10). The cell is not clamped: outside the grid it is kept and
// the plate turns red.
void Building::UpdateGridPosition(Engine::Vec3 basePosition, Engine::Vec3 currentPosition) {
  const BuildGrid* grid = HomeGrid();
  if (!grid) return;
  const Engine::Vec3 start = grid->CellToWorld(_X, _Y);
  const Engine::Cell cell = grid->WorldToCell(currentPosition - basePosition + start);
  _currentX = cell.x;
  _currentY = cell.y;
  SetPosition(cell.x, cell.y);
  // The plate appears once the building has left its start cell, and dragging it back does not
  // hide it again.
  if ((cell.x != _X || cell.y != _Y) && _baseArea) _baseArea->SetActive(true);
  SetBaseColor();
}

// Drops a preview. The role, the panel and the camera are released first, and Destroy comes last
// because nothing may use the building after it.
void Building::RemovedFromGrid() {
  setBuildInstanse(nullptr);
  if (Seams::BuildPanel* build = Shell::scene().screens.Get<Seams::BuildPanel>()) build->SetStatus(false);
  if (CameraController* camera = CameraController::instanse()) camera->setIsPlacingBuilding(false);
  Destroy();
}

void Building::BuildForFirstTimeStarted() {
  if (_constructionEffects && Seams::Shown<Seams::WarLayoutView>() && _data.buildTime > 0)
    _constructionEffects->SetActive(true);
  // Read before the role is emptied below. In the list of unidentified buildings it holds its
  // cells against other placements and can be found by kind and cell.
  Building* placing = buildInstanse();
  if (BuildGrid* grid = HomeGrid(); grid && placing) grid->AddUnidentifiedBuilding(*placing);
  setBuildInstanse(nullptr);
  if (Seams::BuildPanel* build = Shell::scene().screens.Get<Seams::BuildPanel>()) build->SetStatus(false);
  if (CameraController* camera = CameraController::instanse()) camera->setIsPlacingBuilding(false);
  if (_baseArea) _baseArea->SetActive(false);
}

// ---------------------------------------------------------------------------
// Selection

void Building::Selected() {
  Building* selected = selectedInstanse();
  if (selected == this) return;
  // The old selection has to go first: its Deselected hides the label and the options, which would
  // otherwise undo what is shown for this building further down.
  if (selected) selected->Deselected();
  if (TutorialRunning()) Shell::scene().screens.Get<Seams::FirstRunGuide>()->ExcuteStep(3);
  if (_rangeEffects && _data.radius > 0.0f) {
    _rangeEffects->SetActive(true);
    Show(_blindRangeEffects, true);
  }
  setSelectedInstanse(this);
  if (Seams::SelectedBuildingLabel* label = Shell::scene().screens.Get<Seams::SelectedBuildingLabel>())
    label->Show(Language::instanse().GetBuildingName(id, _data.level));
  // A scouted building shows its name and range but gets no options, and its return cell is not
  // recorded since it is not moved.
  if (_scout) return;
  Show(_selectEffects, true);
  // Deselected compares with this cell to notice a move that is still open.
  _originalX = _currentX;
  _originalY = _currentY;
  if (Seams::BuildingOptions* options = Shell::scene().screens.Get<Seams::BuildingOptions>()) options->SetStatus(true);
}

void Building::Deselected() {
  Show(_rangeEffects, false);
  Show(_blindRangeEffects, false);
  if (Seams::SelectedBuildingLabel* label = Shell::scene().screens.Get<Seams::SelectedBuildingLabel>()) label->Hide();
  if (!_scout) {
    if (Seams::BuildingOptions* options = Shell::scene().screens.Get<Seams::BuildingOptions>())
      options->SetStatus(false);
    if (CameraController* camera = CameraController::instanse()) camera->setIsReplacingBuilding(false);
    // Still away from the cell it had when selected: the move is sent if it fits, and undone
    // otherwise.
    if (_currentX != _originalX || _currentY != _originalY) SaveLocation(true);
    Show(_selectEffects, false);
  }
  // The role may already belong to another building, which must keep it.
  if (selectedInstanse() == this) setSelectedInstanse(nullptr);
}

// Sends the current cell to the server when it is free and differs from the drag's start.
// Otherwise resetIfNot decides whether the building goes back or stays where it is for further
// dragging.
void Building::SaveLocation(bool resetIfNot) {
  // The first save ends the tutorial for good, as the value is stored in the preferences.
  if (TutorialRunning()) {
    Shell::scene().screens.Get<Seams::FirstRunGuide>()->HideAllSteps();
    app().preferences().SetInt("tutorial", 1);
  }
  const BuildGrid* grid = HomeGrid();
  const bool placeable = grid && grid->CanPlaceBuilding(*this);
  if (placeable && (_currentX != _X || _currentY != _Y)) {
    waitingReplaceResponse = true;
    const int layout = Seams::Shown<Seams::WarLayoutView>() ? 2 : 1;
    WorldRequests::Replace(_databaseID, _currentX, _currentY, layout);
    // Kept as the place to fall back to while the answer is outstanding, because _originalX and
    // _originalY still hold the older cell.
    savedCell_ = Engine::Cell{_currentX, _currentY};
    if (_baseArea) _baseArea->SetActive(false);
    return;
  }
  if (resetIfNot) {
    // With no request under way, the original cell is still the valid one.
    if (!waitingReplaceResponse) {
      PlacedOnGrid(_originalX, _originalY, false, false);
    } else if (!placeable && savedCell_) {
      // The server has the cell sent last; an unplaceable spot would leave
      // the building over another one until the scene is made again.
      PlacedOnGrid(savedCell_->x, savedCell_->y, false, false);
    }
    // PlacedOnGrid was called with false, which colours the plate but does not hide it.
    if (_baseArea) _baseArea->SetActive(false);
    return;
  }
  // Back on its original cell the building needs no plate. Anywhere else the plate stays to show
  // whether the spot is free.
  if (_currentX == _originalX && _currentY == _originalY && _baseArea) _baseArea->SetActive(false);
}

// Layout 0 stands for the one on screen now. 2 reads the war position, and any other value the
// home position.
Engine::Cell Building::GetBuildingPosition(const Data::Building& building, int layout) {
  if (layout == 0) layout = Seams::Shown<Seams::WarLayoutView>() ? 2 : 1;
  if (layout == 2) return {building.warX, building.warY};
  return {building.x, building.y};
}

// ---------------------------------------------------------------------------
// Lifetime

void Building::OnDestroy() {
  // The bars and the button are separate objects and would outlive the building on screen.
  if (UI_Bar* bar = buildBar.get()) bar->Destroy();
  if (UI_Button* button = collectButton.get()) button->Destroy();
  if (UI_Bar* bar = healthBar.get()) bar->Destroy();
  // Both roles are given up here, whichever of them it held, so that nobody finds a destroyed
  // building through them.
  Shell::scene().screens.Remove<BuildingBeingPlaced>(*this);
  Shell::scene().screens.Remove<BuildingSelected>(*this);
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

struct Footprint {
  Engine::Vec2 corners[4];  // bottom, right, top, left on screen
};

// The corners go round the footprint in order, starting at its lowest cell corner. Quad, Outline
// and Box receive them in this order.
Footprint Project(const Engine::Camera& camera, const BuildGrid& grid, float x0, float y0, float x1, float y1) {
  auto at = [&](float x, float y) { return camera.WorldToScreen(grid.grid.CellToWorld(x, y)); };
  return {{at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)}};
}

// The circle is computed in cells and only then projected, so it lies flat on the ground and
// appears as an ellipse on screen.
std::vector<Engine::Vec2> IsoCircle(const Engine::Camera& camera, const BuildGrid& grid, float cx, float cy, float r) {
  std::vector<Engine::Vec2> points;
  constexpr int kSegments = 48;
  for (int i = 0; i < kSegments; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kSegments;
    points.push_back(camera.WorldToScreen(grid.grid.CellToWorld(cx + std::cos(a) * r, cy + std::sin(a) * r)));
  }
  return points;
}

void Ring(WorldArt::Batch& batch, const Engine::Camera& camera, const BuildGrid& grid, float cx, float cy, float r,
          float width, Engine::Color color) {
  // A radius of zero or less draws nothing. One smaller than the width gets an inner radius of 0
  // and becomes a filled disc.
  if (r <= 0.0f) return;
  batch.Band(IsoCircle(camera, grid, cx, cy, r), IsoCircle(camera, grid, cx, cy, std::max(0.0f, r - width)), color);
}

}  // namespace

Building::RoofLabel Building::LabelOnRoof(const Engine::Camera& camera, const BuildGrid& grid) const {
  // A size below 1 is treated as one cell, so the label and the body keep a usable extent.
  const float c = static_cast<float>(std::max(_columns, 1)), r = static_cast<float>(std::max(_rows, 1));
  const float mx = static_cast<float>(_currentX) + c * 0.5f, my = static_cast<float>(_currentY) + r * 0.5f;
  // The orthographic size is half the view's height in world units. A screen 1080 high with size
  // 10 gives 54 pixels per unit, and a cell 1 unit wide is then 54 pixels wide.
  const float ppu = camera.screenSize.y / (2.0f * std::max(camera.orthographicSize, 1e-3f));
  const float cellPx = ppu * grid.grid.cellSize.x;
  const Level* level = levelIndex >= 0 && levelIndex < static_cast<int>(_levels.size())
                           ? &_levels[static_cast<std::size_t>(levelIndex)]
                           : nullptr;
  const bool model = level && level->elements && level->elements->active;
  RoofLabel place;
  place.middle = camera.WorldToScreen(grid.grid.CellToWorld(mx, my));
  if (model && level->wall) place.middle.y -= look.height * cellPx;  // no label: the wall's top
  else if (model)
    place.middle.y -= (look.height + look.heightPerLevel * static_cast<float>(std::max(_data.level, 0))) * cellPx;
  // With cells of 54 pixels, a 3 by 3 building gets 54 * 3 * 0.2 = 32.4. The limits keep the text
  // readable far out and modest close up.
  place.size = std::clamp(cellPx * std::min(c, r) * 0.2f, 10.0f, 40.0f);
  // Level 0 gets no label, nor does a building whose shorter side is 24 pixels or less on screen.
  place.shown = model && !level->wall && _data.level > 0 && cellPx * std::min(c, r) > 24.0f;
  return place;
}

// Layers go into the batch from the ground up: plate, selection, ranges, body, then the boost
// ring. Nothing here changes the building; what is visible depends on flags that the other methods
// have set.
void Building::Draw(Engine::Renderer& renderer, const Engine::Camera& camera, const BuildGrid& grid) const {
  const float x0 = static_cast<float>(_currentX), y0 = static_cast<float>(_currentY);
  const float c = static_cast<float>(std::max(_columns, 1)), r = static_cast<float>(std::max(_rows, 1));
  const float mx = x0 + c * 0.5f, my = y0 + r * 0.5f;
  const float ppu = camera.screenSize.y / (2.0f * std::max(camera.orthographicSize, 1e-3f));
  const float cellPx = ppu * grid.grid.cellSize.x;  // a cell's width on screen
  WorldArt::Batch batch;

  if (_baseArea && _baseArea->active) {
    Engine::Color plate = _baseArea->color;
    plate.a = 140;
    const Footprint f = Project(camera, grid, x0, y0, x0 + c, y0 + r);
    batch.Quad(f.corners[0], f.corners[1], f.corners[2], f.corners[3], plate);
    batch.Outline(f.corners, 2.0f, Engine::Color{plate.r, plate.g, plate.b, 230});
  }
  if (Active(_selectEffects)) {
    const Footprint f = Project(camera, grid, x0 - 0.15f, y0 - 0.15f, x0 + c + 0.15f, y0 + r + 0.15f);
    batch.Outline(f.corners, std::max(2.0f, cellPx * 0.05f), {255, 255, 255, 235});
  }
  if (Active(_rangeEffects))
    Ring(batch, camera, grid, mx, my, _rangeEffects->localScale.x, 0.12f, {255, 255, 255, 170});
  if (Active(_blindRangeEffects))
    Ring(batch, camera, grid, mx, my, _blindRangeEffects->localScale.x, 0.08f, {255, 120, 100, 170});

  const Level* level = levelIndex >= 0 && levelIndex < static_cast<int>(_levels.size())
                           ? &_levels[static_cast<std::size_t>(levelIndex)]
                           : nullptr;
  const bool model = level && level->elements && level->elements->active;
  // Taken from the effect node and not from the record, so a building is also drawn as under
  // construction where BuildForFirstTimeStarted switched the effect on.
  const bool constructing = Active(_constructionEffects);
  Engine::Color color = look.color;
  if (constructing) color = Engine::Art::Shade(color, 0.8f);
  const float lift = (look.height + look.heightPerLevel * static_cast<float>(std::max(_data.level, 0))) * cellPx;
  Engine::Vec2 roof{};
  if (model && level->wall) {
    // Leaves the level out, so neighbouring walls with the same look meet at one height even when
    // their levels differ.
    const float wallLift = look.height * cellPx;
    const Wall& wall = *level->wall;
    // The wall is 0.44 cells thick in the middle of its cell. A joining piece runs on to 1.72, the
    // far side of the neighbour's post, and leaves no gap between the two.
    const float a = 0.28f, b = 0.72f;
    auto piece = [&](float px0, float py0, float px1, float py1) {
      batch.Box(Project(camera, grid, x0 + px0, y0 + py0, x0 + px1, y0 + py1).corners, wallLift, color);
    };
    // Back piece first: it lies farther up the screen than the left one.
    if (wall.back && wall.back->active) piece(a, a, b, 1.0f + b);
    if (wall.left && wall.left->active) piece(a, a, 1.0f + b, b);
    if (wall.center && wall.center->active) piece(a, a, b, b);
    roof = camera.WorldToScreen(grid.grid.CellToWorld(mx, my));
  } else if (model) {
    // At most a quarter of the shorter side is taken off at each edge, so half of it always
    // remains: a building one cell wide keeps at least 0.5.
    const float inset = std::min(look.inset, std::min(c, r) * 0.25f);
    const Footprint f = Project(camera, grid, x0 + inset, y0 + inset, x0 + c - inset, y0 + r - inset);
    batch.Box(f.corners, lift, color);
    // Screen y grows downward, so the roof is the footprint shifted by a negative lift.
    const Engine::Vec2 up{0.0f, -lift};
    const Engine::Vec2 roofCorners[4] = {f.corners[0] + up, f.corners[1] + up, f.corners[2] + up, f.corners[3] + up};
    batch.Outline(roofCorners, std::max(1.0f, cellPx * 0.025f), Engine::Art::Shade(color, 0.6f));
    if (constructing) batch.Outline(roofCorners, std::max(2.0f, cellPx * 0.06f), {255, 170, 30, 255});
    roof = camera.WorldToScreen(grid.grid.CellToWorld(mx, my)) + up;
    // The facing shown: a barrel from the roof's middle.
    for (const Angles& facing : level->angles) {
      if (!facing.renderer || !facing.renderer->active || !facing.direction) continue;
      const Engine::Vec3 o = Origin(), d = NodeWorld(*facing.direction);
      const Engine::Vec2 so = camera.WorldToScreen(o), sd = camera.WorldToScreen(d);
      Engine::Vec2 dir = sd - so;
      const float len = Engine::Length(dir);
      // The two points can fall together on screen, and then there is no direction to divide by.
      if (len < 1e-3f) continue;
      dir = dir * (1.0f / len);
      // For a 3 by 3 building with cells of 54 pixels the barrel is 3 * 54 * 0.42, about 68 pixels
      // long, and n, at right angles to it, gives half its width.
      const float reach = std::min(c, r) * cellPx * 0.42f, half = std::max(2.0f, cellPx * 0.08f);
      const Engine::Vec2 n{-dir.y * half, dir.x * half};
      const Engine::Vec2 tip = roof + dir * reach;
      batch.Quad(roof + n, tip + n, tip - n, roof - n, {40, 40, 48, 255});
    }
  }
  if (Active(_boostEffects)) Ring(batch, camera, grid, mx, my, std::min(c, r) * 0.55f, 0.1f, {90, 230, 255, 220});
  // The label goes straight to the renderer, so the batch must be flushed first or the body would
  // cover it.
  batch.Flush(renderer);

  // The level on the roof.
  if (const RoofLabel place = LabelOnRoof(camera, grid); place.shown) {
    std::string label =
        look.letters.empty() ? std::to_string(_data.level) : look.letters + " " + std::to_string(_data.level);
    const float size = place.size;
    const Engine::Vec2 at = place.middle;
    const Engine::Vec2 m = renderer.MeasureText(label, size);
    // Centred on the roof point, with 0.3 of the text size as a margin on each side.
    const Engine::Rect box{at.x - m.x * 0.5f - size * 0.3f, at.y - size * 0.65f, m.x + size * 0.6f, size * 1.3f};
    Engine::Art::RoundedRect(renderer, box, size * 0.3f, {20, 24, 32, 190});
    Engine::TextStyle style;
    style.size = size;
    style.color = {255, 255, 255, 255};
    style.halign = Engine::HAlign::Center;
    style.valign = Engine::VAlign::Middle;
    style.wrap = false;
    renderer.DrawText(box, label, style);
  }
}
