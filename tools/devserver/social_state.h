#pragma once
// The development server's social state beside the accounts: clans, their
// join requests and chat, chat reports, war searches and wars. Everything is
// kept as plain records so that it can be stored as it stands. A clan's
// members are not kept here: an account belongs to the clan its base's
// `clanID` names, at the base's `clanRank`.
//
// Guarded by the server's lock, like the accounts. A field added here is
// kept across restarts only once stored_state.cpp writes and reads it.

#include <cstdint>
#include <map>
#include <vector>

#include "data/date_time.h"
#include "data/records.h"

namespace DevServer {

struct ClanJoinRequest {
  std::int64_t clan = 0;
  Data::JoinRequest request;  // its accountID is the player asking
};

struct ChatReport {
  std::int64_t reporter = 0;
  std::int64_t message = 0;
  Data::DateTime time;
};

// A clan looking for a war opponent.
struct WarSearch {
  std::int64_t clan = 0;
  std::int64_t starter = 0;           // account id
  std::vector<std::int64_t> members;  // account ids, in the order chosen
  Data::DateTime time;
};

// One clan's side of a war.
struct WarSide {
  std::int64_t clan = 0;
  bool bot = false;                          // a clan the server made up, whose members are bots
  Data::Clan record;                         // name, emblem and level as the war began (made up for a bot clan)
  std::vector<Data::ClanMember> roster;      // warPos set, in war-map order
  std::vector<Data::ClanWarAttack> attacks;  // made by this side's members
};

struct War {
  std::int64_t id = 0;
  // Of the preparation day, which ends 24 hours later (the client counts it
  // down from here); a shorter day starts in the past.
  Data::DateTime start;
  std::int64_t length = 0;  // seconds from `start` to the end of the battle day
  std::int32_t size = 0;
  WarSide sides[2];
  bool botAttacked = false;  // a bot side has made its attacks
  bool ended = false;
  std::int64_t winner = 0;  // clan id; 0 for a draw
  std::int32_t stars[2] = {0, 0};
};

// Choices of the server's operator for playing on one machine.
struct SocialRules {
  std::int32_t clanHelpers = 0;  // made-up members each new clan starts with
  std::int64_t prepSeconds = 0;  // of a war day; 0: the settings' hours
  std::int64_t battleSeconds = 0;
};

struct Social {
  std::map<std::int64_t, Data::Clan> clans;  // by id; members and war are filled in when answered
  std::vector<ClanJoinRequest> joinRequests;
  std::vector<Data::CharMessage> clanChat;  // of every clan, oldest first
  std::vector<ChatReport> chatReports;
  std::vector<WarSearch> searches;
  std::map<std::int64_t, War> wars;  // by id, running and ended
  std::int64_t nextClan = 1;
  std::int64_t nextWar = 1;
};

}  // namespace DevServer
