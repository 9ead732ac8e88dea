// An army on a town-hall-10 base: units trained past ten items in the
// barracks, the queue scrolled with the wheel and by drag, one item taken out
// of its middle; spells brewed in the spell factory; a unit researched in the
// laboratory. Each step is checked three ways: what the screen shows,
// Player's data and the server's own record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "devserver/requests.h"
#include "engine/scroll_view.h"
#include "journeys/journey.h"
#include "screens/home/ui_spell.h"
#include "screens/home/ui_spell_brewing.h"
#include "screens/home/ui_train.h"
#include "screens/home/ui_train_look.h"
#include "screens/home/ui_units_training.h"
#include "shell/player.h"
#include "shell/requests_id.h"
#include "world/build_grid.h"
#include "world/building.h"
#include "world/camera_controller.h"

namespace {

using Data::SpellID;
using Data::UnitID;

// Request kinds as plain ints, the form in which server().Count is asked about them. The journey
// reads a count before it acts and waits for that count plus the number of actions, so requests
// sent earlier never matter.
constexpr int kTrain = static_cast<int>(RequestsID::TRAIN);
constexpr int kCancelTrain = static_cast<int>(RequestsID::CANCELTRAIN);
constexpr int kBrew = static_cast<int>(RequestsID::BREW);
constexpr int kCancelBrew = static_cast<int>(RequestsID::CANCELBREW);
constexpr int kResearch = static_cast<int>(RequestsID::RESEARCH);
// The one account of the journey: sign-in, the edit on the server and every later lookup go by
// this name, so they must all use it.
constexpr const char* kName = "General";

// Drives the client as a player would, by taps, drags and widget paths, and reads the outcome from
// the server's account. The bool helpers record their own failure with ADD_FAILURE where they can
// say why and return false, so the test wraps them in ASSERT_TRUE and stops at the first broken
// step.
class AnArmy : public journey::Journey {
 protected:
  static constexpr const char* kOptions = "Home/BuildingOptions/Row/";
  // Option("Train") gives "Home/BuildingOptions/Row/TrainPanel/Button".
  static std::string Option(const char* name) { return std::string(kOptions) + name + "Panel/Button"; }

  // A town-hall-10 base whose army is out: camps and factory empty, so
  // there is room to train and brew.
  void StartOnAnEmptyCamp() {
    // The town hall level has to be set before StartServer takes the options.
    DevServer::Server::Options options = ServerOptions();
    options.startTownHall = 10;
    StartServer(options);
    // Nothing finishes by itself while the journey looks at the queues.
    server().FreezeClock();
    journey::Client& device = NewClient("general");
    SignIn(device, kName);
    // The edit comes after SignIn, when there is an account to change, and before Start, so the
    // client already finds the army gone when it first loads the base.
    ASSERT_TRUE(server().UpdateAccount(kName, [](DevServer::Account& a) {
      a.base.units.clear();
      a.base.spells.clear();
    }));
    Start(device);
    ASSERT_TRUE(WaitForHome());
    // The home screen can count as reached while the clouds are still drawn over it; the raycasts
    // and taps that follow need them gone.
    ASSERT_TRUE(Until([this] { return !Shown("Home/cloudAni"); }));
  }

  DevServer::Account Account() {
    // A copy taken at the moment of the call: call again to see later changes. A missing account
    // is recorded as a failure and replaced by an empty one, so callers can read fields without a
    // check of their own.
    auto account = server().FindAccount(kName);
    if (!account) ADD_FAILURE() << "no account on the server";
    return account.value_or(DevServer::Account{});
  }
  // Fetched anew at each call, so two calls around an action measure what the action cost or gave
  // back.
  std::int64_t ServerElixir() { return DevServer::Requests::TotalsOf(Account().base).elixir; }

  Building* Standing(Data::BuildingID id) {
    // The first match in grid order wins. Empty slots and buildings at level 0 are passed over,
    // and the grid keeps ownership of the pointer returned.
    for (auto& h : HomeGrid()->buildings)
      if (Building* b = h.get(); b && b->id == id && b->level() > 0) return b;
    return nullptr;
  }

  // Pans the base with a drag on the ground until the building stands in
  // the middle of the screen, clear of the HUD, then taps it.
  bool Select(Building& b) {
    const Engine::Vec2 size = app().ui().screenSize();
    // The target lies a little off the vertical centre, at 45% of the height.
    const Engine::Vec2 middle{size.x * 0.5f, size.y * 0.45f};
    // One drag need not land exactly, so the position is measured again before each of at most
    // five pans. A building within a tenth of the screen of the target on both axes is near
    // enough.
    for (int i = 0; i < 5; ++i) {
      const Engine::Vec2 at = BuildingOnScreen(b);
      if (std::abs(at.x - middle.x) < size.x * 0.1f && std::abs(at.y - middle.y) < size.y * 0.1f) break;
      // The drag moves the ground by the distance still missing. On a 1280x720 screen the target
      // is (640, 324); a building seen at (900, 200) gives a drag ending at (380, 448), which
      // carries it 260 left and 124 along y, onto the target.
      Drag(middle, {middle.x + (middle.x - at.x), middle.y + (middle.y - at.y)}, 20);
      Frames(2);
    }
    // Measured once more, because the last pan may have moved the building and the loop can also
    // end without reaching the target.
    const Engine::Vec2 at = BuildingOnScreen(b);
    // Any widget under the point would take the tap in place of the building, so it is reported by
    // its path and no tap is sent.
    if (const auto hits = app().ui().Raycast(at); !hits.empty()) {
      ADD_FAILURE() << "the " << Data::NameOf(b.id).value_or("?") << " is under " << hits.front()->Path();
      return false;
    }
    Tap(at);
    Frames(2);
    // Compared by address: a neighbour picked by the same tap, even one of the same kind, is a
    // failure.
    if (Building::selectedInstanse() == &b) return true;
    ADD_FAILURE() << "a tap did not select the " << Data::NameOf(b.id).value_or("?") << " at " << at.x << "," << at.y;
    return false;
  }
  // The camera follows its rig with smoothing: still after a pan ends.
  bool CameraAtRest() {
    // The last camera seen and the count of still looks live outside the lambda, so they carry
    // over from one poll to the next.
    Engine::Camera last = app().camera();
    int still = 0;
    return Until([&] {
      const Engine::Camera now = app().camera();
      // Exact comparison on purpose: any change of position or size sets the count back to zero.
      // Three unchanged looks in a row are needed, since one alone could fall between two steps of
      // the smoothing.
      still = now.position.x == last.position.x && now.position.y == last.position.y &&
                      now.orthographicSize == last.orthographicSize
                  ? still + 1
                  : 0;
      last = now;
      return still >= 3;
    });
  }
  // Selects the building on the base, looks, then presses its option.
  bool OpenFrom(Data::BuildingID id, const char* option, const std::string& step) {
    Building* b = Standing(id);
    if (!b) {
      ADD_FAILURE() << "no " << Data::NameOf(id).value_or("?") << " stands on the base";
      return false;
    }
    if (!Select(*b)) return false;
    // The look is taken while the building is selected and its options are up, before the click
    // opens the window.
    Look(step);
    return Click(Option(option));
  }
  // The window's close button, back to the base with nothing selected.
  bool CloseWindow(const std::string& window) {
    // The wait for home must come before Deselect, or its tap could land on the window that is
    // still closing.
    if (!Click(window + "/TopBar/Close") || !Until([this] { return AtHome(); })) return false;
    Deselect();
    return true;
  }
  void Deselect() {
    // A point halfway across and 20 units short of the end of the y axis, away from the middle
    // where Select brings its buildings.
    Tap({app().ui().screenSize().x * 0.5f, app().ui().screenSize().y - 20.0f});
    Frames(2);
  }

  // A click on a widget that has no path of its own (queue items share a
  // name): refused as the driver refuses one, when it is hidden, off the
  // screen, outside the view that clips it, or covered.
  bool ClickOn(Engine::Widget& w, Engine::Widget* clip = nullptr) {
    // Items added, removed or scrolled since the last layout would otherwise give an old
    // rectangle, and the click would go to the wrong place.
    app().ui().Layout();
    const Engine::Rect r = w.ScreenRect();
    const Engine::Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    const Engine::Vec2 size = app().ui().screenSize();
    // The far edges are excluded: on a screen 1280 wide, a centre at x = 1280 is already outside.
    if (!w.activeInHierarchy() || c.x < 0 || c.y < 0 || c.x >= size.x || c.y >= size.y) {
      ADD_FAILURE() << w.Path() << " is hidden or off the screen";
      return false;
    }
    // An item scrolled out of its queue can still have a rectangle on the screen, so being on the
    // screen is not enough. The centre must also lie in the view that clips it.
    if (clip) {
      const Engine::Rect v = clip->ScreenRect();
      if (c.x < v.x || c.x >= v.x + v.w || c.y < v.y || c.y >= v.y + v.h) {
        ADD_FAILURE() << w.Path() << " is scrolled out of " << clip->Path();
        return false;
      }
    }
    const auto hits = app().ui().Raycast(c);
    bool mine = false;
    // The topmost hit may be a child of the widget, such as its icon, so its parents are walked
    // upwards until the widget is met. With no hit at all the loop does not run and the click is
    // refused.
    for (Engine::Widget* p = hits.empty() ? nullptr : hits.front(); p; p = p->parent()) mine = mine || p == &w;
    if (!mine) {
      ADD_FAILURE() << w.Path() << " is covered by " << (hits.empty() ? "nothing" : hits.front()->Path());
      return false;
    }
    Tap(c);
    return true;
  }
};

// The spells not ready yet, in stored order, as copies that stay as they were when the source
// changes.
std::vector<Data::Spell> Brewing(const std::vector<Data::Spell>& spells) {
  std::vector<Data::Spell> out;
  for (const Data::Spell& s : spells)
    if (!s.ready) out.push_back(s);
  return out;
}

// The unready units, in queue order.
std::vector<Data::Unit> Queued(const std::vector<Data::Unit>& units) {
  std::vector<Data::Unit> out;
  for (const Data::Unit& u : units)
    if (!u.ready) out.push_back(u);
  return out;
}

// The legs share one account and one frozen clock, and each follows the same pattern: note the
// starting values, act, wait for the server's request count, wait for the client to catch up, then
// compare. The waits matter because the screen, the server and Player's data do not change at the
// same moment.
TEST_P(AnArmy, TrainsPastTenScrollsCancelsFromTheMiddleBrewsAndResearches) {
  StartOnAnEmptyCamp();
  Look("home");

  // ---- the barracks: selected on the base, its train button
  ASSERT_TRUE(OpenFrom(Data::BuildingID::barracks, "Train", "barracks-selected"));
  const std::string train = "Home/Train";
  const std::string queue = train + "/Queue";
  ASSERT_TRUE(WaitShown(queue));
  Look("train");

  // ---- fourteen units, one wizard among them at the seventh place
  const std::vector<UnitID> order = {UnitID::giant,     UnitID::barbarian, UnitID::archer, UnitID::goblin,
                                     UnitID::barbarian, UnitID::archer,    UnitID::wizard, UnitID::goblin,
                                     UnitID::barbarian, UnitID::archer,    UnitID::goblin, UnitID::barbarian,
                                     UnitID::archer,    UnitID::giant};
  // Counted from zero, so 6 is the seventh place. It must match the wizard's position in the list
  // above, the only wizard there, which lets the checks after the cancel single it out.
  constexpr std::size_t kMiddle = 6;
  const int trains = server().Count(kTrain);
  for (UnitID kind : order) {
    // The card's name ends in the unit's data name, as in "Card_giant", so the path does not
    // depend on the language shown.
    const std::string card = train + "/List/Viewport/Content/Card_" + std::string(*Data::NameOf(kind)) + "/Button";
    ASSERT_TRUE(Click(card));
    Frames(1);
  }
  // An exact count: fourteen clicks must end as fourteen requests, so one lost or one sent twice
  // does not pass.
  ASSERT_TRUE(Until([&] { return server().Count(kTrain) == trains + static_cast<int>(order.size()); }));
  UI_Train* screen = UI_Train::instanse();
  ASSERT_NE(screen, nullptr);
  // Every item bound to its record by a SYNC.
  ASSERT_TRUE(Until([&] {
    // A new item starts as a placeholder without its server record. The database IDs compared and
    // cancelled below mean something only once every item is bound.
    if (screen->trainigItems.size() != order.size()) return false;
    for (const auto& item : screen->trainigItems)
      if (!item || item->isPlaceholder()) return false;
    return true;
  })) << "items "
      << screen->trainigItems.size();
  {
    // The kinds alone cannot prove the order, since barbarians stand at indexes 1, 4, 8 and 11.
    // The database IDs tell them apart, and they must agree in the server's record, Player's data
    // and the items on the screen.
    const auto onServer = Queued(Account().base.units);
    const auto onClient = Queued(Player::instanse()->data.units);
    ASSERT_EQ(onServer.size(), order.size());
    ASSERT_EQ(onClient.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      EXPECT_EQ(onServer[i].id, order[i]) << i;
      EXPECT_EQ(onClient[i].databaseID, onServer[i].databaseID) << i;
      EXPECT_EQ(screen->trainigItems[i]->databaseID(), onServer[i].databaseID) << i;
    }
  }
  Look("train-long-queue");

  // ---- the wheel over the queue scrolls it and leaves the camera alone
  auto* view = dynamic_cast<Engine::ScrollView*>(Find(queue));
  ASSERT_NE(view, nullptr);
  // The pan that brought the barracks to the middle may still be settling, and that drift would
  // look like movement caused by the wheel.
  ASSERT_TRUE(CameraAtRest());
  const Engine::Camera camera = app().camera();
  const float zoom = CameraController::instanse()->_zoom;
  const float before = view->offset().x;
  // More turns than the queue should need, so that it ends at its far end and the last item can be
  // checked.
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(Wheel(queue, -1.0f));
    Frames(1);
  }
  const float wheeled = view->offset().x;
  EXPECT_GT(wheeled, before) << "the wheel did not scroll the queue";
  EXPECT_EQ(CameraController::instanse()->_zoom, zoom) << "the wheel over the queue zoomed the base";
  EXPECT_EQ(app().camera().orthographicSize, camera.orthographicSize);
  EXPECT_EQ(app().camera().position.x, camera.position.x);
  EXPECT_EQ(app().camera().position.y, camera.position.y);
  // The last item can be seen whole.
  {
    // Item positions are read after a fresh layout. One unit of slack on each side allows for
    // rounding.
    app().ui().Layout();
    const Engine::Rect last = screen->trainigItems.back()->ScreenRect();
    const Engine::Rect clip = view->viewport().ScreenRect();
    EXPECT_LE(last.x + last.w, clip.x + clip.w + 1.0f) << "the fourteenth item is still out of sight";
    EXPECT_GE(last.x, clip.x - 1.0f);
  }
  Look("train-queue-wheeled");

  // ---- and by drag, back to the front
  const Engine::Rect strip = view->ScreenRect();
  // The content follows the pointer, so a drag to the right lowers the offset. It goes from 30% to
  // 90% of the strip, which is 360 units on a strip 600 wide, and stays inside the queue all the
  // way.
  Drag({strip.x + strip.w * 0.3f, strip.y + strip.h * 0.5f}, {strip.x + strip.w * 0.9f, strip.y + strip.h * 0.5f}, 20);
  Frames(2);
  const float dragged = view->offset().x;
  EXPECT_LT(dragged, wheeled) << "a drag did not scroll the queue";
  EXPECT_EQ(app().camera().position.x, camera.position.x) << "a drag over the queue moved the base";
  EXPECT_EQ(app().camera().orthographicSize, camera.orthographicSize);

  // ---- the wizard taken out of the middle: the others keep their places
  UI_UnitsTraining* wizard = screen->trainigItems[kMiddle].get();
  // The item belongs to the queue, which drops it once the cancel goes through. Its ID, housing
  // and level are therefore read before the click, and the pointer is not used after it.
  ASSERT_NE(wizard, nullptr);
  ASSERT_EQ(wizard->id, UnitID::wizard);
  const std::int64_t wizardID = wizard->databaseID();
  const int wizardHousing = wizard->unit()->hosing;
  std::vector<std::int64_t> rest;
  // The expected queue after the cancel: the same IDs in the same order, with only the wizard's
  // left out.
  for (std::size_t i = 0; i < order.size(); ++i)
    if (i != kMiddle) rest.push_back(screen->trainigItems[i]->databaseID());
  const std::int64_t elixir = ServerElixir();
  std::int64_t housing = 0;
  // Adds up every unit on the account, ready or queued, so the check after the cancel shows that
  // exactly the wizard's share was given back.
  for (const Data::Unit& u : Account().base.units) housing += u.hosing;
  int refund = 0;
  // The refund is the full training price at the wizard's own level. It stays 0 when no definition
  // matches, and the assertion below stops there rather than let a zero refund pass.
  for (const Data::ServerUnit& d : Player::instanse()->initializationData.serverUnits)
    if (d.id == UnitID::wizard && d.level == wizard->unit()->level) refund = d.requiredElixir;
  ASSERT_GT(refund, 0);
  const int cancels = server().Count(kCancelTrain);
  ASSERT_TRUE(ClickOn(wizard->removeButton(), &view->viewport()));
  // The server has to have handled the cancel before its elixir and units are read.
  ASSERT_TRUE(Until([&] { return server().Count(kCancelTrain) == cancels + 1; }));
  ASSERT_TRUE(Until([&] { return screen->trainigItems.size() == order.size() - 1; }));
  for (std::size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(screen->trainigItems[i]->databaseID(), rest[i]) << i;
  EXPECT_EQ(ServerElixir(), elixir + refund) << "the refund";
  std::int64_t housingAfter = 0;
  for (const Data::Unit& u : Account().base.units) {
    housingAfter += u.hosing;
    EXPECT_NE(u.databaseID, wizardID) << "the wizard is still queued on the server";
  }
  EXPECT_EQ(housingAfter, housing - wizardHousing);
  // Player's record follows at the next SYNC.
  ASSERT_TRUE(Until([&] {
    // The size is compared first, so the loop never reads past a queue that has not caught up yet.
    const auto q = Queued(Player::instanse()->data.units);
    if (q.size() != rest.size()) return false;
    for (std::size_t i = 0; i < rest.size(); ++i)
      if (q[i].databaseID != rest[i]) return false;
    return Player::instanse()->elixir() == ServerElixir();
  })) << "Player's elixir "
      << Player::instanse()->elixir() << ", the server's " << ServerElixir();
  // Checked only after Player's data has caught up, when a wrongly merged record would have put
  // the item back.
  EXPECT_EQ(screen->trainigItems.size(), rest.size()) << "a SYNC brought the cancelled item back";
  Look("train-cancelled");
  ASSERT_TRUE(CloseWindow(train));

  // ---- the spell factory: spells brewed, the lightning taken out of their middle
  ASSERT_TRUE(OpenFrom(Data::BuildingID::spellfactory, "Spell", "spell-factory-selected"));
  const std::string spell = "Home/Spell";
  ASSERT_TRUE(WaitShown(spell + "/Queue"));
  Look("spell");
  UI_Spell* brewing = UI_Spell::instanse();
  ASSERT_NE(brewing, nullptr);
  // As many as the factory holds: the client leaves a refused brew's
  // placeholder in the queue until the window closes.
  std::vector<SpellID> spells = {SpellID::earthquake, SpellID::haste, SpellID::lightning, SpellID::skeleton,
                                 SpellID::earthquake};
  std::int32_t room = 0;
  // The loop runs over a copy of the account, which the language keeps alive until the loop ends.
  // Should there be several factories, the largest capacity counts.
  for (const Data::Building& b : Account().base.buildings)
    if (b.id == Data::BuildingID::spellfactory) room = std::max(room, b.capacity);
  // Three places are the least that still hold the lightning at index 2.
  ASSERT_GE(room, 3);
  // The minimum only ever shortens the list: a capacity of 3 leaves earthquake, haste and
  // lightning, while 11 leaves all five rather than adding blank entries.
  spells.resize(std::min<std::size_t>(spells.size(), static_cast<std::size_t>(room)));
  constexpr std::size_t kLightning = 2;
  const int brews = server().Count(kBrew);
  for (SpellID kind : spells) {
    ASSERT_TRUE(Click(spell + "/List/Viewport/Content/Card_" + std::string(*Data::NameOf(kind)) + "/Button"));
    Frames(1);
  }
  ASSERT_TRUE(Until([&] { return server().Count(kBrew) == brews + static_cast<int>(spells.size()); }));
  // As with the units, each item must be bound to its record before its ID can be compared or
  // cancelled.
  ASSERT_TRUE(Until([&] {
    if (brewing->brewingItems.size() != spells.size()) return false;
    for (const auto& item : brewing->brewingItems)
      if (!item || item->isPlaceholder()) return false;
    return true;
  })) << "items "
      << brewing->brewingItems.size() << ", bound "
      << std::count_if(brewing->brewingItems.begin(), brewing->brewingItems.end(),
                       [](const auto& i) { return i && !i->isPlaceholder(); })
      << ", on the server " << Brewing(Account().base.spells).size() << ", in Player's data "
      << Brewing(Player::instanse()->data.spells).size() << ", syncs "
      << server().Count(static_cast<int>(RequestsID::SYNC)) << ", open " << brewing->IsOpen() << [&] {
           // Runs only when the wait has failed, as gtest evaluates the streamed message only
           // then. It lists the spells of Player's data, of the server and of the screen, to show
           // which of the three fell behind.
           std::string out;
           for (const Data::Spell& sp : Player::instanse()->data.spells)
             out += "\n  " + std::to_string(sp.databaseID) + " " + std::string(*Data::NameOf(sp.id)) + " ready " +
                    std::to_string(sp.ready) + " brew " + std::to_string(sp.brewTime) + " brewed " +
                    std::to_string(sp.brewedTime);
           for (const Data::Spell& sp : Account().base.spells)
             out += "\n  server " + std::to_string(sp.databaseID) + " " + std::string(*Data::NameOf(sp.id)) +
                    " ready " + std::to_string(sp.ready) + " brew " + std::to_string(sp.brewTime);
           for (const auto& i : brewing->brewingItems)
             out += "\n  item " + std::to_string(i->databaseID()) + " index " + std::to_string(i->index);
           return out;
         }();
  {
    const auto onServer = Brewing(Account().base.spells);
    ASSERT_EQ(onServer.size(), spells.size());
    // Earthquake can occur twice, so the IDs are compared as well as the kinds.
    for (std::size_t i = 0; i < spells.size(); ++i) {
      EXPECT_EQ(onServer[i].id, spells[i]) << i;
      EXPECT_EQ(brewing->brewingItems[i]->databaseID(), onServer[i].databaseID) << i;
    }
  }
  Look("spell-queue");
  UI_SpellBrewing* lightning = brewing->brewingItems[kLightning].get();
  ASSERT_EQ(lightning->id, SpellID::lightning);
  // Kept for the checks after the cancel, when the item itself is gone from the queue.
  const std::int64_t lightningID = lightning->databaseID();
  std::vector<std::int64_t> brewRest;
  for (std::size_t i = 0; i < spells.size(); ++i)
    if (i != kLightning) brewRest.push_back(brewing->brewingItems[i]->databaseID());
  int lightningPrice = 0;
  // The price is taken from the definitions the client was given, matched by kind and level, and
  // compared later with what the server really paid back.
  for (const Data::ServerSpell& d : Player::instanse()->initializationData.serverSpells)
    if (d.id == SpellID::lightning && d.level == lightning->spell()->level) lightningPrice = d.requiredElixir;
  ASSERT_GT(lightningPrice, 0);
  const std::int64_t elixirBeforeLightning = ServerElixir();
  const int cancelBrews = server().Count(kCancelBrew);
  auto* spellQueue = dynamic_cast<Engine::ScrollView*>(Find(spell + "/Queue"));
  ASSERT_NE(spellQueue, nullptr);
  ASSERT_TRUE(ClickOn(lightning->removeButton(), &spellQueue->viewport()));
  ASSERT_TRUE(Until([&] { return server().Count(kCancelBrew) == cancelBrews + 1; }));
  // One wait covers Player's spells, the items on the screen and the elixir, because they need not
  // settle in the same frame. Both sizes are checked before either list is indexed.
  ASSERT_TRUE(Until([&] {
    const auto q = Brewing(Player::instanse()->data.spells);
    if (q.size() != brewRest.size() || brewing->brewingItems.size() != brewRest.size()) return false;
    for (std::size_t i = 0; i < brewRest.size(); ++i)
      if (q[i].databaseID != brewRest[i] || brewing->brewingItems[i]->databaseID() != brewRest[i]) return false;
    return Player::instanse()->elixir() == ServerElixir();
  })) << "items "
      << brewing->brewingItems.size();
  EXPECT_EQ(ServerElixir(), elixirBeforeLightning + lightningPrice) << "the refund";
  for (const Data::Spell& s : Account().base.spells)
    EXPECT_NE(s.databaseID, lightningID) << "the lightning is still brewing";
  Look("spell-cancelled");
  ASSERT_TRUE(CloseWindow(spell));

  // ---- the laboratory: the next level of the soldier
  ASSERT_TRUE(OpenFrom(Data::BuildingID::laboratory, "Research", "laboratory-selected"));
  const std::string row = "Home/Research/List/Viewport/Content/Unit_barbarian";
  ASSERT_TRUE(WaitShown(row + "/Normal"));
  Look("laboratory");
  const Data::ServerUnit* next = nullptr;
  for (const Data::ServerUnit& d : Player::instanse()->initializationData.serverUnits)
    if (d.id == UnitID::barbarian && d.level == 2) next = &d;
  ASSERT_NE(next, nullptr);
  // A free level would make the price check below pass without anything having been taken.
  ASSERT_GT(next->researchElixir, 0);
  const std::int64_t elixirBeforeResearch = ServerElixir();
  const int researches = server().Count(kResearch);
  ASSERT_TRUE(Click(row + "/Button"));
  ASSERT_TRUE(Until([&] { return server().Count(kResearch) == researches + 1; }));
  // The strip can be shown before its text is filled in, so both are waited for. On failure the
  // widget tree under the row is printed.
  ASSERT_TRUE(Until([&] {
    return Shown(row + "/Researching/TimeStrip/TimeLeft") && !TextOf(row + "/Researching/TimeStrip/TimeLeft").empty();
  })) << ShownTree(row);
  EXPECT_FALSE(Shown(row + "/Normal"));
  EXPECT_EQ(ServerElixir(), elixirBeforeResearch - next->researchElixir) << "the price";
  {
    // The copy is given a name because the record found below points into it and must stay valid
    // for the comparisons after the loop.
    const DevServer::Account account = Account();
    const Data::Research* record = nullptr;
    // The ID is optional, so it is tested before it is read.
    for (const Data::Research& r : account.research)
      if (r.type == Data::ResearchType::unit && r.globalID && *r.globalID == "barbarian") record = &r;
    ASSERT_NE(record, nullptr) << "no research on the server";
    EXPECT_TRUE(record->researching);
    const Data::Research* mine =
        ArmyLook::FindResearch(Player::instanse()->initializationData.research, Data::ResearchType::unit, "barbarian");
    ASSERT_NE(mine, nullptr) << "Player keeps no research";
    // The end time and the level must match the server's exactly: the client keeps the server's
    // values and does not work out its own.
    EXPECT_EQ(mine->end, record->end);
    EXPECT_EQ(mine->level, record->level);
  }
  // The HUD shows the price taken.
  ASSERT_TRUE(Until([&] { return Player::instanse()->elixir() == ServerElixir(); }))
      << "Player's elixir " << Player::instanse()->elixir() << ", the server's " << ServerElixir();
  Look("laboratory-researching");
  ASSERT_TRUE(CloseWindow("Home/Research"));
}

// A TEST_P body runs only for the parameters it is instantiated with; without this line the
// journey would not run at all.
JOURNEY_IN_EVERY_LANGUAGE(AnArmy);

}  // namespace
