// The first-run tutorial: clouds held and played, the typing dialog and its
// taps, the step sequencer (delays, dropped requests, a step past the end,
// step 2 over the town hall), the hooks from the shop and buildings, the
// stored end, and the mask's holes and taps.

#include <cmath>
#include <stdexcept>

#include "engine/log.h"
#include "engine/scene.h"
#include "screens/home/ui_tutorial.h"
#include "shell/shell.h"
#include "shop_fixture.h"

namespace shoptest {
namespace {

// Lays two counting buttons on the root and the tutorial's layer after them, so the clouds, the
// dialog and the mask lie over the buttons. The click counters then tell whether a tap got
// through.
class TutorialTest : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    // Step 2 looks for a town hall on the grid, so one is placed before the tutorial is made.
    Synced(BuildingID::townhall, 20, 20, 4, 1, 3);
    below = &app->ui().root().Add<Engine::Button>("Below");
    // The button spans 300 to 500 across and 300 to 400 down, with its middle at (400, 350). The
    // mask tests take their expected numbers from this; Other has its middle at (950, 350).
    below->Place({0.0f, 0.0f}, {300.0f, 300.0f}, {200.0f, 100.0f});
    below->AddListener([this] { ++belowClicks; });
    other = &app->ui().root().Add<Engine::Button>("Other");
    other->Place({0.0f, 0.0f}, {900.0f, 300.0f}, {100.0f, 100.0f});
    other->AddListener([this] { ++otherClicks; });
    MakeTutorial();
  }
  // Kept apart from SetUp so that a fixture can change the preferences first. The clouds, the
  // dialog and the panel share one layer, and the frame at the end runs before a test looks at
  // them.
  void MakeTutorial() {
    tutorialLayer = &app->ui().root().Add<Engine::Widget>("Tutorial");
    tutorialLayer->Stretch();
    cloud = &app->Create<cloudAni>("cloudAni", *tutorialLayer);
    dialog = &app->Create<tutorialFirst>("tutorialFirst", *tutorialLayer);
    panel = &app->Create<NoviceGuidePanel>("NoviceGuidePanel", *tutorialLayer, grid);
    driver->Step();
  }
  bool StepShown(int n) { return driver->IsShown("Tutorial/NoviceGuidePanel/Step" + std::to_string(n)); }
  std::string DialogText() { return driver->TextOf("Tutorial/tutorialFirst/Dialog/Text"); }
  // This point lies outside both buttons, so it moves the dialog on without ever adding to the
  // click counts by itself.
  void TapSomewhere() { driver->Tap({640.0f, 200.0f}); }
  // Waits for the current message to finish typing.
  void WaitTyped() {
    ASSERT_TRUE(driver->StepUntil([this] { return dialog->isWaitingForClick; }, 1200));
  }

  Engine::Widget* tutorialLayer = nullptr;
  cloudAni* cloud = nullptr;
  tutorialFirst* dialog = nullptr;
  NoviceGuidePanel* panel = nullptr;
  Engine::Button* below = nullptr;
  Engine::Button* other = nullptr;
  int belowClicks = 0, otherClicks = 0;
};

TEST_F(TutorialTest, TheCloudsWaitForTheFirstSyncThenOpenTheDialog) {
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::OpeningCloud>(), cloud);
  EXPECT_EQ(Shell::scene().screens.Get<Seams::FirstRunGuide>(), panel);
  EXPECT_EQ(cloud->animator.speed, 0.0f) << "held until the first SYNC answer";
  // Five seconds is well over the length of the animation, so clouds that ran by themselves would
  // be gone by now.
  driver->StepSeconds(5.0);
  EXPECT_TRUE(cloud->shown());
  EXPECT_FALSE(dialog->shown());

  Engine::LogCapture log;
  Shell::scene().screens.Peek<Seams::OpeningCloud>()->PlayOn();
  EXPECT_EQ(tutorialLayer->child(0), cloud->root()) << "moved behind its siblings";
  // The two waits bracket the end of the animation: still there after 2.3 seconds, gone by 2.7.
  driver->StepSeconds(2.3);
  EXPECT_TRUE(cloud->shown());
  driver->StepSeconds(0.4);
  EXPECT_FALSE(cloud->shown());
  EXPECT_TRUE(log.Contains("Animation has finished playing."));
  EXPECT_TRUE(dialog->shown());
}

TEST_F(TutorialTest, TheDialogTypesThreeMessagesAndWaitsForATapAfterEach) {
  // Opens the dialog directly, without playing the clouds.
  dialog->SetShown(true);
  const std::vector<std::string> messages = tutorialFirst::WelcomeMessages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], "欢迎您！领主，作者已经等候您多时！");
  EXPECT_EQ(messages[1], "这是您的魔兽领地，让我们开始探索新世界");
  EXPECT_EQ(DialogText(), "欢") << "the first character shows at once";
  // Two, not three: the message being typed has already left the queue.
  EXPECT_EQ(dialog->messagesQueue.size(), 2u);
  // One character at once and two more within 0.25 seconds puts the pace between about 0.083 and
  // 0.125 seconds a character. These characters take several bytes each in UTF-8, so the text must
  // be cut between characters, not bytes.
  driver->StepSeconds(0.25);
  EXPECT_EQ(DialogText(), "欢迎您");

  TapSomewhere();  // while typing: nothing
  EXPECT_TRUE(dialog->isTyping);
  WaitTyped();
  EXPECT_EQ(DialogText(), messages[0]);
  EXPECT_EQ(belowClicks + otherClicks, 0);

  TapSomewhere();
  EXPECT_TRUE(dialog->isTyping);
  // rfind with position 0 can match only at the very start, so this is a "begins with" test that
  // holds however many characters have been typed.
  EXPECT_EQ(DialogText().rfind("这", 0), 0u) << "the second message starts";
  WaitTyped();
  EXPECT_EQ(DialogText(), messages[1]);
  TapSomewhere();
  WaitTyped();
  EXPECT_EQ(DialogText(), messages[2]);
  EXPECT_FALSE(panel->started());

  Engine::LogCapture log;
  // The tap after the last message does two things at once: it closes the dialog and starts the
  // panel, which goes on to ask for step 0.
  TapSomewhere();
  EXPECT_FALSE(dialog->shown());
  EXPECT_TRUE(log.Contains("所有消息显示完毕"));
  EXPECT_TRUE(panel->started());
  EXPECT_TRUE(panel->isExcuting) << "step 0 waits for its delay";
  EXPECT_FALSE(StepShown(0));
  driver->StepSeconds(0.6);
  EXPECT_TRUE(StepShown(0));
  EXPECT_FALSE(panel->isExcuting);
  TapSomewhere();
  EXPECT_FALSE(dialog->shown()) << "a hidden dialog no longer listens";
}

TEST_F(TutorialTest, ARequestDuringAStepsDelayIsDropped) {
  // The tests set this flag by hand instead of tapping through the dialog; without it the hooks
  // from the shop and the buildings do nothing.
  panel->是否正式开始 = true;
  panel->ExcuteStep(0);
  panel->ExcuteStep(1);  // the shop button during step 0's delay
  driver->StepSeconds(1.0);
  EXPECT_EQ(panel->currentStep, 0);
  EXPECT_TRUE(StepShown(0));
  EXPECT_FALSE(StepShown(1));
  // The same request as before is taken now, because step 0's delay is over and isExcuting has
  // been cleared.
  panel->ExcuteStep(1);
  driver->StepSeconds(1.0);
  EXPECT_EQ(panel->currentStep, 1);
  EXPECT_FALSE(StepShown(0)) << "a new step hides the others";
  EXPECT_TRUE(StepShown(1));
}

TEST_F(TutorialTest, StepOneHoldsTheOpenShop) {
  // The target is the shop's whole Panel, so its close button falls inside the hole and can still
  // be clicked.
  EXPECT_EQ(panel->step(1)->target.get(), shop->_elements->Find("Panel"));
  // Closed clouds would take the click on the close button before it reached the shop.
  cloud->root()->Hide();
  panel->是否正式开始 = true;
  shop->SetStatus(true);
  panel->ExcuteStep(1);
  driver->StepSeconds(1.5);
  ASSERT_TRUE(StepShown(1));
  ASSERT_TRUE(driver->Click("Screens/UI_Shop/Elements/Panel/Close")) << "inside the hole";
  driver->Step();
  EXPECT_FALSE(shop->isActive());
  EXPECT_EQ(panel->tempStep, 2) << "closing the shop asks for step 2";
}

TEST_F(TutorialTest, AStepPastTheEndShowsTheBarePanelAndBlocksLaterSteps) {
  // The steps run from 0 to 3, so 7 has nothing to show. The panel itself appears, but isExcuting
  // stays set, and that is what turns away the request for step 0 afterwards.
  panel->ExcuteStep(7);
  driver->StepSeconds(1.0);
  EXPECT_TRUE(driver->IsShown("Tutorial/NoviceGuidePanel"));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(StepShown(i));
  EXPECT_TRUE(panel->isExcuting);
  panel->ExcuteStep(0);
  driver->StepSeconds(1.0);
  EXPECT_FALSE(StepShown(0));
  EXPECT_EQ(panel->第几步, 7);
}

TEST_F(TutorialTest, StepTwoLaysItsHoleOverTheTownHallsFootprint) {
  Building* hall = grid->GetBuilding(BuildingID::townhall);
  ASSERT_NE(hall, nullptr);
  panel->ExcuteStep(2);
  Engine::Widget* rect = panel->step(2)->view.get();
  driver->StepSeconds(2.0);
  ASSERT_TRUE(StepShown(2));
  const Engine::Rect r = rect->ScreenRect();
  const Engine::Vec3 d = camera->planDownLeft, t = camera->planTopRight;
  // Turns a grid cell into pixels by its share of the camera's plane. World y grows upwards and
  // screen y downwards, hence the subtraction from 720. A point halfway along both sides of the
  // plane lands on (640, 360).
  auto onScreen = [&](int x, int y) {
    const Engine::Vec3 w = grid->CellToWorld(x, y);
    return Engine::Vec2{(w.x - d.x) / (t.x - d.x) * 1280.0f, 720.0f - (w.y - d.y) / (t.y - d.y) * 720.0f};
  };
  const int x = hall->currentX(), y = hall->currentY(), c = hall->columns(), n = hall->rows();
  // The rectangle is upright on the screen, so holding the footprint's four corners means holding
  // all of it. Half a pixel is allowed for rounding.
  for (const Engine::Vec2 p : {onScreen(x, y), onScreen(x + c, y), onScreen(x, y + n), onScreen(x + c, y + n)}) {
    EXPECT_GE(p.x, r.x - 0.5f);
    EXPECT_LE(p.x, r.x + r.w + 0.5f);
    EXPECT_GE(p.y, r.y - 0.5f);
    EXPECT_LE(p.y, r.y + r.h + 0.5f);
  }
  // The middle of the hole, where a player taps, is on the town hall.
  const Engine::Vec2 middle{r.x + r.w / 2.0f, r.y + r.h / 2.0f};
  // The reverse of onScreen: a y of 720 gives the plane's lower edge and 0 its upper one.
  const Engine::Vec3 world{d.x + middle.x / 1280.0f * (t.x - d.x), d.y + (720.0f - middle.y) / 720.0f * (t.y - d.y),
                           0.0f};
  // Mind the order of the last two arguments: rows come before columns.
  EXPECT_TRUE(BuildGrid::IsGridPositionIsOnBuilding(grid->WorldToCell(world), x, y, n, c));
  // The hole sits on the rectangle's middle.
  const Engine::Vec2 hole = CanvasToScreen(app->ui().root(), panel->guideController->Center());
  EXPECT_NEAR(hole.x, middle.x, 0.5f);
  EXPECT_NEAR(hole.y, middle.y, 0.5f);
}

TEST_F(TutorialTest, TheShopAndTheBuildingsDriveTheStepsWhileTheTutorialRuns) {
  panel->是否正式开始 = true;
  shop->SetStatus(true);
  shop->SetStatus(false);
  // tempStep changes as soon as the shop closes, while the step itself is shown only after its
  // delay. Hence a check before the wait and another after it.
  EXPECT_EQ(panel->tempStep, 2);
  driver->StepSeconds(1.0);
  EXPECT_TRUE(StepShown(2));

  Building* hall = grid->GetBuilding(BuildingID::townhall);
  hall->Selected();
  EXPECT_EQ(panel->tempStep, 3);
  driver->StepSeconds(1.0);
  EXPECT_TRUE(StepShown(3));

  // Moving and saving a building ends the tutorial for good.
  hall->setCurrentX(30);
  // Saving the moved hall writes the "tutorial" preference and hides the step on show. The stored
  // value is also what TutorialDoneTest starts from.
  hall->SaveLocation(false);
  EXPECT_EQ(app->preferences().GetInt("tutorial", 0), 1);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(StepShown(i));
  shop->SetStatus(false);
  EXPECT_FALSE(panel->isExcuting) << "the shop's hook is off once it is stored";
}

// A battle laid over the base shows none of the guide's hints; back home,
// the step stands where it was.
TEST_F(TutorialTest, ABattleHidesTheGuideUntilThePlayerIsHome) {
  panel->是否正式开始 = true;
  panel->ExcuteStep(3);
  driver->StepSeconds(1.0);
  ASSERT_TRUE(StepShown(3));
  // The guide follows this flag from frame to frame, so a step of the driver comes after each
  // change before anything is checked.
  Player::setInBattle(true);
  driver->Step();
  EXPECT_FALSE(driver->IsShown("Tutorial/NoviceGuidePanel"));
  Player::setInBattle(false);
  driver->Step();
  EXPECT_TRUE(StepShown(3));
}

TEST_F(TutorialTest, BeforeTheDialogEndsTheHooksDoNothing) {
  shop->SetStatus(true);
  shop->SetStatus(false);
  EXPECT_FALSE(panel->isExcuting);
  EXPECT_FALSE(driver->IsShown("Tutorial/NoviceGuidePanel"));
}

// Calls ShopTest's SetUp and leaves out TutorialTest's, which would build the tutorial before the
// preference is stored. The two buttons are therefore not made, and below and other stay null in
// these tests.
class TutorialDoneTest : public TutorialTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    app->preferences().SetInt("tutorial", 1);
    MakeTutorial();
  }
};

TEST_F(TutorialDoneTest, AStoredEndSkipsTheDialogAndThePanel) {
  EXPECT_FALSE(driver->IsShown("Tutorial/NoviceGuidePanel"));
  // With the end stored the panel builds neither a controller nor steps, so code that uses them
  // must allow for null and for an empty list.
  EXPECT_EQ(panel->guideController, nullptr);
  EXPECT_TRUE(panel->steps.empty());
  cloud->PlayOn();
  driver->StepSeconds(3.0);
  EXPECT_FALSE(cloud->shown());
  EXPECT_FALSE(dialog->shown()) << "the clouds no longer open the dialog";
  shop->SetStatus(false);
  EXPECT_FALSE(panel->isExcuting);
}

// ---- the mask

TEST_F(TutorialTest, TapsPassOnlyInsideTheHole) {
  GuideController* mask = panel->guideController;
  ASSERT_NE(mask, nullptr);
  cloud->root()->Hide();  // the closed clouds take every tap themselves
  // Shows the panel without running a step, so the hole is set by the test alone.
  panel->Show();
  Engine::Widget& canvas = app->ui().root();
  const Engine::Vec2 inBelow{400.0f, 350.0f}, inOther{950.0f, 350.0f};

  mask->Guide(canvas, below, GuideType::Rect, TranslateType::Direct, 1.0f);
  driver->Tap(inBelow);
  driver->Tap(inOther);
  EXPECT_EQ(belowClicks, 1) << "inside the hole";
  EXPECT_EQ(otherClicks, 0) << "the mask takes the tap";
  // The sense is easy to mix up: true means the mask catches the point, and false, inside the
  // hole, that the tap goes on to what lies below.
  EXPECT_TRUE(mask->IsRaycastLocationValid(inOther));
  EXPECT_FALSE(mask->IsRaycastLocationValid(inBelow));

  panel->Hide();  // the rectangle without a target: every tap passes
  EXPECT_EQ(mask->target.get(), nullptr);
  driver->Tap(inOther);
  EXPECT_EQ(otherClicks, 1);
  EXPECT_TRUE(driver->IsShown("Tutorial/NoviceGuidePanel")) << "Hide keeps the panel itself";
  ASSERT_TRUE(mask->rectGuide);
  // Hiding leaves a rectangle of 2000 by 2000, larger than the 1280 by 720 screen.
  EXPECT_FLOAT_EQ(mask->rectGuide->width, 2000.0f);
  EXPECT_FLOAT_EQ(mask->rectGuide->height, 2000.0f);
}

TEST_F(TutorialTest, ACircleGoesThroughTheTargetsCornersAndShrinksFromItsScale) {
  GuideController* mask = panel->guideController;
  Engine::Widget& canvas = app->ui().root();
  mask->Guide(canvas, below, GuideType::Circle, 2.0f, 1.0f, TranslateType::Direct, 1.0f);
  GuideMaterial* m = mask->circleMat;
  EXPECT_EQ(panel->mask()->material(), m);
  // The target measures 200 by 100, so its corners lie sqrt(100 * 100 + 50 * 50) = 111.803 from
  // the middle. The scale of 2 makes the start 223.607.
  EXPECT_NEAR(mask->circleGuide->r, std::sqrt(100.0f * 100.0f + 50.0f * 50.0f), 1e-3f);
  EXPECT_NEAR(m->GetFloat("_Slider"), 223.607f, 1e-2f) << "starts at the scaled radius";
  // The hole's centre is the target's middle in canvas units (from the centre, y up).
  EXPECT_NEAR(m->GetVector("_Center").x, 400.0f - 640.0f, 1e-3f);
  EXPECT_NEAR(m->GetVector("_Center").y, 360.0f - 350.0f, 1e-3f);
  // Thirty frames are half of the one-second shrink, so the radius should be near the mean, 167.7.
  driver->Step(30);
  EXPECT_NEAR(m->GetFloat("_Slider"), (223.607f + 111.803f) / 2.0f, 2.5f);
  driver->Step(60);
  EXPECT_FALSE(mask->circleGuide->isScaling);
  EXPECT_GT(m->GetFloat("_Slider"), 111.803f) << "the last blend was a frame short of the end";
  EXPECT_LT(m->GetFloat("_Slider"), 111.803f + 4.0f);
}

TEST_F(TutorialTest, ARectangleGetsItsScaledStartOnTheNextFrame) {
  GuideController* mask = panel->guideController;
  Engine::Widget& canvas = app->ui().root();
  mask->Guide(canvas, below, GuideType::Rect, 3.0f, 1.0f, TranslateType::Direct, 1.0f);
  GuideMaterial* m = mask->rectMat;
  // Until a frame has run the material holds the unscaled size; the scale of 3 shows up only after
  // the step below.
  EXPECT_FLOAT_EQ(m->GetFloat("_SliderX"), 100.0f) << "the final half-extents first";
  EXPECT_FLOAT_EQ(m->GetFloat("_SliderY"), 50.0f);
  driver->Step();
  // The first frame starts from the scaled 300 and already takes off a sixtieth of the way to 100:
  // 300 - 3.33 = 296.67. In height it goes from 150 to 148.33.
  EXPECT_NEAR(m->GetFloat("_SliderX"), 300.0f - 200.0f / 60.0f, 0.5f);
  EXPECT_NEAR(m->GetFloat("_SliderY"), 150.0f - 100.0f / 60.0f, 0.5f);
}

TEST_F(TutorialTest, ASlowStepMovesTheHoleADirectOneJumps) {
  GuideController* mask = panel->guideController;
  Engine::Widget& canvas = app->ui().root();
  mask->Guide(canvas, below, GuideType::Rect, TranslateType::Direct, 1.0f);
  const GuideVec4 from = mask->rectMat->GetVector("_Center");
  mask->Guide(canvas, other, GuideType::Rect, TranslateType::Slow, 0.5f);
  EXPECT_EQ(mask->rectMat->GetVector("_Center"), from) << "a slow move starts where the hole was";
  // Fifteen frames are 0.25 of the 0.5 seconds, so the hole should be about halfway between x =
  // -240 and x = 310, near 35.
  driver->Step(15);
  const GuideVec4 mid = mask->rectMat->GetVector("_Center");
  const float toX = 950.0f - 640.0f;
  EXPECT_NEAR(mid.x, from.x + (toX - from.x) * 0.5f, 12.0f);
  // Forty-five frames in all, more than the thirty the move needs, so the centre must now sit on
  // the target itself.
  driver->Step(30);
  EXPECT_NEAR(mask->rectMat->GetVector("_Center").x, toX, 1e-3f);
  // No frame is run after this call: a direct move has to set the centre within the call.
  mask->Guide(canvas, below, GuideType::Rect, TranslateType::Direct, 1.0f);
  EXPECT_NEAR(mask->rectMat->GetVector("_Center").x, from.x, 1e-3f);
}

// The controller needs an image and both materials and throws from its constructor if one is null.
// The loop leaves out one material at a time, since either gives the same message.
TEST(GuideControllerTest, AMaskWithoutItsPartsFailsWithItsMessages) {
  GuideMaterial rect(GuideMaterial::Shader::Rect), circle(GuideMaterial::Shader::Circle);
  GuideMask image;
  try {
    GuideController c(nullptr, &rect, &circle);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "mask 初始化失败!");
  }
  for (auto [r, c] : {std::pair<GuideMaterial*, GuideMaterial*>{nullptr, &circle}, {&rect, nullptr}}) {
    try {
      GuideController controller(&image, r, c);
      FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "材质未赋值!");
    }
  }
  // C++ runs no destructor for an object whose constructor threw, so the constructor itself must
  // not leave the shared pointer set when it fails.
  EXPECT_EQ(GuideController::instanse(), nullptr) << "a failed set-up leaves no instance behind";
}

}  // namespace
}  // namespace shoptest
