// BATTLEFIND, BATTLESTART, BATTLEFRAME, BATTLEEND and BATTLEREPORTS. The
// development server's own rules; it does not run the simulation itself:
//   - BATTLEFIND charges the search price for the player's town-hall level and
//     offers one of two bot bases in turn (so the next-opponent button always
//     finds another one); without the gold it answers no target.
//   - BATTLESTART confirms a normal battle against the opponent just offered
//     (the snapshot's id must name it) and answers the trophies at stake and
//     what each resource building holds to be looted; anything else is not
//     confirmed.
//   - BATTLEFRAME notes which of the player's ready units and spells were
//     deployed; no answer.
//   - BATTLEEND scores by the housing deployed against the bot's strength of
//     20: a share of it (at most all) of the loot is taken; 3 stars at the
//     full share, 2 from 60 %, 1 from 30 %. A battle without a deployment
//     scores nothing. Loot goes into the storages as far as it fits, the
//     trophies are won with a star and lost without one, and the deployed units
//     and spells leave the army.
//   - BATTLEREPORTS answers an empty list: no defences are played here.

#include <spdlog/spdlog.h>

#include <algorithm>

#include "data/codec.h"
#include "data/formulas.h"
#include "devserver/requests.h"

namespace DevServer::Requests {
namespace {

using B = Data::BuildingID;
constexpr std::int32_t kBattleFind = 11, kBattleStart = 12, kBattleEnd = 14, kBattleReports = 51;
constexpr std::int64_t kFirstBot = 900'000'001;
constexpr std::int64_t kBotStrength = 20;

Data::BattleStartBuildingData LootOf(const Data::Building& b, std::int32_t townHall) {
  Data::BattleStartBuildingData d;
  d.id = b.id;
  d.databaseID = b.databaseID;
  const auto f = [](std::int32_t v) { return static_cast<float>(v); };
  switch (b.id) {
    case B::townhall:
      d.lootGoldStorage = Data::GetStorageGoldAndElixirLoot(townHall, f(b.goldStorage));
      d.lootElixirStorage = Data::GetStorageGoldAndElixirLoot(townHall, f(b.elixirStorage));
      d.lootDarkStorage = Data::GetStorageDarkElixirLoot(townHall, f(b.darkStorage));
      break;
    case B::goldmine: d.lootGoldStorage = Data::GetMinesGoldAndElixirLoot(townHall, f(b.goldStorage)); break;
    case B::goldstorage: d.lootGoldStorage = Data::GetStorageGoldAndElixirLoot(townHall, f(b.goldStorage)); break;
    case B::elixirmine: d.lootElixirStorage = Data::GetMinesGoldAndElixirLoot(townHall, f(b.elixirStorage)); break;
    case B::elixirstorage:
      d.lootElixirStorage = Data::GetStorageGoldAndElixirLoot(townHall, f(b.elixirStorage));
      break;
    case B::darkelixirmine: d.lootDarkStorage = Data::GetMinesDarkElixirLoot(townHall, f(b.darkStorage)); break;
    case B::darkelixirstorage:
      d.lootDarkStorage = Data::GetStorageDarkElixirLoot(townHall, f(b.darkStorage));
      break;
    default: break;
  }
  return d;
}

std::int64_t Share(std::int64_t amount, std::int64_t part, std::int64_t whole) {
  return whole > 0 ? amount * std::min(part, whole) / whole : 0;
}

}  // namespace

// nothing -> target: int64; if > 0: compressed OpponentData
std::optional<Packet> BattleFind(World& w, Caller& c, Packet& in) {
  (void)in;
  Packet out(kBattleFind);
  Account* account = w.Find(c);
  if (!account) {
    out.Write(std::int64_t{0});
    return out;
  }
  Settle(*account, w.definitions, w.now);
  const std::int32_t cost = Data::GetBattleSearchCost(TownHallLevel(account->base));
  if (!Pay(account->base, Price{cost, 0, 0, 0})) {
    w.log.info("client {}: BATTLEFIND: {} gold needed", c.session, cost);
    out.Write(std::int64_t{0});
    return out;
  }
  // The attacker's town-hall level, one below, one above, in turn.
  const std::int32_t own = TownHallLevel(account->base);
  std::vector<std::int32_t> levels;
  for (std::int32_t l : {own, own - 1, own + 1})
    if (l >= 1 && l <= 15) levels.push_back(l);
  const std::int32_t level = levels[static_cast<std::size_t>(w.botTurn++) % levels.size()];
  Data::Player bot = BotBase(kFirstBot + level, level);
  Data::OpponentData opponent;
  opponent.id = bot.id;
  opponent.buildings = bot.buildings;
  bot.buildings.clear();
  opponent.data = bot;
  c.battle = BattleState{};
  c.battle.opponent = opponent;
  out.Write(opponent.id);
  Data::WriteCompressed(out, opponent);
  return out;
}

// compressed OpponentData; type: int32 -> two bools; if both: win, lose: int32; compressed list of
// BattleStartBuildingData
std::optional<Packet> BattleStart(World& w, Caller& c, Packet& in) {
  const std::optional<Data::OpponentData> snapshot = Data::ReadCompressed<Data::OpponentData>(in);
  const std::int32_t type = in.ReadInt();
  Packet out(kBattleStart);
  Account* account = w.Find(c);
  const bool ok = account && snapshot && c.battle.opponent && snapshot->id == c.battle.opponent->id &&
                  type == Data::ToInt(c.battle.war > 0 ? Data::BattleType::war : Data::BattleType::normal) &&
                  !c.battle.started;
  if (!ok) {
    w.log.info("client {}: BATTLESTART not confirmed", c.session);
    out.Write(false);
    out.Write(false);
    return out;
  }
  const Data::OpponentData& opponent = *c.battle.opponent;
  std::int32_t townHall = 1;
  for (const Data::Building& b : *opponent.buildings)
    if (b.id == B::townhall) townHall = b.level;
  std::vector<Data::BattleStartBuildingData> loot;
  for (const Data::Building& b : *opponent.buildings) {
    if (static_cast<std::int32_t>(b.id) > static_cast<std::int32_t>(B::darkelixirstorage)) continue;
    loot.push_back(LootOf(b, townHall));
    c.battle.lootGold += loot.back().lootGoldStorage;
    c.battle.lootElixir += loot.back().lootElixirStorage;
    c.battle.lootDark += loot.back().lootDarkStorage;
  }
  const auto [win, lose] = Data::GetBattleTrophies(account->base.trophies, opponent.data ? opponent.data->trophies : 0);
  c.battle.started = true;
  c.battle.winTrophies = win;
  c.battle.loseTrophies = lose;
  out.Write(true);
  out.Write(true);
  out.Write(win);
  out.Write(lose);
  Data::WriteCompressed(out, loot);
  return out;
}

// compressed BattleFrame. No answer.
std::optional<Packet> BattleFrame(World& w, Caller& c, Packet& in) {
  const std::optional<Data::BattleFrame> frame = Data::ReadCompressed<Data::BattleFrame>(in);
  Account* account = w.Find(c);
  if (!frame || !account || !c.battle.started) {
    w.log.info("client {}: BATTLEFRAME outside a battle ignored", c.session);
    return std::nullopt;
  }
  const auto note = [](std::vector<std::int64_t>& list, std::int64_t id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
  };
  for (const Data::BattleFrameUnit& u : frame->units)
    for (const Data::Unit& mine : account->base.units)
      if (mine.databaseID == u.id && mine.ready) note(c.battle.deployedUnits, u.id);
  for (const Data::BattleFrameSpell& s : frame->spells)
    for (const Data::Spell& mine : account->base.spells)
      if (mine.databaseID == s.id && mine.ready) note(c.battle.deployedSpells, s.id);
  return std::nullopt;
}

// surrender: bool; frame: int32 -> stars, unitsDeployed, gold, elixir, dark, trophies, frame: int32
std::optional<Packet> BattleEnd(World& w, Caller& c, Packet& in) {
  const bool surrender = in.ReadBool();
  const std::int32_t frame = in.ReadInt();
  Packet out(kBattleEnd);
  Account* account = w.Find(c);
  std::int32_t stars = 0, deployed = 0, trophies = 0;
  std::int64_t gold = 0, elixir = 0, dark = 0;
  if (account && c.battle.started) {
    Data::Player& base = account->base;
    std::int64_t housing = 0;
    for (const Data::Unit& u : base.units)
      if (std::find(c.battle.deployedUnits.begin(), c.battle.deployedUnits.end(), u.databaseID) !=
          c.battle.deployedUnits.end())
        housing += u.hosing;
    deployed = static_cast<std::int32_t>(c.battle.deployedUnits.size());
    if (housing > 0) {
      if (housing >= kBotStrength) stars = 3;
      else if (housing * 10 >= kBotStrength * 6) stars = 2;
      else if (housing * 10 >= kBotStrength * 3) stars = 1;
    }
    if (housing > 0 && c.battle.war == 0) {  // a war battle takes no loot and moves no trophies
      gold = AddGold(base, Share(c.battle.lootGold, housing, kBotStrength));
      elixir = AddElixir(base, Share(c.battle.lootElixir, housing, kBotStrength));
      dark = AddDark(base, Share(c.battle.lootDark, housing, kBotStrength));
    }
    if (c.battle.war > 0) CountWarAttack(w, c, stars);
    else trophies = stars > 0 ? c.battle.winTrophies : -std::min(c.battle.loseTrophies, base.trophies);
    base.trophies += trophies;
    const auto gone = [](const std::vector<std::int64_t>& list, std::int64_t id) {
      return std::find(list.begin(), list.end(), id) != list.end();
    };
    std::erase_if(base.units, [&](const Data::Unit& u) { return gone(c.battle.deployedUnits, u.databaseID); });
    std::erase_if(base.spells, [&](const Data::Spell& s) { return gone(c.battle.deployedSpells, s.databaseID); });
    w.log.info("client {}: BATTLEEND{} at frame {}: {} stars, loot {}/{}/{}, trophies {}", c.session,
               surrender ? " (surrender)" : "", frame, stars, gold, elixir, dark, trophies);
  } else {
    w.log.info("client {}: BATTLEEND outside a battle", c.session);
  }
  c.battle = BattleState{};
  out.Write(stars);
  out.Write(deployed);
  out.Write(static_cast<std::int32_t>(gold));
  out.Write(static_cast<std::int32_t>(elixir));
  out.Write(static_cast<std::int32_t>(dark));
  out.Write(trophies);
  out.Write(frame);
  return out;
}

// nothing -> response: int32; if 1: compressed list of BattleReportItem
std::optional<Packet> BattleReports(World& w, Caller& c, Packet& in) {
  (void)in;
  Packet out(kBattleReports);
  if (!w.Find(c)) {
    out.Write(std::int32_t{0});
    return out;
  }
  out.Write(std::int32_t{1});
  Data::WriteCompressed(out, std::vector<Data::BattleReportItem>{});
  return out;
}

}  // namespace DevServer::Requests
