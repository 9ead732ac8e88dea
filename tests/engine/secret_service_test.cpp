// The secret store against a real Secret Service: the keyring daemon this test
// starts itself, in the private session bus scripts/test gives it (a bus without
// service activation, so a stopped daemon stays stopped), unlocked with a
// throw-away password. Skipped outside that bus.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/secret_store.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kApp = "basefront-secret-service-test";
constexpr const char* kKey = "password";

// gnome-keyring-daemon in the foreground, its keyrings in a directory of its own.
class KeyringDaemon {
 public:
  explicit KeyringDaemon(const fs::path& home) {
    int in[2];
    if (pipe(in) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    const std::string homeVar = "HOME=" + home.string();
    const std::string dataVar = "XDG_DATA_HOME=" + (home / "data").string();
    const std::string runtimeVar = "XDG_RUNTIME_DIR=" + home.string();
    std::vector<std::string> env{homeVar, dataVar, runtimeVar};
    for (char** e = environ; *e; ++e) {
      const std::string_view v(*e);
      if (!v.starts_with("HOME=") && !v.starts_with("XDG_DATA_HOME=") && !v.starts_with("XDG_RUNTIME_DIR="))
        env.emplace_back(v);
    }
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    char arg0[] = "gnome-keyring-daemon", arg1[] = "--foreground", arg2[] = "--unlock", arg3[] = "--components=secrets";
    char* argv[] = {arg0, arg1, arg2, arg3, nullptr};
    if (posix_spawnp(&pid_, "gnome-keyring-daemon", &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // The throw-away password unlocks (and first creates) the login keyring.
    const std::string password = "throw-away-" + std::to_string(getpid());
    if (write(in[1], password.data(), password.size()) < 0) Stop();
    close(in[1]);
  }
  ~KeyringDaemon() { Stop(); }

  bool started() const { return pid_ > 0; }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// Waits for the daemon to take the Secret Service's name and unlock its keyring:
// until then a store call fails (the bus itself answers at once).
std::unique_ptr<Engine::SecretStore> WaitForService() {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto store = Engine::MakeSystemSecretStore(kApp)) {
      if (store->Set("probe", "ready") && store->Delete("probe")) return store;
    }
    std::this_thread::sleep_for(50ms);
  }
  return nullptr;
}

class SecretService : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("BASEFRONT_SECRET_SERVICE_TEST"))
      GTEST_SKIP() << "runs in scripts/test's private session bus with a keyring daemon";
    root_ = fs::temp_directory_path() / ("basefront-secret-service-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    daemon_ = std::make_unique<KeyringDaemon>(root_ / "home");
    ASSERT_TRUE(daemon_->started()) << "gnome-keyring-daemon did not start";
    system_ = WaitForService();
    ASSERT_TRUE(system_) << "no Secret Service answered";
  }
  void TearDown() override {
    daemon_.reset();
    if (!root_.empty()) fs::remove_all(root_);
  }

  fs::path profile() const { return root_ / "profile"; }

  fs::path root_;
  std::unique_ptr<KeyringDaemon> daemon_;
  std::unique_ptr<Engine::SecretStore> system_;  // the Secret Service alone
};

TEST_F(SecretService, StoresReadsReplacesAndDeletesInTheKeyringNotTheFile) {
  const std::unique_ptr<Engine::SecretStore> store = Engine::MakeSecretStore(profile(), kApp);
  Engine::FileSecretStore file(profile());
  EXPECT_EQ(store->kind(), "secret-service");

  ASSERT_TRUE(store->Set(kKey, "first"));
  EXPECT_EQ(store->Get(kKey), "first");
  EXPECT_EQ(system_->Get(kKey), "first");
  EXPECT_EQ(file.Get(kKey), std::nullopt);

  ASSERT_TRUE(store->Set(kKey, "second"));
  EXPECT_EQ(store->Get(kKey), "second");
  EXPECT_EQ(system_->Get(kKey), "second");

  EXPECT_TRUE(store->Delete(kKey));
  EXPECT_EQ(store->Get(kKey), std::nullopt);
  EXPECT_EQ(system_->Get(kKey), std::nullopt);
}

TEST_F(SecretService, StoringInTheKeyringDropsAnOlderCopyInTheFile) {
  Engine::FileSecretStore file(profile());
  ASSERT_TRUE(file.Set(kKey, "from-the-file"));
  const std::unique_ptr<Engine::SecretStore> store = Engine::MakeSecretStore(profile(), kApp);
  ASSERT_TRUE(store->Set(kKey, "in-the-keyring"));
  EXPECT_EQ(file.Get(kKey), std::nullopt);
  EXPECT_EQ(store->Get(kKey), "in-the-keyring");
  EXPECT_TRUE(store->Delete(kKey));
}

TEST_F(SecretService, LogOutRemovesThePasswordFromBoth) {
  const std::unique_ptr<Engine::SecretStore> store = Engine::MakeSecretStore(profile(), kApp);
  ASSERT_TRUE(store->Set(kKey, "kept-in-the-keyring"));
  Engine::FileSecretStore file(profile());
  ASSERT_TRUE(file.Set(kKey, "left-in-the-file"));  // from a time without a Secret Service
  EXPECT_TRUE(store->Delete(kKey));
  EXPECT_EQ(system_->Get(kKey), std::nullopt);
  EXPECT_EQ(file.Get(kKey), std::nullopt);
  EXPECT_EQ(store->Get(kKey), std::nullopt);
}

TEST_F(SecretService, AFailingCallFallsBackToThePrivateFile) {
  const std::unique_ptr<Engine::SecretStore> store = Engine::MakeSecretStore(profile(), kApp);
  ASSERT_EQ(store->kind(), "secret-service");
  daemon_->Stop();  // the service goes away while the client runs

  ASSERT_TRUE(store->Set(kKey, "kept-anyway"));
  Engine::FileSecretStore file(profile());
  EXPECT_EQ(file.Get(kKey), "kept-anyway");
  EXPECT_EQ(store->Get(kKey), "kept-anyway");
  EXPECT_TRUE(fs::exists(file.file()));
  EXPECT_EQ(fs::status(file.file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // Log-out: the keyring cannot answer, the file copy still goes.
  (void)store->Delete(kKey);
  EXPECT_EQ(file.Get(kKey), std::nullopt);
  EXPECT_EQ(store->Get(kKey), std::nullopt);
}

}  // namespace
