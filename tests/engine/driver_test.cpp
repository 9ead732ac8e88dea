/*
 * Drives a headless app through the test driver and checks that it clicks and types only where a
 * user could. A Screen wires backend, services, app and driver together, builds a panel with one
 * button and one input field, and counts the button's clicks in okClicks. The driver finds widgets
 * by slash-separated path and returns a result that reads as a bool and carries a reason when it
 * refuses.
 */
#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/button.h"
#include "engine/headless_backend.h"
#include "engine/input_field.h"
#include "engine/test_driver.h"

namespace Engine {
namespace {

struct Screen {
  // Order matters: app is built from backend and services, and driver from app, so each member
  // must stand after what it uses.
  HeadlessBackend backend;
  Services services = MakeMemoryServices();
  App app{backend, services};
  TestDriver driver{app, backend};
  int okClicks = 0;

  Screen() {
    auto& panel = app.ui().root().Add<Image>("Panel");
    panel.Place({0, 0}, {100, 100}, {800, 600});
    auto& ok = panel.Add<Button>("Ok");
    ok.Place({0, 0}, {20, 20}, {200, 80});
    ok.Add<Text>("Label", "OK").Stretch();
    // The lambda holds this Screen's address, so a Screen must stay where it was built.
    ok.AddListener([this] { ++okClicks; });
    auto& name = panel.Add<InputField>("Name");
    name.Place({0, 0}, {20, 200}, {300, 60});
  }
  // Looks the button up on each call and dereferences the result, so Panel/Ok must still be in the
  // tree.
  Button& ok() { return *app.ui().Find<Button>("Panel/Ok"); }
};

TEST(TestDriverClick, ClicksWhatAPersonCouldAndRefusesTheRest) {
  Screen s;
  EXPECT_TRUE(s.driver.Click("Panel/Ok"));
  EXPECT_EQ(s.okClicks, 1);
  EXPECT_TRUE(s.driver.Click("Panel/Ok/Label"));  // the label is part of the button
  EXPECT_EQ(s.okClicks, 2);

  struct Case {
    const char* name;
    std::function<void(Screen&)> arrange;
    const char* path;
    const char* reason;
  };
  const Case cases[] = {
      {"missing", [](Screen&) {}, "Panel/Cancel", "no widget"},
      {"hidden parent", [](Screen& s) { s.app.ui().Find("Panel")->Hide(); }, "Panel/Ok", "hidden"},
      {"disabled", [](Screen& s) { s.ok().SetInteractable(false); }, "Panel/Ok", "not interactable"},
      {"destroyed", [](Screen& s) { s.ok().Destroy(); }, "Panel/Ok", "no widget"},
      {"off screen",
       [](Screen& s) {
         s.ok().SetPosition({5000, 20});
       },
       "Panel/Ok", "off the screen"},
      {"covered by an overlay",
       [](Screen& s) {
         auto& overlay = s.app.ui().root().Add<Image>("Overlay");
         overlay.Stretch();
         // At alpha 128 the button still shows through, yet the click is refused: being covered
         // counts, not being invisible.
         overlay.SetColor({0, 0, 0, 128});
       },
       "Panel/Ok", "covered by 'Overlay'"},
      {"covered by a sibling drawn later",
       [](Screen& s) {
         auto& card = s.app.ui().Find("Panel")->Add<Image>("Card");
         card.Place({0, 0}, {0, 0}, {400, 400});
       },
       "Panel/Ok", "covered by 'Panel/Card'"},
  };
  for (const auto& c : cases) {
    // Each case hides, moves or destroys widgets, so it needs a Screen of its own.
    Screen fresh;
    c.arrange(fresh);
    auto r = fresh.driver.Click(c.path);
    EXPECT_FALSE(r) << c.name;
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.name << ": " << r.reason;
    EXPECT_EQ(fresh.okClicks, 0) << c.name;
  }
}

TEST(TestDriverClick, ABroughtForwardWidgetCanBeClickedAgain) {
  Screen s;
  auto& card = s.app.ui().Find("Panel")->Add<Image>("Card");
  card.Place({0, 0}, {0, 0}, {400, 400});
  EXPECT_FALSE(s.driver.Click("Panel/Ok"));
  // Card was added after Ok and so lies above it; this reverses their order without moving either.
  s.ok().BringToFront();
  EXPECT_TRUE(s.driver.Click("Panel/Ok"));
  EXPECT_EQ(s.okClicks, 1);
}

TEST(TestDriverType, TypesIntoAFieldAndReadsBack) {
  Screen s;
  ASSERT_TRUE(s.driver.Type("Panel/Name", "Arash", true));
  EXPECT_EQ(s.driver.TextOf("Panel/Name"), "Arash");
  // The button holds no text itself; the string comes from its Label child.
  EXPECT_EQ(s.driver.TextOf("Panel/Ok"), "OK");
  EXPECT_FALSE(s.backend.textInputActive());  // Enter ended editing
  s.app.ui().Find<InputField>("Panel/Name")->SetInteractable(false);
  auto r = s.driver.Type("Panel/Name", "x");
  EXPECT_FALSE(r);
  EXPECT_EQ(s.driver.TextOf("Panel/Name"), "Arash");
  EXPECT_TRUE(s.driver.IsShown("Panel/Name"));
  EXPECT_FALSE(s.driver.IsInteractable("Panel/Name"));
  EXPECT_EQ(s.driver.ColorOf("Panel/Ok/Label"), s.app.ui().Find<Text>("Panel/Ok/Label")->color());
}

}  // namespace
}  // namespace Engine
