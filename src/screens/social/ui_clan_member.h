#pragma once
// UI_ClanMember: one member of a clan profile: name, trophies, level and
// clan rank, and the promote, demote and kick buttons, usable only by a
// player who outranks the member and holds the permission (leader and
// co-leader by the settings' tables). Each button asks for confirmation,
// then sends PROMOTEMEMBER, DEMOTEMEMBER or KICKMEMBER with the member id.
// Made by UI_Clan::CreateMembersList. Main thread only.

#include <cstdint>

#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/text.h"

class UI_ClanMember : public Engine::Image {
 public:
  // Its height is 15 % of the screen height; the width is the list's.
  UI_ClanMember(float scale, float screenHeight);

  void Initialize(const Data::ClanMember& member, bool haveKickPermission, bool havePromotePermossion);
  void KickClicked();
  void PromoteClicked();
  void DemoteClicked();
  void _KickClicked(int layoutIndex, int buttonIndex);
  void _PromoteClicked(int layoutIndex, int buttonIndex);
  void _DemoteClicked(int layoutIndex, int buttonIndex);
  // 1 removes the row; any other code makes kick usable again.
  void kickResponse(int response);

  std::int64_t id() const { return _data.id; }
  const Data::ClanMember& data() const { return _data; }

 private:
  using Callback = void (UI_ClanMember::*)(int, int);
  void Confirm(const std::string& text, Callback callback);
  void Act(int layoutIndex, int buttonIndex, Engine::Button* button, int requestId);

  Engine::Handle<Engine::Button> _kickButton, _PromoteButton, _demoteButton;
  Engine::Handle<Engine::Text> _nameText, _trophiesText, _levelText, _rankText;
  Data::ClanMember _data;
};
