/*
 * Turns each request into a packet and sends it through one outbox, made on first use. SetSink
 * changes that same outbox, so a sink set once applies to all three requests until it is replaced.
 */
#include "screens/battle/ui_scout_requests.h"

#include <utility>

#include "net/packet.h"
#include "shell/request_outbox.h"

namespace {

RequestOutbox& Outbox() {
  static RequestOutbox outbox;
  return outbox;
}

void SendEmpty(RequestsID id) {
  Sarnelle::Packet packet = RequestOutbox::Begin(id);
  Outbox().Send(packet);
}

}  // namespace

void ScoutRequests::Find() { SendEmpty(RequestsID::BATTLEFIND); }

void ScoutRequests::Reports() { SendEmpty(RequestsID::BATTLEREPORTS); }

void ScoutRequests::Report(std::int64_t id) {
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::BATTLEREPORT);
  packet.Write(id);
  Outbox().Send(packet);
}

void ScoutRequests::SetSink(Sink sink) { Outbox().SetBodySink(std::move(sink)); }
