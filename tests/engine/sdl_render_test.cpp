// The SDL renderer offscreen: shapes, clipping and text in three scripts,
// checked by pixels and written as PNGs next to the test executable
// (sdl_output/), so a person can look at them.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/art.h"
#include "engine/log.h"
#include "engine/sdl/sdl_backend.h"
#include "support/sdl_offscreen.h"

namespace Engine {
namespace {

using SdlTest::FindInk;
using SdlTest::Near;

constexpr Color kBackground{20, 24, 32, 255};
constexpr Color kInk{240, 240, 240, 255};

class SdlRender : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = SdlTest::Offscreen(640, 400);
    ASSERT_TRUE(backend);
  }
  Renderer& r() { return backend->renderer(); }
  PixelImage Frame(const std::function<void(Renderer&)>& draw) {
    r().BeginFrame(kBackground);
    draw(r());
    r().EndFrame();
    return backend->Capture();
  }
  static TextStyle Style(float size = 32.0f) {
    TextStyle s;
    s.size = size;
    s.color = kInk;
    return s;
  }
  std::unique_ptr<SdlBackend> backend;
};

TEST_F(SdlRender, FillsRectanglesAndBlends) {
  PixelImage img = Frame([](Renderer& r) {
    r.FillRect({10, 10, 100, 50}, {200, 30, 40, 255});
    r.FillRect({200, 10, 50, 50}, {255, 255, 255, 128});  // half white over the background
    r.FillRect({300, 10, -5, 50}, {255, 0, 0, 255});      // negative size: nothing
    r.FillRect({300, 10, NAN, 50}, {255, 0, 0, 255});
  });
  ASSERT_EQ(img.width, 640);
  EXPECT_TRUE(Near(img.At(10, 10), {200, 30, 40, 255}));
  EXPECT_TRUE(Near(img.At(109, 59), {200, 30, 40, 255}));
  EXPECT_TRUE(Near(img.At(110, 60), kBackground));
  EXPECT_TRUE(Near(img.At(9, 10), kBackground));
  Color half = img.At(220, 30);
  EXPECT_NEAR(half.r, (255 + 20) / 2, 3);
  EXPECT_NEAR(half.b, (255 + 32) / 2, 3);
  EXPECT_FALSE(FindInk(img, kBackground, 290, 0, 640, 400).any());
}

TEST_F(SdlRender, DrawsTrianglesWithVertexColours) {
  PixelImage img = Frame([](Renderer& r) {
    Color green{30, 200, 60, 255};
    std::vector<Vertex> v{{{100, 100}, green},
                          {{300, 100}, green},
                          {{200, 300}, green},
                          // a triangle with a corner at NaN is dropped, the others kept
                          {{400, 100}, green},
                          {{NAN, 100}, green},
                          {{450, 200}, green},
                          // two stray vertices that make no triangle
                          {{500, 100}, green},
                          {{600, 100}, green}};
    r.Triangles(v);
  });
  EXPECT_TRUE(Near(img.At(200, 160), {30, 200, 60, 255}));
  EXPECT_TRUE(Near(img.At(110, 290), kBackground));  // outside, beside the lower corner
  EXPECT_FALSE(FindInk(img, kBackground, 380, 0, 640, 400).any());
}

// Rounded tiles are rectangles and triangles meeting at fractional edges:
// no background line may show between them.
TEST_F(SdlRender, SharedFractionalEdgesLeaveNoGap) {
  const Color c{200, 160, 40, 255};
  PixelImage img = Frame([&](Renderer& r) {
    r.FillRect({10.3f, 10, 40.96f, 30}, c);
    r.FillRect({51.26f, 10, 29.5f, 30}, c);
    // A triangle whose left edge is the second rectangle's right edge.
    r.Triangles(std::vector<Vertex>{{{80.76f, 10}, c}, {{80.76f, 40}, c}, {{120.2f, 25}, c}});
    // Two triangles making one quad over fractional corners.
    r.Triangles(std::vector<Vertex>{{{10.5f, 50.5f}, c},
                                    {{90.7f, 50.5f}, c},
                                    {{90.7f, 90.2f}, c},
                                    {{10.5f, 50.5f}, c},
                                    {{90.7f, 90.2f}, c},
                                    {{10.5f, 90.2f}, c}});
  });
  for (int x = 11; x < 110; ++x) EXPECT_TRUE(Near(img.At(x, 25), c)) << x;
  for (int y = 51; y < 89; ++y) {
    for (int x = 11; x < 89; ++x) ASSERT_TRUE(Near(img.At(x, y), c)) << x << "," << y;
  }
}

// A translucent rounded box, as the HUD's strips and the chat button are:
// every pixel of its shape blends once (no hairline of background, no
// darker double blend), at the sizes the HUD uses.
TEST_F(SdlRender, TranslucentRoundedBoxesShowNoSeam) {
  const Color tint{10, 14, 20, 200};
  const Rect boxes[] = {{415.0f, 12.0f, 210.0f, 64.0f}, {0.0f, 195.0f, 64.0f, 130.0f}, {100.3f, 120.6f, 180.4f, 92.2f}};
  for (const Rect& box : boxes) {
    SCOPED_TRACE(testing::Message() << box.x << "," << box.y);
    const float radius = box.h * 0.18f;
    PixelImage img = Frame([&](Renderer& r) { Art::RoundedRect(r, box, radius, tint); });
    const Color once = img.At(static_cast<int>(box.x + box.w / 2), static_cast<int>(box.y + box.h / 2));
    ASSERT_FALSE(Near(once, kBackground));
    // Inside the shape by a pixel's margin from the curve.
    const float x0 = std::floor(box.x), y0 = std::floor(box.y);
    const float w = std::floor(box.x + box.w) - x0, h = std::floor(box.y + box.h) - y0;
    const float rr = std::floor(radius + 0.5f);
    for (int y = static_cast<int>(y0); y < static_cast<int>(y0 + h); ++y)
      for (int x = static_cast<int>(x0); x < static_cast<int>(x0 + w); ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        const float cx = std::clamp(px, x0 + rr, x0 + w - rr), cy = std::clamp(py, y0 + rr, y0 + h - rr);
        if (std::hypot(px - cx, py - cy) > rr - 1.5f) continue;
        ASSERT_TRUE(Near(img.At(x, y), once)) << x << "," << y;
      }
  }
}

// Triangles that tile a shape cover each pixel once, whichever way they wind:
// a translucent quad split along its diagonal (and a fan of four around a centre)
// shows one even colour, with nothing outside and no doubled seam.
TEST_F(SdlRender, TranslucentTrianglesSharingEdgesBlendOnce) {
  const Color glass{255, 255, 255, 128};
  PixelImage img = Frame([&](Renderer& r) {
    r.Triangles(std::vector<Vertex>{{{20, 20}, glass},
                                    {{120, 20}, glass},
                                    {{120, 80}, glass},
                                    {{20, 20}, glass},
                                    {{20, 80}, glass},
                                    {{120, 80}, glass}});  // two windings
    const Vec2 c{250, 60}, a{200, 20}, b{300, 20}, d{300, 100}, e{200, 100};
    r.Triangles(std::vector<Vertex>{{c, glass},
                                    {a, glass},
                                    {b, glass},
                                    {c, glass},
                                    {b, glass},
                                    {d, glass},
                                    {c, glass},
                                    {d, glass},
                                    {e, glass},
                                    {c, glass},
                                    {e, glass},
                                    {a, glass}});
  });
  const Color once = img.At(70, 50);
  EXPECT_NEAR(once.r, (255 + 20) / 2, 3);
  struct Box {
    int x0, y0, x1, y1;
  };
  for (const Box& box : {Box{20, 20, 120, 80}, Box{200, 20, 300, 100}}) {
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x) ASSERT_TRUE(Near(img.At(x, y), once, 0)) << x << "," << y;
    for (int x = box.x0 - 1; x <= box.x1; ++x) {
      EXPECT_TRUE(Near(img.At(x, box.y0 - 1), kBackground, 0)) << x;
      EXPECT_TRUE(Near(img.At(x, box.y1), kBackground, 0)) << x;
    }
    for (int y = box.y0; y < box.y1; ++y) {
      EXPECT_TRUE(Near(img.At(box.x0 - 1, y), kBackground, 0)) << y;
      EXPECT_TRUE(Near(img.At(box.x1, y), kBackground, 0)) << y;
    }
  }
  // Far off the surface, a triangle still draws its visible part and nothing else.
  PixelImage far = Frame([](Renderer& r) {
    const Color red{220, 40, 40, 255};
    r.Triangles(std::vector<Vertex>{{{-3e9f, -3e9f}, red}, {{3e9f, 10}, red}, {{-3e9f, 3e9f}, red}});
  });
  EXPECT_TRUE(Near(far.At(5, 100), {220, 40, 40, 255}));
}

TEST_F(SdlRender, ClipsAndClearsTheClip) {
  PixelImage img = Frame([](Renderer& r) {
    r.SetClip(Rect{50, 50, 100, 100});
    r.FillRect({0, 0, 640, 400}, {255, 0, 0, 255});
    r.SetClip(Rect{300, 50, 0, 100});  // empty: nothing at all
    r.FillRect({0, 0, 640, 400}, {0, 0, 255, 255});
    r.Triangles(
        std::vector<Vertex>{{{0, 0}, {0, 0, 255, 255}}, {{640, 0}, {0, 0, 255, 255}}, {{0, 400}, {0, 0, 255, 255}}});
    r.DrawText({0, 0, 640, 400}, "clipped away", Style());
    r.SetClip(Rect{400.6f, 200, 40, 60});  // text cut at the clip's edges
    r.DrawText({380, 200, 200, 60}, "WWWWWWWW", Style());
    r.SetClip(std::nullopt);
    r.FillRect({400, 300, 10, 10}, {0, 255, 0, 255});
  });
  SdlTest::Ink cut = FindInk(img, kBackground, 300, 150, 640, 290);
  ASSERT_TRUE(cut.any());
  EXPECT_EQ(cut.left, 400);
  EXPECT_EQ(cut.right, 439);
  EXPECT_TRUE(Near(img.At(50, 50), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(img.At(149, 149), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(img.At(150, 100), kBackground));
  EXPECT_TRUE(Near(img.At(49, 100), kBackground));
  EXPECT_TRUE(Near(img.At(405, 305), {0, 255, 0, 255}));
  EXPECT_FALSE(FindInk(img, kBackground, 160, 0, 390, 400).any());
  EXPECT_FALSE(FindInk(img, kBackground, 450, 0, 640, 290).any());
}

// Latin, Persian and Chinese, the sheet to look at.
TEST_F(SdlRender, TextInThreeScripts) {
  const Rect latin{20, 20, 600, 60}, persian{20, 100, 600, 60}, chinese{20, 180, 600, 60}, mixed{20, 260, 600, 60};
  PixelImage img = Frame([&](Renderer& r) {
    r.DrawText(latin, "Hello, world", Style());
    TextStyle rtl = Style();
    rtl.rightToLeft = true;
    rtl.halign = HAlign::Right;
    r.DrawText(persian, "سلام دنیا", rtl);
    r.DrawText(chinese, "你好世界", Style());
    r.DrawText(mixed, "قیمت ۱۲۳ تومان ABC", rtl);
  });
  ASSERT_TRUE(backend->SaveScreenshot((SdlTest::OutputDir() / "three_scripts.png").string()));

  for (const Rect& box : {latin, persian, chinese, mixed}) {
    SdlTest::Ink ink = FindInk(img, kBackground, box);
    EXPECT_GT(ink.count, 200) << box.y;
    EXPECT_GT(ink.top, box.y) << box.y;  // centred in the box, inside it
    EXPECT_LT(ink.bottom, box.y + box.h) << box.y;
  }
  EXPECT_FALSE(FindInk(img, kBackground, 0, 330, 640, 400).any());
  // Left aligned Latin starts at the left edge; right aligned Persian ends at the right one.
  EXPECT_LE(FindInk(img, kBackground, latin).left, latin.x + 4);
  SdlTest::Ink p = FindInk(img, kBackground, persian);
  EXPECT_GE(p.right, persian.x + persian.w - 5);
  EXPECT_GT(p.left, persian.x + persian.w / 2);
  // Every text is drawn in the colour asked for.
  Color brightest = img.At(0, 0);
  for (int x = static_cast<int>(chinese.x); x < chinese.x + 200; ++x) {
    for (int y = static_cast<int>(chinese.y); y < chinese.y + chinese.h; ++y) {
      if (img.At(x, y).r > brightest.r) brightest = img.At(x, y);
    }
  }
  EXPECT_TRUE(Near(brightest, kInk, 8));
}

TEST_F(SdlRender, PersianIsShapedAndChineseHasGlyphs) {
  // Joined letters take less room than the same letters standing alone.
  const std::vector<std::string> letters{"س", "ل", "ا", "م"};
  float alone = 0.0f;
  for (auto& l : letters) alone += r().MeasureText(l, 32).x;
  EXPECT_LT(r().MeasureText("سلام", 32).x, alone * 0.85f);

  FontLibrary& fonts = backend->sdlRenderer().fonts();
  for (char32_t c : {U'你', U'好', U'世', U'界'}) EXPECT_TRUE(fonts.HasGlyph(FontScript::Han, 32, c));
  EXPECT_TRUE(fonts.HasGlyph(FontScript::Arabic, 32, U'س'));
  EXPECT_NE(fonts.FileOf(FontScript::Han), fonts.FileOf(FontScript::Latin));
  EXPECT_NE(fonts.FileOf(FontScript::Arabic), fonts.FileOf(FontScript::Latin));

  // Two different ideographs give different pixels (a missing glyph box would not).
  auto draw = [&](const char* text) {
    return Frame([&](Renderer& rr) { rr.DrawText({0, 0, 100, 100}, text, Style(48)); });
  };
  PixelImage a = draw("你"), b = draw("好");
  EXPECT_NE(a.rgba, b.rgba);
}

TEST_F(SdlRender, EmojiAndSymbolsComeFromTheFallbackFont) {
  FontLibrary& fonts = backend->sdlRenderer().fonts();
  EXPECT_TRUE(fonts.HasGlyph(FontScript::Symbol, 32, 0x1F600));
  EXPECT_NE(fonts.FileOf(FontScript::Symbol), fonts.FileOf(FontScript::Latin));
  const TextLayout& l = backend->sdlRenderer().texts().Layout("ok \U0001F600\U0001F44D", 24, 0, false);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0].pieces.back().font, FontScript::Symbol);
  // Two different emoji give different pixels (empty boxes would not).
  auto draw = [&](const char* text) {
    return Frame([&](Renderer& rr) { rr.DrawText({0, 0, 100, 100}, text, Style(48)); });
  };
  PixelImage a = draw("\U0001F600"), b = draw("\U0001F44D");
  EXPECT_NE(a.rgba, b.rgba);
}

TEST_F(SdlRender, RightToLeftParagraphPutsItsFirstWordAtTheRight) {
  TextCache& texts = backend->sdlRenderer().texts();
  const TextLayout& rtl = texts.Layout("سلام ABC", 24, 0, true);
  ASSERT_EQ(rtl.lines.size(), 1u);
  ASSERT_EQ(rtl.lines[0].pieces.size(), 2u);
  EXPECT_EQ(rtl.lines[0].pieces.front().font, FontScript::Latin);
  EXPECT_EQ(rtl.lines[0].pieces.back().font, FontScript::Arabic);
  const TextLayout& ltr = texts.Layout("سلام ABC", 24, 0, false);
  ASSERT_EQ(ltr.lines[0].pieces.size(), 2u);
  EXPECT_EQ(ltr.lines[0].pieces.front().font, FontScript::Arabic);
}

TEST_F(SdlRender, WrapsWithinTheBox) {
  const Rect box{40, 20, 200, 360};
  const std::string english = "The quick brown fox jumps over the lazy dog again and again";
  const std::string chinese = "我们的基地在山的另一边等待着你的到来";
  const std::string persian = "این یک متن بلند فارسی است که باید در چند خط نوشته شود";
  TextCache& texts = backend->sdlRenderer().texts();
  for (const std::string* text : {&english, &chinese, &persian}) {
    const TextLayout& layout = texts.Layout(*text, 24, 200, text == &persian);
    EXPECT_GE(layout.lines.size(), 3u) << *text;
    for (const TextLine& line : layout.lines) EXPECT_LE(line.width, 200.0f) << *text;
  }
  // A word longer than the box breaks between letters.
  const TextLayout& word = texts.Layout("Supercalifragilisticexpialidocious", 24, 120, false);
  EXPECT_GE(word.lines.size(), 3u);
  for (const TextLine& line : word.lines) EXPECT_LE(line.width, 120.0f);
  // No wrapping: one line per paragraph.
  EXPECT_EQ(texts.Layout(english, 24, 0, false).lines.size(), 1u);
  EXPECT_EQ(texts.Layout("one\ntwo\n\nfour", 24, 0, false).lines.size(), 4u);

  PixelImage img = Frame([&](Renderer& r) {
    TextStyle s = Style(24);
    r.FillRect(box, {40, 44, 52, 255});
    r.DrawText(box, english, s);
    TextStyle rtl = s;
    rtl.rightToLeft = true;
    rtl.halign = HAlign::Right;
    rtl.valign = VAlign::Bottom;
    r.DrawText({360, 20, 240, 360}, persian, rtl);
    TextStyle centred = s;
    centred.halign = HAlign::Center;
    centred.valign = VAlign::Top;
    r.DrawText({360, 20, 240, 360}, chinese, centred);
  });
  ASSERT_TRUE(backend->SaveScreenshot((SdlTest::OutputDir() / "wrapped.png").string()));
  SdlTest::Ink ink = FindInk(img, {40, 44, 52, 255}, box);
  EXPECT_GT(ink.bottom - ink.top, 80);  // several lines
  // Nothing spills out of the box sideways.
  EXPECT_FALSE(FindInk(img, kBackground, 0, 0, 40, 400).any());
  EXPECT_FALSE(FindInk(img, kBackground, 240, 0, 360, 400).any());
}

TEST_F(SdlRender, MeasuresText) {
  Vec2 empty = r().MeasureText("", 24);
  EXPECT_EQ(empty.x, 0.0f);
  EXPECT_GT(empty.y, 20.0f);
  EXPECT_LT(r().MeasureText("abc", 24).x, r().MeasureText("abcdef", 24).x);
  EXPECT_LT(r().MeasureText("abc", 24).x, r().MeasureText("abc ", 24).x);  // a trailing space counts
  EXPECT_LT(r().MeasureText("abc", 12).x, r().MeasureText("abc", 24).x);
  Vec2 two = r().MeasureText("a\nb", 24);
  EXPECT_NEAR(two.y, 2 * empty.y, 2.0f);
  EXPECT_EQ(r().MeasureText("abc", NAN).x, 0.0f);
  EXPECT_GT(r().MeasureText("abc", 1e9f).x, 0.0f);  // clamped, not refused
}

TEST_F(SdlRender, BadTextIsDrawnWithoutHarm) {
  std::string huge(100000, 'x');
  PixelImage img = Frame([&](Renderer& r) {
    r.DrawText({0, 0, 640, 100}, "bad \xFF\xFE utf8 \xE4\xBD", Style());
    r.DrawText({0, 100, 640, 100}, huge, Style());
    r.DrawText({0, 200, 640, 100}, "size zero", Style(0));
    r.DrawText({0, 300, NAN, 100}, "no box", Style());
    r.DrawText({0, 300, 0, 0}, "zero box", Style());
  });
  EXPECT_TRUE(FindInk(img, kBackground, 0, 0, 640, 100).any());
}

TEST(SdlText, CacheStaysWithinItsBounds) {
  TextCacheLimits limits;
  limits.entries = 8;
  limits.textureBytes = 200000;
  auto b = SdlTest::Offscreen(320, 200, {}, limits);
  ASSERT_TRUE(b);
  TextCache& texts = b->sdlRenderer().texts();
  TextStyle s;
  s.size = 20;
  b->renderer().BeginFrame({0, 0, 0, 255});
  for (int i = 0; i < 50; ++i) {
    b->renderer().DrawText({0, 0, 320, 200}, "line number " + std::to_string(i), s);
    EXPECT_LE(texts.entries(), 8u);
  }
  // Large texts push out older ones by their bytes.
  TextStyle big = s;
  big.size = 120;
  for (int i = 0; i < 5; ++i) b->renderer().DrawText({0, 0, 320, 200}, "BIG" + std::to_string(i), big);
  b->renderer().EndFrame();
  EXPECT_LE(texts.textureBytes(), 200000u + 320u * 200u * 4u);
  EXPECT_LT(texts.entries(), 8u);
  // Each colour has its own texture, drawn in that colour.
  texts.Clear();
  b->renderer().BeginFrame({0, 0, 0, 255});
  s.color = {255, 0, 0, 255};
  b->renderer().DrawText({0, 0, 320, 200}, "tinted", s);
  s.color = {0, 0, 255, 255};
  b->renderer().DrawText({0, 0, 320, 200}, "tinted", s);
  b->renderer().EndFrame();
  EXPECT_EQ(texts.entries(), 2u);
  PixelImage img = b->Capture();
  SdlTest::Ink blue = FindInk(img, {0, 0, 0, 255}, 0, 0, 320, 200);
  ASSERT_TRUE(blue.any());
  int reddish = 0;
  for (int y = blue.top; y <= blue.bottom; ++y) {
    for (int x = blue.left; x <= blue.right; ++x) {
      if (img.At(x, y).r > img.At(x, y).b + 20) ++reddish;
    }
  }
  EXPECT_EQ(reddish, 0);  // drawn over by the blue one, same place, same pixels
}

TEST(SdlText, MissingFontsAreLoggedAndFallBack) {
  LogCapture log;
  FontChoices choices;
  choices[FontScript::Arabic].file = "/nonexistent/arabic.ttf";
  auto b = SdlTest::Offscreen(320, 200, choices);
  ASSERT_TRUE(b);
  TextStyle s;
  s.size = 28;
  for (int frame = 0; frame < 3; ++frame) {
    b->renderer().BeginFrame({0, 0, 0, 255});
    b->renderer().DrawText({0, 0, 320, 200}, "سلام " + std::to_string(frame), s);
    b->renderer().EndFrame();
  }
  EXPECT_EQ(log.Count("/nonexistent/arabic.ttf"), 1u);
  EXPECT_EQ(log.Count("Arabic text falls back to the Latin font"), 1u);
  // The Latin font draws what it can instead.
  EXPECT_TRUE(FindInk(b->Capture(), {0, 0, 0, 255}, 0, 0, 320, 200).any());

  FontChoices none;
  for (auto& src : none.sources) src.file = "/nonexistent/none.ttf";
  auto bare = SdlTest::Offscreen(320, 200, none);
  ASSERT_TRUE(bare);
  bare->renderer().BeginFrame({0, 0, 0, 255});
  bare->renderer().DrawText({0, 0, 320, 200}, "Hello 你好 سلام", s);
  bare->renderer().EndFrame();
  EXPECT_FALSE(FindInk(bare->Capture(), {0, 0, 0, 255}, 0, 0, 320, 200).any());
  Vec2 guess = bare->renderer().MeasureText("Hello", 20);
  EXPECT_GT(guess.x, 0.0f);
  EXPECT_GT(guess.y, 0.0f);
}

TEST(SdlScreenshot, WritesAPngAndReportsFailure) {
  auto b = SdlTest::Offscreen(64, 48);
  ASSERT_TRUE(b);
  b->renderer().BeginFrame({10, 20, 30, 255});
  b->renderer().FillRect({0, 0, 8, 8}, {250, 100, 0, 255});
  b->renderer().EndFrame();
  b->Present();  // nothing to show offscreen; the frame stays
  const std::string path = (SdlTest::OutputDir() / "small.png").string();
  std::filesystem::remove(path);
  ASSERT_TRUE(b->SaveScreenshot(path));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 64);
  EXPECT_EQ(rgba->h, 48);
  auto* px = static_cast<const std::uint8_t*>(rgba->pixels);
  EXPECT_EQ(px[0], 250);
  EXPECT_EQ(px[1], 100);
  const std::uint8_t* last = px + 47 * rgba->pitch + 63 * 4;
  EXPECT_EQ(last[0], 10);
  EXPECT_EQ(last[2], 30);
  SDL_FreeSurface(rgba);

  LogCapture log;
  EXPECT_FALSE(b->SaveScreenshot("/nonexistent/dir/shot.png"));
  EXPECT_TRUE(log.Contains("/nonexistent/dir/shot.png"));
}

}  // namespace
}  // namespace Engine
