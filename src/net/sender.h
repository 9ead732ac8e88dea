#pragma once
// Sarnelle::Sender: turns packets into frames and hands them to a client's
// channels (the game's client unless another is given). Main thread. Failures
// are logged by the channels; callers are not told.

#include "net/client.h"
#include "net/packet.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Sarnelle {

struct Sender {
  // The game's requests: request id and fields written, then type CUSTOM and
  // the length go in front. The packet is changed, not disposed; send it once.
  static void TCP_Send(Packet& packet, Client& client = Client::instance());
  // The type is already in front; puts the length in front and sends.
  static void SendTCPData(Packet& _packet, Client& client = Client::instance());
  static void UDP_Send(Packet& packet, Client& client = Client::instance());
  static void SendUDPData(Packet& _packet, Client& client = Client::instance());

  // Typed one-value frames: type, int32 packet id, value.
  static void TCP_Send(std::int32_t packetID, Client& client = Client::instance());  // NULL_
  static void TCP_Send(std::int32_t packetID, std::string_view data, Client& client = Client::instance());
  static void TCP_Send(std::int32_t packetID, const char* data, Client& client = Client::instance());  // null: nothing
  static void TCP_Send(std::int32_t packetID, std::span<const std::uint8_t> data, Client& client = Client::instance());
  static void TCP_Send(std::int32_t packetID, const std::vector<std::uint8_t>& data,
                       Client& client = Client::instance()) {
    TCP_Send(packetID, std::span<const std::uint8_t>(data), client);
  }
  static void TCP_Send(std::int32_t packetID, std::uint8_t data, Client& client = Client::instance());
  static void TCP_Send(std::int32_t packetID, std::int32_t data, Client& client = Client::instance());
  static void TCP_Send(std::int32_t packetID, bool data, Client& client = Client::instance());
  static void TCP_Send(std::int32_t packetID, float data, Client& client = Client::instance());
  static void TCP_Send(std::int32_t packetID, std::int16_t data, Client& client = Client::instance());
  static void TCP_Send(std::int32_t packetID, std::int64_t data, Client& client = Client::instance());
  static void TCP_Send(std::int32_t packetID, const Vector3& data, Client& client = Client::instance());
  static void TCP_Send(std::int32_t packetID, const Quaternion& data, Client& client = Client::instance());

  static void UDP_Send(std::int32_t packetID, Client& client = Client::instance());
  static void UDP_Send(std::int32_t packetID, std::string_view data, Client& client = Client::instance());
  static void UDP_Send(std::int32_t packetID, const char* data, Client& client = Client::instance());
  static void UDP_Send(std::int32_t packetID, std::span<const std::uint8_t> data, Client& client = Client::instance());
  static void UDP_Send(std::int32_t packetID, const std::vector<std::uint8_t>& data,
                       Client& client = Client::instance()) {
    UDP_Send(packetID, std::span<const std::uint8_t>(data), client);
  }
  static void UDP_Send(std::int32_t packetID, std::uint8_t data, Client& client = Client::instance());
  static void UDP_Send(std::int32_t packetID, std::int32_t data, Client& client = Client::instance());
  static void UDP_Send(std::int32_t packetID, bool data, Client& client = Client::instance());
  static void UDP_Send(std::int32_t packetID, float data, Client& client = Client::instance());
  static void UDP_Send(std::int32_t packetID, std::int16_t data, Client& client = Client::instance());
  static void UDP_Send(std::int32_t packetID, std::int64_t data, Client& client = Client::instance());
  static void UDP_Send(std::int32_t packetID, const Vector3& data, Client& client = Client::instance());
  static void UDP_Send(std::int32_t packetID, const Quaternion& data, Client& client = Client::instance());
};

}  // namespace Sarnelle
