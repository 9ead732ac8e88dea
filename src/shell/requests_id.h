#pragma once
// The game protocol's request ids: the int32 that starts the body of every
// CUSTOM frame, in both directions. An answer carries the id of the request
// it answers; a notice carries the id of its subject. The values are the
// server's and never change.

#include <cstdint>
#include <string_view>

enum class RequestsID : std::int32_t {
  AUTH = 1,
  SYNC = 2,
  BUILD = 3,
  REPLACE = 4,
  COLLECT = 5,
  PREUPGRADE = 6,  // reserved: neither sent nor handled
  UPGRADE = 7,
  INSTANTBUILD = 8,
  TRAIN = 9,
  CANCELTRAIN = 10,
  BATTLEFIND = 11,
  BATTLESTART = 12,
  BATTLEFRAME = 13,
  BATTLEEND = 14,
  OPENCLAN = 15,
  GETCLANS = 16,
  JOINCLAN = 17,
  LEAVECLAN = 18,
  EDITCLAN = 19,
  CREATECLAN = 20,
  OPENWAR = 21,
  STARTWAR = 22,
  CANCELWAR = 23,
  WARSTARTED = 24,  // a notice only
  WARATTACK = 25,
  WARREPORTLIST = 26,
  WARREPORT = 27,
  JOINREQUESTS = 28,
  JOINRESPONSE = 29,
  GETCHATS = 30,
  SENDCHAT = 31,
  SENDCODE = 32,
  CONFIRMCODE = 33,
  EMAILCODE = 34,
  EMAILCONFIRM = 35,
  LOGOUT = 36,
  KICKMEMBER = 37,
  BREW = 38,
  CANCELBREW = 39,
  RESEARCH = 40,
  PROMOTEMEMBER = 41,
  DEMOTEMEMBER = 42,
  SCOUT = 43,
  BUYSHIELD = 44,
  BUYGEM = 45,
  BYUGOLD = 46,  // reserved: neither sent nor handled (spelled so by the server)
  REPORTCHAT = 47,
  PLAYERSRANK = 48,
  BOOST = 49,
  BUYRESOURCE = 50,
  BATTLEREPORTS = 51,
  BATTLEREPORT = 52,
  RENAME = 53,
  CHECKNAME = 54,
};

inline constexpr std::int32_t kFirstRequestId = 1;
inline constexpr std::int32_t kLastRequestId = 54;

constexpr std::int32_t ToInt(RequestsID id) { return static_cast<std::int32_t>(id); }

// The member's name ("AUTH"), or "" for a value outside 1..54.
constexpr std::string_view RequestName(std::int32_t id) {
  // clang-format off
  constexpr std::string_view names[] = {
      "",           "AUTH",          "SYNC",         "BUILD",        "REPLACE",     "COLLECT",
      "PREUPGRADE", "UPGRADE",       "INSTANTBUILD", "TRAIN",        "CANCELTRAIN", "BATTLEFIND",
      "BATTLESTART", "BATTLEFRAME",  "BATTLEEND",    "OPENCLAN",     "GETCLANS",    "JOINCLAN",
      "LEAVECLAN",  "EDITCLAN",      "CREATECLAN",   "OPENWAR",      "STARTWAR",    "CANCELWAR",
      "WARSTARTED", "WARATTACK",     "WARREPORTLIST", "WARREPORT",   "JOINREQUESTS", "JOINRESPONSE",
      "GETCHATS",   "SENDCHAT",      "SENDCODE",     "CONFIRMCODE",  "EMAILCODE",   "EMAILCONFIRM",
      "LOGOUT",     "KICKMEMBER",    "BREW",         "CANCELBREW",   "RESEARCH",    "PROMOTEMEMBER",
      "DEMOTEMEMBER", "SCOUT",       "BUYSHIELD",    "BUYGEM",       "BYUGOLD",     "REPORTCHAT",
      "PLAYERSRANK", "BOOST",        "BUYRESOURCE",  "BATTLEREPORTS", "BATTLEREPORT", "RENAME",
      "CHECKNAME",
  };
  // clang-format on
  static_assert(sizeof(names) / sizeof(names[0]) == kLastRequestId + 1);
  return id >= kFirstRequestId && id <= kLastRequestId ? names[id] : std::string_view{};
}

// The sync gate: Player sends one SYNC at a time and the next only when the
// gate reopens. An answer that changed the base on the server reopens it, so
// the next frame fetches the new state; the gate stays shut when the answer
// did not read (the next SYNC the player causes shows what stands).
enum class SyncReopen : std::uint8_t {
  never,
  onSuccess,  // when the answer's first int32, its result, is 1
  always,
};

constexpr SyncReopen ReopensSync(RequestsID id) {
  switch (id) {
    case RequestsID::BUILD:
    case RequestsID::UPGRADE:
    case RequestsID::INSTANTBUILD:
    case RequestsID::BREW:
    case RequestsID::CANCELTRAIN:
    case RequestsID::CANCELBREW:
    case RequestsID::RENAME:
    case RequestsID::BUYSHIELD:
    case RequestsID::BUYGEM:
    case RequestsID::BUYRESOURCE: return SyncReopen::onSuccess;
    case RequestsID::COLLECT:
    case RequestsID::BOOST: return SyncReopen::always;
    default: return SyncReopen::never;  // TRAIN included, even when it succeeds
  }
}
