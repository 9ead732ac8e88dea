// Building a base: a cannon placed from the shop by dragging its preview,
// a building moved, an upgrade with the free builder, a construction
// finished with gems, a mine boosted and collected from, and the refusals a
// player meets on the way (a place taken, too few resources, a BUILD the
// server turns down), each leaving nothing behind.

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <optional>

#include "data/formulas.h"
#include "data/settings.h"
#include "journeys/journey.h"
#include "net/packet.h"
#include "shell/player.h"
#include "shell/requests_id.h"
#include "world/build_grid.h"
#include "world/building.h"
#include "world/ui_bar.h"

namespace {

constexpr int kBuild = static_cast<int>(RequestsID::BUILD);
constexpr int kReplace = static_cast<int>(RequestsID::REPLACE);
constexpr int kCollect = static_cast<int>(RequestsID::COLLECT);
constexpr int kUpgrade = static_cast<int>(RequestsID::UPGRADE);
constexpr int kInstant = static_cast<int>(RequestsID::INSTANTBUILD);
constexpr int kBoost = static_cast<int>(RequestsID::BOOST);

class BuildingABase : public journey::Journey {
 protected:
  static constexpr const char* kCards = "Home/UI_Shop/Elements/Buildings";
  static constexpr const char* kOptions = "Home/BuildingOptions/Row/";
  static constexpr const char* kWindow = "Home/BuildingUpgrade/Panel";
  static std::string Card(const char* kind) { return std::string(kCards) + "/Viewport/Content/" + kind + "/Card"; }
  static std::string Option(const char* name) { return std::string(kOptions) + name + "Panel/Button"; }

  // Wheels the shop's list until the card can be clicked, then clicks it.
  bool ScrollToCard(const char* kind) {
    for (int i = 0; i < 40 && !driver().CanClick(Card(kind)).ok; ++i) {
      if (!Wheel(kCards, -1.0f)) return false;
      Frames(2);
    }
    return Click(Card(kind));
  }
  // A free place for `b` in the middle of the screen, clear of the HUD.
  std::optional<Engine::Cell> FreePlaceNearTheMiddle(const Building& b) {
    const Engine::Vec2 size = app().ui().screenSize();
    std::optional<Engine::Cell> best;
    float bestDistance = 1e9f;
    for (int y = 0; y < 45; ++y)
      for (int x = 0; x < 45; ++x) {
        if (!HomeGrid()->CanPlaceBuilding(x, y, b.rows(), b.columns())) continue;
        const Engine::Vec2 at = CellsOnScreen(x, y, b.rows(), b.columns());
        if (at.x < size.x * 0.3f || at.x > size.x * 0.7f || at.y < size.y * 0.35f || at.y > size.y * 0.7f) continue;
        const float d = std::abs(at.x - size.x * 0.5f) + std::abs(at.y - size.y * 0.55f);
        if (d < bestDistance) bestDistance = d, best = Engine::Cell{x, y};
      }
    return best;
  }
  Building* Find(Data::BuildingID id) { return HomeGrid()->GetBuilding(id); }
  std::optional<Data::Building> OnServer(std::int64_t databaseID) {
    const auto account = server().FindAccount("Builder");
    if (!account) return std::nullopt;
    for (const Data::Building& b : account->base.buildings)
      if (b.databaseID == databaseID) return b;
    return std::nullopt;
  }
  int ServerCount(Data::BuildingID id) {
    const auto account = server().FindAccount("Builder");
    int n = 0;
    if (account)
      for (const Data::Building& b : account->base.buildings) n += b.id == id;
    return n;
  }
  int GridCount(Data::BuildingID id) {
    int n = 0;
    for (auto& h : HomeGrid()->buildings)
      if (Building* b = h.get(); b && b->id == id) ++n;
    return n;
  }
  bool Select(Building& b) {
    Tap(BuildingOnScreen(b));
    Frames(2);
    if (Building::selectedInstanse() == &b) return true;
    ADD_FAILURE() << "a tap did not select the " << Data::NameOf(b.id).value_or("?");
    return false;
  }
  // The upgrade window of the selected building, opened by its option.
  bool OpenUpgrade() { return Click(Option("Upgrade")) && WaitShown(std::string(kWindow) + "/Details/Upgrade"); }
  bool CloseUpgrade() {
    return Click(std::string(kWindow) + "/Close") && Until([this] { return !Shown(kWindow); });
  }
  std::string Builders() { return TextOf("Home/Hud/Builders/Value"); }
  void Deselect() {
    // Bare ground far from every building.
    Tap({app().ui().screenSize().x * 0.5f, app().ui().screenSize().y - 20.0f});
    Frames(2);
  }
};

TEST_P(BuildingABase, PlacesMovesUpgradesFinishesBoostsCollectsAndIsToldWhyNot) {
  StartServer();
  journey::Client& device = NewClient("builder");
  SignIn(device, "Builder");
  Start(device);
  ASSERT_TRUE(WaitForHome());
  ASSERT_TRUE(Until([this] { return !Shown("Home/cloudAni"); }));
  Look("home");

  // ---- the shop, and a cannon dragged into place and confirmed
  ASSERT_TRUE(Click("Home/Hud/Shop"));
  ASSERT_TRUE(WaitShown("Home/UI_Shop/Elements/Panel"));
  Look("shop");
  ASSERT_TRUE(ScrollToCard("cannon"));
  Look("placement-begun");
  Building* preview = Building::buildInstanse();
  ASSERT_NE(preview, nullptr);
  const auto spot = FreePlaceNearTheMiddle(*preview);
  ASSERT_TRUE(spot);
  Drag(BuildingOnScreen(*preview), CellsOnScreen(spot->x, spot->y, preview->rows(), preview->columns()), 20);
  Frames(2);
  ASSERT_EQ(preview->currentX(), spot->x);
  ASSERT_EQ(preview->currentY(), spot->y);
  Look("placing");
  const int builds = server().Count(kBuild);
  ASSERT_TRUE(Click("Home/UI_Build/Confirm/Button"));
  ASSERT_TRUE(Until([&] { return server().Count(kBuild) == builds + 1; }));
  ASSERT_TRUE(Until([&] {
    Building* c = Find(Data::BuildingID::cannon);
    return c && c->databaseID() > 0 && HomeGrid()->unidentifiedBuildings.empty();
  })) << "the cannon never stood after a SYNC: syncs "
      << server().Count(static_cast<int>(RequestsID::SYNC)) << ", unconfirmed "
      << HomeGrid()->unidentifiedBuildings.size() << ", on the grid " << GridCount(Data::BuildingID::cannon)
      << ", on the server " << ServerCount(Data::BuildingID::cannon) << ", HUD active " << AtHome();
  Building* cannon = Find(Data::BuildingID::cannon);
  EXPECT_EQ(cannon->currentX(), spot->x);
  ASSERT_TRUE(OnServer(cannon->databaseID()));
  EXPECT_EQ(OnServer(cannon->databaseID())->x, spot->x);
  Look("cannon-built");

  // ---- an upgrade while the one builder builds the cannon: the reason, and
  // nothing sent
  ASSERT_TRUE(cannon->isCons());
  EXPECT_EQ(Builders(), "0/1");
  Building* goldMine = Find(Data::BuildingID::goldmine);
  ASSERT_NE(goldMine, nullptr);
  const std::optional<Data::ServerBuilding> nextMine =
      Player::instanse()->GetServerBuilding(Data::BuildingID::goldmine, goldMine->level() + 1);
  ASSERT_TRUE(nextMine);
  // Affordable, so that the builder is the only thing missing.
  ASSERT_LE(nextMine->requiredElixir, Player::instanse()->elixir());
  ASSERT_EQ(nextMine->requiredGold, 0);
  {
    const int upgrades = server().Count(kUpgrade);
    ASSERT_TRUE(Select(*goldMine));
    ASSERT_TRUE(OpenUpgrade());
    Frames(5);
    Look("upgrade-no-builder");
    EXPECT_TRUE(Shown(std::string(kWindow) + "/Details/Reason/Text")) << ShownTree(kWindow);
    EXPECT_FALSE(TextOf(std::string(kWindow) + "/Details/Reason/Text").empty());
    EXPECT_FALSE(driver().Click(std::string(kWindow) + "/Details/Upgrade"))
        << "an upgrade without a builder can be clicked";
    Frames(5);
    EXPECT_EQ(server().Count(kUpgrade), upgrades);
    EXPECT_FALSE(goldMine->isCons());
    ASSERT_TRUE(CloseUpgrade());
    Deselect();
  }

  // ---- finish it at once with gems (the one builder is busy with it)
  ASSERT_TRUE(cannon->isCons());
  ASSERT_TRUE(Select(*cannon));
  Look("cannon-selected");
  const int gems = Player::instanse()->data.gems;
  const int instants = server().Count(kInstant);
  ASSERT_TRUE(Click(Option("Instant")));
  ASSERT_TRUE(Until([&] { return server().Count(kInstant) == instants + 1; }));
  ASSERT_TRUE(Until([&] { return !cannon->isCons() && cannon->level() == 1; }));
  EXPECT_LE(Player::instanse()->data.gems, gems);
  EXPECT_FALSE(OnServer(cannon->databaseID())->isConstructing);
  Deselect();

  // ---- the builder free again: the gold mine upgraded
  ASSERT_TRUE(Until([&] { return Builders() == "1/1"; })) << Builders();
  {
    const int upgrades = server().Count(kUpgrade);
    const int elixir = Player::instanse()->elixir();
    const int level = goldMine->level();
    ASSERT_TRUE(Select(*goldMine));
    ASSERT_TRUE(OpenUpgrade());
    Frames(5);
    Look("upgrade-window");
    EXPECT_FALSE(Shown(std::string(kWindow) + "/Details/Reason"))
        << TextOf(std::string(kWindow) + "/Details/Reason/Text");
    ASSERT_TRUE(Click(std::string(kWindow) + "/Details/Upgrade"));
    ASSERT_TRUE(Until([&] { return server().Count(kUpgrade) == upgrades + 1; }));
    ASSERT_TRUE(Until([&] {
      const auto b = OnServer(goldMine->databaseID());
      return b && b->isConstructing && b->level == level;
    })) << "the server did not start the upgrade";
    // The next SYNC takes the price and counts the builder busy.
    ASSERT_TRUE(Until([&] { return Player::instanse()->elixir() == elixir - nextMine->requiredElixir; }))
        << "elixir " << Player::instanse()->elixir() << ", was " << elixir << ", price " << nextMine->requiredElixir;
    ASSERT_TRUE(Until([&] { return Builders() == "0/1"; })) << Builders();
    EXPECT_TRUE(goldMine->isCons());
    Deselect();
    Look("upgrading");
    // Its hours pass on the server's clock; a SYNC brings the new level.
    server().AdvanceClock(std::chrono::seconds(nextMine->buildTime + 1));
    ASSERT_TRUE(Until([&] {
      const auto b = OnServer(goldMine->databaseID());
      return !goldMine->isCons() && goldMine->level() == level + 1 && b && !b->isConstructing && b->level == level + 1;
    })) << "the upgrade never ended: client level "
        << goldMine->level() << ", constructing " << goldMine->isCons();
    ASSERT_TRUE(Until([&] { return Builders() == "1/1"; })) << Builders();
    Look("upgraded");
  }

  // ---- an upgrade without the resources: the reason, and nothing sent
  const int upgrades = server().Count(kUpgrade);
  const int gold = Player::instanse()->gold();
  // The town hall: its next level costs more gold than is left.
  Building* hall = Find(Data::BuildingID::townhall);
  ASSERT_NE(hall, nullptr);
  ASSERT_TRUE(Select(*hall));
  ASSERT_TRUE(Click(Option("Upgrade")));
  const std::string window = kWindow;
  ASSERT_TRUE(WaitShown(window + "/Details/Upgrade"));
  Frames(5);
  Look("upgrade-too-dear");
  // Why not: a reason line, or the buildings the town hall still lacks.
  EXPECT_TRUE((Shown(window + "/Details/Reason/Text") && !TextOf(window + "/Details/Reason/Text").empty()) ||
              Shown(window + "/Details/Required"))
      << ShownTree(window);
  EXPECT_FALSE(driver().Click(window + "/Details/Upgrade")) << "an upgrade it cannot pay for can be clicked";
  Frames(5);
  EXPECT_EQ(server().Count(kUpgrade), upgrades);
  EXPECT_EQ(Player::instanse()->gold(), gold);
  ASSERT_TRUE(Click(window + "/Close"));
  Deselect();

  // ---- a second cannon over the town hall: the reason, nothing sent or paid
  const int buildsBefore = server().Count(kBuild);
  ASSERT_TRUE(Click("Home/Hud/Shop"));
  ASSERT_TRUE(ScrollToCard("cannon"));
  preview = Building::buildInstanse();
  ASSERT_NE(preview, nullptr);
  Drag(BuildingOnScreen(*preview), BuildingOnScreen(*hall), 20);
  Frames(2);
  ASSERT_FALSE(HomeGrid()->CanPlaceBuilding(*preview));
  // The preview's base turns red and its confirm button stops answering.
  Look("place-taken");
  EXPECT_FALSE(driver().Click("Home/UI_Build/Confirm/Button")) << "a taken place can be confirmed";
  Frames(10);
  EXPECT_EQ(server().Count(kBuild), buildsBefore);
  EXPECT_EQ(Player::instanse()->gold(), gold);
  EXPECT_TRUE(HomeGrid()->unidentifiedBuildings.empty());

  // ---- the same cannon somewhere free, refused by the server (its gold is
  // gone meanwhile): no ghost is left
  const auto free = FreePlaceNearTheMiddle(*preview);
  ASSERT_TRUE(free);
  Drag(BuildingOnScreen(*preview), CellsOnScreen(free->x, free->y, preview->rows(), preview->columns()), 20);
  Frames(2);
  ASSERT_TRUE(server().UpdateAccount("Builder", [](DevServer::Account& a) {
    for (Data::Building& b : a.base.buildings) b.goldStorage = 0;
  }));
  ASSERT_TRUE(Click("Home/UI_Build/Confirm/Button"));
  ASSERT_TRUE(Until([&] { return server().Count(kBuild) == buildsBefore + 1; }));
  const std::string box = WaitForBox();
  ASSERT_FALSE(box.empty());
  Look("build-refused");
  ASSERT_TRUE(Until([&] { return HomeGrid()->unidentifiedBuildings.empty() && Building::buildInstanse() == nullptr; }));
  Frames(30);
  EXPECT_FALSE(TextOf(box + "/Text0").empty());
  EXPECT_EQ(GridCount(Data::BuildingID::cannon), 1);
  EXPECT_EQ(ServerCount(Data::BuildingID::cannon), 1);
  ASSERT_TRUE(Click(BoxButton(0)));
  ASSERT_TRUE(Until([this] { return ShownBox().empty(); }));

  // ---- move it
  const int replaces = server().Count(kReplace);
  ASSERT_TRUE(Select(*cannon));
  const auto moveTo = FreePlaceNearTheMiddle(*cannon);
  ASSERT_TRUE(moveTo);
  Drag(BuildingOnScreen(*cannon), CellsOnScreen(moveTo->x, moveTo->y, cannon->rows(), cannon->columns()), 20);
  Frames(2);
  ASSERT_TRUE(Until([&] { return server().Count(kReplace) == replaces + 1; }));
  ASSERT_TRUE(Until([&] {
    const auto b = OnServer(cannon->databaseID());
    return b && b->x == moveTo->x && b->y == moveTo->y;
  }));
  Look("cannon-moved");
  Deselect();

  // ---- the elixir mine boosted for gems
  Building* elixirMine = Find(Data::BuildingID::elixirmine);
  ASSERT_NE(elixirMine, nullptr);
  {
    const int boosts = server().Count(kBoost);
    const int gemsBefore = Player::instanse()->data.gems;
    const int price = Data::GetBoostResourcesCost(Data::BuildingID::elixirmine, elixirMine->level());
    ASSERT_TRUE(Select(*elixirMine));
    ASSERT_TRUE(WaitShown(Option("Boost")));
    Look("mine-selected");
    ASSERT_TRUE(Click(Option("Boost")));
    ASSERT_TRUE(Until([&] { return server().Count(kBoost) == boosts + 1; }));
    ASSERT_TRUE(Until([&] { return server().FindAccount("Builder")->base.gems == gemsBefore - price; }))
        << "the server took no gems for the boost";
    ASSERT_TRUE(Until([&] { return Player::instanse()->data.gems == gemsBefore - price; }));
    ASSERT_TRUE(Until([&] { return elixirMine->_boostEffects && elixirMine->_boostEffects->active; }))
        << "the boost is not shown";
    EXPECT_GT(OnServer(elixirMine->databaseID())->boost.ticks, Player::instanse()->data.nowTime.ticks);
    Deselect();
    // Boosted, the mine offers no boost until it ends.
    ASSERT_TRUE(Select(*elixirMine));
    Frames(2);
    EXPECT_FALSE(Shown(Option("Boost")));
    Look("mine-boosted");
    Deselect();
  }

  // ---- an hour later the mine is full: its bubble collects it. The base
  // learns of the hour at its next SYNC, which a look into the shop brings.
  server().AdvanceClock(std::chrono::hours(1));
  ASSERT_TRUE(Click("Home/Hud/Shop"));
  ASSERT_TRUE(Click("Home/UI_Shop/Elements/Panel/Close"));
  ASSERT_TRUE(Until([&] {
    const UI_Button* bubble = elixirMine->collectButton.get();
    return elixirMine->data().elixirStorage == elixirMine->data().elixirCapacity && bubble && bubble->button &&
           driver().CanClick(bubble->button->Path()).ok;
  })) << "no full mine with a collect bubble: the mine holds "
      << elixirMine->data().elixirStorage << " of " << elixirMine->data().elixirCapacity;
  Look("mine-full");
  {
    const int collects = server().Count(kCollect);
    const int elixir = Player::instanse()->elixir();
    ASSERT_TRUE(Click(elixirMine->collectButton->button->Path()));
    ASSERT_TRUE(Until([&] { return server().Count(kCollect) == collects + 1; }));
    std::optional<std::int32_t> amount;
    ASSERT_TRUE(Until([&] {
      for (const auto& answer : server().Answers()) {
        if (answer.id != kCollect) continue;
        Sarnelle::Packet p(answer.body);
        if (p.ReadLong() == elixirMine->databaseID()) amount = p.ReadInt();
      }
      return amount.has_value();
    }));
    EXPECT_GT(*amount, 0);
    ASSERT_TRUE(Until([&] { return Player::instanse()->elixir() == elixir + *amount; }))
        << "elixir " << Player::instanse()->elixir() << ", was " << elixir << ", collected " << *amount;
    EXPECT_EQ(OnServer(elixirMine->databaseID())->elixirStorage, 0);
    EXPECT_LT(elixirMine->data().elixirStorage, Data::minElixirCollect);
    EXPECT_FALSE(Shown(elixirMine->collectButton->button->Path()));
    Look("collected");
  }
}

JOURNEY_IN_EVERY_LANGUAGE(BuildingABase);

}  // namespace
