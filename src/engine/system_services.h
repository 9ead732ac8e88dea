#pragma once
// Small services of the machine: the device identifier, the system
// language, and opening a web address in the user's browser.

#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

// An identifier for this device that does not reveal the machine id: the
// SHA-256 (hex) of an app-specific prefix and /etc/machine-id. Without a
// machine id, a random id kept in <dir>/device_id (apart from the
// preferences, so deleting them or logging out does not change it).
std::string DeviceIdentifier(const std::filesystem::path& dir,
                             const std::filesystem::path& machineIdFile = "/etc/machine-id");

// The language code of the user's locale ("fa", "zh", "en"), from LC_ALL,
// LC_MESSAGES, then LANG; "en" when unset or "C"/"POSIX".
std::string SystemLanguage();
// The same from a locale string such as "fa_IR.UTF-8".
std::string LanguageOfLocale(const std::string& locale);

// Only http and https addresses of printable ASCII without spaces pass.
bool IsOpenableUrl(const std::string& url);

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // False (logged) for a refused address or when the opener cannot start.
  virtual bool Open(const std::string& url) = 0;
};

// Starts xdg-open with the address as its one argument (no shell), and
// does not wait for it.
class SystemUrlOpener : public UrlOpener {
 public:
  bool Open(const std::string& url) override;
};

// Keeps the addresses instead of opening them (headless runs, tests).
class RecordingUrlOpener : public UrlOpener {
 public:
  bool Open(const std::string& url) override;
  std::vector<std::string> opened;
};

}  // namespace Engine
