/*
 * Checks a registry that holds one screen per role, where the role is an interface type. A slot
 * empties when its screen is destroyed, removed or cleared, and asking for an empty slot gives
 * null and a log line. The last test runs a real app to show that changing scenes clears the
 * registry before the next scene is built.
 */
#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/headless_backend.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/test_driver.h"

namespace Engine {
namespace {

struct Greeter {
  virtual ~Greeter() = default;
  virtual int Greet() = 0;
};

struct Counter {
  virtual ~Counter() = default;
  virtual int Count() = 0;
};

// One object playing two roles, as a HUD answers to several callers.
struct Screen final : Object, Greeter, Counter {
  int Greet() override { return 1; }
  int Count() override { return 2; }
};

// Tracked without Object, so it can live on the stack or in a unique_ptr with no app around it.
struct Plain final : Tracked, Greeter {
  int Greet() override { return 3; }
};

TEST(ScreenRegistry, SlotsAreKeyedByRoleAndEmptyWhenTheScreenGoes) {
  ScreenRegistry screens;
  auto plain = std::make_unique<Plain>();
  screens.Put<Greeter>(*plain);
  ASSERT_TRUE(screens.Has<Greeter>());
  EXPECT_EQ(screens.Get<Greeter>()->Greet(), 3);
  EXPECT_FALSE(screens.Has<Counter>());
  plain.reset();
  EXPECT_FALSE(screens.Has<Greeter>()) << "a freed screen leaves its slot empty";
  EXPECT_EQ(screens.Get<Greeter>(), nullptr);
}

TEST(ScreenRegistry, RemoveLeavesANewerScreenInPlace) {
  ScreenRegistry screens;
  Plain first, second;
  screens.Put<Greeter>(first);
  screens.Put<Greeter>(second);
  // Removing names the screen as well as the role. The slot already holds second, so a late
  // goodbye from first must change nothing.
  screens.Remove<Greeter>(first);
  EXPECT_EQ(screens.Get<Greeter>(), &second);
  screens.Remove<Greeter>(second);
  EXPECT_FALSE(screens.Has<Greeter>());
}

TEST(ScreenRegistry, AnEmptySlotIsLoggedOncePerRoleUntilCleared) {
  LogCapture log;
  ScreenRegistry screens;
  EXPECT_EQ(screens.Get<Counter>(), nullptr);
  EXPECT_EQ(screens.Get<Counter>(), nullptr);
  EXPECT_FALSE(screens.Has<Counter>());
  // The message spells out the role's qualified type name, so renaming Counter or moving it to
  // another namespace changes this text.
  EXPECT_EQ(log.Count("no Engine::(anonymous namespace)::Counter in this scene"), 1u);
  screens.Clear();
  EXPECT_EQ(screens.Get<Counter>(), nullptr);
  // The total covers both lines: one from before Clear and one after it, since clearing also
  // forgets which roles were reported.
  EXPECT_EQ(log.Count("in this scene"), 2u);
}

TEST(ScreenRegistry, TheAppEmptiesItWithTheScene) {
  HeadlessBackend backend;
  Services services = MakeMemoryServices();
  App app{backend, services};
  TestDriver driver{app, backend};
  // Outlives both scenes, so its slot can only be emptied by clearing the registry, not by the
  // object's death.
  Plain kept;
  app.AddScene("one", [&](App& a) {
    auto& screen = a.Create<Screen>("Screen");
    a.scene().screens.Put<Greeter>(screen);
    a.scene().screens.Put<Counter>(screen);
  });
  app.AddScene("two", [&](App& a) { EXPECT_EQ(a.scene().screens.size(), 0u) << "the new scene starts empty"; });
  // Scenes are numbered in the order they were added, and the step carries out the load.
  app.LoadScene(0);
  driver.Step();
  ASSERT_EQ(app.scene().screens.size(), 2u);
  EXPECT_EQ(app.scene().screens.Get<Counter>()->Count(), 2);
  app.scene().screens.Put<Greeter>(kept);  // a slot the old scene's objects do not explain
  app.LoadScene(1);
  driver.Step();
  EXPECT_FALSE(app.scene().screens.Has<Greeter>());
  EXPECT_FALSE(app.scene().screens.Has<Counter>());
}

}  // namespace
}  // namespace Engine
