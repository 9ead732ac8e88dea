/*
 * Builds small widget trees under a Ui root, drives them by calling the pointer, wheel, key and
 * text entry points directly, and checks the resulting rectangles, hit lists, draw commands and
 * listener calls. RecordingRenderer takes the place of a screen, so a test can ask what was drawn.
 * Two steps depend on order: Layout() has to run before sizes and positions set by a layout group
 * are read, and EndFrame() before destroyed widgets are really gone. The tests share no state,
 * since each makes its own objects.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/input_field.h"
#include "engine/layout_group.h"
#include "engine/recording_renderer.h"
#include "engine/row_list.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "engine/ui.h"

namespace Engine {
namespace {

// Anchors are fractions of the parent, and size is added to the span between them. Bottom-right
// case: the anchor point is (500, 250), position moves it to (495, 245), and pivot 1 puts the
// 50x50 box's far corner there, giving (445, 195). In the last case the anchors span 400 across,
// so a width of -20 gives 380.
struct RectCase {
  Vec2 anchorMin, anchorMax, pivot, position, size;
  Rect expected;
};

TEST(WidgetGeometry, AnchorsPivotAndSizeGiveTheScreenRect) {
  // Parent 400x200 at (100, 50).
  const RectCase cases[] = {
      {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {110, 70, 30, 40}},                   // top-left corner
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {280, 140, 40, 20}},  // centred
      {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}, {445, 195, 50, 50}},                  // bottom-right inside
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50, 400, 200}},               // stretched
      {{0, 0}, {1, 0}, {0, 0}, {0, 10}, {-20, 30}, {100, 60, 380, 30}},                  // stretched across the top
  };
  Ui ui({1920, 1080});
  auto& parent = ui.root().Add<Widget>("P");
  // The parent sits away from the origin so that a rectangle which left out the parent's offset
  // would fail every case.
  parent.Place({0, 0}, {100, 50}, {400, 200});
  for (const auto& c : cases) {
    auto& w = parent.Add<Widget>("W");
    w.SetAnchors(c.anchorMin, c.anchorMax);
    w.SetPivot(c.pivot);
    w.SetPosition(c.position);
    w.SetSize(c.size);
    EXPECT_EQ(w.ScreenRect(), c.expected);
  }
  auto& inset = parent.Add<Widget>("Inset");
  // The insets run left, top, right, bottom: x = 100 + 10, y = 50 + 20, width = 400 - 10 - 30 =
  // 360, height = 200 - 20 - 40 = 140.
  inset.Stretch(10, 20, 30, 40);
  EXPECT_EQ(inset.ScreenRect(), (Rect{110, 70, 360, 140}));
}

TEST(WidgetTree, FindByPathSkipsDestroyedAndReportsPath) {
  Ui ui;
  auto& panel = ui.root().Add<Widget>("Panel");
  auto& first = panel.Add<Button>("Ok");
  // Siblings may share a name; a path lookup then gives the first live one in sibling order.
  auto& second = panel.Add<Button>("Ok");
  EXPECT_EQ(ui.Find("Panel/Ok"), &first);
  EXPECT_EQ(ui.Find<Button>("Panel/Ok"), &first);
  // A typed lookup that finds a widget of another type gives null, not a wrongly cast pointer.
  EXPECT_EQ(ui.Find<Text>("Panel/Ok"), nullptr);
  EXPECT_EQ(ui.Find("Panel/Missing"), nullptr);
  EXPECT_EQ(first.Path(), "Panel/Ok");
  first.Destroy();
  // No EndFrame() has run yet: lookups and childCount() pass over a destroyed widget from the
  // moment Destroy() is called.
  EXPECT_EQ(ui.Find("Panel/Ok"), &second);
  EXPECT_EQ(panel.childCount(), 1u);
}

TEST(WidgetTree, DestructionIsDeferredToTheEndOfTheFrame) {
  Ui ui;
  auto& panel = ui.root().Add<Widget>("Panel");
  auto& label = panel.Add<Text>("Label", "hi");
  Handle<Widget> panelHandle(panel);
  Handle<Text> labelHandle(label);
  // Drawing once before the destruction shows that the label normally appears, so its absence
  // later means something.
  RecordingRenderer before;
  ui.Draw(before);
  EXPECT_TRUE(before.ShowsText("hi"));
  panel.Destroy();
  EXPECT_TRUE(label.destroyed());  // through its parent
  EXPECT_FALSE(label.activeInHierarchy());
  EXPECT_TRUE(panelHandle);  // still allocated this frame
  RecordingRenderer r;
  r.BeginFrame({});
  ui.Draw(r);
  r.EndFrame();
  EXPECT_FALSE(r.ShowsText("hi"));
  // The widgets are released here, and the handles turn false. The references panel and label
  // dangle from this point on; only the handles may still be asked.
  ui.EndFrame();
  EXPECT_FALSE(panelHandle);
  EXPECT_FALSE(labelHandle);
  EXPECT_EQ(ui.root().childCount(), 0u);
}

// A widget that tries to change the tree while it is drawn.
struct Meddler : Widget {
  using Widget::Widget;
  // Chooses what Draw attempts: false adds a child, which must be refused, and true destroys
  // `other`, which must be set by then because Draw doesn't check it for null.
  bool destroyOther = false;
  Widget* other = nullptr;
  void Draw(DrawContext&, const Rect&) override {
    if (destroyOther) other->Destroy();
    else Add<Widget>("Late");
  }
};

TEST(WidgetTree, RefusesStructuralChangesWhileDrawnButDefersDestroy) {
  Ui ui;
  auto& m = ui.root().Add<Meddler>("M");
  RecordingRenderer r;
  try {
    ui.Draw(r);
    FAIL() << "adding during a draw must throw";
  } catch (const std::logic_error& e) {
    // The message has to give the reason, point to a place where the change is allowed, and name
    // the widget being drawn.
    std::string what = e.what();
    EXPECT_NE(what.find("being drawn"), std::string::npos) << what;
    EXPECT_NE(what.find("click listener"), std::string::npos) << what;
    EXPECT_NE(what.find("'M'"), std::string::npos) << what;
  }
  // The exception left Draw halfway through the tree. If the walking flag stayed set, the Add on
  // the next line would be refused too.
  EXPECT_FALSE(ui.walking());
  auto& victim = ui.root().Add<Widget>("Victim");
  m.destroyOther = true;
  m.other = &victim;
  EXPECT_NO_THROW(ui.Draw(r));
  ui.EndFrame();
  EXPECT_EQ(ui.Find("Victim"), nullptr);
  EXPECT_NE(ui.Find("M"), nullptr);
}

TEST(WidgetTree, SiblingOrderDecidesDrawAndHitOrder) {
  Ui ui;
  auto& a = ui.root().Add<Image>("A");
  auto& b = ui.root().Add<Image>("B");
  a.Place({0, 0}, {0, 0}, {100, 100});
  b.Place({0, 0}, {50, 50}, {100, 100});
  a.SetColor({255, 0, 0, 255});
  b.SetColor({0, 0, 255, 255});
  // A covers 0 to 100 and B 50 to 150 on both axes, so this point lies in both.
  const Vec2 overlap{75, 75};
  // Hits are listed front to back, the reverse of draw order: the last sibling is drawn last and
  // hit first.
  auto hits = ui.Raycast(overlap);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0], &b);
  EXPECT_EQ(hits[1], &a);

  a.BringToFront();
  EXPECT_EQ(a.siblingIndex(), 1);
  EXPECT_EQ(ui.Raycast(overlap).front(), &a);
  RecordingRenderer r;
  ui.Draw(r);
  ASSERT_EQ(r.frame().size(), 2u);
  EXPECT_EQ(r.frame()[0].color, b.color());  // b first, a on top
  EXPECT_EQ(r.frame()[1].color, a.color());

  a.SendToBack();
  EXPECT_EQ(ui.Raycast(overlap).front(), &b);
  // SendToBack left the order A, B. Moving B to index 0 makes it B, A, so A is on top again
  // without being touched itself.
  b.SetSiblingIndex(0);
  EXPECT_EQ(ui.Raycast(overlap).front(), &a);
}

TEST(WidgetRaycast, SkipsHiddenClippedFilteredAndNonTargets) {
  Ui ui;
  auto& back = ui.root().Add<Image>("Back");
  // Fills the whole root, so it is the last hit at every point probed below until it is hidden.
  back.Stretch();
  auto& hidden = ui.root().Add<Image>("Hidden");
  hidden.Place({0, 0}, {0, 0}, {200, 200});
  hidden.Hide();
  // Shown and covering (50, 50), yet absent from the hits there: a Text is not a raycast target
  // unless SetRaycastTarget(true) is called.
  auto& label = ui.root().Add<Text>("Label", "x");
  label.Place({0, 0}, {0, 0}, {200, 200});
  auto& clip = ui.root().Add<Widget>("Clip");
  clip.Place({0, 0}, {300, 0}, {100, 100});
  clip.SetClipChildren(true);
  auto& overflow = clip.Add<Image>("Overflow");
  // Reaches from x 300 to 600 and down to y 300, but the clip leaves only 300 to 400 by 0 to 100
  // to be hit. (350, 250) is therefore inside this image and still misses it.
  overflow.Place({0, 0}, {0, 0}, {300, 300});
  auto& mask = ui.root().Add<Image>("Mask");
  mask.Place({0, 0}, {600, 0}, {200, 200});
  // The filter gets the point in the same coordinates as Raycast, not relative to the mask, which
  // spans x 600 to 800.
  mask.SetRaycastFilter([](Vec2 p) { return p.x > 700; });  // a hole on the left half

  EXPECT_EQ(ui.Raycast({50, 50}), (std::vector<Widget*>{&back}));
  EXPECT_EQ(ui.Raycast({350, 50}), (std::vector<Widget*>{&overflow, &back}));
  EXPECT_EQ(ui.Raycast({350, 250}), (std::vector<Widget*>{&back}));  // outside the clip
  EXPECT_EQ(ui.Raycast({650, 50}), (std::vector<Widget*>{&back}));   // through the hole
  EXPECT_EQ(ui.Raycast({750, 50}), (std::vector<Widget*>{&mask, &back}));
  EXPECT_TRUE(ui.IsPointerOverUi({1900, 1000}));
  back.Hide();
  EXPECT_FALSE(ui.IsPointerOverUi({1900, 1000}));
}

TEST(WidgetInput, ClickReachesTheButtonThroughItsLabelOnlyWhenReleasedOverIt) {
  Ui ui;
  auto& button = ui.root().Add<Button>("Ok");
  button.Place({0, 0}, {0, 0}, {200, 100});
  auto& label = button.Add<Text>("Label", "OK");
  label.Stretch();
  // Makes the label the topmost hit, so the press has to be handed up to the button that holds it.
  label.SetRaycastTarget(true);
  EXPECT_EQ(button.label(), &label);
  int clicks = 0;
  auto id = button.AddListener([&] { ++clicks; });

  EXPECT_TRUE(ui.PointerDown({50, 50}));
  // The pointer moved 10 pixels between press and release; that is still a click, as both ends are
  // over the button.
  EXPECT_TRUE(ui.PointerUp({60, 50}));
  EXPECT_EQ(clicks, 1);
  // Released elsewhere: no click.
  ui.PointerDown({50, 50});
  ui.PointerUp({500, 500});
  EXPECT_EQ(clicks, 1);
  // Disabled: the press is taken (not the world's) but nothing happens.
  button.SetInteractable(false);
  EXPECT_TRUE(ui.PointerDown({50, 50}));
  ui.PointerUp({50, 50});
  EXPECT_EQ(clicks, 1);
  button.SetInteractable(true);
  button.RemoveListener(id);
  ui.PointerDown({50, 50});
  ui.PointerUp({50, 50});
  EXPECT_EQ(clicks, 1);
  // Nothing there: the world may have it.
  EXPECT_FALSE(ui.PointerDown({900, 900}));
  EXPECT_FALSE(ui.PointerUp({900, 900}));
}

TEST(WidgetInput, ListenerMayDestroyItsButtonAndAddAnother) {
  Ui ui;
  auto& button = ui.root().Add<Button>("Once");
  button.Place({0, 0}, {0, 0}, {100, 100});
  int calls = 0;
  // The button and its listener list must outlive this call even though it destroys the button,
  // because the second listener has yet to run.
  button.AddListener([&] {
    ++calls;
    button.Destroy();
    ui.root().Add<Button>("Next");
  });
  button.AddListener([&] { ++calls; });  // still called: the button lives until the frame ends
  ui.PointerDown({10, 10});
  ui.PointerUp({10, 10});
  EXPECT_EQ(calls, 2);
  ui.EndFrame();
  EXPECT_EQ(ui.Find("Once"), nullptr);
  EXPECT_NE(ui.Find("Next"), nullptr);
}

TEST(WidgetLayout, ColumnsRowsAndGridsPlaceChildrenInSiblingOrder) {
  Ui ui;
  auto& col = ui.root().Add<VerticalLayout>("Col");
  col.Place({0, 0}, {0, 0}, {300, 0});
  // The second value is the top and the fourth the bottom: 20 + 30 + 4 + 30 + 5 = 89 high. The
  // hidden row takes neither height nor spacing, so the third row starts at 20 + 30 + 4 = 54.
  col.padding = {10, 20, 10, 5};
  col.spacing = 4;
  col.fitContent = true;
  // Widens the rows from their own 50 to the 280 left between the side paddings; their height of
  // 30 is kept.
  col.controlChildSize = true;
  for (int i = 0; i < 3; ++i) col.Add<Image>("Row" + std::to_string(i)).SetSize({50, 30});
  col.child(1)->Hide();  // takes no room
  ui.Layout();
  EXPECT_EQ(col.size().y, 20 + 30 + 4 + 30 + 5);
  EXPECT_EQ(col.child(0)->ScreenRect(), (Rect{10, 20, 280, 30}));
  EXPECT_EQ(col.child(2)->ScreenRect(), (Rect{10, 54, 280, 30}));

  auto& row = ui.root().Add<HorizontalLayout>("Row");
  row.Place({0, 0}, {0, 500}, {0, 100});
  row.spacing = 10;
  // Centres each child across the row's height of 100: A, 20 high, starts at 500 + 40, and B, 50
  // high, at 500 + 25. Along the row, fitContent gives 40 + 10 + 60 = 110.
  row.childAlignment = Align::Center;
  row.fitContent = true;
  row.Add<Image>("A").SetSize({40, 20});
  row.Add<Image>("B").SetSize({60, 50});
  ui.Layout();
  EXPECT_EQ(row.size().x, 110);
  EXPECT_EQ(ui.Find("Row/A")->ScreenRect(), (Rect{0, 540, 40, 20}));
  EXPECT_EQ(ui.Find("Row/B")->ScreenRect(), (Rect{50, 525, 60, 50}));

  auto& grid = ui.root().Add<GridLayout>("Grid");
  grid.Place({0, 0}, {1000, 0}, {350, 0});
  grid.cellSize = {100, 50};
  grid.cellSpacing = {20, 10};
  grid.fitContent = true;
  // Seven cells in three columns need three rows, the last one part full. C4 is in row 1, column
  // 1: x = 1000 + 120, y = 60. C6 opens row 2 at y = 120.
  for (int i = 0; i < 7; ++i) grid.Add<Image>("C" + std::to_string(i));
  ui.Layout();
  EXPECT_EQ(grid.ColumnCount(), 3);  // 3 * 100 + 2 * 20 = 340 <= 350
  EXPECT_EQ(grid.size().y, 3 * 50 + 2 * 10);
  EXPECT_EQ(ui.Find("Grid/C4")->ScreenRect(), (Rect{1120, 60, 100, 50}));
  EXPECT_EQ(ui.Find("Grid/C6")->ScreenRect(), (Rect{1000, 120, 100, 50}));
}

TEST(WidgetLayout, RebuiltRowsLeaveTheLayoutAtOnce) {
  Ui ui;
  auto& list = ui.root().Add<VerticalLayout>("List");
  list.Place({0, 0}, {0, 0}, {200, 0});
  list.fitContent = true;
  RowList rows(list, [](Widget& parent) -> Widget& {
    auto& row = parent.Add<Text>("Row", "");
    row.SetSize({200, 40});
    return row;
  });
  for (int i = 0; i < 3; ++i) rows.Add<Text>().SetText("old");
  ui.Layout();
  EXPECT_EQ(list.size().y, 120);
  // The old rows stay allocated until EndFrame(), so the layout has to skip them; counting them
  // would give 160 instead of 40.
  rows.Clear();
  rows.Add<Text>().SetText("new");
  ui.Layout();
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_EQ(list.size().y, 40);
  EXPECT_EQ(ui.Find<Text>("List/Row")->text(), "new");
  ui.EndFrame();
  EXPECT_EQ(list.rawChildren().size(), 1u);
}

TEST(WidgetScroll, DragScrollsAndCancelsTheClickWheelScrollsClamped) {
  Ui ui;
  auto& view = ui.root().Add<ScrollView>("View");
  view.Place({0, 0}, {0, 0}, {300, 200});
  int clicks = 0;
  for (int i = 0; i < 10; ++i) {
    auto& b = view.content().Add<Button>("B" + std::to_string(i));
    b.SetSize({300, 50});
    b.AddListener([&] { ++clicks; });
  }
  ui.Layout();
  EXPECT_EQ(view.content().size().y, 500);
  // The normalized position runs from 1 at the top to 0 at the bottom, against the direction of
  // offset().y.
  EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 1.0f);
  // A row below the view is clipped away from the pointer.
  EXPECT_EQ(ui.ClickTargetAt({10, 190}), ui.Find("View/Viewport/Content/B3"));

  // The press lands on a button, but the 100 pixel drag that follows takes the gesture over: the
  // list scrolls and the release clicks nothing. The offset is the whole way from press to
  // release, with nothing taken off for the start of the drag.
  ui.PointerDown({100, 150});
  ui.PointerMove({100, 120});
  ui.PointerMove({100, 50});
  ui.PointerUp({100, 50});
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(view.offset().y, 100.0f);
  // Moves the content to the new offset before the hit test: y 10 in the view is now 110 in the
  // content, inside B2 (100 to 150).
  ui.Layout();
  EXPECT_EQ(ui.ClickTargetAt({10, 10}), ui.Find("View/Viewport/Content/B2"));

  // The furthest offset is content height less view height, 500 - 200 = 300.
  ui.Wheel({100, 100}, -100.0f);  // far down: clamped to the end
  EXPECT_FLOAT_EQ(view.offset().y, 300.0f);
  EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 0.0f);
  view.SetVerticalNormalizedPosition(1.0f);
  EXPECT_FLOAT_EQ(view.offset().y, 0.0f);
  // A short press without movement still clicks the row.
  ui.PointerDown({100, 60});
  ui.PointerUp({100, 62});
  EXPECT_EQ(clicks, 1);
}

// The caret is the 2-pixel rectangle drawn over a focused field.
TEST(WidgetInputField, CaretSitsAtTheReadingPositionOfTheText) {
  struct Case {
    const char* text;
    bool home;        // caret moved to the start
    float expectedX;  // text box starts at x=10; the recorder measures 12 px per code point
  };
  const Case cases[] = {
      {"abc", false, 10 + 36},
      {"abc", true, 10},
      {"\u0633\u0644\u0627\u0645", false, 10},      // Persian: the end of the text is its left edge
      {"\u0633\u0644\u0627\u0645", true, 10 + 48},  // and its start the right edge
      {"\u06F1\u06F2", false, 10 + 24},             // Persian digits alone read left to right
      {"\u0633\u0644 ab", false, 10 + 60},          // mixed text keeps the left-to-right measure
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Ui ui;
    auto& field = ui.root().Add<InputField>("Name");
    field.Place({0, 0}, {0, 0}, {300, 60});
    field.textComponent().SetFontSize(24);
    field.SetText(c.text);
    // The click only gives focus. x = 20 falls on the first letter of "abc", yet the caret is
    // expected after the last one, at 46.
    ui.PointerDown({20, 20});
    ui.PointerUp({20, 20});
    ASSERT_TRUE(field.focused());
    if (c.home) ui.Key(InputEvent::Key::Home);
    RecordingRenderer r;
    ui.Draw(r);
    // Stays empty if no caret was drawn, which keeps that failure apart from a caret in the wrong
    // place.
    std::optional<float> caretX;
    for (const auto& cmd : r.frame())
      if (cmd.kind == DrawCommand::Kind::Rect && cmd.rect.w == 2.0f) caretX = cmd.rect.x;
    ASSERT_TRUE(caretX.has_value());
    EXPECT_FLOAT_EQ(*caretX, c.expectedX);
  }
}

TEST(WidgetInputField, TypingEditingMaskingAndLimits) {
  Ui ui;
  bool keyboard = false;
  ui.SetTextInputHook([&](bool on) { keyboard = on; });
  auto& field = ui.root().Add<InputField>("Name");
  field.Place({0, 0}, {0, 0}, {300, 60});
  field.placeholder().SetText("Enter a name");
  std::vector<std::string> changes, ends;
  field.AddValueChangedListener([&](const std::string& t) { changes.push_back(t); });
  field.AddEndEditListener([&](const std::string& t) { ends.push_back(t); });
  EXPECT_TRUE(field.placeholder().activeSelf());

  ui.TextInput("ignored");  // not focused yet
  EXPECT_EQ(field.text(), "");
  ui.PointerDown({10, 10});
  ui.PointerUp({10, 10});
  EXPECT_TRUE(field.focused());
  EXPECT_TRUE(keyboard);
  ui.TextInput("héllo");
  ui.Key(InputEvent::Key::Left);
  ui.Key(InputEvent::Key::Backspace);  // removes the second 'l'
  ui.TextInput("\nL");                 // control characters are dropped
  EXPECT_EQ(field.text(), "hélLo");
  // The caret counts code points, not bytes. Left moves it from 5 to 4, Backspace to 3, and the
  // inserted L back to 4; as é takes two bytes in UTF-8, a byte index would be 5.
  EXPECT_EQ(field.caret(), 4u);
  ui.Key(InputEvent::Key::Home);
  ui.Key(InputEvent::Key::Delete);
  EXPECT_EQ(field.text(), "élLo");
  EXPECT_FALSE(field.placeholder().activeSelf());
  ui.Key(InputEvent::Key::Enter);
  EXPECT_FALSE(field.focused());
  EXPECT_FALSE(keyboard);
  EXPECT_EQ(ends, (std::vector<std::string>{"élLo"}));
  EXPECT_EQ(changes.back(), "élLo");

  field.SetContentType(InputField::ContentType::Password);
  field.SetCharacterLimit(6);
  field.SetText("secret-password");
  // The limit cuts text set from code as well as typed text, keeping the first six characters.
  EXPECT_EQ(field.text(), "secret");
  // text() returns the real value while the text component holds one asterisk per character, so
  // the drawing never receives the password.
  EXPECT_EQ(field.textComponent().text(), "******");
  RecordingRenderer r;
  ui.Draw(r);
  EXPECT_FALSE(r.ShowsText("secret"));

  field.SetInteractable(false);
  ui.PointerDown({10, 10});
  ui.PointerUp({10, 10});
  EXPECT_FALSE(field.focused());
  // Clicking elsewhere ends editing.
  field.SetInteractable(true);
  ui.PointerDown({10, 10});
  ui.PointerUp({10, 10});
  EXPECT_TRUE(field.focused());
  // The press alone ends editing; no release is needed.
  ui.PointerDown({1000, 1000});
  EXPECT_FALSE(field.focused());
}

TEST(WidgetImage, FillShowsTheShareFromTheChosenSide) {
  // FilledRect works from the rectangle it is given, so the image needs no Ui or parent.
  Image bar;
  bar.SetFillMethod(FillMethod::Horizontal);
  bar.SetFillAmount(0.25f);
  EXPECT_EQ(bar.FilledRect({0, 0, 200, 10}), (Rect{0, 0, 50, 10}));
  bar.SetFillFromEnd(true);
  EXPECT_EQ(bar.FilledRect({0, 0, 200, 10}), (Rect{150, 0, 50, 10}));
  bar.SetFillMethod(FillMethod::Vertical);
  bar.SetFillFromEnd(false);
  // A vertical fill grows from the bottom edge: a quarter of 100 is 25, so it starts at y = 75.
  EXPECT_EQ(bar.FilledRect({0, 0, 10, 100}), (Rect{0, 75, 10, 25}));
  // NaN compares false with everything and can slip through a plain range clamp, so it needs its
  // own outcome: an empty bar.
  bar.SetFillAmount(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(bar.fillAmount(), 0.0f);
  bar.SetFillAmount(3.0f);
  EXPECT_EQ(bar.fillAmount(), 1.0f);
}

}  // namespace
}  // namespace Engine
