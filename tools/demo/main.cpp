// basefront-demo: the network package's sample against a server.
//
//   basefront-demo [--server IP:PORT] [--seconds N]
//
// Connects (127.0.0.1:5555 by default), says hello, logs what the sample logs and exits
// after N seconds (10 by default) or once the connection is lost.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "demo.h"

namespace {

// Splits at the last colon, so "[::1]:5555" gives ip "::1" and port 5555. On false, ip may already
// be overwritten; main then exits.
bool ParseServer(const std::string& text, std::string& ip, int& port) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  ip = text.substr(0, colon);
  if (ip.size() > 2 && ip.front() == '[' && ip.back() == ']') ip = ip.substr(1, ip.size() - 2);
  char* end = nullptr;
  // An empty port parses as 0 and an overflowing one as the largest long, so the range check
  // refuses both; trailing text leaves end short of the terminator.
  const long value = std::strtol(text.c_str() + colon + 1, &end, 10);
  if (*end != '\0' || value < 1 || value > 65535) return false;
  port = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string ip = "127.0.0.1";
  int port = 5555;
  double seconds = 10.0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A missing or malformed value fails the condition and falls through to the usage text.
    if (arg == "--server" && i + 1 < argc && ParseServer(argv[i + 1], ip, port)) {
      ++i;
    } else if (arg == "--seconds" && i + 1 < argc && std::atof(argv[i + 1]) > 0.0) {
      seconds = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--server IP:PORT] [--seconds N]\n", argv[0]);
      return 2;
    }
  }
  char host[256] = {};
  // The zeroed last byte keeps a truncated name terminated.
  if (gethostname(host, sizeof host - 1) != 0) std::strcpy(host, "this machine");

  Sarnelle::Client::SetInstanceSettings(Sarnelle::Settings(ip, port));
  std::atomic<bool> lost{false};
  const auto id = Sarnelle::OnDisconnectedFromServer.Subscribe([&lost] { lost = true; });
  {
    // The inner scope destroys demo before DestroyInstance runs on the client it was given.
    Sarnelle::Demo demo(Sarnelle::Client::instance(), Sarnelle::detail::globalEvents, host);
    demo.Start();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The steady clock keeps the run length independent of changes to the system time.
    while (!lost && std::chrono::steady_clock::now() < end) {
      Sarnelle::Threading::UpdateMain();
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    Sarnelle::Threading::UpdateMain();
  }
  // The handler holds a reference to the local lost, so it is removed before main returns.
  Sarnelle::OnDisconnectedFromServer.Unsubscribe(id);
  Sarnelle::Client::DestroyInstance();
  return 0;
}
