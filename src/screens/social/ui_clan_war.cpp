// UI_Clan: the clan war. The war panel (ClanWarPanel) holds the war state
// and its widgets under the window's war area; these handlers hand it the
// requests and answers, hiding the window's other panels where the war
// panel takes the window over.

#include "engine/log.h"
#include "screens/social/ui_clan.h"
#include "screens/social/ui_clan_war_panel.h"

namespace {

ClanWarPanel* Panel(UI_Clan& clan, const Engine::Handle<Engine::Widget>& area,
                    const Engine::Handle<Engine::ScrollView>& grid, const Engine::Handle<Engine::Widget>& history) {
  if (!area) {
    Engine::Log::Error("UI_Clan has no war area");
    return nullptr;
  }
  return &ClanWarPanel::For(clan, *area, grid.get(), history.get());
}

}  // namespace

#define WAR_PANEL() Panel(*this, _warPanel, _profileHistoryGrid, _profileHistoryPanel)

void UI_Clan::WarOpen() {
  if (ClanWarPanel* war = WAR_PANEL()) war->WarOpen();
}

void UI_Clan::WarHistoryOpen() {
  if (ClanWarPanel* war = WAR_PANEL()) war->WarHistoryOpen();
}

void UI_Clan::CloseWarHistoryList() {
  if (ClanWarPanel* war = WAR_PANEL()) war->CloseWarHistoryList();
  if (_profileHistoryPanel) _profileHistoryPanel->Hide();
}

void UI_Clan::WarOpen(std::optional<Data::ClanWarData> data, bool isReport) {
  ClanWarPanel* war = WAR_PANEL();
  if (!war || !war->TakeWarAnswer(isReport)) return;
  HideMainPanels();
  war->Render(data, isReport);
  // Over the window's close button: the map covers the screen and has its own way back.
  if (_warPanel) {
    _warPanel->BringToFront();
    _warPanel->Show();
  }
}

void UI_Clan::WarStartResponse(int response) {
  if (ClanWarPanel* war = WAR_PANEL()) war->WarStartResponse(response);
}

void UI_Clan::WarSearchCancelResponse(int response) {
  if (ClanWarPanel* war = WAR_PANEL()) war->WarSearchCancelResponse(response);
}

void UI_Clan::WarStarted(std::int64_t warID) {
  if (ClanWarPanel* war = WAR_PANEL()) war->WarStarted(warID);
}

void UI_Clan::AttackResponse(std::int64_t target, std::optional<Data::OpponentData> opponent) {
  if (ClanWarPanel* war = WAR_PANEL()) war->AttackResponse(target, opponent);
}

void UI_Clan::OpenWarHistoryList(std::vector<Data::ClanWarData> wars) {
  if (ClanWarPanel* war = WAR_PANEL()) war->OpenWarHistoryList(wars);
}

#undef WAR_PANEL
