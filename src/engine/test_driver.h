#pragma once
// TestDriver: plays a person in front of a headless App. It steps frames on
// the backend's clock (1/60 s each by default), and acts only as a person
// could: a click by path is refused when the widget is missing, hidden,
// not interactable, off the screen or covered at its centre by another
// widget, and otherwise is a real press and release at that centre.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app.h"
#include "engine/headless_backend.h"

namespace Engine {

// One thing wrong with the layout as it stands on the screen.
struct LayoutFinding {
  std::string path;     // the widget
  std::string text;     // its text, when it has one
  std::string problem;  // what is wrong, in words
};

// Checks the shown widget tree as the last layout placed it:
// - every shown text fits its rectangle by its overflow rule (text.h): its
//   laid-out letters stay inside the rectangle, and it is cut only where
//   the rule allows;
// - a text stays inside the parents that clip it (a scroll view's rows may
//   be scrolled partly out, markers of a screen-wide layer cut at its edge);
// - no interactable widget is fully covered by a widget drawn above it that
//   is not its own child, within the same window (a window over another, a
//   screen-wide blocker, or a panel over the whole list or group the widget
//   is in, covers on purpose);
// - no shown widget lies partly or wholly outside the screen, unless it is
//   inside a scroll view (or a clipping view dragged to scroll), inside a screen-wide layer that clips it (markers
//   that follow the world), or covers the whole screen (a backdrop).
// - on a screen in a right-to-left language, a text that reads right to
//   left and is shorter than its box is not aligned left (a field's text
//   keeps its side).
// Texts are measured with `renderer`: the SDL one for real letters.
std::vector<LayoutFinding> CheckLayout(Ui& ui, Renderer& renderer, bool rightToLeftLanguage = false);
// One finding a line, for a test's failure message.
std::string DescribeFindings(const std::vector<LayoutFinding>& findings);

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

  // The layout check over the App's tree, after a layout.
  std::vector<LayoutFinding> CheckLayout(bool rightToLeftLanguage = false);

  // ---- the world (mouse unless touch = true)
  void Tap(Vec2 at, bool touch = false);
  void Drag(Vec2 from, Vec2 to, int steps = 10, bool touch = false);
  // Two fingers around `center`, their distance going from `from` to `to`.
  void Pinch(Vec2 center, float from, float to, int steps = 10);
  void Scroll(Vec2 at, float amount);
  void MoveMouse(Vec2 to);

 private:
  // Positions are the Ui's (canvas units); the backend gets window pixels.
  void Send(InputEvent e) {
    e.position = app_.ToWindow(e.position);
    backend_.Push(std::move(e));
  }
  App& app_;
  HeadlessBackend& backend_;
};

}  // namespace Engine
