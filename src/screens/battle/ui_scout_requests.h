#pragma once
// The requests of the opponent search and the battle reports window, each
// a CUSTOM frame whose body is the request id and its fields in wire order:
//   BATTLEFIND (11)     nothing
//   BATTLEREPORTS (51)  nothing
//   BATTLEREPORT (52)   int64 report id
// They go to the game's network client through Sarnelle::Sender::TCP_Send,
// or to a sink that a test sets to read the bytes instead. The scout and
// replay view sends nothing. Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

class ScoutRequests {
 public:
  using Sink = std::function<void(const std::vector<std::uint8_t>& body)>;

  ScoutRequests() = delete;

  static void Find();
  static void Reports();
  static void Report(std::int64_t id);

  // Empty sink: frames go to the network client.
  static void SetSink(Sink sink);
};
