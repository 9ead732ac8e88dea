/*
 * Plays input into a headless App and reads back what its widget tree shows, then checks that
 * tree's layout. Pointer and key actions go through Send, which turns canvas positions into window
 * pixels and queues the event; the Step that follows moves the clock and runs the frame that
 * handles it. CanClick guards Click, and Type builds on Click. The layout check lays out the tree,
 * collects the active widgets with their rectangles, and tests them for text fit, screen bounds
 * and cover, adding a finding for each problem instead of stopping at the first.
 */
#include "engine/test_driver.h"

#include <cmath>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/input_field.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "engine/ui.h"
#include "engine/utf8.h"

namespace Engine {

// Both references are kept, so the app and the backend must outlive the driver.
TestDriver::TestDriver(App& app, HeadlessBackend& backend, double fs)
    : frameSeconds(fs), app_(app), backend_(backend) {}

void TestDriver::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    // The clock moves first, so the frame already sees the new time.
    backend_.Advance(frameSeconds);
    app_.Frame();
  }
}

bool TestDriver::StepUntil(const std::function<bool()>& cond, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (cond()) return true;
    Step();
  }
  // One more check after the last frame, so a condition which that frame made true still counts.
  // With maxFrames 0 this is the only check.
  return cond();
}

void TestDriver::StepSeconds(double seconds) {
  // The small slack keeps rounding in the summed frame times from costing an extra frame. Part of
  // a frame rounds up: 0.02 s at 1/60 s a frame takes two steps.
  const double end = backend_.RealTime() + seconds - 1e-9;
  while (backend_.RealTime() < end) Step();
}

Widget* TestDriver::Find(std::string_view path) { return app_.ui().Find(path); }

TestDriver::Result TestDriver::CanClick(std::string_view path) {
  Ui& ui = app_.ui();
  // Changes made since the last frame may not be placed yet; without this the rectangles and the
  // raycast below could be stale.
  ui.Layout();
  Widget* w = ui.Find(path);
  if (!w) return {false, "no widget at '" + std::string(path) + "'"};
  if (!w->activeInHierarchy()) return {false, "'" + std::string(path) + "' is hidden"};
  // The click belongs to the nearest widget that wants it, from w upwards, so the path of a label
  // inside a button is as good as the button's own. It stays null when nothing on the way wants
  // clicks, and then w only has to be on top.
  Widget* handler = nullptr;
  for (Widget* p = w; p; p = p->parent())
    if (p->WantsClick()) {
      handler = p;
      break;
    }
  if (!w->interactable() || (handler && !handler->interactable()))
    return {false, "'" + std::string(path) + "' is not interactable"};
  const Rect r = w->ScreenRect();
  const Vec2 c = Center(r);
  const Vec2 screen = ui.screenSize();
  // The far edges are exclusive: on a screen 1280 wide, a centre at x = 1280 is already off.
  if (r.w <= 0 || r.h <= 0 || c.x < 0 || c.y < 0 || c.x >= screen.x || c.y >= screen.y)
    return {false, "'" + std::string(path) + "' is off the screen"};
  auto hits = ui.Raycast(c);
  if (hits.empty()) return {false, "'" + std::string(path) + "' does not catch the pointer"};
  Widget* top = hits.front();
  bool mine = false;
  // The topmost hit is fine when it is the widget, its handler, or something inside either.
  for (Widget* p = top; p; p = p->parent())
    if (p == w || p == handler) mine = true;
  if (handler) {
    // Being inside the handler is not enough: a smaller button lying on a larger one would take
    // the click itself, so the larger one is refused there.
    Widget* topHandler = ui.ClickTargetAt(c);
    mine = mine && topHandler == handler;
  }
  if (!mine) return {false, "'" + std::string(path) + "' is covered by '" + top->Path() + "'"};
  return {true, {}};
}

TestDriver::Result TestDriver::Click(std::string_view path) {
  Result can = CanClick(path);
  if (!can) return can;
  // CanClick has just found the widget and laid it out, so Find is not null here and the rectangle
  // is current.
  const Vec2 c = Center(Find(path)->ScreenRect());
  InputEvent move;
  move.type = InputEvent::Type::MouseMove;
  move.position = c;
  Send(move);
  InputEvent down;
  down.type = InputEvent::Type::MouseDown;
  down.position = c;
  down.button = 1;
  Send(down);
  InputEvent up = down;
  up.type = InputEvent::Type::MouseUp;
  Send(up);
  // All three events are queued before this single frame. The result returned tells that the click
  // was possible, not what it did.
  Step();
  return can;
}

TestDriver::Result TestDriver::Type(std::string_view path, std::string_view text, bool submit) {
  Result r = Click(path);
  if (!r) return r;
  // Looked up only after the click, since the frame that handled it may have changed the tree. A
  // failure here leaves the click done.
  auto* field = dynamic_cast<InputField*>(Find(path));
  if (!field || !field->focused()) return {false, "'" + std::string(path) + "' did not take the keyboard"};
  InputEvent e;
  e.type = InputEvent::Type::TextInput;
  e.text = std::string(text);
  // The whole text travels as one event, and Enter, when asked for, is queued behind it, so one
  // frame handles both in that order.
  Send(e);
  if (submit) {
    InputEvent k;
    k.type = InputEvent::Type::KeyDown;
    k.key = InputEvent::Key::Enter;
    Send(k);
  }
  Step();
  return r;
}

void TestDriver::PressKey(InputEvent::Key key) {
  InputEvent k;
  k.type = InputEvent::Type::KeyDown;
  k.key = key;
  Send(k);
  Step();
}

bool TestDriver::IsShown(std::string_view path) {
  Widget* w = Find(path);
  return w && w->activeInHierarchy();
}

bool TestDriver::IsInteractable(std::string_view path) {
  Widget* w = Find(path);
  return w && w->interactable();
}

std::string TestDriver::TextOf(std::string_view path) {
  Widget* w = Find(path);
  // A missing widget is null, and a cast of null stays null, so an unknown path falls through to
  // the empty string.
  if (auto* t = dynamic_cast<Text*>(w)) return t->text();
  if (auto* f = dynamic_cast<InputField*>(w)) return f->text();
  if (auto* b = dynamic_cast<Button*>(w))
    if (Text* l = b->label()) return l->text();
  return {};
}

float TestDriver::FillOf(std::string_view path) {
  auto* i = dynamic_cast<Image*>(Find(path));
  // A missing widget, one that is not an Image and an empty fill all read as 0; use IsShown to
  // tell a missing one apart.
  return i ? i->fillAmount() : 0.0f;
}

Color TestDriver::ColorOf(std::string_view path) {
  Widget* w = Find(path);
  if (auto* t = dynamic_cast<Text*>(w)) return t->color();
  if (auto* i = dynamic_cast<Image*>(w)) return i->color();
  return {};
}

void TestDriver::MoveMouse(Vec2 to) {
  InputEvent e;
  e.type = InputEvent::Type::MouseMove;
  e.position = to;
  Send(e);
  Step();
}

// Unlike Click, this checks nothing and gives the press and the release a frame each. A touch
// sends no move beforehand.
void TestDriver::Tap(Vec2 at, bool touch) {
  InputEvent down, up;
  if (touch) {
    down.type = InputEvent::Type::TouchDown;
    up.type = InputEvent::Type::TouchUp;
    down.finger = up.finger = 1;
  } else {
    InputEvent move;
    move.type = InputEvent::Type::MouseMove;
    move.position = at;
    Send(move);
    down.type = InputEvent::Type::MouseDown;
    up.type = InputEvent::Type::MouseUp;
    down.button = up.button = 1;
  }
  down.position = up.position = at;
  Send(down);
  Step();
  Send(up);
  Step();
}

void TestDriver::Drag(Vec2 from, Vec2 to, int steps, bool touch) {
  // At least one step, or the fraction below would divide by zero.
  steps = steps < 1 ? 1 : steps;
  InputEvent e;
  if (!touch) {
    e.type = InputEvent::Type::MouseMove;
    e.position = from;
    Send(e);
  }
  e.type = touch ? InputEvent::Type::TouchDown : InputEvent::Type::MouseDown;
  e.position = from;
  e.button = 1;
  e.finger = 1;
  Send(e);
  Step();
  for (int i = 1; i <= steps; ++i) {
    // Runs from 1/steps to exactly 1, so the last move reaches the end before the release. From x
    // = 0 to 100 in 4 steps the moves land at 25, 50, 75 and 100, each in its own frame.
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    e.type = touch ? InputEvent::Type::TouchMove : InputEvent::Type::MouseMove;
    e.position = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    Send(e);
    Step();
  }
  e.type = touch ? InputEvent::Type::TouchUp : InputEvent::Type::MouseUp;
  e.position = to;
  Send(e);
  Step();
}

void TestDriver::Pinch(Vec2 c, float from, float to, int steps) {
  steps = steps < 1 ? 1 : steps;
  // Finger 1 is placed left of the centre and the other one right, each half the distance away: a
  // distance of 100 gives c.x - 50 and c.x + 50.
  auto finger = [&](InputEvent::Type type, std::int64_t id, float dist) {
    InputEvent e;
    e.type = type;
    e.finger = id;
    const float half = dist * 0.5f;
    e.position = {c.x + (id == 1 ? -half : half), c.y};
    Send(e);
  };
  finger(InputEvent::Type::TouchDown, 1, from);
  Step();
  finger(InputEvent::Type::TouchDown, 2, from);
  Step();
  for (int i = 1; i <= steps; ++i) {
    // From 100 to 200 in 4 steps the distances are 125, 150, 175 and 200. Both fingers move before
    // the frame runs, so no frame sees only one of them moved.
    const float d = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    finger(InputEvent::Type::TouchMove, 1, d);
    finger(InputEvent::Type::TouchMove, 2, d);
    Step();
  }
  finger(InputEvent::Type::TouchUp, 2, to);
  Step();
  finger(InputEvent::Type::TouchUp, 1, to);
  Step();
}

void TestDriver::Scroll(Vec2 at, float amount) {
  InputEvent move;
  move.type = InputEvent::Type::MouseMove;
  move.position = at;
  // The pointer is brought there first, in the same frame, so that it already rests at the spot
  // when the wheel turns.
  Send(move);
  InputEvent e;
  e.type = InputEvent::Type::MouseWheel;
  e.position = at;
  e.wheel = amount;
  Send(e);
  Step();
}

}  // namespace Engine

namespace Engine {

namespace {

// Slack for rounding, in canvas units.
constexpr float kTolerance = 1.0f;

bool Inside(const Rect& inner, const Rect& outer, float tol = kTolerance) {
  // With the default slack a box may stick out by up to one unit on each side; a tolerance of 0
  // asks for true containment.
  return inner.x >= outer.x - tol && inner.y >= outer.y - tol && inner.x + inner.w <= outer.x + outer.w + tol &&
         inner.y + inner.h <= outer.y + outer.h + tol;
}

bool Overlaps(const Rect& a, const Rect& b) {
  // The comparisons are strict, so boxes that only share an edge do not overlap: one ending at x =
  // 100 and one starting there are apart.
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string Px(const Rect& r) {
  auto i = [](float v) { return std::to_string(static_cast<long>(std::lround(v))); };
  return i(r.w) + "x" + i(r.h) + " at " + i(r.x) + "," + i(r.y);
}

bool IsScrollViewport(const Widget& w) {
  return w.parent() && dynamic_cast<const ScrollView*>(w.parent()) && w.name() == "Viewport";
}

// A scroll view, or a view of its own that clips what it holds and is
// dragged to move it (a map).
bool InScrollView(const Widget& w) {
  // Starts at the parent, so a scroll view is not excused from the screen check by being one
  // itself.
  for (const Widget* p = w.parent(); p; p = p->parent())
    if (dynamic_cast<const ScrollView*>(p) || (p->clipChildren() && p->WantsDrag())) return true;
  return false;
}

// A layer as large as the screen that clips what it holds: markers that
// follow the world are cut at the screen's edge, as the world is.
bool IsScreenLayer(const Widget& w, const Rect& screen) {
  const Rect r = w.ScreenRect();
  // Inside both ways means equal to the screen within the tolerance.
  return w.clipChildren() && Inside(r, screen) && Inside(screen, r);
}

bool InScreenLayer(const Widget& w, const Rect& screen) {
  for (const Widget* p = w.parent(); p; p = p->parent())
    if (IsScreenLayer(*p, screen)) return true;
  return false;
}

// Whether a person could see any of it: not scrolled wholly out of a view.
bool ScrolledAway(const Widget& w, const Rect& r) {
  for (const Widget* p = w.parent(); p; p = p->parent())
    if (p->clipChildren() && !Overlaps(r, p->ScreenRect())) return true;
  return false;
}

// Draws something of its own: a coloured image, a text, a field.
bool Paints(const Widget& w) {
  if (auto* t = dynamic_cast<const Text*>(&w)) return !t->text().empty() && t->color().a > 0;
  // A fully transparent image still counts when it takes clicks or drags, since a person has to be
  // able to reach it.
  if (auto* i = dynamic_cast<const Image*>(&w)) return i->color().a > 0 || i->WantsClick() || i->WantsDrag();
  return false;
}

// The top-level window a widget belongs to: the child of the root's child
// (the scene's canvas) on its path, or the root's child for shallow trees.
const Widget* WindowOf(const Widget& w) {
  // The chain runs from the widget up and leaves out the root. For root > Canvas > Shop > Buy it
  // is Buy, Shop, Canvas, and the last but one, Shop, is the window. With only two entries the
  // answer is Canvas.
  std::vector<const Widget*> chain;
  for (const Widget* p = &w; p && p->parent(); p = p->parent()) chain.push_back(p);
  if (chain.empty()) return &w;
  // chain.back() is the root's child.
  return chain.size() >= 3 ? chain[chain.size() - 2] : chain.back();
}

bool IsAncestor(const Widget& a, const Widget& w) {
  for (const Widget* p = w.parent(); p; p = p->parent())
    if (p == &a) return true;
  return false;
}

// Depth first, parent before children and siblings in order; the cover check relies on this as the
// drawing order. An inactive widget drops its whole branch, and the root itself is not listed.
void Collect(Widget& w, std::vector<Widget*>& out) {
  for (Widget* c : w.children()) {
    if (!c->activeSelf()) continue;
    out.push_back(c);
    Collect(*c, out);
  }
}

// Whether the first letter with a direction of its own reads right to left.
bool StartsRightToLeft(std::string_view utf8) {
  // NextCodePoint moves i on, so the loop has no step of its own. Digits and signs have no
  // direction and are passed over; a text of nothing else gives false.
  for (std::size_t i = 0; i < utf8.size();) {
    switch (Utf8::StrongDirection(Utf8::NextCodePoint(utf8, i))) {
      case Utf8::Strong::Right: return true;
      case Utf8::Strong::Left: return false;
      case Utf8::Strong::None: break;
    }
  }
  return false;
}

const char* RuleName(Overflow o) {
  switch (o) {
    case Overflow::Wrap: return "wrap";
    case Overflow::Shrink: return "shrink";
    case Overflow::Ellipsis: return "ellipsis";
    case Overflow::ShrinkThenEllipsis: return "shrink then ellipsis";
    case Overflow::Clip: return "clip";
  }
  return "?";
}

void CheckText(Text& t, const Rect& r, const Rect& screen, Renderer& renderer, bool rightToLeftLanguage,
               std::vector<LayoutFinding>& out) {
  // Reuses the fit Text caches, so the check judges the same size and the same cut that drawing
  // uses for this rectangle and renderer.
  const TextFit& f = t.Fit(renderer, r);
  auto say = [&](std::string problem) { out.push_back({t.Path(), t.text(), std::move(problem)}); };
  const std::string rule = RuleName(t.overflow());
  if (r.w <= 0.0f || r.h <= 0.0f) {
    say("has no room (" + Px(r) + ")");
    // Every later test would only repeat the same problem.
    return;
  }
  const bool tooWide = f.extent.x > r.w + kTolerance;
  // A one-line text is judged by its font size, not its measured line height: size 20 passes in a
  // box 20 high even if the line measures 26.
  const bool tooTall = t.overflow() == Overflow::Wrap ? f.overflows : f.size > r.h + kTolerance;
  // A clipped text may be wider than its box by design, so only its height counts.
  if (t.overflow() == Overflow::Clip) {
    if (tooTall) say("is taller (" + std::to_string(static_cast<int>(f.size)) + " px) than its field (" + Px(r) + ")");
  } else if (tooWide || tooTall) {
    const std::string need = std::to_string(static_cast<int>(std::lround(f.extent.x))) + "x" +
                             std::to_string(static_cast<int>(std::lround(f.extent.y)));
    // The extent is that of the text after any ellipsis, so being too wide under a rule that
    // allows cutting means that even the cut text is too wide.
    say(std::string(t.cutAllowed() ? "does not fit even cut" : "is cut, which its rule (" + rule + ") does not allow") +
        ": needs " + need + " at size " + std::to_string(static_cast<int>(f.size)) + ", has " + Px(r));
  }
  // A right-to-left text starts at the right: aligned left, a short one
  // stands on the wrong side of its box. Numbers and Latin or Chinese
  // words in a right-to-left paragraph keep the side they were given, and
  // so does a field's text, where the caret starts.
  const bool inField = t.parent() && dynamic_cast<const InputField*>(t.parent());
  if (rightToLeftLanguage && !inField && t.rightToLeft() && StartsRightToLeft(t.text()) &&
      t.style().halign == HAlign::Left && f.extent.x < r.w - 2.0f * kTolerance)
    say("reads right to left but is aligned left (letters " + std::to_string(static_cast<int>(f.extent.x)) + " px in " +
        Px(r) + ")");
  // Where the letters land, by the alignment.
  Rect ink{r.x, r.y, std::min(f.extent.x, r.w), std::min(f.extent.y, r.h)};
  const TextStyle& st = t.style();
  // The ink box starts at the left and top and is no larger than the rectangle. Letters 60 wide in
  // a box of 100 shift by 20 when centred and by 40 when aligned right.
  if (st.halign == HAlign::Center) ink.x = r.x + (r.w - ink.w) * 0.5f;
  if (st.halign == HAlign::Right) ink.x = r.x + r.w - ink.w;
  if (st.valign == VAlign::Middle) ink.y = r.y + (r.h - ink.h) * 0.5f;
  if (st.valign == VAlign::Bottom) ink.y = r.y + r.h - ink.h;
  for (const Widget* p = t.parent(); p; p = p->parent()) {
    if (!p->clipChildren()) continue;
    if (IsScrollViewport(*p)) break;  // rows scroll in and out of view
    if (IsScreenLayer(*p, screen)) break;
    const Rect pr = p->ScreenRect();
    if (!Inside(ink, pr)) {
      say("runs out of '" + p->Path() + "' (" + Px(pr) + ") that clips it: letters " + Px(ink));
      // The nearest clipping parent that cuts the letters is enough; outer ones would repeat the
      // finding.
      break;
    }
  }
}

}  // namespace

std::vector<LayoutFinding> CheckLayout(Ui& ui, Renderer& renderer, bool rightToLeftLanguage) {
  ui.Layout();
  std::vector<LayoutFinding> out;
  std::vector<Widget*> all;
  Collect(ui.root(), all);
  const Vec2 ss = ui.screenSize();
  const Rect screen{0.0f, 0.0f, ss.x, ss.y};
  std::vector<Rect> rects;
  rects.reserve(all.size());
  // Same index as in all, so the pair loop below need not work out the rectangles again.
  for (Widget* w : all) rects.push_back(w->ScreenRect());

  for (std::size_t i = 0; i < all.size(); ++i) {
    Widget& w = *all[i];
    const Rect& r = rects[i];
    if (!w.activeInHierarchy() || ScrolledAway(w, r)) continue;
    if (auto* t = dynamic_cast<Text*>(&w); t && Paints(*t))
      CheckText(*t, r, screen, renderer, rightToLeftLanguage, out);

    // Only what paints is held to the screen, so an invisible group may reach past it. On a screen
    // 1280 wide, a box from x = 1200 to 1300 lies partly outside.
    if (Paints(w) && !InScrollView(w) && !InScreenLayer(w, screen) && !Inside(r, screen) && !Inside(screen, r)) {
      auto* t = dynamic_cast<Text*>(&w);
      out.push_back(
          {w.Path(), t ? t->text() : std::string(),
           "lies " + std::string(Overlaps(r, screen) ? "partly" : "wholly") + " outside the screen (" + Px(r) + ")"});
    }

    // Covered: a widget later in drawing order, not inside this one, that
    // catches the pointer over all of it.
    if (!w.WantsClick() || !w.interactable() || !w.raycastTarget()) continue;
    // The part a person can see once the screen and every clipping parent have cut it. Cover is
    // judged on this alone, so a half-scrolled button counts as covered when its visible half is.
    Rect seen = Intersect(r, screen);
    for (const Widget* p = w.parent(); p; p = p->parent())
      if (p->clipChildren()) seen = Intersect(seen, p->ScreenRect());
    if (seen.w <= 0.0f || seen.h <= 0.0f) continue;
    const Widget* window = WindowOf(w);
    // A panel laid over the whole list or group the widget belongs to hides
    // it on purpose (a sub-panel over a list).
    const Widget* group = w.parent();
    for (const Widget* p = w.parent(); p; p = p->parent())
      if (dynamic_cast<const ScrollView*>(p)) {
        group = p;
        break;
      }
    // Left empty when the group is the root, which switches off the overlay exemption below.
    Rect groupSeen = group && group->parent() ? Intersect(group->ScreenRect(), screen) : Rect{};
    // Only widgets later in the list can lie above this one. Those inside it, such as a button's
    // label, are part of it.
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      Widget& o = *all[j];
      if (!o.raycastTarget() || !o.activeInHierarchy() || IsAncestor(w, o)) continue;
      if (WindowOf(o) != window) continue;
      const Rect& orc = rects[j];
      if (Inside(screen, orc, 0.0f)) continue;  // a blocker over everything
      // Each candidate must hide the whole visible part by itself; a partial cover is no finding.
      if (!Inside(seen, orc, 0.0f) || ScrolledAway(o, orc)) continue;
      bool overlay = false;
      // Looks from the covering widget up through its parents for a panel that catches the
      // pointer, does not contain w and spans the whole group. A label on such a sub-panel is thus
      // excused through its panel.
      for (const Widget* q = &o; q && !overlay && groupSeen.w > 0.0f; q = q->parent())
        overlay = q->raycastTarget() && !IsAncestor(*q, w) && q != &w && Inside(groupSeen, q->ScreenRect(), 0.0f);
      if (overlay) continue;
      auto* t = dynamic_cast<Text*>(&w);
      Text* label = t ? t : w.FindInChildren<Text>();
      out.push_back({w.Path(), label ? label->text() : std::string(), "is covered by '" + o.Path() + "'"});
      // One cover is enough for each widget.
      break;
    }
  }
  return out;
}

std::string DescribeFindings(const std::vector<LayoutFinding>& findings) {
  std::string s;
  for (const auto& f : findings) {
    s += f.path;
    // Long texts are cut to their first 80 bytes to keep the message short.
    if (!f.text.empty()) s += " \"" + f.text.substr(0, 80) + (f.text.size() > 80 ? "...\"" : "\"");
    s += ": " + f.problem + "\n";
  }
  return s;
}

std::vector<LayoutFinding> TestDriver::CheckLayout(bool rightToLeftLanguage) {
  // The qualifier is needed: inside the class the plain name finds this member, not the free
  // function.
  return Engine::CheckLayout(app_.ui(), app_.renderer(), rightToLeftLanguage);
}

}  // namespace Engine
