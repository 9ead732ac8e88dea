#include "world/ui_bar.h"

#include <cmath>

#include "engine/ui.h"
#include "world/camera_controller.h"

namespace {
float ScreenHeight(const Engine::Widget& w) {
  if (Engine::Ui* ui = w.ui()) return ui->screenSize().y;
  return 0.0f;
}
void FollowZoom(Engine::Widget& rect, Engine::Vec2 size) {
  const float scale = CurrentZoomScale();
  rect.SetSize({size.x / scale, size.y / scale});
}
}  // namespace

float CurrentZoomScale() {
  CameraController* camera = CameraController::instanse();
  if (!camera) return 1.0f;
  const float scale = camera->zoomScale();
  // A zero or broken zoom would blow the widgets up to infinity.
  return std::isfinite(scale) && scale > 1e-6f ? scale : 1.0f;
}

void SetAnchoredFromLowerLeft(Engine::Widget& widget, Engine::Vec2 point) {
  // The engine measures from the top with y down; the lower-left anchor is (0, 1).
  widget.SetAnchor({0.0f, 1.0f});
  widget.SetPosition({point.x, -point.y});
}

Engine::Vec2 AnchoredFromLowerLeft(const Engine::Widget& widget) { return {widget.position().x, -widget.position().y}; }

// ---- UI_Bar

UI_Bar::UI_Bar(Engine::Color fill) {
  SetAnchor({0.0f, 1.0f});
  rect = this;
  auto& back = Add<Engine::Image>("Background");
  back.Stretch();
  back.SetColor({24, 28, 36, 220});
  back.SetRaycastTarget(false);
  auto& fillImage = Add<Engine::Image>("Fill");
  fillImage.Stretch(3, 3, 3, 3);
  fillImage.SetColor(fill);
  fillImage.SetFillMethod(Engine::FillMethod::Horizontal);
  fillImage.SetFillAmount(0.0f);
  fillImage.SetRaycastTarget(false);
  bar = &fillImage;
  auto& label = Add<Engine::Text>("Text");
  label.Stretch();
  label.SetAlignment(Engine::HAlign::Center);
  label.SetColor({255, 255, 255, 255});
  label.SetWrap(false);
  texts.emplace_back(&label);
}

void UI_Bar::StartBar() {
  started_ = true;
  const float h = ScreenHeight(*this);
  size = {height * h * aspect, height * h};
}

void UI_Bar::Update(float) {
  if (!started_) StartBar();
  if (Engine::Widget* r = rect.get()) FollowZoom(*r, size);
  // The label fits the bar: about 0.6 of the font size per character.
  const Engine::Rect r = ScreenRect();
  for (auto& t : texts) {
    Engine::Text* text = t.get();
    if (!text) continue;
    const float chars = std::max<float>(1.0f, static_cast<float>(text->text().size()));
    text->SetFontSize(std::max(8.0f, std::min(r.h * 0.7f, r.w * 0.9f / (chars * 0.6f))));
  }
}

// ---- UI_Button

UI_Button::UI_Button(Engine::Color color, std::string label) {
  SetAnchor({0.0f, 1.0f});
  rect = this;
  auto& b = Add<Engine::Button>("Button");
  b.Stretch();
  b.SetColor(color);
  button = &b;
  auto& text = b.Add<Engine::Text>("Label", std::move(label));
  text.Stretch();
  text.SetAlignment(Engine::HAlign::Center);
  text.SetColor({40, 30, 10, 255});
  text.SetWrap(false);
}

UI_Button::~UI_Button() {
  if (Engine::Button* b = button.get()) b->RemoveAllListeners();
}

void UI_Button::StartButton() {
  started_ = true;
  const float h = ScreenHeight(*this);
  size = {height * h * aspect, height * h};
  // Drawn 0.66 of its height higher above the anchor than the pivot says
  // (y up in those terms; the engine's pivot y points down).
  if (Engine::Widget* r = rect.get()) r->SetPivot({r->pivot().x, r->pivot().y + 0.66f});
}

void UI_Button::Update(float) {
  if (!started_) StartButton();
  if (Engine::Widget* r = rect.get()) FollowZoom(*r, size);
  if (Engine::Button* b = button.get())
    if (Engine::Text* text = b->label()) text->SetFontSize(std::max(8.0f, ScreenRect().h * 0.5f));
}
