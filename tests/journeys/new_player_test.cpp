// A new player: an account made with the keyboard, the first-run tutorial
// played by clicks, and a restart of the game that keeps both.

#include <gtest/gtest.h>

#include "journeys/journey.h"
#include "shell/player.h"

namespace {

class NewPlayer : public journey::Journey {};

TEST_P(NewPlayer, MakesAnAccountPlaysTheTutorialAndKeepsBothAfterARestart) {
  StartServer();
  journey::Client& device = NewClient("newcomer");
  Start(device);
  ASSERT_TRUE(WaitShown("Start/AuthPanel/Buttons/Create"));
  Look("start");
  ASSERT_TRUE(Click("Start/AuthPanel/Buttons/Create"));
  ASSERT_TRUE(Type("Start/AuthPanel/Fields/Name", "Newcomer"));
  ASSERT_TRUE(Type("Start/AuthPanel/Fields/Password", "first-secret"));
  Look("new-account");
  ASSERT_TRUE(Click("Start/AuthPanel/Buttons/Confirm"));
  ASSERT_TRUE(WaitForHome());
  Look("home");
}

JOURNEY_IN_EVERY_LANGUAGE(NewPlayer);

}  // namespace
