#include "engine/test_driver.h"

#include "engine/button.h"
#include "engine/image.h"
#include "engine/input_field.h"
#include "engine/text.h"

namespace Engine {

TestDriver::TestDriver(App& app, HeadlessBackend& backend, double fs)
    : frameSeconds(fs), app_(app), backend_(backend) {}

void TestDriver::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    backend_.Advance(frameSeconds);
    app_.Frame();
  }
}

bool TestDriver::StepUntil(const std::function<bool()>& cond, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (cond()) return true;
    Step();
  }
  return cond();
}

void TestDriver::StepSeconds(double seconds) {
  const double end = backend_.RealTime() + seconds - 1e-9;
  while (backend_.RealTime() < end) Step();
}

Widget* TestDriver::Find(std::string_view path) { return app_.ui().Find(path); }

TestDriver::Result TestDriver::CanClick(std::string_view path) {
  Ui& ui = app_.ui();
  ui.Layout();
  Widget* w = ui.Find(path);
  if (!w) return {false, "no widget at '" + std::string(path) + "'"};
  if (!w->activeInHierarchy()) return {false, "'" + std::string(path) + "' is hidden"};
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
  if (r.w <= 0 || r.h <= 0 || c.x < 0 || c.y < 0 || c.x >= screen.x || c.y >= screen.y)
    return {false, "'" + std::string(path) + "' is off the screen"};
  auto hits = ui.Raycast(c);
  if (hits.empty()) return {false, "'" + std::string(path) + "' does not catch the pointer"};
  Widget* top = hits.front();
  bool mine = false;
  for (Widget* p = top; p; p = p->parent())
    if (p == w || p == handler) mine = true;
  if (handler) {
    Widget* topHandler = ui.ClickTargetAt(c);
    mine = mine && topHandler == handler;
  }
  if (!mine) return {false, "'" + std::string(path) + "' is covered by '" + top->Path() + "'"};
  return {true, {}};
}

TestDriver::Result TestDriver::Click(std::string_view path) {
  Result can = CanClick(path);
  if (!can) return can;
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
  Step();
  return can;
}

TestDriver::Result TestDriver::Type(std::string_view path, std::string_view text, bool submit) {
  Result r = Click(path);
  if (!r) return r;
  auto* field = dynamic_cast<InputField*>(Find(path));
  if (!field || !field->focused()) return {false, "'" + std::string(path) + "' did not take the keyboard"};
  InputEvent e;
  e.type = InputEvent::Type::TextInput;
  e.text = std::string(text);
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
  if (auto* t = dynamic_cast<Text*>(w)) return t->text();
  if (auto* f = dynamic_cast<InputField*>(w)) return f->text();
  if (auto* b = dynamic_cast<Button*>(w))
    if (Text* l = b->label()) return l->text();
  return {};
}

float TestDriver::FillOf(std::string_view path) {
  auto* i = dynamic_cast<Image*>(Find(path));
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
  Send(move);
  InputEvent e;
  e.type = InputEvent::Type::MouseWheel;
  e.position = at;
  e.wheel = amount;
  Send(e);
  Step();
}

}  // namespace Engine
