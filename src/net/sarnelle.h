#pragma once
// Start here: the network client package.
//
// Purpose: the game's one connection to its server. Frames on TCP are an int32
// length, an int32 type (Packet::ID) and a body, all little-endian; the game's
// traffic is type CUSTOM with its request id first. Connecting reports success
// only when the server's first frame (client id and token) arrives; the client
// then echoes the token and says hello on UDP from its TCP port. UDP carries
// none of the game's traffic.
//
// Use:
//   Sarnelle::Client::SetInstanceSettings(Sarnelle::Settings::Load(path));  // optional
//   auto id = Sarnelle::OnPacketReceived.Subscribe([](Sarnelle::Packet& p) { ... });
//   Sarnelle::Connect();                            // blocks up to 5 s
//   Sarnelle::Sender::TCP_Send(request);            // request id and fields written
//   every frame: Sarnelle::Threading::UpdateMain(); // runs received frames
//   Sarnelle::OnPacketReceived.Unsubscribe(id);
//
// Threads: everything here is for the main thread except Event::Subscribe,
// Event::Unsubscribe, Threading::Post and Client::Disconnect, which any thread
// may call. Each Client has one I/O thread that owns its sockets; received
// frames run on the main thread in arrival order, at UpdateMain.
// OnDisconnectedFromServer is raised on the I/O thread (move your reaction to
// the main thread); OnConnectingToServerResult(false) on the thread that
// called Connect.
//
// Ownership: the game's Client lives until Client::DestroyInstance (the
// restart) or program exit; destroying it closes its sockets and joins its
// thread, without an event. Events and the main queue live for the program:
// unsubscribe when your object goes away. A packet handed to OnPacketReceived
// is disposed when the call returns: copy what you need.
//
// Errors: readers throw PacketError ("Could not read value of type 'int'!")
// when nothing is left and std::out_of_range on a short read; a handler that
// throws is logged and the other handlers and frames still run. Bad input
// from the server never crashes the client: a frame over 16 MiB or a malformed
// datagram ends the connection with a logged error and the disconnect event.
// Send failures are logged, not returned. Our own bugs are asserts.

#include "net/client.h"
#include "net/event.h"
#include "net/events.h"
#include "net/frame_assembler.h"
#include "net/packet.h"
#include "net/receiver.h"
#include "net/sender.h"
#include "net/settings.h"
#include "net/threading.h"
#include "net/tools.h"

namespace Sarnelle {

// The game's client connects (Client::instance().ConnectToServer()).
void Connect();

// The facade's own way to raise each of the global events, for something that
// stands in for the network (a sample, a test). The network client raises them
// from Client and Receiver instead; the game uses neither. Each calls the
// event's subscribers at once, on the calling thread.
class Facade {
 public:
  static Facade& instance();

  void _Disconnected();
  void _Connection(bool result);
  void _ReceivePacket(Packet& packet);
  void _ReceiveNull(std::int32_t id);
  void _ReceiveString(std::int32_t id, const std::string& value);
  void _ReceiveInteger(std::int32_t id, std::int32_t value);
  void _ReceiveFloat(std::int32_t id, float value);
  void _ReceiveBoolean(std::int32_t id, bool value);
  void _ReceiveShort(std::int32_t id, std::int16_t value);
  void _ReceiveLong(std::int32_t id, std::int64_t value);
  void _ReceiveVector3(std::int32_t id, Vector3 value);
  void _ReceiveQuaternion(std::int32_t id, Quaternion value);
  void _ReceiveByte(std::int32_t id, std::uint8_t value);
  void _ReceiveBytes(std::int32_t id, const std::vector<std::uint8_t>& value);
};

inline constexpr auto& OnDisconnectedFromServer = detail::globalEvents.OnDisconnectedFromServer;
inline constexpr auto& OnConnectingToServerResult = detail::globalEvents.OnConnectingToServerResult;
inline constexpr auto& OnPacketReceived = detail::globalEvents.OnPacketReceived;
inline constexpr auto& OnEmptyReceived = detail::globalEvents.OnEmptyReceived;
inline constexpr auto& OnStringReceived = detail::globalEvents.OnStringReceived;
inline constexpr auto& OnIntegerReceived = detail::globalEvents.OnIntegerReceived;
inline constexpr auto& OnBooleanReceived = detail::globalEvents.OnBooleanReceived;
inline constexpr auto& OnFloatReceived = detail::globalEvents.OnFloatReceived;
inline constexpr auto& OnShortReceived = detail::globalEvents.OnShortReceived;
inline constexpr auto& OnLongReceived = detail::globalEvents.OnLongReceived;
inline constexpr auto& OnVector3Received = detail::globalEvents.OnVector3Received;
inline constexpr auto& OnQuaternionReceived = detail::globalEvents.OnQuaternionReceived;
inline constexpr auto& OnByteReceived = detail::globalEvents.OnByteReceived;
inline constexpr auto& OnByteArrayReceived = detail::globalEvents.OnByteArrayReceived;

}  // namespace Sarnelle
