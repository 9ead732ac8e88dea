#pragma once
// The one way out for the game's requests. A request body is its int32
// request id and then its fields in wire order; Begin starts one. Send hands
// the packet to the game's network client through Sarnelle::Sender::TCP_Send
// (which puts type CUSTOM and the length in front), or, when a test has set a
// sink, to that sink with the body untouched.
//
// Each sender keeps its own outbox, so a test that takes one screen's
// requests leaves the others on the network. Every send writes one debug line
// naming the request and nothing else: some requests carry the device id or
// an e-mail address. Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "shell/requests_id.h"

namespace Sarnelle {
class Packet;
}

class RequestOutbox {
 public:
  using PacketSink = std::function<void(Sarnelle::Packet&)>;
  using BodySink = std::function<void(const std::vector<std::uint8_t>& body)>;

  // A packet holding only the request id, ready for the fields.
  static Sarnelle::Packet Begin(RequestsID id);

  // Empty sink: packets go to the network client.
  void SetSink(PacketSink sink);
  // As SetSink, for tests that read the body bytes.
  void SetBodySink(BodySink sink);

  // The packet must start with its request id. Sent to the network, it is
  // framed in place; send it once.
  void Send(Sarnelle::Packet& packet) const;

 private:
  PacketSink sink_;
};
