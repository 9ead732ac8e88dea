/*
 * Derives a stable device id and a language code from the machine, and hands checked web addresses
 * to the desktop. The id falls through three sources: the hashed machine id, an id kept on disk,
 * then fresh random bytes. Both URL openers share one check, so a recording run refuses the same
 * addresses as a real one.
 */
#include "engine/system_services.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/log.h"
#include "engine/preferences.h"

extern char** environ;

namespace Engine {

namespace {

std::string Hex(const unsigned char* data, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    // High half first, so the byte 0xAF becomes "af".
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
  }
  return out;
}

std::string Sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // SHA-256 sets len to 32, which gives 64 hex digits.
  EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr);
  return Hex(digest, len);
}

// Reads the first line only. A missing file and a blank line both give "", which LooksLikeId then
// rejects.
std::string ReadTrimmed(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return {};
  std::string s;
  std::getline(in, s);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

bool LooksLikeId(const std::string& s) {
  // The range admits both the 64 digits written below and the 32 of a usual machine id.
  if (s.size() < 16 || s.size() > 128) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::string DeviceIdentifier(const std::filesystem::path& dir, const std::filesystem::path& machineIdFile) {
  std::string machine = ReadTrimmed(machineIdFile);
  if (LooksLikeId(machine)) return Sha256Hex("basefront-device-id:" + machine);
  const auto file = dir / "device_id";
  std::string kept = ReadTrimmed(file);
  // Returned without hashing: a kept id was random to begin with and reveals nothing of the
  // machine.
  if (LooksLikeId(kept)) return kept;
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    Log::Error("no random source for a device id");
    // This last resort is the same for the same directory path, and is not written to disk.
    return Sha256Hex("basefront-device-id:" + dir.string());
  }
  std::string id = Hex(bytes, sizeof bytes);
  // The directory must exist before the write. If either step fails, the id still serves for this
  // run.
  if (!EnsurePrivateDirectory(dir) || !WriteFileAtomically(file, id + "\n", 0600))
    Log::Warn("the device id could not be kept; it will change on the next start");
  return id;
}

std::string LanguageOfLocale(const std::string& locale) {
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return "en";
  std::string code;
  for (char c : locale) {
    // Stops at the first character that is not a letter, so "fa_IR.UTF-8" gives "fa".
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return code.size() >= 2 && code.size() <= 3 ? code : "en";
}

std::string SystemLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // The first variable that is not empty decides alone: LC_ALL=C gives "en" even when LANG names
    // another language.
    if (v && *v) return LanguageOfLocale(v);
  }
  return "en";
}

bool IsOpenableUrl(const std::string& url) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string head = lower(url.substr(0, 8));
  std::size_t rest;
  if (head.rfind("https://", 0) == 0) rest = 8;
  else if (head.rfind("http://", 0) == 0) rest = 7;
  else return false;
  if (url.size() <= rest || url.size() > 4096) return false;
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    // Shuts out spaces, control characters, DEL and bytes beyond ASCII.
    if (u <= 0x20 || u >= 0x7F) return false;
  }
  return true;
}

bool SystemUrlOpener::Open(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Error("refused to open an address that is not a plain http(s) URL");
    return false;
  }
  // The argument array needs writable strings, hence the local copies.
  std::string prog = "xdg-open";
  std::string arg = url;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Error("could not start xdg-open (error {})", rc);
    return false;
  }
  // Reap it in the background so it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
}

bool RecordingUrlOpener::Open(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Error("refused to open an address that is not a plain http(s) URL");
    return false;
  }
  opened.push_back(url);
  return true;
}

}  // namespace Engine
