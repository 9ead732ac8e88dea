#pragma once
// UI_Bar and UI_Button: screen widgets that hover over a world object (the
// construction bar and collect button of a building, the health bars of a
// battle). They live under a canvas that spans the screen with one unit per
// pixel, not under the object; the owner moves them every frame with
// SetAnchoredPosition, a screen position measured from the canvas's
// lower-left corner with y up. Their size follows the camera's zoom:
// `size` / CameraController::zoomScale, so that they keep their size
// relative to the world.
//
// Each makes its own parts (the template): a bar has a background, a fill
// image (`bar`) and one label (`texts[0]`); a button has a clickable
// Engine::Button (`button`) with a label. Main thread only.

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/text.h"
#include "engine/widget.h"

// The anchored position of a widget whose anchors sit at the parent's
// lower-left corner, as a point measured from there with y up.
void SetAnchoredFromLowerLeft(Engine::Widget& widget, Engine::Vec2 point);
Engine::Vec2 AnchoredFromLowerLeft(const Engine::Widget& widget);
// zoomScale of the camera, 1 when there is none or it is not usable.
float CurrentZoomScale();

class UI_Bar : public Engine::Widget {
 public:
  explicit UI_Bar(Engine::Color fill = {76, 176, 64, 255});

  Engine::Handle<Engine::Image> bar;
  Engine::Handle<Engine::Widget> rect;
  std::vector<Engine::Handle<Engine::Text>> texts;
  float height = 0.04f;
  float aspect = 2.5f;
  // The base size; Widget::size() is the rectangle's size now.
  Engine::Vec2 size{1.0f, 1.0f};

  void SetAnchoredPosition(Engine::Vec2 point) { SetAnchoredFromLowerLeft(*this, point); }
  Engine::Vec2 anchoredPosition() const { return AnchoredFromLowerLeft(*this); }
  // Takes `size` from the screen height (the widget's start); runs once by
  // itself before the first update.
  void StartBar();
  void Update(float dt) override;

 private:
  bool started_ = false;
};

class UI_Button : public Engine::Widget {
 public:
  explicit UI_Button(Engine::Color color = {250, 196, 40, 255}, std::string label = {});
  ~UI_Button() override;

  Engine::Handle<Engine::Button> button;
  Engine::Handle<Engine::Widget> rect;
  float height = 0.08f;
  float aspect = 2.0f;
  Engine::Vec2 size{1.0f, 1.0f};

  void SetAnchoredPosition(Engine::Vec2 point) { SetAnchoredFromLowerLeft(*this, point); }
  Engine::Vec2 anchoredPosition() const { return AnchoredFromLowerLeft(*this); }
  void StartButton();
  void Update(float dt) override;

 private:
  bool started_ = false;
};
