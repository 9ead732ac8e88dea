/*
 * Gives generic code a compile-time walk over the members of each record struct, with no run-time
 * type information. Three macros expand every block below into a RecordTraits specialization; a
 * codec picks the one for its type and passes a visitor and a record to Describe, which hands the
 * visitor one name and member at a time. The visitor decides what happens to the member, so
 * writing and reading follow the same list. The macros are undefined after the last block, while
 * DATA_FOR_EACH_RECORD stays defined for files that include this one.
 */
#pragma once
// The one description of every record's fields, in declaration order, shared by
// the XML writer and the XML reader. Each field's element name is the name given
// here, so adding a field to a record means adding it to records.h and here.
//
//   RecordTraits<R>::name         the element name of the record type
//   RecordTraits<R>::Describe(v, r)  calls v("field", r.field) for every field in order;
//                                    r may be const (writing) or not (reading)

#include <concepts>
#include <string_view>
#include <type_traits>

#include "data/records.h"

namespace Data {

// The field lists are laid out by hand, a few to a line.
// clang-format off
template <class R>
struct RecordTraits;

// True for exactly the types that have a block below. The primary RecordTraits is declared but
// never defined, so asking for its name is a substitution failure and yields false instead of an
// error. A const type does not match either: Record<const Building> is false, so callers strip
// const before testing. Test a type only after its specialization has been seen, since the answer
// for one type must not change within a program.
template <class R>
concept Record = requires { RecordTraits<R>::name; };

// Opens the specialization and the body of Describe and leaves both open, so only DATA_FIELD uses
// and then DATA_RECORD_END may follow. #Type turns the argument into text exactly as written,
// which is why it is given without a namespace: Data::Building would put the qualifier into the
// element name. R is deduced as Type or const Type, and the constraint rejects everything else,
// derived types included. V& binds to the caller's own visitor, so state it gathers lasts from
// field to field, but a temporary visitor is not accepted.
#define DATA_RECORD_BEGIN(Type)                             \
  template <>                                               \
  struct RecordTraits<Type> {                               \
    static constexpr std::string_view name = #Type;         \
    template <class V, class R>                             \
      requires std::same_as<std::remove_const_t<R>, Type>   \
    static void Describe(V& v, R& r) {
// One token yields both the name and the member access, so the two cannot drift apart:
// DATA_FIELD(warX) becomes v("warX", r.warX); with the semicolon included. Renaming a member
// therefore also renames its XML element and changes the format. The member is passed as an
// lvalue, which lets a reader assign to it, and is const when r is. A misspelt field fails to
// compile once Describe is instantiated, but a field left out of a block is not noticed by the
// compiler.
#define DATA_FIELD(f) v(#f, r.f);
// The first brace ends Describe and the second, with its semicolon, ends the struct, so nothing
// needs to follow a use. Leaving it out puts the next block's template header inside a function
// body, which does not compile.
#define DATA_RECORD_END \
  }                     \
  };

// Expands to RecordTraits<Building>, whose Describe calls v("id", r.id) first and v("percentage",
// r.percentage) last. The calls are separate statements, so they run in the listed order; line
// breaks between them mean nothing. The later blocks work alike, and their spellings must stay as
// they are: Unit has hosing where ServerUnit has housing, Spell has both as separate fields, and
// ClanWarSearchMember has Buildings with a capital. A new record needs a block here and also an
// entry in DATA_FOR_EACH_RECORD, which is kept by hand.
DATA_RECORD_BEGIN(Building)
DATA_FIELD(id) DATA_FIELD(level) DATA_FIELD(databaseID) DATA_FIELD(x) DATA_FIELD(y) DATA_FIELD(warX)
DATA_FIELD(warY) DATA_FIELD(columns) DATA_FIELD(rows) DATA_FIELD(goldStorage) DATA_FIELD(elixirStorage)
DATA_FIELD(darkStorage) DATA_FIELD(boost) DATA_FIELD(health) DATA_FIELD(damage) DATA_FIELD(capacity)
DATA_FIELD(goldCapacity) DATA_FIELD(elixirCapacity) DATA_FIELD(darkCapacity) DATA_FIELD(speed)
DATA_FIELD(radius) DATA_FIELD(constructionTime) DATA_FIELD(isConstructing) DATA_FIELD(buildTime)
DATA_FIELD(targetType) DATA_FIELD(blindRange) DATA_FIELD(splashRange) DATA_FIELD(rangedSpeed)
DATA_FIELD(percentage)
DATA_RECORD_END

DATA_RECORD_BEGIN(Unit)
DATA_FIELD(id) DATA_FIELD(level) DATA_FIELD(databaseID) DATA_FIELD(hosing) DATA_FIELD(trained)
DATA_FIELD(ready) DATA_FIELD(health) DATA_FIELD(trainTime) DATA_FIELD(trainedTime) DATA_FIELD(moveSpeed)
DATA_FIELD(attackSpeed) DATA_FIELD(attackRange) DATA_FIELD(damage) DATA_FIELD(splashRange)
DATA_FIELD(rangedSpeed) DATA_FIELD(priority) DATA_FIELD(movement) DATA_FIELD(priorityMultiplier)
DATA_RECORD_END

DATA_RECORD_BEGIN(ServerSpell)
DATA_FIELD(databaseID) DATA_FIELD(id) DATA_FIELD(level) DATA_FIELD(requiredGold) DATA_FIELD(requiredElixir)
DATA_FIELD(requiredGems) DATA_FIELD(requiredDarkElixir) DATA_FIELD(brewTime) DATA_FIELD(housing)
DATA_FIELD(radius) DATA_FIELD(pulsesCount) DATA_FIELD(pulsesDuration) DATA_FIELD(pulsesValue)
DATA_FIELD(pulsesValue2) DATA_FIELD(researchTime) DATA_FIELD(researchGold) DATA_FIELD(researchElixir)
DATA_FIELD(researchDarkElixir) DATA_FIELD(researchGems) DATA_FIELD(researchXp)
DATA_RECORD_END

DATA_RECORD_BEGIN(Spell)
DATA_FIELD(databaseID) DATA_FIELD(id) DATA_FIELD(level) DATA_FIELD(hosing) DATA_FIELD(brewed)
DATA_FIELD(ready) DATA_FIELD(brewTime) DATA_FIELD(brewedTime) DATA_FIELD(housing) DATA_FIELD(server)
DATA_RECORD_END

DATA_RECORD_BEGIN(Research)
DATA_FIELD(id) DATA_FIELD(type) DATA_FIELD(globalID) DATA_FIELD(level) DATA_FIELD(researching) DATA_FIELD(end)
DATA_RECORD_END

DATA_RECORD_BEGIN(ServerBuilding)
DATA_FIELD(id) DATA_FIELD(level) DATA_FIELD(databaseID) DATA_FIELD(requiredGold) DATA_FIELD(requiredElixir)
DATA_FIELD(requiredGems) DATA_FIELD(requiredDarkElixir) DATA_FIELD(columns) DATA_FIELD(rows)
DATA_FIELD(buildTime) DATA_FIELD(gainedXp)
DATA_RECORD_END

DATA_RECORD_BEGIN(ServerUnit)
DATA_FIELD(id) DATA_FIELD(level) DATA_FIELD(requiredGold) DATA_FIELD(requiredElixir) DATA_FIELD(requiredGems)
DATA_FIELD(requiredDarkElixir) DATA_FIELD(trainTime) DATA_FIELD(health) DATA_FIELD(housing)
DATA_FIELD(researchTime) DATA_FIELD(researchGold) DATA_FIELD(researchElixir) DATA_FIELD(researchDarkElixir)
DATA_FIELD(researchGems) DATA_FIELD(researchXp)
DATA_RECORD_END

DATA_RECORD_BEGIN(Player)
DATA_FIELD(id) DATA_FIELD(name) DATA_FIELD(gems) DATA_FIELD(trophies) DATA_FIELD(banned) DATA_FIELD(nowTime)
DATA_FIELD(shield) DATA_FIELD(xp) DATA_FIELD(level) DATA_FIELD(clanTimer) DATA_FIELD(clanID)
DATA_FIELD(clanRank) DATA_FIELD(warID) DATA_FIELD(email) DATA_FIELD(layout) DATA_FIELD(shield1)
DATA_FIELD(shield2) DATA_FIELD(shield3) DATA_FIELD(buildings) DATA_FIELD(units) DATA_FIELD(spells)
DATA_RECORD_END

DATA_RECORD_BEGIN(InitializationData)
DATA_FIELD(accountID) DATA_FIELD(password) DATA_FIELD(versions) DATA_FIELD(serverBuildings)
DATA_FIELD(serverUnits) DATA_FIELD(serverSpells) DATA_FIELD(research)
DATA_RECORD_END

DATA_RECORD_BEGIN(BattleFrameUnit)
DATA_FIELD(id) DATA_FIELD(x) DATA_FIELD(y) DATA_FIELD(unit)
DATA_RECORD_END

DATA_RECORD_BEGIN(BattleFrameSpell)
DATA_FIELD(id) DATA_FIELD(x) DATA_FIELD(y) DATA_FIELD(spell)
DATA_RECORD_END

DATA_RECORD_BEGIN(BattleFrame)
DATA_FIELD(frame) DATA_FIELD(units) DATA_FIELD(spells)
DATA_RECORD_END

DATA_RECORD_BEGIN(BattleReport)
DATA_FIELD(attacker) DATA_FIELD(defender) DATA_FIELD(totalFrames) DATA_FIELD(type) DATA_FIELD(buildings)
DATA_FIELD(frames)
DATA_RECORD_END

DATA_RECORD_BEGIN(BattleReportItem)
DATA_FIELD(id) DATA_FIELD(attacker) DATA_FIELD(defender) DATA_FIELD(username) DATA_FIELD(time)
DATA_FIELD(stars) DATA_FIELD(trophies) DATA_FIELD(gold) DATA_FIELD(elixir) DATA_FIELD(dark) DATA_FIELD(seen)
DATA_FIELD(hasReply)
DATA_RECORD_END

DATA_RECORD_BEGIN(OpponentData)
DATA_FIELD(id) DATA_FIELD(data) DATA_FIELD(buildings)
DATA_RECORD_END

DATA_RECORD_BEGIN(BattleStartBuildingData)
DATA_FIELD(id) DATA_FIELD(databaseID) DATA_FIELD(lootGoldStorage) DATA_FIELD(lootElixirStorage)
DATA_FIELD(lootDarkStorage)
DATA_RECORD_END

DATA_RECORD_BEGIN(ClanWarAttack)
DATA_FIELD(id) DATA_FIELD(start) DATA_FIELD(attacker) DATA_FIELD(defender) DATA_FIELD(stars) DATA_FIELD(gold)
DATA_FIELD(elixir) DATA_FIELD(dark) DATA_FIELD(starsCounted)
DATA_RECORD_END

DATA_RECORD_BEGIN(ClanWar)
DATA_FIELD(id) DATA_FIELD(clan1) DATA_FIELD(clan2) DATA_FIELD(stage) DATA_FIELD(start) DATA_FIELD(attacks)
DATA_RECORD_END

DATA_RECORD_BEGIN(ClanMember)
DATA_FIELD(id) DATA_FIELD(name) DATA_FIELD(level) DATA_FIELD(xp) DATA_FIELD(rank) DATA_FIELD(trophies)
DATA_FIELD(townHallLevel) DATA_FIELD(online) DATA_FIELD(clanID) DATA_FIELD(clanRank) DATA_FIELD(warID)
DATA_FIELD(warPos)
DATA_RECORD_END

DATA_RECORD_BEGIN(Clan)
DATA_FIELD(id) DATA_FIELD(name) DATA_FIELD(joinType) DATA_FIELD(level) DATA_FIELD(xp) DATA_FIELD(rank)
DATA_FIELD(trophies) DATA_FIELD(minTrophies) DATA_FIELD(minTownhallLevel) DATA_FIELD(pattern)
DATA_FIELD(background) DATA_FIELD(patternColor) DATA_FIELD(backgroundColor) DATA_FIELD(members)
DATA_FIELD(war)
DATA_RECORD_END

DATA_RECORD_BEGIN(ClanWarData)
DATA_FIELD(id) DATA_FIELD(searching) DATA_FIELD(count) DATA_FIELD(starter) DATA_FIELD(clan1ID)
DATA_FIELD(clan2ID) DATA_FIELD(winnerID) DATA_FIELD(size) DATA_FIELD(hasReport) DATA_FIELD(clan1Stars)
DATA_FIELD(clan2Stars) DATA_FIELD(maxStars) DATA_FIELD(startTime) DATA_FIELD(clan1) DATA_FIELD(clan2)
DATA_RECORD_END

DATA_RECORD_BEGIN(ClanWarSearchMember)
DATA_FIELD(tempPosition) DATA_FIELD(warPosition) DATA_FIELD(data) DATA_FIELD(Buildings) DATA_FIELD(wallsPower)
DATA_FIELD(defencePower) DATA_FIELD(townHall) DATA_FIELD(spellFactory) DATA_FIELD(darkSpellFactory)
DATA_FIELD(barracks) DATA_FIELD(darkBarracks) DATA_FIELD(campsCapacity)
DATA_RECORD_END

DATA_RECORD_BEGIN(ClanWarSearch)
DATA_FIELD(id) DATA_FIELD(clan) DATA_FIELD(player) DATA_FIELD(time) DATA_FIELD(members) DATA_FIELD(notMatch)
DATA_FIELD(match) DATA_FIELD(handled)
DATA_RECORD_END

DATA_RECORD_BEGIN(ClansList)
DATA_FIELD(page) DATA_FIELD(pagesCount) DATA_FIELD(clans)
DATA_RECORD_END

DATA_RECORD_BEGIN(JoinRequest)
DATA_FIELD(id) DATA_FIELD(accountID) DATA_FIELD(name) DATA_FIELD(level) DATA_FIELD(trophies) DATA_FIELD(time)
DATA_RECORD_END

DATA_RECORD_BEGIN(CharMessage)
DATA_FIELD(id) DATA_FIELD(accountID) DATA_FIELD(name) DATA_FIELD(type) DATA_FIELD(globalID) DATA_FIELD(clanID)
DATA_FIELD(message) DATA_FIELD(color) DATA_FIELD(time)
DATA_RECORD_END

DATA_RECORD_BEGIN(PlayerRank)
DATA_FIELD(id) DATA_FIELD(rank) DATA_FIELD(name) DATA_FIELD(trophies) DATA_FIELD(xp) DATA_FIELD(level)
DATA_RECORD_END

DATA_RECORD_BEGIN(PlayersRanking)
DATA_FIELD(page) DATA_FIELD(pagesCount) DATA_FIELD(players)
DATA_RECORD_END

DATA_RECORD_BEGIN(BuildingCount)
DATA_FIELD(id) DATA_FIELD(count) DATA_FIELD(maxLevel) DATA_FIELD(have)
DATA_RECORD_END

DATA_RECORD_BEGIN(BuildingAvailability)
DATA_FIELD(level) DATA_FIELD(buildings)
DATA_RECORD_END

#undef DATA_RECORD_BEGIN
#undef DATA_FIELD
#undef DATA_RECORD_END

// Every record type the codec writes and reads, for instantiation lists.
#define DATA_FOR_EACH_RECORD(X)                                                                        \
  X(Building) X(Unit) X(ServerSpell) X(Spell) X(Research) X(ServerBuilding) X(ServerUnit) X(Player)      \
  X(InitializationData) X(BattleFrameUnit) X(BattleFrameSpell) X(BattleFrame) X(BattleReport)          \
  X(BattleReportItem) X(OpponentData) X(BattleStartBuildingData) X(ClanWarAttack) X(ClanWar)           \
  X(ClanMember) X(Clan) X(ClanWarData) X(ClanWarSearchMember) X(ClanWarSearch) X(ClansList)            \
  X(JoinRequest) X(CharMessage) X(PlayerRank) X(PlayersRanking) X(BuildingCount) X(BuildingAvailability)

// clang-format on

}  // namespace Data
