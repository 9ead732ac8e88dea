// The real executable, headless and offscreen, against the development
// server in this process: no display is needed.

#include <gtest/gtest.h>

#include <fstream>

#include "devserver/dev_server.h"
#include "run_client.h"
#include "shell/requests_id.h"

namespace {

using apptest::RunClient;
using apptest::TempProfile;

// The loopback address is enough because the server runs in this test process; the port is read
// from the running server.
std::string Server(const DevServer::Server& s) { return "127.0.0.1:" + std::to_string(s.port()); }

TEST(AppRun, HeadlessLogsInWithAStoredAccount) {
  DevServer::Server server;
  server.AddAccount("Rostam", "headless-Pw-314");
  TempProfile profile;
  // Must match the account added to the server above, or the login cannot succeed.
  profile.StoreAccount("Rostam", "headless-Pw-314");
  const auto r = RunClient({"--headless", "--server", Server(server), "--prefs-dir", profile.path().string(),
                            "--exit-after-login", "--timeout", "30"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Exactly one, so a repeated login fails the test too, while the syncs below may recur.
  EXPECT_EQ(server.Count(ToInt(RequestsID::AUTH)), 1);
  EXPECT_GE(server.Count(ToInt(RequestsID::SYNC)), 1);
  // The output holds both stdout and stderr, so the password must appear in neither.
  EXPECT_EQ(r.output.find("headless-Pw-314"), std::string::npos);
}

TEST(AppRun, HeadlessWithoutAccountWaitsOnTheStartScene) {
  DevServer::Server server;
  TempProfile profile;
  const auto r = RunClient({"--headless", "--server", Server(server), "--prefs-dir", profile.path().string(),
                            "--exit-after-login", "--timeout", "1.5"});
  // RunClient reports -1 for a child it had to kill, so 3 also shows that the child ended by
  // itself.
  EXPECT_EQ(r.exitCode, 3) << r.output;
  EXPECT_NE(r.output.find("scene start"), std::string::npos) << r.output;
  EXPECT_EQ(server.Count(ToInt(RequestsID::AUTH)), 0);
}

TEST(AppRun, ScreenshotOfTheGameScene) {
  DevServer::Server server;
  server.AddAccount("Rostam", "shot-Pw-2718");
  TempProfile profile;
  profile.StoreAccount("Rostam", "shot-Pw-2718");
  // Lies inside the profile directory, so it is removed with it and must be checked before
  // `profile` is destroyed.
  const auto png = profile.path() / "game.png";
  const auto r = RunClient({"--server", Server(server), "--prefs-dir", profile.path().string(), "--screenshot",
                            png.string(), "--after", "8", "--size", "960x540"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_GE(server.Count(ToInt(RequestsID::SYNC)), 1) << "the screenshot was taken before the game scene synced";
  std::ifstream in(png, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  // Skips the signature's non-ASCII first byte and compares bytes 1 to 3; a file too short to fill
  // them leaves zeros, which do not match.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(png), 2000u);
}

}  // namespace
