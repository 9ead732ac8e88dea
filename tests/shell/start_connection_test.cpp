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
  EXPECT_EQ(MessageBox::activeLayout(), 0);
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
  EXPECT_EQ(MessageBox::activeLayout(), 0);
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

}  // namespace
}  // namespace starttest
