#include "screens/battle/ui_battle_requests.h"

#include <spdlog/spdlog.h>

#include "data/codec.h"
#include "net/packet.h"
#include "net/sender.h"
#include "shell/requests_id.h"

namespace {

BattleRequests::Sink& SinkSlot() {
  static BattleRequests::Sink sink;
  return sink;
}

void Send(Sarnelle::Packet& packet) {
  if (SinkSlot()) {
    SinkSlot()(packet.ToArray());
    return;
  }
  Sarnelle::Sender::TCP_Send(packet);
}

Sarnelle::Packet Begin(RequestsID id) {
  Sarnelle::Packet packet;
  packet.Write(ToInt(id));
  return packet;
}

}  // namespace

void BattleRequests::Find() {
  Sarnelle::Packet packet = Begin(RequestsID::BATTLEFIND);
  Send(packet);
}

void BattleRequests::Start(std::span<const std::uint8_t> opponentBytes, Data::BattleType type) {
  Sarnelle::Packet packet = Begin(RequestsID::BATTLESTART);
  Data::WriteCompressedBytes(packet, opponentBytes);
  packet.Write(static_cast<std::int32_t>(type));
  Send(packet);
}

bool BattleRequests::Frame(const Data::BattleFrame& frame) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = Data::Compress(Data::Serialize(frame));
  } catch (const Data::CodecError& e) {
    spdlog::error("BATTLEFRAME {} not written: {}", frame.frame, e.what());
    return false;
  }
  Sarnelle::Packet packet = Begin(RequestsID::BATTLEFRAME);
  Data::WriteCompressedBytes(packet, bytes);
  Send(packet);
  return true;
}

void BattleRequests::End(bool surrender, std::int32_t surrenderFrame) {
  Sarnelle::Packet packet = Begin(RequestsID::BATTLEEND);
  packet.Write(surrender);
  packet.Write(surrenderFrame);
  Send(packet);
}

void BattleRequests::SetSink(Sink sink) { SinkSlot() = std::move(sink); }
