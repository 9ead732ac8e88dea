#include "world/world_requests.h"

#include <spdlog/spdlog.h>

#include "net/packet.h"
#include "net/sender.h"

namespace {
WorldRequests::Sink& SinkSlot() {
  static WorldRequests::Sink sink;
  return sink;
}
}  // namespace

void WorldRequests::SetSink(Sink sink) { SinkSlot() = std::move(sink); }

void WorldRequests::Send(Sarnelle::Packet& packet) {
  if (SinkSlot()) {
    SinkSlot()(packet);
    return;
  }
  Sarnelle::Sender::TCP_Send(packet);
}

void WorldRequests::Replace(std::int64_t databaseID, std::int32_t x, std::int32_t y, std::int32_t layout) {
  Sarnelle::Packet packet;
  packet.Write(ToInt(RequestsID::REPLACE));
  packet.Write(databaseID);
  packet.Write(x);
  packet.Write(y);
  packet.Write(layout);
  Send(packet);
  spdlog::debug("Sent REPLACE of {} to ({}, {}) on layout {}", databaseID, x, y, layout);
}

void WorldRequests::Collect(std::int64_t databaseID) {
  ByDatabaseId(RequestsID::COLLECT, databaseID);
}

void WorldRequests::ByDatabaseId(RequestsID id, std::int64_t databaseID) {
  Sarnelle::Packet packet;
  packet.Write(ToInt(id));
  packet.Write(databaseID);
  Send(packet);
  spdlog::debug("Sent {} of {}", RequestName(ToInt(id)), databaseID);
}
