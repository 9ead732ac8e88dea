// The start scene's connection: a failed connection's box, and a server
// that goes away during the game: one box, and "Try Again" starts over.

#include "start_fixture.h"

namespace starttest {
namespace {

TEST_F(StartGame, FailedConnectionShowsTheSupportBox) {
  std::uint16_t closed = 0;
  {
    DevServer::Server gone;
    closed = gone.port();
    gone.Stop();
  }
  Launch(closed);
  ASSERT_TRUE(MessageBox::isActive());
  EXPECT_EQ(MessageBox::activeLayout(), ToInt(MessageLayout::error));
  EXPECT_EQ(BoxText(), "连接异常");
  EXPECT_EQ(driver->TextOf(BoxButtonPath(0)), "加群联系作者询问原因");
  EXPECT_FALSE(driver->IsShown(path::kPanel));
  EXPECT_FALSE(driver->IsShown(path::kLoadingPanel));
  EXPECT_EQ(driver->TextOf("Start/Status"), "Could not connect to the server.");

  // The button opens the support link (a setting) and leaves the box open.
  Click(BoxButtonPath(0).c_str());
  driver->Step();
  ASSERT_EQ(urls->opened.size(), 1u);
  EXPECT_EQ(urls->opened[0], kSupportLink);
  EXPECT_TRUE(MessageBox::isActive());

  // A click on the background closes it; nothing else happens.
  driver->Tap({4.0f, 4.0f});
  driver->Step(5);
  EXPECT_FALSE(MessageBox::isActive());
  EXPECT_EQ(urls->opened.size(), 1u);
  EXPECT_EQ(app->activeScene(), GameScenes::kStartScene);
  EXPECT_FALSE(driver->IsShown(path::kPanel));
}

TEST_F(StartGame, LostConnectionShowsOneBoxAndTryAgainReconnects) {
  StartServer();
  server->AddAccount("Rostam", "lost-and-Found-7");
  StoreAccount("Rostam", "lost-and-Found-7");
  Launch();
  ASSERT_TRUE(WaitInGame());
  EXPECT_EQ(server->SessionCount(), 1);

  server->CloseConnections();
  ASSERT_TRUE(StepUntil([&] { return MessageBox::isActive(); }));
  driver->Step(30);
  EXPECT_EQ(MessageBox::activeLayout(), ToInt(MessageLayout::error));
  EXPECT_EQ(BoxText(), "Failed to connect to server. Please check you internet connection and try again.");
  EXPECT_EQ(log.Count("The connection to the server was lost"), 1u);

  Click(BoxButtonPath(0).c_str());
  ASSERT_TRUE(StepUntil([&] { return app->activeScene() == GameScenes::kStartScene; }));
  ASSERT_TRUE(WaitInGame()) << "the restart did not log in again";
  EXPECT_EQ(server->HandshakesCompleted(), 2);  // a new connection
  EXPECT_EQ(server->SessionCount(), 1);         // and the old one gone
  EXPECT_EQ(server->Count(ToInt(RequestsID::AUTH)), 2);
  EXPECT_FALSE(MessageBox::isActive());
  EXPECT_FALSE(log.Contains("lost-and-Found-7"));
}

TEST_F(StartGame, LostConnectionOnTheAccountPanelShowsTheBoxAndTryAgainReconnects) {
  Launch();
  ASSERT_TRUE(driver->IsShown(path::kPanel));
  ASSERT_TRUE(server->WaitFor([&] { return server->HandshakesCompleted() == 1; }));
  server->CloseConnections();
  ASSERT_TRUE(StepUntil([&] { return MessageBox::isActive(); })) << "the start scene did not notice";
  EXPECT_EQ(MessageBox::activeLayout(), ToInt(MessageLayout::error));
  EXPECT_EQ(BoxText(), "Failed to connect to server. Please check you internet connection and try again.");
  EXPECT_EQ(driver->TextOf(BoxButtonPath(0)), "Try Again");

  Click(BoxButtonPath(0).c_str());
  ASSERT_TRUE(StepUntil([&] {
    return server->HandshakesCompleted() == 2 && !MessageBox::isActive() && driver->IsShown(path::kPanel);
  })) << "Try Again did not connect again";
  EXPECT_EQ(app->activeScene(), GameScenes::kStartScene);
}

// A refused stored account would be refused at every restart: the box's
// button leads to the account panel, and the stored account stays until
// another is stored.
TEST_F(StartGame, RefusedLogInLeadsToTheAccountPanelOnce) {
  StartServer();
  server->AddAccount("Rostam", "right-password");
  StoreAccount("Rostam", "wrong-password");
  Launch();
  ASSERT_TRUE(StepUntil([&] { return MessageBox::isActive() && app->activeScene() == GameScenes::kGameScene; }));
  EXPECT_EQ(BoxText(), "Failed to authenticate your account.");

  Click(BoxButtonPath(0).c_str());
  ASSERT_TRUE(StepUntil([&] { return driver->IsShown(path::kPanel); })) << "no account panel after the refusal";
  EXPECT_EQ(app->activeScene(), GameScenes::kStartScene);
  EXPECT_TRUE(driver->IsShown(path::kRecover));
  EXPECT_TRUE(driver->IsShown(path::kCreate));
  driver->Step(30);
  EXPECT_EQ(server->Count(ToInt(RequestsID::AUTH)), 1) << "the refused account was sent again";
  EXPECT_EQ(app->secrets().Get(Player::password_key), std::optional<std::string>("wrong-password"));
  EXPECT_EQ(app->preferences().GetString(Player::username_key, ""), Data::EncodeString("Rostam"));

  // Only once: the next start logs in with what is stored.
  Player::RestartGame(*app);
  ASSERT_TRUE(StepUntil([&] { return server->Count(ToInt(RequestsID::AUTH)) == 2; }));
}

// AUTH 1 without its record: asked again a few times with a pause, then the
// connection box instead of the loading screen for good.
TEST_F(StartGame, UnreadableLogInAnswerEndsInTheConnectionBox) {
  Player::settings().unreadAnswerPause = 0.05;
  StartServer();
  server->AddAccount("Rostam", "pw");
  StoreAccount("Rostam", "pw");
  server->ForceResult(ToInt(RequestsID::AUTH), 1);
  Launch();
  ASSERT_TRUE(StepUntil([&] { return MessageBox::isActive(); }));
  EXPECT_EQ(app->activeScene(), GameScenes::kGameScene);
  EXPECT_EQ(server->Count(ToInt(RequestsID::AUTH)), 1 + Player::settings().unreadAnswerRetries);
  EXPECT_EQ(BoxText(), "Failed to connect to server. Please check you internet connection and try again.");

  server->ClearForcedResults();
  Click(BoxButtonPath(0).c_str());
  ASSERT_TRUE(WaitInGame()) << "Try Again did not log in";
}

}  // namespace
}  // namespace starttest
