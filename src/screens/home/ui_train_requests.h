#pragma once
// The requests of the barracks, spell-factory and laboratory screens, each a
// CUSTOM frame whose body is the request id and its fields in wire order:
//   TRAIN (9)        string: the Data::UnitID member name ("barbarian")
//   CANCELTRAIN (10) int64: databaseID of the Data::Unit
//   BREW (38)        string: the Data::SpellID member name ("lightning")
//   CANCELBREW (39)  int64: databaseID of the Data::Spell
//   RESEARCH (40)    int32: Data::ResearchType (unit 1, spell 2); string: the kind's member name
// A kind that names no member is not sent (logged). Tests take the bodies
// through SetSink instead of the network. Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "data/enums.h"

class ArmyRequests {
 public:
  using Sink = std::function<void(const std::vector<std::uint8_t>& body)>;

  ArmyRequests() = delete;

  static bool Train(Data::UnitID id);
  static void CancelTrain(std::int64_t databaseID);
  static bool Brew(Data::SpellID id);
  static void CancelBrew(std::int64_t databaseID);
  static bool Research(Data::ResearchType type, Data::UnitID id);
  static bool Research(Data::ResearchType type, Data::SpellID id);

  // Empty sink: frames go to the game's network client.
  static void SetSink(Sink sink);
};
