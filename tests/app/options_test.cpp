// The executable's options: the server address, the language, the settings
// file and the separate profile.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "app/app_options.h"
#include "run_client.h"

namespace {

// Runs the parser on a main-style argument array. The pointers in argv point into args, so the
// program name goes in before the loop; a later insert could reallocate and leave them dangling.
// No null entry closes the array, so the parser has to go by the count.
std::optional<AppOptions> Parse(std::vector<std::string> args, int& code) {
  args.insert(args.begin(), "basefront");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseAppOptions(static_cast<int>(argv.size()), argv.data(), code);
}

TEST(AppOptions, ServerAddress) {
  struct Case {
    const char* text;
    bool ok;
    const char* ip;
    int port;
  };
  // The ports test both ends of the range: 1 passes, while 0 and 65536 are refused. Brackets are
  // required around an IPv6 address and dropped from the result, so [::1]:6000 gives ::1 and 6000.
  const Case cases[] = {
      {"127.0.0.1:5555", true, "127.0.0.1", 5555},
      {"203.0.113.7:1", true, "203.0.113.7", 1},
      {"localhost:7000", true, "127.0.0.1", 7000},
      {"[::1]:6000", true, "::1", 6000},
      {"127.0.0.1", false, "", 0},
      {"127.0.0.1:", false, "", 0},
      {"127.0.0.1:0", false, "", 0},
      {"127.0.0.1:65536", false, "", 0},
      {"127.0.0.1:80x", false, "", 0},
      {"game.example:5555", false, "", 0},  // numeric addresses only
      {"[::1]6000", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Sarnelle::Settings s;
    const std::string why = ParseServerAddress(c.text, s);
    // An empty string means success; anything else is the reason, printed when the expectation
    // fails.
    EXPECT_EQ(why.empty(), c.ok) << why;
    if (c.ok) {
      EXPECT_EQ(s.ip(), c.ip);
      EXPECT_EQ(s.port(), c.port);
    }
  }
}

// A language may be given as an index from 0 to 8, a name in either case or a two-letter code.
// Empty text gives no value rather than index 0.
TEST(AppOptions, Language) {
  EXPECT_EQ(ParseLanguage("0"), 0);
  EXPECT_EQ(ParseLanguage("8"), 8);
  EXPECT_EQ(ParseLanguage("persian"), 1);
  EXPECT_EQ(ParseLanguage("Chinese"), 8);
  EXPECT_EQ(ParseLanguage("fa"), 1);
  EXPECT_EQ(ParseLanguage("de"), 7);
  EXPECT_EQ(ParseLanguage("9"), std::nullopt);
  EXPECT_EQ(ParseLanguage("-1"), std::nullopt);
  EXPECT_EQ(ParseLanguage("klingon"), std::nullopt);
  EXPECT_EQ(ParseLanguage(""), std::nullopt);
}

TEST(AppOptions, SettingsFileThenCommandLine) {
  apptest::TempProfile dir;
  const auto file = dir.path() / "server.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Parse reads it.
  std::ofstream(file) << R"({"ip": "198.51.100.4", "port": 6100, "supportGroupLink": "https://chat.example/join"})";
  int code = -1;
  auto o = Parse({"--settings", file.string()}, code);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->server.ip(), "198.51.100.4");
  EXPECT_EQ(o->server.port(), 6100);
  EXPECT_EQ(o->supportGroupLink, "https://chat.example/join");
  // --server wins over the file.
  o = Parse({"--settings", file.string(), "--server", "127.0.0.1:7001", "--lang", "zh"}, code);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->server.ip(), "127.0.0.1");
  EXPECT_EQ(o->server.port(), 7001);
  EXPECT_EQ(o->language, 8);
  // A profile's own settings.json is read when no file is named.
  std::ofstream(dir.path() / "settings.json") << R"({"port": 6200})";
  o = Parse({"--prefs-dir", dir.path().string()}, code);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->server.port(), 6200);
  EXPECT_EQ(o->server.ip(), "127.0.0.1");
}

TEST(AppOptions, RefusedOptions) {
  apptest::TempProfile dir;
  const auto bad = dir.path() / "bad.json";
  std::ofstream(bad) << R"({"ip": "not an address"})";
  const auto shellLink = dir.path() / "link.json";
  std::ofstream(shellLink) << R"({"supportGroupLink": "file:///etc/passwd"})";
  const std::vector<std::vector<std::string>> cases = {
      {"--server", "nowhere"},
      {"--lang", "klingon"},
      {"--settings", bad.string()},
      {"--settings", shellLink.string()},
      {"--settings", (dir.path() / "missing.json").string()},
      {"--size", "12x12"},
      {"--headless", "--screenshot", "x.png"},
      {"--after", "-1"},
      {"--no-such-option"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
    // Starts at 0 so that the 2 expected below can only come from the parser.
    int code = 0;
    EXPECT_FALSE(Parse(args, code));
    EXPECT_EQ(code, 2);
  }
  // Help also returns no options, so only the code tells it from a refusal: 0 against 2.
  int code = -1;
  EXPECT_FALSE(Parse({"--help"}, code));
  EXPECT_EQ(code, 0);
}

TEST(AppOptions, ProfileKeepsEverythingUnderItsDirectory) {
  apptest::TempProfile dir;
  const auto profile = dir.path() / "p1";
  std::string firstId;
  {
    // The services live only in this block, so the checks after it see what reached the disk.
    Engine::Services s = MakeProfileServices(profile);
    EXPECT_EQ(s.directory, profile);
    EXPECT_EQ(s.secrets->kind(), "file");
    ASSERT_TRUE(s.secrets->Set("password", "profile-Secret"));
    s.preferences->SetString("username", "UHJvZmlsZQ==");
    firstId = s.deviceId;
  }
  // The word struct is needed because the function stat hides the type of the same name.
  struct stat st {};
  ASSERT_EQ(stat(profile.c_str(), &st), 0);
  // The mask drops the file type bits; 0700 leaves access to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::exists(profile / "device_id"));
  EXPECT_TRUE(std::filesystem::exists(profile / "secrets.json"));
  std::ifstream prefs(profile / "preferences.json");
  std::string text((std::istreambuf_iterator<char>(prefs)), {});
  EXPECT_EQ(text.find("profile-Secret"), std::string::npos);

  // The same profile keeps its device id; another profile has its own.
  Engine::Services again = MakeProfileServices(profile);
  // A second set of services on the same directory has to load the stored id instead of making a
  // new one.
  EXPECT_EQ(again.deviceId, firstId);
  EXPECT_EQ(again.secrets->Get("password"), "profile-Secret");
  Engine::Services other = MakeProfileServices(dir.path() / "p2");
  EXPECT_NE(other.deviceId, firstId);
  EXPECT_FALSE(other.secrets->Get("password").has_value());
}

}  // namespace
