#pragma once
// Start here: the executable's options and the services it runs on.
//
//   basefront [--server HOST:PORT] [--settings FILE] [--lang LANG]
//             [--prefs-dir DIR] [--size WxH]
//             [--screenshot FILE [--after SECONDS]] [--headless]
//             [--exit-after-login [--check-layout]] [--timeout SECONDS]
//             [--verbose]
//
// The server comes from, in rising order: the defaults (127.0.0.1:5555),
// the settings file (--settings, else settings.json in the profile
// directory when there is one), --server. The settings file is the network
// client's JSON ({"ip": "203.0.113.7", "port": 5555}) and may also hold
// "supportGroupLink" and "downloadSource" (the addresses the message boxes
// name; http or https only).
//
// --prefs-dir keeps a separate profile: preferences, the password file and
// the device id all live under DIR (the desktop's Secret Service and the
// machine id are not used), so two clients on one machine are two players.
//
// Errors: bad options are reported on stderr with exit code 2; nothing is
// started. Main thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/services.h"
#include "net/settings.h"

struct AppOptions {
  Sarnelle::Settings server;
  std::string supportGroupLink;
  std::string downloadSource;
  std::optional<int> language;  // a Language::LanguageID value
  std::optional<std::filesystem::path> profileDir;
  int width = 1280, height = 720;
  std::optional<std::filesystem::path> screenshot;
  double after = 3.0;  // seconds before the screenshot
  bool headless = false;
  bool exitAfterLogin = false;
  bool checkLayout = false;  // the layout check on the synced screen before exiting
  double timeout = 0.0;      // 0: none
  bool verbose = false;
};

// Parses the command line and reads the settings file. On failure (or
// --help) returns nullopt with the exit code in `exitCode` and the message
// already printed.
std::optional<AppOptions> ParseAppOptions(int argc, const char* const* argv, int& exitCode);

// "HOST:PORT" with a numeric IPv4 address (or [IPv6]:PORT); empty when it
// parses, else why not.
std::string ParseServerAddress(const std::string& text, Sarnelle::Settings& out);
// A language number (0 to 8) or name ("english", "persian", "fa", "zh",
// "Chinese", ...); nullopt when it names none.
std::optional<int> ParseLanguage(const std::string& text);
// Reads the extra keys of the settings file; empty on success, else why not.
std::string ReadAppSettings(const std::filesystem::path& file, AppOptions& options);

// The services of a separate profile kept entirely under `dir`.
Engine::Services MakeProfileServices(const std::filesystem::path& dir);
