#include <gtest/gtest.h>

#include <thread>

#include "engine/advert.h"
#include "engine/app.h"
#include "engine/character_sprite.h"
#include "engine/color_control.h"
#include "engine/headless_backend.h"
#include "engine/recording_renderer.h"
#include "engine/test_driver.h"

namespace Engine {
namespace {

// Members are built in declaration order and destroyed in reverse: the app needs the backend and
// services, and the driver needs the app, so the order must stay.
struct Harness {
  HeadlessBackend backend;
  Services services = MakeMemoryServices();
  App app{backend, services};
  TestDriver driver{app, backend};
};

TEST(CharacterSprite, AnimationsFollowScaledTimeAndContinueWhenAskedAgain) {
  CharacterSprite c;
  for (auto& [name, anim] : MakeFigureAnimations({200, 60, 60, 255})) c.AddAnimation(name, anim);
  EXPECT_TRUE(c.Play("walk"));  // 4 frames at 8 per second
  // 0.3 s at 8 frames per second is 2.4, so frame 2 is showing.
  c.Update(0.3f);
  EXPECT_EQ(c.frame(), 2);
  // Had this restarted the animation, the next 0.2 s would give 1.6 and frame 1 instead of the
  // wrapped frame 0.
  EXPECT_TRUE(c.Play("walk"));  // continues
  c.Update(0.2f);
  EXPECT_EQ(c.frame(), 0);  // 0.5 s: frame 4 wraps to 0
  c.Update(0.0f);           // paused time does not move it
  EXPECT_EQ(c.frame(), 0);
  // An unknown name is refused and leaves the current animation playing.
  EXPECT_FALSE(c.Play("fly"));
  EXPECT_EQ(c.playing(), "walk");
  EXPECT_TRUE(c.Play("die"));  // not looping: holds the last frame
  EXPECT_EQ(c.frame(), 0);
  c.Update(5.0f);
  EXPECT_EQ(c.frame(), 1);
  EXPECT_TRUE(c.finished());
  EXPECT_EQ(c.currentFrame()->name(), "die1");

  // Mirroring flips the picture: the head moves to the other side.
  auto headX = [&](float xScale) {
    c.xScale = xScale;
    RecordingRenderer r;
    c.Draw(r, {0, 0, 100, 100});
    float x = 0;
    for (const auto& cmd : r.frame())
      if (cmd.kind == DrawCommand::Kind::Triangles && cmd.vertexCount == 36) x = cmd.rect.x + cmd.rect.w / 2;
    return x;
  };
  EXPECT_GT(headX(1.0f), 50.0f);
  EXPECT_LT(headX(-1.0f), 50.0f);
}

TEST(ColorControl, SetReadAndPickInEightBitChannels) {
  Harness h;
  auto& picker = h.app.ui().root().Add<ColorControl>("Picker");
  picker.Place({0, 0}, {0, 0}, {720, 300});  // grid 600 wide: 50 px a swatch, 60 px a row
  std::vector<Color> heard;
  picker.AddListener([&](Color c) { heard.push_back(c); });
  picker.SetColor(255, 128, 0);
  EXPECT_EQ(picker.red(), 255);
  EXPECT_EQ(picker.green(), 128);
  EXPECT_EQ(picker.blue(), 0);
  // Swatches are 50 by 60, so (25, 30) is the centre of the first one. 600 / 50 gives 12 columns,
  // and x = 575 is the centre of the last.
  h.driver.Tap({25, 30});  // the first grey: black
  EXPECT_EQ(picker.color(), (Color{0, 0, 0, 255}));
  h.driver.Tap({575, 30});  // the last grey: white
  EXPECT_EQ(picker.color(), (Color{255, 255, 255, 255}));
  // One call for SetColor and one for each tap: setting the colour from code notifies listeners
  // too.
  EXPECT_EQ(heard.size(), 3u);
  const Color red = ColorControl::Swatch(0, 3);  // reds in column 0
  EXPECT_GT(red.r, 150);
  EXPECT_EQ(red.g, 0);
  EXPECT_EQ(red.b, 0);
}

TEST(Adverts, FakeEventsArriveOnTheMainThreadInOrder) {
  Harness h;
  FakeAdvert ad(h.app);
  std::vector<std::string> events;
  const auto mainThread = std::this_thread::get_id();
  ad.SetListener([&](AdvertEvent e, const std::string& detail) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    events.push_back(std::string(AdvertEventName(e)) + (detail.empty() ? "" : ":" + detail));
  });
  ad.Initialize({});
  EXPECT_TRUE(ad.settings.applicationId.empty());
  // The refusal is an event as well, queued between "initialized" and "loaded".
  ad.Show();  // nothing loaded
  ad.Load();
  EXPECT_TRUE(events.empty());  // delivered with the next frame
  h.driver.Step();
  EXPECT_TRUE(ad.IsReady());
  ad.Show();
  // Queued behind the events of Show, so "late" must come last although both are delivered in the
  // same step.
  ad.EmitFromAnotherThread(AdvertEvent::Rewarded, "late");
  h.driver.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"initialized", "failed to show:not loaded", "loaded", "opened",
                                              "rewarded", "closed", "rewarded:late"}));
  ad.loadSucceeds = false;
  ad.Load();
  h.driver.Step();
  EXPECT_EQ(events.back(), "failed to load:no fill");
  EXPECT_FALSE(ad.IsReady());
}

TEST(Adverts, PlaceholderCountsDownThenRewardsAndCloses) {
  Harness h;
  PlaceholderAdvert ad(h.app, 3.0f, 0.5);
  std::vector<AdvertEvent> events;
  ad.SetListener([&](AdvertEvent e, const std::string&) { events.push_back(e); });
  ad.Load();
  // Loading takes some frames, so the test steps until the advert is ready, for at most 120
  // frames.
  EXPECT_TRUE(h.driver.StepUntil([&] { return ad.IsReady(); }, 120));
  ad.Show();
  h.driver.Step();
  EXPECT_TRUE(ad.showing());
  // The remaining time is rounded up: just under 3 s still reads 3, and about 1.5 s reads 2
  // further down.
  EXPECT_EQ(h.driver.TextOf("Advert/Countdown"), "Reward in 3");
  EXPECT_EQ(h.driver.ColorOf("Advert").a, 255) << "the game must not show through the advert";
  EXPECT_FALSE(h.driver.Click("Advert/Close"));  // not offered before the end
  h.driver.StepSeconds(1.5);
  EXPECT_EQ(h.driver.TextOf("Advert/Countdown"), "Reward in 2");
  EXPECT_TRUE(h.driver.StepUntil([&] { return h.driver.IsShown("Advert/Close"); }, 200));
  h.driver.Step();
  EXPECT_TRUE(h.driver.Click("Advert/Close"));
  h.driver.Step();
  EXPECT_FALSE(ad.showing());
  // The advert's widgets are removed from the tree, not merely hidden.
  EXPECT_EQ(h.driver.Find("Advert"), nullptr);
  EXPECT_EQ(events, (std::vector<AdvertEvent>{AdvertEvent::Loaded, AdvertEvent::Opened, AdvertEvent::Rewarded,
                                              AdvertEvent::Closed}));
  EXPECT_FALSE(ad.IsReady());  // one load, one show
}

}  // namespace
}  // namespace Engine
