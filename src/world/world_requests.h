#pragma once
// The requests the base world writes: REPLACE, COLLECT, and the one-field
// requests of the options bar (UPGRADE for removing an obstacle,
// INSTANTBUILD, BOOST). Each packet is the request id and its fields, in
// wire order, handed to Sarnelle::Sender::TCP_Send; tests may take the
// packets instead through SetSink. Main thread only.

#include <cstdint>
#include <functional>

#include "shell/requests_id.h"

namespace Sarnelle {
class Packet;
}

class WorldRequests {
 public:
  using Sink = std::function<void(Sarnelle::Packet&)>;

  WorldRequests() = delete;

  // REPLACE: databaseID int64, x int32, y int32, layout int32 (2 on the war layout, else 1).
  static void Replace(std::int64_t databaseID, std::int32_t x, std::int32_t y, std::int32_t layout);
  // COLLECT: databaseID int64.
  static void Collect(std::int64_t databaseID);
  // UPGRADE, INSTANTBUILD or BOOST: databaseID int64.
  static void ByDatabaseId(RequestsID id, std::int64_t databaseID);

  // Empty sink: packets go to the game's network client.
  static void SetSink(Sink sink);

 private:
  static void Send(Sarnelle::Packet& packet);
};
