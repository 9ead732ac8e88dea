#pragma once
// Demo: the network package's sample. When it starts it listens for the connection
// result, the game's packets and a lost connection, and asks its client to connect.
// Once connected it says hello with two frames: a STRING frame (packet id 123,
// "Hello world from " and the device's name) and a CUSTOM frame (int32 666, "Foo Bar",
// float 3.14, its rotation as x, y, z, w, bool false). A CUSTOM packet whose first
// int32 is 555 is logged as "Server Time: " and the string after it; other packets
// are ignored. The game does not use it.
//
// Main thread, but for the lost-connection log line, which comes on the client's
// I/O thread. The client and its events outlive the Demo.

#include <optional>
#include <string>

#include "net/sarnelle.h"

namespace Sarnelle {

class Demo {
 public:
  Demo(Client& client, Events& events, std::string deviceName, Quaternion rotation = {});
  ~Demo();
  Demo(const Demo&) = delete;
  Demo& operator=(const Demo&) = delete;

  void Start();

 private:
  void ConnectionResult(bool successful);
  void PacketReceived(Packet& packet);

  Client& client_;
  Events& events_;
  std::string deviceName_;
  Quaternion rotation_;
  std::optional<Event<>::Id> disconnected_;
  std::optional<Event<bool>::Id> connected_;
  std::optional<Event<Packet&>::Id> packet_;
};

}  // namespace Sarnelle
