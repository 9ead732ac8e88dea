/*
 * Builds each request as one packet, its id first and then its fields, and passes it to a single
 * outbox shared by all the methods.
 */
#include "world/world_requests.h"

#include <utility>

#include "net/packet.h"
#include "shell/request_outbox.h"

namespace {
RequestOutbox& Outbox() {
  // Built on the first call and kept until the program exits, so a sink set once still applies to
  // later sends.
  static RequestOutbox outbox;
  return outbox;
}
}  // namespace

void WorldRequests::SetSink(Sink sink) { Outbox().SetSink(std::move(sink)); }

void WorldRequests::Send(Sarnelle::Packet& packet) { Outbox().Send(packet); }

void WorldRequests::Replace(std::int64_t databaseID, std::int32_t x, std::int32_t y, std::int32_t layout) {
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::REPLACE);
  packet.Write(databaseID);
  packet.Write(x);
  packet.Write(y);
  packet.Write(layout);
  Send(packet);
}

void WorldRequests::Collect(std::int64_t databaseID) { ByDatabaseId(RequestsID::COLLECT, databaseID); }

void WorldRequests::ByDatabaseId(RequestsID id, std::int64_t databaseID) {
  Sarnelle::Packet packet = RequestOutbox::Begin(id);
  packet.Write(databaseID);
  Send(packet);
}
