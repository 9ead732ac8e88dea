/*
 * Reads the server's address and port from JSON and checks them. Load passes the whole file's text
 * to Parse, which overwrites a default Settings key by key and ends with Validate; a failure at
 * any step makes Load log the reason and return fresh defaults.
 */
#include "net/settings.h"

#include <asio/ip/address.hpp>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <fstream>
#include <sstream>

namespace Sarnelle {

std::string Settings::Validate() const {
  // The error_code overload reports a bad address without throwing; only the code matters here, so
  // a host name such as "localhost" is refused.
  std::error_code ec;
  (void)asio::ip::make_address(_ip, ec);
  if (ec) return "the address \"" + _ip + "\" is not a numeric IP address";
  if (_port < 1 || _port > 65535) return "the port " + std::to_string(_port) + " is not between 1 and 65535";
  return {};
}

std::optional<Settings> Settings::Parse(std::string_view json, std::string& error) {
  const auto doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    error = "the settings must be a JSON object";
    return std::nullopt;
  }
  Settings settings;
  if (const auto it = doc.find("ip"); it != doc.end()) {
    if (!it->is_string()) {
      error = "\"ip\" must be a text";
      return std::nullopt;
    }
    settings._ip = it->get<std::string>();
  }
  if (const auto it = doc.find("port"); it != doc.end()) {
    // The range is tested on 64 bits, before the narrowing to 32: 4294972851 is refused here,
    // where a plain cast would turn it into 5555.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 1 || it->get<std::int64_t>() > 65535) {
      error = "\"port\" must be a whole number from 1 to 65535";
      return std::nullopt;
    }
    settings._port = static_cast<std::int32_t>(it->get<std::int64_t>());
  }
  if (std::string why = settings.Validate(); !why.empty()) {
    error = std::move(why);
    return std::nullopt;
  }
  return settings;
}

Settings Settings::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    spdlog::error("Could not load the network settings from {}: the file cannot be read; using {}:{}", file.string(),
                  kDefaultIp, kDefaultPort);
    return Settings{};
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  if (auto settings = Parse(text.str(), error)) return *settings;
  spdlog::error("Could not load the network settings from {}: {}; using {}:{}", file.string(), error, kDefaultIp,
                kDefaultPort);
  // One bad key drops the good ones too: a wrong port also loses a valid ip from the same file.
  return Settings{};
}

}  // namespace Sarnelle
