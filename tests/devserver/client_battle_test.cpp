// The game's own battle screens against the development server in this
// process: a search finds a bot base, the first deployment starts the battle,
// the frames reach the server, a surrender ends it, and the army and trophies
// on the server show what was spent.

#include "client_fixture.h"
#include "screens/battle/ui_battle.h"
#include "screens/battle/ui_search.h"

namespace {

constexpr std::int32_t BATTLEFIND = 11, BATTLESTART = 12, BATTLEFRAME = 13, BATTLEEND = 14;

class ClientBattle : public DevServerTesting::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    // Five ready barbarians, as the barracks would have trained them.
    ASSERT_TRUE(server.UpdateAccount("Mina", [](DevServer::Account& a) {
      for (int i = 0; i < 5; ++i) {
        Data::Unit u;
        u.databaseID = 8000 + i;
        u.level = 1;
        u.ready = u.trained = true;
        u.health = 45;
        u.trainTime = 20;
        u.trainedTime = 20.0f;
        u.damage = 8.0f;
        u.moveSpeed = 1.8f;
        a.base.units.push_back(u);
      }
    }));
  }
  std::size_t ServerUnits() const { return server.FindAccount("Mina")->base.units.size(); }
};

TEST_F(ClientBattle, SearchDeployAndSurrender) {
  Engine::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(LogIn());

  ASSERT_TRUE(HomeScreens::instance().openSearch);
  HomeScreens::instance().openSearch();
  Frames(5);
  ASSERT_NE(UI_Search::instanse(), nullptr);
  UI_Search::instanse()->Find();
  ASSERT_TRUE(Until([] {
    const UI_Battle* b = UI_Battle::instanse();
    return b && b->isActive() && b->opponentBytes.has_value() && b->readyToStart;
  }));
  EXPECT_EQ(server.Count(BATTLEFIND), 1);

  UI_Battle& battle = *UI_Battle::instanse();
  battle.UnitSelected(Data::UnitID::barbarian);
  battle.PlaceUnit(0, 0);  // the first deployment starts the battle
  ASSERT_TRUE(Until([&] { return battle.isStarted; }));
  for (int i = 1; i < 3; ++i) {
    battle.PlaceUnit(0, i);
    Frames(3);
  }
  EXPECT_EQ(server.Count(BATTLESTART), 1);
  ASSERT_TRUE(Until([&] { return server.Count(BATTLEFRAME) >= 1; }));
  Frames(60);

  battle.Surrender();
  ASSERT_TRUE(Until([&] { return server.Count(BATTLEEND) == 1 && battle._endPanel && battle._endPanel->activeSelf(); }));
  // The three deployed barbarians are spent; the two left stay in the army.
  EXPECT_EQ(ServerUnits(), 2u);
  EXPECT_FALSE(log.Contains("Battle is not confirmed by the server."));
  EXPECT_FALSE(log.Contains("could not be read"));

  battle.Close();
  ASSERT_TRUE(Until([] { return UI_Main::instanse()->isActive() && !UI_Battle::instanse()->isActive(); }));
}

}  // namespace
