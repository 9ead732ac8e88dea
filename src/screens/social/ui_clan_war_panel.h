#pragma once
// ClanWarPanel: the clan war inside the clan window (UI_Clan). It holds the
// war state and the war panels under UI_Clan's war area: no war (start a
// search), the roster (pick 5, 10, 15 or 20 members, STARTWAR), the running
// search (who started it, CANCELWAR), and the war map: both clans' slots at
// their war positions, a countdown of the preparation and battle days,
// scouting (SCOUT, type war) and attacking (WARATTACK, then the battle
// screen) a selected member, the war-layout editor during preparation, and
// a finished war's report. The war history rows (WARREPORTLIST) go into the
// clan profile's history sub-panel and open a report with WARREPORT.
//
// Every state comes from the server: the panel renders what OPENWAR or
// WARREPORT answered and asks again (OPENWAR) after STARTWAR, CANCELWAR,
// the war-started notice, a battle that could not start and the local end
// of the preparation day. It changes the stage of the shown record on its
// own only to switch the countdown.
//
// Lifetime: one per clan window, made by UI_Clan on its first war call
// (ClanWarPanel::For) with app.Create; it keeps a weak handle to the window
// and its widgets live under the window's war area. When the window closes
// the panel destroys its slots and rows (it watches the window every frame).
//
// The screens it hands over to are roles in the scene's screen registry:
// the attack (ScoutSeams::Attack, played by the battle screen), the HUD
// (Seams::Home) and the war-layout editor (Seams::WarLayoutOpener).
//
// Answers: each handler checks that a request of its kind is out, and drops
// (logged) an answer that arrives while the window is closed. Main thread
// only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "screens/social/social_look.h"
#include "screens/social/ui_war_member.h"
#include "screens/social/ui_war_member_select.h"
#include "screens/social/ui_war_report_item.h"

class UI_Clan;
class WarMapView;

class ClanWarPanel : public Engine::Object {
 public:
  ClanWarPanel(UI_Clan& clan, Engine::Widget& warArea, Engine::ScrollView* historyGrid, Engine::Widget* historyPanel);
  ~ClanWarPanel() override;
  ClanWarPanel(const ClanWarPanel&) = delete;
  ClanWarPanel& operator=(const ClanWarPanel&) = delete;

  // The one in this scene's screen registry, or null.
  static ClanWarPanel* instanse();
  // The panel of this window, made on first use.
  static ClanWarPanel& For(UI_Clan& clan, Engine::Widget& warArea, Engine::ScrollView* historyGrid,
                           Engine::Widget* historyPanel);

  // ---- war state
  std::vector<Engine::Handle<UI_WarMember>> warMembers;
  std::vector<Engine::Handle<UI_WarMemberSelect>> warMembersSelect;
  std::vector<std::int64_t> membersInWar;
  std::vector<Engine::Handle<UI_WarReportItem>> warHistoryItems;
  Engine::Handle<UI_WarMember> selectedWarMember;
  std::optional<Data::ClanWarData> warData;
  bool _isReport = false;

  // ---- requests
  void WarOpen();         // OPENWAR
  void WarHistoryOpen();  // WARREPORTLIST
  void WarSearchStart();
  void WarMemberStatus(std::int64_t id, bool isIn);
  void WarConfirm();       // STARTWAR
  void WarSearchCancel();  // CANCELWAR
  void SelectWarMember(UI_WarMember& item);
  void Attack();                           // WARATTACK
  void Scout();                            // SCOUT, type war
  void OpenReport(UI_WarReportItem& row);  // WARREPORT
  void EditLayout();

  // ---- answers (UI_Clan's handlers pass them on)
  // Whether an OPENWAR (isReport false) or WARREPORT answer is awaited; takes it.
  bool TakeWarAnswer(bool isReport);
  // Renders the war panel (the window's other panels are hidden by the caller).
  void Render(const std::optional<Data::ClanWarData>& data, bool isReport);
  void WarStartResponse(int response);
  void WarSearchCancelResponse(int response);
  void WarStarted(std::int64_t warID);
  void AttackResponse(std::int64_t target, const std::optional<Data::OpponentData>& opponent);
  void OpenWarHistoryList(const std::vector<Data::ClanWarData>& reports);
  void CloseWarHistoryList();

  // ---- map and panels
  void WarEnemy();
  void WarHome();
  void ViewWarResults();
  void ConfirmWarResults();
  void WarMapBack();
  void WarNormalBack();
  void WarSearchBack();
  void WarMembersBack();
  void ClearWarMembers();
  void ClearWarMembersSelect();
  void ClearWarHistoryItems();

  // The countdown text of a remaining time: "hh:mm:ss", whole days left out.
  static std::string RemainingText(double seconds);
  // The preparation label in a language.
  static std::string PreparationLabel(int language);

  // ---- widgets (names in the tree follow the field names)
  Engine::Handle<Engine::Widget> _warNormalPanel, _warMembersPanel, _warSearchPanel, _warMapPanel;
  Engine::Handle<Engine::Button> _warStart, _warNormalBack;
  Engine::Handle<Engine::Button> _warConfirm, _warMembersBack;
  Engine::Handle<Engine::Text> _warMembersCount;
  Engine::Handle<Engine::ScrollView> _warMemberSelectParent;
  Engine::Handle<Engine::Button> _warCancel, _warSearchBack;
  Engine::Handle<Engine::Text> _warSearchStarter, _warSearchCount;
  Engine::Handle<Engine::Widget> _warMapSelectPanel;
  Engine::Handle<Engine::Text> _warSelectedName;
  Engine::Handle<Engine::Button> _warSelectedAttack, _warSelectedScout;
  Engine::Handle<Engine::Text> _warTimer, _warTimerText;
  Engine::Handle<Engine::Button> _warEditLayout;
  Engine::Handle<Engine::Text> _warClan1Name, _warClan2Name;
  SocialLook::Emblem warClan1Emblem, warClan2Emblem;
  Engine::Handle<Engine::Button> _warMapBack, _warMapEnemy, _warMapHome;
  Engine::Handle<WarMapView> _warMap1, _warMap2;
  Engine::Handle<Engine::Widget> _warMap1Content, _warMap2Content;
  Engine::Handle<Engine::Image> _warMap1Background, _warMap2Background;
  Engine::Handle<Engine::Widget> _mapNormalPanel, _mapReportPanel;
  Engine::Handle<Engine::Text> _reportTitle, _reportStars, _reportClan1Name, _reportClan2Name;
  SocialLook::Emblem reportClan1Emblem, reportClan2Emblem;
  Engine::Handle<Engine::Button> _confirmButton, _viewReportButton;
  std::vector<Engine::Handle<Engine::Widget>> _warMemberMap1Parents, _warMemberMap2Parents;

  // True while a map slide runs.
  bool sliding() const { return slide_ != Slide::none; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum class Slide { none, enemy, home };
  void Build();
  void BuildNoWar(Engine::Widget& area);
  void BuildRoster(Engine::Widget& area);
  void BuildSearch(Engine::Widget& area);
  void BuildMap(Engine::Widget& area);
  void BuildMapViews(Engine::Widget& panel);
  void BuildMapHeader(Engine::Widget& panel);
  void BuildMapControls(Engine::Widget& panel);
  void BuildMapReport(Engine::Widget& panel);
  WarMapView& AddMapView(Engine::Widget& maps, const char* name, Engine::Color base, Engine::Color tile,
                         std::vector<Engine::Handle<Engine::Widget>>& parents);
  Engine::Button& AddMapButton(Engine::Widget& parent, const char* name, const char* label, Engine::Color color,
                               Engine::Vec2 anchor, Engine::Vec2 offset, Engine::Vec2 size,
                               std::vector<Language::Translation> tr);
  void HideWarPanels();
  void AddSlots(const Data::Clan& clan, const std::optional<Data::Clan>& other, bool isEnemy,
                const std::vector<Engine::Handle<Engine::Widget>>& parents, std::int64_t warID);
  void UpdateTimers();
  void UpdateSlide(float dt);
  bool HasPermission() const;
  bool WindowOpen() const;
  void Click() const;

  Engine::Handle<UI_Clan> clan_;
  Engine::Handle<Engine::Widget> area_;
  Engine::Handle<Engine::ScrollView> historyGrid_;
  Engine::Handle<Engine::Widget> historyPanel_;
  float scale_ = 1.0f;
  Engine::Vec2 screen_{1280.0f, 720.0f};
  bool wasOpen_ = false;
  int rows_ = 0;

  // Requests out, by kind.
  int openOut_ = 0, reportOut_ = 0, startOut_ = 0, cancelOut_ = 0, attackOut_ = 0, historyOut_ = 0;
  // When the end of the preparation day last asked for the war (unscaled
  // seconds; below 0: never).
  static constexpr double kStageAskSeconds = 5.0;
  double stageAskedAt_ = -1.0;

  Slide slide_ = Slide::none;
  Engine::Vec2 slideFrom_{}, slideTo_{};
  float slideTimer_ = 0.0f;
};
