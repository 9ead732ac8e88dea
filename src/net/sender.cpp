/*
 * Builds outgoing frames from the inside out: value and id first, then the type where it is still
 * lacking, and the length last. The typed sends go through SendTyped, which makes a temporary
 * packet that already starts with its type, and then through Send to the chosen channel. Packets
 * filled by the caller enter at TCP_Send or UDP_Send, which add the type CUSTOM. Both routes meet
 * in SendTCPData or SendUDPData, where the length is added and the client takes over.
 */
#include "net/sender.h"

#include <limits>
#include <stdexcept>

namespace Sarnelle {
namespace {

enum class Channel { Tcp, Udp };

// Calls the functions that add only the length. TCP_Send or UDP_Send would put CUSTOM in front of
// the type the packet already has.
void Send(Channel channel, Packet& packet, Client& client) {
  if (channel == Channel::Tcp) Sender::SendTCPData(packet, client);
  else Sender::SendUDPData(packet, client);
}

// Builds type, packet id and value, sends, and drops the packet (also when
// sending throws).
template <class Write>
void SendTyped(Channel channel, Packet::ID type, std::int32_t packetID, Client& client, Write&& write) {
  // Sending the int32 5 with id 7 gives type 13, id 7, value 5: 12 bytes, so the length says 12
  // and 16 bytes are handed to the channel.
  Packet packet(type);
  // Declared after the packet and therefore destroyed before it, so Dispose runs on a packet that
  // still exists.
  struct DisposeOnExit {
    Packet& p;
    ~DisposeOnExit() { p.Dispose(); }
  } dispose{packet};
  packet.Write(packetID);
  write(packet);
  Send(channel, packet, client);
}

void SendBytes(Channel channel, std::int32_t packetID, std::span<const std::uint8_t> data, Client& client) {
  // Tested before the cast below, which would turn a size of 2147483648 into a negative count. The
  // throw comes before a packet is built, so nothing is sent.
  if (data.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("byte array too long for a frame");
  SendTyped(channel, Packet::BYTES, packetID, client, [&](Packet& p) {
    // The raw Write adds no count, so it is written here. Three bytes give type, id, count 3 and
    // the bytes, 15 in all; an empty span gives a count of 0 with nothing after it.
    p.Write(static_cast<std::int32_t>(data.size()));
    p.Write(data);
  });
}

}  // namespace

void Sender::TCP_Send(Packet& packet, Client& client) {
  // Must come before the length, which has to count the type too. A request id and one int32 field
  // make 8 bytes, 12 with the type, and the length then says 12.
  packet.SetID(Packet::CUSTOM);
  SendTCPData(packet, client);
}

void Sender::SendTCPData(Packet& _packet, Client& client) {
  _packet.WriteLength();
  client.SendTcpData(_packet);
}

void Sender::UDP_Send(Packet& packet, Client& client) {
  packet.SetID(Packet::CUSTOM);
  SendUDPData(packet, client);
}

void Sender::SendUDPData(Packet& _packet, Client& client) {
  _packet.WriteLength();
  client.SendUdpData(_packet);
}

// Defines the same overloads for either channel. The lambdas may capture by reference because
// SendTyped runs them before it returns. The const char* overload is needed: without it a string
// literal would pick the bool overload, since pointer to bool is a built-in conversion and
// string_view a user-defined one. A null pointer sends nothing, while an empty string sends a
// STRING frame with count 0.
#define SARNELLE_TYPED_SENDS(NAME, CHANNEL)                                                      \
  void Sender::NAME(std::int32_t packetID, Client& client) {                                     \
    SendTyped(CHANNEL, Packet::NULL_, packetID, client, [](Packet&) {});                         \
  }                                                                                              \
  void Sender::NAME(std::int32_t packetID, std::string_view data, Client& client) {              \
    SendTyped(CHANNEL, Packet::STRING, packetID, client, [&](Packet& p) { p.Write(data); });     \
  }                                                                                              \
  void Sender::NAME(std::int32_t packetID, const char* data, Client& client) {                   \
    if (data) NAME(packetID, std::string_view(data), client);                                    \
  }                                                                                              \
  void Sender::NAME(std::int32_t packetID, std::span<const std::uint8_t> data, Client& client) { \
    SendBytes(CHANNEL, packetID, data, client);                                                  \
  }                                                                                              \
  void Sender::NAME(std::int32_t packetID, std::uint8_t data, Client& client) {                  \
    SendTyped(CHANNEL, Packet::BYTE, packetID, client, [&](Packet& p) { p.Write(data); });       \
  }                                                                                              \
  void Sender::NAME(std::int32_t packetID, std::int32_t data, Client& client) {                  \
    SendTyped(CHANNEL, Packet::INTEGER, packetID, client, [&](Packet& p) { p.Write(data); });    \
  }                                                                                              \
  void Sender::NAME(std::int32_t packetID, bool data, Client& client) {                          \
    SendTyped(CHANNEL, Packet::BOOLEAN, packetID, client, [&](Packet& p) { p.Write(data); });    \
  }                                                                                              \
  void Sender::NAME(std::int32_t packetID, float data, Client& client) {                         \
    SendTyped(CHANNEL, Packet::FLOAT, packetID, client, [&](Packet& p) { p.Write(data); });      \
  }                                                                                              \
  void Sender::NAME(std::int32_t packetID, std::int16_t data, Client& client) {                  \
    SendTyped(CHANNEL, Packet::SHORT, packetID, client, [&](Packet& p) { p.Write(data); });      \
  }                                                                                              \
  void Sender::NAME(std::int32_t packetID, std::int64_t data, Client& client) {                  \
    SendTyped(CHANNEL, Packet::LONG, packetID, client, [&](Packet& p) { p.Write(data); });       \
  }                                                                                              \
  void Sender::NAME(std::int32_t packetID, const Vector3& data, Client& client) {                \
    SendTyped(CHANNEL, Packet::VECTOR3, packetID, client, [&](Packet& p) { p.Write(data); });    \
  }                                                                                              \
  void Sender::NAME(std::int32_t packetID, const Quaternion& data, Client& client) {             \
    SendTyped(CHANNEL, Packet::QUATERNION, packetID, client, [&](Packet& p) { p.Write(data); }); \
  }

// A new value type needs an overload in the macro and a declaration for both names in the header.
// The vector overloads are not made here; they are inline in the header and forward to the span
// ones.
SARNELLE_TYPED_SENDS(TCP_Send, Channel::Tcp)
SARNELLE_TYPED_SENDS(UDP_Send, Channel::Udp)

#undef SARNELLE_TYPED_SENDS

}  // namespace Sarnelle
