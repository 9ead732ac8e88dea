/*
 * Drives a message box through an in-memory UI and checks which layout shows, what its widgets
 * hold and what its owner hears. The fixture makes one box under the UI root, static calls open
 * and close it, and clicks go in as pointer events on widgets found by path. Callbacks append
 * (layout, button) pairs to a record, so both the order and the number of notifications can be
 * compared; a dismissal arrives as (-1, -1). Two tests do without the fixture: one builds a box
 * over incomplete hand-made layouts, the other runs the box inside an app stepped frame by frame.
 */
#include "shell/message_box.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui.h"
#include "shell/language.h"

namespace {

using Calls = std::vector<std::pair<int, int>>;

// Clicks the centre of the widget at `path` the way a person would: press
// and release over it. Fails when it is hidden or covered.
bool ClickAt(Engine::Ui& ui, const std::string& path) {
  Engine::Widget* w = ui.Find(path);
  // The check covers the parents too, so a button inside a hidden layout is refused even if its
  // own active flag is still set.
  if (!w || !w->activeInHierarchy()) return false;
  Engine::Vec2 p = Engine::Center(w->ScreenRect());
  Engine::Widget* target = ui.ClickTargetAt(p);
  // If something else would take a click at this point, the widget is covered and no pointer event
  // is sent.
  if (target != w) return false;
  ui.PointerDown(p);
  ui.PointerUp(p);
  return true;
}

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Language state is static and outlives a test, so it is reset on both sides of each one.
    Language::Reset();
    box = std::make_unique<MessageBox>(ui.root());
  }
  void TearDown() override {
    // The box has to go while calls is still alive: calls is declared last, so plain member
    // destruction would drop it before the box and its callback.
    box.reset();
    ui.EndFrame();
    Language::Reset();
  }
  // The lambda captures the fixture, so it may run only while the fixture lives. Each notification
  // is appended, which makes a duplicate visible as an extra pair.
  MessageBox::MessageButtonCallback Record() {
    return [this](int layout, int button) { calls.emplace_back(layout, button); };
  }
  // Reads the panel name from the box itself, so the box must exist and layout must be a valid
  // index. With a panel named TextInput, Path(4, "Input0") gives "MessageBox/TextInput/Input0".
  std::string Path(int layout, const std::string& child) {
    return "MessageBox/" + box->layouts()[static_cast<std::size_t>(layout)].name + "/" + child;
  }

  // Declared before box so that it is destroyed after it; the box is built on this UI's root.
  Engine::Ui ui;
  std::unique_ptr<MessageBox> box;
  Calls calls;
};

TEST_F(MessageBoxTest, StartsHiddenAndClosed) {
  EXPECT_EQ(MessageBox::instance(), box.get());
  EXPECT_FALSE(MessageBox::isActive());
  EXPECT_EQ(MessageBox::activeLayout(), -1);
  EXPECT_FALSE(ui.Find("MessageBox")->activeSelf());
  // The other fixture tests index layouts 0 to 4 directly, so this count is what they rest on.
  ASSERT_EQ(box->layouts().size(), 5u);
}

TEST_F(MessageBoxTest, EachLayoutReportsItsButtonIndices) {
  struct Case {
    int layout;
    std::vector<std::string> buttons;
    // Whether the layout has an Input0 widget. Open gets a placeholder text in every case, so
    // layouts without a field must ignore it.
    bool input;
  };
  const Case cases[] = {
      {0, {"OK"}, false},
      {1, {"OK"}, false},
      {2, {"Confirm", "Cancel"}, true},
      {3, {"Yes", "No"}, false},
      {4, {"Confirm", "Cancel"}, true},
  };
  // The box stays open between cases, so each Open after the first replaces a layout that is still
  // shown. The expected list has no (-1, -1), which means the replacement itself is not reported.
  for (const auto& c : cases) {
    calls.clear();
    MessageBox::Open(c.layout, 0.8f, true, Record(), std::vector<std::string>{"Question " + std::to_string(c.layout)},
                     c.buttons, std::nullopt, std::vector<std::string>{"type here"});
    EXPECT_EQ(MessageBox::activeLayout(), c.layout);
    EXPECT_EQ(ui.Find<Engine::Text>(Path(c.layout, "Text0"))->text(), "Question " + std::to_string(c.layout));
    EXPECT_EQ(ui.Find(Path(c.layout, "Input0")) != nullptr, c.input) << c.layout;
    // Exactly one panel may be active; a panel left over from the previous case fails here.
    for (int other = 0; other < 5; ++other)
      EXPECT_EQ(box->layouts()[static_cast<std::size_t>(other)].panel->activeSelf(), other == c.layout);
    for (std::size_t j = 0; j < c.buttons.size(); ++j) {
      const std::string button = Path(c.layout, "Button" + std::to_string(j));
      EXPECT_EQ(ui.Find<Engine::Button>(button)->label()->text(), c.buttons[j]);
      ASSERT_TRUE(ClickAt(ui, button)) << button;
    }
    Calls expected;
    // Buttons are clicked in index order, so layout 2 with two buttons expects {2, 0} and then {2,
    // 1}.
    for (std::size_t j = 0; j < c.buttons.size(); ++j) expected.emplace_back(c.layout, static_cast<int>(j));
    EXPECT_EQ(calls, expected) << "layout " << c.layout;
    // Buttons never close the box by themselves.
    EXPECT_TRUE(MessageBox::isActive());
  }
}

TEST_F(MessageBoxTest, BackgroundClickClosesOnlyWhenAllowed) {
  MessageBox::Open(1, 0.8f, false, Record(), std::vector<std::string>{"Stay"}, std::vector<std::string>{"OK"});
  // A point outside the panel, where the click falls on the background.
  Engine::Vec2 corner{5.0f, 5.0f};
  ui.PointerDown(corner);
  ui.PointerUp(corner);
  EXPECT_TRUE(MessageBox::isActive());
  EXPECT_TRUE(calls.empty());

  // Opened over the box that is still shown; the third argument is now true, which lets the
  // background click dismiss it.
  MessageBox::Open(1, 0.8f, true, Record(), std::vector<std::string>{"Go"}, std::vector<std::string>{"OK"});
  ui.PointerDown(corner);
  ui.PointerUp(corner);
  EXPECT_FALSE(MessageBox::isActive());
  EXPECT_FALSE(ui.Find("MessageBox")->activeSelf());
  EXPECT_EQ(calls, (Calls{{-1, -1}}));
  // Forgotten: a second close hears nothing.
  MessageBox::Close();
  EXPECT_EQ(calls, (Calls{{-1, -1}}));
}

TEST_F(MessageBoxTest, ClickOnThePanelIsNotABackgroundClick) {
  MessageBox::Open(3, 0.8f, true, Record(), std::vector<std::string>{"Sure?"});
  // The text only supplies a point inside the panel. The box is closable here, so a click passing
  // through to the background would close it and record a pair.
  Engine::Vec2 p = Engine::Center(ui.Find(Path(3, "Text0"))->ScreenRect());
  ui.PointerDown(p);
  ui.PointerUp(p);
  EXPECT_TRUE(MessageBox::isActive());
  EXPECT_TRUE(calls.empty());
}

TEST_F(MessageBoxTest, BackgroundAlphaIsClamped) {
  // Find also returns hidden widgets, so the image can be fetched before the first Open and kept
  // for the later ones.
  auto* background = ui.Find<Engine::Image>("MessageBox/Background");
  MessageBox::Open(1, 1.5f, true, Record());
  EXPECT_EQ(background->color().a, 255);
  MessageBox::Open(1, -0.2f, true, Record());
  EXPECT_EQ(background->color().a, 0);
  MessageBox::Open(1, 0.5f, true, Record());
  // 0.5 * 255 is 127.5, which has to round up to 128; truncation would give 127.
  EXPECT_EQ(background->color().a, 128);
  EXPECT_EQ(background->color().r, 0);
}

TEST_F(MessageBoxTest, CloseOnAClosedBoxCallsNothing) {
  MessageBox::Close();
  EXPECT_TRUE(calls.empty());
  MessageBox::Open(0, 0.8f, true, Record());
  MessageBox::Close();
  MessageBox::Close();
  EXPECT_EQ(calls, (Calls{{-1, -1}}));
}

TEST_F(MessageBoxTest, OwnerClosingFromItsCallbackHearsMinusOneOnce) {
  MessageBox::Open(1, 0.8f, true, [&](int layout, int button) {
    calls.emplace_back(layout, button);
    // Close calls this same callback again with (-1, -1), and the condition keeps that nested call
    // from closing once more. The press is recorded before Close runs, hence the order {1, 0},
    // {-1, -1}.
    if (layout == 1 && button == 0) MessageBox::Close();
  });
  ASSERT_TRUE(ClickAt(ui, Path(1, "Button0")));
  EXPECT_EQ(calls, (Calls{{1, 0}, {-1, -1}}));
  EXPECT_FALSE(MessageBox::isActive());
}

TEST_F(MessageBoxTest, NewBoxReplacesTheShownOne) {
  Calls first;
  MessageBox::Open(
      3, 0.8f, true, [&](int l, int b) { first.emplace_back(l, b); }, std::vector<std::string>{"First?"},
      std::vector<std::string>{"Yes", "No"});
  MessageBox::Open(1, 0.8f, true, Record(), std::vector<std::string>{"Second"}, std::vector<std::string>{"OK"});
  EXPECT_EQ(MessageBox::activeLayout(), 1);
  EXPECT_FALSE(box->layouts()[3].panel->activeSelf());
  ASSERT_TRUE(ClickAt(ui, Path(1, "Button0")));
  EXPECT_FALSE(ClickAt(ui, Path(3, "Button0")));  // hidden
  MessageBox::Close();
  // The replaced owner hears nothing, not even a dismissal, so code that waits for (-1, -1) will
  // not get it when another box takes over.
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(calls, (Calls{{1, 0}, {-1, -1}}));
}

TEST_F(MessageBoxTest, CallbackThatOpensAnotherBoxFromItsOwnCall) {
  // A yes/no whose yes asks a second question: the second box stays, and
  // only its callback hears the next click.
  Calls second;
  MessageBox::Open(3, 0.8f, true, [&](int layout, int button) {
    calls.emplace_back(layout, button);
    // The second Open runs while the first box's callback is still on the stack, so the box must
    // have finished with its stored callback before Open replaces it.
    if (button == 0) {
      MessageBox::Open(
          4, 0.8f, false, [&](int l, int b) { second.emplace_back(l, b); }, std::vector<std::string>{"Name?"},
          std::vector<std::string>{"Confirm", "Cancel"});
    }
  });
  ASSERT_TRUE(ClickAt(ui, Path(3, "Button0")));
  EXPECT_EQ(calls, (Calls{{3, 0}}));
  EXPECT_EQ(MessageBox::activeLayout(), 4);
  ASSERT_TRUE(ClickAt(ui, Path(4, "Button1")));
  EXPECT_EQ(second, (Calls{{4, 1}}));
  EXPECT_EQ(calls, (Calls{{3, 0}}));
}

TEST_F(MessageBoxTest, DismissalThatOpensAnotherBoxKeepsIt) {
  MessageBox::Open(1, 0.8f, true, [&](int layout, int button) {
    calls.emplace_back(layout, button);
    // This runs from inside Close. Close must do its hiding and forgetting before it notifies, or
    // it would take down the box opened here as it returns.
    if (layout == -1) MessageBox::Open(0, 0.8f, false, Record(), std::vector<std::string>{"Again"});
  });
  MessageBox::Close();
  EXPECT_EQ(MessageBox::activeLayout(), 0);
  EXPECT_TRUE(ui.Find("MessageBox")->activeSelf());
  EXPECT_EQ(ui.Find<Engine::Text>(Path(0, "Text0"))->text(), "Again");
}

TEST_F(MessageBoxTest, CallbackThatDestroysTheBoxIsSafe) {
  MessageBox::Open(1, 0.8f, true, [&](int, int button) {
    // Destroys the box from within its own button handler, so nothing that runs after the callback
    // may touch the box's members.
    if (button == 0) box.reset();
  });
  ASSERT_TRUE(ClickAt(ui, Path(1, "Button0")));
  EXPECT_EQ(MessageBox::instance(), nullptr);
  EXPECT_FALSE(MessageBox::isActive());
  MessageBox::Close();  // no instance: nothing
}

TEST_F(MessageBoxTest, InputValueAndPlaceholder) {
  MessageBox::Open(4, 0.8f, true, Record(), std::vector<std::string>{"New name"},
                   std::vector<std::string>{"Confirm", "Cancel"}, std::nullopt, std::vector<std::string>{"Name"});
  auto* input = ui.Find<Engine::InputField>(Path(4, "Input0"));
  EXPECT_EQ(input->placeholder().text(), "Name");
  input->SetText("Rostam");
  EXPECT_EQ(MessageBox::GetInputValue(4, 0), "Rostam");
  // These lookups have no field behind them: inputs 3 and -1 are outside layout 4, layout 1 has no
  // input, and 9 and -1 are not layouts. They must return without failing and without handing back
  // the typed name.
  EXPECT_EQ(MessageBox::GetInputValue(4, 3), "");
  EXPECT_EQ(MessageBox::GetInputValue(4, -1), "");
  EXPECT_EQ(MessageBox::GetInputValue(1, 0), "");
  EXPECT_EQ(MessageBox::GetInputValue(9, 0), "");
  EXPECT_EQ(MessageBox::GetInputValue(-1, 0), "");
  // Opening again does not clear what was typed.
  MessageBox::Open(4, 0.8f, true, Record());
  EXPECT_EQ(MessageBox::GetInputValue(4, 0), "Rostam");
  // The named layout is the same box as its index.
  MessageBox::Open(MessageLayout::textInput, 0.8f, true, Record());
  EXPECT_EQ(MessageBox::activeLayout(), 4);
  EXPECT_EQ(MessageBox::GetInputValue(MessageLayout::textInput, 0), "Rostam");
  // Typed text belongs to its own layout, so the name entered in textInput does not appear in
  // codeInput.
  EXPECT_EQ(MessageBox::GetInputValue(MessageLayout::codeInput, 0), "");
}

TEST_F(MessageBoxTest, InvalidIndexDoesNothing) {
  // With five layouts, -1 and 5 are the nearest indices outside the range on either side.
  for (int index : {-1, 5, 100}) {
    MessageBox::Open(index, 0.8f, true, Record(), std::vector<std::string>{"x"});
    EXPECT_FALSE(MessageBox::isActive()) << index;
  }
  MessageBox::Open(1, 0.8f, true, Record(), std::vector<std::string>{"shown"});
  // A rejected Open must leave both the shown layout and its callback in place. Had the callback
  // been swapped, the Close below would reach FAIL.
  MessageBox::Open(7, 0.8f, true, [](int, int) { FAIL(); });
  EXPECT_EQ(MessageBox::activeLayout(), 1);
  MessageBox::Close();
  EXPECT_EQ(calls, (Calls{{-1, -1}}));
}

TEST_F(MessageBoxTest, BoxIsDrawnAboveLaterSiblings) {
  // Added after the box and stretched over the screen, so it would cover the box if Open did not
  // move the box to the end of the root's children.
  ui.root().Add<Engine::Image>("Hud").Stretch();
  MessageBox::Open(1, 0.8f, true, Record(), std::vector<std::string>{"On top"}, std::vector<std::string>{"OK"});
  EXPECT_EQ(ui.root().child(ui.root().childCount() - 1)->name(), "MessageBox");
  EXPECT_TRUE(ClickAt(ui, Path(1, "Button0")));
}

// A scene may make a box with other layouts; the fill rules hold for any.
TEST(MessageBoxScene, FillsOnlyWhatBothSidesHaveAndSkipsMissingElements) {
  Engine::Ui ui;
  auto& root = ui.root().Add<Engine::Widget>("Box");
  auto& panel = root.Add<Engine::Widget>("Two");
  auto& a = panel.Add<Engine::Text>("A");
  auto& b = panel.Add<Engine::Text>("B");
  a.SetText("a0");
  b.SetText("b0");
  MessageBox::Layout two;
  two.panel = &panel;
  two.texts = {&a, &b};
  MessageBox::Layout holes;  // no panel, a missing text and a missing button
  holes.texts.emplace_back();
  holes.buttons.emplace_back();
  // The background image and button handles are empty, so opening with an alpha and closing must
  // both work without them.
  auto box =
      std::make_unique<MessageBox>(Engine::Handle<Engine::Widget>(&root), Engine::Handle<Engine::Image>(),
                                   Engine::Handle<Engine::Button>(), std::vector<MessageBox::Layout>{two, holes});

  // One string for two texts: the first is filled and the second keeps "b0". Below, three strings
  // meet two texts and "z" is dropped.
  MessageBox::Open(0, 2.0f, true, nullptr, std::vector<std::string>{"one"});
  EXPECT_EQ(a.text(), "one");
  EXPECT_EQ(b.text(), "b0");
  MessageBox::Open(0, 0.5f, true, nullptr, std::vector<std::string>{"x", "y", "z"});
  EXPECT_EQ(a.text(), "x");
  EXPECT_EQ(b.text(), "y");
  MessageBox::Open(0, 0.5f, true, nullptr, std::nullopt);  // null array: untouched
  EXPECT_EQ(a.text(), "x");

  // Each array now meets an empty handle or a list with no elements. The layout still counts as
  // active although it has no panel to show, and the panel of layout 0 is hidden.
  MessageBox::Open(1, 0.5f, true, nullptr, std::vector<std::string>{"t"}, std::vector<std::string>{"b"},
                   std::vector<Engine::SpritePtr>{nullptr}, std::vector<std::string>{"i"});
  EXPECT_EQ(MessageBox::activeLayout(), 1);
  EXPECT_FALSE(panel.activeSelf());
  // Called directly because this box has no background button to click.
  box->BackgroundClicked();
  EXPECT_FALSE(MessageBox::isActive());
  box.reset();
  ui.EndFrame();
}

TEST_F(MessageBoxTest, PersianTextsReadRightToLeft) {
  MessageBox::Open(3, 0.8f, true, Record(), std::vector<std::string>{"زبان را تغییر دهید؟"},
                   std::vector<std::string>{"بله", "No"});
  EXPECT_TRUE(ui.Find<Engine::Text>(Path(3, "Text0"))->rightToLeft());
  EXPECT_TRUE(ui.Find<Engine::Button>(Path(3, "Button0"))->label()->rightToLeft());
  // Direction is set for each label by its own text, so two buttons of one box can differ.
  EXPECT_FALSE(ui.Find<Engine::Button>(Path(3, "Button1"))->label()->rightToLeft());
  MessageBox::Open(3, 0.8f, true, Record(), std::vector<std::string>{"Change language to فارسی?"});
  // One Persian word inside an English sentence is not enough to turn the text.
  EXPECT_FALSE(ui.Find<Engine::Text>(Path(3, "Text0"))->rightToLeft());
}

}  // namespace

#include "engine/app.h"
#include "engine/test_driver.h"

namespace {

// The rename flow as a player does it, through the frame loop: type a name,
// press Confirm, the owner reads the input from its callback and closes.
TEST(MessageBoxInApp, TypedNameIsReadFromTheCallbackBeforeClosing) {
  Engine::HeadlessBackend backend;
  Engine::Services services = Engine::MakeMemoryServices();
  Engine::App app(backend, services);
  Engine::TestDriver driver(app, backend);
  app.AddScene("game", [](Engine::App& a) { a.Create<MessageBox>("MessageBox", a.ui().root()); });
  app.LoadScene(0);
  // The scene builder creates the box, so a frame runs before the static Open needs an instance.
  driver.Step();

  std::vector<std::pair<int, int>> calls;
  std::string name;
  MessageBox::Open(
      4, 0.8f, false,
      [&](int layout, int button) {
        calls.emplace_back(layout, button);
        if (layout == 4 && button == 0) {
          // The input is read before closing, while the box is certainly there. The dismissal that
          // follows arrives as (-1, -1) and fails the condition, so the name is stored once.
          name = MessageBox::GetInputValue(4, 0);
          MessageBox::Close();
        }
      },
      std::vector<std::string>{"New name"}, std::vector<std::string>{"Confirm", "Cancel"}, std::nullopt,
      std::vector<std::string>{"Name"});
  driver.Step();
  EXPECT_EQ(driver.TextOf("MessageBox/TextInput/Input0/Placeholder"), "Name");
  ASSERT_TRUE(driver.Type("MessageBox/TextInput/Input0", "Rostam"));
  // Not closable by the background: a tap there changes nothing.
  driver.Tap({5.0f, 5.0f});
  driver.Step();
  EXPECT_TRUE(MessageBox::isActive());
  ASSERT_TRUE(driver.Click("MessageBox/TextInput/Button0"));
  driver.Step();
  EXPECT_EQ(name, "Rostam");
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{4, 0}, {-1, -1}}));
  EXPECT_FALSE(driver.IsShown("MessageBox"));
  // The scene going takes the box with it.
  app.LoadScene(0);
  driver.Step();
  // Loading the scene again builds a new box, which starts closed and does not take over the old
  // one's state.
  EXPECT_NE(MessageBox::instance(), nullptr);
  EXPECT_FALSE(MessageBox::isActive());
}

}  // namespace
