/*
 * Decodes the body of a received frame and raises the matching event with what it read. The typed
 * handlers read the id and then the value, and raise only after both reads succeed, so a body that
 * is too short throws before a subscriber runs. No handler checks that the body is used up; extra
 * bytes stay unread. The custom handler reads nothing and passes the packet on, and the handshake
 * handler also answers the server.
 */
#include "net/receiver.h"

#include "net/client.h"
#include "net/tools.h"

namespace Sarnelle {

void Receiver::Initialization(Client& client, Packet& packet) {
  const std::int32_t id = packet.ReadInt();
  std::string token = packet.ReadString();
  client.SetHandshake(id, Tools::GenerateToken(), token);
  // Subscribers run before the echo and the UDP hello are sent.
  client.events().OnConnectingToServerResult.Raise(true);

  // The constructor puts the type in first and WriteLength comes last, because it counts what is
  // already there. For the token "abc" the frame holds type 4 + count 4 + text 3 = 11 bytes, so
  // the length says 11 and 15 bytes are sent.
  Packet echo(Packet::INITIALIZATION);
  echo.Write(token);
  echo.WriteLength();
  client.SendTcpData(echo);
  client.ConnectUdp(client.tcpLocalPort());
}

void Receiver::ReceiveNull(Client& client, Packet& packet) {
  const std::int32_t id = packet.ReadInt();
  client.events().OnEmptyReceived.Raise(id);
}

void Receiver::ReceiveCustom(Client& client, Packet& packet) {
  // Each subscriber reads from the request id, whatever the previous one read.
  const int start = packet.ReadPosition();
  const auto rewind = [&] { packet.SetReadPosition(start); };
  // A packetRaiser_ that is set takes the place of the client's own event: the frame goes to one
  // or the other, not to both.
  if (client.packetRaiser_) client.packetRaiser_->RaiseEach(rewind, packet);
  else client.events().OnPacketReceived.RaiseEach(rewind, packet);
}

void Receiver::ReceiveString(Client& client, Packet& packet) {
  // Id and value are read in separate statements because C++ does not fix the order in which call
  // arguments are evaluated; two reads inside Raise(...) could run in the wrong order.
  const std::int32_t id = packet.ReadInt();
  const std::string value = packet.ReadString();
  client.events().OnStringReceived.Raise(id, value);
}

void Receiver::ReceiveBoolean(Client& client, Packet& packet) {
  const std::int32_t id = packet.ReadInt();
  const bool value = packet.ReadBool();
  client.events().OnBooleanReceived.Raise(id, value);
}

void Receiver::ReceiveFloat(Client& client, Packet& packet) {
  const std::int32_t id = packet.ReadInt();
  const float value = packet.ReadFloat();
  client.events().OnFloatReceived.Raise(id, value);
}

void Receiver::ReceiveLong(Client& client, Packet& packet) {
  const std::int32_t id = packet.ReadInt();
  const std::int64_t value = packet.ReadLong();
  client.events().OnLongReceived.Raise(id, value);
}

void Receiver::ReceiveShort(Client& client, Packet& packet) {
  const std::int32_t id = packet.ReadInt();
  const std::int16_t value = packet.ReadShort();
  client.events().OnShortReceived.Raise(id, value);
}

void Receiver::ReceiveVector3(Client& client, Packet& packet) {
  const std::int32_t id = packet.ReadInt();
  const Vector3 value = packet.ReadVector3();
  client.events().OnVector3Received.Raise(id, value);
}

void Receiver::ReceiveQuaternion(Client& client, Packet& packet) {
  const std::int32_t id = packet.ReadInt();
  const Quaternion value = packet.ReadQuaternion();
  client.events().OnQuaternionReceived.Raise(id, value);
}

void Receiver::ReceiveByte(Client& client, Packet& packet) {
  const std::int32_t id = packet.ReadInt();
  const std::uint8_t value = packet.ReadByte();
  client.events().OnByteReceived.Raise(id, value);
}

void Receiver::ReceiveBytes(Client& client, Packet& packet) {
  const std::int32_t id = packet.ReadInt();
  // The count comes from the wire. If it says 5 and 3 bytes are left, ReadBytes throws
  // std::out_of_range and no event is raised.
  const std::int32_t count = packet.ReadInt();
  // An empty array is the last thing in its frame: ReadBytes(0) would fail there.
  const std::vector<std::uint8_t> value = count == 0 ? std::vector<std::uint8_t>() : packet.ReadBytes(count);
  client.events().OnByteArrayReceived.Raise(id, value);
}

// Both fields are int32, so the compiler would not notice a swap: the first on the wire is the id.
void Receiver::ReceiveInteger(Client& client, Packet& packet) {
  const std::int32_t id = packet.ReadInt();
  const std::int32_t value = packet.ReadInt();
  client.events().OnIntegerReceived.Raise(id, value);
}

}  // namespace Sarnelle
