// The real executable in a real window (an X display; scripts/test gives it
// Xvfb) reaches the game scene against the development server.

#include <gtest/gtest.h>

#include <cstdlib>

#include "devserver/dev_server.h"
#include "run_client.h"
#include "shell/requests_id.h"

namespace {

TEST(AppWindow, ReachesTheGameScene) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs an X display (scripts/test runs this under xvfb-run)";
  DevServer::Server server;
  server.AddAccount("Rostam", "window-Pw-1618");
  apptest::TempProfile profile;
  profile.StoreAccount("Rostam", "window-Pw-1618");
  const auto r = apptest::RunClient({"--server", "127.0.0.1:" + std::to_string(server.port()), "--prefs-dir",
                                     profile.path().string(), "--exit-after-login", "--timeout", "40"},
                                    std::chrono::seconds(60), /*leakCheck=*/false);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("scene 1 (game)"), std::string::npos) << r.output;
  EXPECT_EQ(server.Count(ToInt(RequestsID::AUTH)), 1);
  EXPECT_GE(server.Count(ToInt(RequestsID::SYNC)), 1);
  EXPECT_EQ(r.output.find("window-Pw-1618"), std::string::npos);
}

}  // namespace
