#pragma once
// The Ui is one canvas: a root widget the size of the screen, the pointer
// and keyboard routing to its widgets, and the frame's walks over the tree
// (update, layout, draw). App owns one; tests may make their own.
//
// Pointer rules: a press lands on the topmost shown widget that catches the
// pointer (raycast order); the press goes to the nearest ancestor that wants
// clicks, and a click follows when the release happens over that same
// widget without a drag. Moving more than dragThreshold pixels hands the
// gesture to the nearest ancestor that wants drags (a scroll view), which
// cancels the click. HandleEvent reports whether a widget took the press,
// so the caller can keep it from the world.
//
// App routes each event in two steps: Route decides which widget takes it,
// then the world's input actions run, then RunWidgetHandlers calls that
// widget's press, release and click handlers. A handler that hides or
// destroys its widget thus cannot make the world's own look under the
// pointer miss the widget that took the press or release.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "engine/platform.h"
#include "engine/widget.h"

namespace Engine {

class Ui {
 public:
  explicit Ui(Vec2 screenSize = {1920.0f, 1080.0f});
  ~Ui();
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  Widget& root() { return *root_; }
  const Widget& root() const { return *root_; }
  Vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 size);

  // Shorthand for root().Find(path).
  Widget* Find(std::string_view path) const { return root_->Find(path); }
  template <class T>
  T* Find(std::string_view path) const {
    return root_->Find<T>(path);
  }

  // Frame steps, in this order: Update, Layout, Draw, EndFrame.
  void Update(float dt);
  void Layout();
  void Draw(Renderer& renderer);
  // Frees the widgets destroyed during the frame.
  void EndFrame();

  // Every shown widget that catches the pointer at p, topmost first.
  std::vector<Widget*> Raycast(Vec2 p);
  bool IsPointerOverUi(Vec2 p) { return !Raycast(p).empty(); }
  // The widget that would receive a click at p (or null).
  Widget* ClickTargetAt(Vec2 p);

  // Mouse (button 1) and primary touch share these. Returns true when a
  // widget took the press (for down) or when the gesture belongs to the UI.
  bool PointerDown(Vec2 p);
  bool PointerMove(Vec2 p);
  bool PointerUp(Vec2 p);
  bool Wheel(Vec2 p, float amount);
  // Text and keys go to the focused widget. True when one took them.
  bool TextInput(std::string_view utf8);
  bool Key(InputEvent::Key key);
  // Routes one event of a mouse or touch; see the class comment.
  bool HandleEvent(const InputEvent& event);
  // HandleEvent in two steps: Route keeps the widgets' pointer handlers
  // until RunWidgetHandlers.
  bool Route(const InputEvent& event);
  void RunWidgetHandlers();
  // True while a press that the UI took is held.
  bool pointerCaptured() const { return static_cast<bool>(pressed_) || static_cast<bool>(dragging_); }

  Widget* focused() const { return focused_.get(); }
  void Focus(Widget* widget);
  // Called with true when a text field gains focus, false when none has it
  // (the backend's on-screen keyboard / IME).
  void SetTextInputHook(std::function<void(bool)> hook) { textInputHook_ = std::move(hook); }

  float dragThreshold = 10.0f;

  // The renderer that measures texts for widgets that size themselves by
  // their text while the tree is laid out (null: none, sizes stay fixed).
  Renderer* textMeasure() const { return textMeasure_; }
  void SetTextMeasure(Renderer* renderer) { textMeasure_ = renderer; }

  // Internal bookkeeping used by Widget.
  bool walking() const { return walkDepth_ > 0; }
  const char* walkName() const { return walkName_; }
  void ScheduleDestroy(Widget* widget);

 private:
  struct Walk;
  void UpdateTree(Widget& w, float dt);
  void MeasureTree(Widget& w);
  void LayoutTree(Widget& w);
  void DrawTree(Widget& w, DrawContext& ctx);
  void RaycastTree(Widget& w, Vec2 p, std::vector<Widget*>& out);
  static Widget* ClickHandlerOf(Widget* hit);
  static Widget* DragHandlerOf(Widget* hit);
  bool RouteEvent(const InputEvent& event);
  void FlushUnlessRouting();

  std::unique_ptr<Widget> root_;
  Vec2 screenSize_;
  int walkDepth_ = 0;
  const char* walkName_ = "";
  std::vector<Handle<Widget>> pendingDestroy_;
  Handle<Widget> pressed_;
  Handle<Widget> dragCandidate_;
  Handle<Widget> dragging_;
  Handle<Widget> focused_;
  Vec2 pressPoint_{}, lastPoint_{};
  bool pressTaken_ = false;
  // Pointer handlers of the routed event, run by RunWidgetHandlers.
  struct PendingHandler {
    Handle<Widget> widget;
    Vec2 point{};
    bool down = false, up = false, click = false;
  };
  std::vector<PendingHandler> pendingHandlers_;
  bool routing_ = false;
  bool touchActive_ = false;
  std::int64_t primaryFinger_ = 0;
  Vec2 lastMouse_{};
  std::function<void(bool)> textInputHook_;
  Renderer* textMeasure_ = nullptr;
};

}  // namespace Engine
