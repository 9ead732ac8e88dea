/*
 * Routes both static calls to one function-local outbox, so a sink set by SetSink also governs
 * later Sends.
 */
#include "screens/social/social_requests.h"

#include <utility>

#include "net/packet.h"
#include "shell/request_outbox.h"

namespace {
RequestOutbox& Outbox() {
  static RequestOutbox outbox;
  return outbox;
}
}  // namespace

void SocialRequests::SetSink(Sink sink) { Outbox().SetSink(std::move(sink)); }

void SocialRequests::Send(Sarnelle::Packet& packet) { Outbox().Send(packet); }
