// BUILD, REPLACE, COLLECT, UPGRADE and INSTANTBUILD. The development server's
// own rules:
//   - BUILD places a kind that has a level-1 definition (else 0) on free cells
//     inside the grid (else 4 "place taken"), within the town hall's limit for
//     the kind (else 6), with a free builder when it takes time (busy builders
//     are the buildings under construction; one per builder's hut; else 5), for
//     the level-1 price (else 2; a builder's hut costs the gems the shop shows).
//     A building that takes time starts at level 0 under construction and
//     reaches level 1 when its time is up; one that takes none stands at once.
//     On the war layout (layout 2) BUILD puts the named building of that kind
//     at the cell of the war layout instead, for free.
//   - REPLACE moves a building to free cells inside the grid (war layout: sets
//     its war cell); there is no answer, a refused move is only logged.
//   - COLLECT moves what a mine holds into the storages, as much as fits, and
//     answers the amount taken from the mine (0 for anything else).
//   - UPGRADE starts the next level: 0 when the building is missing or being
//     built, 3 when there is no next level or the town hall's limit is
//     reached, 5 without a free builder, 2 when the price is short.
//   - INSTANTBUILD finishes a construction for the gems the client shows for
//     the time left (2 when short, 0 when nothing is being built).
// Every request is first brought up to the clock (constructions, mines).

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>

#include "data/building_limits.h"
#include "data/codec.h"
#include "data/formulas.h"
#include "data/settings.h"
#include "devserver/request_ids.h"
#include "devserver/requests.h"

namespace DevServer::Requests {
namespace {

using B = Data::BuildingID;
using namespace RequestIds;

Packet Result(std::int32_t id, std::int32_t code) {
  Packet out(id);
  out.Write(code);
  return out;
}

Data::Building* ById(Data::Player& base, std::int64_t databaseID) {
  for (Data::Building& b : base.buildings)
    if (b.databaseID == databaseID) return &b;
  return nullptr;
}

// Free cells inside the grid for a size x size footprint at (x, y), ignoring `self`.
bool Fits(const Data::Player& base, int x, int y, int columns, int rows, std::int64_t self) {
  if (columns < 1 || rows < 1) return false;
  if (x < 0 || y < 0 || x > Data::gridSize - columns || y > Data::gridSize - rows) return false;
  for (const Data::Building& b : base.buildings) {
    if (b.databaseID == self) continue;
    if (x < b.x + b.columns && b.x < x + columns && y < b.y + b.rows && b.y < y + rows) return false;
  }
  return true;
}

bool BuilderFree(const Data::Player& base) {
  int huts = 0, busy = 0;
  for (const Data::Building& b : base.buildings) {
    if (b.id == B::buildershut) ++huts;
    if (b.isConstructing) ++busy;
  }
  return busy < huts;
}

// What the shop asks for the next builder's hut.
std::int64_t HutGems(int have) {
  constexpr std::array<std::int64_t, 5> prices{0, 250, 500, 1000, 2000};
  return have >= 0 && have < static_cast<int>(prices.size()) ? prices[static_cast<std::size_t>(have)] : 0;
}

Price PriceOf(const Data::ServerBuilding& d) {
  return Price{d.requiredGold, d.requiredElixir, d.requiredDarkElixir, d.requiredGems};
}

void StartConstruction(Data::Building& b, const Data::ServerBuilding& next, Data::DateTime now) {
  b.isConstructing = true;
  b.buildTime = next.buildTime;
  b.constructionTime = now.AddSeconds(next.buildTime);
}

}  // namespace

// device id; kind: enum name; x, y: int32; layout: int32; placing id: int64
std::optional<Packet> Build(World& w, Caller& c, Packet& in) {
  (void)in.ReadString();  // device id
  const std::string kind = in.ReadString();
  const std::int32_t x = in.ReadInt();
  const std::int32_t y = in.ReadInt();
  const std::int32_t layout = in.ReadInt();
  const std::int64_t placingID = in.ReadLong();

  Account* account = w.Find(c);
  const auto id = Data::EnumFromName<B>(kind);
  const Data::ServerBuilding* def = id ? FindDefinition(w.definitions, *id, 1) : nullptr;
  if (!account || !def) {
    w.log.info("client {}: BUILD '{}' refused: {}", c.session, Printable(kind),
               account ? "no such kind" : "not logged in");
    return Result(kBuild, 0);
  }
  Settle(*account, w.definitions, w.now);
  Data::Player& base = account->base;

  if (layout == 2) {
    Data::Building* b = ById(base, placingID);
    if (!b || b->id != *id || x < 0 || y < 0 || x > Data::gridSize - b->columns || y > Data::gridSize - b->rows) {
      w.log.info("client {}: BUILD on the war layout refused for {}", c.session, placingID);
      return Result(kBuild, 0);
    }
    b->warX = x;
    b->warY = y;
    return Result(kBuild, 1);
  }

  const int have = static_cast<int>(std::count_if(base.buildings.begin(), base.buildings.end(),
                                                  [&](const Data::Building& b) { return b.id == *id; }));
  const auto limit = Data::GetBuildingLimits(TownHallLevel(base), kind);
  std::int32_t code = 1;
  Price price = PriceOf(*def);
  if (*id == B::buildershut) price.gems = HutGems(have);
  if (!limit || have >= limit->count) code = 6;
  else if (!Fits(base, x, y, def->columns, def->rows, -1)) code = 4;
  else if (def->buildTime > 0 && !BuilderFree(base)) code = 5;
  else if (!Pay(base, price)) code = 2;
  if (code != 1) {
    w.log.info("client {}: BUILD {} at ({}, {}) refused with {}", c.session, Printable(kind), x, y, code);
    return Result(kBuild, code);
  }
  Data::Building b = NewBuilding(w.NewId(), *id, def->buildTime > 0 ? 0 : 1, x, y, def->columns);
  b.rows = def->rows;
  b.buildTime = def->buildTime;
  if (def->buildTime > 0) StartConstruction(b, *def, w.now);
  base.buildings.push_back(b);
  w.log.info("client {}: BUILD {} at ({}, {}) as {}", c.session, Printable(kind), x, y, b.databaseID);
  return Result(kBuild, 1);
}

// databaseID: int64; x, y: int32; layout: int32. No answer.
std::optional<Packet> Replace(World& w, Caller& c, Packet& in) {
  const std::int64_t databaseID = in.ReadLong();
  const std::int32_t x = in.ReadInt();
  const std::int32_t y = in.ReadInt();
  const std::int32_t layout = in.ReadInt();
  Account* account = w.Find(c);
  Data::Building* b = account ? ById(account->base, databaseID) : nullptr;
  if (!b) {
    w.log.info("client {}: REPLACE of unknown building {} ignored", c.session, databaseID);
    return std::nullopt;
  }
  if (layout == 2) {
    if (x < 0 || y < 0 || x > Data::gridSize - b->columns || y > Data::gridSize - b->rows) {
      w.log.info("client {}: REPLACE of {} off the war layout ignored", c.session, databaseID);
      return std::nullopt;
    }
    b->warX = x;
    b->warY = y;
    return std::nullopt;
  }
  if (!Fits(account->base, x, y, b->columns, b->rows, databaseID)) {
    w.log.info("client {}: REPLACE of {} to ({}, {}) ignored: the place is taken", c.session, databaseID, x, y);
    return std::nullopt;
  }
  b->x = x;
  b->y = y;
  return std::nullopt;
}

// databaseID: int64 -> databaseID: int64; amount: int32
std::optional<Packet> Collect(World& w, Caller& c, Packet& in) {
  const std::int64_t databaseID = in.ReadLong();
  std::int64_t amount = 0;
  if (Account* account = w.Find(c)) {
    Settle(*account, w.definitions, w.now);
    Data::Player& base = account->base;
    if (Data::Building* b = ById(base, databaseID)) {
      if (b->id == B::goldmine) {
        amount = AddGold(base, b->goldStorage);
        b->goldStorage -= static_cast<std::int32_t>(amount);
      } else if (b->id == B::elixirmine) {
        amount = AddElixir(base, b->elixirStorage);
        b->elixirStorage -= static_cast<std::int32_t>(amount);
      } else if (b->id == B::darkelixirmine) {
        amount = AddDark(base, b->darkStorage);
        b->darkStorage -= static_cast<std::int32_t>(amount);
      }
    }
  }
  w.log.info("client {}: COLLECT {} gave {}", c.session, databaseID, amount);
  Packet out(kCollect);
  out.Write(databaseID);
  out.Write(static_cast<std::int32_t>(amount));
  return out;
}

// databaseID: int64 -> result: int32
std::optional<Packet> Upgrade(World& w, Caller& c, Packet& in) {
  const std::int64_t databaseID = in.ReadLong();
  Account* account = w.Find(c);
  if (!account) return Result(kUpgrade, 0);
  Settle(*account, w.definitions, w.now);
  Data::Player& base = account->base;
  Data::Building* b = ById(base, databaseID);
  std::int32_t code = 1;
  const Data::ServerBuilding* next = b ? FindDefinition(w.definitions, b->id, b->level + 1) : nullptr;
  if (!b || b->isConstructing || b->level < 1) {
    code = 0;
  } else if (!next) {
    code = 3;
  } else if (b->id != B::townhall) {
    const auto limit = Data::GetBuildingLimits(TownHallLevel(base), std::string(Data::NameOf(b->id).value_or("")));
    if (!limit || b->level >= limit->maxLevel) code = 3;
  }
  if (code == 1 && next->buildTime > 0 && !BuilderFree(base)) code = 5;
  if (code == 1 && !Pay(base, PriceOf(*next))) code = 2;
  if (code != 1) {
    w.log.info("client {}: UPGRADE of {} refused with {}", c.session, databaseID, code);
    return Result(kUpgrade, code);
  }
  if (next->buildTime > 0) StartConstruction(*b, *next, w.now);
  else FinishConstruction(base, *b, w.definitions);
  w.log.info("client {}: UPGRADE of {} to level {} started", c.session, databaseID, next->level);
  return Result(kUpgrade, 1);
}

// databaseID: int64 -> result: int32
std::optional<Packet> InstantBuild(World& w, Caller& c, Packet& in) {
  const std::int64_t databaseID = in.ReadLong();
  Account* account = w.Find(c);
  if (!account) return Result(kInstantBuild, 0);
  Settle(*account, w.definitions, w.now);
  Data::Player& base = account->base;
  Data::Building* b = ById(base, databaseID);
  if (!b || !b->isConstructing) {
    w.log.info("client {}: INSTANTBUILD of {}: nothing is being built", c.session, databaseID);
    return Result(kInstantBuild, 0);
  }
  const double left = b->constructionTime.SecondsSince(w.now);
  const auto seconds = static_cast<std::int32_t>(std::clamp(left, 0.0, 2.0e9));
  const std::int32_t gems = Data::GetInstantBuildRequiredGems(seconds);
  if (!Pay(base, Price{0, 0, 0, std::max(gems, 0)})) {
    w.log.info("client {}: INSTANTBUILD of {} refused: {} gems needed", c.session, databaseID, gems);
    return Result(kInstantBuild, 2);
  }
  FinishConstruction(base, *b, w.definitions);
  return Result(kInstantBuild, 1);
}

}  // namespace DevServer::Requests
