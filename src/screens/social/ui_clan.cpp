/*
 * Runs the clan window: browsing clans, viewing a profile, joining, leaving, and creating or
 * editing a clan. A request sets a flag or raises a counter, and its answer is dropped with a
 * warning unless that mark is still there; otherwise the answer clears it and updates the panels
 * or shows a box. ShowOnly keeps the main panels exclusive. The form edits clanToSave, a draft
 * apart from profileClan, and CreateConfirm sends it. Success in joining, leaving, creating or
 * editing asks the player for a sync and closes the window, since the clan id and rank are read
 * from Player.
 */
#include "screens/social/ui_clan.h"

#include "data/formulas.h"
#include "data/settings.h"
#include "data/text.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "net/packet.h"
#include "screens/social/social_requests.h"
#include "screens/social/social_text.h"
#include "screens/social/ui_color_picker.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/requests_id.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/tools.h"
#include "shell/request_outbox.h"

UI_Clan* UI_Clan::instanse() { return Shell::scene().screens.Get<UI_Clan>(); }

namespace {

Player* Me() { return Player::instanse(); }
// 0 stands for both no clan and no player, so callers compare with 0 before they trust a match.
std::int64_t MyClan() { return Me() ? Me()->data.clanID : 0; }
std::int32_t MyRank() { return Me() ? Me()->data.clanRank : 0; }

constexpr Engine::Color kRed{255, 0, 0, 255};
constexpr Engine::Color kWhite{255, 255, 255, 255};

// Returns null for a value outside -1 to 1. ClanOpen then shows an empty text, while the form
// leaves its label as it was.
const char* JoinTypeText(int joinType, bool persian) {
  switch (joinType) {
    case 0: return persian ? "همه میتوانند عضو شوند" : "Anyone Can Join";
    case 1: return persian ? "فقط با درخواست" : "Request Only";
    case -1: return persian ? "بسته شده" : "Closed";
    default: return nullptr;
  }
}

}  // namespace

UI_Clan::UI_Clan(Engine::Widget& layer) : layer_(layer) {}

// Repeats the removal done in OnDestroy, so that the registry does not keep a pointer to a dead
// window if only the destructor runs.
UI_Clan::~UI_Clan() { Shell::scene().screens.Remove<UI_Clan>(*this); }

// Registers before building, so instanse() finds the window even when there is no layer. In that
// case the widget handles stay empty, and the methods here test them before use.
void UI_Clan::Awake() {
  Shell::scene().screens.Put<UI_Clan>(*this);
  patterns = SocialLook::Patterns();
  Engine::Widget* layer = layer_.get();
  if (!layer) {
    Engine::Log::Error("UI_Clan: no layer to build on");
    return;
  }
  scale_ = PanelStyle::ScaleFor(app().ui().screenSize());
  Build(*layer);
}

void UI_Clan::Start() {
  Shell::scene().screens.Put<Seams::ClanScreen>(*this);
  Shell::scene().screens.Put<Seams::ClanWindow>(*this);
}

void UI_Clan::OnDestroy() {
  Shell::scene().screens.Remove<Seams::ClanScreen>(*this);
  Shell::scene().screens.Remove<Seams::ClanWindow>(*this);
  UI_ClanJoinRequest::ClearActive();
  // The widgets were built on the layer, not on this object, so they have to be destroyed
  // explicitly.
  if (Engine::Widget* root = _elements.get()) root->Destroy();
  Shell::scene().screens.Remove<UI_Clan>(*this);
}

// The first test keeps a player without a clan from matching a clan id of 0.
bool UI_Clan::InOwnClan(std::int64_t clanID) const { return MyClan() > 0 && MyClan() == clanID; }

void UI_Clan::HideMainPanels() {
  for (auto* panel : {&_profilePanel, &_listPanel, &_createPanel, &_warPanel})
    if (*panel) (*panel)->Hide();
}

void UI_Clan::ShowOnly(Engine::Widget* panel) {
  HideMainPanels();
  if (panel) panel->Show();
}

// ---- window

void UI_Clan::Open() {
  // Set before any request goes out, because list and profile answers are ignored while it is
  // false. The window appears with no main panel; the answer brings up the list or the profile
  // through ShowOnly.
  _active = true;
  HideMainPanels();
  if (MyClan() <= 0) {
    // Drops the last viewed clan, so that a create form opened from the list starts from the
    // defaults.
    profileClan.reset();
    OpenClansList(0);
  } else {
    OpenClan(0);
  }
  if (_elements) {
    _elements->Show();
    _elements->BringToFront();
  }
}

// Empties the window and forgets the pending actions. listsOut_ and profilesOut_ are left alone:
// their late answers are still counted off, then ignored because the window is inactive.
void UI_Clan::Close() {
  SoundManager::Click();
  ClearClanMembers();
  ClearRequestItems();
  ClearClanItems();
  if (_profileHistoryGrid) _profileHistoryGrid->content().DestroyChildren();
  if (UI_ColorPicker* picker = UI_ColorPicker::instanse(); picker && picker->isActive()) picker->Close();
  // What was asked and not answered is dropped: the reopened window starts afresh.
  joinOut_ = leaveOut_ = createOut_ = editOut_ = false;
  // Forget matches the Expect calls made in Await. With the flags already cleared, a late answer
  // to one of the four actions is dropped with a warning.
  if (Player* player = Me()) {
    for (RequestsID id : {RequestsID::JOINCLAN, RequestsID::LEAVECLAN, RequestsID::CREATECLAN, RequestsID::EDITCLAN,
                          RequestsID::JOINRESPONSE})
      player->answers().Forget(id);
  }
  _active = false;
  if (_elements) _elements->Hide();
}

// The handles are tested because a row may already have been destroyed elsewhere. The same holds
// for the two methods below.
void UI_Clan::ClearClanItems() {
  for (auto& row : clanItems_)
    if (row) row->Destroy();
  clanItems_.clear();
}

void UI_Clan::ClearClanMembers() {
  for (auto& row : clanMembers_)
    if (row) row->Destroy();
  clanMembers_.clear();
}

void UI_Clan::ClearRequestItems() {
  for (auto& row : requestItems_)
    if (row) row->Destroy();
  requestItems_.clear();
}

// An empty Persian text falls back to English, with an English button to match. The callback looks
// the window up again, since it may be gone by the time the box is answered; the box closes either
// way.
void UI_Clan::ShowBox(const std::string& english, const std::string& persian) {
  const bool fa = !persian.empty() && Language::Is(Language::LanguageID::persian);
  MessageBox::Open(
      MessageLayout::message, 0.8f, true,
      [](int layout, int button) {
        if (UI_Clan* clan = UI_Clan::instanse()) clan->ErrorConfirm(layout, button);
        else if (layout == ToInt(MessageLayout::message)) MessageBox::Close();
      },
      std::vector<std::string>{fa ? persian : english}, std::vector<std::string>{fa ? "باشه" : "OK"});
}

void UI_Clan::ErrorConfirm(int layoutIndex, int buttonIndex) {
  (void)buttonIndex;
  if (layoutIndex == ToInt(MessageLayout::message)) MessageBox::Close();
}

// ---- clans list

void UI_Clan::SetPaging(bool next, bool prev) {
  // Next and last share one state, previous and first the other.
  if (_nextButton) _nextButton->SetInteractable(next);
  if (_lastButton) _lastButton->SetInteractable(next);
  if (_prevButton) _prevButton->SetInteractable(prev);
  if (_firstButton) _firstButton->SetInteractable(prev);
}

void UI_Clan::OpenClansList(int page) {
  // Paging stays off until ClansListOpen turns it on again, so a second click cannot ask for
  // another page relative to a stale clansPage.
  SetPaging(false, false);
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::GETCLANS);
  packet.Write(static_cast<std::int32_t>(page));
  SocialRequests::Send(packet);
  // A counter and not a flag, because several list requests can be out at once, for example when
  // Clans is called before Open's request is answered.
  ++listsOut_;
}

void UI_Clan::OpenClansListNext() {
  // Pages count from 1. On page 3 of 3 the test is 3 >= 4 and nothing is sent; on page 2 it is 3
  // >= 3 and page 3 is requested.
  if (clansMaxPage >= clansPage + 1) OpenClansList(clansPage + 1);
}
void UI_Clan::OpenClansListPrev() {
  // From page 2 this asks for page 1; from page 1 the result would be 0 and nothing is sent. Page
  // 0 is requested only by Open and Clans, and the answer's page field tells which page was given.
  if (clansPage - 1 > 0) OpenClansList(clansPage - 1);
}
void UI_Clan::OpenClansListFirst() { OpenClansList(1); }
void UI_Clan::OpenClansListLast() { OpenClansList(clansMaxPage); }
void UI_Clan::Clans() { OpenClansList(0); }

void UI_Clan::OpenClan(std::int64_t clanID) {
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::OPENCLAN);
  // Two 64-bit values, a constant zero and then the clan id. Their order and width are part of the
  // message, so both writes are needed.
  packet.Write(std::int64_t{0});
  packet.Write(clanID);
  SocialRequests::Send(packet);
  ++profilesOut_;
}

void UI_Clan::ClansListOpen(Data::ClansList clans) {
  if (listsOut_ <= 0) {
    Engine::Log::Warn("GETCLANS answer without a request; dropped");
    return;
  }
  // Counted off before the active check, so an answer that arrives after Close still balances its
  // request.
  --listsOut_;
  if (!_active) return;
  clansPage = clans.page;
  clansMaxPage = clans.pagesCount;
  ClearClanItems();
  if (_clansParent) {
    for (const Data::Clan& clan : clans.clans) {
      // rows_ is never reset here, so row names do not repeat when a new page replaces the old
      // one.
      auto& row = _clansParent->content().Add<UI_ClanItem>("Clan" + std::to_string(++rows_), scale_);
      row.Initialize(clan);
      clanItems_.emplace_back(&row);
    }
    _clansParent->SetVerticalNormalizedPosition(1.0f);
  }
  if (_createButton) _createButton->SetActive(MyClan() <= 0);
  const bool rows = !clans.clans.empty();
  // Page 1 of 3 enables next and last only, page 3 of 3 previous and first only. An empty list
  // disables all four, whatever the page numbers say.
  SetPaging(clans.pagesCount != clans.page && rows, clans.page != 1 && rows);
  if (_pageText) _pageText->SetText(std::to_string(clans.page) + "/" + std::to_string(clans.pagesCount));
  ShowOnly(_listPanel.get());
}

// ---- profile

void UI_Clan::ClanOpen(std::optional<Data::Clan> clan, std::optional<std::vector<Data::ClanMember>> warMembers) {
  (void)warMembers;
  if (profilesOut_ <= 0) {
    Engine::Log::Warn("OPENCLAN answer without a request; dropped");
    return;
  }
  --profilesOut_;
  if (!_active) return;
  profileClan = std::move(clan);
  // An answer without a clan leaves the current panel on screen. profileClan is now empty, so Join
  // does nothing and the create form uses its defaults.
  if (!profileClan) return;
  const Data::Clan& c = *profileClan;
  // Both are false when a clan member looks at another clan: then neither the join button nor the
  // buttons for one's own clan are shown.
  const bool noClan = MyClan() <= 0;
  const bool own = MyClan() >= 1 && MyClan() == c.id;
  if (_profileJoin) {
    _profileJoin->SetActive(noClan);
    // Disabled when the clan is full or a join is already out, so reopening a profile cannot
    // revive the button during a pending request.
    _profileJoin->SetInteractable(static_cast<std::int64_t>(c.members.size()) < Data::clanMaxMembers && !joinOut_);
  }
  for (auto* b : {&_profileLeave, &_profileEdit, &_profileWar, &_profileJoinRequests, &_profileWarHistory})
    if (*b) (*b)->SetActive(own);
  if (_profileLeave) _profileLeave->SetInteractable(!leaveOut_);

  const Language::LanguageID language = Language::Current();
  const bool persian = language == Language::LanguageID::persian;
  if (_profileName) {
    _profileName->SetText(Data::DecodeString(c.name));
    Language::ApplyDirectionAndSide(*_profileName, language);
  }
  if (_leveText) _leveText->SetText((persian ? "سطح " : "Level ") + std::to_string(c.level));
  if (_trophiesText) _trophiesText->SetText(std::to_string(c.trophies));
  if (_profileJoinType) {
    const char* text = JoinTypeText(static_cast<int>(c.joinType), persian);
    _profileJoinType->SetText(text ? text : "");
    Language::ApplyDirectionAndSide(*_profileJoinType, language);
  }
  // With 300 xp and 1200 required the bar fills to 0.25. Both values are cast to float for this,
  // as an integer division would give 0 until the level is reached.
  const std::int32_t required = Data::GetClanNexLevelRequiredXp(c.level);
  if (_xpText) _xpText->SetText(std::to_string(c.xp) + "/" + std::to_string(required));
  // Nothing to reach (level 1 needs 0): an empty bar rather than 0/0.
  if (_xpBar) _xpBar->SetFillAmount(required > 0 ? static_cast<float>(c.xp) / static_cast<float>(required) : 0.0f);
  SocialLook::PaintEmblem(profileEmblem_, c.pattern, c.patternColor, c.backgroundColor);

  if (_profileRequestsClose) _profileRequestsClose->SetInteractable(true);
  CreateMembersList(c.members, c.id);
  // The requests and history panels lie outside ShowOnly's set, so they are hidden here; a new
  // profile starts on its members.
  if (_profileRequestsPanel) _profileRequestsPanel->Hide();
  if (_profileHistoryPanel) _profileHistoryPanel->Hide();
  ShowOnly(_profilePanel.get());
}

// ---- join and leave

void UI_Clan::Join() {
  // Needs a profile on record, since its id is what gets sent. The flag stops a second click from
  // sending the request twice.
  if (!profileClan || joinOut_) return;
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::JOINCLAN);
  packet.Write(profileClan->id);
  SocialRequests::Send(packet);
  joinOut_ = true;
  if (_profileJoin) _profileJoin->SetInteractable(false);
  // Undoes both marks of the pending join, the flag and the disabled button. The member limit is
  // tested again, so a full clan stays closed to joining.
  Await(RequestsID::JOINCLAN, [this] {
    joinOut_ = false;
    if (_profileJoin && profileClan)
      _profileJoin->SetInteractable(static_cast<std::int64_t>(profileClan->members.size()) < Data::clanMaxMembers);
  });
}

// Registers restore with the player's pending answers under this request id. restore holds a raw
// this, so it runs only while the handle shows that the window still exists. Without a player
// nothing is registered.
void UI_Clan::Await(RequestsID id, std::function<void()> restore) {
  Player* player = Me();
  if (!player) return;
  Engine::Handle<UI_Clan> self(this);
  player->answers().Expect(id, [self, restore = std::move(restore)] {
    if (self) restore();
  });
}

void UI_Clan::JoinResponse(int response) {
  if (!joinOut_) {
    Engine::Log::Warn("JOINCLAN answer without a request; dropped");
    return;
  }
  joinOut_ = false;
  // The button comes back for another try, unless the answer is 1, which closes the window.
  if (response != 1 && _profileJoin && profileClan)
    _profileJoin->SetInteractable(static_cast<std::int64_t>(profileClan->members.size()) < Data::clanMaxMembers);
  switch (response) {
    case 1:
      if (Player* player = Me()) player->RushSyncRequest();
      Close();
      return;
    case 2: ShowBox("You already are in a clan."); return;
    case 3:
      ShowBox("You can only join a clan every 24 hours.", "شما فقط یک بار در هر 24 ساعت میتوانید عضو قبیله شوید.");
      return;
    case 4:
      ShowBox("You don't have minimum requirements.", "شما شرایط تعیین شده برای عضویت در این قبیله را ندارید.");
      return;
    case 5: ShowBox("Can not find the clan."); return;
    case 6: ShowBox("Clan capacity is full."); return;
    case 7: ShowBox("Clan is not accepting new members."); return;
    // Both codes report that a join request is waiting for the clan's approval, so the window
    // stays open and no sync is asked for.
    case 8:
    case 9:
      ShowBox("Request to join the clan has been sent. You have to wait for them to accept your request.",
              "درخواست عضویت ارسال شد. باید منتظر بمانید تا درخواست شما را قبول کنند.");
      return;
    default: ShowBox("Failed to join the clan."); return;
  }
}

// Only asks; the request is sent from the two-argument LeaveResponse after a yes. A player of rank
// 1 is also told that the leadership will pass on.
void UI_Clan::Leave() {
  const bool persian = Language::Is(Language::LanguageID::persian);
  const bool leader = MyRank() == 1;
  std::string text = persian ? "از قبیله خارج میشوید؟" : "Leave the clan?";
  if (leader)
    text += persian ? " رهبری قبیله به شخص دیگری واگذار میشود." : " Leadership will be transfered to somone else.";
  MessageBox::Open(
      MessageLayout::yesNo, 0.8f, true,
      [](int layout, int button) {
        if (UI_Clan* clan = UI_Clan::instanse()) clan->LeaveResponse(layout, button);
        else if (layout == ToInt(MessageLayout::yesNo)) MessageBox::Close();
      },
      std::vector<std::string>{text}, std::vector<std::string>{persian ? "بله" : "Yes", persian ? "خیر" : "No"});
}

// Handles the click in the box, while the overload with one argument handles the server's answer.
// Button 0 is yes, and it sends only if no leave request is already out. Either button closes the
// box.
void UI_Clan::LeaveResponse(int layoutIndex, int buttonIndex) {
  if (layoutIndex != ToInt(MessageLayout::yesNo)) return;
  if (buttonIndex == 0 && !leaveOut_) {
    Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::LEAVECLAN);
    SocialRequests::Send(packet);
    leaveOut_ = true;
    if (_profileLeave) _profileLeave->SetInteractable(false);
    Await(RequestsID::LEAVECLAN, [this] {
      leaveOut_ = false;
      if (_profileLeave) _profileLeave->SetInteractable(true);
    });
  }
  MessageBox::Close();
}

void UI_Clan::LeaveResponse(int response) {
  if (!leaveOut_) {
    Engine::Log::Warn("LEAVECLAN answer without a request; dropped");
    return;
  }
  leaveOut_ = false;
  // Enabled again on any answer. After a success it does no harm, because ClanOpen decides again
  // whether the button is shown at all.
  if (_profileLeave) _profileLeave->SetInteractable(true);
  if (response == 1) {
    // The clan id and rank change with the next SYNC; ask for it now.
    if (Player* player = Me()) player->RushSyncRequest();
    Close();
  } else if (response == 2) {
    ShowBox("You can not leave during war.", "نمیتوانید قبیله را در زمان جنگ ترک کنید.");
  } else {
    ShowBox("Failed to leave the clan.");
  }
}

// ---- create and edit

void UI_Clan::CreateOpen(bool edit) {
  // Set first, because RefreshCreateConfirm below and CreateConfirm later choose between edit and
  // create by it.
  editingProfile = edit;
  // Starts from an empty clan and copies just the fields that SendClan writes. A field added to
  // the form has to be added in both branches here and in SendClan.
  clanToSave = Data::Clan{};
  if (profileClan) {
    clanToSave.name = profileClan->name;
    clanToSave.minTrophies = profileClan->minTrophies;
    clanToSave.minTownhallLevel = profileClan->minTownhallLevel;
    clanToSave.pattern = profileClan->pattern;
    clanToSave.background = profileClan->background;
    clanToSave.patternColor = profileClan->patternColor;
    clanToSave.backgroundColor = profileClan->backgroundColor;
    clanToSave.joinType = profileClan->joinType;
  } else {
    clanToSave.name = "";
    clanToSave.minTrophies = 0;
    clanToSave.minTownhallLevel = 1;
    clanToSave.pattern = 0;
    clanToSave.background = 0;
    clanToSave.patternColor = "000000";
    clanToSave.backgroundColor = "FFFFFF";
    clanToSave.joinType = Data::ClanJoinType::AnyoneCanJoin;
  }
  const bool persian = Language::Is(Language::LanguageID::persian);
  if (_createTitle) {
    _createTitle->SetText(edit ? (persian ? "ویرایش قبیله" : "Edit Clan") : (persian ? "ساخت قبیله" : "Create Clan"));
  }
  if (_createCostPanel) _createCostPanel->SetActive(!edit);
  if (_createCostText) _createCostText->SetText(std::to_string(Data::clanCreatePrice));
  RefreshCreateConfirm();
  if (_createName) {
    // The draft holds the name encoded and the field shows it decoded. CreateConfirm reads the
    // field, so typing does not change clanToSave.name.
    _createName->SetText(Data::DecodeString(clanToSave.name));
    Language::ApplyDirection(_createName->textComponent(), Language::Current());
  }
  RefreshCreateTexts();
  ShowOnly(_createPanel.get());
}

// Editing depends on the player's rank, creating on gold. A pending request of the same kind
// disables the button in both cases. Without a player the gold counts as too little, and the cost
// turns red.
void UI_Clan::RefreshCreateConfirm() {
  if (!_createConfirm) return;
  if (editingProfile) {
    _createConfirm->SetInteractable(!editOut_ && Data::RankHasPermission(Data::clanRanksWithEditPermission, MyRank()));
    return;
  }
  const bool enough = Me() && Me()->gold() >= Data::clanCreatePrice;
  _createConfirm->SetInteractable(!createOut_ && enough);
  if (_createCostText) _createCostText->SetColor(enough ? kWhite : kRed);
}

void UI_Clan::RefreshCreateTexts() {
  if (_createTrophiesText) _createTrophiesText->SetText(std::to_string(clanToSave.minTrophies));
  if (_createHallText) _createHallText->SetText(std::to_string(clanToSave.minTownhallLevel));
  // Repaints the whole emblem, so the pattern buttons need no separate preview step.
  SocialLook::PaintEmblem(createEmblem_, clanToSave.pattern, clanToSave.patternColor, clanToSave.backgroundColor);
  UpdateCreateJoinType();
}

void UI_Clan::UpdateCreateJoinType() {
  if (!_createJoinText) return;
  if (const char* text =
          JoinTypeText(static_cast<int>(clanToSave.joinType), Language::Is(Language::LanguageID::persian))) {
    _createJoinText->SetText(text);
    Language::ApplyDirection(*_createJoinText, Language::Current());
  }
}

// Cycles through -1, 0 and 1, that is closed, open to anyone and request only. From 1 the next
// value would be 2 and becomes -1; CreateJoinPrev turns -2 into 1 in the same way.
void UI_Clan::CreateJoinNext() {
  int v = static_cast<int>(clanToSave.joinType) + 1;
  if (v > 1) v = -1;
  clanToSave.joinType = static_cast<Data::ClanJoinType>(v);
  UpdateCreateJoinType();
}
void UI_Clan::CreateJoinPrev() {
  int v = static_cast<int>(clanToSave.joinType) - 1;
  if (v < -1) v = 1;
  clanToSave.joinType = static_cast<Data::ClanJoinType>(v);
  UpdateCreateJoinType();
}
// Moves in steps of 100 from 0 to 5500 and wraps: 5500 goes to 5600 and then to 0, while a step
// back from 0 gives -100 and then 5500.
void UI_Clan::CreateTrophiesNext() {
  clanToSave.minTrophies += 100;
  if (clanToSave.minTrophies > 5500) clanToSave.minTrophies = 0;
  RefreshCreateTexts();
}
void UI_Clan::CreateTrophiesPrev() {
  clanToSave.minTrophies -= 100;
  if (clanToSave.minTrophies < 0) clanToSave.minTrophies = 5500;
  RefreshCreateTexts();
}
// The range is 1 to 15, and 0 is not a level here: 15 wraps to 1, and a step back from 1 reaches 0
// and becomes 15.
void UI_Clan::CreateHallNext() {
  clanToSave.minTownhallLevel += 1;
  if (clanToSave.minTownhallLevel > 15) clanToSave.minTownhallLevel = 1;
  RefreshCreateTexts();
}
void UI_Clan::CreateHallPrev() {
  clanToSave.minTownhallLevel -= 1;
  if (clanToSave.minTownhallLevel <= 0) clanToSave.minTownhallLevel = 15;
  RefreshCreateTexts();
}
// The value is an index into patterns, which Awake fills. With 8 patterns, 7 goes to 8 and wraps
// to 0; going back from 0 gives 7.
void UI_Clan::CreatePatternNext() {
  clanToSave.pattern += 1;
  if (clanToSave.pattern >= static_cast<int>(patterns.size())) clanToSave.pattern = 0;
  RefreshCreateTexts();
}
void UI_Clan::CreatePatternPrev() {
  clanToSave.pattern -= 1;
  if (clanToSave.pattern < 0) clanToSave.pattern = static_cast<int>(patterns.size()) - 1;
  RefreshCreateTexts();
}

void UI_Clan::CreateConfirm() {
  // Trimmed first, so spaces at the ends do not count towards the minimum. The length is taken
  // with CodePoints and not size(), because a Persian letter takes two bytes in UTF-8 and a short
  // name would pass.
  const std::string name = SocialText::Trim(_createName ? _createName->text() : std::string());
  if (!name.empty() && SocialText::CodePoints(name) >= static_cast<std::size_t>(Data::clanNameMinLength)) {
    // Each kind of request has its own flag, so a pending edit does not block a create.
    if (editingProfile ? editOut_ : createOut_) return;
    SendClan(editingProfile ? RequestsID::EDITCLAN : RequestsID::CREATECLAN, name);
    (editingProfile ? editOut_ : createOut_) = true;
    if (_createConfirm) _createConfirm->SetInteractable(false);
    // Copied for the callback, because CreateOpen may change editingProfile before it runs, and
    // the wrong flag would then be cleared.
    const bool edit = editingProfile;
    Await(edit ? RequestsID::EDITCLAN : RequestsID::CREATECLAN, [this, edit] {
      (edit ? editOut_ : createOut_) = false;
      RefreshCreateConfirm();
    });
    return;
  }
  const std::string n = std::to_string(Data::clanNameMinLength);
  ShowBox("Clan name should not be less than " + n + " characters.", "اسم قبیله نباید کمتر از " + n + " کاراکتر باشد.");
}

// Create and edit share one layout, and the order and width of the writes are part of it. The name
// comes from the caller and is encoded here; the other values come from the draft.
void UI_Clan::SendClan(RequestsID id, const std::string& name) {
  Sarnelle::Packet packet = RequestOutbox::Begin(id);
  packet.Write(Data::EncodeString(name));
  packet.Write(clanToSave.minTrophies);
  packet.Write(clanToSave.minTownhallLevel);
  packet.Write(clanToSave.pattern);
  packet.Write(clanToSave.background);
  packet.Write(clanToSave.patternColor);
  packet.Write(clanToSave.backgroundColor);
  packet.Write(static_cast<std::int32_t>(clanToSave.joinType));
  SocialRequests::Send(packet);
}

// Goes back by asking afresh for the list or the player's clan. The draft needs no clearing, as
// CreateOpen overwrites it.
void UI_Clan::CreateCancel() { Open(); }

void UI_Clan::CreateResponse(int response) {
  if (!createOut_) {
    Engine::Log::Warn("CREATECLAN answer without a request; dropped");
    return;
  }
  // Cleared before the refresh, which reads this flag and would otherwise leave the confirm button
  // disabled.
  createOut_ = false;
  if (response != 1) RefreshCreateConfirm();
  switch (response) {
    case 1:
      if (Player* player = Me()) player->RushSyncRequest();
      Close();
      return;
    case 2: ShowBox("You already are in a clan."); return;
    case 3:
      ShowBox("You can only join a clan every 24 hours.", "شما فقط یک بار در هر 24 ساعت میتوانید عضو قبیله شوید.");
      return;
    case 4: ShowBox("You don't have enough resources.", "منابع کافی ندارید."); return;
    default: ShowBox("Failed to create the clan.", "ایجاد قبیله با خطا مواجه شد."); return;
  }
}

void UI_Clan::EditResponse(int response) {
  if (!editOut_) {
    Engine::Log::Warn("EDITCLAN answer without a request; dropped");
    return;
  }
  editOut_ = false;
  // After a refusal the draft and the form stay as they are, so the player can change something
  // and confirm again.
  if (response != 1) RefreshCreateConfirm();
  if (response == 1) {
    if (Player* player = Me()) player->RushSyncRequest();
    Close();
  } else if (response == 2) {
    ShowBox("You don't have permission to edit the clan.", "شما اجازه ویرایش مشخصات قبیله را ندارید.");
  } else {
    ShowBox("Failed to edit the clan.");
  }
}

// ---- emblem colours

void UI_Clan::ChangeBackgroundColor() {
  UI_ColorPicker* picker = UI_ColorPicker::instanse();
  if (!picker || !createEmblem_.background) return;
  // The picker starts from the colour now on the emblem. Its callback looks the window up again
  // instead of holding this, so a late choice does nothing once the window is gone.
  picker->Open(createEmblem_.background->color(), [](bool result, Engine::Color color) {
    if (UI_Clan* clan = UI_Clan::instanse()) clan->ChangeBackgroundColorResponse(result, color);
  });
}

void UI_Clan::ChangePatternColor() {
  UI_ColorPicker* picker = UI_ColorPicker::instanse();
  if (!picker || !createEmblem_.icon) return;
  picker->Open(createEmblem_.icon->color(), [](bool result, Engine::Color color) {
    if (UI_Clan* clan = UI_Clan::instanse()) clan->ChangePatternColorResponse(result, color);
  });
}

// A false result leaves draft and preview as they were. Alpha is forced to 255 before the hex text
// is made, so the saved colour and the preview are both opaque.
void UI_Clan::ChangeBackgroundColorResponse(bool result, Engine::Color color) {
  if (!result) return;
  color.a = 255;
  clanToSave.backgroundColor = Tools::ColorToHex(color);
  if (createEmblem_.background) createEmblem_.background->SetColor(color);
}

void UI_Clan::ChangePatternColorResponse(bool result, Engine::Color color) {
  if (!result) return;
  color.a = 255;
  clanToSave.patternColor = Tools::ColorToHex(color);
  // Painted directly, so the preview changes at once without rebuilding the other form texts.
  if (createEmblem_.icon) createEmblem_.icon->SetColor(color);
}
