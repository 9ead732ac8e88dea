// The clan war screens and the war-layout editor drawn offscreen by the SDL
// backend (sdl_output/war_<screen>_<lang>.png next to the test executable),
// to be looked at. The checks make sure the main texts and slots put ink
// where they stand.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/codec.h"
#include "data/text.h"
#include "engine/app.h"
#include "engine/scene.h"
#include "support/sdl_offscreen.h"
#include "engine/services.h"
#include "net/packet.h"
#include "net/sarnelle.h"
#include "screens/home/ui_build.h"
#include "screens/home/ui_shop_seams.h"
#include "screens/social/social_requests.h"
#include "screens/social/ui_clan.h"
#include "screens/social/ui_clan_war_panel.h"
#include "screens/social/ui_war_layout.h"
#include "screens/social/ui_war_map_view.h"
#include "shell/assets_bank.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/thread_dispatcher.h"
#include "support/server_answer.h"
#include "support/shop_home_stand_in.h"
#include "world/world.h"

namespace {

using Data::BuildingID;

// Maps the language numbers the tests use to the tag in the image names: 1 gives "fa", 8 gives
// "zh" and any other number, 0 included, gives "en". A new language needs its own case here, or
// its images overwrite the English ones.
const char* Suffix(int language) { return language == 1 ? "fa" : language == 8 ? "zh" : "en"; }

// Level and trophies are derived from the id, so the rows differ from each other yet stay the same
// from run to run. Id 101 gives level 20 + 16 = 36 and 1200 + 1 * 23 = 1223 trophies. The name is
// encoded because the records carry their texts in encoded form.
Data::ClanMember Member(std::int64_t id, const std::string& name, std::int64_t clanID, std::int64_t war, int pos) {
  Data::ClanMember m;
  m.id = id;
  m.name = Data::EncodeString(name);
  m.clanID = clanID;
  m.warID = war;
  m.warPos = pos;
  m.level = 20 + static_cast<int>(id % 17);
  m.trophies = 1200 + static_cast<int>(id % 50) * 23;
  return m;
}

Data::Clan Clan(std::int64_t id, const std::string& name, const char* color, const char* back, int pattern) {
  Data::Clan c;
  c.id = id;
  c.name = Data::EncodeString(name);
  c.level = 5;
  c.xp = 900;
  c.pattern = pattern;
  c.patternColor = color;
  c.backgroundColor = back;
  return c;
}

const char* kAllies[] = {"Me", "Kaveh", "شیرین", "小龙", "Rostam", "Nika", "Babak", "Laleh", "Omid", "Sara"};
const char* kFoes[] = {"Wolf", "Hunter", "Storm", "Raven", "Blade", "Fang", "Ash", "Frost", "Grim", "Viper"};

// Builds war 55 between clan 7 (members 100 to 109) and clan 9 (members 200 to 209), with each
// member's war position equal to its index. Attacks are filled in for stage 2 and for no other
// stage, so a caller that passes 0 or 1 gets a war without any.
Data::ClanWarData War(int stage, Data::DateTime start) {
  Data::ClanWarData w;
  w.id = 55;
  w.clan1ID = 7;
  w.clan2ID = 9;
  Data::Clan c1 = Clan(7, "Home Lions", "FFCC00", "203A80", 2);
  Data::Clan c2 = Clan(9, "Red Wolves", "FFFFFF", "A02020", 5);
  for (int i = 0; i < 10; ++i) {
    c1.members.push_back(Member(100 + i, kAllies[i], 7, 55, i));
    c2.members.push_back(Member(200 + i, kFoes[i], 9, 55, i));
  }
  Data::ClanWar war;
  war.id = 55;
  war.stage = stage;
  war.start = start;
  auto attack = [](std::int64_t a, std::int64_t d, int stars) {
    Data::ClanWarAttack x;
    x.attacker = a;
    x.defender = d;
    x.stars = stars;
    return x;
  };
  // Both sides start from the same id, stage and start time and differ in their attack lists: each
  // clan's war holds the attacks made by its own members. At stage 2 that is 3 + 2 + 1 = 6 stars
  // for clan 7 and 2 + 3 + 1 = 6 for clan 9.
  Data::ClanWar war1 = war, war2 = war;
  if (stage == 2) {
    war1.attacks = {attack(101, 200, 3), attack(101, 201, 2), attack(103, 202, 1)};
    war2.attacks = {attack(200, 100, 2), attack(204, 102, 3), attack(205, 104, 1)};
  }
  c1.war = war1;
  c2.war = war2;
  w.clan1 = c1;
  w.clan2 = c2;
  return w;
}

// The templates the stand-in HUD hands out.
struct Home final : Engine::Tracked, Seams::Home {
  std::vector<BuildingTemplate> templates = BuildingTemplates::All();
  Template GetBuildingTemplate(BuildingID id) const override { return ShopStandIns::TemplateOf(templates, id); }
  void SetStatus(bool) override {}
  bool isActive() const override { return false; }
};

class Scene {
 public:
  // Builds the whole scene in dependency order: backend and services first, then the App on top of
  // them, then the Shell, and the shared objects last. The language number is written to the
  // preferences before the App exists, so it is in place when the first text is made.
  Scene(int language, int w = 1280, int h = 720) {
    backend = Engine::SdlTest::Offscreen(w, h);
    services = Engine::MakeMemoryServices("en");
    services.preferences->SetInt("language", language);
    app = std::make_unique<Engine::App>(*backend, services);
    app->clearColor = {52, 86, 58, 255};
    Shell::Attach(*app);
    // The empty sinks swallow what the screens send. No server stands behind the scene, so replies
    // have to be handed in with Answer().
    SocialRequests::SetSink([](Sarnelle::Packet&) {});
    UI_Build::SetSink([](Sarnelle::Packet&) {});
    layer = &app->ui().root().Add<Engine::Widget>("Screens");
    layer->Stretch();
    // The box is added to the root after the "Screens" layer, which places it above whatever the
    // tests put on that layer.
    app->Create<MessageBox>("MessageBox", app->ui().root());
    app->Create<AssetsBank>("AssetsBank");
    app->Create<SoundManager>("Sound", app->music(), app->effects(), app->preferences());
    player = &app->Create<Player>("Player");
    player->SetEnabled(false);
    // These match the data of War() and OpenClan(): id 100 is the first ally, "Me", and clan 7 is
    // the home clan. With other values the panel would no longer show the player's own war.
    player->data.id = 100;
    player->data.clanID = 7;
    player->data.clanRank = 1;
  }
  // Sinks, client, main-thread queue, Shell and dispatcher are global, so they are cleared by
  // hand; several tests build one Scene after another and would otherwise inherit leftovers. The
  // App goes before Shell::Detach(), so its objects can still reach the Shell while they are
  // destroyed.
  ~Scene() {
    SocialRequests::SetSink({});
    UI_Build::SetSink(nullptr);
    app.reset();
    Sarnelle::Client::DestroyInstance();
    Sarnelle::Threading::UpdateMain();
    Shell::Detach();
    ThreadDispatcher::Shutdown();
  }
  void Answer(RequestsID id, const std::function<void(Sarnelle::Packet&)>& fields) {
    ServerAnswer::Send(*player, id, fields);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->Frame();
  }
  bool FramesUntil(const std::function<bool()>& done) { return Engine::SdlTest::FramesUntil(*app, done); }
  Engine::PixelImage Save(const std::string& name) {
    return Engine::SdlTest::SaveFrame(*app, *backend, "war_" + name + ".png");
  }
  // Counts the pixels inside the widget's screen rectangle that stand out from the given
  // background, so the caller must pass the colour that lies behind that widget. An unknown path
  // fails the test with the path in the message and counts as 0 instead of being dereferenced.
  int InkAt(const Engine::PixelImage& image, const std::string& path, Engine::Color background) {
    Engine::Widget* w = app->ui().Find(path);
    EXPECT_NE(w, nullptr) << path;
    if (!w) return 0;
    const Engine::Rect r = w->ScreenRect();
    return Engine::SdlTest::FindInk(image, background, r).count;
  }

  // The clan window on the own profile, with the war panel made.
  ClanWarPanel& OpenClan() {
    clan = &app->Create<UI_Clan>("UI_Clan", *layer);
    // The new window gets one frame to start before it is opened.
    Frames(1);
    clan->Open();
    Data::Clan own = Clan(7, "Home Lions", "FFCC00", "203A80", 2);
    // War id -1 and position 0 describe members who are in no war, unlike those of War(), which
    // carry war id 55.
    for (int i = 0; i < 10; ++i) own.members.push_back(Member(100 + i, kAllies[i], 7, -1, 0));
    Answer(RequestsID::OPENCLAN, [&](Sarnelle::Packet& p) {
      p.Write(true);
      Data::WriteCompressed(p, own);
    });
    clan->WarOpen();
    ClanWarPanel* war = ClanWarPanel::instanse();
    EXPECT_NE(war, nullptr);
    return *war;
  }
  // Opens the war tab and then feeds it the reply. It can be called again to swap the state shown,
  // but OpenClan() must have run first, since clan is null until then. The record is written
  // without the leading true that the OPENCLAN and WARREPORT replies carry.
  void ShowWar(const Data::ClanWarData& data) {
    clan->WarOpen();
    Answer(RequestsID::OPENWAR, [&](Sarnelle::Packet& p) { Data::WriteCompressed(p, data); });
  }

  // The App is built on the backend and the services, so both are declared ahead of it and outlive
  // it. The raw pointers below refer to objects the App owns and are dead once it is reset.
  std::unique_ptr<Engine::SdlBackend> backend;
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
  Engine::Widget* layer = nullptr;
  Player* player = nullptr;
  UI_Clan* clan = nullptr;
};

const std::string kMap = "Screens/UI_Clan/Window/War/WarMap/";

TEST(SdlWarScreens, HomeMapInPreparation) {
  for (int language : {0, 1, 8}) {
    Scene scene(language);
    ASSERT_TRUE(scene.backend);
    ClanWarPanel& war = scene.OpenClan();
    const Data::DateTime start = Data::DateTime::FromUnixMilliseconds(1'700'000'000'000);
    // The clock is set by hand, so the timer text can be checked exactly. 5 hours and 754 seconds
    // are 18754 seconds into the day; 86400 - 18754 = 67646 seconds are left, which reads
    // 18:47:26.
    scene.player->data.nowTime = start.AddSeconds(3600 * 5 + 754);
    Data::ClanWarData data = War(1, start);
    scene.ShowWar(data);
    scene.Frames(2);
    ASSERT_FALSE(war.warMembers.empty());
    war.warMembers[1]->Select();
    if (WarMapView* map = war._warMap1.get()) map->ScrollTo(-120.0f);
    const Engine::PixelImage image = scene.Save(std::string("map_") + Suffix(language));
    EXPECT_EQ(scene.app->ui().Find<Engine::Text>(kMap + "Header/Timer")->text(), "18:47:26");
    // The background differs by place: the header texts are measured against the header's colour,
    // the member slot against the map's. The limits ask for a minimum of ink, not an exact
    // drawing, so small changes in fonts do not fail the test.
    EXPECT_GT(scene.InkAt(image, kMap + "Header/Timer", {12, 16, 28, 255}), 100);
    EXPECT_GT(scene.InkAt(image, kMap + "Header/Clan1Name", {12, 16, 28, 255}), 100);
    EXPECT_GT(scene.InkAt(image, war.warMembers[0]->Path(), {70, 124, 64, 255}), 400);
  }
}

TEST(SdlWarScreens, EnemyMapOnBattleDay) {
  Scene scene(0);
  ASSERT_TRUE(scene.backend);
  ClanWarPanel& war = scene.OpenClan();
  const Data::DateTime start = Data::DateTime::FromUnixMilliseconds(1'700'000'000'000);
  // 44 hours after the start, which is 20 hours into the second day, together with stage 2.
  scene.player->data.nowTime = start.AddSeconds(86400 + 3600 * 20);
  scene.ShowWar(War(2, start));
  scene.Frames(1);
  war.WarEnemy();
  // WarEnemy() starts a slide. Selecting a slot or saving the frame before it ends would catch the
  // map halfway.
  ASSERT_TRUE(scene.FramesUntil([&] { return !war.sliding(); }));
  // Slot 201 has already lost two stars to ally 101, while the player, id 100, has no attack in
  // the data. Empty slots are skipped.
  for (auto& slot : war.warMembers)
    if (slot && slot->data().id == 201) slot->Select();
  const Engine::PixelImage image = scene.Save("enemy_en");
  EXPECT_GT(scene.InkAt(image, kMap + "Normal/Select/Attack", {12, 16, 28, 255}), 100);
  EXPECT_GT(scene.InkAt(image, kMap + "Normal/Home", {20, 30, 24, 255}), 100);
}

TEST(SdlWarScreens, ReportRosterSearchAndHistory) {
  for (int language : {0, 1}) {
    const std::string lang = Suffix(language);
    {
      Scene scene(language);
      ClanWarPanel& war = scene.OpenClan();
      (void)war;
      Data::ClanWarData data = War(0, Data::DateTime::FromUnixMilliseconds(1'700'000'000'000));
      data.winnerID = 7;
      data.clan1Stars = 24;
      data.clan2Stars = 19;
      data.hasReport = true;
      scene.clan->WarHistoryOpen();
      // Both copies are taken after the result fields of data are set, then changed where they
      // differ. The list holds a win (24 to 19), a defeat (12 to 20, without a report) and a draw
      // (15 to 15, winner 0).
      Data::ClanWarData lost = data, draw = data;
      lost.id = 54;
      lost.winnerID = 9;
      lost.clan1Stars = 12;
      lost.clan2Stars = 20;
      lost.hasReport = false;
      draw.id = 53;
      draw.winnerID = 0;
      draw.clan1Stars = 15;
      draw.clan2Stars = 15;
      std::vector<Data::ClanWarData> list{data, lost, draw};
      // The list is written with Data::Serialize, whereas the single report further down goes
      // through WriteCompressed behind a leading true.
      scene.Answer(RequestsID::WARREPORTLIST, [&](Sarnelle::Packet& p) { p.Write(Data::Serialize(list)); });
      const Engine::PixelImage history = scene.Save("history_" + lang);
      EXPECT_GT(scene.InkAt(history, war.warHistoryItems[0]->Path() + "/Stars", {48, 58, 84, 255}), 50);

      war.OpenReport(*war.warHistoryItems[0]);
      scene.Answer(RequestsID::WARREPORT, [&](Sarnelle::Packet& p) {
        p.Write(true);
        Data::WriteCompressed(p, data);
      });
      const Engine::PixelImage report = scene.Save("report_" + lang);
      EXPECT_GT(scene.InkAt(report, kMap + "Report/Title", {34, 42, 62, 255}), 100);
    }
    {
      // The first Scene ends with its block, so its teardown is complete before this one attaches
      // to the Shell.
      Scene scene(language);
      ClanWarPanel& war = scene.OpenClan();
      // A default record means neither a war nor a search, the state from which a search can be
      // started.
      scene.ShowWar(Data::ClanWarData{});
      war.WarSearchStart();
      for (int i = 0; i < 4; ++i) war.warMembersSelect[static_cast<std::size_t>(i)]->In();
      scene.Frames(1);
      const Engine::PixelImage roster = scene.Save("roster_" + lang);
      EXPECT_GT(scene.InkAt(roster, "Screens/UI_Clan/Window/War/WarMembers/Count", {34, 42, 62, 255}), 50);

      Data::ClanWarData search;
      search.searching = true;
      search.count = 10;
      // The starter's name is in Persian script for Persian, so that picture shows right-to-left
      // text inside the sentence.
      search.starter = Data::EncodeString(language == 1 ? "شیرین" : "Kaveh");
      scene.ShowWar(search);
      const Engine::PixelImage searching = scene.Save("search_" + lang);
      EXPECT_GT(scene.InkAt(searching, "Screens/UI_Clan/Window/War/WarSearch/Starter", {34, 42, 62, 255}), 50);
      scene.ShowWar(Data::ClanWarData{});
      scene.Save("none_" + lang);
    }
  }
}

TEST(SdlWarScreens, WarLayoutEditor) {
  for (int language : {0, 8}) {
    Scene scene(language);
    ASSERT_TRUE(scene.backend);
    Player& player = *scene.player;
    // Makes a square footprint of size by size cells at level 1.
    auto def = [](const char* id, int size) {
      Data::ServerBuilding d;
      d.id = id;
      d.level = 1;
      d.rows = size;
      d.columns = size;
      return d;
    };
    player.initializationData.serverBuildings = {def("townhall", 4), def("cannon", 3),     def("archertower", 3),
                                                 def("goldmine", 3), def("elixirmine", 3), def("barracks", 3),
                                                 def("armycamp", 5), def("wall", 1),       def("goldstorage", 3)};
    BuildGrid& grid = scene.app->Create<BuildGrid>("Grid");
    ApplyHomeGridLayout(grid);
    Home home;
    Shell::scene().screens.Put<Seams::Home>(home);
    CameraController& camera = scene.app->Create<CameraController>("Camera");
    camera._zoom = 8.0f;
    auto& canvas = scene.app->ui().root().Add<Engine::Widget>("Canvas");
    canvas.Stretch();
    // The canvas was added after the "Screens" layer; index 0 moves it behind, so the editor is
    // drawn over the building controls.
    canvas.SetSiblingIndex(0);
    scene.app->Create<UI_Build>("UI_Build", canvas);
    UI_WarLayout& editor = scene.app->Create<UI_WarLayout>("UI_WarLayout", *scene.layer);
    scene.Frames(1);
    // Cell 22, 22 lies two cells on from the townhall's 20, 20, half of its size of 4, so the view
    // is centred on it. Controller and camera get the same point and the same zoom of 8 to keep
    // them in agreement.
    const Engine::Vec3 middle = grid.grid.CellToWorld(22.0f, 22.0f);
    camera._root.SetPosition({middle.x, middle.y, 0.0f});
    scene.app->camera().position = {middle.x, middle.y, -50.0f};
    scene.app->camera().orthographicSize = 8.0f;

    std::int64_t id = 0;
    // Each building gets the next database id, starting at 1. A war position of -1, -1 marks a
    // building that is not yet placed on the war layout.
    auto add = [&](BuildingID kind, int warX, int warY, int level) {
      Data::Building b;
      b.id = kind;
      b.level = level;
      b.databaseID = ++id;
      b.warX = warX;
      b.warY = warY;
      player.data.buildings.push_back(b);
    };
    add(BuildingID::townhall, 20, 20, 6);
    add(BuildingID::cannon, 15, 18, 5);
    add(BuildingID::archertower, 26, 16, 4);
    add(BuildingID::goldstorage, 16, 25, 5);
    for (int i = 0; i < 6; ++i) add(BuildingID::wall, 18 + i, 17, 4);
    add(BuildingID::goldmine, -1, -1, 6);
    add(BuildingID::elixirmine, -1, -1, 6);
    add(BuildingID::barracks, -1, -1, 5);
    add(BuildingID::armycamp, -1, -1, 4);
    add(BuildingID::wall, -1, -1, 4);
    add(BuildingID::cannon, -1, -1, 3);
    editor.SetStatus(true);
    scene.Frames(2);
    // Ten buildings are placed (four single ones and six walls at x 18 to 23) and six are not. The
    // bar lists just the six, even though a wall and a cannon also stand on the map.
    ASSERT_EQ(editor.buildingItems.size(), 6u);
    editor.buildingItems[0]->Clicked();
    scene.Frames(2);
    const Engine::PixelImage image = scene.Save(std::string("layout_") + Suffix(language));
    EXPECT_GT(scene.InkAt(image, "Screens/UI_WarLayout/Title/Text", {12, 16, 28, 255}), 100);
    // The icon checked is that of item 1, since item 0 was clicked just before.
    EXPECT_GT(scene.InkAt(image, editor.buildingItems[1]->Path() + "/Button/Icon", {56, 68, 98, 255}), 100);
  }
}

}  // namespace
