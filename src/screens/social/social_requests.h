#pragma once
// The one way out for the requests of the clan, chat and ranking screens.
// Each screen writes its packet (request id, then the fields in wire order)
// and hands it here; it goes to the game's network client through
// Sarnelle::Sender::TCP_Send, or to a sink that a test sets to read the
// bytes instead. Main thread only.

#include <functional>

namespace Sarnelle {
class Packet;
}

class SocialRequests {
 public:
  using Sink = std::function<void(Sarnelle::Packet&)>;

  SocialRequests() = delete;

  static void Send(Sarnelle::Packet& packet);
  // Empty sink: packets go to the network client.
  static void SetSink(Sink sink);
};
