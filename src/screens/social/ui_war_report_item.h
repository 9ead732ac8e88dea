#pragma once
// UI_WarReportItem: one finished war of the war history: the result for the
// player's clan (victory, defeat or draw, with its icon and colour), the
// stars of both clans, and a details button, shown only when the server
// kept a report, that asks for it (WARREPORT with the war id). Main thread
// only.

#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/text.h"

class ClanWarPanel;

class UI_WarReportItem : public Engine::Image {
 public:
  UI_WarReportItem(ClanWarPanel& panel, float scale);

  void Initialize(const Data::ClanWarData& data);
  // Bound to the details button.
  void Clicked();

  const Data::ClanWarData& data() const { return _data; }

  Engine::Handle<Engine::Button> _detailsButton;
  Engine::Handle<Engine::Text> _result, _stars;
  Engine::Handle<Engine::Image> _background;
  Engine::Handle<Engine::Image> _victory, _defeate, _draw;

 private:
  ClanWarPanel& panel_;
  Data::ClanWarData _data;
};
