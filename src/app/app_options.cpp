/*
 * Turns the command line, an optional JSON settings file and built-in defaults into one
 * AppOptions, and builds the services of a separate profile. ParseAppOptions drives the rest:
 * CLI11 fills plain strings and flags, then the settings file is read, and --server, --lang and
 * --size are checked by their own parsers. The order matters, as a later source overwrites an
 * earlier one. The parsers report trouble through their return value and print nothing;
 * ParseAppOptions alone writes to stderr and sets the exit code.
 */
#include "app/app_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/preferences.h"
#include "engine/secret_store.h"
#include "engine/system_services.h"

namespace {

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, and char may be signed, hence the
  // cast to unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Splits at the first lowercase x, so "1280x720" gives 1280 and 720, while "1280x720x2" fails
// because "720x2" is not a number to its end. On false, w and h may already have been changed.
bool ParseSize(const std::string& text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  auto num = [](std::string_view s, int& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops quietly at the first character it can't use; comparing p with the end is
    // what rejects trailing text such as "720px".
    return ec == std::errc() && p == s.data() + s.size() && v >= 320 && v <= 8192;
  };
  const std::string_view t(text);
  return num(t.substr(0, x), w) && num(t.substr(x + 1), h);
}

}  // namespace

std::string ParseServerAddress(const std::string& text, Sarnelle::Settings& out) {
  std::string host, port;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
      return "\"" + text + "\" is not [ADDRESS]:PORT";
    // For "[::1]:5555", close is 4: the host is the 3 characters from index 1, the port starts at
    // index 6.
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return "\"" + text + "\" is not HOST:PORT";
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  // Only numeric addresses are accepted, so this one name is translated by hand; no lookup takes
  // place.
  if (host == "localhost") host = "127.0.0.1";
  int value = 0;
  auto [p, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (port.empty() || ec != std::errc() || p != port.data() + port.size()) return "\"" + port + "\" is not a port";
  Sarnelle::Settings settings(host, value);
  if (std::string why = settings.Validate(); !why.empty()) return why;
  // Reached only once everything has passed, so a failed parse leaves the caller's settings as
  // they were.
  out = settings;
  return {};
}

std::optional<int> ParseLanguage(const std::string& text) {
  int value = -1;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text that is a number to its end is settled here: "8" gives 8, "9" gives nullopt. Anything
  // else, "12a" or empty text included, goes on to the names.
  if (!text.empty() && ec == std::errc() && p == text.data() + text.size())
    return value >= 0 && value <= 8 ? std::optional<int>(value) : std::nullopt;
  struct Name {
    const char* name;
    const char* code;
    int id;
  };
  static constexpr Name kNames[] = {
      {"english", "en", 0}, {"persian", "fa", 1}, {"russian", "ru", 2}, {"arabic", "ar", 3},  {"spanish", "es", 4},
      {"french", "fr", 5},  {"italian", "it", 6}, {"german", "de", 7},  {"chinese", "zh", 8},
  };
  const std::string l = Lower(text);
  for (const Name& n : kNames)
    if (l == n.name || l == n.code) return n.id;
  return std::nullopt;
}

// The same text is parsed twice, once for the network settings and once for the two link keys. An
// error in a link comes after options.server has been set, so on failure the caller should drop
// the options, as ParseAppOptions does.
std::string ReadAppSettings(const std::filesystem::path& file, AppOptions& options) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot read " + file.string();
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  auto net = Sarnelle::Settings::Parse(text.str(), error);
  if (!net) return file.string() + ": " + error;
  options.server = *net;
  const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  for (auto [key, target] : {std::pair<const char*, std::string*>{"supportGroupLink", &options.supportGroupLink},
                             std::pair<const char*, std::string*>{"downloadSource", &options.downloadSource}}) {
    const auto it = doc.find(key);
    // An absent key keeps the value already in options; a key holding an empty text overwrites it.
    if (it == doc.end()) continue;
    if (!it->is_string()) return file.string() + ": \"" + key + "\" must be a text";
    const std::string value = it->get<std::string>();
    if (!value.empty() && !Engine::IsOpenableUrl(value))
      return file.string() + ": \"" + key + "\" must be an http or https address";
    *target = value;
  }
  return {};
}

std::optional<AppOptions> ParseAppOptions(int argc, const char* const* argv, int& exitCode) {
  AppOptions o;
  CLI::App cli{"basefront: the game client"};
  std::string server, settingsFile, language, size, screenshot, profile;
  cli.add_option("--server", server, "Game server as HOST:PORT (numeric address)");
  cli.add_option("--settings", settingsFile, "Settings file (JSON: ip, port, supportGroupLink, downloadSource)");
  cli.add_option("--lang", language, "Language: number 0-8 or name (english, persian, chinese, ...); stored");
  cli.add_option("--prefs-dir", profile, "Keep preferences, password and device id under this directory");
  cli.add_option("--size", size, "Window or screenshot size, WxH")->default_str("1280x720");
  cli.add_option("--screenshot", screenshot, "Draw offscreen and save a PNG of the screen, then exit");
  cli.add_option("--after", o.after, "Seconds before the screenshot")
      ->check(CLI::Range(0.0, 600.0))
      ->capture_default_str();
  cli.add_flag("--headless", o.headless, "No window and no drawing (tests, servers)");
  cli.add_flag("--exit-after-login", o.exitAfterLogin, "Exit with 0 once the game scene has synced");
  cli.add_flag("--check-layout", o.checkLayout,
               "With --exit-after-login: check that every text and button on the screen fits, exit with 4 if not");
  cli.add_option("--timeout", o.timeout, "Exit with 3 after this many seconds (0: never)")
      ->check(CLI::Range(0.0, 86400.0));
  cli.add_flag("--verbose,-v", o.verbose, "Log debug lines too");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    exitCode = cli.exit(e);
    // CLI11 prints the message and returns 0 for --help, which stays 0; its various error codes
    // all become 2.
    if (exitCode != 0) exitCode = 2;
    return std::nullopt;
  }
  auto fail = [&](const std::string& why) {
    std::cerr << "basefront: " << why << "\n";
    exitCode = 2;
    return std::nullopt;
  };

  // Made absolute at once, so a later change of working directory can't move the profile.
  if (!profile.empty()) o.profileDir = std::filesystem::absolute(profile);
  std::filesystem::path file = settingsFile;
  // A file named with --settings must be readable or the start fails; the profile's settings.json
  // is used only if it exists. The error_code overload keeps a failed lookup from throwing, and it
  // then counts as no file.
  if (file.empty()) {
    const auto candidate = Engine::ConfigDirectory(o.profileDir) / "settings.json";
    std::error_code ec;
    if (std::filesystem::exists(candidate, ec)) file = candidate;
  }
  if (!file.empty())
    if (std::string why = ReadAppSettings(file, o); !why.empty()) return fail(why);
  // Comes after the settings file so that the command line wins.
  if (!server.empty())
    if (std::string why = ParseServerAddress(server, o.server); !why.empty()) return fail("--server: " + why);
  if (!language.empty()) {
    o.language = ParseLanguage(language);
    if (!o.language) return fail("--lang: \"" + language + "\" names no language");
  }
  // Without --size the text is empty and AppOptions' own 1280 by 720 stands; the default given to
  // CLI11 is only for the help text.
  if (!size.empty() && !ParseSize(size, o.width, o.height)) return fail("--size: \"" + size + "\" is not WxH");
  if (!screenshot.empty()) {
    if (o.headless) return fail("--screenshot draws; it cannot go with --headless");
    o.screenshot = screenshot;
  }
  exitCode = 0;
  return o;
}

Engine::Services MakeProfileServices(const std::filesystem::path& dir) {
  Engine::Services s;
  s.directory = dir;
  Engine::EnsurePrivateDirectory(dir);
  s.preferences = std::make_unique<Engine::FilePreferences>(dir);
  s.secrets = std::make_unique<Engine::FileSecretStore>(dir);
  s.urls = std::make_unique<Engine::SystemUrlOpener>();
  // No machine id: the profile's own random id, kept in DIR/device_id.
  s.deviceId = Engine::DeviceIdentifier(dir, dir / ".no-machine-id");
  s.language = Engine::SystemLanguage();
  return s;
}
