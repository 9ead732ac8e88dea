// basefront-devserver: the development server on loopback (or another
// address), until interrupted. Prints the chosen port on stdout.

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>

#include <spdlog/spdlog.h>

#include "devserver/dev_server.h"

// Parses the options into locals, blocks the stop signals, and only then builds the server, whose
// own I/O thread does the work while this one sleeps in sigwait. Returns 0 after a signal and 1
// when an exception reaches the catch.
int main(int argc, char** argv) {
  CLI::App cli{"Development game server"};
  std::string host = "127.0.0.1";
  int port = 0;
  std::string database;
  cli.add_option("--host", host, "Numeric address to listen on")->capture_default_str();
  cli.add_option("--port", port, "Port for TCP and UDP; 0 picks a free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  int startTownHall = 1;
  cli.add_option("--start-townhall", startTownHall,
                 "Town-hall level of new accounts' bases (1 to 15): above 1, every building of that level, "
                 "full storages, army and spells")
      ->check(CLI::Range(1, 15))
      ->capture_default_str();
  int clanHelpers = 0;
  cli.add_option("--clan-helpers", clanHelpers,
                 "Made-up members every new clan starts with (0 to 49), so that fewer players can start a war")
      ->check(CLI::Range(0, 49))
      ->capture_default_str();
  int warDayMinutes = 0;
  cli.add_option("--war-day-minutes", warDayMinutes,
                 "Minutes each day of a clan war (preparation, battle) lasts; 0: 24 hours")
      ->check(CLI::Range(0, 1440))
      ->capture_default_str();
  cli.add_option("--db", database,
                 "SQLite file that keeps accounts, bases, clans, chats, reports and wars across restarts; "
                 "without it the state lives in memory");
  // On --help or a bad option this macro returns from main itself, so no server is built.
  CLI11_PARSE(cli, argc, argv);

  // Blocked before the server's thread starts, so only sigwait sees them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Threads created later inherit this mask; without it, SIGINT's default action would end the
  // process before Stop() runs.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    DevServer::Server::Options options;
    options.host = host;
    // The range check on --port keeps this cast exact: 70000 would otherwise wrap to 4464.
    options.port = static_cast<std::uint16_t>(port);
    options.startTownHall = startTownHall;
    options.clanHelpers = clanHelpers;
    options.warDayMinutes = warDayMinutes;
    options.database = database;
    DevServer::Server server(options);
    // endl flushes, so a program reading the port through a pipe gets it at once.
    std::cout << server.port() << std::endl;
    int received = 0;
    // A signal that came during start-up is still pending and is taken here.
    sigwait(&signals, &received);
    // Goes to stderr so that stdout carries just the port.
    std::fprintf(stderr, "basefront-devserver: stopping\n");
    server.Stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "basefront-devserver: %s\n", e.what());
    return 1;
  }
  return 0;
}
