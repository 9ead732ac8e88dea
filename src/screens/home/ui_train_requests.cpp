/*
 * Turns each army order into a packet and hands it to one shared outbox. Orders that name a kind
 * stop with a logged error if the kind has no name, while cancellations carry just a database ID.
 * A true result means the packet went to the outbox, not that the server accepted the order.
 */
#include "screens/home/ui_train_requests.h"

#include <optional>
#include <string_view>
#include <utility>

#include <spdlog/spdlog.h>

#include "net/packet.h"
#include "shell/request_outbox.h"

namespace {

RequestOutbox& Outbox() {
  // Created on first use and shared by every request, so a sink set once through SetSink applies
  // to them all.
  static RequestOutbox outbox;
  return outbox;
}

bool SendName(RequestsID request, std::optional<std::string_view> name) {
  if (!name) {
    spdlog::error("{}: the kind names no member; nothing sent", RequestName(ToInt(request)));
    return false;
  }
  Sarnelle::Packet packet = RequestOutbox::Begin(request);
  packet.Write(*name);
  Outbox().Send(packet);
  return true;
}

void SendLong(RequestsID request, std::int64_t value) {
  Sarnelle::Packet packet = RequestOutbox::Begin(request);
  packet.Write(value);
  Outbox().Send(packet);
}

bool SendResearch(Data::ResearchType type, std::optional<std::string_view> name) {
  if (!name) {
    spdlog::error("RESEARCH: the kind names no member; nothing sent");
    return false;
  }
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::RESEARCH);
  // The type goes before the name; the reader must take them in this order.
  packet.Write(Data::ToInt(type));
  packet.Write(*name);
  Outbox().Send(packet);
  return true;
}

}  // namespace

void ArmyRequests::SetSink(Sink sink) { Outbox().SetBodySink(std::move(sink)); }

bool ArmyRequests::Train(Data::UnitID id) {
  const auto name = Data::NameOf(id);
  if (!SendName(RequestsID::TRAIN, name)) return false;
  // The name is present here, because SendName returns false without one.
  spdlog::debug("有没有发送训练对象 TRAIN {}", *name);
  return true;
}

void ArmyRequests::CancelTrain(std::int64_t databaseID) { SendLong(RequestsID::CANCELTRAIN, databaseID); }

bool ArmyRequests::Brew(Data::SpellID id) { return SendName(RequestsID::BREW, Data::NameOf(id)); }

void ArmyRequests::CancelBrew(std::int64_t databaseID) { SendLong(RequestsID::CANCELBREW, databaseID); }

bool ArmyRequests::Research(Data::ResearchType type, Data::UnitID id) { return SendResearch(type, Data::NameOf(id)); }
bool ArmyRequests::Research(Data::ResearchType type, Data::SpellID id) { return SendResearch(type, Data::NameOf(id)); }
