/*
 * Builds the two bundles of machine services: one backed by the user's disk and desktop, the other
 * held in memory.
 */
#include "engine/services.h"

namespace Engine {

Services MakeDesktopServices(const std::optional<std::filesystem::path>& profileDir) {
  Services s;
  s.directory = ConfigDirectory(profileDir);
  // The directory is made ready first, since the preferences, the secret store and the device id
  // are all given its path.
  EnsurePrivateDirectory(s.directory);
  s.preferences = std::make_unique<FilePreferences>(s.directory);
  s.secrets = MakeSecretStore(s.directory, "basefront");
  s.urls = std::make_unique<SystemUrlOpener>();
  s.deviceId = DeviceIdentifier(s.directory);
  s.language = SystemLanguage();
  return s;
}

Services MakeMemoryServices(std::string language) {
  Services s;
  s.preferences = std::make_unique<MemoryPreferences>();
  s.secrets = std::make_unique<MemorySecretStore>();
  s.urls = std::make_unique<RecordingUrlOpener>();
  s.deviceId = std::string(64, '0');
  s.language = std::move(language);
  return s;
}

}  // namespace Engine
