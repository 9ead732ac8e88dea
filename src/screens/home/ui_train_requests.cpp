#include "screens/home/ui_train_requests.h"

#include <optional>
#include <string_view>

#include <spdlog/spdlog.h>

#include "net/packet.h"
#include "net/sender.h"
#include "shell/requests_id.h"

namespace {

ArmyRequests::Sink& SinkSlot() {
  static ArmyRequests::Sink sink;
  return sink;
}

// The cards and queue items mark their packets as custom themselves; the
// laboratory goes through TCP_Send. The bytes on the wire are the same.
void Send(Sarnelle::Packet& packet, bool markHere) {
  if (SinkSlot()) {
    SinkSlot()(packet.ToArray());
    return;
  }
  if (markHere) {
    packet.SetID(Sarnelle::Packet::CUSTOM);
    Sarnelle::Sender::SendTCPData(packet);
  } else {
    Sarnelle::Sender::TCP_Send(packet);
  }
}

bool SendName(RequestsID request, std::optional<std::string_view> name) {
  if (!name) {
    spdlog::error("{}: the kind names no member; nothing sent", RequestName(ToInt(request)));
    return false;
  }
  Sarnelle::Packet packet;
  packet.Write(ToInt(request));
  packet.Write(*name);
  Send(packet, true);
  return true;
}

void SendLong(RequestsID request, std::int64_t value) {
  Sarnelle::Packet packet;
  packet.Write(ToInt(request));
  packet.Write(value);
  Send(packet, true);
}

bool SendResearch(Data::ResearchType type, std::optional<std::string_view> name) {
  if (!name) {
    spdlog::error("RESEARCH: the kind names no member; nothing sent");
    return false;
  }
  Sarnelle::Packet packet;
  packet.Write(ToInt(RequestsID::RESEARCH));
  packet.Write(Data::ToInt(type));
  packet.Write(*name);
  Send(packet, false);
  spdlog::debug("Sent RESEARCH of {}", *name);
  return true;
}

}  // namespace

void ArmyRequests::SetSink(Sink sink) { SinkSlot() = std::move(sink); }

bool ArmyRequests::Train(Data::UnitID id) {
  const auto name = Data::NameOf(id);
  if (!SendName(RequestsID::TRAIN, name)) return false;
  spdlog::debug("有没有发送训练对象 TRAIN {}", *name);
  return true;
}

void ArmyRequests::CancelTrain(std::int64_t databaseID) {
  SendLong(RequestsID::CANCELTRAIN, databaseID);
  spdlog::debug("Sent CANCELTRAIN of {}", databaseID);
}

bool ArmyRequests::Brew(Data::SpellID id) {
  const auto name = Data::NameOf(id);
  if (!SendName(RequestsID::BREW, name)) return false;
  spdlog::debug("Sent BREW of {}", *name);
  return true;
}

void ArmyRequests::CancelBrew(std::int64_t databaseID) {
  SendLong(RequestsID::CANCELBREW, databaseID);
  spdlog::debug("Sent CANCELBREW of {}", databaseID);
}

bool ArmyRequests::Research(Data::ResearchType type, Data::UnitID id) { return SendResearch(type, Data::NameOf(id)); }
bool ArmyRequests::Research(Data::ResearchType type, Data::SpellID id) { return SendResearch(type, Data::NameOf(id)); }
