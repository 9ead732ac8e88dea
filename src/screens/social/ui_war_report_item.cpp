/*
 * Builds one row of the war history and turns a war's winner id into a victory, defeat or draw
 * look. The constructor makes all three icons, the result box, the star count and the details
 * button; Initialize picks among them by comparing the winner with the player's own clan. A press
 * on the button locks it and hands the row to the panel, which can read the war through data().
 */
#include "screens/social/ui_war_report_item.h"

#include <string>

#include "screens/social/social_look.h"
#include "screens/social/ui_clan_war_panel.h"
#include "shell/language.h"
#include "shell/player.h"

namespace {
using Engine::HAlign;
using Engine::Vec2;
using L = Language::LanguageID;

constexpr Engine::Color kRed{255, 0, 0, 255};
constexpr Engine::Color kGreen{0, 255, 0, 255};
constexpr Engine::Color kGrey{128, 128, 128, 255};
}  // namespace

UI_WarReportItem::UI_WarReportItem(ClanWarPanel& panel, float s) : panel_(panel) {
  SetSprite(Engine::MakeBox(SocialLook::kRow, 8.0f * s));
  SetSize({0.0f, 64.0f * s});

  // The three icons share one spot at the left; Initialize leaves exactly one of them active.
  auto icon = [&](const char* n, Engine::Color color, const char* mark) {
    auto& i = Add<Engine::Image>(n);
    SocialLook::PlaceTopLeft(i, Vec2{12.0f, 10.0f} * s, Vec2{44.0f, 44.0f} * s);
    i.SetSprite(Engine::MakeLetterTile(color, mark));
    return Engine::Handle<Engine::Image>(&i);
  };
  _victory = icon("Victory", {40, 150, 60, 255}, "\xE2\x9C\x94");
  _defeate = icon("Defeat", {180, 50, 46, 255}, "\xE2\x9C\x96");
  _draw = icon("Draw", {110, 110, 118, 255}, "=");

  auto& back = Add<Engine::Image>("Background");
  SocialLook::PlaceTopLeft(back, Vec2{68.0f, 12.0f} * s, Vec2{150.0f, 40.0f} * s);
  // The box starts white, and Initialize gives it the colour of the result.
  back.SetSprite(Engine::MakeBox({255, 255, 255, 255}, 8.0f * s));
  auto& result = SocialLook::AddText(back, "Result", "", 22.0f, s, HAlign::Center, {20, 20, 24, 255});
  result.Stretch();
  auto& stars = SocialLook::AddText(*this, "Stars", "", 26.0f, s, HAlign::Center, PanelStyle::kAccent);
  SocialLook::PlaceTopLeft(stars, Vec2{232.0f, 0.0f} * s, Vec2{130.0f, 64.0f} * s);

  auto& details = SocialLook::AddButton(*this, "Details", "Details", PanelStyle::kNeutral, {130.0f, 44.0f}, s, 20.0f);
  details.Place({1.0f, 0.5f}, {-12.0f * s, 0.0f}, Vec2{130.0f, 44.0f} * s);
  details.SetPivot({1.0f, 0.5f});
  SocialLook::Translate(details, {{L::persian, "جزئیات"}, {L::chinese, "详情"}});
  details.AddListener([this] { Clicked(); });

  _background = &back;
  _result = &result;
  _stars = &stars;
  _detailsButton = &details;
}

void UI_WarReportItem::Initialize(const Data::ClanWarData& data) {
  _data = data;
  const Player* player = Player::instanse();
  // Without a player this is 0, which no positive winner id equals, so a decided war then shows as
  // a defeat.
  const std::int64_t own = player ? player->data.clanID : 0;
  const bool persian = Language::Current() == L::persian;
  // A winner id of 0 or less means a draw. With own clan 7, winner 7 gives victory, winner 3
  // defeat and winner 0 a draw; the text and colour below follow the same three cases.
  _victory->SetActive(data.winnerID > 0 && data.winnerID == own);
  _defeate->SetActive(data.winnerID > 0 && data.winnerID != own);
  _draw->SetActive(data.winnerID <= 0);
  if (data.winnerID > 0 && data.winnerID != own) {
    _result->SetText(persian ? "شکست" : "Defeat");
    _background->SetColor(kRed);
  } else if (data.winnerID > 0 && data.winnerID == own) {
    _result->SetText(persian ? "پیروزی" : "Victory");
    _background->SetColor(kGreen);
  } else {
    _result->SetText(persian ? "مساوی" : "Draw");
    _background->SetColor(kGrey);
  }
  Language::ApplyDirection(*_result, Language::Current());
  _stars->SetText(std::to_string(data.clan1Stars) + " - " + std::to_string(data.clan2Stars));
  _detailsButton->SetActive(data.hasReport);
  // Undoes the lock set by Clicked, so a row that is filled again can be pressed again.
  _detailsButton->SetInteractable(true);
}

void UI_WarReportItem::Clicked() {
  // Locked before the panel is called, so a second press cannot ask for the same report while the
  // first is under way.
  if (_detailsButton) _detailsButton->SetInteractable(false);
  panel_.OpenReport(*this);
}
