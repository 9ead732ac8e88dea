/*
 * Builds the battle screen's four requests and passes each to a single shared outbox. A request
 * begins a packet with its id, writes its fields in the order the receiver reads them and sends it
 * at once, so reordering the Write calls changes the wire format. SetSink acts on that same outbox
 * and so affects later requests of every kind.
 */
#include "screens/battle/ui_battle_requests.h"

#include <utility>

#include <spdlog/spdlog.h>

#include "data/codec.h"
#include "net/packet.h"
#include "shell/request_outbox.h"

namespace {

RequestOutbox& Outbox() {
  static RequestOutbox outbox;
  return outbox;
}

}  // namespace

void BattleRequests::Find() {
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::BATTLEFIND);
  Outbox().Send(packet);
}

void BattleRequests::Start(std::span<const std::uint8_t> opponentBytes, Data::BattleType type) {
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::BATTLESTART);
  Data::WriteCompressedBytes(packet, opponentBytes);
  packet.Write(static_cast<std::int32_t>(type));
  Outbox().Send(packet);
}

bool BattleRequests::Frame(const Data::BattleFrame& frame) {
  std::vector<std::uint8_t> bytes;
  // Encoding comes before Begin, so a record that cannot be written returns false with no packet
  // started.
  try {
    bytes = Data::Compress(Data::Serialize(frame));
  } catch (const Data::CodecError& e) {
    spdlog::error("BATTLEFRAME {} not written: {}", frame.frame, e.what());
    return false;
  }
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::BATTLEFRAME);
  Data::WriteCompressedBytes(packet, bytes);
  Outbox().Send(packet);
  return true;
}

void BattleRequests::End(bool surrender, std::int32_t surrenderFrame) {
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::BATTLEEND);
  packet.Write(surrender);
  packet.Write(surrenderFrame);
  Outbox().Send(packet);
}

void BattleRequests::SetSink(Sink sink) { Outbox().SetBodySink(std::move(sink)); }
