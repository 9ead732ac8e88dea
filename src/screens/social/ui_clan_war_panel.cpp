/*
 * Sends the clan war requests, takes their answers and draws the result inside the clan window.
 * Most request methods raise a counter for their kind, and the matching answer handler lowers it
 * before doing anything else, so an answer nobody asked for is dropped. Render rebuilds the war
 * area from one record: the map for a real war, otherwise the search or the no-war panel. Between
 * answers, Update moves the map slide and the countdown while the window is open, and clears the
 * rows once it closes. Roster picks, the selected member and the shown record are kept as panel
 * state, which later requests read.
 */
#include "screens/social/ui_clan_war_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/codec.h"
#include "data/numeric.h"
#include "data/settings.h"
#include "data/text.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "net/packet.h"
#include "screens/battle/ui_scout_seams.h"
#include "screens/social/social_requests.h"
#include "screens/social/social_text.h"
#include "screens/social/ui_clan.h"
#include "screens/social/ui_war_map_view.h"
#include "shell/player.h"
#include "shell/requests_id.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/request_outbox.h"
#include "world/world_seams.h"

ClanWarPanel* ClanWarPanel::instanse() { return Shell::scene().screens.Get<ClanWarPanel>(); }

namespace {

using L = Language::LanguageID;

constexpr Engine::Color kRed{255, 0, 0, 255};
constexpr Engine::Color kGreen{0, 255, 0, 255};
constexpr Engine::Color kWhite{255, 255, 255, 255};

Player* Me() { return Player::instanse(); }
// Gives 0 while there is no player, as MyID does, so callers need no null check of their own.
std::int64_t MyClan() { return Me() ? Me()->data.clanID : 0; }
std::int64_t MyID() { return Me() ? Me()->data.id : 0; }

void Send(Sarnelle::Packet& packet) { SocialRequests::Send(packet); }

void Show(const Engine::Handle<Engine::Widget>& w, bool on) {
  if (Engine::Widget* p = w.get()) p->SetActive(on);
}
// Handles to buttons, texts and other widget types land here; a handle that no longer points to
// anything is skipped without a word.
template <class T>
void Show(const Engine::Handle<T>& w, bool on) {
  if (T* p = w.get()) p->SetActive(on);
}
template <class T>
void Usable(const Engine::Handle<T>& b, bool on) {
  if (T* p = b.get()) p->SetInteractable(on);
}
// The direction is applied after the text on every call, so a caller that needs a fixed direction
// has to set it after this returns, as Render does for the score.
void SetText(const Engine::Handle<Engine::Text>& t, const std::string& text) {
  if (Engine::Text* p = t.get()) {
    p->SetText(text);
    Language::ApplyDirection(*p, Language::Current());
  }
}

// Returns a reference, either into the clan passed in or to a shared empty list, so the clan must
// outlive its use. A clan without a war reads as one without attacks.
const std::vector<Data::ClanWarAttack>& Attacks(const std::optional<Data::Clan>& clan) {
  static const std::vector<Data::ClanWarAttack> none;
  return clan && clan->war ? clan->war->attacks : none;
}

}  // namespace

// ---- lifetime

ClanWarPanel::ClanWarPanel(UI_Clan& clan, Engine::Widget& warArea, Engine::ScrollView* historyGrid,
                           Engine::Widget* historyPanel)
    : clan_(clan), area_(warArea), historyGrid_(historyGrid), historyPanel_(historyPanel) {}

ClanWarPanel::~ClanWarPanel() { Shell::scene().screens.Remove<ClanWarPanel>(*this); }

ClanWarPanel& ClanWarPanel::For(UI_Clan& clan, Engine::Widget& warArea, Engine::ScrollView* historyGrid,
                                Engine::Widget* historyPanel) {
  // The registered panel is reused only if it still lives and belongs to this very window; for
  // another window a new one is created.
  if (ClanWarPanel* panel = instanse(); panel && !panel->destroyed() && panel->clan_.get() == &clan) return *panel;
  return clan.app().Create<ClanWarPanel>("ClanWarPanel", clan, warArea, historyGrid, historyPanel);
}

void ClanWarPanel::Awake() {
  // Registered before the widgets are built, so instanse() already finds the panel during Build.
  // Scale and screen size are also read first, while later code places the maps by screen_.
  Shell::scene().screens.Put<ClanWarPanel>(*this);
  if (UI_Clan* clan = clan_.get()) scale_ = clan->scale();
  screen_ = app().ui().screenSize();
  Build();
}

void ClanWarPanel::Start() {}

void ClanWarPanel::OnDestroy() {
  ClearWarMembers();
  ClearWarMembersSelect();
  ClearWarHistoryItems();
  // These panels sit under the window's war area, so they are destroyed here by name together with
  // the rows.
  for (auto* panel : {&_warNormalPanel, &_warMembersPanel, &_warSearchPanel, &_warMapPanel})
    if (Engine::Widget* w = panel->get()) w->Destroy();
  Shell::scene().screens.Remove<ClanWarPanel>(*this);
}

bool ClanWarPanel::WindowOpen() const {
  const UI_Clan* clan = clan_.get();
  return clan && clan->isActive();
}

bool ClanWarPanel::HasPermission() const {
  return Me() && Data::RankHasPermission(Data::clanRanksWithWarPermission, Me()->data.clanRank);
}

void ClanWarPanel::Click() const { SoundManager::Click(); }

// Compares this frame's window state with the last one, so the cleanup runs once per closing and
// not on every closed frame. The request counters are left alone: answers may still be on their
// way and must be counted off when they come.
void ClanWarPanel::Update() {
  const bool open = WindowOpen();
  if (wasOpen_ && !open) {
    // The window closed: its rows go with it.
    ClearWarMembers();
    ClearWarMembersSelect();
    ClearWarHistoryItems();
    selectedWarMember.reset();
    slide_ = Slide::none;
  }
  wasOpen_ = open;
  if (!open) return;
  UpdateSlide(app().time().deltaTime);
  UpdateTimers();
}

void ClanWarPanel::HideWarPanels() {
  for (auto* panel : {&_warNormalPanel, &_warMembersPanel, &_warSearchPanel, &_warMapPanel}) Show(*panel, false);
}

// ---- requests

void ClanWarPanel::WarOpen() {
  // The counter goes up once per request sent, so two quick calls expect two answers. UpdateTimers
  // also reads openOut_ to avoid asking while an answer is pending.
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::OPENWAR);
  Send(packet);
  ++openOut_;
}

void ClanWarPanel::WarHistoryOpen() {
  Click();
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::WARREPORTLIST);
  Send(packet);
  ++historyOut_;
}

void ClanWarPanel::OpenReport(UI_WarReportItem& row) {
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::WARREPORT);
  packet.Write(row.data().id);
  Send(packet);
  ++reportOut_;
}

// To be called before Render for each OPENWAR or WARREPORT answer; false means the answer must not
// be drawn.
bool ClanWarPanel::TakeWarAnswer(bool isReport) {
  int& out = isReport ? reportOut_ : openOut_;
  if (out <= 0) {
    Engine::Log::Warn("{} answer without a request; dropped", isReport ? "WARREPORT" : "OPENWAR");
    return false;
  }
  // Counted off before the window check, so an answer that comes after closing does not leave the
  // counter raised for the next opening.
  --out;
  if (!WindowOpen()) {
    Engine::Log::Info("{} answer after the clan window closed; dropped", isReport ? "WARREPORT" : "OPENWAR");
    return false;
  }
  return true;
}

// ---- rendering

void ClanWarPanel::AddSlots(const Data::Clan& clan, const std::optional<Data::Clan>& other, bool isEnemy,
                            const std::vector<Engine::Handle<Engine::Widget>>& parents, std::int64_t warID) {
  // The clan's own attacks give the number each member has used; the other clan's attacks give the
  // best result against each member. The empty list stands in when a clan has no war.
  static const std::vector<Data::ClanWarAttack> none;
  const std::vector<Data::ClanWarAttack>& own = clan.war ? clan.war->attacks : none;
  const std::vector<Data::ClanWarAttack>& against = Attacks(other);
  for (const Data::ClanMember& member : clan.members) {
    // A clan's member list can hold people who are not in this war; only those carrying this war's
    // id get a slot.
    if (member.warID != warID) continue;
    Engine::Widget* parent = nullptr;
    // warPos is a zero-based index into the map's parents: with 20 parents, 0 to 19 are valid. A
    // member with -1 or 20 is logged and skipped, and the others are still placed.
    if (member.warPos >= 0 && static_cast<std::size_t>(member.warPos) < parents.size())
      parent = parents[static_cast<std::size_t>(member.warPos)].get();
    if (!parent) {
      Engine::Log::Error("There is somthing wrong with positions.");
      continue;
    }
    int attacksDone = 0;
    for (const Data::ClanWarAttack& a : own)
      if (a.attacker == member.id) ++attacksDone;
    std::optional<Data::ClanWarAttack> best;
    // Only a strictly higher star count replaces the current best, so the earlier attack wins a
    // tie: with 1, 3 and 3 stars in list order, the second is kept.
    for (const Data::ClanWarAttack& a : against)
      if (a.defender == member.id && (!best || a.stars > best->stars)) best = a;
    // Attack() checks this count against the per-player limit, so it is refreshed whenever the
    // player's own slot is drawn.
    if (member.id == MyID()) {
      if (UI_Clan* c = clan_.get()) c->playerAttacksCount = attacksDone;
    }
    // rows_ is shared by slots, roster rows and report rows and is not reset when they are
    // cleared, so a new row does not reuse the name of a destroyed one.
    auto& slot = parent->Add<UI_WarMember>("Slot" + std::to_string(++rows_), *this, screen_.y, scale_);
    slot.Initialize(member, attacksDone, best, isEnemy);
    warMembers.emplace_back(&slot);
  }
}

// Starts by putting everything back to a neutral state: old slots gone, nothing selected, slide
// stopped, all four war panels hidden. Each branch below then only has to show its own parts,
// whatever was on screen before.
void ClanWarPanel::Render(const std::optional<Data::ClanWarData>& data, bool isReport) {
  const bool persian = Language::Is(Language::LanguageID::persian);
  SetText(_warTimerText, "");
  _isReport = isReport;
  warData = data;
  Show(_mapNormalPanel, true);
  Show(_mapReportPanel, false);
  ClearWarMembers();
  selectedWarMember.reset();
  Show(_warMapSelectPanel, false);
  Show(_warMapEnemy, true);
  Show(_warMapHome, false);
  slide_ = Slide::none;
  HideWarPanels();

  // An id above 0 means a war to draw on the map. Without one, the searching flag picks between
  // the search panel and the no-war panel; an empty record counts as no war.
  if (data && data->id > 0) {
    if (data->clan1) AddSlots(*data->clan1, data->clan2, false, _warMemberMap1Parents, data->id);
    if (data->clan2) AddSlots(*data->clan2, data->clan1, true, _warMemberMap2Parents, data->id);

    auto header = [](const std::optional<Data::Clan>& clan, const Engine::Handle<Engine::Text>& name,
                     const SocialLook::Emblem& emblem) {
      SetText(name, clan ? Data::DecodeString(clan->name) : std::string());
      if (clan) SocialLook::PaintEmblem(emblem, clan->pattern, clan->patternColor, clan->backgroundColor);
    };
    header(data->clan1, _warClan1Name, warClan1Emblem);
    header(data->clan2, _warClan2Name, warClan2Emblem);

    // The stage is read from the first clan's war; 0 stands for no war data. Stage 1 is
    // preparation, the only time the layout button is shown.
    const int stage = data->clan1 && data->clan1->war ? data->clan1->war->stage : 0;
    Show(_warEditLayout, stage == 1);
    Show(_viewReportButton, isReport);

    if (isReport) {
      SetText(_warTimer, persian ? "جنگ به پایان رسید" : "War has ended");
      header(data->clan1, _reportClan1Name, reportClan1Emblem);
      header(data->clan2, _reportClan2Name, reportClan2Emblem);
      std::string title;
      Engine::Color color = kWhite;
      // A winner id of 0 or below is a draw, and the title then keeps its white colour.
      if (data->winnerID > 0) {
        const bool won = data->winnerID == MyClan();
        title = won ? (persian ? "پیروزی" : "Victory") : (persian ? "شکست" : "Defeat");
        color = won ? kGreen : kRed;
      } else {
        title = persian ? "مساوی" : "Draw";
      }
      SetText(_reportTitle, title);
      if (Engine::Text* t = _reportTitle.get()) t->SetColor(color);
      SetText(_reportStars, std::to_string(data->clan1Stars) + " - " + std::to_string(data->clan2Stars));
      // The score reads from the clan on the left to the one on the right,
      // in every language (a right-to-left line swaps the numbers).
      if (Engine::Text* t = _reportStars.get()) t->SetRightToLeft(false);
    }
    Show(_mapNormalPanel, !isReport);
    Show(_mapReportPanel, isReport);
    Show(_warMapBack, !isReport);
    Show(_warMapPanel, true);
  } else {
    const bool permitted = HasPermission();
    if (data && data->searching) {
      const std::string starter = Data::DecodeString(data->starter);
      SetText(_warSearchStarter, persian ? "جست و جو توسط " + starter + " شروع شده" : "Search started by " + starter);
      SetText(_warSearchCount, std::to_string(data->count) + " VS " + std::to_string(data->count));
      Usable(_warCancel, permitted);
      Show(_warSearchPanel, true);
    } else {
      Show(_warStart, permitted);
      Show(_warNormalPanel, true);
    }
  }

  // The home map fills the screen and the enemy map waits one screen width to the right, at x =
  // 1280 on a 1280-wide screen. Only the home content is scrolled back, because a slide copies the
  // scroll position to the other map.
  if (WarMapView* m = _warMap1.get()) m->SetPosition({0.0f, 0.0f});
  if (WarMapView* m = _warMap2.get()) m->SetPosition({screen_.x, 0.0f});
  if (Engine::Widget* c = _warMap1Content.get()) c->SetPosition({0.0f, 0.0f});
}

// ---- countdown

std::string ClanWarPanel::RemainingText(double seconds) {
  // Rounds down and stops at zero. For 90061 seconds the hours are 25 % 24 = 1, with 1 minute and
  // 1 second left, which gives "01:01:01".
  std::int64_t total = Numeric::FloorToInt64(seconds);
  if (total < 0) total = 0;
  const std::int64_t h = (total / 3600) % 24, m = (total / 60) % 60, s = total % 60;
  // Each field has at most two digits after the remainders, so the text needs 8 characters and the
  // closing null.
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                static_cast<long long>(s));
  return text;
}

std::string ClanWarPanel::PreparationLabel(int language) {
  switch (static_cast<L>(language)) {
    case L::english:
    case L::chinese: return "Preparation Time";
    case L::persian: return "زمان آماده سازی";
    case L::arabic: return "وقت التحضير";
    case L::german: return "Vorbereitungszeit";
    // Languages without a case of their own get an empty label, and the countdown then runs
    // without a caption.
    default: return "";
  }
}

void ClanWarPanel::UpdateTimers() {
  // The countdown runs while the war panel shows a running war.
  const UI_Clan* clan = clan_.get();
  const Engine::Widget* area = area_.get();
  if (!clan || !area || !area->activeSelf() || _isReport) return;
  if (!warData || !warData->clan1 || !warData->clan1->war) return;
  // A reference into warData, not a copy: stage changes made below must last until the next frame,
  // or until Render replaces the record.
  Data::ClanWar& war = *warData->clan1->war;
  if (war.stage <= 0 || !Me()) return;
  const double elapsed = Me()->data.nowTime.SecondsSince(war.start);
  const bool persian = Language::Is(Language::LanguageID::persian);
  if (war.stage == 1) {
    const double prep = static_cast<double>(Data::clanWarPrepHours) * 3600.0;
    // A clock a little ahead of the server's meets answers that still say
    // preparation: ask again now and then, not at every answer.
    const double now = app().time().unscaledTime;
    // Asks only when preparation is over, no OPENWAR answer is pending and the last ask is at
    // least 5 seconds old. After an ask at 100.0, an answer that still says preparation leads to
    // the next ask at 105.0 or later; until then the timer stands at 00:00:00.
    if (elapsed >= prep && openOut_ == 0 && (stageAskedAt_ < 0.0 || now - stageAskedAt_ >= kStageAskSeconds)) {
      // Switched locally so the battle countdown starts without waiting for the answer. Render
      // then overwrites it with whatever stage the server reports.
      war.stage = 2;
      stageAskedAt_ = now;
      WarOpen();
      return;
    }
    SetText(_warTimer, RemainingText(std::max(prep - elapsed, 0.0)));
    SetText(_warTimerText, PreparationLabel(static_cast<int>(Language::Current())));
  } else if (war.stage == 2) {
    // Both phases are measured from the war's start, so the battle countdown needs the sum. If
    // each lasted 24 hours, 90000 seconds elapsed would leave 172800 - 90000 = 82800, shown as
    // 23:00:00.
    const double total = static_cast<double>(Data::clanWarPrepHours + Data::clanWarBattleHours) * 3600.0;
    if (elapsed < total) {
      SetText(_warTimer, RemainingText(total - elapsed));
    } else {
      // Stage 0 makes the check above return from the next frame on, so the closing text is set
      // once and stays.
      war.stage = 0;
      SetText(_warTimer, persian ? "جنگ به پایان رسید" : "War has ended");
      Show(_mapNormalPanel, false);
    }
  }
}

// ---- map slides

void ClanWarPanel::WarEnemy() {
  // Only sets up the slide; UpdateSlide does the moving. The home map is to leave to the left by
  // one screen width, with the enemy map brought to the same height first so the two stay level.
  // The button is hidden until a slide back has finished.
  WarMapView* map1 = _warMap1.get();
  WarMapView* map2 = _warMap2.get();
  if (!map1 || !map2) return;
  Show(_warMapEnemy, false);
  slideFrom_ = map1->position();
  slideTo_ = {-screen_.x, slideFrom_.y};
  map2->SetPosition({map2->position().x, slideFrom_.y});
  slideTimer_ = 0.0f;
  slide_ = Slide::enemy;
}

// The mirror of WarEnemy: the enemy map is the one that moves, from its place on screen to one
// width right, and the home map follows it in from the left.
void ClanWarPanel::WarHome() {
  WarMapView* map1 = _warMap1.get();
  WarMapView* map2 = _warMap2.get();
  if (!map1 || !map2) return;
  Show(_warMapHome, false);
  slideFrom_ = map2->position();
  slideTo_ = {screen_.x, slideFrom_.y};
  map1->SetPosition({map1->position().x, slideFrom_.y});
  slideTimer_ = 0.0f;
  slide_ = Slide::home;
}

void ClanWarPanel::UpdateSlide(float dt) {
  if (slide_ == Slide::none) return;
  WarMapView* map1 = _warMap1.get();
  WarMapView* map2 = _warMap2.get();
  Engine::Widget* content1 = _warMap1Content.get();
  Engine::Widget* content2 = _warMap2Content.get();
  // A slide cannot go on without all four widgets, so it is dropped and sliding() turns false.
  if (!map1 || !map2 || !content1 || !content2) {
    slide_ = Slide::none;
    return;
  }
  const bool enemy = slide_ == Slide::enemy;
  WarMapView* moving = enemy ? map1 : map2;
  const Engine::Vec2 d = moving->position() - slideTo_;
  // Arrival is tested before moving, so the frame that reaches the target only places the maps,
  // and the next one ends the slide and shows the button for going back.
  if (d.x * d.x + d.y * d.y < 1e-10f) {
    Show(enemy ? _warMapHome : _warMapEnemy, true);
    slide_ = Slide::none;
    return;
  }
  // The other map opens scrolled like the one leaving.
  if (enemy) content2->SetPosition(content1->position());
  else content1->SetPosition(content2->position());
  slideTimer_ += dt;
  if (slideTimer_ > 1.0f) slideTimer_ = 1.0f;
  // The slide takes one second at even speed. On a 1280-wide screen, 0.25 seconds into WarEnemy
  // puts the home map at x = -320.
  const float t = Engine::Clamp01(slideTimer_ / 1.0f);
  moving->SetPosition(slideFrom_ + (slideTo_ - slideFrom_) * t);
  // Placed from the moving map's new position rather than by its own timer, so the two edges
  // always meet: -320 + 1280 = 960.
  if (enemy) map2->SetPosition({map1->position().x + screen_.x, slideFrom_.y});
  else map1->SetPosition({map2->position().x - screen_.x, slideFrom_.y});
}

// ---- roster and search

void ClanWarPanel::WarSearchStart() {
  // Opens a fresh roster. Earlier picks are emptied together with the old rows, since the new rows
  // start a new count from zero.
  Click();
  if (!HasPermission()) return;
  membersInWar.clear();
  ClearWarMembersSelect();
  SetText(_warMembersCount, "0 VS 0");
  Show(_warNormalPanel, false);
  Show(_warSearchPanel, false);
  Show(_warMapPanel, false);
  UI_Clan* clan = clan_.get();
  if (clan && clan->profileClan && _warMemberSelectParent) {
    for (const Data::ClanMember& member : clan->profileClan->members) {
      auto& row =
          _warMemberSelectParent->content().Add<UI_WarMemberSelect>("Member" + std::to_string(++rows_), *this, scale_);
      row.Initialize(member);
      warMembersSelect.emplace_back(&row);
    }
    _warMemberSelectParent->SetVerticalNormalizedPosition(1.0f);
  }
  // Stays off until WarMemberStatus finds an allowed number of picks.
  Usable(_warConfirm, false);
  Show(_warMembersPanel, true);
}

// Adding a member already picked, or removing one who is not, changes nothing, so a repeated call
// cannot count anyone twice.
void ClanWarPanel::WarMemberStatus(std::int64_t id, bool isIn) {
  const auto at = std::find(membersInWar.begin(), membersInWar.end(), id);
  if (isIn && at == membersInWar.end()) membersInWar.push_back(id);
  if (!isIn && at != membersInWar.end()) membersInWar.erase(at);
  const auto n = static_cast<std::int32_t>(membersInWar.size());
  const auto& counts = Data::clanWarAvailableCounts;
  // Only exact team sizes can be confirmed: the fifth pick turns the button on, the sixth turns it
  // off again, the tenth turns it back on.
  Usable(_warConfirm, std::find(counts.begin(), counts.end(), n) != counts.end());
  SetText(_warMembersCount, std::to_string(n) + " VS " + std::to_string(n));
}

void ClanWarPanel::WarConfirm() {
  const auto n = static_cast<std::int32_t>(membersInWar.size());
  const auto& counts = Data::clanWarAvailableCounts;
  // Checked again at sending time, because the rank may have changed since the roster was opened
  // and the button's state says nothing about it.
  if (!HasPermission() || std::find(counts.begin(), counts.end(), n) == counts.end()) return;
  // Turned off before sending so a second press does not send the same roster again; a later
  // change of picks can turn it back on.
  Usable(_warConfirm, false);
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::STARTWAR);
  packet.Write(Data::Serialize<std::vector<std::int64_t>>(membersInWar));
  Send(packet);
  ++startOut_;
}

void ClanWarPanel::WarSearchCancel() {
  Click();
  if (!HasPermission()) return;
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::CANCELWAR);
  Send(packet);
  ++cancelOut_;
}

void ClanWarPanel::WarStartResponse(int response) {
  if (startOut_ <= 0) {
    Engine::Log::Warn("STARTWAR answer {} without a request; dropped", response);
    return;
  }
  --startOut_;
  // The code is not shown: the next OPENWAR answer shows what happened.
  if (Player* player = Me()) player->RushSyncRequest();
  // Asking while the window is closed would be pointless, as TakeWarAnswer would drop the reply.
  if (WindowOpen()) WarOpen();
}

void ClanWarPanel::WarSearchCancelResponse(int response) {
  if (cancelOut_ <= 0) {
    Engine::Log::Warn("CANCELWAR answer {} without a request; dropped", response);
    return;
  }
  --cancelOut_;
  if (Player* player = Me()) player->RushSyncRequest();
  if (WindowOpen()) WarOpen();
}

// A notice from the server rather than an answer to a request, so there is no counter to check or
// lower.
void ClanWarPanel::WarStarted(std::int64_t warID) {
  if (!WindowOpen()) return;
  Engine::Log::Info("War {} started", warID);
  if (Player* player = Me()) player->RushSyncRequest();
  WarOpen();
}

// ---- selection, attack and scout

void ClanWarPanel::SelectWarMember(UI_WarMember& item) {
  // The old selection is unmarked first, which covers both cases: pressing the same slot again
  // ends with nothing selected, pressing another moves the mark.
  UI_WarMember* selected = selectedWarMember.get();
  if (selected) selected->SetSelected(false);
  if (selected == &item) {
    selectedWarMember.reset();
    Show(_warMapSelectPanel, false);
    return;
  }
  selectedWarMember = &item;
  SetText(_warSelectedName, Data::DecodeString(item.data().name));
  const int stage = warData && warData->clan1 && warData->clan1->war ? warData->clan1->war->stage : 0;
  Show(_warSelectedAttack, item.data().clanID != MyClan());
  // Shown for members of another clan, but usable only in stage 2, the battle, and not on a
  // finished war's report.
  Usable(_warSelectedAttack, stage == 2 && !_isReport);
  Usable(_warSelectedScout, item.data().id != MyID());
  item.SetSelected(true);
  Show(_warMapSelectPanel, true);
}

void ClanWarPanel::Attack() {
  Click();
  UI_WarMember* selected = selectedWarMember.get();
  const UI_Clan* clan = clan_.get();
  // The limit is compared with the count AddSlots last stored in the window, so it is as recent as
  // the last rendered war.
  if (!selected || !clan || clan->playerAttacksCount >= Data::clanWarAttacksPerPlayer) return;
  Usable(_warSelectedAttack, false);
  Usable(_warSelectedScout, false);
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::WARATTACK);
  packet.Write(selected->data().id);
  Send(packet);
  ++attackOut_;
  if (Player* player = Player::instanse()) {
    // The callback may run after the panel is gone, so it holds a weak handle and tests it before
    // touching anything.
    Engine::Handle<ClanWarPanel> self(this);
    player->answers().Expect(RequestsID::WARATTACK, [self] {
      if (!self) return;
      // The test keeps the counter from dropping below zero if AttackResponse has already counted
      // this request off.
      if (self->attackOut_ > 0) --self->attackOut_;
      Usable(self->_warSelectedAttack, true);
      Usable(self->_warSelectedScout, true);
    });
  }
}

// Goes through its checks in order: was it asked for, is there a target, is the window still open,
// is the opponent complete. Only past all of them is a battle tried.
void ClanWarPanel::AttackResponse(std::int64_t target, const std::optional<Data::OpponentData>& opponent) {
  if (attackOut_ <= 0) {
    Engine::Log::Warn("WARATTACK answer without a request; dropped");
    return;
  }
  --attackOut_;
  if (target <= 0 || !opponent) {
    Engine::Log::Info("No target found.");
    return;
  }
  if (!WindowOpen()) {
    Engine::Log::Info("WARATTACK answer after the clan window closed; no battle started");
    return;
  }
  // As with the search's opponent, one without its player or base is no opponent.
  const bool complete = opponent->data && opponent->buildings;
  if (!complete) Engine::Log::Error("WARATTACK answer names opponent {} without its base", target);
  ScoutSeams::Attack* attack = Shell::scene().screens.Get<ScoutSeams::Attack>();
  // The order of the conditions matters: the player and base are dereferenced only once complete
  // is known to be true, and the attack screen only if one is registered.
  const bool started =
      complete && attack && attack->Display(*opponent->data, *opponent->buildings, target, Data::BattleType::war);
  if (!started) {
    // The window stays open when no battle starts, so the war is fetched again to draw its current
    // state.
    WarOpen();
    return;
  }
  // The HUD is hidden and the window closed only after the battle has really started; otherwise
  // the player would be left without either.
  if (Seams::Home* home = Shell::scene().screens.Get<Seams::Home>()) home->SetStatus(false);
  if (UI_Clan* clan = clan_.get()) clan->Close();
}

void ClanWarPanel::Scout() {
  Click();
  UI_WarMember* selected = selectedWarMember.get();
  if (!selected) return;
  Usable(_warSelectedAttack, false);
  Usable(_warSelectedScout, false);
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::SCOUT);
  // The target id goes first and the battle type follows as a 32-bit integer; the receiver has to
  // read them in the same order and width.
  packet.Write(selected->data().id);
  packet.Write(static_cast<std::int32_t>(Data::BattleType::war));
  Send(packet);
}

void ClanWarPanel::EditLayout() {
  Click();
  if (auto* editor = Shell::scene().screens.Get<Seams::WarLayoutOpener>()) editor->SetStatus(true);
  if (UI_Clan* clan = clan_.get()) clan->Close();
}

// ---- history and reports

void ClanWarPanel::OpenWarHistoryList(const std::vector<Data::ClanWarData>& reports) {
  // Counted off even when the window has closed meanwhile. Old rows are cleared before new ones
  // are added, so asking twice does not list a report twice.
  if (historyOut_ <= 0) {
    Engine::Log::Warn("WARREPORTLIST answer without a request; dropped");
    return;
  }
  --historyOut_;
  if (!WindowOpen()) return;
  ClearWarHistoryItems();
  Engine::ScrollView* grid = historyGrid_.get();
  if (!grid) return;
  for (const Data::ClanWarData& report : reports) {
    auto& row = grid->content().Add<UI_WarReportItem>("Report" + std::to_string(++rows_), *this, scale_);
    row.Initialize(report);
    warHistoryItems.emplace_back(&row);
  }
  grid->SetVerticalNormalizedPosition(1.0f);
  if (Engine::Widget* panel = historyPanel_.get()) panel->Show();
}

void ClanWarPanel::CloseWarHistoryList() {
  ClearWarHistoryItems();
  if (Engine::Widget* panel = historyPanel_.get()) panel->Hide();
}

void ClanWarPanel::ViewWarResults() {
  // Swaps the map's normal controls for the result view and hides the back button;
  // ConfirmWarResults undoes exactly these three changes.
  Show(_warMapBack, false);
  Show(_mapNormalPanel, false);
  Show(_mapReportPanel, true);
}

void ClanWarPanel::ConfirmWarResults() {
  Show(_warMapBack, true);
  Show(_mapNormalPanel, true);
  Show(_mapReportPanel, false);
}

// ---- back buttons and rows

void ClanWarPanel::WarMapBack() {
  if (UI_Clan* clan = clan_.get()) clan->Open();
}
void ClanWarPanel::WarNormalBack() { WarMapBack(); }
void ClanWarPanel::WarSearchBack() { WarMapBack(); }

// The picks and rows are kept here; WarSearchStart empties them before the roster is shown again.
void ClanWarPanel::WarMembersBack() {
  Show(_warMembersPanel, false);
  Show(_warNormalPanel, true);
}

// A slot may already have been destroyed elsewhere, so each handle is tested first. The list is
// emptied afterwards so no dead handles pile up between renders; the two methods below work the
// same way.
void ClanWarPanel::ClearWarMembers() {
  for (auto& slot : warMembers)
    if (slot) slot->Destroy();
  warMembers.clear();
}

void ClanWarPanel::ClearWarMembersSelect() {
  for (auto& row : warMembersSelect)
    if (row) row->Destroy();
  warMembersSelect.clear();
}

void ClanWarPanel::ClearWarHistoryItems() {
  for (auto& row : warHistoryItems)
    if (row) row->Destroy();
  warHistoryItems.clear();
}
