/*
 * Subscribes to a client's events, asks it to connect and sends two greetings once that succeeds.
 * The subscription ids, kept in optionals, tie the handlers to the life of the object.
 */
#include "demo.h"

#include <spdlog/spdlog.h>

#include <stdexcept>
#include <utility>

namespace Sarnelle {

Demo::Demo(Client& client, Events& events, std::string deviceName, Quaternion rotation)
    : client_(client), events_(events), deviceName_(std::move(deviceName)), rotation_(rotation) {}

Demo::~Demo() {
  // An id is empty if Start never ran. The connection and packet handlers capture this, so they
  // must be gone before the object is.
  if (disconnected_) events_.OnDisconnectedFromServer.Unsubscribe(*disconnected_);
  if (connected_) events_.OnConnectingToServerResult.Unsubscribe(*connected_);
  if (packet_) events_.OnPacketReceived.Unsubscribe(*packet_);
}

void Demo::Start() {
  disconnected_ = events_.OnDisconnectedFromServer.Subscribe([] { spdlog::info("Disconnected from server."); });
  connected_ = events_.OnConnectingToServerResult.Subscribe([this](bool ok) { ConnectionResult(ok); });
  packet_ = events_.OnPacketReceived.Subscribe([this](Packet& packet) { PacketReceived(packet); });
  // Comes after the subscriptions, so that no result can arrive unheard.
  client_.ConnectToServer();
}

void Demo::ConnectionResult(bool successful) {
  if (!successful) {
    spdlog::info("Failed to connect the server.");
    return;
  }
  spdlog::info("Connected to server successfully.");
  Sender::TCP_Send(123, "Hello world from " + deviceName_, client_);
  Packet packet;
  packet.Write(std::int32_t{666});
  packet.Write("Foo Bar");
  packet.Write(3.14f);
  packet.Write(rotation_);
  packet.Write(false);
  Sender::TCP_Send(packet, client_);
}

void Demo::PacketReceived(Packet& packet) {
  try {
    // ReadInt moves past the id, so ReadString starts right behind it; both may throw on a short
    // packet.
    if (packet.ReadInt() != 555) return;
    spdlog::info("Server Time: {}", packet.ReadString());
  } catch (const PacketError&) {
    // Too short to be the server's time: not ours to read.
  } catch (const std::out_of_range&) {
  }
}

}  // namespace Sarnelle
