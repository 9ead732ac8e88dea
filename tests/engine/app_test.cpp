/*
 * Runs the engine's App without a window and checks the order of its frame loop, its routines and
 * timers, scene changes and the scaling of the canvas. A HeadlessBackend supplies time and input
 * and records the drawing, while a TestDriver steps the app frame by frame. Objects and routines
 * append lines to a log that the tests compare as a whole, often clearing it between steps to see
 * one stretch alone. Each test builds its own app, so nothing carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/app.h"
#include "engine/button.h"
#include "engine/headless_backend.h"
#include "engine/log.h"
#include "engine/test_driver.h"
#include "engine/text.h"

namespace Engine {
namespace {

// The order of the members matters: they are built from top to bottom and destroyed in reverse, so
// the app and the driver never outlive the backend and services they are built on.
struct Harness {
  HeadlessBackend backend;
  Services services = MakeMemoryServices();
  App app{backend, services};
  TestDriver driver{app, backend};
};

// Writes one line per hook, such as "A.start", into a log it does not own.
struct Recorder : Object {
  std::vector<std::string>* log = nullptr;
  explicit Recorder(std::vector<std::string>* l) : log(l) {}
  void Awake() override { log->push_back(name() + ".awake"); }
  void Start() override { log->push_back(name() + ".start"); }
  void Update() override { log->push_back(name() + ".update"); }
  void OnDestroy() override { log->push_back(name() + ".destroy"); }
};

// Creates another object from its first Update.
struct Spawner : Recorder {
  using Recorder::Recorder;
  // Without this flag every Update would create another "C", and the second frame would no longer
  // show just three updates.
  bool spawned = false;
  void Update() override {
    Recorder::Update();
    if (!spawned) {
      spawned = true;
      app().Create<Recorder>("C", log);
    }
  }
};

TEST(AppLoop, UpdatesInCreationOrderAndStartsBeforeTheFirstUpdate) {
  std::vector<std::string> log;  // outlives the app, whose objects write to it
  Harness h;
  h.app.Create<Recorder>("A", &log);
  h.app.Create<Spawner>("B", &log);
  EXPECT_EQ(log, (std::vector<std::string>{"A.awake", "B.awake"}));
  log.clear();
  h.driver.Step();
  // Start comes right before an object's own first Update, not in a round for all objects
  // beforehand. C, created during B's update, still gets its whole start and update in the same
  // frame.
  EXPECT_EQ(log,
            (std::vector<std::string>{"A.start", "A.update", "B.start", "B.update", "C.awake", "C.start", "C.update"}));
  log.clear();
  h.driver.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"A.update", "B.update", "C.update"}));
}

TEST(AppLoop, DestructionIsDeferredAndHandlesTellADestroyedObject) {
  std::vector<std::string> log;  // outlives the app, whose objects write to it
  Harness h;
  auto& a = h.app.Create<Recorder>("A", &log);
  auto& b = h.app.Create<Recorder>("B", &log);
  Handle<Recorder> ha(a), hb(b);
  h.driver.Step();
  log.clear();
  a.Destroy();
  EXPECT_TRUE(ha);  // still allocated until the frame ends
  EXPECT_TRUE(ha->destroyed());
  h.driver.Step();
  // The destroyed object gets no further update, and its OnDestroy runs after the updates of the
  // objects that remain.
  EXPECT_EQ(log, (std::vector<std::string>{"B.update", "A.destroy"}));
  EXPECT_FALSE(ha);
  EXPECT_TRUE(hb);
  EXPECT_EQ(h.app.objects().size(), 1u);

  log.clear();
  h.app.DestroyAfter(b, 0.5f);
  // 0.45 s is short of the 0.5 s delay; the next 0.1 s brings it to 0.55 s and past it.
  h.driver.StepSeconds(0.45);
  EXPECT_TRUE(hb);
  h.driver.StepSeconds(0.1);
  EXPECT_FALSE(hb);
}

// Has no end of its own, so it stops only when the app drops it. The pointers are kept across the
// waits, and what they point to must live as long as the routine.
Routine Counter(int* frames, std::vector<double>* times, const Time* time) {
  for (;;) {
    ++*frames;
    times->push_back(time->time);
    co_await NextFrame{};
  }
}

// Passes through three kinds of wait in turn, logging after each, so the log's size tells which
// one it is held at.
Routine Waiter(std::vector<std::string>* log, const Time* time) {
  log->push_back("begin");
  co_await WaitSeconds{1.0f};
  log->push_back("scaled");
  EXPECT_GE(time->time, 1.0);
  EXPECT_LT(time->time, 1.0 + 2.0 / 30.0 + 1e-6);  // at most one frame (at double speed) late
  co_await WaitRealSeconds{0.5};
  log->push_back("real");
  co_await EndOfFrame{};
  log->push_back("end of frame");
}

TEST(AppRoutines, RunAtOnceThenOncePerFrameAndStopWithTheirOwner) {
  std::vector<std::string> log;  // outlives the app, whose objects write to it
  Harness h;
  auto& owner = h.app.Create<Recorder>("O", &log);
  int frames = 0;
  std::vector<double> times;
  RoutineId id = h.app.StartRoutine(Counter(&frames, &times, &h.app.time()), &owner);
  EXPECT_EQ(frames, 1);  // ran up to its first wait
  h.driver.Step(3);
  // One run at the start and one per frame: 1 + 3 = 4. The count must stay there once the owner is
  // destroyed.
  EXPECT_EQ(frames, 4);
  EXPECT_TRUE(h.app.RoutineRunning(id));
  owner.Destroy();
  h.driver.Step(2);
  EXPECT_EQ(frames, 4);
  EXPECT_FALSE(h.app.RoutineRunning(id));
}

TEST(AppRoutines, ScaledWaitsHoldWhileTheTimeScaleIsZero) {
  std::vector<std::string> log;  // outlives the app, whose objects write to it
  Harness h;
  h.app.StartRoutine(Waiter(&log, &h.app.time()));
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
  // Uses up half of the scaled second. The two paused seconds add nothing, and at double speed the
  // remaining 0.5 s takes about 0.25 s of real time, well within the 60 frames allowed.
  h.driver.StepSeconds(0.5);
  h.app.SetTimeScale(0.0f);
  const double frozen = h.app.time().time;
  h.driver.StepSeconds(2.0);  // paused: scaled time stands still
  EXPECT_EQ(h.app.time().time, frozen);
  EXPECT_EQ(h.app.time().deltaTime, 0.0f);
  EXPECT_GT(h.app.time().unscaledDeltaTime, 0.0f);
  EXPECT_EQ(log.size(), 1u);
  h.app.SetTimeScale(2.0f);
  EXPECT_TRUE(h.driver.StepUntil([&] { return log.size() == 2; }, 60));
  EXPECT_EQ(log[1], "scaled");
  // The real wait ignores the scale: at double speed 0.45 s is 0.9 s of scaled time, which would
  // have ended a scaled wait of 0.5 s.
  h.driver.StepSeconds(0.45);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_TRUE(h.driver.StepUntil([&] { return log.size() == 4; }, 10));
  EXPECT_EQ(log[2], "real");
  // A negative scale is held at 0, so time cannot run backwards.
  h.app.SetTimeScale(-3.0f);
  EXPECT_EQ(h.app.time().timeScale, 0.0f);
}

TEST(AppRoutines, AfterEveryFrameAndExceptions) {
  Harness h;
  LogCapture capture;
  int calls = 0, ticks = 0;
  h.app.After(0.1f, [&] { ++calls; });
  // Returning true ends the repetition, so the third call is the last although ten frames run.
  h.app.EveryFrame([&] { return ++ticks == 3; });
  // The exception is logged and goes no further: the frames continue and the other callbacks still
  // finish.
  h.app.After(0.0f, [] { throw std::runtime_error("boom"); });
  h.driver.Step(10);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(capture.Contains("boom"));
}

TEST(AppLoop, FramesAreScaledCappedAndCounted) {
  Harness h;
  h.driver.Step();
  // Frame does not move the clock as the driver's Step does, so the stall is added by hand. The
  // frame's delta is capped, but realtimeSinceStartup counts all five seconds on top of the first
  // step's 1/60.
  h.backend.Advance(5.0);  // a long stall
  h.app.Frame();
  EXPECT_FLOAT_EQ(h.app.time().unscaledDeltaTime, h.app.time().maximumDeltaTime);
  EXPECT_EQ(h.app.time().frameCount, 2);
  EXPECT_DOUBLE_EQ(h.app.time().realtimeSinceStartup, 5.0 + 1.0 / 60.0);
  h.app.SetTimeScale(0.5f);
  h.driver.Step();
  EXPECT_NEAR(h.app.time().deltaTime, 1.0f / 120.0f, 1e-6f);
}

TEST(AppThreads, PostedWorkRunsOnTheMainThreadInOrder) {
  Harness h;
  std::vector<int> order;
  std::thread t([&] {
    for (int i = 0; i < 5; ++i) h.app.Post([&order, i] { order.push_back(i); });
  });
  // Joined before the step, so all five entries are queued by then. `order` needs no lock because
  // only the stepping thread touches it.
  t.join();
  h.driver.Step();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(AppScenes, ChangingSceneKeepsOnlyWhatWasMarked) {
  std::vector<std::string> log;  // outlives the app, whose objects write to it
  Harness h;
  int built = 0;
  int start = h.app.AddScene("start", [&](App& app) {
    app.Create<Recorder>("S", &log);
    app.ui().root().Add<Text>("Title", "start");
  });
  int game = h.app.AddScene("game", [&](App& app) {
    ++built;
    app.Create<Recorder>("G", &log);
  });
  h.app.LoadScene(start);
  h.driver.Step();
  EXPECT_EQ(h.app.activeSceneName(), "start");
  auto& keeper = h.app.Create<Recorder>("K", &log);
  // Objects and interface nodes are marked separately, each with its own call; S and "Title" are
  // unmarked and go with the old scene.
  keeper.KeepAcrossScenes();
  auto& banner = h.app.ui().root().Add<Text>("Banner", "kept");
  banner.SetKeepAcrossScenes(true);
  h.app.LoadScene(game);
  h.driver.Step();
  EXPECT_EQ(h.app.activeScene(), game);
  EXPECT_EQ(built, 1);
  std::vector<std::string> names;
  for (Object* o : h.app.objects()) names.push_back(o->name());
  EXPECT_EQ(names, (std::vector<std::string>{"K", "G"}));
  EXPECT_EQ(h.driver.Find("Title"), nullptr);
  EXPECT_NE(h.driver.Find("Banner"), nullptr);
}

TEST(AppScenes, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
  Harness h;
  int built = 0;
  h.app.AddScene("start", nullptr);
  int game = h.app.AddScene(
      "game", [&](App&) { ++built; }, 1.0f);
  h.driver.Step();
  auto load = h.app.LoadSceneAsync(game);
  load->allowActivation = false;
  h.driver.StepSeconds(0.5);
  // The scene takes 1 s to load and loading fills the first 0.9 of the progress, so half a second
  // gives 0.5 * 0.9 = 0.45.
  EXPECT_NEAR(load->progress, 0.45f, 0.02f);
  h.driver.StepSeconds(1.0);
  // After 1.5 s the loading time is over, but without permission the scene is not built. Once
  // allowed, a single frame completes it.
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(built, 0);
  load->allowActivation = true;
  h.driver.Step();
  EXPECT_TRUE(load->isDone);
  EXPECT_FLOAT_EQ(load->progress, 1.0f);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(h.app.activeScene(), game);
}

}  // namespace
// A window of another size than the reference keeps the canvas's layout:
// drawing is scaled to the window, the pointer comes back to canvas units,
// and texts are measured at the size they are drawn.
TEST(AppCanvas, AWindowOfAnotherSizeScalesDrawingPointerAndMeasures) {
  HeadlessBackend backend({1920.0f, 1080.0f});
  Services services = MakeMemoryServices();
  App app(backend, services);
  TestDriver driver(app, backend);
  app.SetCanvasReference({1280.0f, 720.0f});
  // 1920 / 1280 and 1080 / 720 both give 1.5.
  EXPECT_FLOAT_EQ(app.canvasScale(), 1.5f);
  EXPECT_EQ(app.ui().screenSize(), (Vec2{1280.0f, 720.0f}));
  EXPECT_EQ(app.camera().screenSize, (Vec2{1280.0f, 720.0f}));

  auto& button = app.ui().root().Add<Button>("B");
  button.SetAnchor({0.0f, 0.0f});
  button.SetPivot({0.0f, 0.0f});
  button.SetPosition({100.0f, 100.0f});
  button.SetSize({200.0f, 50.0f});
  button.SetColor({10, 20, 30, 255});
  auto& label = button.Add<Text>("T", "Hi");
  label.Stretch();
  label.SetFontSize(20.0f);
  int clicks = 0;
  button.AddListener([&] { ++clicks; });
  driver.Step();

  // The button's canvas rectangle times 1.5: 100 becomes 150, 200 becomes 300 and 50 becomes 75.
  // The font grows likewise, from 20 to 30.
  const Rect inWindow{150.0f, 150.0f, 300.0f, 75.0f};
  bool filled = false, lettered = false;
  for (const DrawCommand& c : backend.recorder().frame()) {
    if (c.kind == DrawCommand::Kind::Rect && c.color == Color{10, 20, 30, 255}) filled = c.rect == inWindow;
    if (c.kind == DrawCommand::Kind::Text && c.text == "Hi") lettered = c.rect == inWindow && c.style.size == 30.0f;
  }
  EXPECT_TRUE(filled);
  EXPECT_TRUE(lettered);
  EXPECT_EQ(button.ScreenRect(), (Rect{100.0f, 100.0f, 200.0f, 50.0f}));
  EXPECT_EQ(app.renderer().MeasureText("ab", 20.0f), (Vec2{20.0f, 20.0f}));

  // A press in window pixels lands on the canvas's button; so does the
  // driver's click, given in canvas units.
  for (InputEvent::Type type : {InputEvent::Type::MouseMove, InputEvent::Type::MouseDown, InputEvent::Type::MouseUp}) {
    InputEvent e;
    e.type = type;
    // The button spans 100 to 300 by 100 to 150 on the canvas. Taken as canvas units, the raw
    // pixels would miss it.
    e.position = {440.0f, 210.0f};  // canvas (293, 140): inside
    e.button = 1;
    backend.Push(e);
  }
  driver.Step();
  EXPECT_EQ(clicks, 1);
  ASSERT_TRUE(driver.Click("B"));
  EXPECT_EQ(clicks, 2);

  // Resized: at the reference a unit is a pixel; a wider window widens the
  // canvas and keeps its height.
  backend.SetScreenSize({1280.0f, 720.0f});
  driver.Step();
  EXPECT_FLOAT_EQ(app.canvasScale(), 1.0f);
  // At scale 1 the app hands out the backend's own renderer, with no scaling in between.
  EXPECT_EQ(&app.renderer(), &backend.renderer());
  backend.SetScreenSize({2560.0f, 1080.0f});
  driver.Step();
  // The height sets the scale here, 1080 / 720 = 1.5, and the canvas becomes about 1706.7 wide.
  // Scaling by the width, 2560 / 1280 = 2, would leave only 540 units of height.
  EXPECT_FLOAT_EQ(app.canvasScale(), 1.5f);
  EXPECT_FLOAT_EQ(app.ui().screenSize().y, 720.0f);
  EXPECT_NEAR(app.ui().screenSize().x, 2560.0f / 1.5f, 1e-3f);
}

}  // namespace Engine
