#pragma once
// The handlers of the screens that own server answers, as Player's
// dispatcher sees them. Each screen implements its interface and plays it
// in the scene's screen registry (Shell::scene().screens), from its Start
// until its OnDestroy. A role nobody plays means the screen does not exist
// yet: its answers are still read in full, then dropped (logged once). The
// method names are the screens' own handler names.
//
// Records arrive by value or reference and are the screen's to keep; an
// absent record (std::nullopt) is what the answer's layout calls null.
// Main thread only; no handler is called while another runs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/records.h"

namespace Seams {

// A building object on the home grid (the collect answer refreshes it).
struct PlacedBuilding {
  virtual ~PlacedBuilding() = default;
  virtual Data::Building& Record() = 0;
  virtual void SetCollecting(bool collecting) = 0;
  virtual void AdjustUI(bool full) = 0;
};

// A building sent with BUILD whose placement the server has not confirmed:
// the prices deducted locally, taken again from each synced total.
struct UnconfirmedPlacement {
  std::int32_t placeGoldCost = 0;
  std::int32_t placeElixirCost = 0;
  std::int32_t placeDarkElixirCost = 0;
  std::int32_t placeGemCost = 0;
};

// The home HUD (UI_Main) and its grid.
struct MainScreen {
  virtual ~MainScreen() = default;
  virtual bool isActive() const = 0;
  virtual void ChangeUnreadBattleReports(int count) = 0;
  // Player::data has just been replaced by a SYNC answer.
  virtual void DataSynced() = 0;
  // The grid's unconfirmed buildings, in list order.
  virtual std::vector<UnconfirmedPlacement> UnidentifiedBuildings() const = 0;
  // First placed building whose record has this database id, or null.
  virtual PlacedBuilding* FindPlacedBuilding(std::int64_t databaseID) = 0;
};

// The texts and fills Player writes into the HUD's labels and bars. They
// are written whether or not the HUD is shown.
struct HudResources {
  std::string gold, elixir, darkElixir, gems;
  float goldFill = 0.0f, elixirFill = 0.0f, darkElixirFill = 0.0f;
};
struct HudProfile {
  std::string name;  // decoded
  std::string trophies, level, xp;
  float xpFill = 0.0f;
};
struct HudView {
  virtual ~HudView() = default;
  virtual void ShowResources(const HudResources& values) = 0;
  virtual void ShowProfile(const HudProfile& values) = 0;
  // Lays the trophies, level and XP labels out with their new text now.
  virtual void RefreshLabels() {}
};

// The opening cloud animation of the first-run flow.
struct OpeningCloud {
  virtual ~OpeningCloud() = default;
  // Animator speed 1, moved behind its siblings.
  virtual void PlayOn() = 0;
};

struct StoreScreen {
  virtual ~StoreScreen() = default;
  virtual bool isActive() const = 0;
  virtual void Sync() = 0;
  virtual void ShieldPurchased(bool success, int pack) = 0;
  virtual void GemPurchased() = 0;
  virtual void ResourcePurchased(bool success, int pack) = 0;
};

struct TrainScreen {
  virtual ~TrainScreen() = default;
  virtual bool isActive() const = 0;
  virtual void Sync() = 0;
};

struct SpellScreen {
  virtual ~SpellScreen() = default;
  virtual bool IsOpen() const = 0;
  virtual void Sync() = 0;
};

struct WarLayoutScreen {
  virtual ~WarLayoutScreen() = default;
  virtual bool isActive() const = 0;
  virtual void DataSynced() = 0;
};

struct ResearchScreen {
  virtual ~ResearchScreen() = default;
  virtual void ResearchResponse(int response, const std::optional<Data::Research>& research) = 0;
};

struct SettingsScreen {
  virtual ~SettingsScreen() = default;
  virtual void EmailSendResponse(int response, int expiration) = 0;
  // The password that follows the code is the screen's to ignore; never log it.
  virtual void EmailConfirmResponse(int response, const std::string& password) = 0;
};

struct SearchScreen {
  virtual ~SearchScreen() = default;
  virtual void FindResponded(std::int64_t target, std::optional<Data::OpponentData> opponent) = 0;
};

struct BattleScreen {
  virtual ~BattleScreen() = default;
  virtual void StartBattleConfirm(bool confirmed, std::optional<std::vector<Data::BattleStartBuildingData>> buildings,
                                  int winTrophies, int loseTrophies) = 0;
  virtual void BattleEnded(int stars, int unitsDeployed, int lootedGold, int lootedElixir, int lootedDark, int trophies,
                           int frame) = 0;
};

struct ScoutScreen {
  virtual ~ScoutScreen() = default;
  virtual bool isActive() const = 0;
  virtual void Open(Data::Player player, Data::BattleType type, std::optional<Data::BattleReport> report) = 0;
};

struct BattleReportsScreen {
  virtual ~BattleReportsScreen() = default;
  virtual void OpenResponse(std::vector<Data::BattleReportItem> reports) = 0;
  virtual void PlayReply(Data::BattleReport report, Data::Player player) = 0;
};

struct ClanScreen {
  virtual ~ClanScreen() = default;
  virtual bool isActive() const = 0;
  virtual void Close() = 0;
  virtual void ClanOpen(std::optional<Data::Clan> clan, std::optional<std::vector<Data::ClanMember>> warMembers) = 0;
  virtual void ClansListOpen(Data::ClansList clans) = 0;
  virtual void JoinResponse(int response) = 0;
  virtual void LeaveResponse(int response) = 0;
  virtual void EditResponse(int response) = 0;
  virtual void CreateResponse(int response) = 0;
  virtual void OpenRequestsList(std::vector<Data::JoinRequest> requests) = 0;
  virtual void kickResponse(std::int64_t id, int response) = 0;
  virtual void PromoteResponse(std::int64_t id, int response) = 0;
  virtual void DemoteResponse(std::int64_t id, int response) = 0;
  virtual void WarOpen(std::optional<Data::ClanWarData> data, bool isReport) = 0;
  virtual void WarStartResponse(int response) = 0;
  virtual void WarSearchCancelResponse(int response) = 0;
  virtual void WarStarted(std::int64_t warID) = 0;
  virtual void AttackResponse(std::int64_t target, std::optional<Data::OpponentData> opponent) = 0;
  virtual void OpenWarHistoryList(std::vector<Data::ClanWarData> wars) = 0;
};

// A join-request row waiting for its JOINRESPONSE answer: the row plays the
// role from the moment it sends until the answer comes.
struct ClanJoinRequestRow {
  virtual ~ClanJoinRequestRow() = default;
  virtual void Response(int response) = 0;
};

struct ChatScreen {
  virtual ~ChatScreen() = default;
  virtual void ChatSynced(std::vector<Data::CharMessage> messages, int chatType) = 0;
  virtual void ChatSendResponse(int response) = 0;
  virtual void ReportResult(int response) = 0;
};

struct PlayersRankingScreen {
  virtual ~PlayersRankingScreen() = default;
  virtual void OpenResponse(Data::PlayersRanking ranking) = 0;
};

}  // namespace Seams
