#pragma once
// Runs the real basefront executable as a child process against the
// development server, with a profile directory of the test's own.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace apptest {

struct RunResult {
  int exitCode = -1;   // -1: killed at the deadline
  std::string output;  // stdout and stderr
};

// Starts the executable with `args` and waits for it, at most `deadline`
// (then it is killed). Without `leakCheck` a sanitizer build of the child
// skips the leak check at exit (a real window's X and GL libraries are
// unloaded by then, so their few kept bytes cannot be told from ours).
RunResult RunClient(const std::vector<std::string>& args, std::chrono::seconds deadline = std::chrono::seconds(60),
                    bool leakCheck = true);

// A new private directory under the system's temporary directory, removed
// by the destructor.
class TempProfile {
 public:
  TempProfile();
  ~TempProfile();
  TempProfile(const TempProfile&) = delete;
  TempProfile& operator=(const TempProfile&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Stores an account as the start scene would: the Base64 name in the
  // preferences, the password in the profile's secret file.
  void StoreAccount(const std::string& name, const std::string& password) const;

 private:
  std::filesystem::path path_;
};

}  // namespace apptest
