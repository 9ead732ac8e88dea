#include "screens/social/social_requests.h"

#include "net/packet.h"
#include "net/sender.h"

namespace {
SocialRequests::Sink& SinkSlot() {
  static SocialRequests::Sink sink;
  return sink;
}
}  // namespace

void SocialRequests::SetSink(Sink sink) { SinkSlot() = std::move(sink); }

void SocialRequests::Send(Sarnelle::Packet& packet) {
  if (SinkSlot()) {
    SinkSlot()(packet);
    return;
  }
  Sarnelle::Sender::TCP_Send(packet);
}
