// UI_Clan: the clan war. Only the requests that open the war panel and the
// war history are sent from here; the war panel itself (maps, roster,
// search, attacks and reports) is not built yet, and its answer handlers
// below only log what arrived. They touch nothing but their arguments.

#include "engine/log.h"
#include "net/packet.h"
#include "screens/social/social_requests.h"
#include "screens/social/ui_clan.h"
#include "shell/requests_id.h"
#include "shell/sound_manager.h"

void UI_Clan::WarOpen() {
  Sarnelle::Packet packet;
  packet.Write(ToInt(RequestsID::OPENWAR));
  SocialRequests::Send(packet);
}

void UI_Clan::WarHistoryOpen() {
  if (SoundManager* s = SoundManager::instanse()) s->PlaySound(s->buttonClickSound);
  Sarnelle::Packet packet;
  packet.Write(ToInt(RequestsID::WARREPORTLIST));
  SocialRequests::Send(packet);
}

void UI_Clan::CloseWarHistoryList() {
  if (_profileHistoryGrid) _profileHistoryGrid->content().DestroyChildren();
  if (_profileHistoryPanel) _profileHistoryPanel->Hide();
}

// ---- stubs: the war panel

void UI_Clan::WarOpen(std::optional<Data::ClanWarData> data, bool isReport) {
  Engine::Log::Info("War panel not built yet: war {} ({}) not shown", data ? data->id : 0,
                    isReport ? "report" : "current");
}

void UI_Clan::WarStartResponse(int response) {
  Engine::Log::Info("War panel not built yet: STARTWAR answer {} not handled", response);
}

void UI_Clan::WarSearchCancelResponse(int response) {
  Engine::Log::Info("War panel not built yet: CANCELWAR answer {} not handled", response);
}

void UI_Clan::WarStarted(std::int64_t warID) {
  Engine::Log::Info("War panel not built yet: war {} started", warID);
}

void UI_Clan::AttackResponse(std::int64_t target, std::optional<Data::OpponentData> opponent) {
  Engine::Log::Info("War panel not built yet: WARATTACK answer for {} ({}) not handled", target,
                    opponent ? "with a base" : "no base");
}

void UI_Clan::OpenWarHistoryList(std::vector<Data::ClanWarData> wars) {
  Engine::Log::Info("War panel not built yet: {} war reports not listed", wars.size());
}
