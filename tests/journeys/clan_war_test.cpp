// Journey: a clan war. A leader with made-up helpers starts a war with five
// chosen members, meets a bot clan, edits the war base on the preparation
// day, opens the war map, attacks an enemy base on the battle day and reads
// the war's report at its end. The server's clock is moved on by its days
// (its --war-day-minutes option), as the hours of a real war would pass.

#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "battle/battle.h"
#include "data/settings.h"
#include "journeys/social_journey.h"
#include "screens/battle/ui_battle.h"
#include "screens/social/ui_clan_war_panel.h"

namespace {

class ClanWar : public journey::WarJourney {
 protected:
  // A cell on the ground's edge where a unit may land, on the screen.
  std::optional<Engine::Vec2> EdgeCell() {
    const UI_Battle* screen = UI_Battle::instanse();
    const Engine::Vec2 size = app().ui().screenSize();
    const int lo = -Data::battleGridOffset, hi = Data::gridSize - 1 + Data::battleGridOffset;
    for (int i = lo; i <= hi; ++i)
      for (const auto& [x, y] : {std::pair{lo, i}, std::pair{hi, i}, std::pair{i, lo}, std::pair{i, hi}}) {
        const Engine::Vec2 p = CellsOnScreen(x, y);
        if (p.x > 8 && p.y > 8 && p.x < size.x - 8 && p.y < size.y - 8 && !app().ui().IsPointerOverUi(p) &&
            screen->battle->CanAddUnit(x, y))
          return p;
      }
    return std::nullopt;
  }
};

TEST_P(ClanWar, StartEditAttackAndReadTheReport) {
  StartServer(WarOptions());
  journey::Client& leader = Device("Rostam", "rostam-secret");
  ASSERT_TRUE(PlayOn(leader));
  ASSERT_TRUE(OpenClanWindow());
  ASSERT_TRUE(MakeClan("Lions of Zabol"));

  // ---- five members chosen, the search starts; a minute later no clan has
  // come: a bot clan does, and the map opens
  ASSERT_NO_FATAL_FAILURE(StartWarOnTheMap(true));
  Look("war-map-preparation");
  ASSERT_TRUE(Click(kMap + "Normal/EditLayout"));
  ASSERT_TRUE(WaitShown("Screens/UI_WarLayout/Back"));
  Look("war-layout");
  ASSERT_TRUE(Click("Screens/UI_WarLayout/Back"));
  ASSERT_TRUE(WaitForHome());

  // ---- the battle day: an enemy base attacked from the map
  Later(kDayMinutes);
  ASSERT_TRUE(OpenClanWindow());
  ASSERT_TRUE(Click(journey::kClanWindow + "Profile/War"));
  ASSERT_TRUE(WaitShown(kMap + "Normal/Enemy"));
  ASSERT_TRUE(Until([this] { return Stage() == 2; }));
  ASSERT_TRUE(Click(kMap + "Normal/Enemy"));
  ASSERT_TRUE(Until([this] { return !War().sliding(); }));
  const std::string enemy = EnemySlot();
  ASSERT_FALSE(enemy.empty());
  ASSERT_TRUE(Click(enemy));
  ASSERT_TRUE(WaitShown(kMap + "Normal/Select/Attack"));
  Look("war-map-enemy");
  ASSERT_TRUE(Click(kMap + "Normal/Select/Attack"));
  ASSERT_TRUE(Until([] { return UI_Battle::instanse() && UI_Battle::instanse()->battle; }, std::chrono::seconds(60)));
  UI_Battle* battle = UI_Battle::instanse();
  ASSERT_TRUE(WaitShown("Screens/Battle/Deploy/Bar/Viewport/Content/Unit0/Select"));
  // The battle screen and its result are the attack journey's to look at.
  for (int i = 0; i < 120; ++i) driver().Scroll(app().ui().screenSize() * 0.5f, -1.0f);  // zoomed out
  Frames(30);
  ASSERT_TRUE(Click("Screens/Battle/Deploy/Bar/Viewport/Content/Unit0/Select"));
  const std::optional<Engine::Vec2> cell = EdgeCell();
  ASSERT_TRUE(cell.has_value());
  for (int i = 0; i < 5; ++i) Tap(*cell);
  // The units land and fight for two seconds of battle; what they win is the
  // attack journey's to check, and a sanitizer build is too slow to wait for it.
  ASSERT_TRUE(
      Until([&] { return battle->battle->unitsDeployed > 0 || battle->battle->end; }, std::chrono::seconds(120)));
  const std::int32_t landed = battle->battle->frameCount;
  ASSERT_TRUE(Until([&] { return battle->battle->frameCount >= landed + 40 || battle->battle->end; },
                    std::chrono::seconds(120)));
  if (!battle->battle->end) {
    ASSERT_TRUE(Click("Screens/Battle/Surrender"));
  }
  ASSERT_TRUE(WaitShown("Screens/Battle/End/Panel/Ok", std::chrono::seconds(60)));
  ASSERT_TRUE(Click("Screens/Battle/End/Panel/Ok"));
  ASSERT_TRUE(WaitForHome());

  // ---- the war ends: its report
  Later(kDayMinutes);
  ASSERT_TRUE(OpenClanWindow());
  ASSERT_TRUE(Click(journey::kClanWindow + "Profile/WarHistory"));
  ASSERT_TRUE(Until([this] { return !War().warHistoryItems.empty(); }, std::chrono::seconds(60)));
  Look("war-history");
  ASSERT_TRUE(Click(War().warHistoryItems.front()->Path() + "/Details"));
  ASSERT_TRUE(WaitShown(kMap + "Report/Confirm"));
  Look("war-report");
  ASSERT_TRUE(Click(kMap + "Report/Confirm"));
  ASSERT_TRUE(WaitShown(kMap + "Normal/ViewReport"));
  Look("war-report-map");
}

JOURNEY_IN_EVERY_LANGUAGE(ClanWar);

}  // namespace
