// Overflow rules of texts and the test driver's layout check, measured by the
// recording renderer: half the size per Latin or Arabic letter, the whole
// size per ideograph, lines one size tall.

#include <gtest/gtest.h>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/input_field.h"
#include "engine/recording_renderer.h"
#include "engine/scroll_view.h"
#include "engine/test_driver.h"
#include "engine/text.h"
#include "engine/ui.h"

namespace Engine {
namespace {

// Measured like a letter, at half the font size: 10 px wide at size 20.
constexpr const char* kEllipsis = "\u2026";

// The first four fields describe the input, the rest the expected fit. "overflows" means that text
// is still lost or cut without an ellipsis to show it.
struct FitCase {
  const char* what;
  Overflow rule;
  std::string text;
  Rect box;
  std::string shown;
  float size;
  bool ellipsis, overflows;
};

// Texts start at size 20, where a letter is 10 px wide, and shrink no further than 12. Ten letters
// in 60 px need size 60 / 10 * 2 = 12 and just fit; ten ideographs in 160 px need 16.
TEST(TextFit, EachRuleShrinksCutsOrReportsAsItSays) {
  // At size 12 a letter takes 6 px, so 40 letters need 240 px. A 60 px box holds ten signs: nine
  // letters and the ellipsis.
  const std::string w40(40, 'W');
  // At size 20 a 60 px box has room for six signs, so five letters stay, followed by the ellipsis.
  // The cut removes the end of the string in reading order, not what stands rightmost on screen.
  const std::string persian = "\u0628\u0627\u0632\u06CC\u06A9\u0646\u0020\u0628\u0632\u0631\u06AF";  // 11 letters
  // clang-format off
  const FitCase cases[] = {
      {"fits as it is", Overflow::ShrinkThenEllipsis, "abcd", {0, 0, 100, 30}, "abcd", 20, false, false},
      {"shrinks to the width", Overflow::ShrinkThenEllipsis, "abcdefghij", {0, 0, 60, 30}, "abcdefghij", 12, false, false},
      {"shrinks to the height", Overflow::Shrink, "ab", {0, 0, 100, 14}, "ab", 14, false, false},
      {"shrinks, then cuts", Overflow::ShrinkThenEllipsis, w40, {0, 0, 60, 30}, std::string(9, 'W') + kEllipsis, 12,
       true, false},
      {"ellipsis keeps the size", Overflow::Ellipsis, std::string(20, 'W'), {0, 0, 100, 30},
       std::string(9, 'W') + kEllipsis, 20, true, false},
      {"no space before the ellipsis", Overflow::Ellipsis, "abc defgh", {0, 0, 50, 30}, std::string("abc") + kEllipsis,
       20, true, false},
      {"shrink alone may not cut", Overflow::Shrink, w40, {0, 0, 60, 30}, w40, 12, false, true},
      {"ideographs are wide", Overflow::ShrinkThenEllipsis, "\u52A0\u7FA4\u8054\u7CFB\u4F5C\u8005\u8BE2\u95EE\u539F\u56E0",
       {0, 0, 160, 30}, "\u52A0\u7FA4\u8054\u7CFB\u4F5C\u8005\u8BE2\u95EE\u539F\u56E0", 16, false, false},
      {"right to left cuts at its logical end", Overflow::Ellipsis, persian, {0, 0, 60, 30},
       "\u0628\u0627\u0632\u06CC\u06A9" + std::string(kEllipsis), 20, true, false},
      {"wrap shrinks a tall paragraph", Overflow::Wrap, "aaaa bbbb cccc dddd", {0, 0, 40, 60}, "aaaa bbbb cccc dddd",
       15, false, false},
      {"wrap cut by the clip", Overflow::Wrap, "aaaa bbbb cccc dddd eeee ffff", {0, 0, 40, 30},
       "aaaa bbbb cccc dddd eeee ffff", 12, false, true},
      {"a field's window is drawn whole", Overflow::Clip, w40, {0, 0, 60, 30}, w40, 20, false, true},
  };
  // clang-format on
  RecordingRenderer r;
  // In the wrap cases each word takes a line of its own. Four lines fit 60 px at size 15, whereas
  // six lines at the smallest size need 6 * 12 = 72 px and overrun a box 30 px tall.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Text t(c.text);
    t.SetFontSize(20);
    t.SetOverflow(c.rule);
    const TextFit& f = t.Fit(r, c.box);
    EXPECT_EQ(f.shown, c.shown);
    EXPECT_FLOAT_EQ(f.size, c.size);
    EXPECT_EQ(f.ellipsis, c.ellipsis);
    EXPECT_EQ(f.overflows, c.overflows);
  }
}

TEST(TextFit, OneLineRulesFollowWrapAndDrawClippedToTheBox) {
  Ui ui({800, 600});
  auto& t = ui.root().Add<Text>("Label", std::string(40, 'x'));
  EXPECT_EQ(t.overflow(), Overflow::Wrap);
  // Turning wrapping off replaces the Wrap rule with a one-line rule, but leaves a one-line rule
  // chosen earlier alone.
  t.SetWrap(false);
  EXPECT_EQ(t.overflow(), Overflow::ShrinkThenEllipsis);
  t.SetOverflow(Overflow::Ellipsis);
  t.SetWrap(false);  // an explicit one-line rule stays
  EXPECT_EQ(t.overflow(), Overflow::Ellipsis);
  t.Place({0, 0}, {100, 100}, {50, 30});
  t.SetFontSize(20);
  RecordingRenderer r;
  // Layout has to come before Draw, since it works out the rectangles that Draw uses.
  ui.Layout();
  r.BeginFrame({});
  ui.Draw(r);
  r.EndFrame();
  // The root draws nothing itself, so the label's text is the sole command. ASSERT guards the
  // index below.
  ASSERT_EQ(r.frame().size(), 1u);
  const DrawCommand& d = r.frame()[0];
  // 50 px at 10 px a sign leaves room for five: four letters and the ellipsis.
  EXPECT_EQ(d.text, std::string(4, 'x') + kEllipsis);
  ASSERT_TRUE(d.clip);
  EXPECT_FLOAT_EQ(d.clip->x, 100);
  EXPECT_FLOAT_EQ(d.clip->w, 50);
}

// A small window with a title, a button and a list, laid out well.
struct Window {
  Ui ui{{800, 600}};
  RecordingRenderer r;
  // These pointers refer to widgets owned by the tree in "ui" and are valid as long as the Window
  // lives.
  Image* panel;
  Text* title;
  Button* ok;
  ScrollView* list;
  Window() {
    panel = &ui.root().Add<Image>("Panel");
    panel->Place({0.5f, 0.5f}, {0, 0}, {400, 300});
    // Makes the panel the limit for its children, which the fault "runs out of 'Panel'" depends
    // on.
    panel->SetClipChildren(true);
    title = &panel->Add<Text>("Title", "Settings");
    title->Place({0.5f, 0}, {0, 10}, {300, 30});
    title->SetPivot({0.5f, 0});
    title->SetWrap(false);
    ok = &panel->Add<Button>("Ok");
    ok->Place({0.5f, 1}, {0, -10}, {120, 40});
    ok->SetRaycastTarget(true);
    auto& label = ok->Add<Text>("Label", "OK");
    label.Stretch(4, 4, 4, 4);
    label.SetWrap(false);
    list = &panel->Add<ScrollView>("List");
    list->Place({0.5f, 0.5f}, {0, 0}, {300, 150});
    // Ten rows of 40 px make 400 px of content in a view 150 px tall, so even the well laid out
    // window has rows out of view.
    for (int i = 0; i < 10; ++i) {
      auto& row = list->content().Add<Text>("Row" + std::to_string(i), "row " + std::to_string(i));
      row.SetSize({0, 40});
      row.SetWrap(false);
    }
  }
  std::vector<LayoutFinding> Check() { return CheckLayout(ui, r); }
};

// The path must match exactly, the problem only in part, so a finding may say more than the test
// quotes.
bool Names(const std::vector<LayoutFinding>& found, std::string_view path, std::string_view problem) {
  for (const auto& f : found)
    if (f.path == path && f.problem.find(problem) != std::string::npos) return true;
  return false;
}

// The baseline for the fault tests: since the plain window has no findings, one that appears there
// comes from the change made.
TEST(LayoutCheck, AWellLaidOutWindowHasNoFindings) {
  Window w;
  const auto found = w.Check();
  EXPECT_TRUE(found.empty()) << DescribeFindings(found);
}

TEST(LayoutCheck, NamesEachFaultWithItsWidgetAndText) {
  // "putBack" brings one fault into a fresh window; "path" and "problem" are what the check must
  // then report.
  struct Fault {
    const char* what;
    std::function<void(Window&)> putBack;
    std::string path, problem;
  };
  const Fault faults[] = {
      {"a button label with no room to shrink",
       [](Window& w) {
         // Ten ideographs at the minimum size of 24 need 240 px, while the label has 120 - 4 - 4 =
         // 112 px.
         auto* l = w.ok->label();
         l->SetText("\u52A0\u7FA4\u8054\u7CFB\u4F5C\u8005\u8BE2\u95EE\u539F\u56E0");
         l->SetOverflow(Overflow::Shrink);
         l->SetMinFontSize(24);
       },
       "Panel/Ok/Label", "is cut, which its rule (shrink) does not allow"},
      {"a paragraph taller than its box",
       [](Window& w) {
         // Even at size 12 the 400 letters need 2400 px of line, and a box of 300 by 30 holds two
         // such lines, 600 px.
         w.title->SetOverflow(Overflow::Wrap);
         w.title->SetText(std::string(200, 'a') + " " + std::string(200, 'b'));
       },
       "Panel/Title", "is cut, which its rule (wrap) does not allow"},
      {"a text wider than the panel that clips it",
       [](Window& w) {
         // The box and not the short word is too wide: 600 px centred in a panel of 400 sticks out
         // 100 px on each side.
         w.title->SetSize({600, 30});
       },
       "Panel/Title", "runs out of 'Panel'"},
      {"a strip over a button",
       [](Window& w) {
         // Added after the button, so it lies above it. At 80 px tall from the panel's bottom edge
         // it spans the whole button, and as a raycast target it would take the button's clicks.
         auto& strip = w.panel->Add<Image>("Strip");
         strip.Place({0.5f, 1}, {0, 0}, {400, 80});
         strip.SetPivot({0.5f, 1});
         strip.SetRaycastTarget(true);
       },
       "Panel/Ok", "is covered by 'Panel/Strip'"},
      {"a panel off the screen",
       [](Window& w) {
         // Moves the panel's right edge past the screen width of 800.
         w.panel->SetPosition({300, 0});
       },
       "Panel", "lies partly outside the screen"},
      {"a text with no room at all",
       [](Window& w) {
         w.title->SetSize({0, 30});
       },
       "Panel/Title", "has no room"},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.what);
    // A new window for each fault, so that changes do not add up from one case to the next.
    Window w;
    f.putBack(w);
    const auto found = w.Check();
    EXPECT_TRUE(Names(found, f.path, f.problem)) << DescribeFindings(found);
  }
}

TEST(LayoutCheck, ARightToLeftTextOnARightToLeftScreenStartsAtTheRight) {
  struct Case {
    const char* what;
    const char* text;
    HAlign align;
    bool screenRightToLeft;
    bool found;
  } cases[] = {
      {"Persian aligned left", "تنظیمات", HAlign::Left, true, true},
      {"Persian aligned right", "تنظیمات", HAlign::Right, true, false},
      {"Persian centred", "تنظیمات", HAlign::Center, true, false},
      {"a Persian name on an English screen", "تنظیمات", HAlign::Left, false, false},
      {"a number in a right-to-left paragraph", "360", HAlign::Left, true, false},
      {"an English word in a right-to-left paragraph", "Shield 5d", HAlign::Left, true, false},
  };
  // The title is marked right to left in every case, so that flag alone must not raise the
  // finding. It takes right-to-left letters, left alignment and a right-to-left screen together.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    w.title->SetText(c.text);
    w.title->SetRightToLeft(true);
    w.title->SetAlignment(c.align);
    const auto found = CheckLayout(w.ui, w.r, c.screenRightToLeft);
    // Compares with the expected flag, so a finding too many fails just like a missing one.
    EXPECT_EQ(Names(found, "Panel/Title", "reads right to left but is aligned left"), c.found)
        << DescribeFindings(found);
  }
  // A field's text keeps the side its caret starts on.
  Window w;
  // The same text, direction, alignment and screen as the first case, which is reported for a
  // plain text but not for the text inside a field.
  auto& field = w.panel->Add<InputField>("Field");
  field.Place({0.5f, 0.5f}, {0, 100}, {300, 40});
  field.SetText("تنظیمات");
  field.textComponent().SetRightToLeft(true);
  field.textComponent().SetAlignment(HAlign::Left);
  const auto found = CheckLayout(w.ui, w.r, true);
  EXPECT_FALSE(Names(found, "Panel/Field/Text", "reads right to left")) << DescribeFindings(found);
}

TEST(LayoutCheck, RowsOfAScrollViewMayLieOutsideItsViewAndTheScreen) {
  Window w;
  w.list->SetOffset({0, 100});
  // With the panel no longer clipping, the list is measured against the screen instead of the
  // panel.
  w.panel->SetClipChildren(false);
  w.list->SetPosition({0, 300});  // the view reaches below the screen
  const auto found = w.Check();
  // The rows are exempt wherever they end up; the view itself is the one to be reported.
  for (const auto& f : found) EXPECT_EQ(f.path.find("Panel/List/Viewport/Content/"), std::string::npos) << f.path;
  EXPECT_TRUE(Names(found, "Panel/List", "outside the screen")) << DescribeFindings(found);
}

TEST(LayoutCheck, MarkersOfAClippingLayerMayRunOffTheScreenButTheLayerMayNot) {
  Window w;
  auto& layer = w.ui.root().Add<Widget>("Markers");
  layer.Stretch();
  layer.SetClipChildren(true);
  // The screen is 800 wide: the first marker spans 780 to 840, the second starts at 900.
  for (float x : {780.0f, 900.0f}) {  // partly and wholly past the right edge
    auto& marker = layer.Add<Button>("Marker" + std::to_string(static_cast<int>(x)));
    marker.Place({0, 0}, {x, 100}, {60, 60});
    marker.SetRaycastTarget(true);
    auto& label = marker.Add<Text>("Label", "+");
    label.Stretch();
    label.SetWrap(false);
  }
  auto found = w.Check();
  EXPECT_TRUE(found.empty()) << DescribeFindings(found);

  // The negative inset makes the layer 900 px wide. It then no longer keeps its markers within the
  // screen, and the one at 780 is reported.
  layer.Stretch(0, 0, -100, 0);  // a layer wider than the screen is not one
  found = w.Check();
  EXPECT_TRUE(Names(found, "Markers/Marker780", "outside the screen")) << DescribeFindings(found);
}

TEST(LayoutCheck, AClippingViewDraggedToScrollHoldsContentTallerThanTheScreen) {
  Window w;
  // Answering true to WantsDrag is how a widget tells the check that its content can be dragged
  // into view.
  struct Map : Widget {
    bool WantsDrag() const override { return true; }
  };
  auto& map = w.ui.root().Add<Map>("Map");
  map.Place({0.5f, 0.5f}, {0, 0}, {400, 300});
  map.SetClipChildren(true);
  auto& ground = map.Add<Image>("Ground");
  // 1200 px tall in a view of 300, and twice the height of the screen.
  ground.Place({0, 0}, {0, 0}, {400, 1200});
  ground.SetPivot({0, 0});
  ground.SetColor({20, 120, 40, 255});
  auto found = w.Check();
  EXPECT_TRUE(found.empty()) << DescribeFindings(found);
  // The map still wants drags, so this shows that being draggable does not excuse the content
  // without clipping.
  map.SetClipChildren(false);  // nothing hides what runs off: a fault
  found = w.Check();
  EXPECT_TRUE(Names(found, "Map/Ground", "outside the screen")) << DescribeFindings(found);
}

// The caret bar of the last frame (the field's only two-pixel rectangle).
std::optional<Rect> CaretOf(const RecordingRenderer& r) {
  // The first match is returned, and nullopt when no caret was drawn.
  for (const auto& c : r.frame())
    if (c.kind == DrawCommand::Kind::Rect && c.rect.w == 2.0f) return c.rect;
  return std::nullopt;
}

TEST(InputFieldScroll, ALongTextScrollsSoTheCaretStaysInViewAndOnlyThePartInViewIsDrawn) {
  Ui ui({800, 600});
  auto& field = ui.root().Add<InputField>("Field");
  field.Place({0, 0}, {100, 100}, {220, 40});  // 200 px of text: 20 letters at size 20
  field.textComponent().SetFontSize(20);
  RecordingRenderer r;
  // Runs one layout and draw. The scroll position and the caret are read after a frame, so each
  // change below is followed by one.
  auto frame = [&] {
    ui.Layout();
    r.BeginFrame({});
    ui.Draw(r);
    r.EndFrame();
  };
  ui.Focus(&field);
  std::string typed;
  // The repeating alphabet makes neighbouring 20-letter windows differ, so a window off by one
  // letter would show.
  for (int i = 0; i < 8000; ++i) typed += static_cast<char>('a' + i % 26);
  field.OnTextInput(typed);
  frame();
  const Rect box = field.textComponent().ScreenRect();
  EXPECT_EQ(field.textComponent().text().size(), 20u);
  // The caret stands after letter 8000 and 20 letters fit, so the view starts at 8000 - 20 = 7980.
  EXPECT_EQ(field.scrollStart(), 7980u);
  EXPECT_EQ(field.textComponent().text(), typed.substr(7980));
  auto caret = CaretOf(r);
  ASSERT_TRUE(caret);
  EXPECT_GE(caret->x, box.x);
  // The 2 px allow for the caret's own width when it stands right behind the last letter.
  EXPECT_LE(caret->x + caret->w, box.x + box.w + 2.0f);
  for (const auto& c : r.frame())
    if (c.kind == DrawCommand::Kind::Text) {
      // However long the value is, no draw command may carry more than the letters in view.
      EXPECT_LE(c.text.size(), 20u);
    }

  field.OnKey(InputEvent::Key::Home);
  frame();
  EXPECT_EQ(field.scrollStart(), 0u);
  EXPECT_EQ(field.textComponent().text(), typed.substr(0, 20));
  caret = CaretOf(r);
  ASSERT_TRUE(caret);
  EXPECT_FLOAT_EQ(caret->x, box.x);

  // Walking right past the edge scrolls by one letter.
  for (int i = 0; i < 21; ++i) field.OnKey(InputEvent::Key::Right);
  frame();
  // After 21 steps from the start the caret is one letter beyond the 20 that fit, so the view
  // moves by one and the caret sits at (21 - 1) * 10 = 200 px.
  EXPECT_EQ(field.scrollStart(), 1u);
  caret = CaretOf(r);
  ASSERT_TRUE(caret);
  EXPECT_FLOAT_EQ(caret->x, box.x + 200.0f);

  // Deleting from the end pulls the text back in.
  field.SetText("short");
  frame();
  // The new text is shorter than the view and than the old caret position, so the scroll has to go
  // back to 0 or "s" would be hidden.
  EXPECT_EQ(field.scrollStart(), 0u);
  EXPECT_EQ(field.textComponent().text(), "short");
}

}  // namespace
}  // namespace Engine
