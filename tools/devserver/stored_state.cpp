/*
 * Turns the server's saved state into rows of text grouped by kind, and such rows back into state.
 * ToRows and FromRows mirror each other: kind names, row keys and JSON field names must match in
 * both, since nothing but these strings links them. Plain records are stored as the codec's text;
 * the other structs become JSON objects that carry codec text inside string fields. Loading is
 * strict: a row that does not parse ends it with a DatabaseError instead of being skipped.
 */
#include "devserver/stored_state.h"

#include <nlohmann/json.hpp>

#include <charconv>

#include "data/codec.h"

namespace DevServer {
namespace {

using Json = nlohmann::json;

// Decodes one record of type T. The codec can answer "no value" without throwing, so an empty
// result becomes an error here, with `what` naming the kind of record in the message. Text the
// codec rejects throws CodecError, which FromRows translates.
template <class T>
T Read(const std::string& xml, const std::string& what) {
  std::optional<T> value = Data::Desrialize<T>(xml);
  if (!value) throw DatabaseError("database: a stored " + what + " is null");
  return std::move(*value);
}

// Takes the whole text or throws: from_chars stops at the first character that is no digit, so the
// check on `end` is what refuses "12x". Empty text and values beyond 64 bits come back through
// `ec`.
std::int64_t Number(const std::string& text, const std::string& what) {
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size())
    throw DatabaseError("database: " + what + " is not a number");
  return v;
}

Json SideToJson(const WarSide& side) {
  return Json{{"clan", side.clan},
              {"bot", side.bot},
              {"record", Data::Serialize(side.record)},
              {"roster", Data::Serialize(side.roster)},
              {"attacks", Data::Serialize(side.attacks)}};
}

WarSide SideFromJson(const Json& j) {
  WarSide side;
  side.clan = j.at("clan").get<std::int64_t>();
  side.bot = j.at("bot").get<bool>();
  side.record = Read<Data::Clan>(j.at("record").get<std::string>(), "war clan");
  side.roster = Read<std::vector<Data::ClanMember>>(j.at("roster").get<std::string>(), "war roster");
  side.attacks = Read<std::vector<Data::ClanWarAttack>>(j.at("attacks").get<std::string>(), "war attack list");
  return side;
}

// A time is stored as the pair [ticks, kind], so the kind survives the round trip as well as the
// instant.
Json TimeToJson(const Data::DateTime& t) { return Json::array({t.ticks, static_cast<int>(t.kind)}); }
Data::DateTime TimeFromJson(const Json& j) {
  return Data::DateTime(j.at(0).get<std::int64_t>(), static_cast<Data::DateTimeKind>(j.at(1).get<int>()));
}

// Row keys 1, 2, ... of the counter kind.
enum Counter : std::int64_t { kNextAccount = 1, kNextRecord = 2, kNextClan = 3, kNextWar = 4 };

}  // namespace

std::map<std::string, Database::Rows> ToRows(const StoredState& state) {
  std::map<std::string, Database::Rows> rows;
  const Social& social = state.social;
  Database::Rows& counters = rows["counter"];
  // The Counter values are row keys in stored data; renumbering them would load one counter into
  // another.
  counters[kNextAccount] = std::to_string(state.nextAccount);
  counters[kNextRecord] = std::to_string(state.nextRecordId);
  counters[kNextClan] = std::to_string(social.nextClan);
  counters[kNextWar] = std::to_string(social.nextWar);

  // Chat rows are keyed by message id, so reading them back in key order gives oldest first.
  // SendChat relies on that order when it drops the front of a full list. A kind with no entries
  // gets no key in `rows` at all.
  for (const Data::CharMessage& m : state.chat) rows["chat"][m.id] = Data::Serialize(m);
  for (const Data::CharMessage& m : social.clanChat) rows["clanchat"][m.id] = Data::Serialize(m);
  for (const auto& [id, clan] : social.clans) rows["clan"][id] = Data::Serialize(clan);
  // These lists have no id of their own, so the key is just the position, counted from 1 for each
  // list. When the first of three reports goes, the next call writes the other two under 1 and 2,
  // and key 3 is gone.
  std::int64_t n = 0;
  for (const ClanJoinRequest& r : social.joinRequests)
    rows["joinrequest"][++n] = Json{{"clan", r.clan}, {"request", Data::Serialize(r.request)}}.dump();
  n = 0;
  for (const ChatReport& r : social.chatReports)
    rows["chatreport"][++n] =
        Json{{"reporter", r.reporter}, {"message", r.message}, {"time", TimeToJson(r.time)}}.dump();
  n = 0;
  for (const WarSearch& s : social.searches)
    rows["warsearch"][++n] =
        Json{{"clan", s.clan}, {"starter", s.starter}, {"members", s.members}, {"time", TimeToJson(s.time)}}.dump();
  for (const auto& [id, war] : social.wars)
    rows["war"][id] = Json{{"start", TimeToJson(war.start)},
                           {"length", war.length},
                           {"size", war.size},
                           {"sides", {SideToJson(war.sides[0]), SideToJson(war.sides[1])}},
                           {"botAttacked", war.botAttacked},
                           {"ended", war.ended},
                           {"winner", war.winner},
                           {"stars", {war.stars[0], war.stars[1]}}}
                          .dump();
  for (const Requests::StoredReport& r : state.reports)
    rows["battlereport"][r.item.id] = Json{
        {"item", Data::Serialize(r.item)},
        {"report", Data::Serialize(r.report)},
        {"attacker", r.attackerName},
        {"defender", r.defenderName},
        {"seen", r.seenByDefender}}.dump();
  return rows;
}

// Lists are appended to, while clans and wars are set by id, so `state` should start with empty
// lists: loading twice would double the chat. Its const does not protect the values, which are
// written through it. After a throw, the rows read so far remain in `state`.
void FromRows(const std::map<std::string, Database::Rows>& rows, const StoredState& state) {
  auto kind = [&](const char* name) -> const Database::Rows& {
    // Static because the lambda returns a reference, which must outlive the call when a kind is
    // absent.
    static const Database::Rows kNone;
    auto it = rows.find(name);
    return it == rows.end() ? kNone : it->second;
  };
  try {
    Social& social = state.social;
    for (const auto& [key, value] : kind("counter")) {
      const std::int64_t v = Number(value, "counter " + std::to_string(key));
      switch (key) {
        // Taking the larger value means a counter never moves back: with 7 in memory and 5 stored,
        // it stays 7, and ids already given out are not reused.
        case kNextAccount: state.nextAccount = std::max(state.nextAccount, v); break;
        case kNextRecord: state.nextRecordId = std::max(state.nextRecordId, v); break;
        case kNextClan: social.nextClan = std::max(social.nextClan, v); break;
        case kNextWar: social.nextWar = std::max(social.nextWar, v); break;
        default: break;
      }
    }
    for (const auto& [id, xml] : kind("chat")) state.chat.push_back(Read<Data::CharMessage>(xml, "chat message"));
    for (const auto& [id, xml] : kind("clanchat"))
      social.clanChat.push_back(Read<Data::CharMessage>(xml, "clan chat message"));
    for (const auto& [id, xml] : kind("clan")) social.clans[id] = Read<Data::Clan>(xml, "clan");
    for (const auto& [n, text] : kind("joinrequest")) {
      const Json j = Json::parse(text);
      social.joinRequests.push_back(
          ClanJoinRequest{j.at("clan").get<std::int64_t>(),
                          Read<Data::JoinRequest>(j.at("request").get<std::string>(), "join request")});
    }
    for (const auto& [n, text] : kind("chatreport")) {
      const Json j = Json::parse(text);
      ChatReport r;
      r.reporter = j.at("reporter").get<std::int64_t>();
      r.message = j.at("message").get<std::int64_t>();
      r.time = TimeFromJson(j.at("time"));
      social.chatReports.push_back(r);
    }
    for (const auto& [n, text] : kind("warsearch")) {
      const Json j = Json::parse(text);
      WarSearch s;
      s.clan = j.at("clan").get<std::int64_t>();
      s.starter = j.at("starter").get<std::int64_t>();
      s.members = j.at("members").get<std::vector<std::int64_t>>();
      s.time = TimeFromJson(j.at("time"));
      social.searches.push_back(std::move(s));
    }
    for (const auto& [id, text] : kind("war")) {
      const Json j = Json::parse(text);
      War w;
      // The id is not among the JSON fields; the row key is its sole source.
      w.id = id;
      w.start = TimeFromJson(j.at("start"));
      w.length = j.at("length").get<std::int64_t>();
      w.size = j.at("size").get<std::int32_t>();
      w.sides[0] = SideFromJson(j.at("sides").at(0));
      w.sides[1] = SideFromJson(j.at("sides").at(1));
      w.botAttacked = j.at("botAttacked").get<bool>();
      w.ended = j.at("ended").get<bool>();
      w.winner = j.at("winner").get<std::int64_t>();
      w.stars[0] = j.at("stars").at(0).get<std::int32_t>();
      w.stars[1] = j.at("stars").at(1).get<std::int32_t>();
      social.wars[id] = std::move(w);
    }
    // Ids grow with time, so the map's order is the reports' order.
    for (const auto& [id, text] : kind("battlereport")) {
      const Json j = Json::parse(text);
      Requests::StoredReport r;
      r.item = Read<Data::BattleReportItem>(j.at("item").get<std::string>(), "battle report item");
      r.report = Read<Data::BattleReport>(j.at("report").get<std::string>(), "battle report");
      r.attackerName = j.at("attacker").get<std::string>();
      r.defenderName = j.at("defender").get<std::string>();
      r.seenByDefender = j.at("seen").get<bool>();
      state.reports.push_back(std::move(r));
    }
  } catch (const Json::exception& e) {
    // Covers malformed JSON, a field of the wrong type and a missing one, because at() throws for
    // an absent key. A field newly read with at() therefore makes rows stored without it fail to
    // load.
    throw DatabaseError(std::string("database: a stored row does not read: ") + e.what());
  } catch (const Data::CodecError& e) {
    throw DatabaseError(std::string("database: a stored record does not read: ") + e.what());
  }
}

}  // namespace DevServer
