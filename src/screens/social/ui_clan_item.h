#pragma once
// UI_ClanItem: one clan of the clans list: emblem, place in the ranking,
// decoded name and trophies. The whole row is a button that asks for the
// clan's profile (OPENCLAN 0, clan id). Made by UI_Clan from each GETCLANS
// answer. Main thread only.

#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/text.h"
#include "screens/social/social_look.h"

class UI_ClanItem : public Engine::Button {
 public:
  explicit UI_ClanItem(float scale = 1.0f);
  void Initialize(const Data::Clan& clan);
  void Select();
  const Data::Clan& clan() const { return _clan; }

 private:
  Engine::Handle<Engine::Text> _nameText, _trophiesText, _rankText;
  SocialLook::Emblem emblem_;
  Data::Clan _clan;
};
