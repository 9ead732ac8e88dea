// UI_Clan: the member rows of a profile and the join-request sub-panel.

#include <algorithm>

#include "data/settings.h"
#include "engine/app.h"
#include "engine/log.h"
#include "net/packet.h"
#include "screens/social/social_requests.h"
#include "screens/social/ui_clan.h"
#include "shell/player.h"
#include "shell/requests_id.h"
#include "shell/request_outbox.h"

namespace {
Player* Me() { return Player::instanse(); }
}  // namespace

// Replaces the rows of the profile. The permissions are worked out once for the whole list and
// given to each row, which adds its own checks of rank and clan.
void UI_Clan::CreateMembersList(const std::vector<Data::ClanMember>& members, std::int64_t clanID) {
  ClearClanMembers();
  bool kick = false, promote = false;
  // Permissions count only in the player's own clan. The test for a positive id keeps a player
  // without a clan from matching a clanID of 0.
  if (const Player* player = Me(); player && player->data.clanID > 0 && player->data.clanID == clanID) {
    kick = Data::RankHasPermission(Data::clanRanksWithKickMembersPermission, player->data.clanRank);
    promote = Data::RankHasPermission(Data::clanRanksWithPromoteMembersPermission, player->data.clanRank);
  }
  // Highest town hall first; equal levels in the reverse of the server's order.
  std::vector<Data::ClanMember> sorted = members;
  // Sorted ascending and then walked backwards. Levels A5, B7, C5 sort to A, C, B and give the
  // rows B, C, A.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Data::ClanMember& a, const Data::ClanMember& b) {
    return a.townHallLevel < b.townHallLevel;
  });
  if (!_profileMembersGrid) return;
  const float height = app().ui().screenSize().y;
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    // The counter is shared with the join-request rows and not reset here, so a rebuilt list gets
    // fresh widget names.
    auto& row = _profileMembersGrid->content().Add<UI_ClanMember>("Member" + std::to_string(++rows_), scale_, height);
    row.Initialize(*it, kick, promote);
    clanMembers_.emplace_back(&row);
  }
  _profileMembersGrid->SetVerticalNormalizedPosition(1.0f);
}

// Counts what is sent, so that the response handlers can tell an awaited answer from a stray one.
// Promotions and demotions share one counter; an id other than KICKMEMBER lands in it.
void UI_Clan::SendMemberAction(RequestsID id, std::int64_t memberID) {
  Sarnelle::Packet packet = RequestOutbox::Begin(id);
  packet.Write(memberID);
  SocialRequests::Send(packet);
  if (id == RequestsID::KICKMEMBER) ++kicksOut_;
  else ++rankChangesOut_;
}

void UI_Clan::kickResponse(std::int64_t id, int response) {
  if (kicksOut_ <= 0) {
    Engine::Log::Warn("KICKMEMBER answer without a request; dropped");
    return;
  }
  --kicksOut_;
  for (auto it = clanMembers_.begin(); it != clanMembers_.end(); ++it) {
    // A handle may be empty if its row has gone, so it is tested before the id is read.
    if (*it && (*it)->id() == id) {
      (*it)->kickResponse(response);
      // Erasing invalidates the iterator, so the loop must be left right after it.
      if (response == 1) clanMembers_.erase(it);
      return;
    }
  }
}

void UI_Clan::PromoteResponse(std::int64_t id, int response) {
  (void)id;
  (void)response;
  if (rankChangesOut_ <= 0) {
    Engine::Log::Warn("PROMOTEMEMBER answer without a request; dropped");
    return;
  }
  --rankChangesOut_;
  // Whatever the code: the profile shows the ranks as the server has them.
  if (_active) Open();
}

void UI_Clan::DemoteResponse(std::int64_t id, int response) {
  (void)id;
  (void)response;
  if (rankChangesOut_ <= 0) {
    Engine::Log::Warn("DEMOTEMEMBER answer without a request; dropped");
    return;
  }
  // Lowered even when the window is inactive, otherwise the count would stay too high and let a
  // later stray answer through.
  --rankChangesOut_;
  if (_active) Open();
}

void UI_Clan::RequestsOpen() {
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::JOINREQUESTS);
  SocialRequests::Send(packet);
  ++requestsOut_;
}

// The answer is counted off before the check for an active window, so one that arrives after
// closing is used up without showing the panel.
void UI_Clan::OpenRequestsList(std::vector<Data::JoinRequest> requests) {
  if (requestsOut_ <= 0) {
    Engine::Log::Warn("JOINREQUESTS answer without a request; dropped");
    return;
  }
  --requestsOut_;
  if (!_active) return;
  // The active request is cleared before the rows go, so that it does not point at a row about to
  // be removed.
  UI_ClanJoinRequest::ClearActive();
  ClearRequestItems();
  const Player* player = Me();
  const bool permission =
      player && player->data.clanID > 0 &&
      Data::RankHasPermission(Data::clanRanksWithAcceptJoinRequstsPermission, player->data.clanRank);
  if (_profileRequestGrid) {
    for (const Data::JoinRequest& request : requests) {
      auto& row = _profileRequestGrid->content().Add<UI_ClanJoinRequest>("Request" + std::to_string(++rows_), scale_);
      row.Initialize(request, permission);
      requestItems_.emplace_back(&row);
    }
    _profileRequestGrid->SetVerticalNormalizedPosition(1.0f);
  }
  if (_profileRequestsPanel) {
    _profileRequestsPanel->Show();
    _profileRequestsPanel->BringToFront();
  }
}

void UI_Clan::JoinResponseSent() {
  // One answer is awaited at a time: the other rows wait for it.
  for (auto& row : requestItems_)
    if (row && row.get() != UI_ClanJoinRequest::active()) row->SetButtons(false);
}

// Ends the wait begun by JoinResponseSent. With removed set, the answered row leaves the list
// together with handles that have become empty; otherwise it stays, and its own buttons are left
// to the caller, since the loop below skips it.
void UI_Clan::JoinResponseDone(UI_ClanJoinRequest* answered, bool removed) {
  if (removed) {
    requestItems_.erase(
        std::remove_if(requestItems_.begin(), requestItems_.end(),
                       [&](const Engine::Handle<UI_ClanJoinRequest>& r) { return !r || r.get() == answered; }),
        requestItems_.end());
  }
  for (auto& row : requestItems_)
    if (row && row.get() != answered) row->SetButtons(true);
}

void UI_Clan::CloseRequestsList() {
  if (_profileRequestsClose) _profileRequestsClose->SetInteractable(false);
  Open();
}
