/*
 * Checks a renderer wrapper that passes a frame on to an inner renderer only when it differs from
 * the frame before. Scene draws one fixed picture into whichever Renderer it gets, varying just
 * the clear colour, a rectangle's x and a text. One test compares the commands that came through
 * the wrapper with those drawn directly; the other feeds a run of frames and checks which ones got
 * through.
 */
#include "engine/frame_skip_renderer.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/recording_renderer.h"

namespace Engine {
namespace {

void Scene(Renderer& r, Color clear, float x, const char* text) {
  r.BeginFrame(clear);
  r.SetClip(Rect{0, 0, 100, 100});
  r.FillRect({x, 2, 3, 4}, {1, 2, 3, 4});
  const Vertex tri[3] = {{{0, 0}, {9, 9, 9, 9}}, {{5, 0}, {8, 8, 8, 8}}, {{0, 5}, {7, 7, 7, 7}}};
  r.Triangles(tri);
  // The text is drawn with the clip lifted, so a replay that loses the clip or its reset differs
  // in the clip field.
  r.SetClip(std::nullopt);
  TextStyle s;
  s.size = 18;
  s.color = {200, 100, 50, 255};
  s.halign = HAlign::Right;
  s.valign = VAlign::Bottom;
  s.rightToLeft = true;
  s.wrap = false;
  r.DrawText({10, 20, 30, 40}, text, s);
  r.EndFrame();
}

TEST(FrameSkipRenderer, ReplaysEveryPrimitiveAsGiven) {
  RecordingRenderer direct, inner;
  FrameSkipRenderer skip(inner);
  Scene(direct, {1, 1, 1, 255}, 1.5f, "سلام 你好");
  Scene(skip, {1, 1, 1, 255}, 1.5f, "سلام 你好");
  // Must stop the test on a mismatch, since the loop indexes both frames by the direct one's size.
  ASSERT_EQ(inner.frame().size(), direct.frame().size());
  for (std::size_t i = 0; i < direct.frame().size(); ++i) {
    const DrawCommand &a = direct.frame()[i], &b = inner.frame()[i];
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.rect, b.rect);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.vertexCount, b.vertexCount);
    EXPECT_EQ(a.clip, b.clip);
    EXPECT_EQ(a.style.size, b.style.size);
    EXPECT_EQ(a.style.color, b.style.color);
    EXPECT_EQ(a.style.halign, b.style.halign);
    EXPECT_EQ(a.style.valign, b.style.valign);
    EXPECT_EQ(a.style.rightToLeft, b.style.rightToLeft);
    EXPECT_EQ(a.style.wrap, b.style.wrap);
  }
}

TEST(FrameSkipRenderer, DrawsOnlyFramesThatDiffer) {
  RecordingRenderer inner;
  FrameSkipRenderer skip(inner);
  struct Step {
    Color clear;
    float x;
    const char* text;
    bool invalidate;
    bool drawn;
  };
  // Each row is judged against the row before it, so rows can't be reordered or removed alone.
  const Step steps[] = {
      {{1, 1, 1, 255}, 1, "a", false, true},                                         // the first frame always
      {{1, 1, 1, 255}, 1, "a", false, false},                                        // the same again
      {{1, 1, 1, 255}, 2, "a", false, true},                                         // a rectangle moved
      {{1, 1, 1, 255}, 2, "b", false, true},                                         // a text changed
      {{2, 1, 1, 255}, 2, "b", false, true},                                         // the clear colour changed
      {{2, 1, 1, 255}, 2, "b", false, false}, {{2, 1, 1, 255}, 2, "b", true, true},  // the window lost its pixels
      {{2, 1, 1, 255}, 2, "b", false, false},
  };
  int drawn = 0;
  for (const Step& s : steps) {
    // Has to come before the scene, as the choice to draw is made for the frame that follows. It
    // holds for one frame: the last step is skipped again.
    if (s.invalidate) skip.Invalidate();
    Scene(skip, s.clear, s.x, s.text);
    EXPECT_EQ(skip.drewLastFrame(), s.drawn) << s.x << s.text;
    drawn += s.drawn;
    EXPECT_EQ(inner.frames(), drawn);
  }
  EXPECT_EQ(skip.framesDrawn(), drawn);
  // Of the eight steps five are drawn, which leaves three skipped.
  EXPECT_EQ(skip.framesSkipped(), static_cast<std::int64_t>(std::size(steps)) - drawn);
}

}  // namespace
}  // namespace Engine
