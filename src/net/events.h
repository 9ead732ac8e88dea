#pragma once
// The fourteen events of the network client. Client raises them into the
// Events it was given; the game's client uses Sarnelle's global set.

#include "net/event.h"
#include "net/packet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Sarnelle {

struct Events {
  Event<> OnDisconnectedFromServer;        // the network I/O thread
  Event<bool> OnConnectingToServerResult;  // false: the caller of Connect; true: main thread
  Event<Packet&> OnPacketReceived;         // main thread; read position at the request id
  Event<std::int32_t> OnEmptyReceived;     // the rest: main thread, (packet id, value)
  Event<std::int32_t, const std::string&> OnStringReceived;
  Event<std::int32_t, std::int32_t> OnIntegerReceived;
  Event<std::int32_t, bool> OnBooleanReceived;
  Event<std::int32_t, float> OnFloatReceived;
  Event<std::int32_t, std::int16_t> OnShortReceived;
  Event<std::int32_t, std::int64_t> OnLongReceived;
  Event<std::int32_t, Vector3> OnVector3Received;
  Event<std::int32_t, Quaternion> OnQuaternionReceived;
  Event<std::int32_t, std::uint8_t> OnByteReceived;
  Event<std::int32_t, const std::vector<std::uint8_t>&> OnByteArrayReceived;

  void ClearAll() {
    OnDisconnectedFromServer.Clear();
    OnConnectingToServerResult.Clear();
    OnPacketReceived.Clear();
    OnEmptyReceived.Clear();
    OnStringReceived.Clear();
    OnIntegerReceived.Clear();
    OnBooleanReceived.Clear();
    OnFloatReceived.Clear();
    OnShortReceived.Clear();
    OnLongReceived.Clear();
    OnVector3Received.Clear();
    OnQuaternionReceived.Clear();
    OnByteReceived.Clear();
    OnByteArrayReceived.Clear();
  }
};

namespace detail {
// Constant-initialised, so subscribing from another file's static
// initialiser is safe.
inline constinit Events globalEvents{};
}  // namespace detail

}  // namespace Sarnelle
