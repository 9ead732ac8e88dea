#pragma once
// SecretStore: where the account password lives, apart from the
// preferences. Values never reach the log (only key names do).
//   SystemSecretStore  the desktop's Secret Service (libsecret), used only
//                      when one answers on the session bus.
//   FileSecretStore    <dir>/secrets.json, mode 0600, in a directory of mode
//                      0700, replaced atomically on each change.
//   MemorySecretStore  for headless runs and tests.
// MakeSecretStore picks the first that works. Main thread only.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Engine {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  virtual std::optional<std::string> Get(const std::string& key) = 0;
  // False (logged without the value) when it could not be stored.
  virtual bool Set(const std::string& key, const std::string& value) = 0;
  virtual bool Delete(const std::string& key) = 0;
  virtual std::string kind() const = 0;
};

class MemorySecretStore : public SecretStore {
 public:
  std::optional<std::string> Get(const std::string& key) override;
  bool Set(const std::string& key, const std::string& value) override;
  bool Delete(const std::string& key) override;
  std::string kind() const override { return "memory"; }

 private:
  std::map<std::string, std::string> values_;
};

class FileSecretStore : public SecretStore {
 public:
  explicit FileSecretStore(std::filesystem::path directory);
  std::optional<std::string> Get(const std::string& key) override;
  bool Set(const std::string& key, const std::string& value) override;
  bool Delete(const std::string& key) override;
  std::string kind() const override { return "file"; }
  const std::filesystem::path& file() const { return file_; }

 private:
  std::map<std::string, std::string> Load() const;
  bool Save(const std::map<std::string, std::string>& values);
  std::filesystem::path file_;
};

// The Secret Service store, or null when libsecret was not built in, the
// session bus is missing, or no service answers.
std::unique_ptr<SecretStore> MakeSystemSecretStore(const std::string& application);
// System store when available (and not disabled by BASEFRONT_NO_SECRET_SERVICE),
// else the file store in `directory`.
std::unique_ptr<SecretStore> MakeSecretStore(const std::filesystem::path& directory, const std::string& application);

}  // namespace Engine
