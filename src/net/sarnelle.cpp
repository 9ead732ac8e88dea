/*
 * Starts the game's client connecting, and lets other code raise the global events by hand. The
 * event names used here are references into detail::globalEvents, so the facade holds no
 * subscribers or other state of its own and reaches whoever subscribed through those names.
 */
#include "net/sarnelle.h"

namespace Sarnelle {

void Connect() { Client::instance().ConnectToServer(); }

// Built on the first call; C++ makes that initialisation happen once even if several threads
// arrive together.
Facade& Facade::instance() {
  static Facade facade;
  return facade;
}

void Facade::_Disconnected() { OnDisconnectedFromServer.Raise(); }
void Facade::_Connection(bool result) { OnConnectingToServerResult.Raise(result); }
void Facade::_ReceivePacket(Packet& packet) {
  // Each subscriber reads from where the packet stood, as with a received frame.
  const int at = packet.ReadPosition();
  // With the packet at position 4 on entry, each subscriber starts reading at 4, however far the
  // one before it read.
  OnPacketReceived.RaiseEach([&] { packet.SetReadPosition(at); }, packet);
}
// The typed values go straight to their event, without passing through a packet.
void Facade::_ReceiveNull(std::int32_t id) { OnEmptyReceived.Raise(id); }
void Facade::_ReceiveString(std::int32_t id, const std::string& value) { OnStringReceived.Raise(id, value); }
void Facade::_ReceiveInteger(std::int32_t id, std::int32_t value) { OnIntegerReceived.Raise(id, value); }
void Facade::_ReceiveFloat(std::int32_t id, float value) { OnFloatReceived.Raise(id, value); }
void Facade::_ReceiveBoolean(std::int32_t id, bool value) { OnBooleanReceived.Raise(id, value); }
void Facade::_ReceiveShort(std::int32_t id, std::int16_t value) { OnShortReceived.Raise(id, value); }
void Facade::_ReceiveLong(std::int32_t id, std::int64_t value) { OnLongReceived.Raise(id, value); }
void Facade::_ReceiveVector3(std::int32_t id, Vector3 value) { OnVector3Received.Raise(id, value); }
void Facade::_ReceiveQuaternion(std::int32_t id, Quaternion value) { OnQuaternionReceived.Raise(id, value); }
void Facade::_ReceiveByte(std::int32_t id, std::uint8_t value) { OnByteReceived.Raise(id, value); }
void Facade::_ReceiveBytes(std::int32_t id, const std::vector<std::uint8_t>& value) {
  OnByteArrayReceived.Raise(id, value);
}

}  // namespace Sarnelle
