/*
 * Runs the placement bar, whose confirm and cancel buttons follow the building preview, and
 * carries out what they do. Confirm checks the limits, takes the price locally, sends the BUILD
 * request and hands the preview over to construction; an answer other than 1 goes to
 * PlacementRefused, which returns the price. After a wall, CheckeWall picks the next cell so that
 * walls can be placed in a chain. While the war layout editor is shown the same path runs without
 * price or limit, and further walls come from the editor's items.
 */
#include "screens/home/ui_build.h"

#include <algorithm>
#include <string>

#include <spdlog/spdlog.h>

#include "data/building_limits.h"
#include "engine/app.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "net/packet.h"
#include "shell/request_outbox.h"
#include "screens/home/ui_shop.h"
#include "screens/home/ui_shop_rules.h"
#include "screens/home/ui_shop_seams.h"
#include "shell/player.h"
#include "shell/requests_id.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "world/build_grid.h"
#include "world/building.h"
#include "world/camera_controller.h"
#include "world/ui_bar.h"

UI_Build* UI_Build::instanse() { return Shell::scene().screens.Get<UI_Build>(); }

namespace {

using Data::BuildingID;

// A single outbox, made on first use, so the sink given to SetSink is the one SendBuild goes
// through.
RequestOutbox& Outbox() {
  static RequestOutbox outbox;
  return outbox;
}

bool WarLayoutShown() { return Seams::Shown<Seams::WarLayoutView>(); }
Seams::WarLayoutPlacement* WarLayout() { return Shell::scene().screens.Get<Seams::WarLayoutPlacement>(); }

// The editor's entry of the building being placed, when the editor is shown and has one.
Seams::WarLayoutPlacement* WarPlacingItem() {
  Seams::WarLayoutPlacement* war = WarLayout();
  return WarLayoutShown() && war && war->HasPlacingItem() ? war : nullptr;
}

Data::DateTime LocalClockNow() {
  Player* player = Player::instanse();
  return player && player->localClock ? player->localClock() : LocalNow();
}

// The level-1 definition the preview was made from, when its index names one.
Data::ServerBuilding* DefinitionAt(int index) {
  Player* player = Player::instanse();
  // A negative index has to be rejected before the cast to an unsigned size. The result points
  // into the player's own list, so use it at once rather than keep it.
  if (!player || index < 0) return nullptr;
  auto& all = player->initializationData.serverBuildings;
  if (static_cast<std::size_t>(index) >= all.size()) return nullptr;
  return &all[static_cast<std::size_t>(index)];
}

// True for cells that share an edge along the chosen axis: (3, 5) and (4, 5) are horizontal
// neighbours. Equal or diagonal cells are neighbours in neither direction.
bool Neighbours(Engine::Cell a, Engine::Cell b, bool horizontal) {
  if (horizontal) return a.y == b.y && (a.x - b.x == 1 || b.x - a.x == 1);
  return a.x == b.x && (a.y - b.y == 1 || b.y - a.y == 1);
}

// Returns the inner button, while the holder around it is what gets moved and sized. StartBar and
// Update look up the children as "Button" and "Button/Label", so those names must stay in step.
Engine::Button& AddRoundButton(Engine::Widget& parent, std::string name, Engine::Color color, std::string mark) {
  auto& holder = parent.Add<Engine::Widget>(name);
  holder.SetSize({64.0f, 64.0f});
  auto& button = holder.Add<Engine::Button>("Button");
  button.Stretch();
  button.SetSprite(Engine::MakeDisc(color));
  auto& label = button.Add<Engine::Text>("Label", std::move(mark));
  label.Stretch();
  label.SetAlignment(Engine::HAlign::Center, Engine::VAlign::Middle);
  label.SetColor({255, 255, 255, 255});
  label.SetWrap(false);
  return button;
}

}  // namespace

UI_Build::UI_Build(Engine::Widget& layer) : layer_(layer) {}

UI_Build::~UI_Build() {
  Unregister();
  Shell::scene().screens.Remove<UI_Build>(*this);
}

// Builds the bar hidden; SetStatus shows it. The members keep the holders, reached through
// parent(), because positions and sizes are set on them.
void UI_Build::Awake() {
  Shell::scene().screens.Put<UI_Build>(*this);
  auto& root = layer_.Add<Engine::Widget>("UI_Build");
  root.Stretch();
  _elements = &root;
  Engine::Button& confirm = AddRoundButton(root, "Confirm", {56, 170, 72, 255}, "\xE2\x9C\x94");
  Engine::Button& cancel = AddRoundButton(root, "Cancel", {200, 60, 52, 255}, "\xE2\x9C\x96");
  buttonConfirm = confirm.parent();
  buttonCancel = cancel.parent();
  clickConfirmButton_ = &confirm;
  root.Hide();
}

// The BuildPanel role is taken only here, after Awake has built the widgets that SetStatus shows
// and hides.
void UI_Build::Start() {
  Shell::scene().screens.Put<Seams::BuildPanel>(*this);
  StartBar();
}

void UI_Build::StartBar() {
  started_ = true;
  const float h = app().ui().screenSize().y;
  // Both sides come from the screen's height, which keeps the buttons square on any aspect ratio.
  size = {height * h, height * h};
  const float zoom = CurrentZoomScale();
  for (Engine::Widget* b : {buttonConfirm.get(), buttonCancel.get()}) {
    if (!b) continue;
    b->SetAnchor({0.0f, 1.0f});  // the lower-left corner: positions are measured from there, y up
    b->SetSize({size.x * zoom, size.y * zoom});
  }
  // The listeners capture this object, so the buttons must not outlive it; OnDestroy destroys
  // their root.
  if (Engine::Button* b = clickConfirmButton_.get()) b->AddListener([this] { Confirm(); });
  if (Engine::Widget* c = buttonCancel.get())
    if (auto* b = c->Find<Engine::Button>("Button")) b->AddListener([this] { Cancel(); });
}

void UI_Build::Update() {
  Building* preview = Building::buildInstanse();
  CameraController* camera = CameraController::instanse();
  BuildGrid* grid = Shell::scene().screens.Get<BuildGrid>();
  // Nothing moves unless a preview is being placed, so the buttons keep their last position
  // between placements.
  if (!preview || !camera || !camera->isPlacingBuilding() || !grid) return;
  const float zoom = CurrentZoomScale();
  const Engine::Vec2 s{size.x / zoom, size.y / zoom};
  const Engine::Vec3 end = grid->GetEndPosition(*preview);
  const Engine::Vec3 d = camera->planDownLeft, t = camera->planTopRight;
  const float dx = t.x - d.x, dy = t.y - d.y;
  // The camera's visible plane has no extent yet, and the projection below would divide by zero.
  if (dx == 0.0f || dy == 0.0f) return;
  const Engine::Vec2 screen = app().ui().screenSize();
  // Maps the preview's end position from the visible plane to pixels from the lower-left corner.
  // With the plane spanning -10 to 10 and a 1000 pixel wide screen, x = 5 lands at 750.
  const float sx = (end.x - d.x) / dx * screen.x, sy = (end.y - d.y) / dy * screen.y;
  if (Engine::Widget* b = buttonConfirm.get()) {
    b->SetSize(s);
    // Confirm goes to the right and Cancel to the left, each by one button width plus 10 pixels:
    // for 60 pixel buttons around 750, at 820 and 680.
    SetAnchoredFromLowerLeft(*b, {sx + s.x + 10.0f, sy});
  }
  if (Engine::Widget* b = buttonCancel.get()) {
    b->SetSize(s);
    SetAnchoredFromLowerLeft(*b, {sx - s.x - 10.0f, sy});
  }
  for (Engine::Widget* b : {buttonConfirm.get(), buttonCancel.get()})
    if (b)
      if (auto* label = b->Find<Engine::Text>("Button/Label")) label->SetFontSize(s.y * 0.55f);
}

void UI_Build::OnDestroy() {
  Unregister();
  // The root hangs under the layer rather than under this object, so it has to be destroyed
  // explicitly.
  if (Engine::Widget* root = _elements.get()) root->Destroy();
}

void UI_Build::Unregister() { Shell::scene().screens.Remove<Seams::BuildPanel>(*this); }

void UI_Build::SetStatus(bool status) {
  if (Engine::Widget* root = _elements.get()) root->SetActive(status);
}

bool UI_Build::shown() const {
  const Engine::Widget* root = _elements.get();
  return root && root->activeSelf();
}

// ---------------------------------------------------------------------------

void UI_Build::Confirm() {
  Building* preview = Building::buildInstanse();
  if (!preview) return;
  Player* player = Player::instanse();
  // Read once, since it decides both whether a price is taken and which layout number is sent.
  const bool war = WarLayoutShown();
  if (!war) {
    // Tested again at the tap, because resources and building counts may have changed since the
    // preview appeared. A failure ends the placement without charging anything.
    if (!CheckLimit()) {
      Cancel();
      return;
    }
    // The price is taken before the server answers and noted on the preview, so that
    // PlacementRefused returns exactly these amounts. An index that names no definition charges
    // nothing.
    if (Data::ServerBuilding* d = DefinitionAt(preview->serverIndex()); d && player) {
      player->data.gems = ShopRules::Subtract(player->data.gems, d->requiredGems);
      player->setElixir(ShopRules::Subtract(player->elixir(), d->requiredElixir));
      player->setGold(ShopRules::Subtract(player->gold(), d->requiredGold));
      player->setDarkElixir(ShopRules::Subtract(player->darkElixir(), d->requiredDarkElixir));
      preview->placeGemCost = d->requiredGems;
      preview->placeElixirCost = d->requiredElixir;
      preview->placeGoldCost = d->requiredGold;
      preview->placeDarkElixirCost = d->requiredDarkElixir;
    }
  }
  isBuildingWall = preview->id == BuildingID::wall;
  // Any other building breaks the chain, so the next wall does not continue from an old direction.
  if (!isBuildingWall) wallsBuilt.clear();
  wallX = preview->currentX();
  wallY = preview->currentY();

  Seams::WarLayoutPlacement* warLayout = WarLayout();
  // Read before DestroyPlacingItem drops the entry; 0 stands for no editor.
  const std::int64_t placingID = warLayout ? warLayout->placingID() : 0;
  preview->lastChange = LocalClockNow();
  // Layout 2 is the war layout, 1 the ordinary base.
  SendBuild(app().services().deviceId, preview->id, preview->currentX(), preview->currentY(), war ? 2 : 1, placingID);
  // The answer arrives later, when the building may already be gone. The callback therefore holds
  // a handle, and PlacementRefused returns early on null.
  if (player)
    player->ExpectBuildAnswer([placed = Engine::Handle<Building>(preview)](int code) {
      if (code != 1) PlacementRefused(placed.get());
    });

  // Has to come before BuildConf, which calls ShowPlacingItem on an entry that is still being
  // placed.
  if (Seams::WarLayoutPlacement* item = WarPlacingItem()) item->DestroyPlacingItem();
  const bool wall = isBuildingWall;
  BuildConf();
  if (wall) {
    CheckeWall();
  } else if (SoundManager* sound = SoundManager::instanse()) {
    sound->PlaySound(sound->buildStart);
  }
}

// A missing preview or player fails the check, while a missing definition only skips the price
// part. Having exactly the required amount is enough.
bool UI_Build::CheckLimit() const {
  const Building* preview = Building::buildInstanse();
  const Player* player = Player::instanse();
  if (!preview || !player) return false;
  if (const Data::ServerBuilding* d = DefinitionAt(preview->serverIndex())) {
    if (player->data.gems < d->requiredGems) return false;
    if (player->elixir() < d->requiredElixir) return false;
    if (player->darkElixir() < d->requiredDarkElixir) return false;
    if (player->gold() < d->requiredGold) return false;
  }
  const std::optional<std::string_view> name = Data::NameOf(preview->id);
  // A kind without a name cannot be looked up in the limits, so it passes, as does one with no
  // limit for this town hall level. With a limit of 5, four standing buildings allow another and
  // five do not.
  if (!name) return true;
  const std::optional<Data::BuildingCount> limit =
      Data::GetBuildingLimits(ShopRules::TownHallLevel(player->data), *name);
  return !limit || ShopRules::CountOf(player->data, preview->id) < limit->count;
}

// Leaves placement mode, takes the preview off the grid and shows the editor's entry again. No
// price is returned because Confirm charges only after CheckLimit has passed.
void UI_Build::Cancel() {
  Building* preview = Building::buildInstanse();
  if (!preview) return;
  if (CameraController* camera = CameraController::instanse()) camera->setIsPlacingBuilding(false);
  preview->RemovedFromGrid();
  if (Seams::WarLayoutPlacement* item = WarPlacingItem()) item->ShowPlacingItem();
}

// The counterpart of Cancel: it leaves placement mode in the same way, but the preview stays and
// starts its construction.
void UI_Build::BuildConf() {
  Building* preview = Building::buildInstanse();
  if (!preview) return;
  if (CameraController* camera = CameraController::instanse()) camera->setIsPlacingBuilding(false);
  preview->BuildForFirstTimeStarted();
  if (Seams::WarLayoutPlacement* item = WarPlacingItem()) item->ShowPlacingItem();
}

void UI_Build::PlacementRefused(Building* placed) {
  BuildGrid* grid = Shell::scene().screens.Get<BuildGrid>();
  if (!placed || !grid) return;
  auto& pending = grid->unidentifiedBuildings;
  // Only while it waits: a SYNC may have rebuilt the base since.
  if (std::find(pending.begin(), pending.end(), Engine::Handle<Building>(placed)) == pending.end()) return;
  // Taking the building off the pending list also guards the refund: a second refusal for it stops
  // at the search above. It leaves the list before Destroy so that the grid does not keep a dead
  // entry.
  grid->RemoveUnidentifiedBuilding(*placed);
  // Its price comes back: the HUD shows the synced totals at the next SYNC.
  if (Player* player = Player::instanse()) {
    player->data.gems = ShopRules::Add(player->data.gems, placed->placeGemCost);
    player->setElixir(ShopRules::Add(player->elixir(), placed->placeElixirCost));
    player->setGold(ShopRules::Add(player->gold(), placed->placeGoldCost));
    player->setDarkElixir(ShopRules::Add(player->darkElixir(), placed->placeDarkElixirCost));
  }
  placed->Destroy();
  grid->RefreshBuildings();
}

void UI_Build::CheckeWall() {
  const Player* player = Player::instanse();
  const BuildGrid* grid = Shell::scene().screens.Get<BuildGrid>();
  if (!player || !grid) return;
  // Stays -1 for the ordinary base; otherwise it is the editor's item that supplies the next wall.
  int warIndex = -1;
  if (WarLayoutShown()) {
    Seams::WarLayoutPlacement* war = WarLayout();
    warIndex = war ? war->FirstWallItem() : -1;
    // No wall is left in the editor, so the chain ends here.
    if (warIndex < 0) return;
  } else {
    const std::optional<Data::BuildingCount> limit =
        Data::GetBuildingLimits(ShopRules::TownHallLevel(player->data), "wall");
    // Stops the chain at the limit. Unlike in CheckLimit, a missing limit also stops it.
    if (!limit || ShopRules::CountOf(player->data, BuildingID::wall) >= limit->count) return;
  }

  wallsBuilt.push_back({wallX, wallY});
  const Engine::Cell n = wallsBuilt.back();

  // A straight chain goes on in its direction, else turns.
  if (wallsBuilt.size() >= 2) {
    const Engine::Cell p = wallsBuilt[wallsBuilt.size() - 2];
    std::vector<Engine::Cell> tries;
    if (Neighbours(n, p, true)) {
      // The sign of d keeps the direction: from (4, 5) to (5, 5) it is 1, so (6, 5) is tried
      // first, then (5, 6) and (5, 4).
      const int d = n.x - p.x;
      tries = {{n.x + d, n.y}, {n.x, n.y + 1}, {n.x, n.y - 1}};
    } else if (Neighbours(n, p, false)) {
      const int d = n.y - p.y;
      tries = {{n.x, n.y + d}, {n.x + 1, n.y}, {n.x - 1, n.y}};
    }
    // If all three cells are taken, or the last two walls do not touch, the search goes on with
    // the standing walls.
    for (const Engine::Cell c : tries) {
      if (grid->CanPlaceBuilding(c.x, c.y, 1, 1)) {
        PlaceWall(c.x, c.y, warIndex);
        return;
      }
    }
  }

  // Next to a wall that stands already: away from it, else sideways.
  const Engine::Cell w{wallX, wallY};
  for (const Data::Building& record : player->data.buildings) {
    if (record.id != BuildingID::wall) continue;
    const Engine::Cell q = Building::GetBuildingPosition(record, 0);
    std::vector<Engine::Cell> tries;
    if (Neighbours(q, w, true)) {
      // Here d points toward the standing wall and is subtracted to move away from it. With the
      // new wall at (5, 5) and a standing one at (4, 5), d is -1 and (6, 5) is tried first.
      const int d = q.x - w.x;
      tries = {{w.x - d, w.y}, {w.x, w.y + 1}, {w.x, w.y - 1}};
    } else if (Neighbours(q, w, false)) {
      const int d = q.y - w.y;
      tries = {{w.x, w.y - d}, {w.x + 1, w.y}, {w.x - 1, w.y}};
    }
    // The first free cell ends the search; a neighbour whose cells are all blocked passes it on to
    // the next record.
    for (const Engine::Cell c : tries) {
      if (grid->CanPlaceBuilding(c.x, c.y, record.rows, record.columns)) {
        PlaceWall(c.x, c.y, warIndex);
        return;
      }
    }
  }

  // Nowhere better: the next cell along x, free or not (the bar shows whether it fits).
  PlaceWall(n.x + 1, n.y, warIndex);
}

void UI_Build::PlaceWall(int x, int y, int warIndex) {
  // Index 0 is a valid editor item, so only a negative value sends the wall through the shop.
  if (warIndex >= 0) {
    if (Seams::WarLayoutPlacement* war = WarLayout()) war->PlaceWall(warIndex, x, y);
    return;
  }
  if (UI_Shop* shop = UI_Shop::instanse()) shop->PlaceBuilding(BuildingID::wall, x, y);
}

// ---------------------------------------------------------------------------

void UI_Build::SetSink(Sink sink) { Outbox().SetSink(std::move(sink)); }

void UI_Build::SendBuild(const std::string& deviceId, Data::BuildingID id, std::int32_t x, std::int32_t y,
                         std::int32_t layout, std::int64_t placingID) {
  const std::string name(Data::NameOf(id).value_or(""));
  // The order and the integer widths of these fields form the request: four leading values, a
  // 32-bit layout, then the 64-bit placing ID. Changing a parameter's type or moving a line
  // changes what the server reads.
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::BUILD);
  packet.Write(deviceId);
  packet.Write(name);
  packet.Write(x);
  packet.Write(y);
  packet.Write(layout);
  packet.Write(placingID);
  Outbox().Send(packet);
  // The device identifier stays out of the log.
  spdlog::debug(
      "是否发送了 {{\"request\":\"BUILD\",\"building\":\"{}\",\"x\":{},\"y\":{},\"layout\":{},\"placingID\":{}}}", name,
      x, y, layout, placingID);
}
