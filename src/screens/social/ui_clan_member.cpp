/*
 * Builds one member row, fills it from a record and turns a click on it into a request in two
 * steps. The first click handler opens a yes/no box; the box's answer runs the matching underscore
 * handler, and these end in Act, which passes the request and the member's id to UI_Clan.
 * Initialize has to run before a click can mean anything, since the texts and the id come from the
 * record it stores. A kick is answered on the row itself through kickResponse, while rank changes
 * are answered in UI_Clan.
 */
#include "screens/social/ui_clan_member.h"

#include <string>

#include "data/enums.h"
#include "data/text.h"
#include "screens/social/social_look.h"
#include "screens/social/ui_clan.h"
#include "shell/language.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/requests_id.h"

namespace {

using Engine::HAlign;
using Engine::Vec2;
using L = Language::LanguageID;

// The highest Data::ClanRank value.
constexpr std::int32_t kHighestRankValue = static_cast<std::int32_t>(Data::ClanRank::elder);

// Returns nullptr for a rank outside 0 to 3, so the caller has to test the result before using it
// as text.
const char* RankName(std::int32_t rank) {
  switch (rank) {
    case 0: return "Member";
    case 1: return "Leader";
    case 2: return "Co-Leader";
    case 3: return "Elder";
    default: return nullptr;
  }
}

}  // namespace

UI_ClanMember::UI_ClanMember(float s, float screenHeight) {
  SetSprite(Engine::MakeBox(SocialLook::kRow, 8.0f * s));
  SetSize({0.0f, screenHeight * 0.15f});
  auto& name = SocialLook::AddText(*this, "Name", "", 24.0f, s);
  name.SetOverflow(Engine::Overflow::Ellipsis);
  SocialLook::PlaceTopLeft(name, Vec2{14.0f, 8.0f} * s, Vec2{300.0f, 32.0f} * s);
  auto& rank = SocialLook::AddText(*this, "Rank", "", 19.0f, s, HAlign::Left, PanelStyle::kAccent);
  SocialLook::PlaceTopLeft(rank, Vec2{14.0f, 42.0f} * s, Vec2{200.0f, 26.0f} * s);
  auto& trophies = SocialLook::AddText(*this, "Trophies", "", 19.0f, s, HAlign::Left, PanelStyle::kGold);
  SocialLook::PlaceTopLeft(trophies, Vec2{42.0f, 70.0f} * s, Vec2{120.0f, 26.0f} * s);
  SocialLook::AddIcon(*this, "TrophiesIcon", PanelStyle::kGold, "T", Vec2{14.0f, 71.0f} * s, 24.0f * s);
  SocialLook::AddIcon(*this, "LevelIcon", PanelStyle::kXp, "", Vec2{170.0f, 68.0f} * s, 30.0f * s);
  auto& level = SocialLook::AddText(*this, "Level", "", 17.0f, s, HAlign::Center, PanelStyle::kFieldText);
  SocialLook::PlaceTopLeft(level, Vec2{170.0f, 68.0f} * s, Vec2{30.0f, 30.0f} * s);

  // Anchor and pivot both sit at the middle of the right edge, so fromRight is the gap between the
  // row's right edge and the button's. With a width of 104 units, kick covers 14 to 118, demote
  // 126 to 230 and promote starts at 238, which leaves 8 units between neighbours.
  auto button = [&](const char* n, const char* label, Engine::Color color, float fromRight, const char* persian) {
    auto& b = SocialLook::AddButton(*this, n, label, color, {104.0f, 42.0f}, s, 18.0f);
    b.SetAnchor({1.0f, 0.5f});
    b.SetPivot({1.0f, 0.5f});
    b.SetPosition({-fromRight * s, 0.0f});
    SocialLook::Translate(b, {{L::persian, persian}});
    return Engine::Handle<Engine::Button>(&b);
  };
  _PromoteButton = button("Promote", "Promote", PanelStyle::kGo, 238.0f, "ارتقا");
  _demoteButton = button("Demote", "Demote", PanelStyle::kNeutral, 126.0f, "تنزل");
  _kickButton = button("Kick", "Kick", SocialLook::kDanger, 14.0f, "اخراج");
  _PromoteButton->AddListener([this] { PromoteClicked(); });
  _demoteButton->AddListener([this] { DemoteClicked(); });
  _kickButton->AddListener([this] { KickClicked(); });
  _nameText = &name;
  _rankText = &rank;
  _trophiesText = &trophies;
  _levelText = &level;
}

void UI_ClanMember::Initialize(const Data::ClanMember& member, bool haveKickPermission, bool havePromotePermossion) {
  _data = member;
  _nameText->SetText(Data::DecodeString(member.name));
  Language::ApplyDirectionAndSide(*_nameText, Language::Current());
  _trophiesText->SetText(std::to_string(member.trophies));
  _levelText->SetText(std::to_string(member.level));
  // An unknown rank leaves the label with the text it had.
  if (const char* rank = RankName(member.rank)) _rankText->SetText(rank);

  const Player* player = Player::instanse();
  // Without a player the rank counts as 0, which fails the test for outranking below, so the
  // buttons stay unusable.
  const std::int32_t mine = player ? player->data.clanRank : 0;
  const std::int32_t theirs = member.rank;
  // A smaller number is the higher rank, except 0, which is the lowest. So 2 outranks 3 and 0, 3
  // outranks 0, 2 does not outrank 1 or another 2, and 0 outranks nobody.
  const bool outranks = mine >= 1 && theirs != mine && (theirs == 0 || mine < theirs);
  _PromoteButton->SetInteractable(outranks && havePromotePermossion);
  // Rank 0 has nothing below it and rank 1 is the leader, so demotion starts at 2.
  _demoteButton->SetInteractable(outranks && havePromotePermossion && theirs >= 2 && theirs <= kHighestRankValue);
  // A member whose warID is 0 or more cannot be kicked, whatever the permission.
  _kickButton->SetInteractable(outranks && haveKickPermission && member.warID < 0);

  const bool shown = player && member.id != player->data.id && member.clanID == player->data.clanID;
  _PromoteButton->SetActive(shown);
  _demoteButton->SetActive(shown);
  _kickButton->SetActive(shown);
}

// The box can outlive the row, for instance when the member list is rebuilt while it is open. The
// callback therefore holds a handle and looks the row up when the answer comes, instead of keeping
// a bare pointer.
void UI_ClanMember::Confirm(const std::string& text, Callback callback) {
  Engine::Handle<UI_ClanMember> self(this);
  MessageBox::Open(
      MessageLayout::yesNo, 0.8f, true,
      [self, callback](int layout, int button) {
        // With the row gone nobody else would close the box, because closing is normally Act's
        // job.
        if (UI_ClanMember* row = self.get()) (row->*callback)(layout, button);
        else if (layout == ToInt(MessageLayout::yesNo)) MessageBox::Close();
      },
      std::vector<std::string>{text}, std::vector<std::string>{"Yes", "No"});
}

void UI_ClanMember::KickClicked() {
  Confirm("Are you sure that you want to kick out " + Data::DecodeString(_data.name) + " from the clan.",
          &UI_ClanMember::_KickClicked);
}

void UI_ClanMember::PromoteClicked() {
  const Player* player = Player::instanse();
  // Promoting a co-leader (2) as leader (1) hands over the leadership. Only the question differs;
  // the request sent is the same PROMOTEMEMBER.
  const bool transfer = player && player->data.clanRank == 1 && _data.rank == 2;
  const std::string name = Data::DecodeString(_data.name);
  Confirm(transfer ? "Are you sure that you want to transfer leadership to " + name + "."
                   : "Are you sure that you want to promote " + name + "`s clan rank.",
          &UI_ClanMember::_PromoteClicked);
}

void UI_ClanMember::DemoteClicked() {
  Confirm("Are you sure that you want to demote " + Data::DecodeString(_data.name) + "`s clan rank.",
          &UI_ClanMember::_DemoteClicked);
}

// Button 0 is "Yes", the first label given in Confirm. Another button just closes the box, and an
// answer from a different layout is ignored without closing anything.
void UI_ClanMember::Act(int layoutIndex, int buttonIndex, Engine::Button* button, int requestId) {
  if (layoutIndex != ToInt(MessageLayout::yesNo)) return;
  if (buttonIndex == 0) {
    // Disabled before sending, so a second click cannot repeat the request while the answer is
    // pending.
    if (button) button->SetInteractable(false);
    if (UI_Clan* clan = UI_Clan::instanse()) clan->SendMemberAction(static_cast<RequestsID>(requestId), _data.id);
  }
  MessageBox::Close();
}

void UI_ClanMember::_KickClicked(int layoutIndex, int buttonIndex) {
  Act(layoutIndex, buttonIndex, _kickButton.get(), ToInt(RequestsID::KICKMEMBER));
}
void UI_ClanMember::_PromoteClicked(int layoutIndex, int buttonIndex) {
  Act(layoutIndex, buttonIndex, _PromoteButton.get(), ToInt(RequestsID::PROMOTEMEMBER));
}
void UI_ClanMember::_DemoteClicked(int layoutIndex, int buttonIndex) {
  Act(layoutIndex, buttonIndex, _demoteButton.get(), ToInt(RequestsID::DEMOTEMEMBER));
}

// On 1 the row destroys itself, and UI_Clan::kickResponse then drops its handle to it.
void UI_ClanMember::kickResponse(int response) {
  if (response == 1) Destroy();
  else if (_kickButton) _kickButton->SetInteractable(true);
}
