// UI_Bar and UI_Button keep their size relative to the world; SpriteAnimator
// steps through its frames.

#include "world_fixture.h"

namespace worldtest {
namespace {

// Uses a 1920 x 1080 screen, on which the expected pixel sizes below depend.
class BarTest : public WorldTest {
 protected:
  BarTest() : WorldTest({1920.0f, 1080.0f}) {}
  // Lowers the zoom floor and widens the grid's four limits so the wanted size is not held back,
  // gives the size to both the controller and the engine camera, then steps once so the widgets
  // take their new size.
  void Zoom(float orthographicSize) {
    camera->_zoomMin = 0.1f;
    camera->_zoom = orthographicSize;
    grid->right = grid->left = grid->up = grid->down = 1000.0f;
    app->camera().orthographicSize = orthographicSize;
    driver->Step();
  }
};

// Sizes go with the inverse of zoomScale. At size 2.5 the scale is 2.5 / 10 = 0.25, so the bar is
// 108 / 0.25 = 432 wide and 43.2 / 0.25 = 172.8 high. The last case zooms out again, which shows
// that the sizes are worked out from the base and do not build up.
TEST_F(BarTest, BarsAndButtonsGrowAsTheCameraZoomsIn) {
  auto& bar = app->ui().root().Add<UI_Bar>("Bar");
  auto& button = app->ui().root().Add<UI_Button>("Button");
  struct Case {
    float size;
    Engine::Vec2 bar, button;
  } cases[] = {
      {10.0f, {108.0f, 43.2f}, {172.8f, 86.4f}},   // the widest zoom
      {2.5f, {432.0f, 172.8f}, {691.2f, 345.6f}},  // a quarter of it
      {5.0f, {216.0f, 86.4f}, {345.6f, 172.8f}},
  };
  for (const Case& c : cases) {
    Zoom(c.size);
    ASSERT_FLOAT_EQ(camera->zoomScale(), c.size / 10.0f);
    // Widget::size() is spelled out because UI_Bar has a member named size that hides it.
    EXPECT_NEAR(bar.Widget::size().x, c.bar.x, 1e-3f) << c.size;
    EXPECT_NEAR(bar.Widget::size().y, c.bar.y, 1e-3f) << c.size;
    EXPECT_NEAR(button.Widget::size().x, c.button.x, 1e-3f) << c.size;
    EXPECT_NEAR(button.Widget::size().y, c.button.y, 1e-3f) << c.size;
  }
  // The bar's own size keeps the unscaled base, though the widget was last 216 x 86.4.
  EXPECT_EQ(bar.size, (Engine::Vec2{108.0f, 43.2f}));
}

// Anchored y counts up from the bottom while ScreenRect counts down from the top, so y = 200 puts
// the bar's middle at 1080 - 200 = 880.
TEST_F(BarTest, AnchoredPositionsAreMeasuredFromTheLowerLeftCorner) {
  Zoom(10.0f);
  auto& bar = app->ui().root().Add<UI_Bar>("Bar");
  bar.SetAnchoredPosition({300.0f, 200.0f});
  driver->Step();
  const Engine::Rect r = bar.ScreenRect();
  EXPECT_NEAR(r.x + r.w / 2, 300.0f, 1e-3f);
  EXPECT_NEAR(r.y + r.h / 2, 1080.0f - 200.0f, 1e-3f);
  EXPECT_EQ(bar.anchoredPosition(), (Engine::Vec2{300.0f, 200.0f}));

  // A button stands 0.66 of its height higher above the point than its pivot says.
  auto& button = app->ui().root().Add<UI_Button>("Button");
  button.SetAnchoredPosition({300.0f, 200.0f});
  driver->Step();
  const Engine::Rect b = button.ScreenRect();
  // 1.16 is the middle, 0.5, plus the lift of 0.66. With a height of 86.4 the button's top is at
  // 880 - 100.2 = 779.8, so its middle stands about 57 pixels above the point.
  EXPECT_NEAR(b.y + b.h * 1.16f, 1080.0f - 200.0f, 1e-2f);
}

// The shared pointer counts owners: the local one and the copy inside the listener. Falling back
// to 1 proves that the listener itself was freed. The count is read after a step, once the
// destruction has been carried out.
TEST_F(BarTest, AButtonLosesItsListenersWhenDestroyed) {
  auto& button = app->ui().root().Add<UI_Button>("Button");
  auto token = std::make_shared<int>(0);
  button.button->AddListener([token] { ++*token; });
  EXPECT_EQ(token.use_count(), 2);
  button.Destroy();
  driver->Step();
  EXPECT_EQ(token.use_count(), 1);
}

TEST_F(BarTest, ABrokenZoomLeavesTheBaseSize) {
  auto& bar = app->ui().root().Add<UI_Bar>("Bar");
  camera->_zoomMax = 0.0f;  // zoomScale would be infinite
  driver->Step();
  EXPECT_TRUE(std::isfinite(bar.Widget::size().x));
  // 108 is the width at scale 1, the same as at the widest zoom above.
  EXPECT_NEAR(bar.Widget::size().x, 108.0f, 1e-3f);
}

class AnimatorTest : public WorldTest {
 protected:
  // Makes n separate sprites, numbered from 0, so comparing pointers tells which frame is shown.
  std::vector<Engine::SpritePtr> Frames(int n) {
    std::vector<Engine::SpritePtr> frames;
    for (int i = 0; i < n; ++i) frames.push_back(Engine::MakeLetterTile({200, 0, 0, 255}, std::to_string(i)));
    return frames;
  }
};

// The index moves on steps 2, 4, 6 and 8. Step 6 wraps it from 2 back to 0, and step 8 leaves it
// on 1, which is the sprite checked last.
TEST_F(AnimatorTest, FramesChangeEverySecondFrameAtTheDefaultDelay) {
  auto& image = app->ui().root().Add<Engine::Image>("Effect");
  const auto frames = Frames(3);
  auto& animator = app->Create<SpriteAnimator>("Animator", frames, image);
  EXPECT_EQ(image.sprite(), frames[0]) << "the first frame shows when it wakes";
  std::vector<int> indices;
  for (int i = 0; i < 8; ++i) {
    driver->Step();
    indices.push_back(animator.index);
  }
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 1, 2, 2, 0, 0, 1}));
  EXPECT_EQ(image.sprite(), frames[1]);
}

TEST_F(AnimatorTest, AMissingFrameKeepsThePictureAndStillAdvances) {
  SpriteRenderer renderer;
  auto frames = Frames(3);
  frames[1] = nullptr;
  auto& animator = app->Create<SpriteAnimator>("Animator", frames, renderer);
  EXPECT_EQ(renderer.sprite, frames[0]);
  // Two steps make one advance at the default delay.
  driver->Step(2);
  EXPECT_EQ(animator.index, 1);
  EXPECT_EQ(renderer.sprite, frames[0]);
  driver->Step(2);
  EXPECT_EQ(animator.index, 2);
  EXPECT_EQ(renderer.sprite, frames[2]);
}

TEST_F(AnimatorTest, AStoppedAnimatorStaysOnTheFirstFrame) {
  auto& image = app->ui().root().Add<Engine::Image>("Effect");
  const auto frames = Frames(2);
  auto& animator = app->Create<SpriteAnimator>("Animator", frames, image);
  // Ten steps would otherwise make five advances.
  animator.animate = false;
  driver->Step(10);
  EXPECT_EQ(animator.index, 0);
  EXPECT_EQ(image.sprite(), frames[0]);
  animator.animate = true;
  // With no delay a single direct EditorUpdate is enough to go from 0 to 1.
  animator.delay = 0.0f;
  animator.EditorUpdate();
  EXPECT_EQ(animator.index, 1);
  // An animator without frames must get through its updates with the index still at 0.
  auto& empty = app->Create<SpriteAnimator>("Empty");
  driver->Step(3);
  EXPECT_EQ(empty.index, 0);
}

}  // namespace
}  // namespace worldtest
