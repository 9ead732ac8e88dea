/*
 * Runs the engine's file-backed services against real files in throw-away directories, then checks
 * the locale and URL rules and the in-memory service set. Persistence is shown by writing through
 * one object and reading through a second one on the same directory, so a value can only arrive by
 * way of the file. Access modes are read back from the file system, and log output is captured to
 * check what a failure reports. Tests that change environment variables put them back or unset
 * them, because the environment is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/secret_store.h"
#include "engine/services.h"
#include "engine/system_services.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed afterwards.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp overwrites the six X's in place, so the template has to be a writable string rather
    // than a literal.
    std::string tmpl = (fs::temp_directory_path() / "basefront-test-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A file that cannot be opened reads as an empty string.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

unsigned ModeOf(const fs::path& p) {
  // Zeroed first, so a failed stat yields mode 0, which matches neither 0700 nor 0600.
  struct stat st {};
  ::stat(p.c_str(), &st);
  // The mask drops the file type bits and keeps the nine permission bits.
  return st.st_mode & 0777;
}

TEST(Preferences, RoundTripThroughTheFileAndDeleteAll) {
  TempDir dir;
  const fs::path profile = dir.path / "profile";
  {
    // The inner scope ends this object before the next one opens the same profile.
    FilePreferences prefs(profile);
    EXPECT_FALSE(prefs.HasKey("tutorial"));
    EXPECT_EQ(prefs.GetInt("tutorial", 7), 7);
    prefs.SetInt("tutorial", 1);
    prefs.SetString("username", "QXJhc2g=");
    prefs.SetString("language", "فارسی");
    EXPECT_TRUE(prefs.ok());
  }
  FilePreferences again(profile);
  EXPECT_EQ(again.GetInt("tutorial"), 1);
  EXPECT_EQ(again.GetString("username"), "QXJhc2g=");
  EXPECT_EQ(again.GetString("language"), "فارسی");
  EXPECT_EQ(again.GetInt("username", -1), -1);  // a string is no int
  EXPECT_EQ(ModeOf(profile), 0700u);
  EXPECT_EQ(ModeOf(again.file()), 0600u);
  again.DeleteKey("tutorial");
  // A second object reads the file while "again" is still alive, so the deletion must reach the
  // disk at once and not wait for a destructor.
  EXPECT_FALSE(FilePreferences(profile).HasKey("tutorial"));
  again.DeleteAll();
  EXPECT_FALSE(FilePreferences(profile).HasKey("username"));
}

TEST(Preferences, ACorruptFileIsSetAsideNotFatal) {
  TempDir dir;
  // Capturing starts before the store exists, so a message logged while loading is caught.
  LogCapture log;
  { std::ofstream(dir.path / "preferences.json") << "{ not json"; }
  FilePreferences prefs(dir.path);
  EXPECT_FALSE(prefs.HasKey("x"));
  EXPECT_TRUE(log.Contains("does not parse"));
  EXPECT_TRUE(fs::exists(dir.path / "preferences.json.bad"));
  // The store stays usable after the bad file: the 3 set here is read back by a separate object.
  prefs.SetInt("x", 3);
  EXPECT_EQ(FilePreferences(dir.path).GetInt("x"), 3);
}

TEST(Preferences, ConfigDirectoryFollowsXdgAndTheOverride) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied because a later setenv may invalidate the pointer getenv returned.
  std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-here", 1);
  EXPECT_EQ(ConfigDirectory(), fs::path("/tmp/xdg-here/basefront"));
  EXPECT_EQ(ConfigDirectory(fs::path("/tmp/second-profile")), fs::path("/tmp/second-profile"));
  ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  // The XDG rules accept only absolute paths, so a relative value counts as unset and the default
  // below .config applies.
  EXPECT_NE(ConfigDirectory().string().find(".config/basefront"), std::string::npos);
  // Unset and empty are different states, hence the test on the pointer and not on the saved
  // string.
  if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
}

TEST(SecretStore, FileStoreRoundTripsPrivatelyAndNeverLogsTheValue) {
  TempDir dir;
  LogCapture log;
  const std::string password = "hunter2-Ünïcode-密码";
  const fs::path secrets = dir.path / "secrets";
  {
    FileSecretStore store(secrets);
    EXPECT_EQ(store.Get("password"), std::nullopt);
    ASSERT_TRUE(store.Set("password", password));
  }
  FileSecretStore store(secrets);
  EXPECT_EQ(store.Get("password"), password);
  EXPECT_EQ(ModeOf(secrets), 0700u);
  EXPECT_EQ(ModeOf(store.file()), 0600u);
  // No temp file left behind by the atomic write.
  int files = 0;
  // Each regular file adds 1, so the secrets file itself accounts for the whole count.
  for (auto& e : fs::directory_iterator(secrets)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  // A file someone made readable is put back to 0600 on read.
  ::chmod(store.file().c_str(), 0644);
  // Get does the repair, so it has to run between the chmod and the mode check.
  EXPECT_EQ(store.Get("password"), password);
  EXPECT_EQ(ModeOf(store.file()), 0600u);
  EXPECT_TRUE(store.Delete("password"));
  EXPECT_EQ(store.Get("password"), std::nullopt);
  // Storing into an impossible place fails with a log line naming the key only.
  FileSecretStore broken("/proc/no-such-dir/secrets");
  // Directories cannot be created under /proc, not even by root, so this fails whoever runs the
  // test.
  EXPECT_FALSE(broken.Set("password", password));
  // The secret value does not contain the word "password", so a match can only come from the key
  // or the message text.
  EXPECT_TRUE(log.Contains("password"));
  // The capture began at the top of the test, so the successful calls are covered as well as the
  // failing one.
  for (const auto& line : log.Lines()) EXPECT_EQ(line.find(password), std::string::npos) << line;
}

TEST(SecretStore, KeptApartFromThePreferences) {
  TempDir dir;
  FilePreferences prefs(dir.path);
  prefs.SetString("username", "bob");
  FileSecretStore store(dir.path);
  store.Set("password", "s3cret!");
  // Writes the preferences again once the secret exists, so the check also covers a save made with
  // both files in the same directory.
  prefs.SetInt("tutorial", 1);
  EXPECT_EQ(Slurp(prefs.file()).find("s3cret!"), std::string::npos);
  prefs.DeleteAll();
  EXPECT_EQ(store.Get("password"), "s3cret!");
}

TEST(SecretStore, MakeSecretStoreFallsBackToTheFile) {
  TempDir dir;
  ::setenv("BASEFRONT_NO_SECRET_SERVICE", "1", 1);
  auto store = MakeSecretStore(dir.path, "basefront-test");
  ::unsetenv("BASEFRONT_NO_SECRET_SERVICE");
  // The variable is already unset here, so the choice made inside MakeSecretStore has to stick.
  EXPECT_EQ(store->kind(), "file");
}

TEST(DeviceId, HashesTheMachineIdOrKeepsARandomOne) {
  TempDir dir;
  const fs::path machine = dir.path / "machine-id";
  { std::ofstream(machine) << "0123456789abcdef0123456789abcdef\n"; }
  const std::string a = DeviceIdentifier(dir.path / "p", machine);
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a.find("0123456789abcdef"), std::string::npos);  // the machine id is not exposed
  // Another profile with the same machine file gives the same identifier, so the profile plays no
  // part while that file is readable.
  EXPECT_EQ(DeviceIdentifier(dir.path / "other", machine), a);

  const fs::path none = dir.path / "missing";
  // Without a machine file the identifier is kept with the profile: "p" must return r1 again
  // below, while "q" gets a different one.
  const std::string r1 = DeviceIdentifier(dir.path / "p", none);
  EXPECT_NE(r1, a);
  FilePreferences prefs(dir.path / "p");
  prefs.SetInt("x", 1);
  prefs.DeleteAll();  // logging out or clearing preferences keeps it
  EXPECT_EQ(DeviceIdentifier(dir.path / "p", none), r1);
  EXPECT_NE(DeviceIdentifier(dir.path / "q", none), r1);
}

TEST(SystemServices, LanguageFromLocale) {
  // The language is the part before "_" or ".". "C", "POSIX", an empty locale and the one-letter
  // "x" name no language and give "en".
  const std::pair<const char*, const char*> cases[] = {{"fa_IR.UTF-8", "fa"},
                                                       {"zh_CN.UTF-8", "zh"},
                                                       {"en_GB", "en"},
                                                       {"C", "en"},
                                                       {"POSIX", "en"},
                                                       {"C.UTF-8", "en"},
                                                       {"", "en"},
                                                       {"de", "de"},
                                                       {"x", "en"}};
  for (auto [locale, lang] : cases) EXPECT_EQ(LanguageOfLocale(locale), lang) << locale;
}

TEST(SystemServices, OnlyPlainHttpAddressesOpen) {
  // The scheme may be in upper case, but an empty host, a space, a line break, a leading "-" or a
  // non-ASCII letter is refused.
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/join?g=1", true}, {"HTTP://example.org", true},   {"http://", false},
      {"file:///etc/passwd", false},          {"javascript:alert(1)", false}, {"https://a.org/ x", false},
      {"https://a.org/\n--option", false},    {"-https://a.org", false},      {"https://a.org/é", false},
  };
  RecordingUrlOpener opener;
  for (auto [url, ok] : cases) {
    EXPECT_EQ(IsOpenableUrl(url), ok) << url;
    EXPECT_EQ(opener.Open(url), ok) << url;
  }
  // Two of the nine addresses pass, so the refused ones must leave no record.
  EXPECT_EQ(opener.opened.size(), 2u);
}

TEST(Services, MemoryServicesAreComplete) {
  Services s = MakeMemoryServices("fa");
  // ASSERT and not EXPECT, because the lines below dereference the secret store.
  ASSERT_TRUE(s.preferences && s.secrets && s.urls);
  EXPECT_EQ(s.language, "fa");
  EXPECT_FALSE(s.deviceId.empty());
  s.secrets->Set("password", "x");
  EXPECT_EQ(s.secrets->Get("password"), "x");
}

}  // namespace
}  // namespace Engine
