#pragma once
// A headless home base for the barracks, spell-factory and laboratory
// screens: an App (1280 x 720) with a Player (disabled: no log-in, no sync
// loop; its records are set by hand), the icon bank, the sound manager, the
// three screens, a message box over them, fakes for the HUD and the info
// panel, and every request body captured as bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/records.h"
#include "engine/app.h"
#include "engine/headless_backend.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/test_driver.h"
#include "screens/home/ui_research.h"
#include "screens/home/ui_spell.h"
#include "screens/home/ui_spell_brewing.h"
#include "screens/home/ui_spell_item.h"
#include "screens/home/ui_train.h"
#include "screens/home/ui_train_requests.h"
#include "screens/home/ui_train_seams.h"
#include "screens/home/ui_unit.h"
#include "screens/home/ui_units_training.h"
#include "shell/assets_bank.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/thread_dispatcher.h"
#include "support/wire_bytes.h"

namespace armytest {

using Bytes = WireBytes::Bytes;

// Little-endian request bodies, written without the code under test.
inline void Int(Bytes& b, std::int32_t v) { WireBytes::PutInt(b, v); }
inline void Long(Bytes& b, std::int64_t v) { WireBytes::PutLong(b, v); }
inline void Str(Bytes& b, const std::string& s) { WireBytes::PutString(b, s); }
// The id goes first, then the string. A tap on the giant's card is expected to send exactly
// NameRequest(9, "giant").
inline Bytes NameRequest(int id, const std::string& name) {
  Bytes b;
  Int(b, id);
  Str(b, name);
  return b;
}
inline Bytes LongRequest(int id, std::int64_t value) { return WireBytes::OneLong(id, value); }
// The type stands before the name; bodies are compared whole, so the order of the writes matters.
inline Bytes ResearchRequest(int type, const std::string& name) {
  Bytes b;
  Int(b, 40);
  Int(b, type);
  Str(b, name);
  return b;
}

struct FakeHud final : Engine::Tracked, Seams::Home {
  std::vector<bool> status;
  void SetStatus(bool on) override { status.push_back(on); }
  bool isActive() const override { return status.empty() || status.back(); }
};

struct FakeInfo final : Engine::Tracked, Seams::ArmyInfoPanel {
  std::vector<Data::UnitID> units;
  std::vector<Data::SpellID> spells;
  void OpenUnitInfo(Data::UnitID id) override { units.push_back(id); }
  void OpenSpellInfo(Data::SpellID id) override { spells.push_back(id); }
};

// Research time and price grow with the level, so neighbouring rows can be told apart: level 2
// gives 7200 and 2000. Fields not set here keep the record's defaults.
inline Data::ServerUnit UnitRow(Data::UnitID id, int level, int elixir, int trainTime, int housing = 1) {
  Data::ServerUnit u;
  u.id = id;
  u.level = level;
  u.requiredElixir = elixir;
  u.trainTime = trainTime;
  u.housing = housing;
  u.researchTime = 3600 * level;
  u.researchElixir = 1000 * level;
  return u;
}

// databaseID depends on the level alone, so it is not unique across kinds: level 1 of lightning
// and of healing both get 101.
inline Data::ServerSpell SpellRow(Data::SpellID id, int level, int elixir, int brewTime, int housing = 1) {
  Data::ServerSpell s;
  s.databaseID = 100 + level;
  s.id = id;
  s.level = level;
  s.requiredElixir = elixir;
  s.brewTime = brewTime;
  s.housing = housing;
  s.researchTime = 7200 * level;
  s.researchGold = 2000 * level;
  return s;
}

// Leaves the storages and their capacities at the record's defaults; Base fills them for the town
// hall.
inline Data::Building MakeBuilding(Data::BuildingID id, int level, int capacity = 0, std::int64_t databaseID = 0) {
  Data::Building b;
  b.id = id;
  b.level = level;
  b.capacity = capacity;
  b.databaseID = databaseID;
  return b;
}

// `trained` counts towards `trainTime`: 5 of 20 shows as a bar filled to 0.25. The level is fixed
// at 1.
inline Data::Unit MakeUnit(Data::UnitID id, std::int64_t databaseID, bool ready, int trainTime = 20,
                           float trained = 0.0f, int hosing = 1) {
  Data::Unit u;
  u.id = id;
  u.level = 1;
  u.databaseID = databaseID;
  u.ready = ready;
  u.trainTime = trainTime;
  u.trainedTime = trained;
  u.hosing = hosing;
  return u;
}

inline Data::Spell MakeSpell(Data::SpellID id, std::int64_t databaseID, bool ready, int brewTime = 60,
                             float brewed = 0.0f) {
  Data::Spell s;
  s.id = id;
  s.level = 1;
  s.databaseID = databaseID;
  s.ready = ready;
  s.brewTime = brewTime;
  s.brewedTime = brewed;
  return s;
}

// The kinds each screen makes cards for, in card order. Language 0 leaves the preference unset.
struct ArmyOptions {
  std::vector<Data::UnitID> units{Data::UnitID::barbarian, Data::UnitID::archer, Data::UnitID::giant};
  std::vector<Data::SpellID> spells{Data::SpellID::lightning, Data::SpellID::healing, Data::SpellID::rage};
  int language = 0;
};

class ArmyTest : public ::testing::Test {
 protected:
  // SetUp reads the options, so a derived fixture must pass them here. It builds them in a static
  // function, because its own object does not exist yet at that point.
  explicit ArmyTest(ArmyOptions options = {}) : options_(std::move(options)), backend({1280.0f, 720.0f}) {}

  void SetUp() override {
    ArmyRequests::SetSink([this](const Bytes& body) { sent.push_back(body); });
    services = Engine::MakeMemoryServices("en");
    if (options_.language != 0) services.preferences->SetInt("language", options_.language);
    app = std::make_unique<Engine::App>(backend, services);
    driver = std::make_unique<Engine::TestDriver>(*app, backend);
    Shell::Attach(*app);
    Shell::scene().screens.Put<Seams::Home>(hud);
    Shell::scene().screens.Put<Seams::ArmyInfoPanel>(info);

    player = &app->Create<Player>("Player");
    player->SetEnabled(false);  // the test drives its state
    player->data.nowTime = Data::DateTime::FromUnixMilliseconds(1'700'000'000'000);
    player->data.gems = 500;
    SetDefinitions();
    app->Create<AssetsBank>("AssetsBank");
    sound = &app->Create<SoundManager>("Sound", app->music(), app->effects(), app->preferences());
    train = &app->Create<UI_Train>("UI_Train", app->ui().root(), options_.units);
    spell = &app->Create<UI_Spell>("UI_Spell", app->ui().root(), options_.spells);
    research = &app->Create<UI_Research>("UI_Research", app->ui().root());
    box = &app->Create<MessageBox>("MessageBox", app->ui().root());
    driver->Step();  // Start: cards and rows are made
  }

  // The app goes first, while the Shell is still attached and the fakes and `sent` are alive. Left
  // to the destructor, the members declared after `app` would be gone before it.
  void TearDown() override {
    app.reset();
    ThreadDispatcher::Shutdown();
    Shell::Detach();
    ArmyRequests::SetSink(nullptr);
  }

  // Tests edit these rows by index, so keep the order: serverUnits[0] is the barbarian at level 1
  // and serverUnits[4] the giant at level 1. Minion, goblin and wizard have no row, and tests rely
  // on that.
  virtual void SetDefinitions() {
    using U = Data::UnitID;
    using S = Data::SpellID;
    auto& init = player->initializationData;
    init.serverUnits = {UnitRow(U::barbarian, 1, 25, 20),  UnitRow(U::barbarian, 2, 40, 18),
                        UnitRow(U::archer, 1, 50, 25),     UnitRow(U::archer, 2, 80, 24),
                        UnitRow(U::giant, 1, 250, 120, 5), UnitRow(U::giant, 2, 750, 120, 5)};
    // Only lightning has a second level here. Healing and rage take 2 housing, lightning 1.
    init.serverSpells = {SpellRow(S::lightning, 1, 15000, 360), SpellRow(S::lightning, 2, 16500, 360),
                         SpellRow(S::healing, 1, 20000, 360, 2), SpellRow(S::rage, 1, 23000, 480, 2)};
  }

  // Applies a record as a SYNC answer would: through Player::SyncData, so
  // the totals and levels are set and the record is routed to the open screen.
  void Sync(Data::Player record) {
    // Keeps the clock set in SetUp, whatever time the record carries.
    record.nowTime = player->data.nowTime;
    player->SyncData(std::move(record));
  }

  // A base with a town hall and storages holding these totals.
  Data::Player Base(int gold, int elixir, int dark, int gems = 500) const {
    // The town hall is buildings[0], so what a test adds starts at index 1.
    Data::Player p;
    p.gems = gems;
    Data::Building th = MakeBuilding(Data::BuildingID::townhall, 5);
    th.goldCapacity = th.elixirCapacity = th.darkCapacity = 1'000'000;
    th.goldStorage = gold;
    th.elixirStorage = elixir;
    th.darkStorage = dark;
    p.buildings.push_back(th);
    return p;
  }

  // An empty `part` gives the path of the card itself, without a trailing slash.
  std::string Card(const std::string& kind, const std::string& part = "Button") const {
    return "Train/List/Viewport/Content/Card_" + kind + (part.empty() ? "" : "/" + part);
  }
  std::string SpellCard(const std::string& kind, const std::string& part = "Button") const {
    return "Spell/List/Viewport/Content/Card_" + kind + (part.empty() ? "" : "/" + part);
  }
  // Null when the kind has no card, so use it directly only for kinds in the options' list.
  UI_Unit* CardOf(Data::UnitID id) const {
    for (auto& c : train->uiUnits)
      if (c && c->id() == id) return c.get();
    return nullptr;
  }
  UI_SpellItem* SpellCardOf(Data::SpellID id) const {
    for (auto& c : spell->uiSpells)
      if (c && c->id() == id) return c.get();
    return nullptr;
  }
  // The index is the present place in the queue, and null comes back past its end. A Sync can drop
  // items, so fetch them again afterwards.
  UI_UnitsTraining* Item(std::size_t i) const {
    return i < train->trainigItems.size() ? train->trainigItems[i].get() : nullptr;
  }
  UI_SpellBrewing* Brew(std::size_t i) const {
    return i < spell->brewingItems.size() ? spell->brewingItems[i].get() : nullptr;
  }
  std::string TextOf(const std::string& path) { return driver->TextOf(path); }
  // Counts over the whole test, since nothing resets the recorded effects.
  int Clicks() {
    int n = 0;
    for (const auto& e : backend.recordingAudio().audibleEffects) n += e.find("click") != std::string::npos ? 1 : 0;
    return n;
  }

  ArmyOptions options_;
  Engine::HeadlessBackend backend;
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
  std::unique_ptr<Engine::TestDriver> driver;
  Player* player = nullptr;
  SoundManager* sound = nullptr;
  UI_Train* train = nullptr;
  UI_Spell* spell = nullptr;
  UI_Research* research = nullptr;
  MessageBox* box = nullptr;
  FakeHud hud;
  FakeInfo info;
  std::vector<Bytes> sent;
};

}  // namespace armytest
