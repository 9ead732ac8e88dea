// A player's battles, driven by clicks and taps against the development
// server: an attack from the search to the way home, the battle reports and
// their replay, and the bad days of a server that goes away, refuses or
// never answers.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/battle.h"
#include "data/settings.h"
#include "data/text.h"
#include "journeys/journey.h"
#include "net/packet.h"
#include "screens/battle/ui_battle.h"
#include "screens/battle/ui_battle_reports.h"
#include "screens/battle/ui_scout.h"
#include "screens/battle/ui_spell_effect.h"
#include "screens/home/ui_main.h"
#include "shell/answer_deadline.h"
#include "shell/player.h"
#include "shell/start_loading.h"
#include "support/message_box_reader.h"
#include "world/build_grid.h"
#include "world/building.h"
#include "world/ui_bar.h"

namespace {

constexpr std::int32_t kAuth = 1, kSync = 2, kBattleFind = 11, kBattleStart = 12, kBattleFrame = 13, kBattleEnd = 14;
constexpr const char* kItems = "Screens/Battle/Deploy/Bar/Viewport/Content/";

class BattleDay : public journey::Journey {
 protected:
  // The server of these journeys: town-hall-10 bases with a full army, kept
  // in a file so that it can go and come back on the same port.
  DevServer::Server::Options BattleServer() {
    DevServer::Server::Options o = ServerOptions();
    o.startTownHall = 10;
    o.database = DbPath();
    if (serverRunning()) o.port = server().port();
    return o;
  }
  // The attacker's device, past the first-run guide, not started.
  journey::Client& Attacker() {
    journey::Client& device = NewClient("attacker");
    device.services.preferences->SetString("username", Data::EncodeString("Gordafarid"));
    device.services.secrets->Set("password", "journey-password");
    device.services.preferences->SetInt("tutorial", 1);  // the first-run guide is another journey's
    return device;
  }
  // The attacker at home.
  void ComeHome() {
    StartServer(BattleServer());
    Start(Attacker());
    ASSERT_TRUE(WaitForHome());
    Frames(5);
  }
  // From the HUD's attack button to an opponent's base, ready to deploy on.
  UI_Battle* FindOpponent() {
    if (!Click("Home/Hud/Battle") || !WaitShown("Screens/UI_Search/Window/Find")) return nullptr;
    if (!Click("Screens/UI_Search/Window/Find")) return nullptr;
    return WaitReady() ? UI_Battle::instanse() : nullptr;
  }
  // The opponent's base is shown and the clouds of the way there are gone.
  bool WaitReady() {
    return Until([this] {
      const UI_Battle* b = UI_Battle::instanse();
      return b && b->isActive() && b->opponentBytes && b->readyToStart && !Shown("Home/cloudAni");
    });
  }

  // Waves along an edge: every unit of the first `kinds` kinds, kind by kind
  // a second apart, spread along the edge; the first one starts the battle.
  void DeployAlongAnEdge(std::size_t kinds, const std::function<void(std::size_t kind)>& afterWave = {}) {
    UI_Battle* battle = UI_Battle::instanse();
    ZoomOut();
    std::vector<Engine::Vec2> edge = EdgePoints(12);
    ASSERT_GE(edge.size(), 6u) << "no free cells along an edge of the battle on the screen";
    std::size_t tap = 0;
    for (std::size_t kind = 0; kind < kinds && kind < battle->units.size(); ++kind) {
      const std::string button = kItems + std::string("Unit") + std::to_string(kind);
      ScrollIntoView(button);
      ASSERT_TRUE(Click(button + "/Select"));
      const std::string before = TextOf(button + "/Select/Count");
      for (int n = 0; n < 60 && battle->units[kind]->count() > 0; ++n) {
        Tap(edge[tap++ % edge.size()]);
        Frames(1);
        if (tap == 1) {
          ASSERT_TRUE(Until([&] { return battle->isStarted; }));
          EXPECT_TRUE(Shown("Screens/Battle/Surrender"));
          EXPECT_FALSE(Shown("Screens/Battle/Find"));
          // The battle's panels took their places: some cells are under them now.
          edge = EdgePoints(12);
          ASSERT_GE(edge.size(), 6u) << "no free cells along an edge of the battle on the screen";
        }
      }
      ASSERT_EQ(battle->units[kind]->count(), 0) << button;
      EXPECT_NE(TextOf(button + "/Select/Count"), before) << button;
      if (afterWave) afterWave(kind);
      Seconds(1.0);
    }
  }
  // The box of `layout` is open, with its first button clickable.
  bool WaitBox(int layout) {
    return Until(
        [&] { return !BoxReader::Text(layout).empty() && driver().CanClick(BoxReader::ButtonPath(layout, 0)).ok; });
  }
  // The wheel, until the camera is out as far as it goes.
  void ZoomOut() {
    const Engine::Vec2 center = app().ui().screenSize() * 0.5f;
    for (int i = 0; i < 120; ++i) driver().Scroll(center, -1.0f);
    driver().Step(30);
  }
  bool FreeForATap(Engine::Vec2 p) {
    const Engine::Vec2 screen = app().ui().screenSize();
    return p.x > 8.0f && p.y > 8.0f && p.x < screen.x - 8.0f && p.y < screen.y - 8.0f && !app().ui().IsPointerOverUi(p);
  }
  // Up to `count` points along one edge of the battle's ground (the one
  // with the most cells free to deploy on), as a player would pick them.
  std::vector<Engine::Vec2> EdgePoints(std::size_t count) {
    const UI_Battle* screen = UI_Battle::instanse();
    std::vector<Engine::Vec2> best;
    const int lo = -Data::battleGridOffset, hi = Data::gridSize - 1 + Data::battleGridOffset;
    for (int side = 0; side < 4; ++side) {
      std::vector<Engine::Vec2> points;
      for (int i = lo; i <= hi; ++i) {
        const int x = side == 0 ? lo : side == 1 ? hi : i, y = side == 2 ? lo : side == 3 ? hi : i;
        const Engine::Vec2 p = CellsOnScreen(x, y);
        if (FreeForATap(p) && screen->battle->CanAddUnit(x, y)) points.push_back(p);
      }
      if (points.size() > best.size()) best = points;
    }
    if (best.size() <= count) return best;
    std::vector<Engine::Vec2> spread;
    for (std::size_t i = 0; i < count; ++i) spread.push_back(best[i * best.size() / count]);
    return spread;
  }
  // Stars lit under `panel` (the panel itself may be hidden by now).
  int StarsShown(const std::string& panel) {
    int n = 0;
    for (const char* star : {"Star1", "Star2", "Star3"})
      if (const Engine::Widget* w = app().ui().Find(panel + star); w && w->activeSelf()) ++n;
    return n;
  }
  // Drags the deploy bar until the button stands wholly on the screen.
  void ScrollIntoView(const std::string& path) {
    for (int i = 0; i < 20; ++i) {
      Engine::Widget* w = app().ui().Find(path);
      if (!w) return;
      app().ui().Layout();
      const Engine::Rect r = w->ScreenRect();
      const float width = app().ui().screenSize().x;
      if (r.x >= 0.0f && r.x + r.w <= width) return;
      const Engine::Vec2 from{width * 0.5f, r.y + r.h * 0.5f};
      driver().Drag(from, {from.x + (r.x < 0.0f ? 300.0f : -300.0f), from.y});
    }
  }
  // The middle of a standing building of the opponent that can be tapped.
  std::optional<Engine::Vec2> StandingBuildingOnScreen() {
    const UI_Battle* screen = UI_Battle::instanse();
    for (const Battle::Building& b : screen->battle->_buildings) {
      if (!(b.health > 0.0f) || b.building.id == Data::BuildingID::wall) continue;
      const Engine::Vec2 p = CellsOnScreen(b.building.x - Data::battleGridOffset, b.building.y - Data::battleGridOffset,
                                           b.building.rows, b.building.columns);
      if (FreeForATap(p)) return p;
    }
    return std::nullopt;
  }
  int AnswersTo(std::int32_t id) {
    int n = 0;
    for (const DevServer::Request& a : server().Answers()) n += a.id == id ? 1 : 0;
    return n;
  }
  // Every building's health bar that is shown stands above its level label.
  void ExpectBarsClearOfLabels(const char* when) {
    const UI_Battle* screen = UI_Battle::instanse();
    const BuildGrid* grid = HomeGrid();
    app().ui().Layout();
    int bars = 0;
    for (const auto& entry : screen->views.buildingsOnGrid) {
      const Building* b = entry.building.get();
      const UI_Bar* bar = b ? b->healthBar.get() : nullptr;
      if (!bar || !bar->activeInHierarchy()) continue;
      ++bars;
      const Building::RoofLabel label = b->LabelOnRoof(app().camera(), *grid);
      const Engine::Rect r = bar->ScreenRect();
      EXPECT_LE(r.y + r.h, label.top().y + 0.5f)
          << when << ": the bar of building " << entry.id << " at " << r.x << "," << r.y << " lies on its label";
    }
    EXPECT_GT(bars, 0) << when;
  }
  // The server's answer to the last BATTLEEND: stars, units deployed, gold,
  // elixir, dark elixir, trophies, frame.
  std::optional<std::vector<std::int32_t>> BattleEndAnswer() {
    std::optional<std::vector<std::int32_t>> last;
    for (const DevServer::Request& a : server().Answers()) {
      if (a.id != kBattleEnd) continue;
      Sarnelle::Packet packet(a.body);
      std::vector<std::int32_t> values;
      for (int i = 0; i < 7; ++i) values.push_back(packet.ReadInt());
      last = values;
    }
    return last;
  }
};

TEST_P(BattleDay, AnAttack) {
  ASSERT_NO_FATAL_FAILURE(ComeHome());
  Look("home");
  const Player& me = *Player::instanse();
  const int gold = me.gold(), elixir = me.elixir(), dark = me.darkElixir();

  // ---- search, Next, attack
  ASSERT_TRUE(Click("Home/Hud/Battle"));
  ASSERT_TRUE(WaitShown("Screens/UI_Search/Window/Find"));
  Look("search");
  const int searchCost = std::stoi(TextOf("Screens/UI_Search/Window/Cost/CostText"));
  ASSERT_TRUE(Click("Screens/UI_Search/Window/Find"));
  ASSERT_TRUE(WaitReady());
  UI_Battle* battle = UI_Battle::instanse();
  Look("battle-first-opponent");
  const std::int64_t first = battle->target;
  const std::string firstName = TextOf("Screens/Battle/Info/Opponent/Name");
  ASSERT_TRUE(Click("Screens/Battle/Find"));
  ASSERT_TRUE(Until([&] { return battle->target != first; }));
  ASSERT_TRUE(WaitReady());
  EXPECT_EQ(server().Count(kBattleFind), 2);
  EXPECT_NE(TextOf("Screens/Battle/Info/Opponent/Name"), firstName);
  EXPECT_EQ(TextOf("Screens/Battle/Info/Timer/Value").substr(0, 3), "00:");
  Look("battle-preparation");

  // ---- waves along an edge
  ASSERT_NO_FATAL_FAILURE(DeployAlongAnEdge(battle->units.size(), [this](std::size_t kind) {
    if (kind == 0) Look("battle-first-wave");
  }));
  ASSERT_TRUE(Until([&] { return server().Count(kBattleFrame) >= 2; }));

  // ---- a spell on a standing building
  ScrollIntoView(kItems + std::string("Spell0"));
  ASSERT_TRUE(Click(kItems + std::string("Spell0/Select")));
  const std::optional<Engine::Vec2> spellAt = StandingBuildingOnScreen();
  ASSERT_TRUE(spellAt);
  const std::size_t spellsBefore = battle->battle->_spells.size();
  Tap(*spellAt);
  ASSERT_TRUE(Until([&] { return battle->battle->_spells.size() > spellsBefore; }));
  ASSERT_TRUE(Until([&] { return app().FindObject<UI_SpellEffect>() != nullptr; }));
  Look("battle-spell");

  // ---- watch it to its end
  double lastPercentage = 0.0;
  int lastStars = 0, shownStars = 0;
  bool moved = false, fell = false, shownRose = false, looked = false;
  std::vector<Battle::BattleVector2> start;
  for (const Battle::Unit& u : battle->battle->_units) start.push_back(u.positionOnGrid());
  ASSERT_TRUE(Until(
      [&] {
        const Battle& b = *battle->battle;
        for (std::size_t i = 0; i < start.size() && i < b._units.size(); ++i)
          if (b._units[i].positionOnGrid().x != start[i].x || b._units[i].positionOnGrid().y != start[i].y)
            moved = true;
        for (const Battle::Building& building : b._buildings)
          if (!(building.health > 0.0f)) fell = true;
        EXPECT_GE(b.percentage, lastPercentage);
        lastPercentage = b.percentage;
        lastStars = b.stars();
        if (TextOf("Screens/Battle/Info/Damage/Percentage") != "0%") shownRose = true;
        const int stars = StarsShown("Screens/Battle/Info/Damage/");
        EXPECT_GE(stars, shownStars);
        shownStars = stars;
        if (!looked && fell && b.percentage > 0.2 && !b.end) {
          looked = true;
          Look("battle-fight");
          ExpectBarsClearOfLabels("in the fight");
        }
        return Shown("Screens/Battle/End/Panel/Ok");
      },
      std::chrono::seconds(240)));
  EXPECT_TRUE(moved);
  EXPECT_TRUE(fell);
  EXPECT_TRUE(shownRose);
  EXPECT_EQ(shownStars, lastStars);
  Look("battle-result");

  // ---- the result panel: the server's answer, and the client's own run
  const std::optional<std::vector<std::int32_t>> answer = BattleEndAnswer();
  ASSERT_TRUE(answer);
  const Battle& b = *battle->battle;
  const Battle::LootedResources loot = b.GetlootedResources();
  const int endStars = StarsShown("Screens/Battle/End/Panel/");
  EXPECT_EQ(endStars, (*answer)[0]);
  EXPECT_EQ(endStars, b.stars());
  EXPECT_EQ(TextOf("Screens/Battle/End/Panel/Gold"), std::to_string((*answer)[2]));
  EXPECT_EQ(TextOf("Screens/Battle/End/Panel/Elixir"), std::to_string((*answer)[3]));
  EXPECT_EQ(TextOf("Screens/Battle/End/Panel/Dark"), std::to_string((*answer)[4]));
  EXPECT_EQ(TextOf("Screens/Battle/End/Panel/Trophies"), std::to_string((*answer)[5]));
  EXPECT_EQ((*answer)[2], loot.lootedGold);
  EXPECT_EQ((*answer)[3], loot.lootedElixir);
  EXPECT_EQ((*answer)[4], loot.lootedDark);

  // ---- home: the loot is in the storages, and no spell is left on the base
  const int syncs = server().Count(kSync);
  ASSERT_TRUE(Click("Screens/Battle/End/Panel/Ok"));
  ASSERT_TRUE(Until([&] { return AtHome() && server().Count(kSync) > syncs && Player::instanse()->updating(); }));
  const Player& home = *Player::instanse();
  const int wantGold = std::min(gold - searchCost * 2 + loot.lootedGold, home.maxGold());
  const int wantElixir = std::min(elixir + loot.lootedElixir, home.maxElixir());
  const int wantDark = std::min(dark + loot.lootedDark, home.maxDarkElixir());
  EXPECT_TRUE(Until([&] {
    return home.gold() == wantGold && home.elixir() == wantElixir && home.darkElixir() == wantDark;
  })) << "gold "
      << home.gold() << " of " << wantGold << ", elixir " << home.elixir() << " of " << wantElixir << ", dark "
      << home.darkElixir() << " of " << wantDark;
  EXPECT_EQ(app().FindObject<UI_SpellEffect>(), nullptr);
  Look("home-after-battle");
}

// Journey 5: the battle reports, the last one replayed to its end with a
// pause, replayed again, and each time it ends as the battle did.
TEST_P(BattleDay, ReportsAndReplay) {
  ASSERT_NO_FATAL_FAILURE(ComeHome());
  UI_Battle* battle = FindOpponent();
  ASSERT_TRUE(battle);
  const std::string opponent = TextOf("Screens/Battle/Info/Opponent/Name");
  ASSERT_NO_FATAL_FAILURE(DeployAlongAnEdge(3));
  // A while of fighting, then the white flag.
  ASSERT_TRUE(
      Until([&] { return battle->battle->percentage > 0.05 || battle->battle->end; }, std::chrono::seconds(120)));
  if (!battle->battle->end) {
    ASSERT_TRUE(Click("Screens/Battle/Surrender"));
  }
  ASSERT_TRUE(WaitShown("Screens/Battle/End/Panel/Ok"));
  const double percentage = battle->battle->percentage;
  const int stars = battle->battle->stars();
  const std::int32_t frames = battle->battle->frameCount;
  ASSERT_TRUE(Click("Screens/Battle/End/Panel/Ok"));
  ASSERT_TRUE(WaitForHome());

  // ---- the reports
  ASSERT_TRUE(Click("Home/Hud/BattleReports"));
  const std::string row = "Screens/UI_BattleReports/Window/Reports/Viewport/Content/Report0/";
  ASSERT_TRUE(WaitShown(row + "Play"));
  Look("reports");
  EXPECT_EQ(TextOf(row + "Name"), opponent);
  const bool victory = stars > 0;
  const std::string won = language().id == Language::LanguageID::persian   ? (victory ? "پیروزی" : "شکست")
                          : language().id == Language::LanguageID::chinese ? (victory ? "胜利" : "失败")
                                                                           : (victory ? "Victory" : "Defeat");
  EXPECT_EQ(TextOf(row + "Result"), won);

  // ---- the replay: play, pause, play on to the end
  ASSERT_TRUE(Click(row + "Play"));
  ASSERT_TRUE(WaitShown("Screens/UI_Scout/ReportPanel/Play"));
  UI_Scout* scout = UI_Scout::instanse();
  ASSERT_TRUE(scout && scout->_report);
  EXPECT_EQ(scout->_report->totalFrames, frames);
  EXPECT_FALSE(Shown("Screens/UI_BattleReports/Window"));
  Look("replay-ready");
  ASSERT_TRUE(Click("Screens/UI_Scout/ReportPanel/Play"));
  ASSERT_TRUE(
      Until([&] { return scout->battle && scout->battle->frameCount > frames / 3; }, std::chrono::seconds(120)));
  Look("replay-playing");
  ASSERT_TRUE(Click("Screens/UI_Scout/ReportPanel/Pause"));
  const std::int32_t pausedAt = scout->battle->frameCount;
  const std::string timer = TextOf("Screens/UI_Scout/ReportPanel/TimerBox/Timer");
  Seconds(3.0);
  EXPECT_EQ(scout->battle->frameCount, pausedAt);
  EXPECT_EQ(TextOf("Screens/UI_Scout/ReportPanel/TimerBox/Timer"), timer);
  EXPECT_TRUE(Shown("Screens/UI_Scout/ReportPanel/Play"));
  EXPECT_FALSE(Shown("Screens/UI_Scout/ReportPanel/Pause"));
  Look("replay-paused");
  ASSERT_TRUE(Click("Screens/UI_Scout/ReportPanel/Play"));
  Frames(3);
  EXPECT_GT(scout->battle->frameCount, pausedAt);
  auto endsAsTheBattleDid = [&](const char* when) {
    ASSERT_TRUE(WaitShown("Screens/UI_Scout/ReportPanel/Replay", std::chrono::seconds(180))) << when;
    EXPECT_EQ(scout->battle->frameCount, frames) << when;
    EXPECT_EQ(scout->battle->percentage, percentage) << when;
    EXPECT_EQ(scout->battle->stars(), stars) << when;
    EXPECT_EQ(StarsShown("Screens/UI_Scout/ReportPanel/DamagePanel/"), stars) << when;
  };
  endsAsTheBattleDid("first play");
  Look("replay-end");

  // ---- and again
  ASSERT_TRUE(Click("Screens/UI_Scout/ReportPanel/Replay"));
  ASSERT_TRUE(Until([&] { return scout->battle && scout->battle->frameCount > 0 && scout->isStarted; }));
  endsAsTheBattleDid("replayed");
  ASSERT_TRUE(Click("Screens/UI_Scout/Back"));
  ASSERT_TRUE(WaitForHome());
  EXPECT_EQ(app().FindObject<UI_SpellEffect>(), nullptr);
}

// Journey 9: the server goes away in the middle of a battle; the box says
// so, and its button brings the player back to the base once it is back.
TEST_P(BattleDay, TheServerGoesAwayMidBattle) {
  ASSERT_NO_FATAL_FAILURE(ComeHome());
  UI_Battle* battle = FindOpponent();
  ASSERT_TRUE(battle);
  ASSERT_NO_FATAL_FAILURE(DeployAlongAnEdge(1));
  ASSERT_TRUE(Until([&] { return server().Count(kBattleFrame) >= 1; }));
  const DevServer::Server::Options o = BattleServer();
  StopServer();
  ASSERT_TRUE(WaitBox(0));
  Look("connection-lost-in-battle");
  StartServer(o);
  ASSERT_TRUE(Click(BoxReader::ButtonPath(0, 0)));
  ASSERT_TRUE(WaitForHome());
  EXPECT_FALSE(Player::inBattle());
  EXPECT_EQ(app().FindObject<UI_SpellEffect>(), nullptr);
  Look("home-after-reconnecting");
}

// Journey 9: the server goes away while the game scene loads.
TEST_P(BattleDay, TheServerGoesAwayWhileLoading) {
  StartServer(BattleServer());
  const DevServer::Server::Options o = BattleServer();
  // The server never answers the log-in, so the loading lasts until it goes.
  server().Withhold(kAuth);
  Start(Attacker());
  ASSERT_TRUE(Until([&] { return server().Count(kAuth) >= 1; }));
  StopServer();
  ASSERT_TRUE(WaitBox(0));
  Look("connection-lost-loading");
  StartServer(o);
  ASSERT_TRUE(Click(BoxReader::ButtonPath(0, 0)));
  ASSERT_TRUE(WaitForHome());
}

// Journey 9: the server refuses to start a battle; the box says so, and the
// player goes home from the battle screen.
TEST_P(BattleDay, TheServerRefusesTheBattle) {
  ASSERT_NO_FATAL_FAILURE(ComeHome());
  Sarnelle::Packet refusal;
  refusal.Write(false);
  refusal.Write(false);
  server().Withhold(kBattleStart, refusal.ToArray());
  UI_Battle* battle = FindOpponent();
  ASSERT_TRUE(battle);
  ZoomOut();
  const std::vector<Engine::Vec2> edge = EdgePoints(4);
  ASSERT_FALSE(edge.empty());
  ASSERT_TRUE(Click(kItems + std::string("Unit0/Select")));
  Tap(edge.front());
  ASSERT_TRUE(WaitBox(1));
  EXPECT_FALSE(BoxReader::Text(1).empty());
  Look("battle-refused");
  ASSERT_TRUE(Click(BoxReader::ButtonPath(1, 0)));
  ASSERT_TRUE(Click("Screens/Battle/Close"));
  ASSERT_TRUE(WaitForHome());
  EXPECT_FALSE(Player::inBattle());
  EXPECT_EQ(server().Count(kBattleEnd), 0);
}

// Journey 9: the battle's end is never answered; after the deadline the
// box says so, the result panel shows the client's own result, and the
// player goes home.
TEST_P(BattleDay, TheBattleEndIsNeverAnswered) {
  ASSERT_NO_FATAL_FAILURE(ComeHome());
  struct Deadline {
    double was = AnswerDeadline::seconds();
    ~Deadline() { AnswerDeadline::seconds() = was; }
  } keep;
  AnswerDeadline::seconds() = 3.0;
  server().Withhold(kBattleEnd);
  UI_Battle* battle = FindOpponent();
  ASSERT_TRUE(battle);
  ASSERT_NO_FATAL_FAILURE(DeployAlongAnEdge(1));
  Seconds(2.0);
  ASSERT_TRUE(Click("Screens/Battle/Surrender"));
  ASSERT_TRUE(Until([&] { return server().Count(kBattleEnd) >= 1; }));
  ASSERT_TRUE(WaitBox(1));
  ASSERT_TRUE(Shown("Screens/Battle/End/Panel/Ok"));
  const Battle::LootedResources loot = battle->battle->GetlootedResources();
  EXPECT_EQ(StarsShown("Screens/Battle/End/Panel/"), battle->battle->stars());
  EXPECT_EQ(TextOf("Screens/Battle/End/Panel/Gold"), std::to_string(loot.lootedGold));
  EXPECT_EQ(TextOf("Screens/Battle/End/Panel/Trophies"), "?");
  Look("battle-end-unanswered");
  ASSERT_TRUE(Click(BoxReader::ButtonPath(1, 0)));
  const int syncs = server().Count(kSync);
  ASSERT_TRUE(Click("Screens/Battle/End/Panel/Ok"));
  ASSERT_TRUE(WaitForHome());
  ASSERT_TRUE(Until([&] { return server().Count(kSync) > syncs; }));
}

JOURNEY_IN_EVERY_LANGUAGE(BattleDay);

}  // namespace
