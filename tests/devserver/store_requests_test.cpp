// The store and account requests against the development server: shields,
// resource packs, advert gems, boosts, renaming, e-mail binding and log-out,
// sent as the client's senders write them.

#include <gtest/gtest.h>

#include "data/formulas.h"
#include "devserver/requests.h"
#include "test_client.h"

namespace {

using namespace DevServerTesting;
using B = Data::BuildingID;

// Each test sets up the stored account with Change or SetGems, sends one request, reads the result
// code and any further fields, and then syncs to see what the account really holds. The code alone
// is not enough, since a refusal must also leave gems and goods untouched. Order matters within a
// test: cases share one account, so they either reset it first or build on what the case before
// left behind.
constexpr std::int32_t SYNC = 2, EMAILCODE = 34, EMAILCONFIRM = 35, LOGOUT = 36, BUYSHIELD = 44, BUYGEM = 45,
                       BOOST = 49, BUYRESOURCE = 50, RENAME = 53, CHECKNAME = 54;

class StoreRequests : public RequestTest {
 protected:
  // Sets the balance outright instead of adding to it, so a case does not depend on what earlier
  // ones spent.
  void SetGems(std::int32_t gems) {
    Change([gems](DevServer::Account& a) { a.base.gems = gems; });
  }
  // A request that gets no answer: a CHECKNAME behind it is answered first.
  void SendUnanswered(Packet request) {
    // Once the CHECKNAME answer is in, the request before it has been dealt with, and the caller
    // can inspect the account without waiting.
    client->Send(std::move(request));
    Ask(Request(CHECKNAME, Data::EncodeString("nobody")));
  }
};

// Prices follow from the balances: pack 1 takes 10 gems for one day, pack 2 takes 100 for two,
// pack 3 takes 250 for seven. Code 1 is a purchase, 2 too few gems, 3 a pack still cooling down,
// and 0 a pack that does not exist.
TEST_F(StoreRequests, ShieldPacks) {
  struct Case {
    std::int32_t pack, gems;
    bool coolingDown;
    std::int32_t code, gemsAfter;
    double shieldDays;
  } cases[] = {
      {1, 100, false, 1, 90, 1}, {2, 100, false, 1, 0, 2},     {3, 300, false, 1, 50, 7},    {1, 9, false, 2, 9, 0},
      {1, 100, true, 3, 100, 0}, {4, 1000, false, 0, 1000, 0}, {0, 1000, false, 0, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pack " + std::to_string(c.pack) + " with " + std::to_string(c.gems) + " gems");
    // The server's own time, taken from a sync, is the base for the cooldown, as the server's
    // clock need not match the machine's.
    const Data::DateTime now = Sync().nowTime;
    Change([&](DevServer::Account& a) {
      a.base.gems = c.gems;
      // Wipes the shield and all three cooldowns; otherwise the purchase in the first case would
      // still affect the later ones that use pack 1.
      a.base.shield = a.base.shield1 = a.base.shield2 = a.base.shield3 = Data::DateTime{};
      if (c.coolingDown) a.base.shield1 = now.AddSeconds(60);
    });
    Packet a = Ask(Request(BUYSHIELD, c.pack));
    EXPECT_EQ(a.ReadInt(), c.code);
    if (c.code == 1) {
      EXPECT_EQ(a.ReadInt(), c.pack);  // the pack only on success
    }
    EXPECT_EQ(a.UnreadLength(), 0);

    const Data::Player base = Sync();
    EXPECT_EQ(base.gems, c.gemsAfter);
    if (c.code == 1) {
      // Two seconds of tolerance around the full length, for example 86400 seconds for one day.
      EXPECT_NEAR(base.shield.SecondsSince(base.nowTime), c.shieldDays * 86400, 2);
      // Each pack has a cooldown field of its own, and a purchase must move the one that belongs
      // to it.
      const Data::DateTime cooldown = c.pack == 1 ? base.shield1 : c.pack == 2 ? base.shield2 : base.shield3;
      EXPECT_GT(cooldown, base.nowTime);
    } else {
      EXPECT_LE(base.shield, base.nowTime);
    }
  }
}

TEST_F(StoreRequests, ResourcePacksBuyTheStoresAmountsForItsPrice) {
  // 1000 + 1500 gold capacity with 500 + 250 stored: 1750 free.
  const Data::Player before = Sync();
  const std::int64_t gold = GoldOf(before);
  // The free space is capacity minus stored gold, 2500 - 750 = 1750. The zeros stand for the
  // resources this base cannot store.
  const Data::ResourceAmounts tenth = Data::GetResourcePackAmounts(Data::BuyResourcePack::gold_10, 2500 - gold, 0, 0);
  ASSERT_GT(tenth.gold, 0);
  // Amount and price come from the shared formulas, so the test keeps agreeing with the server
  // when these are tuned.
  const std::int32_t price = Data::GetResourceGemCost(tenth.gold, 0, 0);

  struct Case {
    Data::BuyResourcePack pack;
    std::int32_t gems, code;
  } cases[] = {
      {Data::BuyResourcePack::gold_10, 0, 2},
      {Data::BuyResourcePack::gold_10, 250, 1},
      {Data::BuyResourcePack::dark_100, 250, 0},  // no dark elixir storage: nothing to buy
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pack));
    SetGems(c.gems);
    const std::int64_t goldBefore = GoldOf(Sync());
    Packet a = Ask(Request(BUYRESOURCE, static_cast<std::int32_t>(c.pack)));
    EXPECT_EQ(a.ReadInt(), c.code);
    EXPECT_EQ(a.ReadInt(), static_cast<std::int32_t>(c.pack));  // the pack also on failure
    EXPECT_EQ(a.UnreadLength(), 0);
    const Data::Player after = Sync();
    EXPECT_EQ(after.gems, c.code == 1 ? c.gems - price : c.gems);
    EXPECT_EQ(GoldOf(after), c.code == 1 ? goldBefore + tenth.gold : goldBefore);
  }

  // Full storages cost nothing and sell nothing.
  Change([](DevServer::Account& a) {
    for (Data::Building& b : a.base.buildings) b.goldStorage = b.goldCapacity;
  });
  // The gems are there, so the 0 below comes from the full storages and not from the price.
  SetGems(250);
  Packet a = Ask(Request(BUYRESOURCE, static_cast<std::int32_t>(Data::BuyResourcePack::gold_100)));
  EXPECT_EQ(a.ReadInt(), 0);
  EXPECT_EQ(Sync().gems, 250);
}

TEST_F(StoreRequests, AdvertGemsArePaidForAKnownPackOnly) {
  SetGems(5);
  Packet paid = Ask(Request(BUYGEM, std::int32_t{1}));
  EXPECT_EQ(paid.ReadInt(), 1);
  EXPECT_EQ(paid.ReadInt(), DevServer::Requests::GemPackReward(1));
  // The reward is asked of the server code instead of being written out. The refused pack below
  // must leave exactly this balance.
  EXPECT_EQ(Sync().gems, 5 + DevServer::Requests::GemPackReward(1));

  Packet refused = Ask(Request(BUYGEM, std::int32_t{99}));
  EXPECT_EQ(refused.ReadInt(), 0);
  EXPECT_EQ(refused.UnreadLength(), 0);
  EXPECT_EQ(Sync().gems, 5 + DevServer::Requests::GemPackReward(1));
}

// The mine is emptied first so that its capacity does not cut off the gold it makes. The steps
// then run from refusal to success: 19 gems are too few, the town hall cannot be boosted, the mine
// can, and a second boost is turned down without a charge.
TEST_F(StoreRequests, ABoostedMineMakesTwiceAsMuchForAnHour) {
  const std::int64_t mine = Find(Sync(), B::goldmine)->databaseID;
  const std::int64_t hall = Find(Sync(), B::townhall)->databaseID;
  Change([](DevServer::Account& a) {
    for (Data::Building& b : a.base.buildings)
      if (b.id == B::goldmine) b.goldStorage = 0;
  });
  SetGems(19);
  EXPECT_EQ(Result(Request(BOOST, mine)), 2);
  SetGems(45);
  EXPECT_EQ(Result(Request(BOOST, hall)), 0);  // not a mine
  EXPECT_EQ(Result(Request(BOOST, mine)), 1);
  EXPECT_EQ(Result(Request(BOOST, mine)), 0);  // already boosted
  const Data::Player boosted = Sync();
  EXPECT_EQ(boosted.gems, 45 - Data::GetBoostResourcesCost(B::goldmine, 1));
  const Data::Building before = *Find(boosted, B::goldmine);
  EXPECT_NEAR(before.boost.SecondsSince(boosted.nowTime), 3600, 2);

  server->AdvanceClock(std::chrono::seconds(10));
  // Copied within the same expression, while the player returned by Sync() still exists.
  const Data::Building after = *Find(Sync(), B::goldmine);
  // Twice the plain rate of one gold per second and level: a level 1 mine makes 2 * 10 * 1 = 20 in
  // the ten seconds.
  EXPECT_EQ(after.goldStorage - before.goldStorage, 2 * 10 * after.level);
}

TEST_F(StoreRequests, RenameTakesAFreeTrimmedNameOfUpToTwentyLetters) {
  LogInAs("Other");
  // Logging in again as Ann makes her the current player; "Other" stays behind as a name already
  // taken.
  LogInAs("Ann");
  struct Case {
    std::string name;
    std::int32_t code;
    std::string stored;
  } cases[] = {
      {"  Zed  ", 1, "Zed"},
      {"", 0, "Zed"},
      {"Other", 0, "Zed"},
      {std::string(21, 'n'), 0, "Zed"},
      {std::string(20, 'n'), 1, std::string(20, 'n')},
      {"نام فارسی", 1, "نام فارسی"},
  };
  // The cases build on each other: after "Zed" is stored, the three refusals must each leave "Zed"
  // in place. 21 letters are refused and 20 accepted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Result(Request(RENAME, Data::EncodeString(c.name))), c.code);
    EXPECT_EQ(Data::DecodeString(Sync().name), c.stored);
    player = c.stored;  // the fixture finds the account by its name
  }
  EXPECT_TRUE(server->FindAccount("نام فارسی").has_value());
}

TEST_F(StoreRequests, AnEmailIsBoundWithTheCodeFromTheLog) {
  DevServer::Server& s = *server;
  s.AddAccount("Holder", "x", "taken@example.org");
  struct {
    std::string email;
    std::int32_t code;
  } sends[] = {{"no-at-sign", 0}, {"taken@example.org", 3}, {"ann@example.org", 1}};
  // The second number is positive only when a code was issued; a malformed address (0) and one
  // bound to another account (3) give none.
  for (const auto& c : sends) {
    SCOPED_TRACE(c.email);
    Packet a = Ask(Request(EMAILCODE, std::string("dev-1"), c.email));
    EXPECT_EQ(a.ReadInt(), c.code);
    EXPECT_EQ(a.ReadInt() > 0, c.code == 1);  // the code's lifetime
    EXPECT_EQ(a.UnreadLength(), 0);
  }
  const std::optional<std::string> code = s.LastCode("ann@example.org");
  ASSERT_TRUE(code.has_value());
  EXPECT_TRUE(Logged("the confirmation code for ann@example.org is " + *code));

  // The wrong code goes first, which also shows that a failed attempt does not use up the right
  // one.
  Packet wrong = Ask(Request(EMAILCONFIRM, std::string("dev-1"), std::string("ann@example.org"), std::string("x")));
  EXPECT_EQ(wrong.ReadInt(), 0);
  EXPECT_EQ(wrong.ReadString(), "");
  Packet right = Ask(Request(EMAILCONFIRM, std::string("dev-1"), std::string("ann@example.org"), *code));
  EXPECT_EQ(right.ReadInt(), 1);
  EXPECT_EQ(right.ReadString(), "");  // never the password
  EXPECT_EQ(Sync().email, "ann@example.org");
  EXPECT_EQ(Me().email, "ann@example.org");
  EXPECT_FALSE(Logged("pw"));
}

TEST_F(StoreRequests, LogOutEndsTheLogInAndForgetsTheDevice) {
  // The device is stored beforehand, so that finding it empty after the log-out proves it was
  // cleared.
  Change([](DevServer::Account& a) { a.deviceId = "dev-1"; });
  SendUnanswered(Request(LOGOUT, std::string("dev-1")));
  EXPECT_EQ(Me().deviceId, "");
  Packet sync = Ask(Request(SYNC, std::string("dev-1")));
  EXPECT_EQ(sync.ReadInt(), 0);  // no longer logged in
}

TEST_F(StoreRequests, RequestsThatDoNotReadChangeNothing) {
  // 500 gems would pay for any shield pack, so a purchase made from an empty request would show in
  // the balance.
  SetGems(500);
  for (std::int32_t id : {BUYSHIELD, BUYGEM, BUYRESOURCE, BOOST, RENAME}) {
    SCOPED_TRACE(id);
    SendUnanswered(Request(id));  // no fields at all
    EXPECT_EQ(Sync().gems, 500);
  }
}

}  // namespace
