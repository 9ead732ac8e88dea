/*
 * Carries a join request from the press of a button to the server's answer. Accept and Reject both
 * go through Answer, which registers the row as the awaited one, turns its buttons off, tells the
 * clan window and sends the packet. Response ends the wait, whether the answer arrived or the
 * deadline passed. The registry is shared by the rows and holds the awaited one under two types,
 * which are put in and taken out together.
 */
#include "screens/social/ui_clan_join_request.h"

#include "data/text.h"
#include "engine/scene.h"
#include "net/packet.h"
#include "screens/social/social_requests.h"
#include "shell/requests_id.h"
#include "screens/social/social_look.h"
#include "screens/social/ui_clan.h"
#include "shell/language.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/request_outbox.h"

UI_ClanJoinRequest* UI_ClanJoinRequest::active() { return Shell::scene().screens.Peek<UI_ClanJoinRequest>(); }

namespace {
using Engine::HAlign;
using Engine::Vec2;
using L = Language::LanguageID;
}  // namespace

UI_ClanJoinRequest::UI_ClanJoinRequest(float s) {
  SetSprite(Engine::MakeBox(SocialLook::kRow, 8.0f * s));
  SetSize({0.0f, 70.0f * s});
  auto& name = SocialLook::AddText(*this, "Name", "", 24.0f, s);
  name.SetOverflow(Engine::Overflow::Ellipsis);
  SocialLook::PlaceTopLeft(name, Vec2{14.0f, 4.0f} * s, Vec2{300.0f, 34.0f} * s);
  auto& trophies = SocialLook::AddText(*this, "Trophies", "", 19.0f, s, HAlign::Left, PanelStyle::kGold);
  SocialLook::PlaceTopLeft(trophies, Vec2{42.0f, 38.0f} * s, Vec2{110.0f, 28.0f} * s);
  SocialLook::AddIcon(*this, "TrophiesIcon", PanelStyle::kGold, "T", Vec2{14.0f, 40.0f} * s, 24.0f * s);
  SocialLook::AddIcon(*this, "LevelIcon", PanelStyle::kXp, "", Vec2{160.0f, 37.0f} * s, 30.0f * s);
  auto& level = SocialLook::AddText(*this, "Level", "", 17.0f, s, HAlign::Center, PanelStyle::kFieldText);
  // Same box as the level icon, so the number sits centred on it.
  SocialLook::PlaceTopLeft(level, Vec2{160.0f, 37.0f} * s, Vec2{30.0f, 30.0f} * s);
  auto& accept = SocialLook::AddButton(*this, "Accept", "Accept", PanelStyle::kGo, {110.0f, 44.0f}, s, 19.0f);
  accept.SetAnchor({1.0f, 0.5f});
  accept.SetPivot({1.0f, 0.5f});
  accept.SetPosition({-134.0f * s, 0.0f});
  accept.AddListener([this] { Accept(); });
  SocialLook::Translate(accept, {{L::persian, "قبول"}});
  auto& reject = SocialLook::AddButton(*this, "Reject", "Reject", SocialLook::kDanger, {110.0f, 44.0f}, s, 19.0f);
  reject.SetAnchor({1.0f, 0.5f});
  reject.SetPivot({1.0f, 0.5f});
  // Reject covers 14 to 124 units from the right edge and Accept starts at 134, which leaves a gap
  // of 10.
  reject.SetPosition({-14.0f * s, 0.0f});
  reject.AddListener([this] { Reject(); });
  SocialLook::Translate(reject, {{L::persian, "رد"}});
  _name = &name;
  _trophies = &trophies;
  _level = &level;
  _acceptButton = &accept;
  _rejectButton = &reject;
}

UI_ClanJoinRequest::~UI_ClanJoinRequest() {
  // A row that goes while its answer is awaited must leave the registry, or the registry would
  // keep a pointer to a dead object. The test keeps another row's destruction from clearing the
  // awaited one.
  if (active() == this) ClearActive();
}

void UI_ClanJoinRequest::ClearActive() {
  auto& screens = Shell::scene().screens;
  // Both entries are removed through the row found under UI_ClanJoinRequest, so a row registered
  // under the other type alone would stay behind.
  if (UI_ClanJoinRequest* row = active()) {
    screens.Remove<Seams::ClanJoinRequestRow>(*row);
    screens.Remove<UI_ClanJoinRequest>(*row);
  }
}

void UI_ClanJoinRequest::Initialize(const Data::JoinRequest& data, bool havePermission) {
  _data = data;
  havePermission_ = havePermission;
  _name->SetText(Data::DecodeString(data.name));
  Language::ApplyDirectionAndSide(*_name, Language::Current());
  _trophies->SetText(std::to_string(data.trophies));
  _level->SetText(std::to_string(data.level));
  SetButtons(true);
}

void UI_ClanJoinRequest::SetButtons(bool usable) {
  // Passing true cannot give buttons to a player without permission, so callers need not check it
  // first.
  if (_acceptButton) _acceptButton->SetInteractable(usable && havePermission_);
  if (_rejectButton) _rejectButton->SetInteractable(usable && havePermission_);
}

void UI_ClanJoinRequest::Accept() { Answer(true); }
void UI_ClanJoinRequest::Reject() { Answer(false); }

void UI_ClanJoinRequest::Answer(bool accept) {
  SoundManager::Click();
  ClearActive();
  Shell::scene().screens.Put<UI_ClanJoinRequest>(*this);
  Shell::scene().screens.Put<Seams::ClanJoinRequestRow>(*this);
  // The row's own buttons go off before anything is sent, so a second press cannot send the
  // request twice.
  SetButtons(false);
  if (UI_Clan* clan = UI_Clan::instanse()) clan->JoinResponseSent();
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::JOINRESPONSE);
  // The id goes first and the choice second; the reader must take them in this order.
  packet.Write(_data.id);
  packet.Write(accept);
  SocialRequests::Send(packet);
  if (Player* player = Player::instanse()) {
    // The callback may run after the row is gone, so it holds a handle and tests it instead of
    // capturing the raw pointer.
    Engine::Handle<UI_ClanJoinRequest> self(this);
    player->answers().Expect(RequestsID::JOINRESPONSE, [self] {
      if (self) self->Response(0);  // as a refusal: the row and the others are usable again
    });
  }
}

void UI_ClanJoinRequest::Response(int response) {
  // The slot is freed before the window is told, so active() no longer returns this row while
  // JoinResponseDone runs.
  if (active() == this) ClearActive();
  const bool removed = response == 1;
  if (removed) Destroy();
  else SetButtons(true);
  if (UI_Clan* clan = UI_Clan::instanse()) clan->JoinResponseDone(this, removed);
}
