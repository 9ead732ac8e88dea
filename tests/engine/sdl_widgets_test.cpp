// A small widget tree drawn by the frame loop through the SDL renderer
// offscreen: panels, procedural sprites, texts in Latin, Persian and
// Chinese, a button, an input field and a clipped scroll list. The PNG
// (sdl_output/widgets.png) is there to be looked at.

#include <string>

#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/art.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/input_field.h"
#include "engine/scroll_view.h"
#include "engine/services.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "engine/ui.h"
#include "support/sdl_offscreen.h"

namespace Engine {
namespace {

using SdlTest::FindInk;
using SdlTest::Near;

// Serves both as the panel's fill and as the background that the ink scans and the bar check
// compare against, so drawing and checks change together.
constexpr Color kPanel{52, 60, 76, 255};

// Right-to-left labels get the direction and the right alignment together; the Persian check in
// the tree test relies on the text starting well away from its box's left edge.
Text& Label(Widget& parent, const std::string& name, const std::string& text, Vec2 at, Vec2 size, bool rtl = false) {
  auto& t = parent.Add<Text>(name, text);
  t.Place({0, 0}, at, size);
  t.SetPivot({0, 0});
  t.SetFontSize(26);
  t.SetColor({245, 245, 245, 255});
  if (rtl) {
    t.SetRightToLeft(true);
    t.SetAlignment(HAlign::Right);
  }
  return t;
}

TEST(SdlWidgets, TreeDrawnByTheFrameLoop) {
  auto backend = SdlTest::Offscreen(800, 480);
  ASSERT_TRUE(backend);
  Services services = MakeMemoryServices();
  App app(*backend, services);
  app.clearColor = {24, 28, 36, 255};

  Widget& root = app.ui().root();
  auto& panel = root.Add<Image>("Panel");
  panel.Place({0, 0}, {20, 20}, {460, 440});
  panel.SetPivot({0, 0});
  panel.SetColor(kPanel);
  Label(panel, "Title", "Welcome, chief!", {20, 16}, {420, 40});
  Label(panel, "Persian", "سلام دنیا، خوش آمدید", {20, 64}, {420, 40}, true);
  Label(panel, "Chinese", "你好世界，欢迎回来", {20, 112}, {420, 40});

  auto& button = panel.Add<Button>("Ok");
  button.Place({0, 0}, {20, 170}, {200, 56});
  button.SetPivot({0, 0});
  button.SetSprite(MakeBox({60, 150, 80, 255}, 12.0f));
  auto& label = button.Add<Text>("Label", "تایید");
  label.Stretch();
  label.SetFontSize(26);
  label.SetAlignment(HAlign::Center);
  label.SetRightToLeft(true);

  auto& field = panel.Add<InputField>("Name");
  field.Place({0, 0}, {240, 170}, {200, 56});
  field.SetPivot({0, 0});
  field.SetColor({235, 235, 240, 255});
  // The field is never given text in this test, so the placeholder is what its rectangle shows and
  // what the ink count below looks for.
  field.placeholder().SetText("Your name");
  field.placeholder().SetColor({120, 120, 130, 255});
  field.textComponent().SetColor({20, 20, 20, 255});

  auto& tile = panel.Add<Image>("Gold");
  tile.Place({0, 0}, {20, 250}, {64, 64});
  tile.SetPivot({0, 0});
  tile.SetSprite(MakeLetterTile({210, 170, 40, 255}, "G"));

  auto& bar = panel.Add<Image>("Bar");
  bar.Place({0, 0}, {100, 270}, {340, 24});
  bar.SetPivot({0, 0});
  bar.SetColor({200, 60, 60, 255});
  bar.SetFillMethod(FillMethod::Horizontal);
  // 0.6 of 340 is 204 pixels. The checks below sample on either side of that edge, at 187 (0.55)
  // and 221 (0.65).
  bar.SetFillAmount(0.6f);

  auto& list = root.Add<ScrollView>("List");
  list.Place({0, 0}, {500, 20}, {280, 300});
  list.SetPivot({0, 0});
  list.SetColor({36, 40, 52, 255});
  // Eight rows of 56 add up to 448 pixels against a view 300 high, so there is content to clip.
  const char* rows[] = {"Row one", "ردیف دو", "第三行", "Row four", "ردیف پنج", "第六行", "Row seven", "Row eight"};
  for (const char* text : rows) {
    auto& row = list.content().Add<Image>(std::string("Row ") + text);
    row.SetSize({0, 56});
    row.SetColor({70, 80, 100, 255});
    auto& t = row.Add<Text>("Text", text);
    t.Stretch(12, 0, 12, 0);
    t.SetFontSize(24);
    // A byte search for the Persian word that begins the second and fifth rows; the other six keep
    // the default direction and alignment.
    bool rtl = std::string(text).find("ردیف") != std::string::npos;
    if (rtl) {
      t.SetRightToLeft(true);
      t.SetAlignment(HAlign::Right);
    }
  }

  // The screenshot and the capture both come after the second frame, so that is the one the checks
  // look at.
  app.Frame();
  app.Frame();
  ASSERT_TRUE(backend->SaveScreenshot((SdlTest::OutputDir() / "widgets.png").string()));
  PixelImage img = backend->Capture();

  // Each text has ink in its own rectangle; the Persian one sits at the right.
  for (const char* path :
       {"Panel/Title", "Panel/Persian", "Panel/Chinese", "Panel/Ok/Label", "Panel/Name/Placeholder"}) {
    // The path is built from the names passed to Add, so renaming a widget above breaks the lookup
    // here.
    Widget* w = app.ui().Find(path);
    ASSERT_NE(w, nullptr) << path;
    // Each text is compared with the colour it lies on. Against kPanel the button's own fill would
    // count as ink, its green being 90 away with a tolerance of 24.
    EXPECT_GT(FindInk(img,
                      path == std::string("Panel/Ok/Label")           ? Color{60, 150, 80, 255}
                      : path == std::string("Panel/Name/Placeholder") ? Color{235, 235, 240, 255}
                                                                      : kPanel,
                      w->ScreenRect())
                  .count,
              50)
        << path;
  }
  Rect persian = app.ui().Find("Panel/Persian")->ScreenRect();
  // The box is 420 wide, so the ink has to start more than 140 pixels in.
  EXPECT_GT(FindInk(img, kPanel, persian).left, persian.x + persian.w / 3);
  // The bar shows 60 per cent of its width.
  Rect barRect = bar.ScreenRect();
  EXPECT_TRUE(Near(img.At(static_cast<int>(barRect.x + barRect.w * 0.55f), static_cast<int>(barRect.y + 12)),
                   {200, 60, 60, 255}));
  EXPECT_TRUE(Near(img.At(static_cast<int>(barRect.x + barRect.w * 0.65f), static_cast<int>(barRect.y + 12)), kPanel));
  // The list clips its rows to the view.
  Rect view = list.ScreenRect();
  // The scan covers the strip below the view down to the window's bottom. Row colour differs from
  // the clear colour by 46 or more per channel, well over the tolerance, so a row spilling out
  // would show.
  EXPECT_FALSE(FindInk(img, app.clearColor, static_cast<int>(view.x), static_cast<int>(view.y + view.h) + 1,
                       static_cast<int>(view.x + view.w), 480)
                   .any());
}

// The caret of a field holding Persian text sits at the text's left end once
// typing has reached the end: that is where the next letter goes.
TEST(SdlWidgets, PersianFieldDrawsItsCaretAtTheLeftEnd) {
  auto backend = SdlTest::Offscreen(480, 120);
  ASSERT_TRUE(backend);
  Services services = MakeMemoryServices();
  App app(*backend, services);
  app.clearColor = {24, 28, 36, 255};
  const Color fieldColor{235, 235, 240, 255};
  auto& field = app.ui().root().Add<InputField>("Name");
  field.Place({0, 0}, {40, 30}, {400, 56});
  field.SetPivot({0, 0});
  field.SetColor(fieldColor);
  field.textComponent().SetColor({20, 20, 20, 255});
  field.textComponent().SetFontSize(28);
  field.SetText("سلام دوست");

  app.Frame();
  // Taken before the field gets focus, as the reference that the focused frame is compared with.
  const PixelImage before = backend->Capture();
  app.ui().Focus(&field);
  app.Frame();
  ASSERT_TRUE(backend->SaveScreenshot((SdlTest::OutputDir() / "persian_caret.png").string()));
  const PixelImage after = backend->Capture();

  // Measured on the unfocused frame, so the caret can't shift the text's left edge.
  const SdlTest::Ink text = FindInk(before, fieldColor, field.ScreenRect());
  ASSERT_TRUE(text.any());
  int changed = 0, left = 1 << 30, right = -1;
  // The whole window is compared, not just the field, so a change anywhere widens the range and
  // can fail the limits below.
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x)
      if (!Near(before.At(x, y), after.At(x, y))) {
        ++changed;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // With no changed pixels, left and right would keep their starting values and pass both limits,
  // so this has to come first.
  ASSERT_GT(changed, 10);
  // If the text's ink starts at x = 60, every changed pixel must lie between 54 and 64.
  EXPECT_LE(right, text.left + 4);
  EXPECT_GE(left, text.left - 6);
}

}  // namespace
}  // namespace Engine
