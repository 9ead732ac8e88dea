// The barracks, spell-factory and laboratory screens drawn offscreen by the
// SDL backend in English, Chinese and Persian, with cards in every state and
// a queue in progress. The PNGs (sdl_output/army_<screen>_<lang>.png next to
// the test executable) are there to be looked at; the test checks that the
// cards and queue items put ink where they stand.

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/language.h"
#include "engine/app.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/services.h"
#include "screens/home/ui_research.h"
#include "screens/home/ui_spell.h"
#include "screens/home/ui_spell_item.h"
#include "screens/home/ui_train.h"
#include "screens/home/ui_train_requests.h"
#include "screens/home/ui_unit.h"
#include "screens/home/ui_units_training.h"
#include "shell/assets_bank.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/thread_dispatcher.h"
#include "support/sdl_offscreen.h"

// fontconfig keeps its configuration for the life of the process. Weak, so
// another drawing test of this executable may define the same.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// SDL_GetBasePath may give null, and then the working directory is used instead. The string
// belongs to the caller, so it is freed once the path has copied it; SDL_free takes null as well.
// create_directories leaves an existing folder alone, so repeated runs write over their own
// pictures.
std::filesystem::path OutputDir() {
  char* base = SDL_GetBasePath();
  std::filesystem::path dir = base ? std::filesystem::path(base) : std::filesystem::current_path();
  SDL_free(base);
  dir /= "sdl_output";
  std::filesystem::create_directories(dir);
  return dir;
}

// Counts the pixels whose red, green and blue differences from the background add up to more than
// 60; alpha plays no part. Against {22, 34, 44} a pixel {42, 54, 64} sums to exactly 60 and is not
// counted, while {43, 54, 64} is. The rectangle is cut to whole pixels and not clipped to the
// image, which is why the card loops skip what stands past the right edge.
int Ink(const Engine::PixelImage& image, const Engine::Rect& r, Engine::Color background) {
  int count = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
      Engine::Color c = image.At(x, y);
      auto d = [](int a, int b) { return a > b ? a - b : b - a; };
      if (d(c.r, background.r) + d(c.g, background.g) + d(c.b, background.b) > 60) ++count;
    }
  }
  return count;
}

// Fills the unit table with levels 1 to 3 and the spell table with levels 1 and 2. The figures are
// derived from the enum's number, so cards differ from one another but come out the same on every
// run.
void Definitions(Data::InitializationData& init) {
  int n = 0;
  for (Data::UnitID id : UI_Train::DefaultUnits()) {
    for (int level = 1; level <= 3; ++level) {
      Data::ServerUnit u;
      u.id = id;
      u.level = level;
      const int k = static_cast<int>(id);
      // Units numbered 16 and up are paid in dark elixir, the others in elixir. Number 16 at level
      // 2 costs 5 * 2 * 2 = 20 dark; number 0 at level 3 costs 25 * 1 * 3 = 75 elixir.
      if (k >= 16) u.requiredDarkElixir = 5 * (k - 14) * level;
      else u.requiredElixir = 25 * (k + 1) * level;
      u.trainTime = 20 + 10 * k;
      u.housing = 1 + k % 5;
      // n counts units, not levels, so the three levels of a unit share one factor, which runs 1,
      // 2, 3, 4 and starts again. The fifth unit (n = 4) at level 2 gets 3600 * 2 * 1 = 7200.
      u.researchTime = 3600 * level * (1 + n % 4);
      u.researchElixir = 5000 * level * (k + 1);
      init.serverUnits.push_back(u);
    }
    ++n;
  }
  for (Data::SpellID id : UI_Spell::DefaultSpells()) {
    for (int level = 1; level <= 2; ++level) {
      Data::ServerSpell s;
      s.id = id;
      s.level = level;
      const int k = static_cast<int>(id);
      // Here the split lies at number 7, and the elixir price does not depend on the level: number
      // 2 costs 15000 + 5000 = 20000 at both levels.
      if (k >= 7) s.requiredDarkElixir = 20 * level;
      else s.requiredElixir = 15000 + 2500 * k;
      s.brewTime = 360;
      s.housing = k >= 7 ? 1 : 2;
      s.researchTime = 86400 + 3600 * k;
      s.researchGold = 20000 * level;
      init.serverSpells.push_back(s);
    }
  }
}

// Builds the same player on each call, with a fixed clock, so syncing it again brings no new state
// and the countdowns in the pictures do not depend on the day of the run.
Data::Player Record() {
  Data::Player p;
  p.gems = 250;
  p.nowTime = Data::DateTime::FromUnixMilliseconds(1'700'000'000'000);
  Data::Building th;
  th.id = Data::BuildingID::townhall;
  th.level = 7;
  th.goldCapacity = th.elixirCapacity = 500000;
  th.darkCapacity = 5000;
  th.goldStorage = 120000;
  // The stores are kept low against the prices in Definitions: 2600 elixir is less than the 15000
  // where elixir spells begin, while 40 dark elixir covers a dark spell at 20 or 40.
  th.elixirStorage = 2600;
  th.darkStorage = 40;
  p.buildings.push_back(th);
  auto add = [&](Data::BuildingID id, int level, int capacity) {
    Data::Building b;
    b.id = id;
    b.level = level;
    b.capacity = capacity;
    p.buildings.push_back(b);
  };
  add(Data::BuildingID::barracks, 6, 0);
  add(Data::BuildingID::darkbarracks, 2, 0);
  add(Data::BuildingID::armycamp, 3, 25);
  add(Data::BuildingID::armycamp, 3, 25);
  add(Data::BuildingID::spellfactory, 3, 6);
  auto unit = [&](Data::UnitID id, std::int64_t db, bool ready, float trained) {
    Data::Unit u;
    u.id = id;
    u.level = 1;
    u.databaseID = db;
    u.ready = ready;
    u.trainTime = 40;
    u.trainedTime = trained;
    p.units.push_back(u);
  };
  // Thirteen finished units, with trainedTime equal to trainTime. The database IDs run from 100
  // and from 200, clear of each other and of the queue's 301 to 303.
  for (int i = 0; i < 8; ++i) unit(Data::UnitID::barbarian, 100 + i, true, 40.0f);
  for (int i = 0; i < 5; ++i) unit(Data::UnitID::archer, 200 + i, true, 40.0f);
  // The queue: the giant stands at 24 of 40, or 60 percent, and the two behind it have not begun.
  // These three are part of the five queue items the test counts later.
  unit(Data::UnitID::giant, 301, false, 24.0f);
  unit(Data::UnitID::archer, 302, false, 0.0f);
  unit(Data::UnitID::wizard, 303, false, 0.0f);
  auto spell = [&](Data::SpellID id, std::int64_t db, bool ready, float brewed) {
    Data::Spell s;
    s.id = id;
    s.level = 1;
    s.databaseID = db;
    s.ready = ready;
    s.brewTime = 360;
    s.brewedTime = brewed;
    p.spells.push_back(s);
  };
  spell(Data::SpellID::lightning, 400, true, 360.0f);
  // The healing spell is a third done, 120 of 360, with an untouched one waiting behind it.
  spell(Data::SpellID::healing, 401, false, 120.0f);
  spell(Data::SpellID::rage, 402, false, 0.0f);
  return p;
}

// Inside this namespace a plain Language means this struct, so the shell's own Language has to be
// written with leading colons further down. choice is the number stored under the "language"
// preference.
struct Language {
  const char* name;
  int choice;
};

// Two window sizes times three languages make six rounds, each with its own backend, services and
// app, so nothing a screen remembers passes to the next round. The file names carry both language
// and size.
TEST(SdlArmyScreens, EveryScreenInThreeLanguages) {
  const std::filesystem::path dir = OutputDir();
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}})
    for (const Language lang : {Language{"en", 0}, Language{"zh", 8}, Language{"fa", 1}}) {
      const std::string tag = std::string(lang.name) + "_" + std::to_string(width) + "x" + std::to_string(height);
      const float right = static_cast<float>(width);
      Engine::SdlOptions options;
      options.offscreen = true;
      options.width = width;
      options.height = height;
      options.audio = false;
      auto backend = Engine::SdlBackend::Create(options);
      ASSERT_TRUE(backend);
      Engine::Services services = Engine::MakeMemoryServices(lang.name);
      // The choice is stored before the app is built and the shell attached, so it is already
      // there when they come up.
      services.preferences->SetInt("language", lang.choice);
      Engine::App app(*backend, services);
      Shell::Attach(app);
      // Training and brewing below send requests; this sink swallows them, so no server is needed.
      ArmyRequests::SetSink([](const std::vector<std::uint8_t>&) {});

      Player& player = app.Create<Player>("Player");
      player.SetEnabled(false);
      Definitions(player.initializationData);
      Data::Research archer;
      archer.id = 1;
      archer.type = Data::ResearchType::unit;
      archer.globalID = "archer";
      archer.level = 2;
      // Measured from the record's own clock and not the real one, which leaves 90 minutes on the
      // row in every run.
      archer.end = Record().nowTime.AddSeconds(5400);
      Data::Research barbarian = archer;
      barbarian.id = 2;
      barbarian.globalID = "barbarian";
      barbarian.level = 3;
      // The copy took over the archer's end, so it has to be cleared for this research to count as
      // finished.
      barbarian.end = {};
      player.initializationData.research = {archer, barbarian};
      app.Create<AssetsBank>("AssetsBank");
      auto& train = app.Create<UI_Train>("UI_Train", app.ui().root());
      auto& spell = app.Create<UI_Spell>("UI_Spell", app.ui().root());
      auto& research = app.Create<UI_Research>("UI_Research", app.ui().root());
      app.Create<MessageBox>("MessageBox", app.ui().root());
      app.Frame();
      player.SyncData(Record());

      // The barracks with three units in training and two placeholders.
      train.Open();
      player.SyncData(Record());
      // Two starts on top of the record's three unfinished units give the five items asserted
      // below.
      train.StartTrainUnit(Data::UnitID::giant);
      train.StartTrainUnit(Data::UnitID::minion);
      app.Frame();
      app.Frame();
      const std::string trainFile = (dir / ("army_train_" + tag + ".png")).string();
      ASSERT_TRUE(backend->SaveScreenshot(trainFile)) << trainFile;
      Engine::SdlTest::ExpectLayoutFits(app, "barracks " + tag, ::Language::IsRTL(::Language::Current()));
      // No frame runs between the screenshot and this capture, so the rectangles read from the
      // widgets still match the pixels.
      Engine::PixelImage image = backend->Capture();
      for (const auto& card : train.uiUnits) {
        const Engine::Rect r = card->ScreenRect();
        if (r.x + r.w > right) continue;
        EXPECT_GT(Ink(image, r, {22, 34, 44, 255}), 2000) << lang.name << " card";
      }
      ASSERT_EQ(train.trainigItemsCount(), 5);
      for (const auto& item : train.trainigItems)
        EXPECT_GT(Ink(image, item->ScreenRect(), {40, 48, 70, 255}), 1000) << lang.name << " queue item";
      // A queue longer than the strip scrolls; its last item can be reached.
      const Data::UnitID kinds[] = {Data::UnitID::barbarian, Data::UnitID::archer, Data::UnitID::giant,
                                    Data::UnitID::minion};
      // Sixteen more starts, four of each kind, to push the queue past its strip.
      for (int i = 0; i < 16; ++i) train.StartTrainUnit(kinds[i % 4]);
      app.Frame();
      app.Frame();
      auto* queue = app.ui().Find<Engine::ScrollView>("Train/Queue");
      ASSERT_NE(queue, nullptr);
      // The offset is far beyond any real content. The check on the last item's right edge passes
      // only if the view stops at its own end instead of scrolling into the void.
      queue->SetOffset({1.0e6f, 0.0f});
      app.Frame();
      ASSERT_TRUE(backend->SaveScreenshot((dir / ("army_train_long_" + tag + ".png")).string()));
      Engine::SdlTest::ExpectLayoutFits(app, "barracks, long queue " + tag, ::Language::IsRTL(::Language::Current()));
      const Engine::Rect last = train.trainigItems.back()->ScreenRect();
      EXPECT_LE(last.x + last.w, queue->ScreenRect().x + queue->ScreenRect().w + 1.0f) << tag;
      train.Close();

      // The spell factory.
      spell.SetStatus(true);
      spell.StartBrewingSpell(Data::SpellID::freeze);
      app.Frame();
      const std::string spellFile = (dir / ("army_spell_" + tag + ".png")).string();
      ASSERT_TRUE(backend->SaveScreenshot(spellFile)) << spellFile;
      Engine::SdlTest::ExpectLayoutFits(app, "spell factory " + tag, ::Language::IsRTL(::Language::Current()));
      // A new capture is needed here, as the old image still shows the barracks.
      image = backend->Capture();
      for (const auto& card : spell.uiSpells) {
        const Engine::Rect r = card->ScreenRect();
        if (r.x + r.w > right) continue;
        EXPECT_GT(Ink(image, r, {22, 34, 44, 255}), 2000) << lang.name << " spell card";
      }
      spell.Close();

      // The laboratory: a running research, a finished one, normal rows.
      research.SetStatus(true);
      app.Frame();
      app.Frame();
      const std::string labFile = (dir / ("army_research_" + tag + ".png")).string();
      ASSERT_TRUE(backend->SaveScreenshot(labFile)) << labFile;
      Engine::SdlTest::ExpectLayoutFits(app, "laboratory " + tag, ::Language::IsRTL(::Language::Current()));
      image = backend->Capture();
      for (const auto& row : research.units) {
        const Engine::Rect r = row->ScreenRect();
        if (r.x + r.w > right) continue;
        EXPECT_GT(Ink(image, r, {22, 34, 44, 255}), 1500) << lang.name << " lab row";
      }
      // Of the two researches set up above, only the archer's has an end ahead of the record's
      // clock; row 1 is expected to show it.
      EXPECT_TRUE(research.units[1]->researching);

      ArmyRequests::SetSink(nullptr);
      Shell::Detach();
    }
  // Called once after the six rounds, not at the end of each.
  ThreadDispatcher::Shutdown();
}

}  // namespace
