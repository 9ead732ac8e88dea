// Controls: the embedded definition, lookups, and the phases of the nine
// actions under mouse and touch input through the engine's test driver.

#include <set>

#include "world_fixture.h"

namespace worldtest {
namespace {

// Each test drives a Controls instance of its own, built on the app's input. The camera from the
// base fixture is switched off, so the handlers under test are those the test registers here.
class ControlsTest : public WorldTest {
 protected:
  // The base SetUp has to come first, since it creates both the app and the camera used here. The
  // actions are enabled as the last step, so every test starts with live input.
  void SetUp() override {
    WorldTest::SetUp();
    camera->SetCameraEnabled(false);  // the test listens on its own copy
    controls = std::make_unique<Controls>(app->input());
    controls->Enable();
  }
  // Controls was built from app->input(), so it goes before the base TearDown destroys the app.
  void TearDown() override {
    controls.reset();
    WorldTest::TearDown();
  }

  // Turns callbacks into "name:phase" strings in order of arrival. Tests compare the whole vector,
  // so a missing, extra or misordered phase fails, not just a wrong last one.
  struct Log {
    std::vector<std::string> events;
    // The handlers capture this Log and the action by reference, so neither may move or be
    // destroyed while input can still fire them. Listening is never undone; tests clear events
    // between gestures instead.
    void Listen(Engine::InputAction& a) {
      a.OnStarted([this, &a](const Engine::ActionContext&) { events.push_back(a.name() + ":started"); });
      a.OnPerformed([this, &a](const Engine::ActionContext&) { events.push_back(a.name() + ":performed"); });
      a.OnCanceled([this, &a](const Engine::ActionContext&) { events.push_back(a.name() + ":canceled"); });
    }
  };

  std::unique_ptr<Controls> controls;
};

// One index ties together the table row, the enumerated action and the entry in the asset, so
// reordering any of the three fails the test even when the names all still exist.
TEST_F(ControlsTest, TheMainMapHasNineActionsInTableOrder) {
  struct Row {
    const char* name;
    Engine::ActionType type;
    Engine::Interaction interaction;
    const char* expected;
    bool initialCheck;
  } rows[] = {
      {"Move", Engine::ActionType::Button, Engine::Interaction::Press, "Button", false},
      {"MoveDelta", Engine::ActionType::Value, Engine::Interaction::Default, "Vector2", true},
      {"MouseScroll", Engine::ActionType::Value, Engine::Interaction::Default, "Axis", true},
      {"MousePosition", Engine::ActionType::Value, Engine::Interaction::Default, "Vector2", true},
      {"TouchZoom", Engine::ActionType::Button, Engine::Interaction::Press, "Button", false},
      {"TouchPosition0", Engine::ActionType::Value, Engine::Interaction::Default, "Vector2", true},
      {"TouchPosition1", Engine::ActionType::Value, Engine::Interaction::Default, "Vector2", true},
      {"PointerPosition", Engine::ActionType::Value, Engine::Interaction::Default, "Vector2", true},
      {"PointerClick", Engine::ActionType::Button, Engine::Interaction::Tap, "Button", false},
  };
  EXPECT_EQ(controls->asset().name, "Controls");
  EXPECT_EQ(controls->m_Main->name(), "Main");
  EXPECT_TRUE(controls->controlSchemes().empty());
  const std::vector<Engine::InputAction*> actions = controls->GetEnumerator();
  // An ASSERT rather than an EXPECT: the loop indexes actions by row, and must not run when the
  // sizes differ.
  ASSERT_EQ(actions.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(actions[i]->name(), rows[i].name);
    EXPECT_EQ(actions[i]->type(), rows[i].type) << rows[i].name;
    EXPECT_EQ(actions[i]->interaction(), rows[i].interaction) << rows[i].name;
    EXPECT_EQ(controls->asset().actions[i].expectedControlType, rows[i].expected);
    EXPECT_EQ(controls->asset().actions[i].initialStateCheck, rows[i].initialCheck);
    EXPECT_TRUE(controls->Contains(*actions[i]));
  }
  Controls::MainActions main = controls->Main();
  // Compared by address: the named accessors have to hand out the very objects that the
  // enumeration lists, checked at the first and the last index.
  EXPECT_EQ(&main.Move(), actions[0]);
  EXPECT_EQ(&main.PointerClick(), actions[8]);
  EXPECT_EQ(&main.Get(), controls->m_Main);
}

TEST_F(ControlsTest, BindingsInDefinitionOrder) {
  using C = Engine::Control;
  // The OneModifier row stands for the composite itself and carries its kind where the others
  // carry a device path. The two rows after it are its parts, so their order matters.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Move", "<Mouse>/leftButton"},
      {"Move", "<Touchscreen>/primaryTouch/press"},
      {"MoveDelta", "<Mouse>/delta"},
      {"MoveDelta", "<Touchscreen>/primaryTouch/delta"},
      {"MouseScroll", "<Mouse>/scroll/y"},
      {"MousePosition", "<Mouse>/position"},
      {"TouchZoom", "OneModifier"},
      {"TouchZoom", "<Touchscreen>/touch0/press"},
      {"TouchZoom", "<Touchscreen>/touch1/press"},
      {"TouchPosition0", "<Touchscreen>/touch0/position"},
      {"TouchPosition1", "<Touchscreen>/touch1/position"},
      {"PointerPosition", "<Mouse>/position"},
      {"PointerPosition", "<Touchscreen>/primaryTouch/position"},
      {"PointerClick", "<Mouse>/leftButton"},
      {"PointerClick", "<Touchscreen>/primaryTouch/tap"},
  };
  const auto& bindings = controls->bindings();
  ASSERT_EQ(bindings.size(), expected.size());
  // Collects action and binding ids in one set, where a duplicate would vanish: 9 actions and 15
  // bindings must leave 24 entries, which also catches an id shared between an action and a
  // binding.
  std::set<std::string> ids;
  for (const auto& a : controls->asset().actions) ids.insert(a.id);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(bindings[i].action, expected[i].first);
    EXPECT_EQ(bindings[i].path, expected[i].second);
    EXPECT_TRUE(bindings[i].groups.empty());
    EXPECT_TRUE(bindings[i].processors.empty());
    ids.insert(bindings[i].id);
  }
  EXPECT_EQ(ids.size(), 9 + expected.size()) << "every id is unique";
  EXPECT_TRUE(bindings[6].isComposite);
  EXPECT_EQ(bindings[6].name, "One Modifier");
  EXPECT_EQ(bindings[7].name, "modifier");
  EXPECT_EQ(bindings[8].name, "binding");
  // The composite reaches the engine as touch 1 held with touch 0.
  const auto& zoom = controls->Main().TouchZoom().bindings();
  // Three rows of the definition (6, 7 and 8) become a single engine binding here, with the
  // "binding" part as its control and the "modifier" part as its condition.
  ASSERT_EQ(zoom.size(), 1u);
  EXPECT_EQ(zoom[0].control, C::Touch1Press);
  EXPECT_EQ(zoom[0].modifier, C::Touch0Press);
  const auto& click = controls->Main().PointerClick().bindings();
  ASSERT_EQ(click.size(), 2u);
  EXPECT_EQ(click[0].control, C::MouseLeft);
  EXPECT_EQ(click[1].control, C::PrimaryTouchTap);
}

TEST_F(ControlsTest, FindingActionsAndBindings) {
  // If the accessor returned an action of another name, move would be null and the lookups below
  // would fail, so the expected pointer is itself checked.
  Engine::InputAction* move = controls->Main().Move().name() == "Move" ? &controls->Main().Move() : nullptr;
  EXPECT_EQ(controls->FindAction("Move"), move);
  // The same action is reached four ways: by bare name, by map and name, by id, and by id in
  // braces.
  EXPECT_EQ(controls->FindAction("Main/Move"), move);
  const std::string id = controls->asset().actions[0].id;
  EXPECT_EQ(controls->FindAction(id), move);
  EXPECT_EQ(controls->FindAction("{" + id + "}"), move);
  // A miss gives null by default; passing true as the second argument turns it into an exception.
  EXPECT_EQ(controls->FindAction("Jump"), nullptr);
  EXPECT_THROW(controls->FindAction("Jump", true), std::invalid_argument);

  Engine::InputAction* found = nullptr;
  // The index returned counts within the action found, not over the whole list. PointerPosition
  // has the mouse path at 0 and the touch path at 1, so the answer is 1, although the same binding
  // is entry 12 in bindings().
  EXPECT_EQ(controls->FindBinding({std::string("<Touchscreen>/primaryTouch/position"), std::nullopt}, found), 1);
  EXPECT_EQ(found, &controls->Main().PointerPosition());
  EXPECT_EQ(controls->FindBinding({std::string("<Keyboard>/space"), std::nullopt}, found), -1);
  // found still held PointerPosition from the call before, so null here proves that a miss
  // overwrites the output.
  EXPECT_EQ(found, nullptr);
}

// Both refusals come from the constructor, first with no map at all, then with a Main map that
// lacks its actions. EXPECT_THROW also accepts classes derived from std::logic_error, such as
// std::invalid_argument.
TEST_F(ControlsTest, ADefinitionWithoutTheMapOrAnActionIsRefused) {
  EXPECT_THROW(Controls(app->input(), R"({"name": "Controls", "maps": []})"), std::logic_error);
  EXPECT_THROW(
      Controls(app->input(), R"({"name": "Controls", "maps": [{"name": "Main", "actions": [], "bindings": []}]})"),
      std::logic_error);
}

// Started and performed both belong to the press. The exact match over a drag of 200 pixels shows
// that movement between press and release adds no further phase, with the mouse first and then
// with touch.
TEST_F(ControlsTest, MoveStartsOnPressAndCancelsOnRelease) {
  Log log;
  log.Listen(controls->Main().Move());
  for (bool touch : {false, true}) {
    log.events.clear();
    driver->Drag({500, 500}, {700, 500}, 4, touch);
    EXPECT_EQ(log.events, (std::vector<std::string>{"Move:started", "Move:performed", "Move:canceled"})) << touch;
  }
}

// A tap that succeeds ends with performed and no canceled after it; one that fails ends with
// canceled and never performs. Listeners that wait for canceled as a general "finger up" would
// therefore miss good taps.
TEST_F(ControlsTest, PointerClickIsPerformedOnlyByAShortStillTap) {
  Log log;
  log.Listen(controls->Main().PointerClick());
  for (bool touch : {false, true}) {
    log.events.clear();
    driver->Tap({400, 400}, touch);
    EXPECT_EQ(log.events, (std::vector<std::string>{"PointerClick:started", "PointerClick:performed"})) << touch;
    log.events.clear();
    driver->Drag({400, 400}, {600, 400}, 4, touch);
    EXPECT_EQ(log.events, (std::vector<std::string>{"PointerClick:started", "PointerClick:canceled"})) << touch;
  }
  // Held past the tap time.
  log.events.clear();
  // The events are pushed by hand so that a full second can pass between press and release. The
  // release copies the press, position included, so only the time held can make the tap fail.
  Engine::InputEvent down;
  down.type = Engine::InputEvent::Type::MouseDown;
  down.button = 1;
  down.position = {400, 400};
  backend.Push(down);
  driver->StepSeconds(1.0);
  Engine::InputEvent up = down;
  up.type = Engine::InputEvent::Type::MouseUp;
  backend.Push(up);
  driver->Step();
  EXPECT_EQ(log.events, (std::vector<std::string>{"PointerClick:started", "PointerClick:canceled"}));
}

// Touch 0 is the modifier and touch 1 the control, so a pinch gives one full cycle of phases,
// while a single finger, which only fills touch 0, gives none.
TEST_F(ControlsTest, TouchZoomNeedsTheSecondTouchWhileTheFirstIsHeld) {
  Log log;
  log.Listen(controls->Main().TouchZoom());
  driver->Pinch({1000, 500}, 200, 400);
  EXPECT_EQ(log.events, (std::vector<std::string>{"TouchZoom:started", "TouchZoom:performed", "TouchZoom:canceled"}));
  log.events.clear();
  driver->Tap({100, 100}, true);
  EXPECT_TRUE(log.events.empty()) << "one finger is no pinch";
}

TEST_F(ControlsTest, ValuesReadAsScreenPixelsAndWheelSign) {
  Controls::MainActions main = controls->Main();
  driver->MoveMouse({321, 123});
  EXPECT_EQ(main.PointerPosition().ReadVec2(), (Engine::Vec2{321, 123}));
  EXPECT_EQ(main.MousePosition().ReadVec2(), (Engine::Vec2{321, 123}));
  // This scroll comes before the handler is added, so it never reaches wheel; only the scroll by 3
  // below sets it. The check is on the sign, not on the size.
  driver->Scroll({10, 10}, -2.0f);
  float wheel = 0.0f;
  main.MouseScroll().OnPerformed([&](const Engine::ActionContext& c) { wheel = c.action.ReadFloat(); });
  driver->Scroll({10, 10}, 3.0f);
  EXPECT_GT(wheel, 0.0f);
  Engine::InputEvent t0;
  t0.type = Engine::InputEvent::Type::TouchDown;
  // Finger ids 5 and 6 are not slot numbers. The first finger down reads as touch 0 and the second
  // as touch 1, whatever their ids.
  t0.finger = 5;
  t0.position = {50, 60};
  backend.Push(t0);
  Engine::InputEvent t1 = t0;
  t1.finger = 6;
  t1.position = {250, 260};
  backend.Push(t1);
  driver->Step();
  EXPECT_EQ(main.TouchPosition0().ReadVec2(), (Engine::Vec2{50, 60}));
  EXPECT_EQ(main.TouchPosition1().ReadVec2(), (Engine::Vec2{250, 260}));
  // PointerPosition is bound to mouse and primary touch alike; after the touches it reads the
  // first finger, neither the second one nor the earlier mouse position.
  EXPECT_EQ(main.PointerPosition().ReadVec2(), (Engine::Vec2{50, 60}));
}

// Implements the whole callback interface by sending each method to Note, so calls holds the
// events of all nine actions in one sequence.
struct Receiver : Controls::IMainActions {
  std::vector<std::string> calls;
  void OnMove(const Engine::ActionContext& c) override { Note("Move", c); }
  void OnMoveDelta(const Engine::ActionContext& c) override { Note("MoveDelta", c); }
  void OnMouseScroll(const Engine::ActionContext& c) override { Note("MouseScroll", c); }
  void OnMousePosition(const Engine::ActionContext& c) override { Note("MousePosition", c); }
  void OnTouchZoom(const Engine::ActionContext& c) override { Note("TouchZoom", c); }
  void OnTouchPosition0(const Engine::ActionContext& c) override { Note("TouchPosition0", c); }
  void OnTouchPosition1(const Engine::ActionContext& c) override { Note("TouchPosition1", c); }
  void OnPointerPosition(const Engine::ActionContext& c) override { Note("PointerPosition", c); }
  void OnPointerClick(const Engine::ActionContext& c) override { Note("PointerClick", c); }
  void Note(const char* name, const Engine::ActionContext& c) {
    // Whatever is neither Started nor Performed is written as "canceled".
    const char* phase = c.phase == Engine::Phase::Started     ? "started"
                        : c.phase == Engine::Phase::Performed ? "performed"
                                                              : "canceled";
    calls.push_back(std::string(name) + ":" + phase);
  }
  // Counts exact matches, so tests can look at one action while position and delta events fill the
  // list around it.
  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

TEST_F(ControlsTest, SetCallbacksMovesEveryPhaseToTheNewReceiver) {
  Receiver first, second;
  controls->Main().SetCallbacks(&first);
  EXPECT_EQ(controls->m_MainActionsCallbackInterface, &first);
  driver->Tap({400, 400});
  // Move and PointerClick share the left button, so a single tap drives both: Move is started and
  // canceled, and the click performed.
  EXPECT_EQ(first.Count("Move:started"), 1);
  EXPECT_EQ(first.Count("Move:canceled"), 1);
  EXPECT_EQ(first.Count("PointerClick:performed"), 1);
  // At least one, because the number of position updates in a tap is not part of what is tested.
  EXPECT_GE(first.Count("PointerPosition:performed"), 1);
  controls->Main().SetCallbacks(&second);
  driver->Tap({400, 400});
  EXPECT_EQ(first.Count("PointerClick:performed"), 1) << "the old receiver hears nothing more";
  EXPECT_EQ(second.Count("PointerClick:performed"), 1);
  // Null takes the receiver off without a successor. It also matters for lifetime: both receivers
  // are locals and are gone before TearDown destroys controls.
  controls->Main().SetCallbacks(nullptr);
  driver->Tap({400, 400});
  EXPECT_EQ(second.Count("PointerClick:performed"), 1);
}

TEST_F(ControlsTest, DisabledActionsHearNothing) {
  Log log;
  log.Listen(controls->Main().PointerClick());
  // Disable acts on the whole set and shows in Main's own flag; enabling just the Main map
  // afterwards is enough. The handlers stay registered throughout, so the next tap logs two
  // events, started and performed.
  controls->Disable();
  EXPECT_FALSE(controls->Main().enabled());
  driver->Tap({400, 400});
  EXPECT_TRUE(log.events.empty());
  controls->Main().Enable();
  driver->Tap({400, 400});
  EXPECT_EQ(log.events.size(), 2u);
  controls->Dispose();
  EXPECT_EQ(controls->m_Main, nullptr);
  // No expectation follows: the tap only has to run through without touching the disposed actions.
  // TearDown then destroys a Controls that was already disposed.
  driver->Tap({400, 400});
}

}  // namespace
}  // namespace worldtest
