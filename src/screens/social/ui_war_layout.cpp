/*
 * Edits the war arrangement on the grid shared with the home base. Records with war cells become
 * Building objects on the grid, the others become list items. StartPlacing turns an item into a
 * preview and hides the item; the placing-item methods then remove it or bring it back when the
 * placement ends. DataSynced matches the grid to newer records without rebuilding it. Since grid
 * and placement are shared, Back must cancel and clear here before the HUD takes over.
 */
#include "screens/social/ui_war_layout.h"

#include <string>

#include "data/enums.h"
#include "engine/app.h"
#include "engine/layout_group.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "screens/home/ui_build.h"
#include "screens/social/social_look.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "world/build_grid.h"
#include "world/building.h"
#include "world/camera_controller.h"
#include "world/world_seams.h"

UI_WarLayout* UI_WarLayout::instanse() { return Shell::scene().screens.Get<UI_WarLayout>(); }

namespace {

using Engine::HAlign;
using Engine::Vec2;
using L = Language::LanguageID;

// The list's area: a strip along the bottom of the screen. Its height (the
// anchors' span) is the edge of a list item.
constexpr float kListTop = 0.82f, kListBottom = 0.98f;

Seams::Home* Home() { return Shell::scene().screens.Get<Seams::Home>(); }

// Both cells count: (0, 0) is on the layout, (-1, 5) is not.
bool OnWarCells(const Data::Building& b) { return b.warX >= 0 && b.warY >= 0; }

}  // namespace

UI_WarLayout::UI_WarLayout(Engine::Widget& layer) : layer_(layer) {}

UI_WarLayout::~UI_WarLayout() {
  // Done here and in OnDestroy, so the roles are given up whichever way the editor goes.
  Unregister();
  Shell::scene().screens.Remove<UI_WarLayout>(*this);
  Shell::scene().screens.Remove<Seams::WarLayoutOpener>(*this);
}

void UI_WarLayout::Awake() {
  Shell::scene().screens.Put<UI_WarLayout>(*this);
  Shell::scene().screens.Put<Seams::WarLayoutOpener>(*this);
  scale_ = PanelStyle::ScaleFor(app().ui().screenSize());
  Build(layer_);
  if (Engine::Widget* root = _elements.get()) root->Hide();
}

void UI_WarLayout::Start() {
  // The strip's anchors give its share of the screen height: 0.98 - 0.82 = 0.16, so about 173 on a
  // screen 1080 high. This holds because the layer spans the screen. PlaceBuildings uses it for
  // both sides of an item.
  if (Engine::Widget* lost = _lostRoot.get())
    itemHeight = (lost->anchorMax().y - lost->anchorMin().y) * app().ui().screenSize().y;
  if (Engine::Button* back = _backButton.get()) back->AddListener([this] { Back(); });
  Shell::scene().screens.Put<Seams::WarLayoutScreen>(*this);
  Shell::scene().screens.Put<Seams::WarLayoutView>(*this);
  Shell::scene().screens.Put<Seams::WarLayoutPlacement>(*this);
}

void UI_WarLayout::OnDestroy() {
  Unregister();
  ClearItems();
  if (Engine::Widget* root = _elements.get()) root->Destroy();
  Shell::scene().screens.Remove<UI_WarLayout>(*this);
  Shell::scene().screens.Remove<Seams::WarLayoutOpener>(*this);
}

void UI_WarLayout::Unregister() {
  Shell::scene().screens.Remove<Seams::WarLayoutScreen>(*this);
  Shell::scene().screens.Remove<Seams::WarLayoutView>(*this);
  Shell::scene().screens.Remove<Seams::WarLayoutPlacement>(*this);
}

void UI_WarLayout::Build(Engine::Widget& layer) {
  const float s = scale_;
  auto& root = layer.Add<Engine::Widget>("UI_WarLayout");
  root.Stretch();

  auto& title = SocialLook::AddPanel(root, "Title", {12, 16, 28, 210}, 14.0f * s);
  title.Place({0.5f, 0.0f}, Vec2{0.0f, 16.0f} * s, Vec2{520.0f, 64.0f} * s);
  title.SetPivot({0.5f, 0.0f});
  auto& titleText =
      SocialLook::AddText(title, "Text", "War Base Layout", 30.0f, s, HAlign::Center, PanelStyle::kAccent);
  titleText.Stretch();
  SocialLook::Translate(titleText, {{L::persian, "چیدمان جنگ"}, {L::chinese, "战争阵型"}});

  auto& back = SocialLook::AddButton(root, "Back", "Back", PanelStyle::kCancel, {170.0f, 60.0f}, s, 24.0f);
  back.Place({0.0f, 0.0f}, Vec2{20.0f, 18.0f} * s, Vec2{170.0f, 60.0f} * s);
  back.SetPivot({0.0f, 0.0f});
  SocialLook::Translate(back, {{L::persian, "بازگشت"}, {L::chinese, "返回"}});

  auto& lost = root.Add<Engine::Image>("List");
  lost.SetAnchors({0.0f, kListTop}, {1.0f, kListBottom});
  lost.SetPivot({0.5f, 0.5f});
  lost.SetPosition({0.0f, 0.0f});
  // The anchors span the full width and the pivot is central, so 24 units less leaves a margin of
  // 12 on each side.
  lost.SetSize({-24.0f * s, 0.0f});
  lost.SetSprite(Engine::MakeBox({12, 16, 28, 200}, 14.0f * s));
  lost.SetRaycastTarget(true);
  auto& hint = SocialLook::AddText(lost, "Hint", "Not on the war base yet", 20.0f, s, HAlign::Left, PanelStyle::kText);
  hint.SetAnchor({0.0f, 0.0f});
  hint.SetPivot({0.0f, 1.0f});
  hint.SetPosition(Vec2{14.0f, -4.0f} * s);
  hint.SetSize(Vec2{420.0f, 30.0f} * s);
  SocialLook::Translate(hint, {{L::persian, "هنوز در چیدمان جنگ نیستند"}, {L::chinese, "尚未放入战争阵型"}});

  auto& list = lost.Add<Engine::ScrollView>("Buildings");
  list.Stretch(8.0f * s, 0.0f, 8.0f * s, 0.0f);
  list.vertical = false;
  list.horizontal = true;
  auto row = std::make_unique<Engine::HorizontalLayout>("Content");
  row->fitContent = true;
  row->spacing = 8.0f * s;
  row->childAlignment = Engine::Align::Center;
  // The move leaves `row` empty, so the layout is reached through the returned reference from here
  // on.
  Engine::LayoutGroup& items = list.SetContent(std::move(row));
  items.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
  items.SetPivot({0.0f, 0.0f});
  items.SetSize({0.0f, 0.0f});

  _elements = &root;
  _backButton = &back;
  _lostRoot = &lost;
  _listGrid = &list;
}

BuildGrid* UI_WarLayout::Grid() const { return Shell::scene().screens.Get<BuildGrid>(); }

// ---- opening and leaving

void UI_WarLayout::SetStatus(bool status) {
  _placingID = 0;
  _active = status;
  if (status) {
    if (Seams::Home* home = Home()) home->SetStatus(false);
    PlaceBuildings();
    // The records already held are shown at once; the sync requested here brings newer ones, which
    // DataSynced merges in.
    if (Player* player = Player::instanse()) player->RushSyncRequest();
  }
  // With false this only hides the widgets. Cancelling a placement, clearing list and grid and
  // bringing back the HUD are done by Back.
  if (Engine::Widget* root = _elements.get()) {
    root->SetActive(status);
    if (status) root->BringToFront();
  }
}

void UI_WarLayout::Back() {
  SoundManager::Click();
  // A placement left running would stay on the home base.
  CancelPlacement();
  ClearItems();
  if (BuildGrid* grid = Grid()) grid->Clear();
  // Back to the base: the HUD asks for a SYNC and rebuilds its grid.
  _placingID = 0;
  // Cleared before the HUD is switched on, so that the SYNC it asks for is not taken for the
  // editor's.
  _active = false;
  if (Seams::Home* home = Home()) home->SetStatus(true);
  if (Engine::Widget* root = _elements.get()) root->Hide();
}

void UI_WarLayout::CancelPlacement() {
  // The item returns to the list and the handle is emptied before the bar cancels, so a
  // ShowPlacingItem or DestroyPlacingItem call from there would find nothing to act on.
  if (UI_WarLayoutBuilding* item = placingItem.get()) item->Show();
  placingItem.reset();
  if (!Building::buildInstanse()) return;
  // The bar ends the placement if there is one; otherwise the preview is taken off the grid
  // directly.
  if (UI_Build* bar = UI_Build::instanse()) bar->Cancel();
  else if (Building* preview = Building::buildInstanse()) preview->RemovedFromGrid();
}

void UI_WarLayout::ClearItems() {
  for (auto& item : buildingItems)
    if (item) item->Destroy();
  buildingItems.clear();
}

// ---- the grid and the list

Building* UI_WarLayout::Make(const Data::Building& record, std::int64_t databaseID) {
  Seams::Home* home = Home();
  if (!home) return nullptr;
  // Both the building to create from and its definition are needed; if either is missing the
  // result is null, and every caller must test for it.
  const Seams::Home::Template t = home->GetBuildingTemplate(record.id);
  if (!t.building || !t.definition) return nullptr;
  Building& b = app().Create<Building>(std::string(Data::NameOf(record.id).value_or("building")), *t.building);
  b.position = {};
  b.setData(record);
  b.setRows(t.definition->rows);
  b.setColumns(t.definition->columns);
  // Set after setData and from its own argument, because a preview is made with ID 0 although its
  // record has a real one.
  b.setDatabaseID(databaseID);
  return &b;
}

void UI_WarLayout::PlaceBuildings() {
  // List and grid are emptied first, so a repeated call does not show a building twice.
  ClearItems();
  BuildGrid* grid = Grid();
  if (grid) grid->Clear();
  Player* player = Player::instanse();
  if (!player) return;
  for (const Data::Building& record : player->data.buildings) {
    if (OnWarCells(record)) {
      // Without a grid the placed buildings are skipped, but the list is still filled.
      if (!grid) continue;
      Building* b = Make(record, record.databaseID);
      if (!b) {
        Engine::Log::Warn("War layout: {} has no template and is not shown", Data::NameOf(record.id).value_or("?"));
        continue;
      }
      b->PlacedOnGrid(record.warX, record.warY, false, false);
      if (b->_baseArea) b->_baseArea->SetActive(false);
      grid->buildings.emplace_back(b);
    } else if (Engine::ScrollView* list = _listGrid.get()) {
      // items_ keeps counting across refills, so new items don't reuse the names of those just
      // destroyed.
      auto& item = list->content().Add<UI_WarLayoutBuilding>("Item" + std::to_string(++items_), *this, scale_);
      item.Initialized(record);
      item.SetSize({itemHeight, itemHeight});
      buildingItems.emplace_back(&item);
    }
  }
  if (Engine::ScrollView* list = _listGrid.get()) list->SetOffset({0.0f, 0.0f});
  if (grid) grid->RefreshBuildings();
}

void UI_WarLayout::DataSynced() {
  Player* player = Player::instanse();
  BuildGrid* grid = Grid();
  // An empty building list leaves the grid as it stands.
  if (!player || !grid || player->data.buildings.empty()) return;
  for (const Data::Building& record : player->data.buildings) {
    if (!OnWarCells(record)) continue;
    // Looks for the database ID first, then for a building of the same kind at the same cells that
    // has no ID yet. A wall placed with ID 0 at (4, 7) is thus adopted when a record with ID 31
    // names those cells, and no second wall is made on top of it.
    Building* b = grid->GetBuilding(record.databaseID);
    if (!b) {
      if (Building* pending = grid->GetBuilding(record.id, record.warX, record.warY)) {
        // Taken out of the unidentified ones before it joins the buildings, so the grid does not
        // hold it in both.
        grid->RemoveUnidentifiedBuilding(*pending);
        pending->setDatabaseID(record.databaseID);
        grid->buildings.emplace_back(pending);
        b = pending;
      }
    }
    if (!b) {
      // Neither search found it, so the building is new to this grid and is made from its record.
      b = Make(record, record.databaseID);
      if (!b) continue;
      b->PlacedOnGrid(record.warX, record.warY, true, false);
      if (b->_baseArea) b->_baseArea->SetActive(false);
      grid->buildings.emplace_back(b);
    }
    b->setData(record);
    b->AdjustUI(true);
  }
}

// ---- placing from the list

void UI_WarLayout::StartPlacing(UI_WarLayoutBuilding& item) {
  // One placement runs at a time: picking another item first puts the earlier one back in the list
  // and withdraws its preview.
  if (placingItem) {
    if (UI_WarLayoutBuilding* previous = placingItem.get()) previous->Show();
    placingItem.reset();
    if (UI_Build* bar = UI_Build::instanse()) bar->Cancel();
    else if (Building* preview = Building::buildInstanse()) preview->RemovedFromGrid();
  }
  Player* player = Player::instanse();
  BuildGrid* grid = Grid();
  if (!player || !grid) return;
  const Data::Building* record = nullptr;
  for (const Data::Building& b : player->data.buildings)
    if (b.databaseID == item.id()) {
      record = &b;
      break;
    }
  if (!record) return;
  // The preview gets ID 0, and the real ID goes to _placingID, from where the confirmation reads
  // it.
  Building* preview = Make(*record, 0);
  if (!preview) return;
  _placingID = record->databaseID;

  // A negative cell means the item has no preferred place yet. The grid then proposes one for the
  // building's size, and it is stored in the item, so picking it again starts from the same cells.
  int x = item.preferedX, y = item.preferedY;
  if (x < 0 || y < 0) {
    const Engine::Cell best = grid->GetBestBuildingPlace(preview->rows(), preview->columns());
    x = best.x;
    y = best.y;
    item.preferedX = x;
    item.preferedY = y;
  }
  // Before it is placed: only the building being placed sets the confirm button.
  Building::setBuildInstanse(preview);
  preview->PlacedOnGrid(x, y, false, false);
  if (preview->_baseArea) preview->_baseArea->SetActive(true);

  if (CameraController* camera = CameraController::instanse()) camera->setIsPlacingBuilding(true);
  placingItem = &item;
  // Hidden, not destroyed, so that ShowPlacingItem can bring it back if the placement is given up.
  item.Hide();
  if (Seams::BuildPanel* bar = Shell::scene().screens.Get<Seams::BuildPanel>()) bar->SetStatus(true);
}

// A handle can still yield an item already marked destroyed, so that mark is tested too.
bool UI_WarLayout::HasPlacingItem() const {
  const UI_WarLayoutBuilding* item = placingItem.get();
  return item && !item->destroyed();
}

void UI_WarLayout::DestroyPlacingItem() {
  // Its entry in buildingItems stays, so the indices of the other items don't shift.
  if (UI_WarLayoutBuilding* item = placingItem.get()) item->Destroy();
  placingItem.reset();
}

void UI_WarLayout::ShowPlacingItem() {
  if (UI_WarLayoutBuilding* item = placingItem.get()) item->Show();
  placingItem.reset();
}

// Returns an index for PlaceWall, or -1, which PlaceWall ignores. With a cannon, a destroyed wall
// and a wall in the list, the result is 2.
int UI_WarLayout::FirstWallItem() const {
  for (std::size_t i = 0; i < buildingItems.size(); ++i) {
    const UI_WarLayoutBuilding* item = buildingItems[i].get();
    if (item && !item->destroyed() && item->globalID() == Data::BuildingID::wall) return static_cast<int>(i);
  }
  return -1;
}

void UI_WarLayout::PlaceWall(int index, int x, int y) {
  // The index is valid only until the list is refilled; one out of range does nothing. The sign is
  // tested before the cast to an unsigned type.
  if (index < 0 || static_cast<std::size_t>(index) >= buildingItems.size()) return;
  if (UI_WarLayoutBuilding* item = buildingItems[static_cast<std::size_t>(index)].get(); item && !item->destroyed())
    item->PlaceWall(x, y);
}
