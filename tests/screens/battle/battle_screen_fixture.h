/*
 * Builds a whole battle scene in memory for each test and takes it down again. SetUp creates the
 * app, the shell objects and the screen, fills in an attacker and an opponent, and installs a sink
 * that copies outgoing bodies into `sent`. A test then runs in a fixed order: Show or ShowAndWait,
 * a tap or a run-out countdown, Confirm in place of the server's answer, and Frame to let battle
 * time pass. Confirm has no effect before the start request has gone out, and that request waits
 * for the stored snapshot. The record makers and byte helpers supply known input and expected
 * bodies.
 */
#pragma once
// A headless game scene for the battle screen's tests: an App with a
// Player (disabled: no log-in, no sync loop; its records set by hand), the
// message box, sound, icons, the home grid, the camera and the battle
// screen, with a fake home HUD and search window, and the requests the
// screen sends captured as bytes. The clock only moves when a test says so.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "battle/battle.h"
#include "data/codec.h"
#include "data/records.h"
#include "data/text.h"
#include "engine/app.h"
#include "engine/headless_backend.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/test_driver.h"
#include "net/packet.h"
#include "screens/battle/ui_battle.h"
#include "screens/battle/ui_battle_requests.h"
#include "shell/assets_bank.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/thread_dispatcher.h"
#include "support/wire_bytes.h"
#include "world/world.h"

namespace battletest {

using Bytes = std::vector<std::uint8_t>;
using WireBytes::PutBool;
using WireBytes::PutInt;
using WireBytes::ReadInt;

// `more` must be a different vector from `b`, because insert may not take its range from the
// vector it grows.
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
// The gzip of the record's XML, made without the code under test.
template <class T>
Bytes Gzip(const T& record) {
  // Tests compare whole request bodies with this output, so the same record has to compress to the
  // same bytes each time.
  return Data::Compress(Data::Serialize(record));
}
// int32 count, then the bytes.
inline Bytes Counted(const Bytes& bytes) {
  // The count covers the payload alone and not its own four bytes: 300 bytes of gzip give a field
  // of 304.
  Bytes b;
  PutInt(b, static_cast<std::int32_t>(bytes.size()));
  Append(b, bytes);
  return b;
}
// The record inside a compressed field that starts at `at` (int32 count, gzip).
template <class T>
T ReadRecordAt(const Bytes& body, std::size_t at) {
  // In a request body the id takes bytes 0 to 3, so tests pass `at` = 4: the count is read from
  // bytes 4 to 7 and the gzip starts at byte 8.
  const std::int32_t n = ReadInt(body, at);
  std::vector<std::uint8_t> gz(body.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               body.begin() + static_cast<std::ptrdiff_t>(at + 4 + static_cast<std::size_t>(n)));
  std::optional<T> r = Data::Desrialize<T>(Data::Decompress(gz));
  // An ASSERT needs a void function, so a failed parse is reported here and an empty record goes
  // back to the caller, which carries on with it.
  EXPECT_TRUE(r.has_value());
  return r ? *r : T{};
}

// The HUD: hidden until shown, templates of the kinds in `sizes`.
struct FakeHome : Engine::Tracked, Seams::Home {
  // Each SetStatus call in order; a test clears it before an action and then compares the whole
  // list, so an extra call fails as well as a missing one.
  std::vector<bool> status;
  std::map<Data::BuildingID, std::pair<int, int>> sizes;  // kind -> (columns, rows); a kind not here has no template
  // Owns the templates that GetBuildingTemplate points to. Map nodes keep their address when
  // others are added, so earlier pointers stay good; mutable because the getter is const.
  mutable std::map<Data::BuildingID, BuildingTemplate> made;
  Template GetBuildingTemplate(Data::BuildingID id) const override {
    auto it = sizes.find(id);
    if (it == sizes.end()) return {};
    Template t;
    t.building = &made.try_emplace(id, BuildingTemplates::Make(id)).first->second;
    t.definition.emplace();
    t.definition->id = std::string(*Data::NameOf(id));
    t.definition->level = 1;
    t.definition->columns = it->second.first;
    t.definition->rows = it->second.second;
    return t;
  }
  void SetStatus(bool on) override { status.push_back(on); }
  bool isActive() const override { return !status.empty() && status.back(); }
};

// Stands in for the search window: it counts the requests for a next opponent and sends nothing.
struct FakeSearch : Engine::Tracked, BattleSeams::Search {
  int finds = 0;
  void Find() override { ++finds; }
};

// Records of the attacker and the opponent.
inline Data::Unit MakeUnit(Data::UnitID id, std::int64_t databaseID, int health = 100, float damage = 10.0f,
                           float range = 1.0f) {
  Data::Unit u;
  u.id = id;
  u.level = 1;
  u.databaseID = databaseID;
  u.ready = true;
  u.trained = true;
  u.health = health;
  u.moveSpeed = 2.0f;
  u.attackSpeed = 1.0f;
  u.attackRange = range;
  u.damage = damage;
  // Reach above 1.5 makes a shooter with a projectile speed: the archer's 3.5 gives 6, a
  // barbarian's 1.0 gives 0.
  u.rangedSpeed = range > 1.5f ? 6.0f : 0.0f;
  u.priority = Data::TargetPriority::all;
  return u;
}

inline Data::Spell MakeSpell(Data::SpellID id, std::int64_t databaseID) {
  Data::Spell s;
  s.id = id;
  s.level = 1;
  s.databaseID = databaseID;
  s.ready = true;
  s.brewed = true;
  return s;
}

inline Data::Building MakeBuilding(Data::BuildingID id, std::int64_t databaseID, int x, int y, int size,
                                   int health = 400, double share = 0.0) {
  Data::Building b;
  b.id = id;
  b.level = 1;
  b.databaseID = databaseID;
  b.x = x;
  b.y = y;
  // The war position starts equal to the home position, so a war battle looks the same until a
  // test moves warX or warY. An x of -1 therefore keeps the record out of both layouts.
  b.warX = x;
  b.warY = y;
  b.columns = size;
  b.rows = size;
  b.health = health;
  b.percentage = share;
  return b;
}

class BattleScreenTest : public ::testing::Test {
 protected:
  // `language` goes to the memory services and `storedLanguage` into the preferences under
  // "language"; a negative value stores nothing.
  explicit BattleScreenTest(std::string language = "en", int storedLanguage = -1)
      : language_(std::move(language)), storedLanguage_(storedLanguage) {}

  void SetUp() override {
    // These pointers are static and outlive a test, so they are cleared before a new scene is
    // built.
    Building::setBuildInstanse(nullptr);
    Building::setSelectedInstanse(nullptr);
    BattleRequests::SetSink([this](const Bytes& body) {
      sent.push_back(body);
      // Taken at the moment of sending, which lets a test tell whether a request left before or
      // after a battle frame ran; -1 means there was no battle.
      framesWhenSent.push_back(screen && screen->battle ? screen->battle->frameCount : -1);
    });
    services = Engine::MakeMemoryServices(language_);
    if (storedLanguage_ >= 0) services.preferences->SetInt("language", storedLanguage_);
    app = std::make_unique<Engine::App>(backend, services);
    driver = std::make_unique<Engine::TestDriver>(*app, backend);
    Shell::Attach(*app);

    box = &app->Create<MessageBox>("MessageBox", app->ui().root());
    player = &app->Create<Player>("Player");
    player->SetEnabled(false);
    player->localClock = [] {
      return Data::DateTime::FromUnixMilliseconds(1'600'000'000'000, Data::DateTimeKind::Local);
    };
    sound = &app->Create<SoundManager>("Sound", app->music(), app->effects(), app->preferences());
    bank = &app->Create<AssetsBank>("AssetsBank");
    grid = &app->Create<BuildGrid>("Grid");
    ApplyHomeGridLayout(*grid);
    camera = &app->Create<CameraController>("Camera");

    // Width and height in cells for each kind that gets a template; erasing an entry makes that
    // kind fight without a view.
    home.sizes = {{Data::BuildingID::townhall, {4, 4}},      {Data::BuildingID::goldstorage, {3, 3}},
                  {Data::BuildingID::elixirstorage, {3, 3}}, {Data::BuildingID::cannon, {3, 3}},
                  {Data::BuildingID::archertower, {3, 3}},   {Data::BuildingID::goldmine, {3, 3}},
                  {Data::BuildingID::wall, {1, 1}}};
    Shell::scene().screens.Put<Seams::Home>(home);
    Shell::scene().screens.Put<BattleSeams::Search>(search);
    screen = &BattleScreens::Install(*app, app->ui().root());

    // The attacker: three barbarians, one archer, two lightning spells.
    player->data.name = Data::EncodeString("Me");
    player->data.trophies = 1000;
    // The archer stands between the barbarians so that grouping by kind shows: the first button
    // must still count three, and its units go out as 101, then 102.
    player->data.units = {MakeUnit(Data::UnitID::barbarian, 101), MakeUnit(Data::UnitID::barbarian, 102),
                          MakeUnit(Data::UnitID::archer, 201, 60, 8.0f, 3.5f), MakeUnit(Data::UnitID::barbarian, 103)};
    player->data.spells = {MakeSpell(Data::SpellID::lightning, 301), MakeSpell(Data::SpellID::lightning, 302)};
    // The hall's level 3 sets the price of a search in the find button's test.
    Data::Building myHall = MakeBuilding(Data::BuildingID::townhall, 1, 20, 20, 4);
    myHall.level = 3;
    myHall.goldStorage = 100000;
    myHall.goldCapacity = 200000;
    player->data.buildings = {myHall};
    player->SyncData(player->data);
    Data::ServerSpell lightning;
    lightning.id = Data::SpellID::lightning;
    lightning.level = 1;
    lightning.radius = 2.0f;
    lightning.pulsesCount = 3;
    lightning.pulsesDuration = 0.3f;
    lightning.pulsesValue = 30.0f;
    player->initializationData.serverSpells = {lightning};

    opponent.id = 77;
    opponent.name = Data::EncodeString("Rostam");
    opponent.trophies = 1200;
    // The three buildings on the base have shares of 0.4, 0.3 and 0.3, which add up to the whole
    // of the destruction.
    Data::Building hall = MakeBuilding(Data::BuildingID::townhall, 11, 20, 20, 4, 1500, 0.4);
    hall.goldStorage = 50000;
    hall.elixirStorage = 40000;
    hall.darkStorage = 1000;
    Data::Building gold = MakeBuilding(Data::BuildingID::goldstorage, 12, 12, 12, 3, 800, 0.3);
    gold.goldStorage = 80000;
    Data::Building cannon = MakeBuilding(Data::BuildingID::cannon, 13, 28, 21, 3, 600, 0.3);
    cannon.damage = 5.0f;
    cannon.speed = 1.0f;
    cannon.radius = 9.0f;
    cannon.rangedSpeed = 8.0f;
    cannon.targetType = Data::BuildingTargetType::ground;
    Data::Building stray = MakeBuilding(Data::BuildingID::goldmine, 14, -1, 5, 3);  // not on the base
    opponentBuildings = {hall, gold, cannon, stray};

    driver->Step();  // Start: registration, the camera's rig
  }

  void TearDown() override {
    // The app goes first, while the fakes and the dispatcher its objects may use still exist. As
    // members, `home` and `search` are declared after `app` and would otherwise be destroyed
    // before it.
    app.reset();
    ThreadDispatcher::Shutdown();
    Shell::Detach();
    // The sink holds `this`, so it must not stay installed once the fixture is gone.
    BattleRequests::SetSink(nullptr);
    Player::setInBattle(false);
  }

  bool Show(Data::BattleType type = Data::BattleType::normal) {
    return screen->Display(opponent, opponentBuildings, 77, type);
  }

  // Frames without moving the clock until the snapshot is stored (its gzip runs on a worker).
  bool WaitSnapshot() {
    // Real time, as the worker thread runs in real time; the battle's own clock stands still here,
    // so waiting uses up none of the preparation.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!screen->opponentBytes && std::chrono::steady_clock::now() < deadline) {
      app->Frame();
      if (!screen->opponentBytes) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return screen->opponentBytes.has_value();
  }

  // One rendered frame after `seconds` of clock time.
  void Frame(double seconds = 0.0) {
    // The clock moves before the frame, so that frame already sees the new time. However large the
    // step, a single call runs at most one battle frame.
    backend.Advance(seconds);
    app->Frame();
  }

  // A refused Show ends it at once, without the wait for a snapshot that would not come.
  bool ShowAndWait(Data::BattleType type = Data::BattleType::normal) { return Show(type) && WaitSnapshot(); }

  void Confirm(bool ok = true, std::vector<Data::BattleStartBuildingData> loot = {}) {
    // A refusal carries no loot list and zero trophies; an accepted start without a list passes an
    // empty one, which leaves the loot as the screen worked it out.
    screen->StartBattleConfirm(ok, ok ? std::optional(loot) : std::nullopt, ok ? 30 : 0, ok ? 12 : 0);
  }

  // The pointer belongs to the current display, since closing the screen empties the lists; fetch
  // it again after each Show. A wrong index throws from at().
  UI_BattleUnit* UnitButton(int i) { return screen->units.at(static_cast<std::size_t>(i)).get(); }
  UI_BattleSpell* SpellButton(int i) { return screen->spells.at(static_cast<std::size_t>(i)).get(); }

  std::vector<Bytes> SentWith(std::int32_t request) const { return WireBytes::WithRequestId(sent, request); }

  std::string language_;
  int storedLanguage_;
  // Declared before `app`, which is built on it, so it is also destroyed later.
  Engine::HeadlessBackend backend;
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
  std::unique_ptr<Engine::TestDriver> driver;
  MessageBox* box = nullptr;
  Player* player = nullptr;
  SoundManager* sound = nullptr;
  AssetsBank* bank = nullptr;
  BuildGrid* grid = nullptr;
  CameraController* camera = nullptr;
  UI_Battle* screen = nullptr;
  FakeHome home;
  FakeSearch search;
  Data::Player opponent;
  std::vector<Data::Building> opponentBuildings;
  std::vector<Bytes> sent;
  std::vector<std::int32_t> framesWhenSent;  // the battle's frame count when each request went out
};

}  // namespace battletest
