/*
 * Starts request packets and hands finished ones to the stored sink or, without one, to the
 * network, logging each by name.
 */
#include "shell/request_outbox.h"

#include <cassert>
#include <span>
#include <utility>

#include <spdlog/spdlog.h>

#include "net/packet.h"
#include "net/sender.h"

namespace {

// The id the body starts with, read before the network framing goes in front.
std::int32_t RequestIdOf(const Sarnelle::Packet& packet) {
  const std::span<const std::uint8_t> bytes = packet.Bytes();
  if (bytes.size() < 4) return 0;
  std::uint32_t value = 0;
  // Lowest byte first: 03 00 00 00 folds from the top down to 3, BUILD.
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[static_cast<std::size_t>(i)];
  return static_cast<std::int32_t>(value);
}

}  // namespace

Sarnelle::Packet RequestOutbox::Begin(RequestsID id) {
  Sarnelle::Packet packet;
  packet.Write(ToInt(id));
  return packet;
}

void RequestOutbox::SetSink(PacketSink sink) { sink_ = std::move(sink); }

void RequestOutbox::SetBodySink(BodySink sink) {
  // An empty sink must not be wrapped: the lambda would make sink_ non-empty, and Send would call
  // an empty function.
  if (!sink) {
    sink_ = nullptr;
    return;
  }
  sink_ = [body = std::move(sink)](Sarnelle::Packet& packet) { body(packet.ToArray()); };
}

void RequestOutbox::Send(Sarnelle::Packet& packet) const {
  const std::int32_t id = RequestIdOf(packet);
  const std::string_view name = RequestName(id);
  assert(!name.empty() && "a request starts with its request id");
  if (sink_) {
    sink_(packet);
  } else {
    Sarnelle::Sender::TCP_Send(packet);
  }
  // Without a name, which the assert stops in debug builds, the number is logged.
  if (name.empty()) {
    spdlog::debug("Sent request {}", id);
  } else {
    spdlog::debug("Sent {}", name);
  }
}
