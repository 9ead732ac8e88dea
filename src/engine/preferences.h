#pragma once
// Preferences: ints and strings under fixed keys, kept between runs.
// FilePreferences writes a JSON object to <config dir>/preferences.json
// atomically (temp file, then rename) on every change; a file that does not
// parse is logged, set aside as preferences.json.bad and replaced, never
// crashes the client. Never store a secret here (use SecretStore).
// Main thread only.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace Engine {

class Preferences {
 public:
  virtual ~Preferences() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  // The stored int, or `fallback` when missing or stored as a string.
  virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& fallback = {}) const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
};

class MemoryPreferences : public Preferences {
 public:
  bool HasKey(const std::string& key) const override;
  int GetInt(const std::string& key, int fallback = 0) const override;
  std::string GetString(const std::string& key, const std::string& fallback = {}) const override;
  void SetInt(const std::string& key, int value) override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;

 protected:
  virtual void Changed() {}
  std::map<std::string, std::variant<int, std::string>> values_;
};

class FilePreferences : public MemoryPreferences {
 public:
  // Reads <directory>/preferences.json when it exists.
  explicit FilePreferences(std::filesystem::path directory);
  const std::filesystem::path& file() const { return file_; }
  // False (logged) when the last write failed.
  bool ok() const { return ok_; }

 protected:
  void Changed() override;

 private:
  std::filesystem::path file_;
  bool ok_ = true;
};

// The per-user directory for this client's files: $XDG_CONFIG_HOME/basefront,
// else ~/.config/basefront. An override (a separate profile) wins.
std::filesystem::path ConfigDirectory(const std::optional<std::filesystem::path>& override = std::nullopt);
// Creates the directory (and parents) with mode 0700 when missing; false
// when it cannot.
bool EnsurePrivateDirectory(const std::filesystem::path& dir);
// Writes `data` to `file` through a temp file in the same directory and a
// rename, with the given mode; false (logged) on failure.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& data, unsigned mode);

}  // namespace Engine
