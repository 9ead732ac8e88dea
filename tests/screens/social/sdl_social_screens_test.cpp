// The chat, clan and ranking screens drawn offscreen by the SDL backend in
// English, Persian and Chinese. The PNGs (sdl_output/social_<screen>_<lang>.png
// next to the test executable) are there to be looked at; the test checks
// that the main texts put ink where they stand.

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/language.h"
#include "data/codec.h"
#include "data/text.h"
#include "engine/app.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/services.h"
#include "net/packet.h"
#include "net/sarnelle.h"
#include "screens/social/social_requests.h"
#include "screens/social/ui_chat.h"
#include "screens/social/ui_clan.h"
#include "screens/social/ui_color_picker.h"
#include "screens/social/ui_players_ranking.h"
#include "shell/assets_bank.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/thread_dispatcher.h"
#include "support/sdl_offscreen.h"
#include "support/server_answer.h"

namespace {

using Engine::SdlTest::CountInk;
using Lang = Language::LanguageID;

// A member of clan 7, the clan the scene's player belongs to. Trophies and level follow from the
// id: 103 gives 900 + 3811 = 4711 trophies and level 8 + 3 = 11. The name is encoded here, so
// callers pass plain UTF-8. A war of -1 is the default; the profile below gives one member another
// value.
Data::ClanMember Member(std::int64_t id, const std::string& name, int rank, int townHall, std::int64_t war = -1) {
  Data::ClanMember m;
  m.id = id;
  m.name = Data::EncodeString(name);
  m.rank = rank;
  m.townHallLevel = townHall;
  m.clanID = 7;
  m.warID = war;
  m.trophies = 900 + static_cast<int>(id) * 37;
  m.level = 8 + static_cast<int>(id % 20);
  return m;
}

// Rank and trophies come from the id, so a higher id is a weaker clan: 21 has 30000 - 17850 =
// 12150 trophies and 27 has 7050. The two colours are hex strings without a leading sign.
Data::Clan Clan(std::int64_t id, const std::string& name, int pattern, const char* color, const char* back) {
  Data::Clan c;
  c.id = id;
  c.name = Data::EncodeString(name);
  c.level = 4;
  c.xp = 1400;
  c.rank = static_cast<int>(id);
  c.trophies = 30000 - static_cast<int>(id) * 850;
  c.pattern = pattern;
  c.patternColor = color;
  c.backgroundColor = back;
  c.minTrophies = 1200;
  c.minTownhallLevel = 7;
  c.joinType = Data::ClanJoinType::TakingJoinRequests;
  return c;
}

// One complete app with a logged-in player for a single language and window size. Tests make a new
// one for each round, so a screen's state never carries over. The backend is declared before the
// app because the app is built on a reference to it and must not outlive it.
class Scene {
 public:
  explicit Scene(int language, std::pair<int, int> screen = {1920, 1080}) {
    size = "_" + std::to_string(screen.first) + "x" + std::to_string(screen.second);
    backend = Engine::SdlTest::Offscreen(screen.first, screen.second);
    services = Engine::MakeMemoryServices("en");
    // The services are made with "en" for every scene; the language under test comes from this
    // stored number, which has to be in place before the app and the shell start.
    services.preferences->SetInt("language", language);
    app = std::make_unique<Engine::App>(*backend, services);
    app->clearColor = {52, 86, 58, 255};
    Shell::Attach(*app);
    // What the screens send is dropped. The tests supply the replies themselves through Answer.
    SocialRequests::SetSink([](Sarnelle::Packet&) {});
    // Something behind the screens: the HUD's place.
    auto& hud = app->ui().root().Add<Engine::Text>("Hud", "Gold 52300   Elixir 18800   Gems 340");
    hud.Place({1.0f, 0.0f}, {-340.0f, 40.0f}, {640.0f, 60.0f});
    hud.SetFontSize(36.0f);
    // The screens are created inside this layer, which is why the paths in the tests begin with
    // "Screens/". The message box is added to the root after it and so lies above every screen, as
    // the kick confirmation needs.
    layer = &app->ui().root().Add<Engine::Widget>("Screens");
    layer->Stretch();
    app->Create<MessageBox>("MessageBox", app->ui().root());
    app->Create<AssetsBank>("AssetsBank");
    player = &app->Create<Player>("Player");
    // These values tie in with the data further down: account 100 wrote the second chat message
    // and is the first member of clan 7, with the same rank of 1.
    player->data.id = 100;
    player->data.clanID = 7;
    player->data.clanRank = 1;
    player->setGold(52300);
  }
  // The app is destroyed by hand before the rest is shut down. Left to the members' own clean-up
  // it would go only after this body, when the client, the shell's attachment and the dispatcher
  // were already gone.
  ~Scene() {
    SocialRequests::SetSink({});
    app.reset();
    Sarnelle::Client::DestroyInstance();
    Sarnelle::Threading::UpdateMain();
    Shell::Detach();
    ThreadDispatcher::Shutdown();
  }
  // Hands the player a reply as if the server had sent it. The callback must write the fields in
  // the order in which the reply is read, since a packet carries no names for them.
  void Answer(RequestsID id, const std::function<void(Sarnelle::Packet&)>& fields) {
    ServerAnswer::Send(*player, id, fields);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->Frame();
  }
  bool FramesUntil(const std::function<bool()>& done) { return Engine::SdlTest::FramesUntil(*app, done); }
  // Draws a frame, stores it, checks that the layout fits and returns the same image, so ink is
  // counted on exactly what was saved. "chat_fa" on the small window becomes
  // social_chat_fa_1280x720.png.
  Engine::PixelImage Save(const std::string& name) {
    Engine::PixelImage image = Engine::SdlTest::SaveFrame(*app, *backend, "social_" + name + size + ".png");
    Engine::SdlTest::ExpectLayoutFits(*app, name + size, Language::IsRTL(Language::Current()));
    return image;
  }
  // A wrong path is reported as a failure and gives an empty rectangle, so the test goes on to its
  // next checks instead of reading through a null pointer.
  Engine::Rect RectOf(const std::string& path) {
    Engine::Widget* w = app->ui().Find(path);
    EXPECT_NE(w, nullptr) << path;
    return w ? w->ScreenRect() : Engine::Rect{};
  }

  std::unique_ptr<Engine::SdlBackend> backend;
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
  Engine::Widget* layer = nullptr;
  Player* player = nullptr;
  std::string size;
};

// Every screen is looked at on the smallest and the usual window.
const std::pair<int, int> kSizes[] = {{1280, 720}, {1920, 1080}};

// Maps the stored language number to the file name's ending: 1 is fa, 8 is zh and anything else
// en.
const char* Suffix(int language) { return language == 1 ? "fa" : language == 8 ? "zh" : "en"; }

TEST(SdlSocialScreens, Chat) {
  for (const auto& screen : kSizes)
    for (int language : {0, 8, 1}) {
      Scene scene(language, screen);
      ASSERT_TRUE(scene.backend);
      auto& chat = scene.app->Create<UI_Chat>("UI_Chat", *scene.layer);
      scene.Frames(1);
      chat.Open();
      // The chat need not be active as soon as Open returns, so frames are run until it is; the
      // answer below is sent only then.
      ASSERT_TRUE(scene.FramesUntil([&] { return chat.isActive(); }));
      std::vector<Data::CharMessage> messages;
      // Chosen to strain the rows: the player's own line, right-to-left and Chinese text in every
      // interface language, a name of twenty wide letters, and a message that wraps over several
      // lines and ends in emoji.
      const char* texts[][2] = {{"Kaveh", "Anyone up for a war tonight? We need two more archers."},
                                {"Me", "Count me in, my camps are full."},
                                {"شیرین", "سلام! من هم هستم."},
                                {"小龙", "我也来，大本营已经九级了。"},
                                {"Rostam", "Remember to donate before the war starts, and upgrade your walls."},
                                {"WWWWWWWWWWWWWWWWWWWW",
                                 "A long message that wraps over several lines of its row: we attack at nine, bring "
                                 "every archer and giant you have, fill the clan castle, and do not forget the spells, "
                                 "because the last war was lost by two stars. \U0001F600\U0001F44D"}};
      for (int i = 0; i < 6; ++i) {
        Data::CharMessage m;
        m.id = 10 + i;
        // The second message gets the player's own account, 100; the others get 200, 202, 203 and
        // so on, so there is one own row among strangers' rows.
        m.accountID = i == 1 ? 100 : 200 + i;
        m.name = Data::EncodeString(texts[i][0]);
        m.message = Data::EncodeString(texts[i][1]);
        m.type = Data::ChatType::clan;
        m.clanID = 7;
        // Day and minute are pasted in behind a fixed digit, so the pattern works for up to nine
        // messages; a tenth would give a three-digit day.
        m.time = "2024-06-0" + std::to_string(i + 1) + " 18:2" + std::to_string(i) + ":05";
        messages.push_back(m);
      }
      // The reply is the compressed list followed by one 32-bit number, written as int32_t so that
      // its width does not depend on the platform's int.
      scene.Answer(RequestsID::GETCHATS, [&](Sarnelle::Packet& p) {
        Data::WriteCompressed(p, messages);
        p.Write(std::int32_t{2});
      });
      scene.Frames(2);
      // Opens the options of the row at index 4, so that the picture and the layout check include
      // them.
      chat.clanChats()[4]->OptionsClicked();
      scene.Frames(1);
      const Engine::PixelImage image = scene.Save(std::string("chat_") + Suffix(language));
      const Engine::Rect row = chat.clanChats()[0]->ScreenRect();
      // The row's own colour is the background here, so its plain fill counts for nothing and only
      // what is drawn on it is ink.
      EXPECT_GT(CountInk(image, row, chat.clanChats()[0]->color()), 300) << Suffix(language);
      EXPECT_GT(CountInk(image, scene.RectOf("Screens/UI_Chat/Panel/Send"), PanelStyle::kGo), 50);
    }
}

// One clan screen is led through list, profile, requests and form in turn. Each part builds on the
// state the one before it left, so the blocks cannot be reordered freely.
TEST(SdlSocialScreens, ClanListProfileFormAndRequests) {
  for (const auto& screen : kSizes)
    for (int language : {0, 1, 8}) {
      Scene scene(language, screen);
      ASSERT_TRUE(scene.backend);
      auto& clan = scene.app->Create<UI_Clan>("UI_Clan", *scene.layer);
      auto& picker = scene.app->Create<UI_ColorPicker>("UI_ColorPicker", *scene.layer);
      scene.Frames(1);
      const std::string lang = Suffix(language);

      // The clans list (a player without a clan).
      scene.player->data.clanID = 0;
      clan.Open();
      Data::ClansList list;
      // A page in the middle, 2 of 6, has neighbours on both sides.
      list.page = 2;
      list.pagesCount = 6;
      const char* names[] = {"Lions of Pars", "شیران",      "Iron Wall",
                             "龙之队",        "Night Owls", "The Very Long Clan Name Of Forty Letters",
                             "Ravens"};
      const char* colors[][2] = {{"FFCC00", "203A80"}, {"FFFFFF", "8A1C1C"}, {"1A1A1A", "B8B8B8"}, {"FFD700", "C00000"},
                                 {"E0E0FF", "101040"}, {"3B2A14", "C8A060"}, {"000000", "5A8A3A"}};
      // Seven clans with ids 21 to 27 and patterns 0 to 6, each with its own pair of colours, so
      // the emblems in the picture all differ.
      for (int i = 0; i < 7; ++i) list.clans.push_back(Clan(21 + i, names[i], i, colors[i][0], colors[i][1]));
      scene.Answer(RequestsID::GETCLANS, [&](Sarnelle::Packet& p) { Data::WriteCompressed(p, list); });
      Engine::PixelImage image = scene.Save("clan_list_" + lang);
      EXPECT_GT(CountInk(image, clan.clanItems()[0]->ScreenRect(), SocialLook::kRow), 500);

      // The own clan's profile, with its members.
      scene.player->data.clanID = 7;
      clan.Open();
      Data::Clan own =
          Clan(7, language == 1 ? "شیران پارس" : "The Very Long Clan Name Of Forty Letters", 7, "FFCC00", "203A80");
      // The first member is the player. The list covers ranks 0 to 3, a name of twenty wide
      // letters, a Persian name in every language, and one member, Rostam, whose war is 5 instead
      // of -1.
      own.members = {Member(100, "Me", 1, 11), Member(101, "WWWWWWWWWWWWWWWWWWWW", 2, 10), Member(102, "شیرین", 3, 9),
                     Member(103, "Rostam", 0, 9, 5), Member(104, "Zoe", 0, 6)};
      // This reply starts with a bool, and the clan follows. The GETCLANS reply above has no such
      // flag.
      scene.Answer(RequestsID::OPENCLAN, [&](Sarnelle::Packet& p) {
        p.Write(true);
        Data::WriteCompressed(p, own);
      });
      image = scene.Save("clan_profile_" + lang);
      EXPECT_GT(CountInk(image, scene.RectOf("Screens/UI_Clan/Window/Profile/Name"), PanelStyle::kPanel), 200);

      // Join requests over the member list.
      clan.RequestsOpen();
      std::vector<Data::JoinRequest> requests;
      for (int i = 0; i < 3; ++i) {
        Data::JoinRequest r;
        r.id = 70 + i;
        // The middle request has a Persian name in every language, so one row mixes right-to-left
        // text with the interface around it.
        r.name = Data::EncodeString(i == 1 ? "دارا" : "Player " + std::to_string(i));
        r.level = 20 + i;
        r.trophies = 1400 + i * 120;
        requests.push_back(r);
      }
      scene.Answer(RequestsID::JOINREQUESTS, [&](Sarnelle::Packet& p) { Data::WriteCompressed(p, requests); });
      image = scene.Save("clan_requests_" + lang);
      EXPECT_GT(CountInk(image, clan.requestItems()[0]->ScreenRect(), SocialLook::kRow), 300);

      // The edit form, then the colour picker over it.
      clan.Edit();
      image = scene.Save("clan_form_" + lang);
      EXPECT_GT(CountInk(image, scene.RectOf("Screens/UI_Clan/Window/Create/Emblem"), PanelStyle::kPanel), 2000);
      // The picker and the kick confirmation are drawn in English only, once for each window size.
      if (language == 0) {
        clan.ChangeBackgroundColor();
        image = scene.Save("clan_picker_" + lang);
        EXPECT_TRUE(picker.isActive());
        // A member's kick confirmation.
        picker.Close();
        clan.Open();
        // Opening again asks the server anew, so the profile is answered a second time before a
        // member row is used.
        scene.Answer(RequestsID::OPENCLAN, [&](Sarnelle::Packet& p) {
          p.Write(true);
          Data::WriteCompressed(p, own);
        });
        // Index 1 is the member after the player, who comes first in the list. The confirmation
        // itself is not counted for ink; Save checks its layout.
        clan.clanMembers()[1]->KickClicked();
        scene.Save("clan_kick_box_" + lang);
      }
    }
}

TEST(SdlSocialScreens, Ranking) {
  for (const auto& screen : kSizes)
    for (int language : {0, 8, 1}) {
      Scene scene(language, screen);
      ASSERT_TRUE(scene.backend);
      auto& ranking = scene.app->Create<UI_PlayersRanking>("UI_PlayersRanking", *scene.layer);
      scene.Frames(1);
      // Opened first and answered afterwards, as with a real server: the rows come from the
      // PLAYERSRANK reply further down.
      ranking.Open();
      Data::PlayersRanking page;
      page.page = 1;
      page.pagesCount = 12;
      const char* names[] = {"Rostam", "شیرین", "小龙", "WWWWWWWWWWWWWWWWWWWW", "Zoe", "Arash", "Max", "Lena", "Omid"};
      for (int i = 0; i < 9; ++i) {
        Data::PlayerRank r;
        // Nine rows in falling order: trophies go from 5200 down to 4480 and levels from 140 down
        // to 92.
        r.rank = i + 1;
        r.name = Data::EncodeString(names[i]);
        r.trophies = 5200 - i * 90;
        r.level = 140 - i * 6;
        page.players.push_back(r);
      }
      scene.Answer(RequestsID::PLAYERSRANK, [&](Sarnelle::Packet& p) { Data::WriteCompressed(p, page); });
      const Engine::PixelImage image = scene.Save(std::string("ranking_") + Suffix(language));
      EXPECT_GT(CountInk(image, ranking.items()[0]->ScreenRect(), SocialLook::kRow), 300);
      // Each header stands over its column and reads from the same side, in
      // every language (a translated header once took the reading side).
      UI_PlayerRank* row = ranking.items()[0].get();
      ASSERT_NE(row, nullptr);
      for (const char* column : {"Name", "Trophies"}) {
        // The header is found by its path below the layer, and the cell by the same short name
        // inside the row. Renaming a column therefore has to be done in both places.
        auto* head = scene.layer->Find<Engine::Text>(std::string("UI_PlayersRanking/Window/Header/") + column);
        auto* cell = row->Find<Engine::Text>(column);
        ASSERT_TRUE(head && cell) << column;
        EXPECT_EQ(head->style().halign, cell->style().halign) << column << " in language " << language;
        const Engine::Rect h = head->ScreenRect(), c = cell->ScreenRect();
        // Compares the edge at which the text starts, not the whole box, as header and cell may
        // differ in width. A right-aligned header at x = 100 with a width of 200 is measured at
        // 300, a left-aligned one at 100.
        const float headSide = head->style().halign == Engine::HAlign::Right ? h.x + h.w : h.x;
        const float cellSide = cell->style().halign == Engine::HAlign::Right ? c.x + c.w : c.x;
        // Two pixels of slack allow for rounding while a header over the wrong side of its column
        // still fails.
        EXPECT_NEAR(headSide, cellSide, 2.0f) << column << " in language " << language;
      }
    }
}

}  // namespace
