/*
 * Checks how mouse, touch and wheel events turn into action phases, world taps and widget clicks.
 * A Harness joins a headless app, a test driver and a Map whose button actions write each phase to
 * a log, so a test can compare the exact order of phases. The driver feeds events and steps
 * frames; the app's input then serves the enabled map, the widgets and the world tap listener. The
 * later tests put a widget under the pointer and check what the world still gets to see.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/button.h"
#include "engine/headless_backend.h"
#include "engine/input.h"
#include "engine/scroll_view.h"
#include "engine/test_driver.h"

namespace Engine {
namespace {

// The shape of map the base world asks for.
struct Map {
  InputMap map{"Main"};
  std::vector<std::string> log;
  // These point at actions that live in map, so they are good only as long as map is.
  InputAction* move;
  InputAction* zoom;
  InputAction* click;
  InputAction* pointer;
  InputAction* scroll;
  InputAction* touch1;

  Map() {
    move = &map.AddAction("Move", ActionType::Button, Interaction::Press,
                          {{Control::MouseLeft, {}}, {Control::PrimaryTouchPress, {}}});
    // The single binding names two controls, so a second finger starts the zoom while the first is
    // down, and one finger alone does not.
    zoom = &map.AddAction("TouchZoom", ActionType::Button, Interaction::Press,
                          {{Control::Touch1Press, Control::Touch0Press}});
    // Tap differs from Press in that it is performed on release, and canceled if the pointer is
    // dragged or held too long.
    click = &map.AddAction("PointerClick", ActionType::Button, Interaction::Tap,
                           {{Control::MouseLeft, {}}, {Control::PrimaryTouchTap, {}}});
    pointer = &map.AddAction("PointerPosition", ActionType::Value, Interaction::Default,
                             {{Control::MousePosition, {}}, {Control::PrimaryTouchPosition, {}}});
    scroll = &map.AddAction("MouseScroll", ActionType::Value, Interaction::Default, {{Control::MouseScrollY, {}}});
    touch1 = &map.AddAction("TouchPosition1", ActionType::Value, Interaction::Default, {{Control::Touch1Position, {}}});
    // Only the button actions write to the log; the value actions are read directly. The handlers
    // keep this Map's address, so it must not be copied or moved.
    for (InputAction* a : {move, zoom, click}) {
      a->OnStarted([this, a](const ActionContext&) { log.push_back(a->name() + " started"); });
      a->OnPerformed([this, a](const ActionContext&) { log.push_back(a->name() + " performed"); });
      a->OnCanceled([this, a](const ActionContext&) { log.push_back(a->name() + " canceled"); });
    }
  }
};

struct Harness {
  HeadlessBackend backend;
  Services services = MakeMemoryServices();
  App app{backend, services};
  TestDriver driver{app, backend};
  // Declared after app, so the map is destroyed before the input it was enabled on.
  Map m;
  std::vector<Vec2> worldTaps;
  Harness() {
    m.map.Enable(app.input());
    app.input().OnWorldTap([this](Vec2 p) { worldTaps.push_back(p); });
  }
};

using Log = std::vector<std::string>;

TEST(InputPhases, TapWithMouseOrFinger) {
  for (bool touch : {false, true}) {
    Harness h;
    h.driver.Tap({300, 400}, touch);
    // The press performs Move at once but only starts PointerClick. On release Move is canceled
    // first, then the tap is performed.
    EXPECT_EQ(h.m.log, (Log{"Move started", "Move performed", "PointerClick started", "Move canceled",
                            "PointerClick performed"}))
        << (touch ? "touch" : "mouse");
    EXPECT_EQ(h.m.pointer->ReadVec2(), (Vec2{300, 400}));
    EXPECT_EQ(h.worldTaps, (std::vector<Vec2>{{300, 400}}));
  }
}

TEST(InputPhases, DragCancelsTheTapAndIsNoWorldTap) {
  Harness h;
  h.driver.Drag({100, 100}, {400, 300}, 5);
  // The tap is given up during the movement, so its cancel comes before that of Move, which waits
  // for the release.
  EXPECT_EQ(h.m.log,
            (Log{"Move started", "Move performed", "PointerClick started", "PointerClick canceled", "Move canceled"}));
  EXPECT_EQ(h.m.pointer->ReadVec2(), (Vec2{400, 300}));
  EXPECT_TRUE(h.worldTaps.empty());
}

TEST(InputPhases, AHeldPressIsNoTap) {
  Harness h;
  InputEvent down;
  down.type = InputEvent::Type::MouseDown;
  down.button = 1;
  down.position = {50, 50};
  h.backend.Push(down);
  // One second is longer than a tap may last, so PointerClick is canceled while the button is
  // still down.
  h.driver.StepSeconds(1.0);
  EXPECT_EQ(h.m.log.back(), "PointerClick canceled");
  // Copied from the press so that button and position match. The release then ends Move and must
  // not bring the tap back.
  InputEvent up = down;
  up.type = InputEvent::Type::MouseUp;
  h.backend.Push(up);
  h.driver.Step();
  EXPECT_EQ(h.m.log.back(), "Move canceled");
  EXPECT_TRUE(h.worldTaps.empty());
}

TEST(InputPhases, PinchStartsWithTheSecondFingerAndEndsWithIt) {
  Harness h;
  std::vector<float> distances;
  h.m.zoom->OnStarted([&](const ActionContext&) {
    distances.push_back(Distance(h.app.input().touchPosition(0), h.app.input().touchPosition(1)));
  });
  h.m.zoom->OnCanceled([&](const ActionContext&) {
    distances.push_back(Distance(h.app.input().touchPosition(0), h.app.input().touchPosition(1)));
  });
  h.driver.Pinch({960, 540}, 200, 600, 4);
  // The first finger alone looks like the start of a tap. The second starts the zoom, and the tap
  // is canceled after that.
  EXPECT_EQ(h.m.log, (Log{"Move started", "Move performed", "PointerClick started", "TouchZoom started",
                          "TouchZoom performed", "PointerClick canceled", "TouchZoom canceled", "Move canceled"}));
  // Both positions can still be read in the cancel handler, which is why the final distance of 600
  // is seen there.
  EXPECT_EQ(distances, (std::vector<float>{200, 600}));
  // The fingers end 600 apart around x 960, so the second is at 960 + 300 = 1260. Its last
  // position stays readable after it lifts.
  EXPECT_EQ(h.m.touch1->ReadVec2(), (Vec2{1260, 540}));
  EXPECT_TRUE(h.worldTaps.empty());
}

TEST(InputPhases, WheelValueIsReadForOneFrame) {
  Harness h;
  float seen = 0;
  h.m.scroll->OnPerformed([&](const ActionContext& c) { seen = c.action.ReadFloat(); });
  // Scroll runs a frame itself, so the handler has already been called when it returns; the next
  // Step clears the value.
  h.driver.Scroll({10, 10}, 1.0f);
  EXPECT_EQ(seen, 1.0f);
  EXPECT_EQ(h.app.input().wheel(), 1.0f);
  h.driver.Step();
  EXPECT_EQ(h.app.input().wheel(), 0.0f);
  EXPECT_EQ(h.m.scroll->ReadFloat(), 0.0f);
}

TEST(InputWorld, ATapOnAWidgetNeverReachesTheWorld) {
  Harness h;
  auto& button = h.app.ui().root().Add<Button>("Shop");
  button.Place({0, 0}, {0, 0}, {200, 100});
  int clicks = 0;
  button.AddListener([&] { ++clicks; });
  h.m.move->blockedByUi = true;
  h.driver.Tap({100, 50});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(h.worldTaps.empty());
  // The actions still see the tap (a screen may ask what lies under it),
  // except those that asked to be blocked by the widgets.
  EXPECT_EQ(h.m.log, (Log{"PointerClick started", "PointerClick performed"}));
  h.m.log.clear();
  h.driver.Tap({1000, 500});
  EXPECT_EQ(h.worldTaps, (std::vector<Vec2>{{1000, 500}}));
  EXPECT_EQ(clicks, 1);
}

TEST(InputWorld, TheWheelOverAListScrollsItAndNeverReachesTheCamera) {
  Harness h;
  auto& list = h.app.ui().root().Add<ScrollView>("List");
  list.Place({0, 0}, {0, 0}, {200, 100});
  list.SetAnchor({0, 0});
  list.SetPivot({0, 0});
  // Ten rows of 40 add up to 400 against a view 100 high, which leaves the list room to scroll.
  for (int i = 0; i < 10; ++i) list.content().Add<Widget>("Row" + std::to_string(i)).SetSize({200, 40});
  float seen = 0;
  h.m.scroll->OnPerformed([&](const ActionContext& c) { seen += c.action.ReadFloat(); });
  h.driver.Step();
  h.driver.Scroll({100, 50}, -1.0f);
  EXPECT_GT(list.offset().y, 0.0f);
  EXPECT_EQ(seen, 0.0f);
  EXPECT_EQ(h.app.input().wheel(), 0.0f);
  // Beside the list the wheel is the camera's.
  h.driver.Scroll({1000, 500}, -1.0f);
  // seen is a running sum, so exactly -1 also proves that the turn over the list added nothing.
  EXPECT_EQ(seen, -1.0f);
}

TEST(InputWorld, ActionsKnowWhetherAWidgetTookTheGesture) {
  Harness h;
  auto& button = h.app.ui().root().Add<Button>("Shop");
  button.Place({0, 0}, {0, 0}, {200, 100});
  std::vector<bool> took;
  h.m.click->OnPerformed([&](const ActionContext& c) { took.push_back(c.uiTook); });
  h.driver.Tap({100, 50});
  h.driver.Tap({1000, 500});
  EXPECT_EQ(took, (std::vector<bool>{true, false}));
}

// A button that hides itself on press or on click, as the placement's
// confirm button and the shop cards do.
class SelfHidingButton : public Button {
 public:
  using Button::Button;
  bool hideOnPress = false;
  void OnPointerDown(Vec2 p) override {
    // The base class goes first, so the press is registered before the button becomes inactive.
    Button::OnPointerDown(p);
    if (hideOnPress) SetActive(false);
  }
};

TEST(InputWorld, AWidgetThatHidesItselfStillKeepsItsPressAndReleaseFromTheWorld) {
  for (bool onPress : {false, true}) {
    Harness h;
    auto& button = h.app.ui().root().Add<SelfHidingButton>("Confirm");
    button.Place({0, 0}, {0, 0}, {200, 100});
    button.hideOnPress = onPress;
    int clicks = 0;
    button.AddListener([&] {
      ++clicks;
      button.SetActive(false);
    });
    // What the world's tap dispatch sees: a look under the pointer, and
    // whether a widget took the gesture.
    std::vector<bool> underAtPress, underAtClick, tookAtPress, tookAtClick;
    h.m.move->OnStarted([&](const ActionContext& c) {
      underAtPress.push_back(h.app.ui().IsPointerOverUi({100, 50}));
      tookAtPress.push_back(c.uiTook);
    });
    h.m.click->OnPerformed([&](const ActionContext& c) {
      underAtClick.push_back(h.app.ui().IsPointerOverUi({100, 50}));
      tookAtClick.push_back(c.uiTook);
    });
    h.driver.Tap({100, 50});
    const char* what = onPress ? "hidden on press" : "hidden on click";
    // True even if the press hides the button: the action hears of the press before OnPointerDown
    // runs.
    EXPECT_EQ(underAtPress, (std::vector<bool>{true})) << what;
    EXPECT_EQ(tookAtPress, (std::vector<bool>{true})) << what;
    // Hidden on click: still there when the world looks, its click runs after.
    EXPECT_EQ(underAtClick, (std::vector<bool>{!onPress})) << what;
    // Whether a widget took the gesture is settled at the press and kept, so it holds at the
    // release even when nothing lies under the pointer any more.
    EXPECT_EQ(tookAtClick, (std::vector<bool>{true})) << what;
    // A button that hid itself on press is inactive by the release and gets no click.
    EXPECT_EQ(clicks, onPress ? 0 : 1) << what;
    EXPECT_FALSE(button.activeInHierarchy()) << what;
    EXPECT_TRUE(h.worldTaps.empty()) << what;
  }
}

TEST(InputWorld, AWidgetHiddenByTheWorldsOwnHandlerGetsNoClick) {
  Harness h;
  auto& button = h.app.ui().root().Add<Button>("Options");
  button.Place({0, 0}, {0, 0}, {200, 100});
  int clicks = 0;
  button.AddListener([&] { ++clicks; });
  // Runs before the button's own listener, so the button is already inactive when its click would
  // be delivered.
  h.m.click->OnPerformed([&](const ActionContext&) { button.SetActive(false); });
  h.driver.Tap({100, 50});
  EXPECT_EQ(clicks, 0);
}

TEST(InputMaps, DisablingStopsHandlersAndCancelsAPress) {
  Harness h;
  InputEvent down;
  down.type = InputEvent::Type::MouseDown;
  down.button = 1;
  down.position = {5, 5};
  h.backend.Push(down);
  h.driver.Step();
  h.m.map.Disable();
  // Disabling closes the open press itself, without waiting for a release. PointerClick is last
  // because Move was added, and so canceled, before it.
  EXPECT_EQ(h.m.log.back(), "PointerClick canceled");
  h.m.log.clear();
  h.driver.Tap({5, 5});
  EXPECT_TRUE(h.m.log.empty());
  // The handlers survive being disabled; enabling the map again is enough to have them called.
  h.m.map.Enable(h.app.input());
  h.driver.Tap({5, 5});
  EXPECT_FALSE(h.m.log.empty());
  EXPECT_NE(h.m.map.Find("TouchZoom"), nullptr);
  EXPECT_EQ(h.m.map.Find("Nope"), nullptr);
}

}  // namespace
}  // namespace Engine
