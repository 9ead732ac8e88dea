#pragma once
// Steps the social journeys share: a device that has played before, the
// message box's buttons, the clan window reached through the clan castle
// and a clan made through its form.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "data/text.h"
#include "journeys/journey.h"
#include "screens/social/ui_clan.h"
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

}  // namespace journey
