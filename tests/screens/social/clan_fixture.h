/*
 * Builds sample clans and members, and plays the server's side of the clan window for the tests.
 * SetUp puts the window and the colour picker on the shared layer and steps one frame. Profile and
 * List then deliver replies as packets, so a test first does what leads to the request and calls
 * the matching helper afterwards. Shown and Usable take short leaf names, which W turns into full
 * widget paths.
 */
#pragma once
// The clan window in a headless scene, with helpers that build clans and
// hand the server's answers to it through Player's dispatcher.

#include "social_fixture.h"

#include "screens/social/ui_clan.h"
#include "screens/social/ui_color_picker.h"

namespace socialtest {

// Trophies and level are derived from the id, so members differ without extra arguments: id 501
// gets 1501 trophies and level 14.
inline Data::ClanMember Member(std::int64_t id, const std::string& name, int rank, int townHall = 5,
                               std::int64_t clanID = 7, std::int64_t warID = -1) {
  Data::ClanMember m;
  m.id = id;
  m.name = Data::EncodeString(name);
  m.rank = rank;
  m.clanRank = rank;
  m.townHallLevel = townHall;
  m.clanID = clanID;
  m.warID = warID;
  m.trophies = 1000 + static_cast<int>(id);
  m.level = 10 + static_cast<int>(id % 7);
  return m;
}

inline Data::Clan MakeClan(std::int64_t id, const std::string& name, int members = 0) {
  Data::Clan c;
  c.id = id;
  c.name = Data::EncodeString(name);
  c.level = 3;
  c.xp = 600;
  c.rank = 4;
  c.trophies = 25400;
  c.minTrophies = 800;
  c.minTownhallLevel = 6;
  c.pattern = 2;
  c.background = 1;
  c.patternColor = "FFCC00";
  c.backgroundColor = "203A80";
  c.joinType = Data::ClanJoinType::TakingJoinRequests;
  // Members get ids from 500 up and carry this clan's id instead of the default 7.
  for (int i = 0; i < members; ++i) c.members.push_back(Member(500 + i, "Member " + std::to_string(i), 0, 5, id));
  return c;
}

class ClanGame : public SocialGame {
 protected:
  void SetUp() override {
    SocialGame::SetUp();
    clan = &app->Create<UI_Clan>("UI_Clan", *layer);
    picker = &app->Create<UI_ColorPicker>("UI_ColorPicker", *layer);
    driver->Step();
  }
  void Profile(const Data::Clan& c) {
    Answer(RequestsID::OPENCLAN, [&](Sarnelle::Packet& p) {
      p.Write(true);
      Data::WriteCompressed(p, c);
    });
  }
  void List(int page, int pages, int count) {
    Data::ClansList list;
    list.page = page;
    list.pagesCount = pages;
    for (int i = 0; i < count; ++i) list.clans.push_back(MakeClan(40 + i, "Clan " + std::to_string(i)));
    AnswerRecord(RequestsID::GETCLANS, list);
  }
  // Opens the window on a profile (own or another clan's).
  void OpenProfile(const Data::Clan& c) {
    clan->Open();
    // A player without a clan has to ask for one by id before the profile answer arrives.
    if (player->data.clanID <= 0) clan->OpenClan(c.id);
    Profile(c);
  }
  static std::string W(const std::string& leaf) { return "Screens/UI_Clan/Window/" + leaf; }
  bool Shown(const std::string& leaf) { return driver->IsShown(W(leaf)); }
  bool Usable(const std::string& leaf) { return driver->IsInteractable(W(leaf)); }

  UI_Clan* clan = nullptr;
  UI_ColorPicker* picker = nullptr;
};

}  // namespace socialtest
