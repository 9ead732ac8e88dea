// BUYSHIELD, BUYRESOURCE, BUYGEM, BOOST and RENAME. The development server's
// own rules:
//   - BUYSHIELD: pack 1, 2 or 3 costs the gems the store shows (10, 100, 250)
//     and gives a shield of 1, 2 or 7 days from now (added to one still
//     running); the pack then cools down for 23 hours, 5 days or 35 days, as
//     the store's labels say. 0 for another pack, 2 when the gems are short, 3
//     while the pack cools down.
//   - BUYRESOURCE: the store's amounts of the free storage, for the gems the
//     store shows for them; 2 when short, 0 when there is nothing to buy.
//   - BUYGEM: the gems the rewarded advert of that pack pays (pack 1: 10).
//   - BOOST: a mine produces twice as fast for an hour, for the gems the
//     options bar shows; 2 when short, 0 for anything else or while a boost
//     runs.
//   - RENAME: 1 to 20 letters after trimming, printable, and no other account
//     of that name; else 0.
// Every request that reads the base is first brought up to the clock.

#include <spdlog/spdlog.h>

#include <array>

#include "data/formulas.h"
#include "data/text.h"
#include "devserver/request_ids.h"
#include "devserver/requests.h"

namespace DevServer::Requests {
namespace {

using B = Data::BuildingID;
using namespace RequestIds;

struct ShieldPack {
  std::int32_t gems;
  std::int32_t shieldDays;
  std::int32_t cooldownHours;
  Data::DateTime Data::Player::*cooldown;
};
constexpr std::array<ShieldPack, 3> kShieldPacks{{
    {10, 1, 23, &Data::Player::shield1},
    {100, 2, 5 * 24, &Data::Player::shield2},
    {250, 7, 35 * 24, &Data::Player::shield3},
}};

constexpr std::int32_t kBoostSeconds = 3600;

Packet Answer(std::int32_t id, std::int32_t code) {
  Packet out(id);
  out.Write(code);
  return out;
}

Account* Settled(World& w, const Caller& c) {
  Account* account = w.Find(c);
  if (account) Settle(*account, w.definitions, w.now);
  return account;
}

std::size_t Letters(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char ch : utf8)
    if ((ch & 0xC0) != 0x80) ++n;
  return n;
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::int32_t GemPackReward(std::int32_t pack) {
  constexpr std::array<std::int32_t, 3> rewards{10, 25, 50};
  return pack >= 1 && pack <= static_cast<std::int32_t>(rewards.size()) ? rewards[static_cast<std::size_t>(pack - 1)]
                                                                        : 0;
}

std::optional<Packet> BuyShield(World& w, Caller& c, Packet& in) {
  const std::int32_t pack = in.ReadInt();
  Account* account = Settled(w, c);
  std::int32_t code = 0;
  if (account && pack >= 1 && pack <= static_cast<std::int32_t>(kShieldPacks.size())) {
    const ShieldPack& p = kShieldPacks[static_cast<std::size_t>(pack - 1)];
    Data::Player& base = account->base;
    if (base.*p.cooldown > w.now) {
      code = 3;
    } else if (base.gems < p.gems) {
      code = 2;
    } else {
      base.gems -= p.gems;
      const Data::DateTime from = base.shield > w.now ? base.shield : w.now;
      base.shield = from.AddSeconds(std::int64_t{p.shieldDays} * 86400);
      base.*p.cooldown = w.now.AddSeconds(std::int64_t{p.cooldownHours} * 3600);
      code = 1;
    }
  }
  w.log.info("BUYSHIELD pack {}: {}", pack, code);
  Packet out = Answer(kBuyShield, code);
  if (code == 1) out.Write(pack);
  return out;
}

std::optional<Packet> BuyResource(World& w, Caller& c, Packet& in) {
  const std::int32_t value = in.ReadInt();
  Account* account = Settled(w, c);
  std::int32_t code = 0;
  if (account) {
    Data::Player& base = account->base;
    const Totals t = TotalsOf(base);
    const Data::ResourceAmounts a =
        Data::GetResourcePackAmounts(static_cast<Data::BuyResourcePack>(value), t.goldCapacity - t.gold,
                                     t.elixirCapacity - t.elixir, t.darkCapacity - t.dark);
    const std::int32_t price = Data::GetResourceGemCost(a.gold, a.elixir, a.dark);
    if (price <= 0) {
      code = 0;
    } else if (base.gems < price) {
      code = 2;
    } else {
      base.gems -= price;
      AddGold(base, a.gold);
      AddElixir(base, a.elixir);
      AddDark(base, a.dark);
      code = 1;
    }
    w.log.info("BUYRESOURCE pack {}: {} (gold {}, elixir {}, dark {} for {} gems)", value, code, a.gold, a.elixir,
               a.dark, price);
  }
  Packet out = Answer(kBuyResource, code);
  out.Write(value);
  return out;
}

std::optional<Packet> BuyGem(World& w, Caller& c, Packet& in) {
  const std::int32_t pack = in.ReadInt();
  Account* account = Settled(w, c);
  const std::int32_t reward = GemPackReward(pack);
  std::int32_t code = 0;
  if (account && reward > 0) {
    account->base.gems += reward;
    code = 1;
  }
  w.log.info("BUYGEM pack {}: {} ({} gems)", pack, code, code == 1 ? reward : 0);
  Packet out = Answer(kBuyGem, code);
  if (code == 1) out.Write(reward);
  return out;
}

std::optional<Packet> Boost(World& w, Caller& c, Packet& in) {
  const std::int64_t databaseID = in.ReadLong();
  Account* account = Settled(w, c);
  std::int32_t code = 0;
  if (account) {
    for (Data::Building& b : account->base.buildings) {
      if (b.databaseID != databaseID) continue;
      const bool mine = b.id == B::goldmine || b.id == B::elixirmine || b.id == B::darkelixirmine;
      if (!mine || b.level < 1 || b.boost > w.now) break;
      const std::int32_t price = Data::GetBoostResourcesCost(b.id, b.level);
      if (account->base.gems < price) {
        code = 2;
        break;
      }
      account->base.gems -= price;
      b.boost = w.now.AddSeconds(kBoostSeconds);
      code = 1;
      break;
    }
  }
  w.log.info("BOOST {}: {}", databaseID, code);
  return Answer(kBoost, code);
}

std::optional<Packet> Rename(World& w, Caller& c, Packet& in) {
  const std::string wanted = in.ReadString();  // Base64
  Account* account = w.Find(c);
  const std::string name = Trimmed(Data::DecodeString(wanted));
  std::int32_t code = 0;
  if (account && !name.empty() && Letters(name) <= 20 && Data::IsMessageGoodToSend(name)) {
    const std::string encoded = Data::EncodeString(name);
    bool taken = false;
    for (const auto& [id, other] : w.accounts)
      if (id != account->id && other.name == encoded) taken = true;
    if (!taken) {
      account->name = encoded;
      account->base.name = encoded;
      code = 1;
    }
  }
  w.log.info("RENAME to '{}': {}", Printable(name), code);
  return Answer(kRename, code);
}

}  // namespace DevServer::Requests
