#pragma once
// Inside the development server: the request handlers beyond log-in and sync,
// and the small rules they share. Every handler runs on the I/O thread with
// the server's lock held, reads all of its fields before it changes anything
// (a field that does not read throws, and the caller logs and drops the
// request with nothing changed), and returns the answer, or nothing for the
// requests that get none.
//
// Each handler file says at its top which rules it plays by. The rules are
// the development server's own: a test peer's, kept small.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/codec.h"
#include "data/date_time.h"
#include "data/records.h"
#include "devserver/dev_server.h"
#include "devserver/social_state.h"
#include "net/packet.h"

namespace spdlog {
class logger;
}

namespace DevServer::Requests {

using Sarnelle::Packet;

// What a re-run of a battle found: the answer to BATTLEEND and what the reports keep.
struct BattleResult {
  std::int32_t stars = 0;
  std::int32_t unitsDeployed = 0;  // housing space
  std::int32_t frame = 0;          // the last frame run
  double percentage = 0.0;
  std::int32_t lootedGold = 0, lootedElixir = 0, lootedDark = 0;
  std::int32_t trophies = 0;  // what the attacker wins (negative: loses)
  // Loot taken, by the defending building's database id.
  std::vector<Data::BattleStartBuildingData> lootedFrom;
  std::vector<Data::Building> buildings;  // the defender's records in battle cells, as the battle used them
  std::vector<Data::BattleFrame> frames;  // the deployments that were made, records attached
};

// The attack a session is in, from the offer (BATTLEFIND, or WARATTACK) to BATTLEEND.
struct BattleState {
  std::optional<Data::OpponentData> opponent;  // the opponent offered, as the client got it
  Data::BattleType type = Data::BattleType::normal;
  std::int64_t defender = 0;  // the defending account; 0 for a bot
  bool started = false;
  std::int32_t winTrophies = 0;
  std::int32_t loseTrophies = 0;
  std::vector<Data::BattleStartBuildingData> loot;  // confirmed at BATTLESTART
  std::vector<Data::BattleFrame> frames;            // deployments as they arrived, our records attached
  std::int64_t war = 0;                             // a war battle: the war's id (0: a normal battle)
  std::int64_t warDefender = 0;                     // and the member attacked
};

// A battle kept for the reports of both sides.
struct StoredReport {
  Data::BattleReportItem item;  // username: filled for each reader with the other side's name
  Data::BattleReport report;
  std::string attackerName, defenderName;  // Base64
  bool seenByDefender = false;
};

// Who sent the request.
struct Caller {
  int session = 0;
  std::int64_t account = 0;  // 0 before a log-in
  BattleState& battle;       // the session's
};

// A message the server sends unasked to every session of an account.
struct Notice {
  std::int64_t account = 0;
  Packet packet;
};

// The server's state the handlers may touch.
struct World {
  std::map<std::int64_t, Account>& accounts;
  const Data::InitializationData& definitions;
  spdlog::logger& log;
  Data::DateTime now;
  std::int64_t& nextRecordId;            // database ids of new buildings, units, spells, research, messages
  std::vector<Data::CharMessage>& chat;  // the global chat, oldest first
  std::int32_t& botTurn;                 // which bot base the next search offers
  Social& social;                        // clans, their chat, wars
  std::vector<Notice>& notices;          // sent after the answer
  const SocialRules& rules;
  // Makes an account that no one can log in to (a clan's helper), with the server's starting base.
  std::function<Account&(const std::string& base64Name)> newAccount;
  std::vector<StoredReport>& reports;  // every stored battle, oldest first

  Account* Find(const Caller& caller);
  std::int64_t NewId() { return nextRecordId++; }
};

// ---- shared rules (base_rules.cpp)

// A client's text as it may go into the log: printable ASCII, at most 40
// characters (the rest cut off with "...").
std::string Printable(std::string_view text);

struct Price {
  std::int64_t gold = 0, elixir = 0, dark = 0, gems = 0;
};

// Resources lying in the town hall and the storages (what the client counts).
struct Totals {
  std::int64_t gold = 0, elixir = 0, dark = 0;
  std::int64_t goldCapacity = 0, elixirCapacity = 0, darkCapacity = 0;
};
Totals TotalsOf(const Data::Player& base);
bool CanPay(const Data::Player& base, const Price& price);
// Takes the price from the storages (and gems); false, and nothing taken, when short.
bool Pay(Data::Player& base, const Price& price);
// Puts resources into the storages up to their capacity; returns what fitted.
std::int64_t AddGold(Data::Player& base, std::int64_t amount);
std::int64_t AddElixir(Data::Player& base, std::int64_t amount);
std::int64_t AddDark(Data::Player& base, std::int64_t amount);

std::int32_t TownHallLevel(const Data::Player& base);
const Data::ServerBuilding* FindDefinition(const Data::InitializationData& defs, Data::BuildingID id, int level);
const Data::ServerUnit* FindUnit(const Data::InitializationData& defs, Data::UnitID id, int level);
const Data::ServerSpell* FindSpell(const Data::InitializationData& defs, Data::SpellID id, int level);
// The researched level of a kind; 1 without a finished research.
std::int32_t ResearchLevel(const Account& account, Data::ResearchType type, std::string_view kind);
// Ends a construction now: level + 1, the level's stats and experience.
void FinishConstruction(Data::Player& base, Data::Building& b, const Data::InitializationData& defs);
// Brings the base up to `now`: constructions that are due finish, mines
// produce, the head of the training and brewing queues advances, research
// that is due completes.
void Settle(Account& account, const Data::InitializationData& defs, Data::DateTime now);
Data::Building NewBuilding(std::int64_t databaseID, Data::BuildingID id, int level, int x, int y, int size);

// ---- the definitions, as data (definitions.cpp)

// Every kind and level the server knows: buildings, units and spells.
Data::InitializationData Definitions();
// The highest level of a building kind at any town-hall level.
std::int32_t HighestLevel(Data::BuildingID id);
// Capacities, health and weapon of a building at its level.
void ApplyLevelStats(Data::Building& b);
// How a unit of its kind and level fights: speeds, range, damage, target priority, movement.
void ApplyUnitStats(Data::Unit& u);

// ---- bases (starting_bases.cpp)

// A base of a town-hall level from the limits table, database ids counting up from
// `firstDatabaseID`; storages filled.
Data::Player BaseOfTownHall(std::int64_t id, std::int32_t townHall, bool traps, std::int64_t firstDatabaseID);
// Fills the army camps with ready units and the spell factory with ready spells.
void FillArmy(Data::Player& base, const Data::InitializationData& defs, std::int64_t& nextID);
// A bot's base at a town-hall level (1 to 15), its shares assigned.
Data::Player BotBase(std::int64_t botId, std::int32_t townHall);
// Each building's share of the destruction (`percentage`), adding up to exactly 1 over
// the buildings that stand on the battle's layout (x, y; warX, warY in a war).
void AssignShares(std::vector<Data::Building>& buildings, Data::BattleType type);

// ---- battles (battle_requests.cpp)

// Offers `opponent` to the caller for a battle of `type` against `defender` (an
// account id, 0 for a bot): what BATTLESTART then confirms. Replaces any battle
// the caller was in; a war attack sets `war` and `warDefender` after it.
void OfferBattle(Caller& c, Data::OpponentData opponent, Data::BattleType type, std::int64_t defender);
// The opponent record of a base as a search or a war attack hands it out: the
// player without private fields, the buildings apart with their shares.
Data::OpponentData OpponentOf(const Data::Player& base, Data::BattleType type);
// Runs the battle with our own simulation exactly as the attacker's client ran it:
// the offered buildings, the confirmed loot and trophies, each stored frame's
// deployments before that frame, up to `endFrame` (or the end of time, or the
// base destroyed). Deployments the client could not have made are left out.
BattleResult ScoreBattle(const BattleState& battle, std::int32_t endFrame);

// ---- handlers

std::optional<Packet> Build(World& w, Caller& c, Packet& in);
std::optional<Packet> Replace(World& w, Caller& c, Packet& in);
std::optional<Packet> Collect(World& w, Caller& c, Packet& in);
std::optional<Packet> Upgrade(World& w, Caller& c, Packet& in);
std::optional<Packet> InstantBuild(World& w, Caller& c, Packet& in);

std::optional<Packet> Train(World& w, Caller& c, Packet& in);
std::optional<Packet> CancelTrain(World& w, Caller& c, Packet& in);
std::optional<Packet> Brew(World& w, Caller& c, Packet& in);
std::optional<Packet> CancelBrew(World& w, Caller& c, Packet& in);
std::optional<Packet> Research(World& w, Caller& c, Packet& in);

std::optional<Packet> BattleFind(World& w, Caller& c, Packet& in);
std::optional<Packet> BattleStart(World& w, Caller& c, Packet& in);
std::optional<Packet> BattleFrame(World& w, Caller& c, Packet& in);
std::optional<Packet> BattleEnd(World& w, Caller& c, Packet& in);
std::optional<Packet> BattleReports(World& w, Caller& c, Packet& in);
std::optional<Packet> BattleReport(World& w, Caller& c, Packet& in);
// Reports in which the account defended and that it has not listed yet.
std::int32_t UnreadReports(const std::vector<StoredReport>& reports, std::int64_t account);

std::optional<Packet> BuyShield(World& w, Caller& c, Packet& in);
std::optional<Packet> BuyResource(World& w, Caller& c, Packet& in);
std::optional<Packet> BuyGem(World& w, Caller& c, Packet& in);
std::optional<Packet> Boost(World& w, Caller& c, Packet& in);
std::optional<Packet> Rename(World& w, Caller& c, Packet& in);
// The gems a rewarded advert of gem pack `pack` pays; 0 for no such pack.
std::int32_t GemPackReward(std::int32_t pack);

std::optional<Packet> GetChats(World& w, Caller& c, Packet& in);
std::optional<Packet> SendChat(World& w, Caller& c, Packet& in);
std::optional<Packet> PlayersRank(World& w, Caller& c, Packet& in);
std::optional<Packet> GetClans(World& w, Caller& c, Packet& in);
std::optional<Packet> OpenClan(World& w, Caller& c, Packet& in);
std::optional<Packet> ReportChat(World& w, Caller& c, Packet& in);

// clan_requests.cpp
std::optional<Packet> CreateClan(World& w, Caller& c, Packet& in);
std::optional<Packet> EditClan(World& w, Caller& c, Packet& in);
std::optional<Packet> JoinClan(World& w, Caller& c, Packet& in);
std::optional<Packet> LeaveClan(World& w, Caller& c, Packet& in);
std::optional<Packet> JoinRequests(World& w, Caller& c, Packet& in);
std::optional<Packet> JoinResponse(World& w, Caller& c, Packet& in);
std::optional<Packet> KickMember(World& w, Caller& c, Packet& in);
std::optional<Packet> PromoteMember(World& w, Caller& c, Packet& in);
std::optional<Packet> DemoteMember(World& w, Caller& c, Packet& in);

// war_requests.cpp
std::optional<Packet> OpenWar(World& w, Caller& c, Packet& in);
std::optional<Packet> StartWar(World& w, Caller& c, Packet& in);
std::optional<Packet> CancelWar(World& w, Caller& c, Packet& in);
std::optional<Packet> WarAttack(World& w, Caller& c, Packet& in);
std::optional<Packet> WarReportList(World& w, Caller& c, Packet& in);
std::optional<Packet> WarReport(World& w, Caller& c, Packet& in);
std::optional<Packet> Scout(World& w, Caller& c, Packet& in);
// Moves searches and wars to `w.now`: matches searches, changes stages, lets
// bot clans attack, ends wars that are over. Run before every request.
void SettleWars(World& w);
// The stars of a finished war battle counted into its war (`c.battle.war`).
void CountWarAttack(World& w, Caller& c, std::int32_t stars);

// ---- clan rules shared by the clan, chat and war files (clan_requests.cpp)

Data::Clan* ClanOf(World& w, const Account& account);  // null without a clan
std::vector<Account*> MembersOf(World& w, std::int64_t clan);
// The member record of an account as clan answers carry it.
Data::ClanMember MemberOf(const World& w, const Account& account);
// The clan as OPENCLAN and the lists answer it: members, trophies, rank and war filled in.
Data::Clan ClanAnswer(World& w, const Data::Clan& clan, bool withMembers);
// The running war of a clan (not ended), or null.
War* RunningWar(World& w, std::int64_t clan);
// A client's Base64 text decoded; nullopt when it is no Base64 of UTF-8.
std::optional<std::string> DecodedText(const std::string& base64);
// The stage of a war at `w.now`: 1 preparation, 2 battle, 0 over.
std::int32_t WarStage(const World& w, const War& war);

// A record that the codec can write: names come from clients as they are, and
// one that cannot be written would break every answer that carries it.
template <class T>
bool Writable(const T& record) {
  try {
    (void)Data::Serialize(record);
    return true;
  } catch (const Data::CodecError&) {
    return false;
  }
}

}  // namespace DevServer::Requests
