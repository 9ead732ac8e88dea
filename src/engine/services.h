#pragma once
// Services: what the game asks of the machine besides drawing and input,
// gathered so tests can replace all of it at once.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/preferences.h"
#include "engine/secret_store.h"
#include "engine/system_services.h"

namespace Engine {

struct Services {
  std::unique_ptr<Preferences> preferences;
  std::unique_ptr<SecretStore> secrets;
  std::unique_ptr<UrlOpener> urls;
  std::string deviceId;
  std::string language = "en";
  std::filesystem::path directory;  // empty for memory services
};

// Files under ConfigDirectory(profileDir), the Secret Service when one
// answers, xdg-open, the machine's language.
Services MakeDesktopServices(const std::optional<std::filesystem::path>& profileDir = std::nullopt);
// Everything in memory; a fixed device id; URLs recorded.
Services MakeMemoryServices(std::string language = "en");

}  // namespace Engine
