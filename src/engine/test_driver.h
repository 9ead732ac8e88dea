#pragma once
// TestDriver: plays a person in front of a headless App. It steps frames on
// the backend's clock (1/60 s each by default), and acts only as a person
// could: a click by path is refused when the widget is missing, hidden,
// not interactable, off the screen or covered at its centre by another
// widget, and otherwise is a real press and release at that centre.

#include <functional>
#include <string>
#include <string_view>

#include "engine/app.h"
#include "engine/headless_backend.h"

namespace Engine {

class TestDriver {
 public:
  struct Result {
    bool ok = false;
    std::string reason;  // why it was refused
    explicit operator bool() const { return ok; }
  };

  TestDriver(App& app, HeadlessBackend& backend, double frameSeconds = 1.0 / 60.0);

  App& app() { return app_; }
  HeadlessBackend& backend() { return backend_; }
  double frameSeconds = 1.0 / 60.0;

  // Advances the clock by one frame time, then runs a frame.
  void Step(int frames = 1);
  // Steps until cond() holds (checked before each frame); false when
  // maxFrames passed first.
  bool StepUntil(const std::function<bool()>& cond, int maxFrames = 600);
  // Steps frames covering `seconds` of real time.
  void StepSeconds(double seconds);

  // ---- widgets
  Widget* Find(std::string_view path);
  // Why a person could not click it now, or ok.
  Result CanClick(std::string_view path);
  // Clicks with the mouse (press and release in one frame) if it can.
  Result Click(std::string_view path);
  // Clicks the field, types the text and, when `submit`, presses Enter.
  Result Type(std::string_view path, std::string_view text, bool submit = false);
  void PressKey(InputEvent::Key key);

  // ---- reading
  bool IsShown(std::string_view path);
  bool IsInteractable(std::string_view path);
  // The text of a Text, an InputField, or a Button's label; "" otherwise.
  std::string TextOf(std::string_view path);
  float FillOf(std::string_view path);
  Color ColorOf(std::string_view path);

  // ---- the world (mouse unless touch = true)
  void Tap(Vec2 at, bool touch = false);
  void Drag(Vec2 from, Vec2 to, int steps = 10, bool touch = false);
  // Two fingers around `center`, their distance going from `from` to `to`.
  void Pinch(Vec2 center, float from, float to, int steps = 10);
  void Scroll(Vec2 at, float amount);
  void MoveMouse(Vec2 to);

 private:
  void Send(InputEvent e) { backend_.Push(std::move(e)); }
  App& app_;
  HeadlessBackend& backend_;
};

}  // namespace Engine
