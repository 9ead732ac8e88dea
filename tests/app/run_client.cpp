/*
 * Runs the game executable as a child process and returns its exit code and output, and makes
 * throwaway profile directories. RunClient sends both output streams to a temporary file, polls
 * until the child ends or the deadline passes, then reads and deletes that file. StoreAccount can
 * put a log-in into a profile beforehand.
 */
#include "run_client.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "data/text.h"
#include "engine/preferences.h"
#include "engine/secret_store.h"

namespace apptest {

extern "C" char** environ;

RunResult RunClient(const std::vector<std::string>& args, std::chrono::seconds deadline, bool leakCheck) {
  RunResult result;
  char logTemplate[] = "/tmp/basefront-run-XXXXXX";
  // mkstemp writes the real name over the X's, so the template must be a writable array.
  const int logFd = mkstemp(logTemplate);
  if (logFd < 0) return result;
  std::vector<std::string> argv_s{BASEFRONT_EXE};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The environment is made before fork: the child only execs.
  std::vector<std::string> env_s;
  std::string asan = "ASAN_OPTIONS=";
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    // Held back from the list so that the child gets exactly one ASAN_OPTIONS entry.
    if (entry.rfind("ASAN_OPTIONS=", 0) == 0) asan = entry;
    else env_s.push_back(entry);
  }
  // The bare prefix has 13 characters; anything longer already holds options and needs a colon.
  // "ASAN_OPTIONS=a=1" becomes "ASAN_OPTIONS=a=1:detect_leaks=0".
  if (!leakCheck) asan += (asan.size() > 13 ? ":" : "") + std::string("detect_leaks=0");
  env_s.push_back(asan);
  std::vector<char*> envp;
  for (std::string& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    dup2(logFd, STDOUT_FILENO);
    dup2(logFd, STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails; _exit skips the exit handlers and stream buffers copied from
    // the parent.
    _exit(127);
  }
  close(logFd);
  if (pid > 0) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    for (;;) {
      const pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) {
        // A child ended by a signal has no exit code and reports -1.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (std::chrono::steady_clock::now() > until) {
        kill(pid, SIGKILL);
        // Reaps the killed child, so no zombie stays behind.
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::ifstream in(logTemplate);
  std::ostringstream text;
  text << in.rdbuf();
  result.output = text.str();
  std::filesystem::remove(logTemplate);
  return result;
}

TempProfile::TempProfile() {
  char dir[] = "/tmp/basefront-profile-XXXXXX";
  // On failure the path stays empty, and the destructor then removes nothing.
  if (mkdtemp(dir)) path_ = dir;
}

TempProfile::~TempProfile() {
  std::error_code ec;
  // The error code overload reports a failed removal without throwing from the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void TempProfile::StoreAccount(const std::string& name, const std::string& password) const {
  Engine::FilePreferences prefs(path_);
  prefs.SetString("username", Data::EncodeString(name));
  Engine::FileSecretStore secrets(path_);
  secrets.Set("password", password);
}

}  // namespace apptest
