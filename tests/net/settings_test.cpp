/*
 * Checks how the ip and port settings are parsed from JSON and loaded from a file. Parse reports
 * bad input through an empty optional and an error text, while Load hides the failure and returns
 * the defaults. The file tests write a temporary JSON file that the fixture names and removes.
 */
#include "net/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using Sarnelle::Settings;

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run in parallel from sharing a file.
    path_ = std::filesystem::temp_directory_path() /
            ("net_settings_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
  }
  void TearDown() override { std::filesystem::remove(path_); }
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // opens it.
  void WriteFile(const std::string& text) { std::ofstream(path_) << text; }
  std::filesystem::path path_;
};

TEST(SettingsTest, DefaultsAreLoopbackAnd5555) {
  const Settings settings;
  EXPECT_EQ(settings.ip(), "127.0.0.1");
  EXPECT_EQ(settings.port(), 5555);
  EXPECT_EQ(settings.Validate(), "");
}

TEST(SettingsTest, ParsesValidFilesAndRejectsBadOnes) {
  struct Case {
    const char* json;
    bool ok;
    const char* ip;
    int port;
  };
  // A missing key keeps its default, but a present key with a wrong type or range rejects the
  // whole text. Host names are refused, and port 0 and 65536 lie just outside the range.
  const std::vector<Case> cases = {
      {R"({"ip": "10.0.0.2", "port": 7000})", true, "10.0.0.2", 7000},
      {R"({"ip": "::1"})", true, "::1", 5555},
      {R"({"port": 1})", true, "127.0.0.1", 1},
      {R"({})", true, "127.0.0.1", 5555},
      {R"({"ip": "game.example.com"})", false, "", 0},
      {R"({"ip": 5})", false, "", 0},
      {R"({"port": 0})", false, "", 0},
      {R"({"port": 65536})", false, "", 0},
      {R"({"port": "5555"})", false, "", 0},
      {R"({"port": 5.5})", false, "", 0},
      {R"([1, 2])", false, "", 0},
      {R"({"ip": )", false, "", 0},
      {"", false, "", 0},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto parsed = Settings::Parse(c.json, error);
    // Fatal on mismatch, because the lines below dereference the optional.
    ASSERT_EQ(parsed.has_value(), c.ok) << c.json;
    if (c.ok) {
      EXPECT_EQ(parsed->ip(), c.ip) << c.json;
      EXPECT_EQ(parsed->port(), c.port) << c.json;
    } else {
      EXPECT_FALSE(error.empty()) << c.json;
    }
  }
}

TEST_F(SettingsFileTest, LoadsTheFile) {
  WriteFile(R"({"ip": "192.168.1.9", "port": 6001})");
  const Settings settings = Settings::Load(path_);
  EXPECT_EQ(settings.ip(), "192.168.1.9");
  EXPECT_EQ(settings.port(), 6001);
}

TEST_F(SettingsFileTest, MissingOrBadFilesFallBackToTheDefaults) {
  // The null entry stands for a missing file.
  for (const char* text : {static_cast<const char*>(nullptr), "not json", R"({"port": -3})"}) {
    std::filesystem::remove(path_);
    if (text) WriteFile(text);
    const Settings settings = Settings::Load(path_);
    EXPECT_EQ(settings.ip(), "127.0.0.1");
    EXPECT_EQ(settings.port(), 5555);
  }
}

}  // namespace
