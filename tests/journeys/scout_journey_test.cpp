// Journey: scouting a base. A player scouts only a war opponent: from the
// war map on the battle day the leader picks an enemy's slot and scouts it. The enemy's war base stands on the grid,
// read-only, as the server sent it; a tap on one of its buildings offers nothing to do; the back button brings the
// player to the clan window again, and the own base returns.

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "data/codec.h"
#include "data/text.h"
#include "journeys/social_journey.h"
#include "net/packet.h"
#include "screens/battle/ui_scout.h"
#include "shell/requests_id.h"

namespace {

constexpr int kScout = static_cast<int>(RequestsID::SCOUT);
const std::string kView = "Screens/UI_Scout/";

class Scouting : public journey::WarJourney {
 protected:
  // The base the server's last SCOUT answer carried.
  std::optional<Data::Player> Scouted() {
    std::optional<Data::Player> base;
    for (const DevServer::Request& a : server().Answers()) {
      if (a.id != kScout) continue;
      Sarnelle::Packet packet(a.body);
      if (packet.ReadInt() != 1) continue;
      (void)packet.ReadInt();  // battle type
      base = Data::ReadCompressed<Data::Player>(packet);
    }
    return base;
  }
  int HomeBuildingsOnGrid() {
    int n = 0;
    for (auto& h : HomeGrid()->buildings)
      if (Building* b = h.get(); b && !b->scout()) ++n;
    return n;
  }
};

TEST_P(Scouting, AWarOpponentFromTheWarMap) {
  StartServer(WarOptions());
  journey::Client& leader = Device("Tahmineh", "tahmineh-secret");
  ASSERT_TRUE(PlayOn(leader));
  ASSERT_TRUE(OpenClanWindow());
  ASSERT_TRUE(MakeClan("Riders of Samangan"));
  ASSERT_NO_FATAL_FAILURE(StartWarOnTheMap(false));
  // The battle day, when a player looks at a base before attacking it. The
  // client learns of the server's jump in time only from an answer: the
  // player opens the war again, as after a night away.
  Later(kDayMinutes);
  ASSERT_TRUE(Click(kMap + "Back"));
  ASSERT_TRUE(Click(journey::kClanWindow + "Profile/War"));
  ASSERT_TRUE(Until([this] { return Stage() == 2; }));
  const std::size_t ownBuildings = Me().buildings.size();

  // ---- an enemy's slot on the map, and its scout button
  // The map is made anew when a war record comes (the preparation day's
  // last may still be on its way): the taps go to what is there.
  ASSERT_TRUE(Until([&] {
    if (War().selectedWarMember.get()) return Shown(kMap + "Normal/Select/Scout");
    if (War().sliding()) return false;
    if (driver().CanClick(kMap + "Normal/Enemy").ok) {
      driver().Click(kMap + "Normal/Enemy");
      return false;
    }
    const std::string enemy = EnemySlot();
    if (!enemy.empty() && driver().CanClick(enemy).ok) driver().Click(enemy);
    return false;
  })) << ShownTree(kMap + "Normal");
  const UI_WarMember* selected = War().selectedWarMember.get();
  ASSERT_NE(selected, nullptr);
  const std::string enemyName = Data::DecodeString(selected->data().name);
  Look("war-map-enemy-selected");
  const int scouts = server().Count(kScout);
  ASSERT_TRUE(Click(kMap + "Normal/Select/Scout"));
  ASSERT_TRUE(Until([&] { return server().Count(kScout) == scouts + 1; }));

  // ---- the enemy's war base, as the server sent it
  ASSERT_TRUE(WaitShown(kView + "ScoutPanel/Tag/Text"));
  ASSERT_TRUE(WaitShown(kView + "Back"));
  UI_Scout* view = UI_Scout::instanse();
  ASSERT_TRUE(view && view->isActive());
  EXPECT_FALSE(Shown(journey::kClanWindow + "Close"));
  EXPECT_FALSE(Shown(kView + "ReportPanel"));
  EXPECT_EQ(TextOf(kView + "Top/Name"), enemyName);
  const std::optional<Data::Player> base = Scouted();
  ASSERT_TRUE(base);
  int placed = 0;
  for (const Data::Building& r : base->buildings) {
    if (r.warX < 0 || r.warY < 0) continue;
    ++placed;
    Building* b = HomeGrid()->GetBuilding(r.databaseID);
    ASSERT_NE(b, nullptr) << "building " << r.databaseID << " of the scouted base is not shown";
    EXPECT_TRUE(b->scout());
    EXPECT_EQ(b->currentX(), r.warX);
    EXPECT_EQ(b->currentY(), r.warY);
  }
  EXPECT_GT(placed, 0);
  EXPECT_EQ(static_cast<int>(HomeGrid()->buildings.size()), placed) << "the own base is still on the grid";
  Look("scout");

  // Read-only: a tap on its town hall opens no options.
  for (auto& h : HomeGrid()->buildings)
    if (Building* b = h.get(); b && b->id == Data::BuildingID::townhall) {
      Tap(BuildingOnScreen(*b));
      Frames(3);
      EXPECT_FALSE(Shown("Home/BuildingOptions/Row")) << "a scouted building offers options";
    }

  // ---- back where the player was: the clan window, then the own base
  ASSERT_TRUE(Click(kView + "Back"));
  ASSERT_TRUE(Until([&] { return !view->isActive(); }));
  ASSERT_TRUE(WaitShown(journey::kClanWindow + "Close"));
  EXPECT_FALSE(Shown(kView + "Back"));
  Look("back-in-the-clan-window");
  ASSERT_TRUE(CloseClanWindow());
  ASSERT_TRUE(WaitForHome());
  ASSERT_TRUE(Until([&] { return HomeBuildingsOnGrid() == static_cast<int>(ownBuildings); }))
      << HomeBuildingsOnGrid() << " of " << ownBuildings << " own buildings on the grid";
  for (auto& h : HomeGrid()->buildings)
    if (Building* b = h.get()) {
      EXPECT_FALSE(b->scout()) << "a scouted building is left on the base";
    }
}

JOURNEY_IN_EVERY_LANGUAGE(Scouting);

}  // namespace
