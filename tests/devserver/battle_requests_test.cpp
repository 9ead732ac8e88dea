// The battle requests against the development server: a search for a bot
// base, the start, the frames, the end and its effect on the next SYNC, and
// the refusals on the way.

#include <gtest/gtest.h>

#include "data/formulas.h"
#include "test_client.h"

namespace {

using namespace DevServerTesting;
using B = Data::BuildingID;

constexpr std::int32_t BATTLEFIND = 11, BATTLESTART = 12, BATTLEFRAME = 13, BATTLEEND = 14, BATTLEREPORTS = 51,
                       CHECKNAME = 54;

class BattleRequests : public RequestTest {
 protected:
  // Ready barbarians in the army.
  void Army(int count) {
    Change([count](DevServer::Account& a) { AddReadyBarbarians(a, count, 6000); });
  }
  // BATTLEFIND; the opponent, or none.
  std::optional<Data::OpponentData> FindOpponent() {
    Packet a = Ask(Request(BATTLEFIND));
    const std::int64_t target = a.ReadLong();
    if (target <= 0) {
      EXPECT_EQ(a.UnreadLength(), 0);
      return std::nullopt;
    }
    std::optional<Data::OpponentData> opponent = Data::ReadCompressed<Data::OpponentData>(a);
    EXPECT_TRUE(opponent.has_value());
    EXPECT_EQ(a.UnreadLength(), 0);
    if (opponent) {
      EXPECT_EQ(opponent->id, target);
    }
    return opponent;
  }
  // BATTLESTART as the battle screen writes it: the snapshot without `data`.
  Packet Start(const Data::OpponentData& opponent, Data::BattleType type = Data::BattleType::normal) {
    Data::OpponentData snapshot;
    snapshot.id = opponent.id;
    snapshot.buildings = opponent.buildings;
    Packet p = Request(BATTLESTART);
    Data::WriteCompressed(p, snapshot);
    p.Write(static_cast<std::int32_t>(type));
    return Ask(std::move(p));
  }
  void Frame(std::int32_t number, const std::vector<std::int64_t>& units) {
    Data::BattleFrame frame;
    frame.frame = number;
    for (std::int64_t id : units) frame.units.push_back(Data::BattleFrameUnit{id, 0, 0, std::nullopt});
    Packet p = Request(BATTLEFRAME);
    Data::WriteCompressed(p, frame);
    client->Send(std::move(p));
  }
  std::array<std::int32_t, 7> End(bool surrender, std::int32_t frame) {
    Packet a = Ask(Request(BATTLEEND, surrender, frame));
    std::array<std::int32_t, 7> v{};
    for (std::int32_t& x : v) x = a.ReadInt();
    EXPECT_EQ(a.UnreadLength(), 0);
    return v;
  }
};

TEST_F(BattleRequests, ASearchChargesTheGoldAndOffersABotBase) {
  const Data::Player before = Sync();
  const std::optional<Data::OpponentData> opponent = FindOpponent();
  ASSERT_TRUE(opponent.has_value());
  EXPECT_GT(opponent->id, 0);
  ASSERT_TRUE(opponent->data.has_value());
  EXPECT_FALSE(Data::DecodeString(opponent->data->name).empty());
  ASSERT_TRUE(opponent->buildings.has_value());
  const std::vector<Data::Building>& buildings = *opponent->buildings;
  EXPECT_TRUE(opponent->data->buildings.empty());  // they travel in `buildings`
  // A base the simulation can take: on the grid, no two buildings on one cell, defences that shoot.
  bool cannon = false;
  for (std::size_t i = 0; i < buildings.size(); ++i) {
    const Data::Building& a = buildings[i];
    EXPECT_GE(a.x, 0);
    EXPECT_GE(a.y, 0);
    EXPECT_LE(a.x + a.columns, 45);
    EXPECT_LE(a.y + a.rows, 45);
    EXPECT_GT(a.health, 0);
    EXPECT_GT(a.level, 0);
    if (a.id == B::cannon) cannon = a.damage > 0 && a.radius > 0;
    for (std::size_t j = i + 1; j < buildings.size(); ++j) {
      const Data::Building& b = buildings[j];
      EXPECT_FALSE(a.x < b.x + b.columns && b.x < a.x + a.columns && a.y < b.y + b.rows && b.y < a.y + a.rows)
          << i << " and " << j << " overlap";
      EXPECT_NE(a.databaseID, b.databaseID);
    }
  }
  EXPECT_TRUE(cannon);
  EXPECT_EQ(GoldOf(Sync()), GoldOf(before) - Data::GetBattleSearchCost(1));

  // The next search offers the other base.
  const std::optional<Data::OpponentData> next = FindOpponent();
  ASSERT_TRUE(next.has_value());
  EXPECT_NE(next->id, opponent->id);
}

TEST_F(BattleRequests, NoGoldNoOpponent) {
  Change([](DevServer::Account& a) {
    for (Data::Building& b : a.base.buildings) b.goldStorage = 0;
  });
  EXPECT_FALSE(FindOpponent().has_value());
}

TEST_F(BattleRequests, ABattleFromStartToEnd) {
  Army(10);
  const Data::Player before = Sync();
  const std::optional<Data::OpponentData> opponent = FindOpponent();
  ASSERT_TRUE(opponent.has_value());

  Packet start = Start(*opponent);
  ASSERT_TRUE(start.ReadBool());
  ASSERT_TRUE(start.ReadBool());
  const std::int32_t win = start.ReadInt();
  const std::int32_t lose = start.ReadInt();
  const auto [expectWin, expectLose] = Data::GetBattleTrophies(before.trophies, opponent->data->trophies);
  EXPECT_EQ(win, expectWin);
  EXPECT_EQ(lose, expectLose);
  const auto loot = Data::ReadCompressed<std::vector<Data::BattleStartBuildingData>>(start);
  ASSERT_TRUE(loot.has_value());
  EXPECT_EQ(start.UnreadLength(), 0);
  std::int64_t lootGold = 0, lootElixir = 0;
  for (const Data::BattleStartBuildingData& d : *loot) {
    EXPECT_LE(static_cast<int>(d.id), static_cast<int>(B::darkelixirstorage));
    lootGold += d.lootGoldStorage;
    lootElixir += d.lootElixirStorage;
  }
  EXPECT_GT(lootGold, 0);
  EXPECT_GT(lootElixir, 0);
  const Data::Building* hall = nullptr;
  for (const Data::Building& b : *opponent->buildings)
    if (b.id == B::townhall) hall = &b;
  ASSERT_NE(hall, nullptr);
  for (const Data::BattleStartBuildingData& d : *loot)
    if (d.databaseID == hall->databaseID) {
      EXPECT_EQ(d.lootGoldStorage,
                Data::GetStorageGoldAndElixirLoot(hall->level, static_cast<float>(hall->goldStorage)));
    }

  // Eight barbarians deployed over two frames (one twice, one that is not ours).
  Frame(3, {6000, 6001, 6002, 6003});
  Frame(9, {6003, 6004, 6005, 6006, 6007, 999});
  const std::array<std::int32_t, 7> end = End(false, 700);
  EXPECT_EQ(end[0], 1);  // 8 of 20: one star
  EXPECT_EQ(end[1], 8);
  EXPECT_EQ(end[2], lootGold * 8 / 20);
  EXPECT_EQ(end[3], lootElixir * 8 / 20);
  EXPECT_EQ(end[4], 0);
  EXPECT_EQ(end[5], win);
  EXPECT_EQ(end[6], 700);

  const Data::Player after = Sync();
  EXPECT_EQ(after.trophies, before.trophies + win);
  ASSERT_EQ(after.units.size(), 2u);  // the two left at home
  EXPECT_EQ(after.units[0].databaseID, 6008);
  EXPECT_EQ(GoldOf(after), GoldOf(before) - Data::GetBattleSearchCost(1) + end[2]);
  EXPECT_EQ(ElixirOf(after), ElixirOf(before) + end[3]);

  // The battle is over: another end scores nothing.
  const std::array<std::int32_t, 7> again = End(true, 10);
  EXPECT_EQ(again, (std::array<std::int32_t, 7>{0, 0, 0, 0, 0, 0, 10}));
}

TEST_F(BattleRequests, AFullArmyTakesThreeStarsAndNoDeploymentLoses) {
  Army(25);
  const std::optional<Data::OpponentData> opponent = FindOpponent();
  ASSERT_TRUE(opponent.has_value());
  Packet start = Start(*opponent);
  ASSERT_TRUE(start.ReadBool() && start.ReadBool());
  std::vector<std::int64_t> all;
  for (int i = 0; i < 25; ++i) all.push_back(6000 + i);
  Frame(1, all);
  EXPECT_EQ(End(false, 2400)[0], 3);

  // A surrender before any deployment: no stars, trophies lost (not below 0).
  Change([](DevServer::Account& a) { a.base.trophies = 3; });
  Army(1);
  const std::optional<Data::OpponentData> third = FindOpponent();
  ASSERT_TRUE(third.has_value());
  Packet again = Start(*third);
  ASSERT_TRUE(again.ReadBool() && again.ReadBool());
  const std::array<std::int32_t, 7> lost = End(true, 40);
  EXPECT_EQ(lost[0], 0);
  EXPECT_EQ(lost[2], 0);
  EXPECT_LE(lost[5], 0);
  EXPECT_GE(Sync().trophies, 0);
  EXPECT_EQ(Sync().units.size(), 1u);  // nothing deployed, nothing lost
}

TEST_F(BattleRequests, StartRefusals) {
  Army(3);
  const auto refused = [&](Packet answer, const char* what) {
    SCOPED_TRACE(what);
    const bool first = answer.ReadBool();
    const bool second = answer.ReadBool();
    EXPECT_FALSE(first && second);
    EXPECT_EQ(answer.UnreadLength(), 0);
  };
  Data::OpponentData nobody;
  nobody.id = 900000001;
  nobody.buildings = std::vector<Data::Building>{};
  refused(Start(nobody), "before a search");
  const std::optional<Data::OpponentData> opponent = FindOpponent();
  ASSERT_TRUE(opponent.has_value());
  Data::OpponentData other = *opponent;
  other.id = opponent->id + 7;
  refused(Start(other), "another opponent than the one offered");
  refused(Start(*opponent, Data::BattleType::war), "a war battle");
  // A snapshot that is not gzip: the request is dropped and logged.
  Packet bad = Request(BATTLESTART, std::int32_t{4}, std::int32_t{0x12345678}, std::int32_t{1});
  client->Send(std::move(bad));
  Ask(Request(CHECKNAME, Data::EncodeString("x")));
  EXPECT_TRUE(Logged("request 12 (BATTLESTART) could not be read"));
  // The offer still stands.
  Packet ok = Start(*opponent);
  EXPECT_TRUE(ok.ReadBool() && ok.ReadBool());
  // Once started, not twice.
  refused(Start(*opponent), "a second start");
}

TEST_F(BattleRequests, FramesOutsideABattleAreIgnored) {
  Army(2);
  Frame(1, {6000, 6001});
  // A frame that does not decompress.
  client->Send(Request(BATTLEFRAME, std::int32_t{3}, std::int32_t{1}));
  ASSERT_TRUE(server->WaitForCount(BATTLEFRAME, 2));
  EXPECT_EQ(End(false, 5), (std::array<std::int32_t, 7>{0, 0, 0, 0, 0, 0, 5}));
  EXPECT_EQ(Sync().units.size(), 2u);
}

TEST_F(BattleRequests, ReportsAreAnEmptyList) {
  Packet a = Ask(Request(BATTLEREPORTS));
  ASSERT_EQ(a.ReadInt(), 1);
  const auto list = Data::ReadCompressed<std::vector<Data::BattleReportItem>>(a);
  ASSERT_TRUE(list.has_value());
  EXPECT_TRUE(list->empty());
  EXPECT_EQ(a.UnreadLength(), 0);
}

}  // namespace
