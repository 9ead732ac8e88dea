/*
 * Converts enumeration values to their wire names and back by scanning constant tables, at compile
 * time when the arguments allow it. A template lookup picks the table for the enumeration, and
 * both directions read that same table, so a listed member survives a round trip through its name.
 * The membership test is built on the value-to-name lookup, while the integer conversion bypasses
 * the tables and checks nothing. A new member therefore needs two edits, the enumerator and its
 * table row; without the row it still compiles but is treated as naming nothing.
 */
#pragma once
// Enumerations shared with the game server. Values are int32; in XML and in
// requests a member travels as its name, so every enumeration carries its own
// name table. The same names recur across enumerations with other values
// (`none`, `all`, `ground`, `skeleton`, `bat`), so a name only means something
// together with its enumeration.
//
// The names are protocol identifiers and stored data: keep their spelling,
// including the misspelt ones (`mortor`, `boomb`, `qeenaltar`).
//
//   Data::NameOf(Data::BuildingID::cannon)          -> "cannon"
//   Data::NameOf(static_cast<Data::BuildingID>(17)) -> nullopt (names nothing)
//   Data::EnumFromName<Data::BuildingID>("cannon")  -> BuildingID::cannon
//   Data::EnumFromName<Data::BuildingID>("tower")   -> nullopt (kind without a member)
//
// Pure constant tables; safe from any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Data {

// The numbers are written out so that adding a kind cannot shift the others. Zero is a real kind
// here: a zero-initialised BuildingID is townhall, not "no building". Some kinds in the
// building-limits table, such as `workshop`, have no member, so code that starts from a kind's
// text must expect the name lookup to fail.
enum class BuildingID : std::int32_t {
  townhall = 0,
  goldmine = 1,
  goldstorage = 2,
  elixirmine = 3,
  elixirstorage = 4,
  darkelixirmine = 5,
  darkelixirstorage = 6,
  buildershut = 7,
  armycamp = 8,
  barracks = 9,
  darkbarracks = 10,
  wall = 11,
  cannon = 12,
  archertower = 13,
  mortor = 14,
  airdefense = 15,
  wizardtower = 16,
  // 17 and 18 name nothing.
  hiddentesla = 19,
  bombtower = 20,
  xbow = 21,
  infernotower = 22,
  decoration = 23,
  obstacle = 24,
  boomb = 25,
  springtrap = 26,
  airbomb = 27,
  giantbomb = 28,
  seekingairmine = 29,
  skeletontrap = 30,
  clancastle = 31,
  spellfactory = 32,
  darkspellfactory = 33,
  laboratory = 34,
  airsweeper = 35,
  kingaltar = 36,
  qeenaltar = 37,
};

// Values run from 0 to 26 without a gap, and zero means barbarian, so a zeroed field cannot stand
// for "no unit".
enum class UnitID : std::int32_t {
  barbarian = 0,
  archer = 1,
  goblin = 2,
  healer = 3,
  wallbreaker = 4,
  giant = 5,
  miner = 6,
  balloon = 7,
  wizard = 8,
  dragon = 9,
  pekka = 10,
  babydragon = 11,
  electrodragon = 12,
  yeti = 13,
  dragonrider = 14,
  electrotitan = 15,
  minion = 16,
  hogrider = 17,
  valkyrie = 18,
  golem = 19,
  witch = 20,
  lavahound = 21,
  bowler = 22,
  icegolem = 23,
  headhunter = 24,
  skeleton = 25,
  bat = 26,
};

// skeleton and bat are 9 and 10 here but 25 and 26 in UnitID, so a number or name from one
// enumeration must not be looked up in the other.
enum class SpellID : std::int32_t {
  lightning = 0,
  healing = 1,
  rage = 2,
  jump = 3,
  freeze = 4,
  invisibility = 5,
  recall = 6,
  earthquake = 7,
  haste = 8,
  skeleton = 9,
  bat = 10,
};

// Numbering starts at 1, so a zero-initialised value names no member: NameOf gives nullopt, and
// the codec refuses to write a record holding it. ResearchType and ChatType behave the same way.
enum class BattleType : std::int32_t { normal = 1, war = 2, quest = 3 };

enum class ResearchType : std::int32_t { unit = 1, spell = 2 };

enum class ChatType : std::int32_t { global = 1, clan = 2 };

// A smaller positive number is the higher rank; member (0) is the lowest.
enum class ClanRank : std::int32_t { member = 0, leader = 1, coleader = 2, elder = 3 };

// One member is negative, so a check such as "value >= 0" would reject a valid setting. A
// zero-initialised value means AnyoneCanJoin.
enum class ClanJoinType : std::int32_t {
  AnyoneCanJoin = 0,
  TakingJoinRequests = 1,
  NotAcceptingNewMembers = -1,
};

// `all` is 1 here but 3 in BuildingTargetType, so casting between the two changes the meaning.
enum class TargetPriority : std::int32_t { none = 0, all = 1, defenses = 2, resources = 3, walls = 4 };

// ground is 1 here but 0 in UnitMoveType. Compare the two by member: casting UnitMoveType::ground
// to this type would give none.
enum class BuildingTargetType : std::int32_t { none = 0, ground = 1, air = 2, all = 3 };

enum class UnitMoveType : std::int32_t { ground = 0, jump = 1, fly = 2, underground = 3 };

// The value is 3 * resource + size, with gold, elixir, dark as 0, 1, 2 and the three sizes as 0,
// 1, 2. For example, dark_50 is 3 * 2 + 1 = 7.
enum class BuyResourcePack : std::int32_t {
  gold_10 = 0,
  gold_50 = 1,
  gold_100 = 2,
  elixir_10 = 3,
  elixir_50 = 4,
  elixir_100 = 5,
  dark_10 = 6,
  dark_50 = 7,
  dark_100 = 8,
};

// ---- name tables -----------------------------------------------------------

template <class E>
struct EnumMember {
  // A view of a string literal in the tables below, so names handed out by NameOf stay valid for
  // the whole run and need no copy.
  std::string_view name;
  E value;
};

// EnumTable<E>::members lists every member of E with its wire name, in value order.
template <class E>
struct EnumTable;

template <>
struct EnumTable<BuildingID> {
  static constexpr std::string_view typeName = "BuildingID";
  // The size must equal the number of rows. Too many rows fail to compile, but too few leave
  // trailing entries with an empty name and value 0, and EnumFromName("") would then return
  // townhall. Do not index by value: because of the gap, hiddentesla (19) is entry 17 and
  // qeenaltar (37) is entry 35.
  static constexpr std::array<EnumMember<BuildingID>, 36> members{{
      {"townhall", BuildingID::townhall},
      {"goldmine", BuildingID::goldmine},
      {"goldstorage", BuildingID::goldstorage},
      {"elixirmine", BuildingID::elixirmine},
      {"elixirstorage", BuildingID::elixirstorage},
      {"darkelixirmine", BuildingID::darkelixirmine},
      {"darkelixirstorage", BuildingID::darkelixirstorage},
      {"buildershut", BuildingID::buildershut},
      {"armycamp", BuildingID::armycamp},
      {"barracks", BuildingID::barracks},
      {"darkbarracks", BuildingID::darkbarracks},
      {"wall", BuildingID::wall},
      {"cannon", BuildingID::cannon},
      {"archertower", BuildingID::archertower},
      {"mortor", BuildingID::mortor},
      {"airdefense", BuildingID::airdefense},
      {"wizardtower", BuildingID::wizardtower},
      {"hiddentesla", BuildingID::hiddentesla},
      {"bombtower", BuildingID::bombtower},
      {"xbow", BuildingID::xbow},
      {"infernotower", BuildingID::infernotower},
      {"decoration", BuildingID::decoration},
      {"obstacle", BuildingID::obstacle},
      {"boomb", BuildingID::boomb},
      {"springtrap", BuildingID::springtrap},
      {"airbomb", BuildingID::airbomb},
      {"giantbomb", BuildingID::giantbomb},
      {"seekingairmine", BuildingID::seekingairmine},
      {"skeletontrap", BuildingID::skeletontrap},
      {"clancastle", BuildingID::clancastle},
      {"spellfactory", BuildingID::spellfactory},
      {"darkspellfactory", BuildingID::darkspellfactory},
      {"laboratory", BuildingID::laboratory},
      {"airsweeper", BuildingID::airsweeper},
      {"kingaltar", BuildingID::kingaltar},
      {"qeenaltar", BuildingID::qeenaltar},
  }};
};

template <>
struct EnumTable<UnitID> {
  static constexpr std::string_view typeName = "UnitID";
  static constexpr std::array<EnumMember<UnitID>, 27> members{{
      {"barbarian", UnitID::barbarian},
      {"archer", UnitID::archer},
      {"goblin", UnitID::goblin},
      {"healer", UnitID::healer},
      {"wallbreaker", UnitID::wallbreaker},
      {"giant", UnitID::giant},
      {"miner", UnitID::miner},
      {"balloon", UnitID::balloon},
      {"wizard", UnitID::wizard},
      {"dragon", UnitID::dragon},
      {"pekka", UnitID::pekka},
      {"babydragon", UnitID::babydragon},
      {"electrodragon", UnitID::electrodragon},
      {"yeti", UnitID::yeti},
      {"dragonrider", UnitID::dragonrider},
      {"electrotitan", UnitID::electrotitan},
      {"minion", UnitID::minion},
      {"hogrider", UnitID::hogrider},
      {"valkyrie", UnitID::valkyrie},
      {"golem", UnitID::golem},
      {"witch", UnitID::witch},
      {"lavahound", UnitID::lavahound},
      {"bowler", UnitID::bowler},
      {"icegolem", UnitID::icegolem},
      {"headhunter", UnitID::headhunter},
      {"skeleton", UnitID::skeleton},
      {"bat", UnitID::bat},
  }};
};

template <>
struct EnumTable<SpellID> {
  static constexpr std::string_view typeName = "SpellID";
  static constexpr std::array<EnumMember<SpellID>, 11> members{{
      {"lightning", SpellID::lightning},
      {"healing", SpellID::healing},
      {"rage", SpellID::rage},
      {"jump", SpellID::jump},
      {"freeze", SpellID::freeze},
      {"invisibility", SpellID::invisibility},
      {"recall", SpellID::recall},
      {"earthquake", SpellID::earthquake},
      {"haste", SpellID::haste},
      {"skeleton", SpellID::skeleton},
      {"bat", SpellID::bat},
  }};
};

template <>
struct EnumTable<BattleType> {
  static constexpr std::string_view typeName = "BattleType";
  static constexpr std::array<EnumMember<BattleType>, 3> members{{
      {"normal", BattleType::normal},
      {"war", BattleType::war},
      {"quest", BattleType::quest},
  }};
};

template <>
struct EnumTable<ResearchType> {
  static constexpr std::string_view typeName = "ResearchType";
  static constexpr std::array<EnumMember<ResearchType>, 2> members{{
      {"unit", ResearchType::unit},
      {"spell", ResearchType::spell},
  }};
};

template <>
struct EnumTable<ChatType> {
  static constexpr std::string_view typeName = "ChatType";
  static constexpr std::array<EnumMember<ChatType>, 2> members{{
      {"global", ChatType::global},
      {"clan", ChatType::clan},
  }};
};

template <>
struct EnumTable<ClanRank> {
  static constexpr std::string_view typeName = "ClanRank";
  // Value order is not rank order: member comes first although it ranks lowest, so a row's
  // position must not be used to compare ranks.
  static constexpr std::array<EnumMember<ClanRank>, 4> members{{
      {"member", ClanRank::member},
      {"leader", ClanRank::leader},
      {"coleader", ClanRank::coleader},
      {"elder", ClanRank::elder},
  }};
};

template <>
struct EnumTable<ClanJoinType> {
  static constexpr std::string_view typeName = "ClanJoinType";
  // The negative value puts NotAcceptingNewMembers first, so entry 0 is not the member with value
  // 0.
  static constexpr std::array<EnumMember<ClanJoinType>, 3> members{{
      {"NotAcceptingNewMembers", ClanJoinType::NotAcceptingNewMembers},
      {"AnyoneCanJoin", ClanJoinType::AnyoneCanJoin},
      {"TakingJoinRequests", ClanJoinType::TakingJoinRequests},
  }};
};

template <>
struct EnumTable<TargetPriority> {
  static constexpr std::string_view typeName = "TargetPriority";
  static constexpr std::array<EnumMember<TargetPriority>, 5> members{{
      {"none", TargetPriority::none},
      {"all", TargetPriority::all},
      {"defenses", TargetPriority::defenses},
      {"resources", TargetPriority::resources},
      {"walls", TargetPriority::walls},
  }};
};

template <>
struct EnumTable<BuildingTargetType> {
  static constexpr std::string_view typeName = "BuildingTargetType";
  static constexpr std::array<EnumMember<BuildingTargetType>, 4> members{{
      {"none", BuildingTargetType::none},
      {"ground", BuildingTargetType::ground},
      {"air", BuildingTargetType::air},
      {"all", BuildingTargetType::all},
  }};
};

template <>
struct EnumTable<UnitMoveType> {
  static constexpr std::string_view typeName = "UnitMoveType";
  static constexpr std::array<EnumMember<UnitMoveType>, 4> members{{
      {"ground", UnitMoveType::ground},
      {"jump", UnitMoveType::jump},
      {"fly", UnitMoveType::fly},
      {"underground", UnitMoveType::underground},
  }};
};

template <>
struct EnumTable<BuyResourcePack> {
  static constexpr std::string_view typeName = "BuyResourcePack";
  static constexpr std::array<EnumMember<BuyResourcePack>, 9> members{{
      {"gold_10", BuyResourcePack::gold_10},
      {"gold_50", BuyResourcePack::gold_50},
      {"gold_100", BuyResourcePack::gold_100},
      {"elixir_10", BuyResourcePack::elixir_10},
      {"elixir_50", BuyResourcePack::elixir_50},
      {"elixir_100", BuyResourcePack::elixir_100},
      {"dark_10", BuyResourcePack::dark_10},
      {"dark_50", BuyResourcePack::dark_50},
      {"dark_100", BuyResourcePack::dark_100},
  }};
};

// EnumTable has no general definition, so an enumeration without its own specialisation fails this
// test, and calling the lookups with it is a compile error rather than an empty result.
template <class E>
concept NamedEnum = requires {
  EnumTable<E>::members;
};

// The member's wire name; nullopt when the value names no member.
template <NamedEnum E>
constexpr std::optional<std::string_view> NameOf(E value) noexcept {
  // A linear scan copes with gaps and negative values, which direct indexing would not. BuildingID
  // 17 matches no row and falls through to nullopt.
  for (const auto& m : EnumTable<E>::members)
    if (m.value == value) return m.name;
  return std::nullopt;
}

// The member with exactly this name (case-sensitive, no trimming, never a number).
template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) noexcept {
  // E appears only in the return type, so callers must spell it out. The choice matters: "ground"
  // gives 1 for BuildingTargetType and 0 for UnitMoveType. An empty name matches nothing as long
  // as the tables are fully filled.
  for (const auto& m : EnumTable<E>::members)
    if (m.name == name) return m.value;
  return std::nullopt;
}

template <NamedEnum E>
constexpr bool IsMember(E value) noexcept {
  // Use this after casting an outside integer to E. The cast accepts any int32, and a range check
  // is not enough: 17 lies between valid BuildingID values yet gives false, while -1 is a valid
  // ClanJoinType.
  return NameOf(value).has_value();
}

// The int32 the value travels as in packets.
template <NamedEnum E>
constexpr std::int32_t ToInt(E value) noexcept {
  // Lossless, since the enumerations here are all int32 underneath. A value without a member
  // passes through unchanged, so BuildingID 17 yields 17 where NameOf would give nullopt.
  return static_cast<std::int32_t>(value);
}

}  // namespace Data
