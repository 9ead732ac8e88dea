/*
 * Builds war records by hand and drives the clan window's war panel with them, without a server.
 * SetUp opens the player's own clan, fetches the panel and puts three recorders into the registry
 * as the attack, the HUD and the layout editor. A test then sends a request through the window and
 * feeds it the matching answer, since the panel drops a war it did not ask for. What the panel
 * sends lands in sent, and what it starts lands in battles, hud and layoutsOpened, where the test
 * reads the outcome.
 */
#pragma once
// The clan window's war panel in a headless scene: the clan window of
// clan_fixture.h, a leader of clan 7 looking at the own profile, war
// records built from a short description, and recorders playing the
// attack, the HUD and the war-layout editor in the scene's registry.

#include "clan_fixture.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/scene.h"
#include "screens/battle/ui_scout_seams.h"
#include "screens/social/ui_clan_war_panel.h"
#include "screens/social/ui_war_map_view.h"
#include "shell/shell.h"
#include "world/world_seams.h"

namespace socialtest {

inline Data::ClanWarAttack WarAttack(std::int64_t id, std::int64_t attacker, std::int64_t defender, int stars) {
  Data::ClanWarAttack a;
  a.id = id;
  a.attacker = attacker;
  a.defender = defender;
  a.stars = stars;
  return a;
}

// A war of `size` against `size`: clan 7 (members 100 = the player, 101,
// ...) on the home map, clan 9 (members 200, 201, ...) on the enemy map.
inline Data::ClanWarData MakeWar(int size, int stage, Data::DateTime start, std::int64_t warID = 55) {
  Data::ClanWarData w;
  w.id = warID;
  w.clan1ID = 7;
  w.clan2ID = 9;
  w.size = size;
  Data::Clan c1 = MakeClan(7, "Home Lions");
  Data::Clan c2 = MakeClan(9, "Red Wolves");
  c2.patternColor = "FFFFFF";
  c2.backgroundColor = "A02020";
  for (int i = 0; i < size; ++i) {
    c1.members.push_back(Member(100 + i, "Ally " + std::to_string(i), 0, 8, 7, warID));
    // The position follows the index, so ids tell the place: ally 102 and foe 202 both have warPos
    // 2.
    c1.members.back().warPos = i;
    c2.members.push_back(Member(200 + i, "Foe " + std::to_string(i), 0, 8, 9, warID));
    c2.members.back().warPos = i;
  }
  Data::ClanWar war1;
  war1.id = warID;
  war1.stage = stage;
  war1.start = start;
  // Copied while the attack list is still empty: both clans share id, stage and start, and each
  // gets its own list to fill.
  Data::ClanWar war2 = war1;
  c1.war = war1;
  c2.war = war2;
  w.clan1 = c1;
  w.clan2 = c2;
  return w;
}

class WarGame : public ClanGame {
 protected:
  void SetUp() override {
    ClanGame::SetUp();
    player->data.clanID = 7;
    player->data.clanRank = 1;
    // An enabled Player sends a SYNC from its frame, which would mix into the bytes a test
    // compares.
    player->SetEnabled(false);
    Data::Clan own = MakeClan(7, "Home Lions");
    for (int i = 0; i < 12; ++i) own.members.push_back(Member(100 + i, "Ally " + std::to_string(i), 0, 8, 7));
    OpenProfile(own);
    war = &ClanWarPanel::For(*clan, *clan->root()->Find("Window/War"),
                             clan->root()->Find<Engine::ScrollView>("Window/Profile/History/Rows"),
                             clan->root()->Find("Window/Profile/History"));
    // The recorders write through game, so it is set before the panel can reach them in the
    // registry.
    attack.game = home.game = editor.game = this;
    Shell::scene().screens.Put<ScoutSeams::Attack>(attack);
    Shell::scene().screens.Put<Seams::Home>(home);
    Shell::scene().screens.Put<Seams::WarLayoutOpener>(editor);
    driver->Step();
    // Drops whatever the set-up sent, so that tests can compare the whole list.
    sent.clear();
  }

  // Sends OPENWAR through the profile's war button and answers it.
  void OpenWar(const Data::ClanWarData& data) {
    clan->WarOpen();
    AnswerRecord(RequestsID::OPENWAR, data);
  }
  void OpenReport(bool has, const Data::ClanWarData& data) {
    clan->WarHistoryOpen();
    // The history row needs hasReport to offer its details; the copy leaves the caller's record as
    // it was.
    Data::ClanWarData listed = data;
    listed.hasReport = true;
    AnswerHistory({listed});
    war->OpenReport(*war->warHistoryItems.at(0));
    Answer(RequestsID::WARREPORT, [&](Sarnelle::Packet& p) {
      // Without a report the answer is the flag alone, with no record after it.
      p.Write(has);
      if (has) Data::WriteCompressed(p, data);
    });
  }
  void AnswerHistory(const std::vector<Data::ClanWarData>& wars) {
    Answer(RequestsID::WARREPORTLIST, [&](Sarnelle::Packet& p) { p.Write(Data::Serialize(wars)); });
  }

  static std::string M(const std::string& leaf) { return W("War/WarMap/" + leaf); }
  UI_WarMember* Slot(std::int64_t memberID) {
    for (auto& s : war->warMembers)
      if (s && s->data().id == memberID) return s.get();
    return nullptr;
  }
  void Select(std::int64_t memberID) {
    UI_WarMember* s = Slot(memberID);
    // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
    // without the selection.
    ASSERT_NE(s, nullptr) << memberID;
    s->Select();
  }

  Data::DateTime start = Data::DateTime::FromUnixMilliseconds(1'700'000'000'000);
  ClanWarPanel* war = nullptr;
  struct Battle {
    Data::Player player;
    std::vector<Data::Building> buildings;
    std::int64_t target;
    Data::BattleType type;
  };
  std::vector<Battle> battles;
  // What the attack recorder returns from Display; false stands for a battle that cannot begin.
  bool battleStarts = true;
  std::vector<bool> hud;
  int layoutsOpened = 0;

  struct AttackRecorder : Engine::Tracked, ScoutSeams::Attack {
    WarGame* game = nullptr;
    bool Display(const Data::Player& player, const std::vector<Data::Building>& buildings, std::int64_t defender,
                 Data::BattleType type) override {
      game->battles.push_back({player, buildings, defender, type});
      return game->battleStarts;
    }
    void NoTarget() override {}
  } attack;
  struct HudRecorder : Engine::Tracked, Seams::Home {
    WarGame* game = nullptr;
    bool isActive() const override { return true; }
    void SetStatus(bool on) override { game->hud.push_back(on); }
  } home;
  struct EditorRecorder : Engine::Tracked, Seams::WarLayoutOpener {
    WarGame* game = nullptr;
    // Counts openings; switching off leaves the count alone.
    void SetStatus(bool on) override { game->layoutsOpened += on ? 1 : 0; }
  } editor;
};

}  // namespace socialtest
