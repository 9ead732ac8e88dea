#include "engine/secret_store.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/preferences.h"

#ifdef BASEFRONT_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace Engine {

std::optional<std::string> MemorySecretStore::Get(const std::string& key) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool MemorySecretStore::Set(const std::string& key, const std::string& value) {
  values_[key] = value;
  return true;
}

// A missing key counts as success, as in the other stores.
bool MemorySecretStore::Delete(const std::string& key) {
  values_.erase(key);
  return true;
}

// Only builds the path. The directory is not touched until the first Save.
FileSecretStore::FileSecretStore(std::filesystem::path directory) : file_(std::move(directory) / "secrets.json") {}

std::map<std::string, std::string> FileSecretStore::Load() const {
  std::map<std::string, std::string> out;
  std::ifstream in(file_);
  if (!in) return out;
  struct stat st {};
  // The mask picks the permission bits of group and others: 0644 leaves 044 and triggers the
  // repair, 0600 leaves 0.
  if (::stat(file_.c_str(), &st) == 0 && (st.st_mode & 0077) != 0) {
    Log::Warn("secret file {} was readable by others; its mode is set back to 0600", file_.string());
    ::chmod(file_.c_str(), 0600);
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // The false turns exceptions off, so broken text comes back as a discarded value that the next
  // test catches.
  auto json = nlohmann::json::parse(ss.str(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    Log::Error("secret file {} does not parse; it is ignored", file_.string());
    return out;
  }
  // Other value types are skipped, because get<std::string> would throw on a number or an object.
  for (auto& [k, v] : json.items())
    if (v.is_string()) out[k] = v.get<std::string>();
  return out;
}

bool FileSecretStore::Save(const std::map<std::string, std::string>& values) {
  if (!EnsurePrivateDirectory(file_.parent_path())) return false;
  // Must start as an object: a default json value is null, so an empty map would be written as
  // "null", which Load rejects.
  nlohmann::json json = nlohmann::json::object();
  for (auto& [k, v] : values) json[k] = v;
  // With the replace handler, bytes that are not valid UTF-8 turn into U+FFFD; the default handler
  // would throw. The mode matches what Load checks for.
  return WriteFileAtomically(file_, json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), 0600);
}

std::optional<std::string> FileSecretStore::Get(const std::string& key) {
  auto values = Load();
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

bool FileSecretStore::Set(const std::string& key, const std::string& value) {
  // The whole map is read first because Save replaces the file; without this the other keys would
  // be lost.
  auto values = Load();
  values[key] = value;
  if (!Save(values)) {
    Log::Error("could not store the secret '{}'", key);
    return false;
  }
  return true;
}

bool FileSecretStore::Delete(const std::string& key) {
  auto values = Load();
  // Nothing erased means nothing to write, so the cleanup in FallbackSecretStore::Set does not
  // create a file.
  if (!values.erase(key)) return true;
  return Save(values);
}

#ifdef BASEFRONT_HAVE_LIBSECRET
namespace {

const SecretSchema* Schema() {
  static const SecretSchema schema = {"org.basefront.Secret",
                                      SECRET_SCHEMA_NONE,
                                      {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

class SystemSecretStore final : public SecretStore {
 public:
  explicit SystemSecretStore(std::string app) : app_(std::move(app)) {}
  std::optional<std::string> Get(const std::string& key) override {
    GError* error = nullptr;
    // The attributes are name and value pairs ended by a null. Application and key together
    // identify an item.
    gchar* value = secret_password_lookup_sync(Schema(), nullptr, &error, "application", app_.c_str(), "key",
                                               key.c_str(), nullptr);
    if (error) {
      Log::Error("Secret Service lookup of '{}' failed: {}", key, error->message);
      g_error_free(error);
      return std::nullopt;
    }
    // Null without an error means that no such secret exists, so nothing is logged.
    if (!value) return std::nullopt;
    // Copied before the buffer is released, as secret_password_free wipes it.
    std::string out(value);
    secret_password_free(value);
    return out;
  }
  bool Set(const std::string& key, const std::string& value) override {
    GError* error = nullptr;
    // The label is for people browsing the keyring; lookups go by the attributes.
    std::string label = app_ + " " + key;
    gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr,
                                             &error, "application", app_.c_str(), "key", key.c_str(), nullptr);
    if (error) {
      Log::Error("Secret Service could not store '{}': {}", key, error->message);
      g_error_free(error);
      return false;
    }
    return ok != FALSE;
  }
  bool Delete(const std::string& key) override {
    GError* error = nullptr;
    // The result is ignored because it is also false when nothing matched. Only an error counts as
    // failure.
    secret_password_clear_sync(Schema(), nullptr, &error, "application", app_.c_str(), "key", key.c_str(), nullptr);
    if (error) {
      Log::Error("Secret Service could not delete '{}': {}", key, error->message);
      g_error_free(error);
      return false;
    }
    return true;
  }
  std::string kind() const override { return "secret-service"; }

 private:
  std::string app_;
};

}  // namespace
#endif

// Null tells MakeSecretStore to use the file store alone.
std::unique_ptr<SecretStore> MakeSystemSecretStore(const std::string& application) {
#ifdef BASEFRONT_HAVE_LIBSECRET
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus) return nullptr;
  GError* error = nullptr;
  // A trial connection only. The reference is dropped again below, and the store's own calls name
  // no service object.
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  if (error || !service) {
    if (error) {
      Log::Info("no Secret Service answers ({}); secrets go to a private file", error->message);
      g_error_free(error);
    }
    return nullptr;
  }
  g_object_unref(service);
  return std::make_unique<SystemSecretStore>(application);
#else
  (void)application;
  return nullptr;
#endif
}

namespace {
// The Secret Service first; when a call fails (the service went away, a
// locked keyring), the private file, so a password is never lost.
class FallbackSecretStore final : public SecretStore {
 public:
  // Takes ownership of both stores; neither may be null, since the methods use them unchecked.
  FallbackSecretStore(std::unique_ptr<SecretStore> first, std::unique_ptr<SecretStore> second)
      : first_(std::move(first)), second_(std::move(second)) {}
  std::optional<std::string> Get(const std::string& key) override {
    // An empty result may mean a missing key or a failed call; both lead to the file.
    if (auto v = first_->Get(key)) return v;
    return second_->Get(key);
  }
  bool Set(const std::string& key, const std::string& value) override {
    if (first_->Set(key, value)) {
      second_->Delete(key);  // no stale copy behind
      return true;
    }
    Log::Warn("the secret '{}' goes to the private file instead", key);
    return second_->Set(key, value);
  }
  bool Delete(const std::string& key) override {
    // Both calls run before the results are combined. Written as one && expression, a failure of
    // the first would skip the second and leave the file's copy for Get to find.
    bool a = first_->Delete(key);
    bool b = second_->Delete(key);
    return a && b;
  }
  std::string kind() const override { return first_->kind(); }

 private:
  std::unique_ptr<SecretStore> first_, second_;
};
}  // namespace

// Never returns null. The variable switches the service off with any value but "0" or an empty
// one, so even "no" disables it.
std::unique_ptr<SecretStore> MakeSecretStore(const std::filesystem::path& directory, const std::string& application) {
  const char* off = std::getenv("BASEFRONT_NO_SECRET_SERVICE");
  if (!(off && *off && std::string(off) != "0"))
    if (auto system = MakeSystemSecretStore(application))
      return std::make_unique<FallbackSecretStore>(std::move(system), std::make_unique<FileSecretStore>(directory));
  return std::make_unique<FileSecretStore>(directory);
}

}  // namespace Engine
