#pragma once
// UI_WarMemberSelect: one member of the own clan in the war roster: name,
// level and trophies, and the In / Out buttons that add the member to the
// roster or take it out again (ClanWarPanel::WarMemberStatus). Out is hidden
// until In is pressed. Main thread only.

#include <cstdint>

#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/text.h"

class ClanWarPanel;

class UI_WarMemberSelect : public Engine::Image {
 public:
  UI_WarMemberSelect(ClanWarPanel& panel, float scale);

  void Initialize(const Data::ClanMember& data);
  void In();
  void Out();

  const Data::ClanMember& data() const { return _data; }

  Engine::Handle<Engine::Text> _name, _level, _trophies;
  Engine::Handle<Engine::Button> _in, _out;

 private:
  ClanWarPanel& panel_;
  Data::ClanMember _data;
};
