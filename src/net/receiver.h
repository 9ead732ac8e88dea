#pragma once
// Sarnelle::Receiver: the handler of each frame type, run on the main thread
// with the frame's packet positioned after the type. A body too short for its
// type throws; the main-thread queue logs it and goes on.

#include "net/packet.h"

namespace Sarnelle {

class Client;

struct Receiver {
  // INITIALIZATION, the server's first frame: int32 client id, string token.
  // Reports success first, then echoes the token on TCP and opens UDP.
  static void Initialization(Client& client, Packet& packet);
  static void ReceiveNull(Client& client, Packet& packet);        // int32 id
  static void ReceiveCustom(Client& client, Packet& packet);      // the game's traffic
  static void ReceiveString(Client& client, Packet& packet);      // int32 id, string
  static void ReceiveBoolean(Client& client, Packet& packet);     // int32 id, bool
  static void ReceiveFloat(Client& client, Packet& packet);       // int32 id, float
  static void ReceiveLong(Client& client, Packet& packet);        // int32 id, int64
  static void ReceiveShort(Client& client, Packet& packet);       // int32 id, int16
  static void ReceiveVector3(Client& client, Packet& packet);     // int32 id, x, y, z
  static void ReceiveQuaternion(Client& client, Packet& packet);  // int32 id, x, y, z, w
  static void ReceiveByte(Client& client, Packet& packet);        // int32 id, byte
  static void ReceiveBytes(Client& client, Packet& packet);       // int32 id, int32 count, bytes
  static void ReceiveInteger(Client& client, Packet& packet);     // int32 id, int32
};

}  // namespace Sarnelle
