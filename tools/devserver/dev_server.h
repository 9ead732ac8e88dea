#pragma once
// Start here: the development server. A loopback game server with accounts
// in memory, for tests and for playing on one machine. It speaks the real
// protocol from the server's side: the handshake (first frame with a client
// id and a token, the token's echo, the UDP hello on the same port), then
// CUSTOM frames carrying request ids. It knows AUTH, SYNC, CHECKNAME,
// SENDCODE and CONFIRMCODE (here), the base requests (BUILD, REPLACE,
// COLLECT, UPGRADE, INSTANTBUILD: base_requests.cpp), the army (TRAIN,
// CANCELTRAIN, BREW, CANCELBREW, RESEARCH: army_requests.cpp), attacks on
// bot bases and other accounts scored by re-running our own Battle, and
// their reports (BATTLEFIND, BATTLESTART, BATTLEFRAME, BATTLEEND,
// BATTLEREPORTS, BATTLEREPORT: battle_requests.cpp), chat and ranking (GETCHATS, SENDCHAT, REPORTCHAT,
// PLAYERSRANK, GETCLANS, OPENCLAN: social_requests.cpp), clans (CREATECLAN,
// EDITCLAN, JOINCLAN, LEAVECLAN, JOINREQUESTS, JOINRESPONSE, KICKMEMBER,
// PROMOTEMEMBER, DEMOTEMEMBER: clan_requests.cpp), clan wars (OPENWAR,
// STARTWAR, CANCELWAR, WARATTACK, WARREPORTLIST, WARREPORT, SCOUT, and the
// WARSTARTED notice: war_requests.cpp), the store and the account
// (BUYSHIELD, BUYRESOURCE, BUYGEM, BOOST, RENAME: store_requests.cpp;
// EMAILCODE, EMAILCONFIRM, LOGOUT: here); every other request is logged as
// refused and gets no answer. Notices (WARSTARTED, and the rank and kick
// notices) go to every session logged in as the account concerned. Its rules are as small as a
// playable test peer needs and are written at the top of each of those
// files; it is not a game server. Its definitions of buildings, units and
// spells are one table (definitions.cpp); the bases it makes, for new
// accounts at any town-hall level and for bots, are starting_bases.cpp. Constructions, training, brewing, research
// and mines move with the server's clock, settled at SYNC and before every
// request that reads the base.
//
// State: in memory, or kept in an SQLite file (Options::database,
// database.h) that is written after every request that changed it.
//
// Accounts: AUTH with a name the server has not seen creates the account
// with that name and password (there is no creation request); a known name
// with another password is refused. AUTH without a name finds the account
// by device and password, else by password alone (a recovered account), else
// creates one with a made-up name. Passwords and device identifiers are never
// logged; recovery codes are (that is how a person reads them).
//
// Threads: one I/O thread owns the sockets; every public method may be
// called from any other thread. Test hooks change what later answers carry
// or act on the connections at once.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/records.h"

namespace Sarnelle {
class Packet;
}
namespace spdlog {
class logger;
}

namespace DevServer {

using Bytes = std::vector<std::uint8_t>;

struct Account {
  std::int64_t id = 0;
  std::string name;  // Base64 of the player's name, as the client stores it
  std::string password;
  std::string email;
  std::string deviceId;
  Data::Player base;                     // the synced record (its banned flag included)
  std::vector<Data::Research> research;  // handed out at AUTH
  Data::DateTime settled;                // the base is up to date until here
  // A field added here is stored only once database.cpp writes it too.
};

// One CUSTOM frame a client sent: the request id and the bytes after it.
struct Request {
  int session = 0;
  std::int32_t id = 0;
  Bytes body;
};

class Server {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;  // 0: any free port (TCP and UDP alike)
    // Where the server logs; null: the "devserver" logger on stderr.
    std::shared_ptr<spdlog::logger> logger;
    // Town-hall level of the base new accounts start with (1 to 15): above 1, the
    // limits table's base of that level, storages filled, army camps and spell
    // factory full.
    std::int32_t startTownHall = 1;
    // Made-up members every new clan starts with (0 to 49), so that a war
    // roster of 5 can be picked by fewer players.
    std::int32_t clanHelpers = 0;
    // Minutes each day of a clan war lasts; 0: the settings' hours.
    std::int32_t warDayMinutes = 0;
    // An SQLite file that keeps the state across restarts (database.h);
    // empty: the state lives in memory only. A file that can't be opened or
    // holds another schema makes the constructor throw DatabaseError.
    std::string database;
  };

  Server();
  explicit Server(Options options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  [[nodiscard]] std::uint16_t port() const { return port_; }
  // Closes everything and joins the I/O thread; also done by the destructor.
  void Stop();

  // ---- accounts
  // Adds an account as if it had logged in once; returns its id. `name` is
  // the plain text (stored as Base64).
  std::int64_t AddAccount(const std::string& name, const std::string& password, const std::string& email = "");
  std::optional<Account> FindAccount(const std::string& name) const;  // plain text
  [[nodiscard]] std::size_t AccountCount() const;
  void SetBanned(const std::string& name, bool banned);
  // Changes an account in place (plain-text name); false when there is none.
  // `change` runs under the server's lock: it must not call the server.
  bool UpdateAccount(const std::string& name, const std::function<void(Account&)>& change);
  // The base a new account starts with at a town-hall level (1: the small
  // starting base).
  static Data::Player StartingBase(std::int64_t accountId, const std::string& base64Name, std::int32_t townHall = 1);
  static Data::InitializationData Definitions();

  // ---- scripting the answers
  void SetAcceptedVersions(std::vector<std::string> versions);
  // From now on, answers to `requestId` carry `code` as their result and
  // nothing after it (AUTH, SYNC, CHECKNAME, SENDCODE, CONFIRMCODE).
  void ForceResult(std::int32_t requestId, std::int32_t code);
  void ClearForcedResults();
  void SetUnreadBattleReports(std::int32_t count);
  // From now on, requests `requestId` are recorded but not played: with
  // `answer` (the bytes after the request id) that is sent back instead, as a
  // refusal; without it no answer ever comes. For tests of a failing server.
  void Withhold(std::int32_t requestId, std::optional<Bytes> answer = std::nullopt);
  void ClearWithheld();
  // Moves the server's clock forward (constructions, queues, mines follow).
  void AdvanceClock(std::chrono::seconds by);
  // Stops the clock where it stands; from then on only AdvanceClock moves it.
  void FreezeClock();
  // Lifetime of recovery codes, in seconds (0 or less: already expired).
  void SetCodeLifetime(std::int32_t seconds);
  // The last code sent to this address, if any.
  std::optional<std::string> LastCode(const std::string& email) const;

  // ---- acting on the connections (the newest one)
  // Raw bytes as they are, e.g. a truncated frame.
  bool SendRaw(const Bytes& bytes);
  // A CUSTOM frame: type and length are put in front of what `body` holds
  // (request id first).
  bool SendCustom(const Sarnelle::Packet& body);
  // Closes every connection (the client sees the server go).
  void CloseConnections();

  // ---- observing
  std::vector<Request> Received() const;
  // The answers sent, in order: the request id and the bytes after it.
  std::vector<Request> Answers() const;
  [[nodiscard]] int Count(std::int32_t requestId) const;
  [[nodiscard]] int SessionCount() const;
  // Clients that echoed the right token, and UDP hellos received.
  [[nodiscard]] int HandshakesCompleted() const;
  [[nodiscard]] int UdpHellos() const;
  // Waits until cond() holds (checked after every change, and often).
  bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitForCount(std::int32_t requestId, int count, std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::uint16_t port_ = 0;
};

}  // namespace DevServer
