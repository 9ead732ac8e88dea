// The loading bar's timing (real-load share, minimum time) and the busy
// overlay's frames.

#include <cmath>

#include "shell/loading.h"
#include "start_fixture.h"

namespace starttest {
namespace {

struct Sample {
  double t;  // since Authenticate
  float fill;
  int scene;
};

class LoadingBar : public StartGame {
 protected:
  // Logs in with a stored password and records the bar after every frame
  // until the game scene replaces the start scene.
  std::vector<Sample> Record() {
    std::vector<Sample> out;
    StoreAccount("Rostam", "bar-Secret");
    Launch();
    EXPECT_TRUE(StartLoading::instanse() && StartLoading::instanse()->loading());
    const double t0 = app->time().realtimeSinceStartup;
    for (int i = 0; i < 600 && app->activeScene() == GameScenes::kStartScene; ++i) {
      driver->Step();
      StartLoading* s = StartLoading::instanse();
      out.push_back(
          {app->time().realtimeSinceStartup - t0, s ? s->progressBar()->fillAmount() : 1.0f, app->activeScene()});
    }
    return out;
  }
};

// The game scene takes 0.5 s to load.
class HalfSecondLoad : public LoadingBar {
 protected:
  HalfSecondLoad() { scenes.gameSceneLoadSeconds = 0.5f; }
};
class SlowLoad : public LoadingBar {
 protected:
  SlowLoad() { scenes.gameSceneLoadSeconds = 3.0f; }
};

TEST_F(HalfSecondLoad, FollowsTheLoadThenTheMinimumTime) {
  const std::vector<Sample> s = Record();
  ASSERT_FALSE(s.empty());
  ASSERT_EQ(s.back().scene, GameScenes::kGameScene);

  std::size_t reached = 0;
  while (reached < s.size() && s[reached].fill < 0.8f - 1e-4f) ++reached;
  ASSERT_LT(reached + 1, s.size());
  for (std::size_t i = 1; i < reached; ++i) EXPECT_LE(s[i - 1].fill, s[i].fill);
  // The load reports 90 % at 0.5 s: 80 %, and 85 % on the next frame.
  EXPECT_NEAR(s[reached].t, 0.5, 0.05);
  EXPECT_NEAR(s[reached].fill, 0.80f, 1e-4f);
  EXPECT_NEAR(s[reached + 1].fill, 0.85f, 0.005f);
  // 95 % at 1.5 s.
  for (const Sample& x : s) {
    if (std::fabs(x.t - 1.5) < 0.5 / 60.0) {
      EXPECT_NEAR(x.fill, 0.95f, 0.005f);
    }
  }
  // The switch once 2 s have passed since loading began.
  std::size_t switched = 0;
  while (s[switched].scene != GameScenes::kGameScene) ++switched;
  EXPECT_GE(s[switched].t, 2.0 - 1e-6);
  EXPECT_LE(s[switched].t, 2.0 + 2.0 / 60.0);
  ASSERT_TRUE(WaitInGame());
}

TEST_F(SlowLoad, JumpsToFullWhenTheLoadEnds) {
  const std::vector<Sample> s = Record();
  ASSERT_FALSE(s.empty());
  ASSERT_EQ(s.back().scene, GameScenes::kGameScene);
  for (const Sample& x : s) {
    EXPECT_FALSE(x.fill > 0.8f + 1e-4f && x.fill < 1.0f) << "at " << x.t;
  }
  EXPECT_NEAR(s.back().t, 3.0, 3.0 / 60.0);
}

TEST(LoadingOverlay, OpenTwiceRestartsTheFrames) {
  Engine::HeadlessBackend backend;
  Engine::Services services = Engine::MakeMemoryServices();
  Engine::App app(backend, services);
  Engine::TestDriver driver(app, backend);
  auto& button = app.ui().root().Add<Engine::Button>("Under");
  button.Place({0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 80.0f});
  Loading& loading = app.Create<Loading>("Loading", app.ui().root());
  driver.Step();
  EXPECT_FALSE(Loading::isActive());
  EXPECT_FALSE(driver.IsShown("Loading"));
  EXPECT_TRUE(driver.CanClick("Under"));

  Loading::Open();
  EXPECT_TRUE(Loading::isActive());
  EXPECT_EQ(loading.frameIndex(), 0);
  // One frame advances at most per rendered frame.
  for (int i = 0; i < 6; ++i) {
    const int before = loading.frameIndex();
    driver.Step();
    EXPECT_LE(loading.frameIndex() - before, 1);
  }
  ASSERT_GT(loading.frameIndex(), 0);
  EXPECT_EQ(loading.image()->sprite(), loading.frame(loading.frameIndex()));
  // The overlay is on top and takes the clicks.
  EXPECT_FALSE(driver.CanClick("Under"));

  Loading::Open();
  EXPECT_EQ(loading.frameIndex(), 0);
  while (loading.frameIndex() == 0) driver.Step();
  EXPECT_EQ(loading.frameIndex(), 1);
  EXPECT_EQ(loading.image()->sprite(), loading.frame(1));

  // The frames wrap round after the last.
  for (int i = 0; i < 4 * loading.frameCount(); ++i) driver.Step();
  EXPECT_LT(loading.frameIndex(), loading.frameCount());

  Loading::Close();
  driver.Step();
  EXPECT_FALSE(Loading::isActive());
  EXPECT_FALSE(driver.IsShown("Loading"));
  EXPECT_TRUE(driver.CanClick("Under"));
  const int stopped = loading.frameIndex();
  driver.Step(5);
  EXPECT_EQ(loading.frameIndex(), stopped);
}

}  // namespace
}  // namespace starttest
