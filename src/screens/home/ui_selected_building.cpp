/*
 * Keeps a name plate above the building that is selected, and separately sizes rectangles from the
 * screen height. Awake builds the plate hidden, Start gives it its base size and the lower-left
 * anchor that the later placement relies on, and Show and Hide change its text and visibility.
 * Update does the moving: it maps the building's position from the camera's plane to the screen,
 * lifts the plate over the roof label and keeps it inside the edges.
 */
#include "screens/home/ui_selected_building.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "screens/home/ui_main_look.h"
#include "shell/shell.h"
#include "shell/tools.h"
#include "world/build_grid.h"
#include "world/building.h"
#include "world/camera_controller.h"
#include "world/ui_bar.h"

UI_SelectedBuilding* UI_SelectedBuilding::instance() { return Shell::scene().screens.Get<UI_SelectedBuilding>(); }

UI_SelectedBuilding::UI_SelectedBuilding(Engine::Widget& layer) : layer_(layer) {}

UI_SelectedBuilding::~UI_SelectedBuilding() {
  Unregister();
  Shell::scene().screens.Remove<UI_SelectedBuilding>(*this);
}

void UI_SelectedBuilding::Awake() {
  Shell::scene().screens.Put<UI_SelectedBuilding>(*this);
  auto& root = layer_.Add<Engine::Widget>("SelectedBuilding");
  root.Stretch();
  _elements = &root;
  auto& name = root.Add<Engine::Image>("Name");
  name.SetSprite(Engine::MakeBox(HomeLook::kStrip, 10.0f));  // opaque: a collect bubble behind it must not show
  name.SetRaycastTarget(false);
  name.SetPivot({0.5f, 0.5f});
  _buildingName = &name;
  auto& text = HomeLook::Label(name, "Text", "", 24.0f, {255, 240, 200, 255});
  text.Stretch(6.0f, 0.0f, 6.0f, 0.0f);
  _buildingNameText = &text;
  root.Hide();
}

void UI_SelectedBuilding::Start() {
  // The label slot is filled after Awake has built the widgets, so Show finds them ready.
  Shell::scene().screens.Put<Seams::SelectedBuildingLabel>(*this);
  if (Engine::Widget* name = _buildingName.get()) {
    name->SetAnchor({0.0f, 1.0f});  // positions measured from the lower-left corner
    const float h = app().ui().screenSize().y;
    // On a screen 720 high this gives 43.2 high and, at an aspect of 6, 259.2 wide.
    buildingNameSize = {buildingNameHeight * h * buildingNameAspect, buildingNameHeight * h};
    name->SetSize(buildingNameSize * CurrentZoomScale());
  }
}

void UI_SelectedBuilding::Update() {
  Building* selected = Building::selectedInstanse();
  Engine::Widget* name = _buildingName.get();
  const CameraController* camera = CameraController::instanse();
  const BuildGrid* grid = Shell::scene().screens.Get<BuildGrid>();
  // Without a selection, camera or grid the plate stays where it was; hiding it is left to Hide.
  if (!selected || !name || !camera || !grid) return;
  const float zoom = CurrentZoomScale();
  // At zoom 2 the 259.2 by 43.2 plate becomes 129.6 by 21.6. A zoom of zero or less counts as 1,
  // which avoids the division.
  name->SetSize(buildingNameSize * (zoom > 0.0f ? 1.0f / zoom : 1.0f));
  if (Engine::Text* text = _buildingNameText.get()) text->SetFontSize(name->size().y * 0.55f);
  const Engine::Vec3 e = grid->GetEndPosition(*selected);
  const Engine::Vec3 d = camera->planDownLeft, t = camera->planTopRight;
  // A view with no width or height would divide by zero below.
  if (t.x == d.x || t.y == d.y) return;
  const Engine::Vec2 screen = app().ui().screenSize();
  // A building at the screen's edge keeps its whole name on the screen.
  const Engine::Vec2 half = name->size() * 0.5f;
  // When the plate is wider than the screen the limits cross, and std::clamp is undefined for
  // that. A plate 260 wide on a screen of 200 has limits 130 and 70 and is centred at 100.
  const auto keepIn = [](float v, float lo, float hi) { return lo < hi ? std::clamp(v, lo, hi) : (lo + hi) * 0.5f; };
  // Above the level label on the roof too: a tall building's roof reaches
  // past its top corner, and the label would show through the plate.
  const Engine::Camera& view = app().camera();
  // The label's top counts down from the upper edge, the plate's position up from the lower one.
  // On a view 720 high, a label top at 100 gives 720 - 97 = 623, a gap of 3.
  const float roofTop = view.screenSize.y - (selected->LabelOnRoof(view, *grid).top().y - 3.0f);
  // The pivot is the plate's centre, so half its height is added to rest its lower edge on the
  // point.
  const float y = std::max((e.y - d.y) / (t.y - d.y) * screen.y, roofTop) + half.y;
  SetAnchoredFromLowerLeft(*name, {keepIn((e.x - d.x) / (t.x - d.x) * screen.x, half.x, screen.x - half.x),
                                   keepIn(y, half.y, screen.y - half.y)});
}

void UI_SelectedBuilding::Show(const std::string& name) {
  if (Engine::Text* text = _buildingNameText.get()) {
    text->SetText(name);
    HomeLook::Direction(*text);
  }
  // Languages without building names get no empty plate.
  if (Engine::Widget* plate = _buildingName.get()) plate->SetActive(!name.empty());
  if (_elements) _elements->Show();
}

void UI_SelectedBuilding::Hide() {
  if (_elements) _elements->Hide();
}

void UI_SelectedBuilding::OnDestroy() {
  Unregister();
  if (_elements) _elements->Destroy();
  Shell::scene().screens.Remove<UI_SelectedBuilding>(*this);
}

// Gives up the label slot alone; the entry under the class's own type is removed by the callers.
void UI_SelectedBuilding::Unregister() { Shell::scene().screens.Remove<Seams::SelectedBuildingLabel>(*this); }

// ---------------------------------------------------------------------------

void UI_RectResizer::Apply() { Apply(Tools::GetCurrentResolutionEditor().y); }

void UI_RectResizer::Apply(float h) {
  Engine::Widget* r = rect.get();
  if (!r) return;
  Engine::Vec2 size = r->size();
  switch (action) {
    case Type::sizeOverride:
      // Both sides are fractions of the height, so the shape does not depend on the screen's
      // width: 0.1 at 1080 is 108. Zero or less keeps the present side.
      if (width > 0.0f) size.x = width * h;
      if (height > 0.0f) size.y = height * h;
      if (offset) SetAnchoredFromLowerLeft(*r, {offsetX * h, offsetY * h});
      break;
    // The two match modes copy one current side to the other and ignore the screen height.
    case Type::matchWidthWithHeight: size.x = size.y; break;
    case Type::matchHeightWithWidth: size.y = size.x; break;
  }
  r->SetSize(size);
}
