/*
 * Builds one row blank and then fills it for one report. The constructor makes all the parts, both
 * icons and both backgrounds included, and Initialize decides by comparing account ids which of
 * them show. Reply sends the id that Initialize stored, so a row has to be filled before its
 * button is of use. After sending, the row tells its owner through onReply and leaves a fallback
 * with the Player, which turns the button on again and calls onReplyLost.
 */
#include "shell/player.h"
#include "screens/battle/ui_battle_reports_item.h"

#include <string>

#include "data/text.h"
#include "screens/battle/ui_scout_look.h"
#include "screens/battle/ui_scout_requests.h"
#include "shell/language.h"

namespace {

using Engine::HAlign;
using Engine::Vec2;
using L = Language::LanguageID;

}  // namespace

// Children added later are drawn over earlier ones, so the two backgrounds come first and the
// icons, texts and button lie on top of them.
UI_BattleReportsItem::UI_BattleReportsItem(float s) {
  // The row's own image is fully transparent; the visible colour comes from whichever background
  // is active.
  SetColor({0, 0, 0, 0});
  SetSize({0.0f, 72.0f * s});
  SetRaycastTarget(true);

  auto& victory = Add<Engine::Image>("BackgroundVictory");
  victory.Stretch();
  victory.SetSprite(Engine::MakeBox(ScoutLook::kVictory, 10.0f * s));
  auto& defeat = Add<Engine::Image>("BackgroundDefeat");
  defeat.Stretch();
  defeat.SetSprite(Engine::MakeBox(ScoutLook::kDefeat, 10.0f * s));
  _backgroundVictory = &victory;
  _backgroundDefeate = &defeat;

  // Both icons get the same place, since Initialize shows at most one of them for a report with
  // two different players.
  auto placeIcon = [&](const char* name, Engine::Color color, const char* letter) -> Engine::Widget& {
    auto& icon = Add<Engine::Image>(name);
    icon.Place({0.0f, 0.5f}, Vec2{14.0f, 0.0f} * s, Vec2{52.0f, 52.0f} * s);
    icon.SetSprite(Engine::MakeLetterTile(color, letter));
    return icon;
  };
  _attackIcon = &placeIcon("AttackIcon", ScoutLook::kAttack, "A");
  _defendIcon = &placeIcon("DefendIcon", ScoutLook::kDefend, "D");

  auto& name = ScoutLook::AddText(*this, "Name", "", 26.0f, s);
  name.SetOverflow(Engine::Overflow::Ellipsis);
  name.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
  name.SetPivot({0.0f, 0.0f});
  name.SetPosition(Vec2{80.0f, 8.0f} * s);
  // The anchors span the row's width, so this size is added to it: at scale 1 a row 1000 wide
  // gives a text 530 wide, from 80 to 610. The last 390 stay free for the result, the trophies and
  // the button.
  name.SetSize(Vec2{-80.0f - 390.0f, 34.0f} * s);
  _nameText = &name;

  auto& role = ScoutLook::AddText(*this, "Role", "", 18.0f, s, HAlign::Left, PanelStyle::kMuted);
  role.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
  role.SetPivot({0.0f, 0.0f});
  role.SetPosition(Vec2{80.0f, 42.0f} * s);
  role.SetSize(Vec2{-80.0f - 390.0f, 24.0f} * s);
  _roleText = &role;

  auto& result = ScoutLook::AddText(*this, "Result", "", 22.0f, s, HAlign::Center, PanelStyle::kText);
  result.Place({1.0f, 0.5f}, Vec2{-250.0f, 0.0f} * s, Vec2{130.0f, 40.0f} * s);
  _resultText = &result;

  auto& trophyIcon = Add<Engine::Image>("TrophyIcon");
  trophyIcon.Place({1.0f, 0.5f}, Vec2{-200.0f, 0.0f} * s, Vec2{34.0f, 34.0f} * s);
  trophyIcon.SetSprite(Engine::MakeLetterTile(PanelStyle::kAccent, "T", {60, 40, 10, 255}));
  auto& trophies = ScoutLook::AddText(*this, "Trophies", "", 26.0f, s, HAlign::Left, PanelStyle::kAccent);
  trophies.Place({1.0f, 0.5f}, Vec2{-104.0f, 0.0f} * s, Vec2{86.0f, 40.0f} * s);
  _trophiesText = &trophies;

  auto& play = ScoutLook::AddButton(*this, "Play", ">", PanelStyle::kNeutral, {60.0f, 52.0f}, s, 28.0f);
  play.Place({1.0f, 0.5f}, Vec2{-42.0f, 0.0f} * s, Vec2{60.0f, 52.0f} * s);
  play.AddListener([this] { Reply(); });
  _playButton = &play;
}

// An attacker with 2 stars against the defender wins, and a defender wins at 0 stars but not at 1.
// When `me` is neither side the result is false, so Initialize shows such a row as a defeat with
// no icon and an empty role.
bool UI_BattleReportsItem::IsVictory(const Data::BattleReportItem& data, std::int64_t me) {
  return (data.attacker == me && data.stars > 0) || (data.defender == me && data.stars <= 0);
}

// Sets both halves of each icon and background pair, so filling a row a second time leaves nothing
// of the earlier report showing.
void UI_BattleReportsItem::Initialize(const Data::BattleReportItem& data, std::int64_t me) {
  _data = data;
  if (Engine::Text* name = _nameText.get()) {
    name->SetText(Data::DecodeString(data.username));
    Language::ApplyDirection(*name, Language::Current());
  }
  if (Engine::Text* trophies = _trophiesText.get()) trophies->SetText(std::to_string(data.trophies));

  const bool attacked = data.attacker == me;
  const bool defended = data.defender == me;
  if (Engine::Widget* icon = _attackIcon.get()) icon->SetActive(attacked);
  if (Engine::Widget* icon = _defendIcon.get()) icon->SetActive(defended);
  if (Engine::Text* role = _roleText.get()) {
    role->SetText(attacked   ? Language::Pick("Attack", "حمله", "进攻")
                  : defended ? Language::Pick("Defense", "دفاع", "防守")
                             : std::string());
    Language::ApplyDirectionAndSide(*role, Language::Current());
  }

  // One flag drives the backgrounds, the word and its colour, so they cannot disagree.
  const bool victory = IsVictory(data, me);
  if (Engine::Widget* back = _backgroundVictory.get()) back->SetActive(victory);
  if (Engine::Widget* back = _backgroundDefeate.get()) back->SetActive(!victory);
  if (Engine::Text* result = _resultText.get()) {
    result->SetText(victory ? Language::Pick("Victory", "پیروزی", "胜利") : Language::Pick("Defeat", "شکست", "失败"));
    result->SetColor(victory ? Engine::Color{150, 240, 160, 255} : Engine::Color{255, 160, 150, 255});
  }

  if (Engine::Button* play = _playButton.get()) {
    play->SetActive(data.hasReply);
    // Undoes the switch-off that Reply makes.
    play->SetInteractable(true);
  }
}

void UI_BattleReportsItem::Reply() {
  // Off before the request goes out, so a second press cannot ask for the same battle again.
  if (Engine::Button* play = _playButton.get()) play->SetInteractable(false);
  ScoutRequests::Report(_data.id);
  if (onReply) onReply(_data.id);
  if (Player* player = Player::instanse()) {
    // The row may be destroyed while the answer is awaited, so the fallback holds a handle and
    // does nothing once the row is gone.
    Engine::Handle<UI_BattleReportsItem> self(this);
    player->answers().Expect(RequestsID::BATTLEREPORT, [self] {
      if (!self) return;
      if (Engine::Button* play = self->_playButton.get()) play->SetInteractable(true);
      if (self->onReplyLost) self->onReplyLost(self->_data.id);
    });
  }
}
