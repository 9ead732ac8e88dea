/*
 * Turns pointer events into device state, action phases and world taps. Process takes a snapshot,
 * applies one event, takes another and gives both to Evaluate, which compares them for the enabled
 * actions of the attached maps. BeginFrame takes the same path when it clears the per-frame
 * values. A map and its Input point at each other, so Attach, Detach and both destructors keep the
 * two sides in step.
 */
#include "engine/input.h"

#include <algorithm>

namespace Engine {

namespace {
constexpr std::size_t I(Control c) { return static_cast<std::size_t>(c); }

bool Down(const Binding& b, const auto& s) { return s.down[I(b.control)] && (!b.modifier || s.down[I(*b.modifier)]); }

// Where a button control points.
Control PositionOf(Control c) {
  switch (c) {
    case Control::MouseLeft:
    case Control::MouseRight: return Control::MousePosition;
    case Control::Touch1Press: return Control::Touch1Position;
    default: return Control::Touch0Position;
  }
}
}  // namespace

// ---- InputAction

InputAction::InputAction(std::string name, ActionType type, Interaction interaction, std::vector<Binding> bindings)
    : name_(std::move(name)), type_(type), interaction_(interaction), bindings_(std::move(bindings)) {}

// One counter numbers the handlers of the three lists, so an id is unique within the action and
// Remove can search them without being told the phase.
InputAction::HandlerId InputAction::Add(List& list, Handler h) {
  list.emplace_back(nextId_, std::move(h));
  return nextId_++;
}

void InputAction::Remove(HandlerId id) {
  for (List* l : {&started_, &performed_, &canceled_})
    l->erase(std::remove_if(l->begin(), l->end(), [&](const auto& p) { return p.first == id; }), l->end());
}

void InputAction::Fire(List& list, Phase phase, double time) {
  phase_ = phase;
  // Because the copy is what runs, a handler removed by an earlier one still gets this call, and
  // one added now waits for the next firing.
  auto copy = list;  // handlers may subscribe or unsubscribe
  ActionContext ctx{*this, phase, time, uiTook_};
  for (auto& [id, h] : copy)
    if (h) h(ctx);
}

void InputAction::Fire(Phase phase, double time) {
  switch (phase) {
    case Phase::Started: Fire(started_, phase, time); break;
    case Phase::Performed: Fire(performed_, phase, time); break;
    case Phase::Canceled: Fire(canceled_, phase, time); break;
    case Phase::Waiting: phase_ = Phase::Waiting; break;
  }
}

void InputAction::Disable() {
  // There is no clock here, so the Canceled context carries the time of the press. Value actions
  // go back to Waiting without telling their handlers.
  if (enabled_ && phase_ != Phase::Waiting && type_ == ActionType::Button) Fire(Phase::Canceled, pressTime_);
  enabled_ = false;
  held_ = false;
  phase_ = Phase::Waiting;
}

// ---- InputMap

InputMap::InputMap(std::string name) : name_(std::move(name)) {}

InputMap::~InputMap() {
  if (input_) input_->Detach(this);
}

InputAction& InputMap::AddAction(std::string name, ActionType type, Interaction interaction,
                                 std::vector<Binding> bindings) {
  // The actions are held by pointer, so references returned earlier stay valid when the vector
  // grows.
  actions_.push_back(std::make_unique<InputAction>(std::move(name), type, interaction, std::move(bindings)));
  if (input_) actions_.back()->Enable();
  return *actions_.back();
}

InputAction* InputMap::Find(std::string_view name) {
  for (auto& a : actions_)
    if (a->name() == name) return a.get();
  return nullptr;
}

void InputMap::Enable(Input& input) {
  // A map belongs to one Input at a time. Moving it goes through Disable, which cancels presses in
  // progress before the old link is cut.
  if (input_ && input_ != &input) Disable();
  for (auto& a : actions_) a->Enable();
  if (!input_) input.Attach(this);
}

void InputMap::Disable() {
  for (auto& a : actions_) a->Disable();
  if (input_) input_->Detach(this);
}

// ---- Input

Input::Input() = default;

Input::~Input() {
  // Maps may outlive the Input; clearing their pointer keeps ~InputMap from calling Detach on a
  // destroyed object.
  for (InputMap* m : maps_) m->input_ = nullptr;
}

void Input::Attach(InputMap* map) {
  map->input_ = this;
  if (std::find(maps_.begin(), maps_.end(), map) == maps_.end()) maps_.push_back(map);
}

void Input::Detach(InputMap* map) {
  map->input_ = nullptr;
  maps_.erase(std::remove(maps_.begin(), maps_.end(), map), maps_.end());
}

Input::State Input::Snapshot() const {
  State s;
  s.down[I(Control::MouseLeft)] = buttons_[0];
  s.down[I(Control::MouseRight)] = buttons_[2];
  s.vec[I(Control::MousePosition)] = mouse_;
  s.vec[I(Control::MouseDelta)] = mouseDelta_;
  s.value[I(Control::MouseScrollY)] = wheel_;
  // Touch slot 0 feeds three press controls, so bindings to them go down and up together.
  for (Control c : {Control::PrimaryTouchPress, Control::PrimaryTouchTap, Control::Touch0Press})
    s.down[I(c)] = touches_[0].down;
  s.vec[I(Control::PrimaryTouchPosition)] = s.vec[I(Control::Touch0Position)] = touches_[0].position;
  s.vec[I(Control::PrimaryTouchDelta)] = touches_[0].delta;
  s.down[I(Control::Touch1Press)] = touches_[1].down;
  s.vec[I(Control::Touch1Position)] = touches_[1].position;
  return s;
}

int Input::touchCount() const { return static_cast<int>(touches_[0].down) + static_cast<int>(touches_[1].down); }

Vec2 Input::touchPosition(int slot) const {
  return slot == 0 || slot == 1 ? touches_[static_cast<std::size_t>(slot)].position : Vec2{};
}

bool Input::touchDown(int slot) const {
  return (slot == 0 || slot == 1) && touches_[static_cast<std::size_t>(slot)].down;
}

Vec2 Input::pointerPosition() const { return lastWasTouch_ ? touches_[0].position : mouse_; }

int Input::OnWorldTap(TapHandler h) {
  tapHandlers_.emplace_back(nextTapId_, std::move(h));
  return nextTapId_++;
}

void Input::RemoveWorldTap(int id) {
  tapHandlers_.erase(
      std::remove_if(tapHandlers_.begin(), tapHandlers_.end(), [&](const auto& p) { return p.first == id; }),
      tapHandlers_.end());
}

void Input::Process(const InputEvent& e, double now, bool uiTook) {
  using T = InputEvent::Type;
  // Must be taken before the switch changes anything: a press or release is found only by
  // comparing it with the later snapshot.
  const State before = Snapshot();
  bool valueEvent = false;
  std::optional<Vec2> pressAt, releaseAt, moveTo;
  switch (e.type) {
    case T::MouseMove:
      // The delta needs the old position, so it is computed before mouse_ is overwritten.
      mouseDelta_ = e.position - mouse_;
      mouse_ = e.position;
      lastWasTouch_ = false;
      valueEvent = true;
      moveTo = e.position;
      break;
    case T::MouseDown:
      mouseDelta_ = e.position - mouse_;
      mouse_ = e.position;
      lastWasTouch_ = false;
      if (e.button >= 1 && e.button <= 3) buttons_[static_cast<std::size_t>(e.button - 1)] = true;
      if (e.button == 1) pressAt = e.position;
      break;
    case T::MouseUp:
      mouse_ = e.position;
      if (e.button >= 1 && e.button <= 3) buttons_[static_cast<std::size_t>(e.button - 1)] = false;
      if (e.button == 1) releaseAt = e.position;
      break;
    case T::MouseWheel:
      // The wheel over a widget is the widget's (a list scrolls), never the camera's.
      if (uiTook) return;
      wheel_ += e.wheel;
      valueEvent = true;
      break;
    case T::TouchDown: {
      // Fingers keep their slot until they lift. If the finger in slot 0 goes up while slot 1 is
      // held, the second finger stays in slot 1 and the next one down takes slot 0.
      Touch* slot = !touches_[0].down ? &touches_[0] : (!touches_[1].down ? &touches_[1] : nullptr);
      if (!slot) return;  // a third finger is ignored
      slot->down = true;
      slot->finger = e.finger;
      slot->delta = {};
      slot->position = e.position;
      lastWasTouch_ = true;
      if (slot == &touches_[0]) pressAt = e.position;
      break;
    }
    case T::TouchMove:
      for (auto& t : touches_) {
        if (t.down && t.finger == e.finger) {
          t.delta = e.position - t.position;
          t.position = e.position;
          valueEvent = true;
          if (&t == &touches_[0]) moveTo = e.position;
        }
      }
      lastWasTouch_ = true;
      break;
    case T::TouchUp:
      for (auto& t : touches_) {
        if (t.down && t.finger == e.finger) {
          t.down = false;
          t.position = e.position;
          if (&t == &touches_[0]) releaseAt = e.position;
        }
      }
      break;
    default: return;
  }
  const State after = Snapshot();
  // Action handlers run here, ahead of the world tap handlers below.
  Evaluate(before, after, now, uiTook, valueEvent);

  // The world's taps.
  if (pressAt) gesture_ = Gesture{true, uiTook, now, *pressAt, 0.0f};
  // Keeps the farthest distance, not the current one: a pointer that wanders 15 pixels and returns
  // to its start still fails a tapSlop of 12.
  if (moveTo && gesture_.active) gesture_.moved = std::max(gesture_.moved, Distance(*moveTo, gesture_.start));
  if (releaseAt && gesture_.active) {
    gesture_.active = false;
    gesture_.moved = std::max(gesture_.moved, Distance(*releaseAt, gesture_.start));
    // With the default limits, a press at 1.00 released at 1.25 after moving 8 pixels is a tap;
    // released at 1.35 it is not.
    if (!gesture_.overUi && now - gesture_.time <= tapTime && gesture_.moved <= tapSlop) {
      auto copy = tapHandlers_;
      for (auto& [id, h] : copy) h(*releaseAt);
    }
  }
}

void Input::BeginFrame(double now) {
  const State before = Snapshot();
  wheel_ = 0.0f;
  mouseDelta_ = {};
  touches_[0].delta = touches_[1].delta = {};
  const State after = Snapshot();
  // The button states are equal in both snapshots, so this pass is about values: a wheel or delta
  // that was non-zero changes to zero, and its action is canceled.
  Evaluate(before, after, now, false, true);
  if (gesture_.active && now - gesture_.time > tapTime) gesture_.active = false;
  auto maps = maps_;
  for (InputMap* m : maps) {
    // A handler may have detached or destroyed this map since the copy was made. The search
    // compares pointers without following them, so a stale one is skipped unread.
    if (std::find(maps_.begin(), maps_.end(), m) == maps_.end()) continue;
    for (auto& a : m->actions_) {
      if (a->enabled_ && a->interaction_ == Interaction::Tap && a->phase_ == Phase::Started &&
          now - a->pressTime_ > a->tapTime)
        a->Fire(Phase::Canceled, now), a->phase_ = Phase::Waiting;
    }
  }
}

void Input::Evaluate(const State& before, const State& after, double now, bool uiTook, bool valueEvent) {
  auto maps = maps_;
  for (InputMap* m : maps) {
    if (std::find(maps_.begin(), maps_.end(), m) == maps_.end()) continue;
    std::vector<InputAction*> actions;
    // Collected first so that a handler may add actions to the map without upsetting the loop; the
    // actions themselves don't move.
    for (auto& a : m->actions_) actions.push_back(a.get());
    for (InputAction* a : actions) {
      if (!a->enabled_) continue;
      if (a->type_ == ActionType::Button) EvaluateButton(*a, before, after, now, uiTook);
      else if (valueEvent || before.vec != after.vec || before.value != after.value)
        EvaluateValue(*a, before, after, now);
    }
  }
}

// Folds the bindings into one was-down and is-down pair, so a second bound control pressed while
// the first is held doesn't start the action again. held_ marks a press the action accepted, and a
// release counts only after such a press.
void Input::EvaluateButton(InputAction& a, const State& before, const State& after, double now, bool uiTook) {
  bool wasDown = false, isDown = false;
  Control driver = Control::MouseLeft;
  for (const auto& b : a.bindings_) {
    wasDown = wasDown || Down(b, before);
    if (Down(b, after)) {
      // The first binding found down decides which pointer position the tap is measured from.
      if (!isDown) driver = b.control;
      isDown = true;
    }
  }
  if (a.interaction_ == Interaction::Tap) {
    if (!a.held_ && isDown && !wasDown) {
      // A blocked press leaves held_ false. Later events see wasDown true, so the action can't
      // start until its controls are up and pressed anew.
      if (a.blockedByUi && uiTook) return;
      a.held_ = true;
      a.uiTook_ = uiTook;
      a.pressTime_ = now;
      a.pressPoint_ = after.vec[I(PositionOf(driver))];
      a.vec_ = a.pressPoint_;
      a.Fire(Phase::Started, now);
      return;
    }
    if (!a.held_) return;
    // Where the pointer that pressed is now.
    Vec2 at = a.vec_;
    for (const auto& b : a.bindings_) {
      Control pos = PositionOf(b.control);
      // Tests the state before the event, so the position that comes with a release still counts
      // towards the slop.
      if (before.vec[I(pos)] != after.vec[I(pos)] && Down(b, before)) at = after.vec[I(pos)];
    }
    a.vec_ = at;
    const bool moved = Distance(at, a.pressPoint_) > a.tapSlop;
    // Moving too far cancels at once. The phase is then Waiting, so neither the release nor the
    // frame timeout fires a second Canceled.
    if (a.phase_ == Phase::Started && moved) {
      a.Fire(Phase::Canceled, now);
      a.phase_ = Phase::Waiting;
    }
    if (!isDown) {
      a.held_ = false;
      // A widget taking either end of the gesture marks it, and this must be set before the
      // handlers below read it from the context.
      a.uiTook_ = a.uiTook_ || uiTook;
      if (a.phase_ == Phase::Started) {
        if (now - a.pressTime_ <= a.tapTime) a.Fire(Phase::Performed, now);
        else a.Fire(Phase::Canceled, now);
      }
      a.phase_ = Phase::Waiting;
    }
    return;
  }
  // Press (and the default for buttons).
  if (!a.held_ && isDown && !wasDown) {
    if (a.blockedByUi && uiTook) return;
    a.held_ = true;
    a.uiTook_ = uiTook;
    a.pressTime_ = now;
    a.Fire(Phase::Started, now);
    // The phase rests at Performed while the control is held, which is how Disable knows there is
    // a press to cancel.
    a.Fire(Phase::Performed, now);
  } else if (a.held_ && !isDown) {
    a.held_ = false;
    a.uiTook_ = a.uiTook_ || uiTook;
    a.Fire(Phase::Canceled, now);
    a.phase_ = Phase::Waiting;
  }
}

// Follows the bound controls whose value changed; when several changed at once, the last in
// binding order leaves its value. For a wheel action, going from 0 to 1 fires Started and
// Performed, 1 to 2 fires Performed, and the frame reset to 0 fires Canceled.
void Input::EvaluateValue(InputAction& a, const State& before, const State& after, double now) {
  for (const auto& b : a.bindings_) {
    const std::size_t c = I(b.control);
    if (before.vec[c] == after.vec[c] && before.value[c] == after.value[c]) continue;
    // A change made while the modifier is up is dropped, and the action keeps its earlier value.
    if (b.modifier && !after.down[I(*b.modifier)]) continue;
    a.vec_ = after.vec[c];
    a.value_ = after.value[c];
    const bool zero = a.vec_ == Vec2{} && a.value_ == 0.0f;
    if (zero) {
      if (a.phase_ != Phase::Waiting) a.Fire(Phase::Canceled, now);
      a.phase_ = Phase::Waiting;
    } else {
      if (a.phase_ == Phase::Waiting) a.Fire(Phase::Started, now);
      a.Fire(Phase::Performed, now);
    }
  }
}

}  // namespace Engine
