#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/art.h"
#include "engine/recording_renderer.h"
#include "engine/sprite.h"

namespace Engine {
namespace {

TEST(Art, BarsClampTheirFill) {
  const std::pair<float, float> cases[] = {{0.25f, 50}, {-1.0f, 0}, {2.0f, 200},
                                           {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (auto [fill, width] : cases) {
    RecordingRenderer r;
    Art::Bar(r, {0, 0, 200, 10}, fill, {0, 0, 0, 255}, {0, 255, 0, 255});
    const auto& f = r.frame();
    ASSERT_GE(f.size(), 1u);
    EXPECT_EQ(f.size() == 2 ? f[1].rect.w : 0.0f, width) << fill;
  }
}

TEST(Art, ShapesStayInsideTheirBounds) {
  RecordingRenderer r;
  Art::Diamond(r, {100, 100}, 64, 32, {255, 0, 0, 255});
  Art::IsoBox(r, {100, 100}, 64, 32, 20, {0, 0, 255, 255});
  Art::Disc(r, {50, 50}, 10, {255, 255, 255, 255}, 16);
  Art::RoundedRect(r, {0, 0, 100, 40}, 8, {1, 2, 3, 255});
  const auto& f = r.frame();
  ASSERT_EQ(f.size(), 3u + 4u);  // diamond, box, disc, three rects and the corners of the rounded rect
  EXPECT_EQ(f[0].rect, (Rect{68, 84, 64, 32}));
  EXPECT_EQ(f[1].vertexCount, 18u);  // three faces
  EXPECT_EQ(f[1].rect.y, 84 - 20);   // lifted top
  EXPECT_NEAR(f[2].rect.w, 20, 0.01);
  EXPECT_EQ(Art::Shade({200, 100, 50, 77}, 0.5f), (Color{100, 50, 25, 77}));
  EXPECT_EQ(Art::Tint({200, 100, 50, 255}, {255, 255, 255, 128}), (Color{200, 100, 50, 128}));
}

TEST(Art, RoundedRectPiecesMeetOnWholePixelsAtAnyPlace) {
  // Places and radii whose float sums round across a pixel line.
  const Rect places[] = {{0.3f, 0.7f, 253.3f, 69.3f}, {123.99999f, 10.5f, 91.4f, 33.33f}, {640.0f / 3.0f, 7.1f, 333.3f, 68.0f}};
  for (const Rect& at : places) {
    for (float radius : {14.6667f, 7.3333f, 22.0f * 0.6667f}) {
      RecordingRenderer r;
      Art::RoundedRect(r, at, radius, {1, 2, 3, 255});
      const auto& f = r.frame();
      ASSERT_EQ(f.size(), 4u);
      const Rect middle = f[0].rect, left = f[1].rect, right = f[2].rect;
      EXPECT_EQ(left.x + left.w, middle.x) << at.x << " " << radius;
      EXPECT_EQ(middle.x + middle.w, right.x) << at.x << " " << radius;
      EXPECT_EQ(std::floor(middle.x), middle.x);
      EXPECT_EQ(left.y, middle.y + left.w);  // the sides start a radius down
    }
  }
}

TEST(Art, LetterTilesDrawTheirLetters) {
  RecordingRenderer r;
  MakeLetterTile({30, 90, 200, 255}, "Au")->Draw(r, {{10, 10, 64, 64}, {255, 255, 255, 255}, false});
  EXPECT_TRUE(r.ShowsText("Au"));
}

}  // namespace
}  // namespace Engine
