#include "screens/battle/ui_scout_requests.h"

#include "net/packet.h"
#include "net/sender.h"
#include "shell/requests_id.h"

namespace {

ScoutRequests::Sink& SinkSlot() {
  static ScoutRequests::Sink sink;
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

void ScoutRequests::Find() {
  Sarnelle::Packet packet = Begin(RequestsID::BATTLEFIND);
  Send(packet);
}

void ScoutRequests::Reports() {
  Sarnelle::Packet packet = Begin(RequestsID::BATTLEREPORTS);
  Send(packet);
}

void ScoutRequests::Report(std::int64_t id) {
  Sarnelle::Packet packet = Begin(RequestsID::BATTLEREPORT);
  packet.Write(id);
  Send(packet);
}

void ScoutRequests::SetSink(Sink sink) { SinkSlot() = std::move(sink); }
