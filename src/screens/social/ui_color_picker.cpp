/*
 * Runs one colour pick at a time over widgets that Awake builds once and that are afterwards only
 * shown and hidden. Open stores the starting colour and the callback. Confirm and Close both end
 * the pick in the same order: take the callback out, clear the state, hide the dialog, then call
 * back.
 */
#include "screens/social/ui_color_picker.h"

#include "engine/app.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "screens/social/social_look.h"
#include "shell/shell.h"

UI_ColorPicker* UI_ColorPicker::instanse() { return Shell::scene().screens.Get<UI_ColorPicker>(); }

namespace {
using Engine::Vec2;
using L = Language::LanguageID;
}  // namespace

UI_ColorPicker::UI_ColorPicker(Engine::Widget& layer) : layer_(layer) {}

UI_ColorPicker::~UI_ColorPicker() { Shell::scene().screens.Remove<UI_ColorPicker>(*this); }

void UI_ColorPicker::Awake() {
  Shell::scene().screens.Put<UI_ColorPicker>(*this);
  Engine::Widget* layer = layer_.get();
  if (!layer) {
    Engine::Log::Error("UI_ColorPicker: no layer to build on");
    return;
  }
  const float s = PanelStyle::ScaleFor(app().ui().screenSize());
  auto& root = layer->Add<Engine::Widget>("UI_ColorPicker");
  root.Stretch();
  auto& dim = root.Add<Engine::Image>("Dim");
  dim.Stretch();
  dim.SetColor(SocialLook::kDim);
  dim.SetRaycastTarget(true);
  auto& panel = SocialLook::AddPanel(root, "Panel", PanelStyle::kPanel, 16.0f * s);
  panel.Place({0.5f, 0.5f}, {0.0f, 0.0f}, Vec2{560.0f, 420.0f} * s);
  auto& control = panel.Add<Engine::ColorControl>("Picker");
  SocialLook::PlaceTopLeft(control, Vec2{24.0f, 24.0f} * s, Vec2{512.0f, 290.0f} * s);
  auto& confirm = SocialLook::AddButton(panel, "Confirm", "OK", PanelStyle::kGo, {180.0f, 56.0f}, s);
  SocialLook::PlaceTopLeft(confirm, Vec2{80.0f, 340.0f} * s, Vec2{180.0f, 56.0f} * s);
  confirm.AddListener([this] { Confirm(); });
  SocialLook::Translate(confirm, {{L::persian, "تایید"}, {L::chinese, "确定"}});
  auto& close = SocialLook::AddButton(panel, "Close", "Cancel", PanelStyle::kCancel, {180.0f, 56.0f}, s);
  SocialLook::PlaceTopLeft(close, Vec2{300.0f, 340.0f} * s, Vec2{180.0f, 56.0f} * s);
  close.AddListener([this] { Close(); });
  SocialLook::Translate(close, {{L::persian, "لغو"}, {L::chinese, "取消"}});
  // The handles are filled only here, so without a layer they stay empty; Open, Confirm and Close
  // test them for that reason.
  _elements = &root;
  _colorPicker = &control;
  _confirmButton = &confirm;
  _closeButton = &close;
  root.Hide();
}

void UI_ColorPicker::OnDestroy() {
  if (Engine::Widget* root = _elements.get()) root->Destroy();
  Shell::scene().screens.Remove<UI_ColorPicker>(*this);
}

void UI_ColorPicker::Open(Engine::Color color, ColorPickCallback callback) {
  if (_elements) _elements->BringToFront();
  _color = color;
  if (_colorPicker) _colorPicker->SetColor(color);
  // A second Open before an answer replaces the callback, and the earlier one is not called.
  _callback = std::move(callback);
  _active = true;
  if (_elements) _elements->Show();
}

void UI_ColorPicker::Confirm() {
  // The callback moves to a local and the member is cleared before the call, so it may call Open
  // again without its new callback being wiped afterwards.
  ColorPickCallback callback = std::move(_callback);
  _callback = nullptr;
  _active = false;
  if (_elements) _elements->Hide();
  // Without a control the answer is the colour given to Open.
  if (callback) callback(true, _colorPicker ? _colorPicker->color() : _color);
}

void UI_ColorPicker::Close() {
  ColorPickCallback callback = std::move(_callback);
  _callback = nullptr;
  _active = false;
  if (_elements) _elements->Hide();
  if (callback) callback(false, _color);
}
