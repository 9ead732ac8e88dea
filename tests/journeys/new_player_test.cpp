// A new player: an account made with the keyboard, the first-run tutorial
// played by clicks as a player would (clouds, the welcome dialog, the shop,
// the town hall's hole, dragging the building), and a restart of the game
// that keeps both the account and the finished tutorial.

#include <gtest/gtest.h>

#include "journeys/journey.h"
#include "screens/home/ui_tutorial.h"
#include "shell/player.h"
#include "world/build_grid.h"
#include "world/building.h"

namespace {

constexpr const char* kDialog = "Home/tutorialFirst/Dialog";
constexpr const char* kGuide = "Home/NoviceGuidePanel";

class NewPlayer : public journey::Journey {
 protected:
  // From the clouds to the town hall's step: the welcome dialog, the shop's
  // button, the open shop closed, and step 2's hole settled, looked at as
  // `look`. `hole` is that step's path.
  const std::string hole = std::string(kGuide) + "/Step2";
  void PlayUpToTheTownHall(const std::string& look) {
    ASSERT_TRUE(Shown("Home/cloudAni"));
    Look("clouds");
    ASSERT_TRUE(Until([this] { return !Shown("Home/cloudAni"); }));

    // ---- the welcome dialog: three messages, each waits for a tap
    for (int message = 0; message < 3; ++message) {
      SCOPED_TRACE(message);
      ASSERT_TRUE(Until([this] { return Shown(std::string(kDialog) + "/Next"); }));
      if (message == 0) Look("welcome");
      Tap(CenterOf(kDialog));
      Frames(1);
    }
    ASSERT_TRUE(Until([this] { return !Shown(kDialog); }));

    // ---- step 0: the shop button through its hole
    ASSERT_TRUE(WaitShown(std::string(kGuide) + "/Step0/Hint"));
    Frames(40);  // the hole shrinks onto the button
    Look("guide-shop-button");
    ASSERT_TRUE(Click("Home/Hud/Shop"));

    // ---- step 1: the open shop; the player closes it
    ASSERT_TRUE(WaitShown(std::string(kGuide) + "/Step1/Hint"));
    Frames(30);
    Look("guide-shop");
    ASSERT_TRUE(Click("Home/UI_Shop/Elements/Panel/Close"));

    ASSERT_TRUE(WaitShown(hole + "/Hint"));
    Frames(40);
    Look(look);
  }
};

TEST_P(NewPlayer, MakesAnAccountPlaysTheTutorialAndKeepsBothAfterARestart) {
  StartServer();
  journey::Client& device = NewClient("newcomer");
  Start(device);

  // ---- the account, by the keyboard
  ASSERT_TRUE(WaitShown("Start/AuthPanel/Buttons/Create"));
  Look("account-panel");
  ASSERT_TRUE(Click("Start/AuthPanel/Buttons/Create"));
  ASSERT_TRUE(Type("Start/AuthPanel/Fields/Name", "Newcomer"));
  ASSERT_TRUE(Type("Start/AuthPanel/Fields/Password", "first-secret"));
  Look("new-account");
  ASSERT_TRUE(Click("Start/AuthPanel/Buttons/Confirm"));
  ASSERT_TRUE(Until([this] { return AtHome(); }));
  ASSERT_TRUE(server().FindAccount("Newcomer").has_value());

  // ---- the clouds part once the base is synced
  PlayUpToTheTownHall("guide-town-hall");
  if (HasFatalFailure()) return;

  // ---- step 2: a tap on the town hall through its hole
  Building* hall = HomeGrid()->GetBuilding(Data::BuildingID::townhall);
  ASSERT_NE(hall, nullptr);
  // Where a player aims: the middle of the hole that shows the town hall.
  const Engine::Vec2 aim = CenterOf(hole);
  Tap(aim);
  Frames(2);
  ASSERT_EQ(Building::selectedInstanse(), hall)
      << "a tap at the hole's centre (" << aim.x << ", " << aim.y << ") did not select the town hall";

  // ---- step 3: drag the town hall somewhere free
  ASSERT_TRUE(WaitShown(std::string(kGuide) + "/Step3/Hint"));
  Frames(30);
  Look("guide-drag");
  const int fromX = hall->currentX(), fromY = hall->currentY();
  const int toX = fromX + 6, toY = fromY;
  ASSERT_TRUE(HomeGrid()->CanPlaceBuilding(toX, toY, hall->rows(), hall->columns()));
  Drag(BuildingOnScreen(*hall), CellsOnScreen(toX, toY, hall->rows(), hall->columns()), 20);
  Frames(2);
  EXPECT_EQ(hall->currentX(), toX);
  EXPECT_EQ(hall->currentY(), toY);
  EXPECT_EQ(device.services.preferences->GetInt("tutorial", 0), 1);
  // The server has the new place.
  ASSERT_TRUE(Until([&] {
    const auto account = server().FindAccount("Newcomer");
    if (!account) return false;
    for (const auto& b : account->base.buildings)
      if (b.id == Data::BuildingID::townhall) return b.x == toX && b.y == toY;
    return false;
  }));
  Frames(30);
  EXPECT_FALSE(Shown(hole + "/Hint"));
  Look("tutorial-done");

  // ---- a restart keeps the account and the finished tutorial
  Restart(device);
  ASSERT_TRUE(WaitForHome());
  EXPECT_EQ(TextOf("Home/Hud/Profile/Name"), "Newcomer");
  EXPECT_FALSE(Shown("Start/AuthPanel"));
  ASSERT_TRUE(Until([this] { return !Shown("Home/cloudAni"); }));
  Seconds(3);  // time enough for a dialog to begin typing, if one came
  EXPECT_FALSE(Shown(kDialog));
  EXPECT_FALSE(Shown(std::string(kGuide) + "/Step0/Hint"));
  hall = HomeGrid()->GetBuilding(Data::BuildingID::townhall);
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(hall->currentX(), toX);
  EXPECT_EQ(server().AccountCount(), 1u);
  Look("home-after-restart");
}

// A base grown elsewhere (the tutorial comes back after a log-out) can have
// its town hall out of view, and the guide's mask lets nothing pan: its step
// brings the hall into view, so that the hole shows it and a tap there hits.
TEST_P(NewPlayer, ATownHallOutOfViewIsBroughtIntoViewForItsStep) {
  DevServer::Server::Options options = ServerOptions();
  options.startTownHall = 10;
  StartServer(options);
  journey::Client& device = NewClient("grown");
  SignIn(device, "Grown");
  device.services.preferences->SetInt("tutorial", 0);
  Start(device);
  ASSERT_TRUE(Until([this] { return AtHome(); }));  // the clouds still closed
  PlayUpToTheTownHall("guide-town-hall-grown");
  if (HasFatalFailure()) return;

  Building* hall = HomeGrid()->GetBuilding(Data::BuildingID::townhall);
  ASSERT_NE(hall, nullptr);
  const Engine::Vec2 aim = CenterOf(hole), screen = app().ui().screenSize();
  ASSERT_TRUE(aim.x > 0.0f && aim.x < screen.x && aim.y > 0.0f && aim.y < screen.y)
      << "the hole's centre (" << aim.x << ", " << aim.y << ") is off the screen";
  Tap(aim);
  Frames(2);
  EXPECT_EQ(Building::selectedInstanse(), hall);
  EXPECT_TRUE(WaitShown(std::string(kGuide) + "/Step3/Hint"));
}

JOURNEY_IN_EVERY_LANGUAGE(NewPlayer);

}  // namespace
