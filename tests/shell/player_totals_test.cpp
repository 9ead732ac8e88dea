// Player's totals, capacities and levels from a synced record, the HUD
// values, the routing of the record to the open screen, and the lookups.
// No network: SyncData is called directly, as the battle and scout screens do.

#include "engine/scene.h"
#include "player_fixture.h"
#include "shell/shell.h"

namespace playertest {
namespace {

using B = Data::BuildingID;

// Fields other than id and level keep their Data::Building defaults. Storage, Hall and the level
// tests start from here and set just what they need.
Data::Building Make(B id, int level = 1) {
  Data::Building b;
  b.id = id;
  b.level = level;
  return b;
}
// The id picks which resource gets the two numbers, so a caller passes a single pair. Ids outside
// the four gold and elixir kinds fall to the dark pair, which covers both darkelixirstorage and
// darkelixirmine. A mine is filled just like a storage, so a test that mixes them shows that the
// totals tell them apart by id and not by their contents.
Data::Building Storage(B id, int stored, int capacity) {
  Data::Building b = Make(id);
  switch (id) {
    case B::goldstorage:
    case B::goldmine: b.goldStorage = stored, b.goldCapacity = capacity; break;
    case B::elixirstorage:
    case B::elixirmine: b.elixirStorage = stored, b.elixirCapacity = capacity; break;
    default: b.darkStorage = stored, b.darkCapacity = capacity; break;
  }
  return b;
}
// A town hall holds all three resources at once, so one building is enough for a full set of
// totals. Arguments come as stored and capacity pairs: Hall(1, 500, 1000, 300, 1000, 0, 0) is 500
// of 1000 gold, 300 of 1000 elixir and no dark elixir.
Data::Building Hall(int level, int gold, int goldCap, int elixir, int elixirCap, int dark, int darkCap) {
  Data::Building b = Make(B::townhall, level);
  b.goldStorage = gold, b.goldCapacity = goldCap;
  b.elixirStorage = elixir, b.elixirCapacity = elixirCap;
  b.darkStorage = dark, b.darkCapacity = darkCap;
  return b;
}
// The list is taken by value and moved in. Gems, name, level and the rest keep the defaults of
// Data::Player until a test sets them on the result.
Data::Player Record(std::vector<Data::Building> buildings) {
  Data::Player p;
  p.buildings = std::move(buildings);
  return p;
}

// Runs a real Player in a headless App, with fakes in place of the screens it reports to. A test
// sets the flags of the fakes, calls SyncData and reads back both the Player's getters and what
// the fakes recorded.
class PlayerTotals : public ::testing::Test {
 protected:
  void SetUp() override {
    services = Engine::MakeMemoryServices("en");
    app = std::make_unique<Engine::App>(backend, services);
    Shell::Attach(*app);
    app->Create<MessageBox>("MessageBox", app->ui().root());
    player = &app->Create<Player>("Player");
    // Each fake is registered under its Seams interface, which is the type Player's code looks up.
    // The registry is given the fixture's own members, so they have to outlive the App that uses
    // them.
    Shell::scene().screens.Put<Seams::MainScreen>(main);
    Shell::scene().screens.Put<Seams::HudView>(hud);
    Shell::scene().screens.Put<Seams::WarLayoutScreen>(warLayout);
    Shell::scene().screens.Put<Seams::TrainScreen>(train);
    Shell::scene().screens.Put<Seams::SpellScreen>(spell);
    Shell::scene().screens.Put<Seams::ScoutScreen>(scout);
    Shell::scene().screens.Put<Seams::StoreScreen>(store);
  }
  void TearDown() override {
    // The App goes first, while the backend, the services and the registered fakes still exist,
    // and before the dispatcher and the shell scene are taken down. Left to the member
    // destructors, it would go after Detach.
    app.reset();
    ThreadDispatcher::Shutdown();
    Shell::Detach();
  }

  // The tests need just the open flag and the number of Sync calls, so the purchase notices have
  // empty bodies.
  struct FakeStore final : Engine::Tracked, Seams::StoreScreen {
    bool active = false;
    int syncs = 0;
    bool isActive() const override { return active; }
    void Sync() override { ++syncs; }
    void ShieldPurchased(bool, int) override {}
    void GemPurchased() override {}
    void ResourcePurchased(bool, int) override {}
  };

  // The backend and services are declared before app because App is built on them. Members are
  // destroyed in reverse order, so this order must stay.
  Engine::HeadlessBackend backend;
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
  // Not owned: it points at the Player created inside app and dangles once app is reset.
  Player* player = nullptr;
  FakeMain main;
  FakeHud hud;
  FakeActive warLayout, train, spell, scout;
  FakeStore store;
};

// No record is synced here, so these are the values a screen would read before the first one
// arrives. The town hall starts at level 1 while the barracks start at 0.
TEST_F(PlayerTotals, StartsWithTheConstructionDefaults) {
  EXPECT_EQ(Player::instanse(), player);
  EXPECT_EQ(player->townHallLevel(), 1);
  EXPECT_EQ(player->barracksLevel(), 0);
  EXPECT_EQ(player->gold(), 0);
  EXPECT_FALSE(player->connected());
  EXPECT_FALSE(player->updating());
  EXPECT_TRUE(backend.keepScreenOn());
}

// All cases run through the same Player, so they also show that SyncData starts its sums afresh.
// Without that, the 750 gold of the second case would still be counted in the later ones.
TEST_F(PlayerTotals, TotalsAreSummedAndClampedIntoTheirCapacities) {
  struct Case {
    const char* what;
    std::vector<Data::Building> buildings;
    int gold, maxGold, elixir, maxElixir, dark, maxDark;
  };
  // In the second case gold is 500 + 250 = 750 of 1000 + 1500 = 2500, and dark elixir is 20 + 30 =
  // 50 of 100 + 200 = 300. In the saturation case both gold sums reach 4000000000, which does not
  // fit an int32, so amount and capacity both stop at 2147483647 instead of wrapping to a negative
  // number.
  const Case cases[] = {
      {"town hall only", {Hall(1, 500, 1000, 300, 1000, 0, 0)}, 500, 1000, 300, 1000, 0, 0},
      {"storages add to the hall",
       {Hall(2, 500, 1000, 300, 1000, 20, 100), Storage(B::goldstorage, 250, 1500),
        Storage(B::elixirstorage, 100, 1500), Storage(B::darkelixirstorage, 30, 200)},
       750,
       2500,
       400,
       2500,
       50,
       300},
      {"above capacity shows the capacity", {Hall(1, 5000, 1000, 1001, 1000, 7, 5)}, 1000, 1000, 1000, 1000, 5, 5},
      {"negative shows 0", {Hall(1, -10, 1000, -1, 1000, -5, 5)}, 0, 1000, 0, 1000, 0, 5},
      {"mines are not part of the totals",
       {Hall(1, 10, 1000, 10, 1000, 0, 0), Storage(B::goldmine, 400, 500), Storage(B::elixirmine, 400, 500),
        Storage(B::darkelixirmine, 40, 50)},
       10,
       1000,
       10,
       1000,
       0,
       0},
      {"a storage's other resources count for nothing",
       {[] {
         // Storage fills the gold pair alone, so the elixir pair is set by hand. The expected 0 of
         // 0 elixir shows that a gold storage is read for gold and nothing else.
         Data::Building b = Storage(B::goldstorage, 100, 1000);
         b.elixirStorage = 50;
         b.elixirCapacity = 500;
         return b;
       }()},
       100,
       1000,
       0,
       0,
       0,
       0},
      {"capacities beyond int32 saturate",
       {Hall(1, 2000000000, 2000000000, 0, 0, 0, 0), Storage(B::goldstorage, 2000000000, 2000000000)},
       2147483647,
       2147483647,
       0,
       0,
       0,
       0},
      {"no town hall and no storages", {Make(B::cannon), Make(B::wall)}, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since the expectations below are the same lines for all
    // cases.
    SCOPED_TRACE(c.what);
    player->SyncData(Record(c.buildings));
    EXPECT_EQ(player->gold(), c.gold);
    EXPECT_EQ(player->maxGold(), c.maxGold);
    EXPECT_EQ(player->elixir(), c.elixir);
    EXPECT_EQ(player->maxElixir(), c.maxElixir);
    EXPECT_EQ(player->darkElixir(), c.dark);
    EXPECT_EQ(player->maxDarkElixir(), c.maxDark);
  }
}

// Totals are recomputed from whatever the record holds, but a level changes just when a building
// of its kind is present. The second, empty record therefore brings the amounts to 0 and leaves
// the levels of the first.
TEST_F(PlayerTotals, EmptyRecordGivesEmptyBarsAndKeepsTheLevels) {
  player->SyncData(Record({Hall(4, 10, 100, 10, 100, 0, 0), Make(B::barracks, 3), Make(B::darkbarracks, 2),
                           Make(B::spellfactory, 2), Make(B::darkspellfactory, 1), Make(B::barracks, 5)}));
  EXPECT_EQ(player->townHallLevel(), 4);
  EXPECT_EQ(player->barracksLevel(), 5);  // the last of its kind wins
  EXPECT_EQ(player->darkBarracksLevel(), 2);
  EXPECT_EQ(player->spellFactoryLevel(), 2);
  EXPECT_EQ(player->darkSpellFactoryLevel(), 1);

  player->SyncData(Record({}));
  EXPECT_EQ(player->townHallLevel(), 4);
  EXPECT_EQ(player->barracksLevel(), 5);
  EXPECT_EQ(player->darkSpellFactoryLevel(), 1);
  // back() on an empty vector is undefined, so the test stops here if the HUD got nothing.
  ASSERT_FALSE(hud.resources.empty());
  const Seams::HudResources& r = hud.resources.back();
  EXPECT_EQ(r.gold, "0");
  // The capacity is 0 now, so a plain division would be 0 / 0. That gives NaN, which never equals
  // 0, and these checks would fail.
  EXPECT_EQ(r.goldFill, 0.0f);
  EXPECT_EQ(r.elixirFill, 0.0f);
  EXPECT_EQ(r.darkElixirFill, 0.0f);
}

TEST_F(PlayerTotals, HudGetsTextsFillsAndTheDecodedName) {
  Data::Player p = Record({Hall(1, 333, 1000, 0, 1000, 1, 3)});
  p.name = Data::EncodeString("Zoë");
  p.gems = 42;
  p.trophies = -3;
  p.level = 1;
  p.xp = 15;
  player->SyncData(p);
  // One update, because there are no unconfirmed placements to deduct. With some, the HUD is
  // written a second time.
  ASSERT_EQ(hud.resources.size(), 1u);
  const Seams::HudResources& r = hud.resources.back();
  EXPECT_EQ(r.gold, "333");
  EXPECT_EQ(r.gems, "42");
  // The expected fill is the same float division, so an exact comparison holds without a
  // tolerance.
  EXPECT_EQ(r.goldFill, 333.0f / 1000.0f);
  EXPECT_EQ(r.darkElixirFill, 1.0f / 3.0f);
  ASSERT_EQ(hud.profiles.size(), 1u);
  const Seams::HudProfile& pr = hud.profiles.back();
  EXPECT_EQ(pr.name, "Zoë");
  EXPECT_EQ(pr.trophies, "-3");
  EXPECT_EQ(pr.level, "1");
  EXPECT_EQ(pr.xp, "15");
  // Level 1 asks for 30 xp, so 15 fills half of the bar.
  EXPECT_EQ(pr.xpFill, 15.0f / 30.0f);
  EXPECT_EQ(hud.refreshed, 1);

  // A level whose requirement is not positive leaves the bar empty.
  p.level = 0;
  player->SyncData(p);
  EXPECT_EQ(hud.profiles.back().xpFill, 0.0f);
}

TEST_F(PlayerTotals, UnconfirmedPlacementsAreDeductedOnlyWhileTheHudIsShown) {
  Data::Player p = Record({Hall(1, 1000, 2000, 500, 2000, 10, 100)});
  p.gems = 50;
  // The fields are gold, elixir, dark elixir and gems. Together the two placements cost 350 gold,
  // 600 elixir, 3 dark elixir and 5 gems, which leaves 1000 - 350 = 650, 500 - 600 clamped to 0,
  // 10 - 3 = 7 and 50 - 5 = 45.
  main.unconfirmed = {Seams::UnconfirmedPlacement{100, 0, 0, 5}, Seams::UnconfirmedPlacement{250, 600, 3, 0}};

  player->SyncData(p);
  EXPECT_EQ(main.synced, 1);
  EXPECT_EQ(player->gold(), 650);
  EXPECT_EQ(player->elixir(), 0);  // 500 - 600 is clamped
  EXPECT_EQ(player->darkElixir(), 7);
  EXPECT_EQ(player->data.gems, 45);     // gems are not clamped
  ASSERT_EQ(hud.resources.size(), 2u);  // before and after the deduction
  EXPECT_EQ(hud.resources.back().gold, "650");
  EXPECT_EQ(hud.resources.back().gems, "45");

  // The war-layout editor takes the record instead; nothing is deducted.
  warLayout.active = true;
  // The same record goes in again. Gold is back at 1000 and gems at 50, so a deduction touches the
  // Player's own copy and does not add up from one sync to the next.
  player->SyncData(p);
  EXPECT_EQ(player->gold(), 1000);
  EXPECT_EQ(player->data.gems, 50);
  EXPECT_EQ(main.synced, 1);
  EXPECT_EQ(warLayout.synced, 1);
  warLayout.active = false;

  // Gems may go below zero.
  main.unconfirmed = {Seams::UnconfirmedPlacement{0, 0, 0, 80}};
  player->SyncData(p);
  EXPECT_EQ(player->data.gems, -30);
}

// The war layout comes before home, home before training, and training before spells, and the
// first one open takes the record alone. An open scout screen rules out home but still lets
// training have it. The store stands outside this chain: it is synced whenever it is open, next to
// whichever screen took the record.
TEST_F(PlayerTotals, RecordGoesToTheFirstOpenScreen) {
  struct Case {
    const char* what;
    bool main, war, scout, train, spell, store;
    int toMain, toWar, toTrain, toSpell, toStore;
  };
  const Case cases[] = {
      {"home", true, false, false, true, true, true, 1, 0, 0, 0, 1},
      {"war layout over home", true, true, false, true, false, false, 0, 1, 0, 0, 0},
      {"scouting hides it from home", true, false, true, false, false, false, 0, 0, 0, 0, 0},
      {"scouting with training open", true, false, true, true, false, false, 0, 0, 1, 0, 0},
      {"training before spells", false, false, false, true, true, false, 0, 0, 1, 0, 0},
      {"spells", false, false, false, false, true, true, 0, 0, 0, 1, 1},
      {"nothing open", false, false, false, false, false, false, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main.active = c.main;
    warLayout.active = c.war;
    scout.active = c.scout;
    train.active = c.train;
    spell.active = c.spell;
    store.active = c.store;
    // The fakes live through the whole loop, so the counters are cleared to make the expected
    // numbers hold for one case alone.
    main.synced = warLayout.synced = train.synced = spell.synced = store.syncs = 0;
    player->SyncData(Record({}));
    EXPECT_EQ(main.synced, c.toMain);
    EXPECT_EQ(warLayout.synced, c.toWar);
    EXPECT_EQ(train.synced, c.toTrain);
    EXPECT_EQ(spell.synced, c.toSpell);
    EXPECT_EQ(store.syncs, c.toStore);
  }
}

// Each lookup of a screen now finds nothing, and SyncData has to skip it and still set the totals
// and levels.
TEST_F(PlayerTotals, SyncDataWithoutScreensOnlySetsTotals) {
  auto& screens = Shell::scene().screens;
  screens.Remove<Seams::MainScreen>(main);
  screens.Remove<Seams::HudView>(hud);
  screens.Remove<Seams::WarLayoutScreen>(warLayout);
  screens.Remove<Seams::TrainScreen>(train);
  screens.Remove<Seams::SpellScreen>(spell);
  screens.Remove<Seams::ScoutScreen>(scout);
  screens.Remove<Seams::StoreScreen>(store);
  player->SyncData(Record({Hall(2, 10, 20, 0, 0, 0, 0)}));
  EXPECT_EQ(player->gold(), 10);
  EXPECT_EQ(player->townHallLevel(), 2);
}

TEST_F(PlayerTotals, ServerBuildingAndSpellLookups) {
  Data::ServerBuilding a;
  a.id = "cannon";
  a.level = 1;
  a.databaseID = 1;
  Data::ServerBuilding b = a;
  b.level = 2;
  b.databaseID = 2;
  // Same id and level as the first entry, with just the databaseID different, so the lookup for
  // level 1 shows which of two equal matches is returned.
  Data::ServerBuilding twin = a;
  twin.databaseID = 3;
  player->initializationData.serverBuildings = {a, b, twin};
  // The optional is checked before it is dereferenced below, as -> on an empty one is undefined.
  ASSERT_TRUE(player->GetServerBuilding(B::cannon, 2).has_value());
  EXPECT_EQ(player->GetServerBuilding(B::cannon, 2)->databaseID, 2);
  EXPECT_EQ(player->GetServerBuilding(B::cannon, 1)->databaseID, 1);  // the first match
  EXPECT_FALSE(player->GetServerBuilding(B::cannon, 3).has_value());
  EXPECT_FALSE(player->GetServerBuilding(B::mortor, 1).has_value());
  EXPECT_FALSE(player->GetServerBuilding(static_cast<B>(17), 1).has_value());

  Data::ServerSpell heal;
  heal.id = Data::SpellID::healing;
  heal.level = 2;
  heal.databaseID = 8;
  player->initializationData.serverSpells = {heal};
  Data::Spell spell;
  spell.id = Data::SpellID::healing;
  spell.level = 2;
  // The entry has to match in both id and level. It is then stored in the spell's server field.
  player->AssignServerSpell(spell);
  ASSERT_TRUE(spell.server.has_value());
  EXPECT_EQ(spell.server->databaseID, 8);

  Data::Spell other;
  other.id = Data::SpellID::healing;
  other.level = 3;
  Data::ServerSpell kept;
  kept.databaseID = 99;
  // A recognisable entry is put in beforehand, so a failed match that cleared the field would be
  // noticed.
  other.server = kept;
  player->AssignServerSpell(other);
  EXPECT_EQ(other.server->databaseID, 99);  // no match: unchanged
  player->AssignServerSpell(nullptr);       // ignored
}

}  // namespace
}  // namespace playertest
