#pragma once
// Input: the pointer devices' state and named actions over them.
//
// Mouse and touch are kept apart. Touches take slots in the order fingers
// go down: slot 0 is touch 0 and the primary touch, slot 1 is touch 1.
// Screen positions are pixels, origin top left, y down.
//
// An InputMap holds named InputActions; each action is bound to controls
// and goes through the phases started, performed and canceled:
//   Button + Press  started and performed when a bound control goes down,
//                   canceled when it is released.
//   Button + Tap    started on the press; performed on a release within
//                   tapTime seconds that moved at most tapSlop pixels;
//                   canceled otherwise (as soon as either limit is passed).
//   A binding with a modifier (a "one modifier" composite) counts as down
//   only while its modifier is held too (touch 1 pressed while touch 0 is
//   held: a pinch).
//   Value           performed whenever the value of a bound control changes;
//                   the value is that of the control that changed last.
// Handlers run on the main thread inside App's event step, after the UI has
// chosen the widget that takes the event and before that widget's own
// handlers run (Ui::Route). An action with blockedByUi does not start on a
// press that a widget took; the others see it in ActionContext::uiTook.
// Input::OnWorldTap hears taps (mouse left or primary touch) that no widget
// took: the world's tap dispatch.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/platform.h"

namespace Engine {

enum class Control {
  MouseLeft,
  MouseRight,
  MousePosition,
  MouseDelta,
  MouseScrollY,
  PrimaryTouchPress,
  PrimaryTouchTap,
  PrimaryTouchPosition,
  PrimaryTouchDelta,
  Touch0Press,
  Touch0Position,
  Touch1Press,
  Touch1Position,
  Count
};

enum class ActionType { Button, Value };
enum class Interaction { Default, Press, Tap };
enum class Phase { Waiting, Started, Performed, Canceled };

struct Binding {
  Control control;
  std::optional<Control> modifier;  // must be held for the binding to count
};

class InputAction;
struct ActionContext {
  InputAction& action;
  Phase phase;
  double time;  // real time of the event
  // A widget took the press of this gesture, or its release: the world
  // must not act on it even when the widget is gone by now.
  bool uiTook = false;
};

class InputAction {
 public:
  using Handler = std::function<void(const ActionContext&)>;
  using HandlerId = int;

  InputAction(std::string name, ActionType type, Interaction interaction, std::vector<Binding> bindings);

  const std::string& name() const { return name_; }
  ActionType type() const { return type_; }
  Interaction interaction() const { return interaction_; }
  const std::vector<Binding>& bindings() const { return bindings_; }
  Phase phase() const { return phase_; }

  bool enabled() const { return enabled_; }
  void Enable() { enabled_ = true; }
  // Disabling cancels a press in progress.
  void Disable();

  HandlerId OnStarted(Handler h) { return Add(started_, std::move(h)); }
  HandlerId OnPerformed(Handler h) { return Add(performed_, std::move(h)); }
  HandlerId OnCanceled(Handler h) { return Add(canceled_, std::move(h)); }
  // Removes a handler from whichever phase holds it.
  void Remove(HandlerId id);

  Vec2 ReadVec2() const { return vec_; }
  float ReadFloat() const { return value_; }
  bool IsPressed() const { return held_; }

  bool blockedByUi = false;
  double tapTime = 0.3;
  float tapSlop = 12.0f;

 private:
  friend class Input;
  using List = std::vector<std::pair<HandlerId, Handler>>;
  HandlerId Add(List& list, Handler h);
  void Fire(List& list, Phase phase, double time);
  void Fire(Phase phase, double time);

  std::string name_;
  ActionType type_;
  Interaction interaction_;
  std::vector<Binding> bindings_;
  bool enabled_ = false;
  Phase phase_ = Phase::Waiting;
  bool held_ = false;
  double pressTime_ = 0.0;
  Vec2 pressPoint_{};
  bool uiTook_ = false;  // of the gesture in progress
  Vec2 vec_{};
  float value_ = 0.0f;
  List started_, performed_, canceled_;
  HandlerId nextId_ = 1;
};

class Input;

class InputMap {
 public:
  explicit InputMap(std::string name = {});
  ~InputMap();
  InputMap(const InputMap&) = delete;
  InputMap& operator=(const InputMap&) = delete;

  const std::string& name() const { return name_; }
  InputAction& AddAction(std::string name, ActionType type, Interaction interaction, std::vector<Binding> bindings);
  // Null when there is no such action.
  InputAction* Find(std::string_view name);
  const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }

  // Enabling attaches the map to `input` (App::input()); Disable detaches.
  void Enable(Input& input);
  void Disable();
  bool enabled() const { return input_ != nullptr; }

 private:
  friend class Input;
  std::string name_;
  std::vector<std::unique_ptr<InputAction>> actions_;
  Input* input_ = nullptr;
};

class Input {
 public:
  Input();
  ~Input();

  // One event; `uiTook` tells whether a widget took it (Ui::HandleEvent).
  void Process(const InputEvent& event, double now, bool uiTook);
  // Start of a frame: per-frame values (wheel, deltas) return to 0 and
  // taps held too long are canceled.
  void BeginFrame(double now);

  Vec2 mousePosition() const { return mouse_; }
  bool mouseDown(int button) const { return button >= 1 && button <= 3 && buttons_[button - 1]; }
  float wheel() const { return wheel_; }
  int touchCount() const;
  // Position of touch slot 0 or 1 (zero when up).
  Vec2 touchPosition(int slot) const;
  bool touchDown(int slot) const;
  // The pointer: the primary touch while one is down or was last used,
  // else the mouse.
  Vec2 pointerPosition() const;

  bool touchSupported = false;

  using TapHandler = std::function<void(Vec2)>;
  int OnWorldTap(TapHandler h);
  void RemoveWorldTap(int id);
  double tapTime = 0.3;
  float tapSlop = 12.0f;

 private:
  friend class InputMap;
  struct State {
    std::array<bool, static_cast<std::size_t>(Control::Count)> down{};
    std::array<Vec2, static_cast<std::size_t>(Control::Count)> vec{};
    std::array<float, static_cast<std::size_t>(Control::Count)> value{};
  };
  State Snapshot() const;
  void Evaluate(const State& before, const State& after, double now, bool uiTook, bool valueEvent);
  void EvaluateButton(InputAction& a, const State& before, const State& after, double now, bool uiTook);
  void EvaluateValue(InputAction& a, const State& before, const State& after, double now);
  void Attach(InputMap* map);
  void Detach(InputMap* map);

  Vec2 mouse_{}, mouseDelta_{};
  std::array<bool, 3> buttons_{};
  float wheel_ = 0.0f;
  struct Touch {
    bool down = false;
    std::int64_t finger = 0;
    Vec2 position{}, delta{};
  };
  std::array<Touch, 2> touches_{};
  bool lastWasTouch_ = false;
  std::vector<InputMap*> maps_;
  // World taps.
  struct Gesture {
    bool active = false, overUi = false;
    double time = 0.0;
    Vec2 start{};
    float moved = 0.0f;
  } gesture_;
  std::vector<std::pair<int, TapHandler>> tapHandlers_;
  int nextTapId_ = 1;
};

}  // namespace Engine
