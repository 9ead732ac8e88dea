/*
 * Runs the game one frame at a time and delays whatever would upset a loop in progress. Destroyed
 * objects and ended routines are only flagged, then removed at fixed points by FlushDestroyed and
 * RunRoutines, so callbacks may create, stop or destroy freely while the lists are walked. Scene
 * requests likewise wait in pendingScene_ or asyncLoad_ for SceneStep, the last act of a frame.
 * Only the posted work has a lock; the rest relies on staying on the main thread.
 */
#include "engine/app.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <thread>

#include "engine/log.h"

namespace Engine {

void Object::Destroy() {
  if (app_) app_->Destroy(*this);
  else destroyed_ = true;
}

App::App(Backend& backend, Services& services)
    : backend_(backend), services_(services), music_(backend.audio()), effects_(backend.audio()) {
  FitCanvas();
  ui_.SetTextInputHook([this](bool on) {
    if (on) backend_.StartTextInput();
    else backend_.StopTextInput();
  });
}

void App::SetCanvasReference(Vec2 reference) {
  canvasReference_ = reference;
  FitCanvas();
}

// Takes the smaller ratio so the whole reference fits. A 960x1080 window with a 1920x1080
// reference gives 0.5 against 1, so the scale is 0.5 and the canvas 1920x2160. The scale must be
// set before ToCanvas and renderer() are called, as both read it.
void App::FitCanvas() {
  const Vec2 window = backend_.ScreenSize();
  float s = 1.0f;
  if (canvasReference_.x > 0.0f && canvasReference_.y > 0.0f && window.x > 0.0f && window.y > 0.0f)
    s = std::min(window.x / canvasReference_.x, window.y / canvasReference_.y);
  // A window too small to read is still drawn, not divided by almost zero.
  canvasScale_ = std::isfinite(s) && s > 0.05f ? s : 1.0f;
  const Vec2 canvas = ToCanvas(window);
  ui_.SetScreenSize(canvas);
  camera_.screenSize = canvas;
  ui_.SetTextMeasure(&renderer());
}

Renderer& App::renderer() {
  Renderer& target = backend_.renderer();
  if (canvasScale_ == 1.0f) return target;
  // Aimed again on each call, since the backend's renderer and the scale may have changed since
  // the last one.
  scaled_.Aim(target, canvasScale_);
  return scaled_;
}

App::~App() {
  // Routines go while the objects they may refer to still exist. The OnDestroy calls below then
  // run before the first object is freed, so one object can still reach another.
  routines_.clear();
  for (auto& o : objects_) {
    if (!o->destroyed_) {
      o->destroyed_ = true;
      o->OnDestroy();
    }
  }
  objects_.clear();
}

// NaN needs its own test because NaN < 0 is false.
void App::SetTimeScale(float scale) { time_.timeScale = std::isnan(scale) || scale < 0.0f ? 0.0f : scale; }

// ---- objects

void App::Register(std::unique_ptr<Object> object, std::string name) {
  object->app_ = this;
  object->name_ = std::move(name);
  Object& ref = *object;
  // Listed before Awake, so objects that Awake creates come later in the order. The reference
  // stays good when the list grows, as the list holds pointers.
  objects_.push_back(std::move(object));
  ref.Awake();
}

// Only flags the object: it stays in memory until FlushDestroyed, so pointers to it hold for the
// rest of the pass. A second call does nothing.
void App::Destroy(Object& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;
  StopRoutines(object);
}

void App::DestroyAfter(Object& object, float seconds) {
  // A handle, because the object may be destroyed by other means before the time is up.
  Handle<Object> h(object);
  After(seconds, [h] {
    if (Object* o = h.get()) o->Destroy();
  });
}

std::vector<Object*> App::objects() const {
  std::vector<Object*> out;
  for (const auto& o : objects_)
    if (!o->destroyed_) out.push_back(o.get());
  return out;
}

void App::UpdateObjects() {
  // By index, because Start and Update may create objects and so move the list's storage.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    Object* o = objects_[i].get();
    if (o->destroyed_ || !o->enabled_) continue;
    if (!o->started_) {
      o->started_ = true;
      o->Start();
      // Start may have destroyed or disabled its own object.
      if (o->destroyed_ || !o->enabled_) continue;
    }
    o->Update();
  }
}

void App::FlushDestroyed() {
  // OnDestroy may destroy more; repeat until none is left.
  for (;;) {
    std::vector<std::unique_ptr<Object>> dead;
    for (auto& o : objects_)
      if (o->destroyed_) dead.push_back(std::move(o));
    if (dead.empty()) break;
    // The moved-out slots are null and must go before OnDestroy runs, since objects() and the
    // other loops read each entry without a null check. Each batch is freed only after all its
    // OnDestroy calls.
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    for (auto& o : dead) o->OnDestroy();
  }
}

// ---- routines

namespace {
Routine AfterRoutine(float seconds, std::function<void()> fn) {
  co_await WaitSeconds{seconds};
  fn();
}
Routine EveryFrameRoutine(std::function<bool()> fn) {
  while (!fn()) co_await NextFrame{};
}
}  // namespace

// Returns whether the routine has more to do. The clock is copied into the promise first, so that
// its next wait can be timed from this frame. An exception ends this routine only: it is logged
// and goes no further.
bool App::Resume(RoutineEntry& e) {
  auto h = e.routine.handle();
  auto& p = h.promise();
  p.scaledNow = time_.time;
  p.realNow = time_.realtimeSinceStartup;
  p.frameNow = time_.frameCount;
  h.resume();
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& ex) {
      Log::Error("a routine ended by an exception: {}", ex.what());
    } catch (...) {
      Log::Error("a routine ended by an unknown exception");
    }
    return false;
  }
  return !h.done();
}

// Runs the routine to its first wait before returning. An id of 0 means nothing was started, as
// real ids begin at 1; a routine that finishes at once still gets its own id, but RoutineRunning
// says false for it.
RoutineId App::StartRoutine(Routine routine, Object* owner) {
  if (!routine.valid()) return 0;
  if (owner && owner->destroyed_) return 0;
  auto e = std::make_unique<RoutineEntry>();
  e->id = nextRoutine_++;
  e->routine = std::move(routine);
  e->owner = Handle<Object>(owner);
  e->owned = owner != nullptr;
  RoutineEntry& ref = *e;
  routines_.push_back(std::move(e));
  if (!Resume(ref)) ref.dead = true;
  return ref.id;
}

void App::StopRoutine(RoutineId id) {
  // Flagging rather than erasing lets a routine stop itself or another while RunRoutines walks the
  // list.
  for (auto& e : routines_)
    if (e->id == id) e->dead = true;
}

void App::StopRoutines(Object& owner) {
  for (auto& e : routines_)
    if (e->owned && e->owner.get() == &owner) e->dead = true;
}

bool App::RoutineRunning(RoutineId id) const {
  for (auto& e : routines_)
    if (e->id == id) return !e->dead;
  return false;
}

RoutineId App::After(float seconds, std::function<void()> fn, Object* owner) {
  return StartRoutine(AfterRoutine(seconds, std::move(fn)), owner);
}

RoutineId App::EveryFrame(std::function<bool()> fn, Object* owner) {
  return StartRoutine(EveryFrameRoutine(std::move(fn)), owner);
}

void App::RunRoutines(bool endOfFrame) {
  using K = Routine::Wait::Kind;
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.dead) continue;
    // The owned flag tells a routine that never had an owner from one whose owner is gone; the
    // handle is empty in both cases.
    if (e.owned && (!e.owner || e.owner->destroyed_)) {
      e.dead = true;
      continue;
    }
    const auto& w = e.routine.handle().promise().wait;
    bool ready = false;
    if (endOfFrame) {
      // End-of-frame waits have no frame test, so one begun earlier in this frame is over in this
      // same frame. Other waits need a later frame: one recorded in frame 10 ends in frame 11 at
      // the soonest, even if its time is already up.
      ready = w.kind == K::EndOfFrame;
    } else if (w.kind != K::EndOfFrame && time_.frameCount > w.frame) {
      switch (w.kind) {
        case K::None:
        case K::Frame: ready = true; break;
        case K::Scaled: ready = time_.time >= w.until; break;
        case K::Real: ready = time_.realtimeSinceStartup >= w.until; break;
        // A missing condition counts as met, so the routine can't wait forever on it.
        case K::Until: ready = !w.condition || w.condition(); break;
        case K::EndOfFrame: break;
      }
    }
    if (ready && !Resume(*routines_[i])) routines_[i]->dead = true;
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& e) { return e->dead; }),
                  routines_.end());
}

// ---- scenes

int App::AddScene(std::string name, std::function<void(App&)> build, float simulatedLoadSeconds) {
  scenes_.push_back({std::move(name), std::move(build), simulatedLoadSeconds});
  return static_cast<int>(scenes_.size()) - 1;
}

std::string App::activeSceneName() const {
  return activeScene_ >= 0 ? scenes_[static_cast<std::size_t>(activeScene_)].name : std::string{};
}

void App::LoadScene(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= scenes_.size()) {
    Log::Error("there is no scene {}", index);
    return;
  }
  // The last valid request in a frame wins.
  pendingScene_ = index;
}

std::shared_ptr<SceneLoad> App::LoadSceneAsync(int index) {
  auto load = std::make_shared<SceneLoad>();
  load->scene = index;
  load->started = time_.realtimeSinceStartup;
  if (index < 0 || static_cast<std::size_t>(index) >= scenes_.size()) {
    Log::Error("there is no scene {}", index);
    // Marked done, so that code waiting for isDone doesn't hang on a wrong index.
    load->isDone = true;
    return load;
  }
  asyncLoad_ = load;
  return load;
}

// Expects an index already checked by the two load methods. The old scene is taken down
// completely, OnDestroy calls included, before its screens are cleared and the builder runs, so
// the two scenes don't mix.
void App::SwitchScene(int index) {
  for (auto& o : objects_)
    if (!o->keep_) Destroy(*o);
  FlushDestroyed();
  for (Widget* w : ui_.root().children())
    if (!w->keepAcrossScenes()) w->Destroy();
  ui_.EndFrame();
  scene_.screens.Clear();
  activeScene_ = index;
  Log::Info("scene {} ({})", index, scenes_[static_cast<std::size_t>(index)].name);
  if (auto& build = scenes_[static_cast<std::size_t>(index)].build) build(*this);
}

void App::SceneStep() {
  // This copy keeps the load alive after asyncLoad_ is reset below.
  if (auto load = asyncLoad_) {
    const SceneEntry& s = scenes_[static_cast<std::size_t>(load->scene)];
    const double elapsed = time_.realtimeSinceStartup - load->started;
    // With a load time of 2 seconds, 1 second gives 0.45 and 2 seconds give 0.9. The max below
    // keeps progress from falling.
    float p = s.loadSeconds > 0.0f ? static_cast<float>(0.9 * elapsed / s.loadSeconds) : 0.9f;
    load->progress = std::min(0.9f, std::max(load->progress, p));
    if (load->progress >= 0.9f && load->allowActivation) {
      asyncLoad_.reset();
      // Drops a plain request from the same frame in favour of this load. Clearing before the
      // switch means a scene requested by the builder itself survives until the next frame.
      pendingScene_ = -1;
      SwitchScene(load->scene);
      load->progress = 1.0f;
      load->isDone = true;
      return;
    }
  }
  if (pendingScene_ >= 0) {
    int index = pendingScene_;
    pendingScene_ = -1;
    SwitchScene(index);
  }
}

// ---- threads

void App::Post(std::function<void()> fn) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(fn));
}

void App::RunPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postedMutex_);
    // Taking the whole batch lets the work run without the lock, so it may call Post itself; what
    // it posts waits for the next frame.
    work.swap(posted_);
  }
  for (auto& fn : work) {
    try {
      fn();
    } catch (const std::exception& ex) {
      Log::Error("posted work failed: {}", ex.what());
    }
  }
}

// ---- the loop

void App::Frame() {
  const double now = backend_.RealTime();
  float real = firstFrame_ ? 0.0f : static_cast<float>(now - lastReal_);
  firstFrame_ = false;
  lastReal_ = now;
  // Written as a negation to catch NaN as well as a clock that went back.
  if (!(real >= 0.0f)) real = 0.0f;
  // A stall of 2 seconds moves game time by a third of a second at most by default, while
  // realtimeSinceStartup below takes the full jump, and real-time waits with it.
  real = std::min(real, time_.maximumDeltaTime);
  time_.unscaledDeltaTime = real;
  time_.deltaTime = real * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += real;
  time_.realtimeSinceStartup = now;
  ++time_.frameCount;

  // A backend may change renderers and sizes between frames (a resized
  // window, a test drawing one frame with real letters); texts are measured
  // by the one that draws them.
  FitCanvas();
  input_.touchSupported = backend_.TouchSupported();

  input_.BeginFrame(now);
  std::vector<InputEvent> events;
  backend_.PollEvents(events);
  for (InputEvent& e : events) {
    // Events arrive in window pixels; at a scale of 0.5, x = 640 becomes 1280. FitCanvas must have
    // run by now.
    e.position = ToCanvas(e.position);
    if (e.type == InputEvent::Type::Quit) {
      quit_ = true;
      continue;
    }
    // The world's actions run before the widget's own handlers (see Ui).
    const bool took = ui_.Route(e);
    input_.Process(e, now, took);
    // Run after each event, so that what a handler changes is in place when the next event is
    // routed.
    ui_.RunWidgetHandlers();
  }

  RunPosted();
  UpdateObjects();
  RunRoutines(false);

  ui_.Update(real);
  ui_.Layout();
  Renderer& r = renderer();
  r.BeginFrame(clearColor);
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    Object* o = objects_[i].get();
    // An object created by a routine in this frame is drawn here before its Start has run.
    if (!o->destroyed_ && o->enabled_) o->DrawWorld(r);
  }
  ui_.Draw(r);
  r.EndFrame();
  backend_.Present();

  RunRoutines(true);
  FlushDestroyed();
  ui_.EndFrame();
  // Last, so a new scene's objects begin with a whole frame of their own.
  SceneStep();
}

void App::Run(int fps) {
  using clock = std::chrono::steady_clock;
  // At 60 a frame gets about 16.7 ms, so one that took 10 sleeps for 6.7. A slower frame isn't
  // made up for later, and an fps of 0 or less counts as 1.
  const auto period = std::chrono::duration<double>(1.0 / std::max(1, fps));
  while (!quit_) {
    const auto start = clock::now();
    Frame();
    const auto spent = clock::now() - start;
    if (spent < period) std::this_thread::sleep_for(period - spent);
  }
}

}  // namespace Engine
