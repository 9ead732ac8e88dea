#pragma once
// UI_ColorPicker: the small modal dialog around the engine's colour control
// that the clan form uses for the two emblem colours. Open sets the control
// to a colour and keeps a callback; Confirm calls it with true and the
// colour chosen, Close with false and the colour it was opened with; either
// forgets it and hides the dialog.
//
// Lifetime: one per game scene, app.Create<UI_ColorPicker>("UI_ColorPicker",
// layer); it builds its widgets under `layer` when it wakes (hidden).
// Main thread only.

#include <functional>

#include "engine/button.h"
#include "engine/color_control.h"
#include "engine/handle.h"
#include "engine/object.h"

class UI_ColorPicker : public Engine::Object {
 public:
  using ColorPickCallback = std::function<void(bool result, Engine::Color color)>;

  explicit UI_ColorPicker(Engine::Widget& layer);
  ~UI_ColorPicker() override;
  UI_ColorPicker(const UI_ColorPicker&) = delete;
  UI_ColorPicker& operator=(const UI_ColorPicker&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_ColorPicker* instanse();
  bool isActive() const { return _active; }

  void Open(Engine::Color color, ColorPickCallback callback);
  void Confirm();
  void Close();

  Engine::ColorControl* control() const { return _colorPicker.get(); }
  Engine::Widget* root() const { return _elements.get(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  Engine::Handle<Engine::Widget> layer_;
  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Button> _closeButton, _confirmButton;
  Engine::Handle<Engine::ColorControl> _colorPicker;
  bool _active = false;
  ColorPickCallback _callback;
  Engine::Color _color{255, 255, 255, 255};
};
