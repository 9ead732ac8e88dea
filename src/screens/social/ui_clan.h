#pragma once
// UI_Clan: the one clan window. It shows one of four panels, each chosen by
// the last server answer: the paged clans list (GETCLANS), a clan's profile
// (OPENCLAN) with its members and join requests, the form that creates a
// clan or edits the own one, and the clan war (filled in by the war panel's
// code; its handlers are stubs for now). The window changes nothing but its
// own display; after a successful join, creation, edit or leave it asks
// Player for an immediate SYNC so the new clan id and rank arrive.
//
// Lifetime: one per game scene, made after the Player with
// app.Create<UI_Clan>("UI_Clan", layer); it builds its widgets under
// `layer` when it wakes (hidden), registers in the scene's Seams::ClanScreen and the
// world's clan slot when it starts, and leaves both when it goes. The form's
// colour buttons use UI_ColorPicker when the scene has one.
//
// Answers: every handler checks that a request of its kind is out (and,
// for what it shows, that the window is open); strays are logged and
// dropped. Buttons that send stay off until their answer. Main thread only.

#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/input_field.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "screens/social/social_look.h"
#include "screens/social/ui_clan_item.h"
#include "screens/social/ui_clan_join_request.h"
#include "screens/social/ui_clan_member.h"
#include "shell/requests_id.h"
#include "shell/screen_seams.h"
#include "shell/shell.h"
#include "world/world_seams.h"

class UI_Clan : public Engine::Object, public Seams::ClanScreen, public Seams::ClanWindow {
 public:
  explicit UI_Clan(Engine::Widget& layer);
  ~UI_Clan() override;
  UI_Clan(const UI_Clan&) = delete;
  UI_Clan& operator=(const UI_Clan&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_Clan* instanse();
  bool isActive() const override { return _active; }

  // ---- window, list and profile
  void Open() override;
  void Close() override;
  void OpenClansList(int page);
  void OpenClansListNext();
  void OpenClansListPrev();
  void OpenClansListFirst();
  void OpenClansListLast();
  void Clans();
  // OPENCLAN 0, clanID (a clans-list row).
  void OpenClan(std::int64_t clanID);
  void ClansListOpen(Data::ClansList clans) override;
  void ClanOpen(std::optional<Data::Clan> clan, std::optional<std::vector<Data::ClanMember>> warMembers) override;

  // ---- join and leave
  void Join();
  void Leave();
  void LeaveResponse(int layoutIndex, int buttonIndex);
  void JoinResponse(int response) override;
  void LeaveResponse(int response) override;
  void CreateResponse(int response) override;
  void EditResponse(int response) override;

  // ---- the form
  void CreateOpen() { CreateOpen(false); }
  void Edit() { CreateOpen(true); }
  void CreateOpen(bool edit);
  void CreateConfirm();
  void CreateCancel();
  void CreateJoinNext();
  void CreateJoinPrev();
  void CreateTrophiesNext();
  void CreateTrophiesPrev();
  void CreateHallNext();
  void CreateHallPrev();
  void CreatePatternNext();
  void CreatePatternPrev();
  void UpdateCreateJoinType();
  void ChangeBackgroundColor();
  void ChangePatternColor();
  void ChangeBackgroundColorResponse(bool result, Engine::Color color);
  void ChangePatternColorResponse(bool result, Engine::Color color);
  void ErrorConfirm(int layoutIndex, int buttonIndex);

  // ---- members and join requests
  void CreateMembersList(const std::vector<Data::ClanMember>& members, std::int64_t clanID);
  void kickResponse(std::int64_t id, int response) override;
  void PromoteResponse(std::int64_t id, int response) override;
  void DemoteResponse(std::int64_t id, int response) override;
  void RequestsOpen();
  void OpenRequestsList(std::vector<Data::JoinRequest> requests) override;
  void CloseRequestsList();
  // A member row confirmed: KICKMEMBER, PROMOTEMEMBER or DEMOTEMEMBER.
  void SendMemberAction(RequestsID id, std::int64_t memberID);
  // A request row sent JOINRESPONSE / got its answer.
  void JoinResponseSent();
  void JoinResponseDone(UI_ClanJoinRequest* row, bool removed);

  // ---- clan war (the war panel fills these in)
  void WarOpen();
  void WarOpen(std::optional<Data::ClanWarData> data, bool isReport) override;
  void WarStartResponse(int response) override;
  void WarSearchCancelResponse(int response) override;
  void WarStarted(std::int64_t warID) override;
  void AttackResponse(std::int64_t target, std::optional<Data::OpponentData> opponent) override;
  void WarHistoryOpen();
  void OpenWarHistoryList(std::vector<Data::ClanWarData> wars) override;
  void CloseWarHistoryList();

  void ClearClanItems();
  void ClearClanMembers();
  void ClearRequestItems();

  // ---- state
  std::vector<Engine::SpritePtr> patterns;
  bool editingProfile = false;
  int playerAttacksCount = 0;
  std::optional<Data::Clan> profileClan;
  Data::Clan clanToSave;
  int clansPage = 1;
  int clansMaxPage = 1;
  const std::vector<Engine::Handle<UI_ClanItem>>& clanItems() const { return clanItems_; }
  const std::vector<Engine::Handle<UI_ClanMember>>& clanMembers() const { return clanMembers_; }
  const std::vector<Engine::Handle<UI_ClanJoinRequest>>& requestItems() const { return requestItems_; }
  Engine::Widget* root() const { return _elements.get(); }
  float scale() const { return scale_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Build(Engine::Widget& layer);
  void BuildList(Engine::Widget& window);
  void BuildProfile(Engine::Widget& window);
  void BuildProfileButtons(Engine::Widget& panel);
  void BuildCreate(Engine::Widget& window);
  void BuildCreateEmblem(Engine::Widget& panel);
  void BuildCreateCost(Engine::Widget& panel);
  void HideMainPanels();
  void ShowOnly(Engine::Widget* panel);
  void SetPaging(bool next, bool prev);
  void ShowBox(const std::string& english, const std::string& persian = {});
  void RefreshCreateTexts();
  void RefreshCreateConfirm();
  void SendClan(RequestsID id, const std::string& name);
  // Gives the answer to `id` the shared deadline; `restore` runs if it passes.
  void Await(RequestsID id, std::function<void()> restore);
  bool InOwnClan(std::int64_t clanID) const;

  Engine::Handle<Engine::Widget> layer_;
  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Button> _closeButton;
  Engine::Handle<Engine::Widget> _profilePanel, _listPanel, _createPanel, _warPanel;
  // list
  Engine::Handle<Engine::ScrollView> _clansParent;
  Engine::Handle<Engine::Button> _createButton, _nextButton, _lastButton, _prevButton, _firstButton;
  Engine::Handle<Engine::Text> _pageText;
  // form
  Engine::Handle<Engine::Text> _createTitle;
  Engine::Handle<Engine::Button> _createConfirm, _createCancel;
  SocialLook::Emblem createEmblem_;
  Engine::Handle<Engine::InputField> _createName;
  Engine::Handle<Engine::Text> _createJoinText, _createCostText, _createTrophiesText, _createHallText;
  Engine::Handle<Engine::Widget> _createCostPanel;
  Engine::Handle<Engine::Button> _createPatternColor, _createBackgrounColor;
  // profile
  Engine::Handle<Engine::Button> _profileJoin, _profileLeave, _profileClans, _profileEdit, _profileWar,
      _profileWarHistory, _profileJoinRequests;
  Engine::Handle<Engine::Text> _profileName, _leveText, _xpText, _trophiesText, _profileJoinType;
  SocialLook::Emblem profileEmblem_;
  Engine::Handle<Engine::Image> _xpBar;
  Engine::Handle<Engine::ScrollView> _profileMembersGrid, _profileRequestGrid, _profileHistoryGrid;
  Engine::Handle<Engine::Widget> _profileRequestsPanel, _profileHistoryPanel;
  Engine::Handle<Engine::Button> _profileRequestsClose, _profileWarHistoryClose;

  std::vector<Engine::Handle<UI_ClanItem>> clanItems_;
  std::vector<Engine::Handle<UI_ClanMember>> clanMembers_;
  std::vector<Engine::Handle<UI_ClanJoinRequest>> requestItems_;
  bool _active = false;
  float scale_ = 1.0f;
  int rows_ = 0;

  // Requests out, by kind.
  int listsOut_ = 0, profilesOut_ = 0, requestsOut_ = 0, rankChangesOut_ = 0, kicksOut_ = 0;
  bool joinOut_ = false, leaveOut_ = false, createOut_ = false, editOut_ = false;
};
