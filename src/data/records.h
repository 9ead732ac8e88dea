#pragma once
// Records shared with the game server: plain structs whose fields, in declaration
// order, are exactly the elements of their XML form (see codec.h). A default-built
// record holds the constructor defaults of the data model; the codec builds one
// and then fills it from the elements present, so an absent element keeps the
// default.
//
// Absent (null) values:
//   - a record field is std::optional<R>; it is engaged by default only where the
//     model gives a default record (`Clan::war`, `ClanWarSearchMember::data`);
//   - a list whose default is absent is std::optional<std::vector<R>>
//     (`OpponentData::buildings`, `ClanWarSearch::members`,
//     `InitializationData::versions`, `BuildingAvailability::buildings`);
//   - a list whose default is an empty list is a plain std::vector<R>: it is never
//     null (reading gives an empty list for an absent or nil element);
//   - texts are std::string (reading gives "" for a nil element) except
//     `Research::globalID`, which is absent by default.
//
// Texts marked Base64 below hold Data::EncodeString of a player's text.
// Records own their contents; copies are deep. No behaviour beyond defaults.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/date_time.h"
#include "data/enums.h"

class Battle;  // the battle simulation; only the server-side BattleData refers to it

namespace Data {

struct Building {
  BuildingID id = BuildingID::townhall;
  std::int32_t level = 0;
  std::int64_t databaseID = 0;  // 0 until the server has stored it
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t warX = -1;  // -1: not placed on the war layout
  std::int32_t warY = -1;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::int32_t goldStorage = 0;
  std::int32_t elixirStorage = 0;
  std::int32_t darkStorage = 0;
  DateTime boost;
  std::int32_t health = 100;
  float damage = 0.0f;
  std::int32_t capacity = 0;
  std::int32_t goldCapacity = 0;
  std::int32_t elixirCapacity = 0;
  std::int32_t darkCapacity = 0;
  float speed = 0.0f;   // seconds between shots
  float radius = 0.0f;  // attack range in cells
  DateTime constructionTime;
  bool isConstructing = false;
  std::int32_t buildTime = 0;
  BuildingTargetType targetType = BuildingTargetType::none;
  float blindRange = 0.0f;
  float splashRange = 0.0f;
  float rangedSpeed = 5.0f;
  double percentage = 0.0;

  friend bool operator==(const Building&, const Building&) = default;
};

struct Unit {
  UnitID id = UnitID::barbarian;
  std::int32_t level = 0;
  std::int64_t databaseID = 0;
  std::int32_t hosing = 1;  // housing space (spelled so on the wire)
  bool trained = false;
  bool ready = false;
  std::int32_t health = 0;
  std::int32_t trainTime = 0;
  float trainedTime = 0.0f;
  float moveSpeed = 1.0f;
  float attackSpeed = 1.0f;
  float attackRange = 1.0f;
  float damage = 1.0f;
  float splashRange = 0.0f;
  float rangedSpeed = 5.0f;
  TargetPriority priority = TargetPriority::none;
  UnitMoveType movement = UnitMoveType::ground;
  float priorityMultiplier = 1.0f;

  friend bool operator==(const Unit&, const Unit&) = default;
};

struct ServerSpell {
  std::int64_t databaseID = 0;
  SpellID id = SpellID::lightning;
  std::int32_t level = 0;
  std::int32_t requiredGold = 0;
  std::int32_t requiredElixir = 0;
  std::int32_t requiredGems = 0;
  std::int32_t requiredDarkElixir = 0;
  std::int32_t brewTime = 0;
  std::int32_t housing = 1;
  float radius = 0.0f;
  std::int32_t pulsesCount = 0;
  float pulsesDuration = 0.0f;
  float pulsesValue = 0.0f;
  float pulsesValue2 = 0.0f;
  std::int32_t researchTime = 0;
  std::int32_t researchGold = 0;
  std::int32_t researchElixir = 0;
  std::int32_t researchDarkElixir = 0;
  std::int32_t researchGems = 0;
  std::int32_t researchXp = 0;

  friend bool operator==(const ServerSpell&, const ServerSpell&) = default;
};

struct Spell {
  std::int64_t databaseID = 0;
  SpellID id = SpellID::lightning;
  std::int32_t level = 0;
  std::int32_t hosing = 1;  // spelled so on the wire
  bool brewed = false;
  bool ready = false;
  std::int32_t brewTime = 0;
  float brewedTime = 0.0f;
  std::int32_t housing = 1;
  std::optional<ServerSpell> server;  // set when cast; stored battles carry it

  friend bool operator==(const Spell&, const Spell&) = default;
};

struct Research {
  std::int64_t id = 0;
  ResearchType type{};                  // 0 names no member: a new Research cannot be written
  std::optional<std::string> globalID;  // a UnitID or SpellID member name
  std::int32_t level = 0;
  bool researching = false;
  DateTime end;

  friend bool operator==(const Research&, const Research&) = default;
};

struct ServerBuilding {
  std::string id;  // a BuildingID member name
  std::int32_t level = 0;
  std::int64_t databaseID = 0;
  std::int32_t requiredGold = 0;
  std::int32_t requiredElixir = 0;
  std::int32_t requiredGems = 0;
  std::int32_t requiredDarkElixir = 0;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::int32_t buildTime = 0;
  std::int32_t gainedXp = 0;

  friend bool operator==(const ServerBuilding&, const ServerBuilding&) = default;
};

struct ServerUnit {
  UnitID id = UnitID::barbarian;
  std::int32_t level = 0;
  std::int32_t requiredGold = 0;
  std::int32_t requiredElixir = 0;
  std::int32_t requiredGems = 0;
  std::int32_t requiredDarkElixir = 0;
  std::int32_t trainTime = 0;
  std::int32_t health = 0;
  std::int32_t housing = 0;
  std::int32_t researchTime = 0;
  std::int32_t researchGold = 0;
  std::int32_t researchElixir = 0;
  std::int32_t researchDarkElixir = 0;
  std::int32_t researchGems = 0;
  std::int32_t researchXp = 0;

  friend bool operator==(const ServerUnit&, const ServerUnit&) = default;
};

struct Player {
  std::int64_t id = 0;
  std::string name = "Player";  // Base64
  std::int32_t gems = 0;
  std::int32_t trophies = 0;
  bool banned = false;
  DateTime nowTime;  // server time; advanced locally by the frame time
  DateTime shield;
  std::int32_t xp = 0;
  std::int32_t level = 1;
  DateTime clanTimer;
  std::int64_t clanID = 0;    // 0 for none
  std::int32_t clanRank = 0;  // a ClanRank value
  std::int64_t warID = 0;
  std::string email;
  std::int32_t layout = 0;
  DateTime shield1;
  DateTime shield2;
  DateTime shield3;
  std::vector<Building> buildings;
  std::vector<Unit> units;
  std::vector<Spell> spells;

  friend bool operator==(const Player&, const Player&) = default;
};

struct InitializationData {
  std::int64_t accountID = 0;
  std::string password;
  std::optional<std::vector<std::string>> versions;  // accepted client versions
  std::vector<ServerBuilding> serverBuildings;
  std::vector<ServerUnit> serverUnits;
  std::vector<ServerSpell> serverSpells;
  std::vector<Research> research;

  friend bool operator==(const InitializationData&, const InitializationData&) = default;
};

// ---- battle records ----

struct BattleFrameUnit {
  std::int64_t id = 0;  // database id of the deployed unit
  std::int32_t x = 0;   // base cell
  std::int32_t y = 0;
  std::optional<Unit> unit;  // filled in stored battles

  friend bool operator==(const BattleFrameUnit&, const BattleFrameUnit&) = default;
};

struct BattleFrameSpell {
  std::int64_t id = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::optional<Spell> spell;

  friend bool operator==(const BattleFrameSpell&, const BattleFrameSpell&) = default;
};

struct BattleFrame {
  std::int32_t frame = 0;
  std::vector<BattleFrameUnit> units;
  std::vector<BattleFrameSpell> spells;

  friend bool operator==(const BattleFrame&, const BattleFrame&) = default;
};

struct BattleReport {
  std::int64_t attacker = 0;
  std::int64_t defender = 0;
  std::int32_t totalFrames = 0;
  BattleType type = BattleType::normal;
  std::vector<Building> buildings;
  std::vector<BattleFrame> frames;

  friend bool operator==(const BattleReport&, const BattleReport&) = default;
};

struct BattleReportItem {
  std::int64_t id = 0;
  std::int64_t attacker = 0;
  std::int64_t defender = 0;
  std::string username;  // Base64
  DateTime time;
  std::int32_t stars = 0;
  std::int32_t trophies = 0;
  std::int32_t gold = 0;
  std::int32_t elixir = 0;
  std::int32_t dark = 0;
  bool seen = false;
  bool hasReply = false;

  friend bool operator==(const BattleReportItem&, const BattleReportItem&) = default;
};

struct OpponentData {
  std::int64_t id = 0;
  std::optional<Player> data;
  std::optional<std::vector<Building>> buildings;  // base cells (war-layout cells in a war)

  friend bool operator==(const OpponentData&, const OpponentData&) = default;
};

struct BattleStartBuildingData {
  BuildingID id = BuildingID::townhall;
  std::int64_t databaseID = 0;
  std::int32_t lootGoldStorage = 0;
  std::int32_t lootElixirStorage = 0;
  std::int32_t lootDarkStorage = 0;

  friend bool operator==(const BattleStartBuildingData&, const BattleStartBuildingData&) = default;
};

// Server side; never written as XML.
struct BattleData {
  std::shared_ptr<::Battle> battle;
  BattleType type = BattleType::normal;
  std::vector<BattleFrame> savedFrames;
  std::vector<BattleFrame> frames;
};

// ---- clan, chat and ranking records ----

struct ClanWarAttack {
  std::int64_t id = 0;
  DateTime start;
  std::int64_t attacker = 0;
  std::int64_t defender = 0;
  std::int32_t stars = 0;
  std::int32_t gold = 0;
  std::int32_t elixir = 0;
  std::int32_t dark = 0;
  bool starsCounted = false;

  friend bool operator==(const ClanWarAttack&, const ClanWarAttack&) = default;
};

struct ClanWar {
  std::int64_t id = 0;
  std::int64_t clan1 = 0;
  std::int64_t clan2 = 0;
  std::int32_t stage = 0;  // 0 none or ended, 1 preparation, 2 battle
  DateTime start;
  std::vector<ClanWarAttack> attacks;

  friend bool operator==(const ClanWar&, const ClanWar&) = default;
};

struct ClanMember {
  std::int64_t id = 0;
  std::string name = "Player";  // Base64
  std::int32_t level = 1;
  std::int32_t xp = 0;
  std::int32_t rank = 0;
  std::int32_t trophies = 0;
  std::int32_t townHallLevel = 1;
  bool online = false;
  std::int64_t clanID = 0;
  std::int32_t clanRank = 0;  // a ClanRank value
  std::int64_t warID = 0;
  std::int32_t warPos = 0;

  friend bool operator==(const ClanMember&, const ClanMember&) = default;
};

struct Clan {
  std::int64_t id = 0;
  std::string name = "Clan";  // Base64
  ClanJoinType joinType = ClanJoinType::AnyoneCanJoin;
  std::int32_t level = 1;
  std::int32_t xp = 0;
  std::int32_t rank = 0;
  std::int32_t trophies = 0;
  std::int32_t minTrophies = 0;
  std::int32_t minTownhallLevel = 0;
  std::int32_t pattern = 0;
  std::int32_t background = 0;
  std::string patternColor;  // six hex digits RRGGBB
  std::string backgroundColor;
  std::vector<ClanMember> members;
  std::optional<ClanWar> war = ClanWar{};

  friend bool operator==(const Clan&, const Clan&) = default;
};

struct ClanWarData {
  std::int64_t id = 0;
  bool searching = false;
  std::int32_t count = 0;
  std::string starter;
  std::int64_t clan1ID = 0;
  std::int64_t clan2ID = 0;
  std::int64_t winnerID = 0;
  std::int32_t size = 0;
  bool hasReport = false;
  std::int32_t clan1Stars = 0;
  std::int32_t clan2Stars = 0;
  std::int32_t maxStars = 0;
  DateTime startTime;
  std::optional<Clan> clan1;
  std::optional<Clan> clan2;

  friend bool operator==(const ClanWarData&, const ClanWarData&) = default;
};

// Server side.
struct ClanWarSearchMember {
  std::int32_t tempPosition = -1;
  std::int32_t warPosition = -1;
  std::optional<ClanMember> data = ClanMember{};
  std::vector<Building> Buildings;  // capitalised on the wire
  std::int32_t wallsPower = 0;
  std::int32_t defencePower = 0;
  std::int32_t townHall = 0;
  std::int32_t spellFactory = 0;
  std::int32_t darkSpellFactory = 0;
  std::int32_t barracks = 0;
  std::int32_t darkBarracks = 0;
  std::int32_t campsCapacity = 0;

  friend bool operator==(const ClanWarSearchMember&, const ClanWarSearchMember&) = default;
};

// Server side.
struct ClanWarSearch {
  std::int64_t id = 0;
  std::int64_t clan = 0;
  std::int64_t player = 0;
  DateTime time;
  std::optional<std::vector<ClanWarSearchMember>> members;
  std::vector<std::int64_t> notMatch;
  std::int32_t match = -1;  // -1 for none
  bool handled = false;

  friend bool operator==(const ClanWarSearch&, const ClanWarSearch&) = default;
};

struct ClansList {
  std::int32_t page = 1;
  std::int32_t pagesCount = 1;
  std::vector<Clan> clans;

  friend bool operator==(const ClansList&, const ClansList&) = default;
};

struct JoinRequest {
  std::int64_t id = 0;
  std::int64_t accountID = 0;
  std::string name;  // Base64
  std::int32_t level = 1;
  std::int32_t trophies = 0;
  DateTime time;

  friend bool operator==(const JoinRequest&, const JoinRequest&) = default;
};

struct CharMessage {
  std::int64_t id = 0;
  std::int64_t accountID = 0;
  std::string name;  // Base64
  ChatType type{};   // 0 names no member: a new CharMessage cannot be written
  std::int64_t globalID = 0;
  std::int64_t clanID = 0;
  std::string message;  // Base64
  std::string color;
  std::string time;  // send time as text

  friend bool operator==(const CharMessage&, const CharMessage&) = default;
};

struct PlayerRank {
  std::int64_t id = 0;
  std::int32_t rank = 0;
  std::string name;  // Base64
  std::int32_t trophies = 0;
  std::int32_t xp = 0;
  std::int32_t level = 0;

  friend bool operator==(const PlayerRank&, const PlayerRank&) = default;
};

struct PlayersRanking {
  std::int32_t page = 1;
  std::int32_t pagesCount = 1;
  std::vector<PlayerRank> players;

  friend bool operator==(const PlayersRanking&, const PlayersRanking&) = default;
};

// ---- building limits ----

struct BuildingCount {
  std::string id = "global_id";  // a BuildingID member name, or a kind without a member
  std::int32_t count = 0;
  std::int32_t maxLevel = 1;
  std::int32_t have = 0;  // filled by the caller

  friend bool operator==(const BuildingCount&, const BuildingCount&) = default;
};

struct BuildingAvailability {
  std::int32_t level = 1;  // town-hall level of this row
  std::optional<std::vector<BuildingCount>> buildings;

  friend bool operator==(const BuildingAvailability&, const BuildingAvailability&) = default;
};

}  // namespace Data
