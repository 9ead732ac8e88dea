/*
 * Keeps the widget tree and works out where each widget lies. A parent owns its children through
 * unique_ptr, in drawing order, and children point back with a plain pointer; only the root knows
 * its Ui. Destroy just sets a flag, so lookups and counts skip flagged children until the Ui
 * removes them at the end of the frame. Changes to the order or parentage first pass CheckMutable.
 * Rectangles are not stored but computed from anchors, pivot, position and size.
 */
#include "engine/widget.h"

#include <algorithm>
#include <stdexcept>

#include "engine/log.h"
#include "engine/ui.h"

namespace Engine {

void DrawContext::PushClip(const Rect& rect) {
  // Each entry is already cut by those below it, so a child cannot widen its ancestors' clip and
  // PopClip only has to go back one entry.
  Rect r = clips_.empty() ? rect : Intersect(clips_.back(), rect);
  clips_.push_back(r);
  renderer_.SetClip(r);
}

void DrawContext::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  renderer_.SetClip(clip());
}

Widget::Widget(std::string name) : name_(std::move(name)) {}

Widget::~Widget() = default;

// Null for a tree not attached to a Ui. Such a tree can be changed at any time, and Destroy on it
// only sets the flag.
Ui* Widget::ui() const {
  const Widget* w = this;
  while (w->parent_) w = w->parent_;
  return w->ownerUi_;
}

std::size_t Widget::childCount() const {
  return static_cast<std::size_t>(
      std::count_if(children_.begin(), children_.end(), [](const auto& c) { return !c->destroyed_; }));
}

// The index counts live children only, matching childCount, children and siblingIndex; it is not a
// position in children_.
Widget* Widget::child(std::size_t index) const {
  for (const auto& c : children_) {
    if (c->destroyed_) continue;
    if (index == 0) return c.get();
    --index;
  }
  return nullptr;
}

std::vector<Widget*> Widget::children() const {
  std::vector<Widget*> out;
  out.reserve(children_.size());
  for (const auto& c : children_)
    if (!c->destroyed_) out.push_back(c.get());
  return out;
}

void Widget::CheckMutable(const char* what) const {
  Ui* u = ui();
  // Callers check before touching anything, so the throw leaves the tree as it was.
  if (u && u->walking()) {
    std::string message = std::string("Widget tree: cannot ") + what + " '" + Path() + "' while the tree is being " +
                          u->walkName() +
                          "; do it from an Update, a click listener or a routine instead (Destroy() is always "
                          "allowed: it is deferred to the end of the frame)";
    Log::Error("{}", message);
    throw std::logic_error(message);
  }
}

Widget& Widget::Adopt(std::unique_ptr<Widget> child) {
  CheckMutable("add a child to");
  if (!child) throw std::invalid_argument("Widget::Adopt: null child");
  if (child->parent_) throw std::invalid_argument("Widget::Adopt: the widget already has a parent");
  child->parent_ = this;
  children_.push_back(std::move(child));
  return *children_.back();
}

void Widget::SetParent(Widget& newParent) {
  CheckMutable("move");
  // Checked separately because the new parent may belong to another Ui that is being walked.
  newParent.CheckMutable("move a widget under");
  if (!parent_) throw std::logic_error("Widget::SetParent: the root cannot move");
  // A widget placed under its own descendant would form a cycle cut off from the root, and the
  // climbs through parent_ would never end.
  for (const Widget* w = &newParent; w; w = w->parent_)
    if (w == this) throw std::logic_error("Widget::SetParent: cannot move a widget under itself");
  if (&newParent == parent_) {
    BringToFront();
    return;
  }
  auto& from = parent_->children_;
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& c) { return c.get() == this; });
  // Ownership is taken out before the erase, which would otherwise free this widget. Anchors,
  // position and size stay as they are, so the widget's place on screen follows the new parent.
  std::unique_ptr<Widget> self = std::move(*it);
  from.erase(it);
  parent_ = &newParent;
  newParent.children_.push_back(std::move(self));
}

Widget* Widget::Find(std::string_view path) const {
  const Widget* cur = this;
  while (!path.empty() && cur) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped: "a//b" means "a/b", and an empty path returns this widget. Each
    // step takes the first live child of that name and does not go back to try a namesake.
    if (part.empty()) continue;
    const Widget* next = nullptr;
    for (const auto& c : cur->children_) {
      if (!c->destroyed_ && c->name_ == part) {
        next = c.get();
        break;
      }
    }
    cur = next;
  }
  return const_cast<Widget*>(cur);
}

std::string Widget::Path() const {
  // The root adds nothing, so the result can be passed to the root's Find.
  if (!parent_) return {};
  std::string up = parent_->Path();
  return up.empty() ? name_ : up + "/" + name_;
}

int Widget::siblingIndex() const {
  if (!parent_) return 0;
  int i = 0;
  for (const auto& c : parent_->children_) {
    if (c.get() == this) return i;
    if (!c->destroyed_) ++i;
  }
  return i;
}

void Widget::SetSiblingIndex(int index) {
  if (!parent_) return;
  CheckMutable("reorder");
  auto& v = parent_->children_;
  auto it = std::find_if(v.begin(), v.end(), [&](const auto& c) { return c.get() == this; });
  std::unique_ptr<Widget> self = std::move(*it);
  v.erase(it);
  // Position before the index-th live sibling.
  auto pos = v.begin();
  // Counted with this widget already taken out: moving A to 1 in A B C gives B A C. An index past
  // the end appends, and a negative one goes to the front.
  int live = 0;
  for (; pos != v.end(); ++pos) {
    if ((*pos)->destroyed_) continue;
    if (live == index) break;
    ++live;
  }
  if (index < 0) pos = v.begin();
  v.insert(pos, std::move(self));
}

void Widget::BringToFront() {
  if (!parent_) return;
  CheckMutable("bring to front");
  auto& v = parent_->children_;
  auto it = std::find_if(v.begin(), v.end(), [&](const auto& c) { return c.get() == this; });
  // Moves this widget last and keeps the others in order: B in A B C gives A C B.
  std::rotate(it, it + 1, v.end());
}

void Widget::SendToBack() {
  if (!parent_) return;
  CheckMutable("send to back");
  auto& v = parent_->children_;
  auto it = std::find_if(v.begin(), v.end(), [&](const auto& c) { return c.get() == this; });
  std::rotate(v.begin(), it, it + 1);
}

// Does not call CheckMutable, because only a flag changes and the tree keeps its shape. The early
// return keeps a widget from being queued twice.
void Widget::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (Ui* u = ui()) u->ScheduleDestroy(this);
}

void Widget::DestroyChildren() {
  for (const auto& c : children_) c->Destroy();
}

// A child's own flag is not set when its parent is destroyed, so the ancestors have to be asked as
// well.
bool Widget::destroyed() const {
  for (const Widget* w = this; w; w = w->parent_)
    if (w->destroyed_) return true;
  return false;
}

bool Widget::activeInHierarchy() const {
  for (const Widget* w = this; w; w = w->parent_)
    if (!w->active_ || w->destroyed_) return false;
  return true;
}

void Widget::Place(Vec2 point, Vec2 position, Vec2 size) {
  // With both anchors on one point the span is zero and size_ is the real size. Point (1, 0),
  // position (-10, 10) and size 100 by 40 in an 800 wide parent put the left edge at 690 and the
  // top at 10.
  anchorMin_ = anchorMax_ = pivot_ = point;
  position_ = position;
  size_ = size;
}

void Widget::Stretch(float left, float top, float right, float bottom) {
  anchorMin_ = {0.0f, 0.0f};
  anchorMax_ = {1.0f, 1.0f};
  pivot_ = {0.5f, 0.5f};
  // size_ is added to the anchor span, so margins make it negative. Left 10 and right 30 in a
  // width of 200 give size -40 and position -10: a rectangle from 10 to 170.
  size_ = {-(left + right), -(top + bottom)};
  position_ = {(left - right) * 0.5f, (top - bottom) * 0.5f};
}

namespace {
Rect RectIn(const Widget& w, const Rect& p) {
  const Vec2 amin = w.anchorMin(), amax = w.anchorMax(), pv = w.pivot(), pos = w.position(), sz = w.size();
  float x0 = p.x + amin.x * p.w, x1 = p.x + amax.x * p.w;
  float y0 = p.y + amin.y * p.h, y1 = p.y + amax.y * p.h;
  float width = (x1 - x0) + sz.x, height = (y1 - y0) + sz.y;
  // The pivot is used twice: as the reference point within the anchor span, and as the point of
  // the widget that lands there.
  float px = x0 + (x1 - x0) * pv.x + pos.x;
  float py = y0 + (y1 - y0) * pv.y + pos.y;
  return {px - width * pv.x, py - height * pv.y, width, height};
}
}  // namespace

Rect Widget::ScreenRect() const {
  if (!parent_) {
    // The root ignores its own size and follows the screen, so SetScreenSize needs no pass over
    // the tree.
    if (ownerUi_) return {0.0f, 0.0f, ownerUi_->screenSize().x, ownerUi_->screenSize().y};
    return {0.0f, 0.0f, size_.x, size_.y};
  }
  return RectIn(*this, parent_->ScreenRect());
}

// Used by the Ui's walks, which carry the parent's rectangle down.
Rect ChildRect(const Widget& w, const Rect& parentRect) { return RectIn(w, parentRect); }

bool Widget::HitAt(Vec2 p) const {
  if (!raycastTarget_) return false;
  if (!ScreenRect().Contains(p)) return false;
  // The filter is asked last and sees only points inside the rectangle, in screen coordinates.
  return !raycastFilter_ || raycastFilter_(p);
}

void Widget::RemoveChild(Widget* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  // Erasing the unique_ptr frees the child and everything under it.
  if (it != children_.end()) children_.erase(it);
}

}  // namespace Engine
