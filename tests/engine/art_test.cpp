#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/art.h"
#include "engine/recording_renderer.h"
#include "engine/sprite.h"

namespace Engine {
namespace {

TEST(Art, BarsClampTheirFill) {
  const std::pair<float, float> cases[] = {
      {0.25f, 50}, {-1.0f, 0}, {2.0f, 200}, {std::numeric_limits<float>::quiet_NaN(), 0}};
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
  ASSERT_GT(f.size(), 3u);  // diamond, box, disc, then the rounded rect's pieces
  for (std::size_t i = 3; i < f.size(); ++i) {
    EXPECT_GE(f[i].rect.x, 0.0f);
    EXPECT_GE(f[i].rect.y, 0.0f);
    EXPECT_LE(f[i].rect.x + f[i].rect.w, 100.0f);
    EXPECT_LE(f[i].rect.y + f[i].rect.h, 40.0f);
  }
  EXPECT_EQ(f[0].rect, (Rect{68, 84, 64, 32}));
  EXPECT_EQ(f[1].vertexCount, 18u);  // three faces
  EXPECT_EQ(f[1].rect.y, 84 - 20);   // lifted top
  EXPECT_NEAR(f[2].rect.w, 20, 0.01);
  EXPECT_EQ(Art::Shade({200, 100, 50, 77}, 0.5f), (Color{100, 50, 25, 77}));
  EXPECT_EQ(Art::Tint({200, 100, 50, 255}, {255, 255, 255, 128}), (Color{200, 100, 50, 128}));
}

// A translucent box shows every seam: a pixel covered twice is darker, one
// left out shows what is behind. Each pixel inside the rounded shape must be
// covered exactly once, and the very corners not at all.
TEST(Art, RoundedRectCoversEachPixelOfItsShapeOnceAtAnyPlace) {
  // Places and radii whose float sums round across a pixel line.
  const Rect places[] = {{0.3f, 0.7f, 253.3f, 69.3f},
                         {123.99999f, 10.5f, 91.4f, 33.33f},
                         {640.0f / 3.0f, 7.1f, 333.3f, 68.0f},
                         {0.0f, 295.0f, 64.0f, 130.0f},
                         {10.0f, 10.0f, 40.0f, 41.0f}};
  for (const Rect& at : places) {
    for (float radius : {14.6667f, 7.3333f, 22.0f * 0.6667f, 23.4f, 1000.0f}) {
      SCOPED_TRACE(testing::Message() << at.x << "," << at.y << " " << at.w << "x" << at.h << " r " << radius);
      RecordingRenderer r;
      Art::RoundedRect(r, at, radius, {1, 2, 3, 128});
      const int x0 = static_cast<int>(std::floor(at.x)), y0 = static_cast<int>(std::floor(at.y));
      const int w = static_cast<int>(std::floor(at.x + at.w)) - x0, h = static_cast<int>(std::floor(at.y + at.h)) - y0;
      std::vector<int> cover(static_cast<std::size_t>(w * h), 0);
      for (const DrawCommand& c : r.frame()) {
        ASSERT_EQ(c.kind, DrawCommand::Kind::Rect);
        ASSERT_EQ(std::floor(c.rect.x), c.rect.x);
        ASSERT_EQ(std::floor(c.rect.y), c.rect.y);
        ASSERT_EQ(std::floor(c.rect.w), c.rect.w);
        ASSERT_EQ(std::floor(c.rect.h), c.rect.h);
        for (int y = static_cast<int>(c.rect.y); y < static_cast<int>(c.rect.y + c.rect.h); ++y)
          for (int x = static_cast<int>(c.rect.x); x < static_cast<int>(c.rect.x + c.rect.w); ++x) {
            ASSERT_TRUE(x >= x0 && x < x0 + w && y >= y0 && y < y0 + h) << x << "," << y;
            ++cover[static_cast<std::size_t>((y - y0) * w + (x - x0))];
          }
      }
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_LE(cover[static_cast<std::size_t>(y * w + x)], 1) << x << "," << y;
      // The middle cross is whole, the corner pixels are cut away.
      for (int x = 0; x < w; ++x) EXPECT_EQ(cover[static_cast<std::size_t>((h / 2) * w + x)], 1) << x;
      for (int y = 0; y < h; ++y) EXPECT_EQ(cover[static_cast<std::size_t>(y * w + w / 2)], 1) << y;
      EXPECT_EQ(cover[0], 0);
      EXPECT_EQ(cover[static_cast<std::size_t>(w * h - 1)], 0);
      // Each row is one span, symmetric left and right.
      for (int y = 0; y < h; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x)
          if (cover[static_cast<std::size_t>(y * w + x)]) {
            if (first < 0) first = x;
            last = x;
          }
        EXPECT_EQ(first, w - 1 - last) << y;
      }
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
