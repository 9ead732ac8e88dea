// The real executable in a real window (an X display; scripts/test gives it
// Xvfb) reaches the game scene against the development server.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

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

// The layout check on the synced screen in a real window, at the smallest
// usual size and at full HD, in a left-to-right, a right-to-left and a CJK
// language, with the widest name the game takes.
struct WindowLook {
  const char* size;
  const char* lang;
};
void PrintTo(const WindowLook& w, std::ostream* os) { *os << w.size << " " << w.lang; }

class AppWindowLayout : public ::testing::TestWithParam<WindowLook> {};

TEST_P(AppWindowLayout, TheSyncedScreenFits) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs an X display (scripts/test runs this under xvfb-run)";
  const std::string name = "WWWWWWWWWWWWWWWWWWWW";
  DevServer::Server server;
  server.AddAccount(name, "window-Pw-1618");
  apptest::TempProfile profile;
  profile.StoreAccount(name, "window-Pw-1618");
  const auto r = apptest::RunClient(
      {"--server", "127.0.0.1:" + std::to_string(server.port()), "--prefs-dir", profile.path().string(), "--size",
       GetParam().size, "--lang", GetParam().lang, "--exit-after-login", "--check-layout", "--timeout", "40"},
      std::chrono::seconds(60), /*leakCheck=*/false);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Layout check: 0 finding(s)"), std::string::npos) << r.output;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(, AppWindowLayout, ::testing::Values(
    WindowLook{"1280x720", "english"}, WindowLook{"1280x720", "persian"}, WindowLook{"1280x720", "chinese"},
    WindowLook{"1920x1080", "english"}, WindowLook{"1920x1080", "persian"}, WindowLook{"1920x1080", "chinese"}),
    [](const ::testing::TestParamInfo<WindowLook>& info) {
      return std::string(info.param.lang) + "_" + std::string(info.param.size);
    });
// clang-format on

}  // namespace
