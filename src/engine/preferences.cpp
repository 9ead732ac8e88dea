/*
 * Stores preferences in a map and, in the file-backed class, mirrors that map to disk. Setters and
 * deletions alter values_ and then call Changed(), which does nothing in the memory class and
 * rewrites the whole file in FilePreferences. Loading fills values_ directly, so reading the file
 * doesn't trigger a save. A save first secures the directory, then replaces the file in one step,
 * and ok_ keeps the outcome.
 */
#include "engine/preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace Engine {

bool MemoryPreferences::HasKey(const std::string& key) const { return values_.count(key) > 0; }

int MemoryPreferences::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

std::string MemoryPreferences::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

void MemoryPreferences::SetInt(const std::string& key, int value) {
  values_[key] = value;
  Changed();
}

void MemoryPreferences::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  Changed();
}

void MemoryPreferences::DeleteKey(const std::string& key) {
  // Deleting a key that isn't there changes nothing, so it causes no write.
  if (values_.erase(key)) Changed();
}

void MemoryPreferences::DeleteAll() {
  values_.clear();
  Changed();
}

std::filesystem::path ConfigDirectory(const std::optional<std::filesystem::path>& override) {
  if (override && !override->empty()) return *override;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored and HOME is tried next; the temp directory is the last
  // resort.
  if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "basefront";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".config" / "basefront";
  return std::filesystem::temp_directory_path() / "basefront";
}

bool EnsurePrivateDirectory(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::exists(dir, ec)) {
    std::filesystem::create_directories(dir.parent_path(), ec);
    // The last level is made with mkdir so that it has mode 0700 from the start. EEXIST is
    // accepted because another process may have created it since the check; the stat below
    // confirms it is a directory.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
      Log::Error("cannot create the directory {}: {}", dir.string(), std::strerror(errno));
      return false;
    }
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    Log::Error("{} is not a directory", dir.string());
    return false;
  }
  // Tightens an existing directory owned by this user: 0755 has group and other bits set, so it
  // becomes 0700.
  if ((st.st_mode & 0077) != 0 && st.st_uid == ::getuid()) ::chmod(dir.c_str(), 0700);
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& file, const std::string& data, unsigned mode) {
  // mkstemp fills in the X's in place, so tmp then holds the real name. Sharing the target's
  // directory keeps the rename within one filesystem.
  std::string tmp = file.string() + ".tmp.XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    Log::Error("cannot write {}: {}", file.string(), std::strerror(errno));
    return false;
  }
  bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
  std::size_t done = 0;
  // write may take only part of the data, so the loop continues from done; an interrupted call is
  // retried.
  while (ok && done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  ok = ok && ::fsync(fd) == 0;
  // close comes first in the expression so that the descriptor is released even after an earlier
  // failure.
  ok = (::close(fd) == 0) && ok;
  if (ok && std::rename(tmp.c_str(), file.c_str()) != 0) ok = false;
  if (!ok) {
    Log::Error("cannot write {}: {}", file.string(), std::strerror(errno));
    ::unlink(tmp.c_str());
  }
  return ok;
}

FilePreferences::FilePreferences(std::filesystem::path directory) : file_(directory / "preferences.json") {
  std::ifstream in(file_);
  if (!in) return;
  std::stringstream ss;
  ss << in.rdbuf();
  // The false argument makes a syntax error return a discarded value instead of throwing.
  auto json = nlohmann::json::parse(ss.str(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    Log::Error("preferences file {} does not parse; starting with empty preferences", file_.string());
    std::error_code ec;
    std::filesystem::rename(file_, file_.string() + ".bad", ec);
    return;
  }
  for (auto& [key, value] : json.items()) {
    if (value.is_number_integer()) {
      auto v = value.get<long long>();
      // Integers outside 32 bits, such as 3000000000, are skipped, as are floats, booleans and
      // nested values.
      if (v >= INT32_MIN && v <= INT32_MAX) values_[key] = static_cast<int>(v);
    } else if (value.is_string()) {
      values_[key] = value.get<std::string>();
    }
  }
}

void FilePreferences::Changed() {
  nlohmann::json json = nlohmann::json::object();
  for (auto& [key, value] : values_) {
    if (auto* i = std::get_if<int>(&value)) json[key] = *i;
    else json[key] = std::get<std::string>(value);
  }
  // No write is tried when the directory can't be prepared. The replace handler substitutes
  // invalid UTF-8, where dump would otherwise throw.
  ok_ = EnsurePrivateDirectory(file_.parent_path()) &&
        WriteFileAtomically(file_, json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), 0600);
}

}  // namespace Engine
