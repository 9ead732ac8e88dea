/*
 * Runs a widget tree through its frame steps and turns mouse, touch and key events into calls on
 * widgets. Layout, drawing and hit tests recurse from the root while holding a Walk, which makes
 * the tree refuse changes meanwhile; Update holds none. A press takes the front hit of Raycast,
 * climbs to the ancestors that want clicks and drags, and keeps them in handles, so later moves
 * and the release refer to the same widgets or to none. Press, release and click handlers wait in
 * pendingHandlers_, and destroyed widgets wait in pendingDestroy_ until EndFrame.
 */
#include "engine/ui.h"

#include <cassert>

namespace Engine {

Rect ChildRect(const Widget& w, const Rect& parentRect);

// Marks the tree as being walked for the lifetime of the guard.
struct Ui::Walk {
  // Saving the previous name lets walks nest: a Raycast made from inside a Draw reads
  // "hit-tested", then goes back to "drawn" when its guard ends.
  Walk(Ui& u, const char* name) : ui(u), previous(u.walkName_) {
    ++ui.walkDepth_;
    ui.walkName_ = name;
  }
  ~Walk() {
    --ui.walkDepth_;
    ui.walkName_ = previous;
  }
  Ui& ui;
  const char* previous;
};

Ui::Ui(Vec2 screenSize) : root_(std::make_unique<Widget>("")), screenSize_(screenSize) {
  root_->ownerUi_ = this;
  root_->SetRaycastTarget(false);
}

Ui::~Ui() {
  // Free children before the root forgets its Ui, so widgets can still ask.
  root_->children_.clear();
}

void Ui::SetScreenSize(Vec2 size) { screenSize_ = size; }

void Ui::ScheduleDestroy(Widget* widget) {
  if (widget == root_.get()) {
    widget->destroyed_ = false;  // the root lives as long as the Ui
    return;
  }
  pendingDestroy_.emplace_back(widget);
  // The flag is already set on entry, and destroyed() also looks at ancestors, so destroying a
  // panel takes the focus from a field inside it while that field can still get OnFocus(false).
  if (focused_.get() && focused_->destroyed()) Focus(nullptr);
}

void Ui::EndFrame() {
  // Moving the list out first leaves pendingDestroy_ free for widgets that a destructor schedules;
  // those wait for the next EndFrame.
  auto pending = std::move(pendingDestroy_);
  pendingDestroy_.clear();
  for (auto& h : pending) {
    // Empty when an ancestor earlier in the list was freed and took this widget along.
    Widget* w = h.get();
    if (w && w->parent_) w->parent_->RemoveChild(w);
  }
}

void Ui::UpdateTree(Widget& w, float dt) {
  // Widgets may add or move others from Update; nothing is freed before
  // EndFrame, so a snapshot of raw pointers stays valid.
  std::vector<Widget*> order;
  std::vector<Widget*> stack{&w};
  while (!stack.empty()) {
    Widget* cur = stack.back();
    stack.pop_back();
    if (!cur->active_ || cur->destroyed_) continue;
    order.push_back(cur);
    // Pushed in reverse so that the first sibling is popped first: for children A and B the stack
    // gets B, then A, and A's whole subtree comes before B.
    for (auto it = cur->children_.rbegin(); it != cur->children_.rend(); ++it) stack.push_back(it->get());
  }
  for (Widget* cur : order)
    if (!cur->destroyed()) cur->Update(dt);
}

void Ui::Update(float dt) { UpdateTree(*root_, dt); }

void Ui::MeasureTree(Widget& w) {
  for (auto& c : w.children_)
    if (c->active_ && !c->destroyed_) MeasureTree(*c);
  // Comes after the children, so that a group works from sizes that are already final; LayoutTree
  // goes the other way, parent first.
  w.MeasureContent();
}

void Ui::LayoutTree(Widget& w) {
  w.LayoutChildren();
  for (auto& c : w.children_)
    if (c->active_ && !c->destroyed_) LayoutTree(*c);
}

void Ui::Layout() {
  Walk walk(*this, "laid out");
  MeasureTree(*root_);
  LayoutTree(*root_);
}

namespace {
void DrawWalk(Widget& w, const Rect& rect, DrawContext& ctx) {
  w.Draw(ctx, rect);
  const auto& kids = w.rawChildren();
  if (!kids.empty()) {
    // Pushed after the widget's own Draw and popped before DrawOver, so the narrowed clip applies
    // to the children alone.
    if (w.clipChildren()) ctx.PushClip(rect);
    for (const auto& c : kids) {
      if (!c->activeSelf() || c->destroyed()) continue;
      DrawWalk(*c, ChildRect(*c, rect), ctx);
    }
    if (w.clipChildren()) ctx.PopClip();
  }
  w.DrawOver(ctx, rect);
}

void RaycastWalk(Widget& w, const Rect& rect, Vec2 p, std::vector<Widget*>& out) {
  const auto& kids = w.rawChildren();
  // Without clipping, children that stick out of this rectangle can still be hit, so the search
  // goes down even when p is outside it.
  if (!w.clipChildren() || rect.Contains(p)) {
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      Widget& c = **it;
      if (!c.activeSelf() || c.destroyed()) continue;
      RaycastWalk(c, ChildRect(c, rect), p, out);
    }
  }
  if (w.raycastTarget() && rect.Contains(p) && w.HitAt(p)) out.push_back(&w);
}
}  // namespace

void Ui::Draw(Renderer& renderer) {
  Walk walk(*this, "drawn");
  DrawContext ctx(renderer);
  renderer.SetClip(std::nullopt);
  DrawWalk(*root_, root_->ScreenRect(), ctx);
  renderer.SetClip(std::nullopt);
}

std::vector<Widget*> Ui::Raycast(Vec2 p) {
  Walk walk(*this, "hit-tested");
  std::vector<Widget*> out;
  RaycastWalk(*root_, root_->ScreenRect(), p, out);
  return out;
}

Widget* Ui::ClickHandlerOf(Widget* hit) {
  for (Widget* w = hit; w; w = w->parent())
    if (w->WantsClick()) return w;
  return nullptr;
}

Widget* Ui::DragHandlerOf(Widget* hit) {
  for (Widget* w = hit; w; w = w->parent())
    if (w->WantsDrag()) return w;
  return nullptr;
}

Widget* Ui::ClickTargetAt(Vec2 p) {
  auto hits = Raycast(p);
  return hits.empty() ? nullptr : ClickHandlerOf(hits.front());
}

void Ui::Focus(Widget* widget) {
  if (focused_.get() == widget) return;
  Widget* old = focused_.get();
  focused_ = Handle<Widget>(widget);
  if (old) old->OnFocus(false);
  if (widget) widget->OnFocus(true);
  if (textInputHook_) textInputHook_(widget != nullptr);
}

bool Ui::PointerDown(Vec2 p) {
  pressed_.reset();
  dragCandidate_.reset();
  dragging_.reset();
  pressPoint_ = lastPoint_ = p;
  auto hits = Raycast(p);
  if (hits.empty()) {
    pressTaken_ = false;
    Focus(nullptr);
    return false;
  }
  pressTaken_ = true;
  Widget* target = ClickHandlerOf(hits.front());
  dragCandidate_ = Handle<Widget>(DragHandlerOf(hits.front()));
  if (focused_.get() && focused_.get() != target) Focus(nullptr);
  // A widget that is not interactable still takes the press from the world, but it leaves pressed_
  // empty, so neither handlers nor a click follow.
  if (target && target->interactable()) {
    pressed_ = Handle<Widget>(target);
    pendingHandlers_.push_back({pressed_, p, true, false, false});
  }
  FlushUnlessRouting();
  return true;
}

bool Ui::PointerMove(Vec2 p) {
  if (!pressTaken_) return false;
  if (Widget* d = dragging_.get()) {
    d->OnDrag(p - lastPoint_);
    lastPoint_ = p;
    return true;
  }
  // The straight distance from the press must be strictly greater: at the default of 10, a move by
  // (6, 8) measures exactly 10 and can still click, while (8, 8) at about 11.3 becomes a drag.
  if (Widget* cand = dragCandidate_.get(); cand && Distance(p, pressPoint_) > dragThreshold) {
    dragging_ = dragCandidate_;
    if (Widget* pr = pressed_.get()) pr->OnPointerUp(p);
    pressed_.reset();
    // The first delta reaches back to the press point, so the content does not lag behind by the
    // threshold.
    cand->OnDrag(p - pressPoint_);
  }
  lastPoint_ = p;
  return true;
}

bool Ui::PointerUp(Vec2 p) {
  if (!pressTaken_) return false;
  pressTaken_ = false;
  if (Widget* d = dragging_.get()) {
    d->OnEndDrag();
  } else if (Widget* pr = pressed_.get()) {
    const bool click = ClickTargetAt(p) == pr && pr->interactable() && pr->activeInHierarchy();
    pendingHandlers_.push_back({pressed_, p, false, true, click});
  }
  pressed_.reset();
  dragging_.reset();
  dragCandidate_.reset();
  FlushUnlessRouting();
  return true;
}

// PointerDown and PointerUp called directly run their handlers at once; inside Route the handlers
// are left for the caller's RunWidgetHandlers.
void Ui::FlushUnlessRouting() {
  if (!routing_) RunWidgetHandlers();
}

void Ui::RunWidgetHandlers() {
  auto pending = std::move(pendingHandlers_);
  pendingHandlers_.clear();
  for (PendingHandler& h : pending) {
    Widget* w = h.widget.get();
    if (!w) continue;
    if (h.down) w->OnPointerDown(h.point);
    if (h.up) w->OnPointerUp(h.point);
    // The world's actions ran in between and may have hidden it.
    if (h.click && h.widget.get() && w->interactable() && w->activeInHierarchy()) w->OnClick(h.point);
  }
}

bool Ui::Wheel(Vec2 p, float amount) {
  auto hits = Raycast(p);
  if (hits.empty()) return false;
  for (Widget* w = hits.front(); w; w = w->parent())
    if (w->OnWheel(amount)) break;
  return true;
}

bool Ui::TextInput(std::string_view utf8) {
  Widget* f = focused_.get();
  if (!f) return false;
  f->OnTextInput(utf8);
  return true;
}

bool Ui::Key(InputEvent::Key key) {
  Widget* f = focused_.get();
  if (!f) return false;
  f->OnKey(key);
  return true;
}

bool Ui::HandleEvent(const InputEvent& e) {
  const bool took = Route(e);
  RunWidgetHandlers();
  return took;
}

bool Ui::Route(const InputEvent& e) {
  routing_ = true;
  const bool took = RouteEvent(e);
  routing_ = false;
  return took;
}

bool Ui::RouteEvent(const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::MouseMove: lastMouse_ = e.position; return touchActive_ ? false : PointerMove(e.position);
    case T::MouseDown:
      lastMouse_ = e.position;
      return e.button == 1 && !touchActive_ ? PointerDown(e.position) : IsPointerOverUi(e.position);
    case T::MouseUp:
      lastMouse_ = e.position;
      return e.button == 1 && !touchActive_ ? PointerUp(e.position) : IsPointerOverUi(e.position);
    case T::MouseWheel: return Wheel(lastMouse_, e.wheel);
    case T::TouchDown:
      // A second finger neither presses nor moves anything; its event just reports whether a
      // widget is held.
      if (touchActive_) return pointerCaptured();
      touchActive_ = true;
      primaryFinger_ = e.finger;
      return PointerDown(e.position);
    case T::TouchMove:
      if (!touchActive_ || e.finger != primaryFinger_) return pointerCaptured();
      return PointerMove(e.position);
    case T::TouchUp:
      if (!touchActive_ || e.finger != primaryFinger_) return pointerCaptured();
      touchActive_ = false;
      return PointerUp(e.position);
    case T::TextInput: return TextInput(e.text);
    case T::KeyDown: return Key(e.key);
    case T::Quit: return false;
  }
  return false;
}

}  // namespace Engine
