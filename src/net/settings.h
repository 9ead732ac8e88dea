#pragma once
// Sarnelle::Settings: the server's address and port.
//
// The settings file is JSON: {"ip": "203.0.113.7", "port": 5555}; a key that is
// left out keeps its default. The address must be a numeric IP address (the
// UDP endpoint is built from it), the port 1 to 65535.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Sarnelle {

class Settings {
 public:
  static constexpr const char* kDefaultIp = "127.0.0.1";
  static constexpr std::int32_t kDefaultPort = 5555;

  Settings() = default;
  Settings(std::string ip, std::int32_t port) : _ip(std::move(ip)), _port(port) {}

  [[nodiscard]] const std::string& ip() const { return _ip; }
  [[nodiscard]] std::int32_t port() const { return _port; }
  void set_ip(std::string ip) { _ip = std::move(ip); }
  void set_port(std::int32_t port) { _port = port; }

  // The file's settings, or the defaults with a logged error when the file is
  // missing, unreadable or invalid.
  static Settings Load(const std::filesystem::path& file);
  // Parses the JSON text; on failure returns nothing and says why in error.
  static std::optional<Settings> Parse(std::string_view json, std::string& error);
  // Empty when the values can be used, else why not.
  [[nodiscard]] std::string Validate() const;

 private:
  std::string _ip = kDefaultIp;
  std::int32_t _port = kDefaultPort;
};

}  // namespace Sarnelle
