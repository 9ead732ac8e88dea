#pragma once
// Hands Player the bytes of a server answer as its receive path would, for
// the headless and offscreen scenes whose Player never connects.

#include <functional>

#include "net/packet.h"
#include "shell/player.h"
#include "shell/requests_id.h"

namespace ServerAnswer {

// The answer `id` with the fields `fields` writes, run through Player's dispatcher.
inline void Send(Player& player, RequestsID id, const std::function<void(Sarnelle::Packet&)>& fields = {}) {
  Sarnelle::Packet p;
  p.Write(ToInt(id));
  if (fields) fields(p);
  Sarnelle::Packet in(p.ToArray());
  player.ReceivedPaket(in);
}

}  // namespace ServerAnswer
