#pragma once
// Steps the social journeys share: a device that has played before, the
// message box's buttons, the clan window reached through the clan castle
// and a clan made through its form.

#include <chrono>
#include <functional>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "data/text.h"
#include "journeys/journey.h"
#include "screens/social/ui_clan.h"
#include "screens/social/ui_clan_war_panel.h"
#include "shell/player.h"
#include "support/message_box_reader.h"
#include "world/build_grid.h"
#include "world/building.h"

namespace journey {

inline const std::string kClanWindow = "Screens/UI_Clan/Window/";

class SocialJourney : public Journey {
 protected:
  const Data::Player& Me() { return Player::instanse()->data; }

  // A device its player used before: name and password stored, the first
  // run's tutorial done.
  Client& Device(const std::string& name, const std::string& password) {
    Client& c = NewClient(name);
    c.services.preferences->SetString("username", Data::EncodeString(name));
    c.services.secrets->Set("password", password);
    c.services.preferences->SetInt("tutorial", 1);
    return c;
  }
  bool PlayOn(Client& c) {
    Start(c);
    return WaitForHome();
  }
  // Clicks button `button` of the message box `layout` once it is open.
  bool Answer(int layout, int button) {
    if (!Until([&] { return !BoxReader::ButtonLabel(layout, button).empty(); })) {
      ADD_FAILURE() << "no box " << layout << " with a button " << button;
      return false;
    }
    return Click(BoxReader::ButtonPath(layout, button));
  }
  bool BoxOpen(int layout) {
    return Until([layout] { return !BoxReader::Text(layout).empty(); });
  }

  // The clan window, through a tap on the clan castle and its "Clan" option.
  bool OpenClanWindow() {
    // The base may still be coming back from a SYNC.
    Building* castle = nullptr;
    Until([&] {
      BuildGrid* grid = HomeGrid();
      castle = grid ? grid->GetBuilding(Data::BuildingID::clancastle) : nullptr;
      return castle != nullptr;
    });
    if (!castle) {
      ADD_FAILURE() << "no clan castle on the base";
      return false;
    }
    Tap(BuildingOnScreen(*castle));
    std::string option;
    if (!Until([&] {
          option = ShownPathEndingIn("ClanPanel/Button");
          return !option.empty();
        })) {
      ADD_FAILURE() << "no clan option after a tap on the clan castle:\n" << ShownTree();
      return false;
    }
    return Click(option) && WaitShown(kClanWindow + "Close");
  }
  bool CloseClanWindow() {
    return Click(kClanWindow + "Close") && Until([this] { return !Shown(kClanWindow + "Close"); });
  }
  // From the clans list: a clan of that name taking requests; the window
  // closes once it is made and opens again on its profile.
  bool MakeClan(const std::string& name, const std::string& look = "") {
    if (!WaitShown(kClanWindow + "List/Create") || !Click(kClanWindow + "List/Create")) return false;
    if (!Type(kClanWindow + "Create/Name", name)) return false;
    UI_Clan* clan = UI_Clan::instanse();
    for (int i = 0; i < 3 && clan->clanToSave.joinType != Data::ClanJoinType::TakingJoinRequests; ++i)
      if (!Click(kClanWindow + "Create/JoinNext")) return false;
    EXPECT_EQ(clan->clanToSave.joinType, Data::ClanJoinType::TakingJoinRequests);
    if (!look.empty()) Look(look);
    if (!Click(kClanWindow + "Create/Confirm")) return false;
    if (!Until([this] { return Me().clanID > 0; })) {
      ADD_FAILURE() << "no clan made";
      return false;
    }
    return Until([this] { return !Shown(kClanWindow + "Close"); }) && OpenClanWindow() &&
           WaitShown(kClanWindow + "Profile/JoinRequests");
  }

  // The first shown widget whose path ends in `suffix`, or "".
  std::string ShownPathEndingIn(const std::string& suffix) {
    std::string found;
    std::function<void(Engine::Widget&)> walk = [&](Engine::Widget& w) {
      if (!found.empty() || !w.activeSelf()) return;
      const std::string path = w.Path();
      if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
        found = path;
        return;
      }
      for (Engine::Widget* c : w.children()) walk(*c);
    };
    walk(app().ui().root());
    return found;
  }
};

// A clan at war: its leader starts a war of five, meets a bot clan and
// reaches the war map. The server's clock is moved on by the war's days
// (its --war-day-minutes option), as the hours of a real war would pass.
class WarJourney : public SocialJourney {
 protected:
  static inline const std::string kWar = kClanWindow + "War/";
  static inline const std::string kMap = kWar + "WarMap/";
  static constexpr int kDayMinutes = 2;

  DevServer::Server::Options WarOptions() const {
    auto options = ServerOptions();
    options.startTownHall = 10;
    options.clanHelpers = 4;
    options.warDayMinutes = kDayMinutes;
    return options;
  }
  ClanWarPanel& War() { return *ClanWarPanel::instanse(); }
  // Hours of the war pass on the server; the client hears of them only with
  // an answer that carries the war, such as opening it again.
  void Later(int minutes) { server().AdvanceClock(std::chrono::minutes(minutes)); }
  std::int32_t Stage() {
    const auto& data = War().warData;
    return data && data->clan1 && data->clan1->war ? data->clan1->war->stage : -1;
  }
  // The map's slot of a member of the other clan.
  std::string EnemySlot() {
    for (const auto& slot : War().warMembers)
      if (slot && slot->data().clanID != Me().clanID) return slot->Path() + "/Button";
    return {};
  }
  // From the clan's profile: five members chosen, the search, a bot clan a
  // minute later, and the war map on the preparation day. Looks at each
  // screen when `look`.
  void StartWarOnTheMap(bool look) {
    ASSERT_TRUE(Click(kClanWindow + "Profile/War"));
    ASSERT_TRUE(WaitShown(kWar + "WarNormal/Start"));
    if (look) Look("war-none");
    ASSERT_TRUE(Click(kWar + "WarNormal/Start"));
    ASSERT_TRUE(Until([this] { return War().warMembersSelect.size() >= 5; }));
    for (std::size_t i = 0; i < 5; ++i) ASSERT_TRUE(Click(War().warMembersSelect[i]->Path() + "/In"));
    EXPECT_EQ(TextOf(kWar + "WarMembers/Count"), "5 VS 5");
    if (look) Look("war-roster");
    ASSERT_TRUE(Click(kWar + "WarMembers/Confirm"));
    ASSERT_TRUE(WaitShown(kWar + "WarSearch/Cancel"));
    if (look) Look("war-search");
    // A minute later the server's bot clan comes by itself (WARSTARTED),
    // while the client sends nothing: the search turns into the map.
    Later(1);
    if (!WaitShown(kMap + "Normal/EditLayout", std::chrono::seconds(20))) {
      for (const std::string& line : ServerLog()) std::cerr << line << "\n";
      FAIL() << ShownTree(kClanWindow);
    }
    ASSERT_EQ(Stage(), 1);  // preparation
  }
};

}  // namespace journey
