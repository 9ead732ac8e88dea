#pragma once
// The requests of the battle screen, each a CUSTOM frame whose body is the
// request id and its fields in wire order:
//   BATTLEFIND (11)   nothing (the next opponent, when no search window exists)
//   BATTLESTART (12)  int32 byte count and the gzip of the opponent snapshot
//                     (Data::OpponentData); int32 Data::BattleType
//   BATTLEFRAME (13)  compressed Data::BattleFrame, made here on the main thread
//   BATTLEEND (14)    bool surrender; int32 number of frames run
// Tests take the bodies through SetSink instead of the network. Main thread only.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "data/enums.h"
#include "data/records.h"

class BattleRequests {
 public:
  using Sink = std::function<void(const std::vector<std::uint8_t>& body)>;

  BattleRequests() = delete;

  static void Find();
  static void Start(std::span<const std::uint8_t> opponentBytes, Data::BattleType type);
  // False (logged, nothing sent) when the record cannot be written.
  static bool Frame(const Data::BattleFrame& frame);
  static void End(bool surrender, std::int32_t surrenderFrame);

  // Empty sink: frames go to the game's network client.
  static void SetSink(Sink sink);
};
