/*
 * Shows the ranking page by page: Open and the paging buttons send a page number, and OpenResponse
 * turns the answer into rows, page text and button states. The page and page count that the
 * buttons work from are taken from the last answer shown, not from the last request. pending_
 * counts the requests still unanswered and _active tells whether the window is open; an answer is
 * shown only if both allow it.
 */
#include "screens/social/ui_players_ranking.h"

#include "data/text.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "net/packet.h"
#include "screens/social/social_look.h"
#include "screens/social/social_requests.h"
#include "shell/player.h"
#include "shell/requests_id.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/request_outbox.h"

UI_PlayersRanking* UI_PlayersRanking::instanse() { return Shell::scene().screens.Get<UI_PlayersRanking>(); }

namespace {

using Engine::HAlign;
using Engine::Vec2;
using L = Language::LanguageID;

}  // namespace

// ---- row

UI_PlayerRank::UI_PlayerRank(float s) {
  // The columns are anchored to the row's edges, so they follow whatever width the list gives the
  // row; the zero width in SetSize is not the width they are laid out for.
  SetSprite(Engine::MakeBox(SocialLook::kRow, 8.0f * s));
  SetSize({0.0f, 54.0f * s});
  auto& rank = SocialLook::AddText(*this, "Rank", "", 24.0f, s, HAlign::Center, PanelStyle::kAccent);
  rank.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
  rank.SetPivot({0.0f, 0.5f});
  rank.SetPosition({8.0f * s, 0.0f});
  // With anchors spanning the row's height, a height of 0 means as high as the row.
  rank.SetSize({70.0f * s, 0.0f});
  // The column starts on the reading side, as its header does.
  auto& name = SocialLook::AddText(*this, "Name", "", 24.0f, s,
                                   Language::IsRTL(Language::Current()) ? HAlign::Right : HAlign::Left);
  name.SetOverflow(Engine::Overflow::Ellipsis);
  name.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  name.SetPivot({0.0f, 0.5f});
  name.SetPosition({90.0f * s, 0.0f});
  // The anchors span the row, so this width is the row's width less 330 units. In a row 724 wide
  // the name takes 394, from 90 to 484, which is where the level column begins.
  name.SetSize({-330.0f * s, 0.0f});
  auto& level = SocialLook::AddText(*this, "Level", "", 22.0f, s, HAlign::Center, PanelStyle::kXp);
  level.SetAnchors({1.0f, 0.0f}, {1.0f, 1.0f});
  level.SetPivot({1.0f, 0.5f});
  // The level column covers 240 to 170 units from the right edge. The trophies cover 154 to 14,
  // which leaves a gap of 16 between the two.
  level.SetPosition({-170.0f * s, 0.0f});
  level.SetSize({70.0f * s, 0.0f});
  auto& trophies = SocialLook::AddText(*this, "Trophies", "", 24.0f, s, HAlign::Right, PanelStyle::kGold);
  trophies.SetAnchors({1.0f, 0.0f}, {1.0f, 1.0f});
  trophies.SetPivot({1.0f, 0.5f});
  trophies.SetPosition({-14.0f * s, 0.0f});
  trophies.SetSize({140.0f * s, 0.0f});
  _rankText = &rank;
  _nameText = &name;
  _levelText = &level;
  _trophiesText = &trophies;
}

void UI_PlayerRank::Initialize(const Data::PlayerRank& player) {
  _clan = player;
  _levelText->SetText(std::to_string(player.level));
  _trophiesText->SetText(std::to_string(player.trophies));
  _rankText->SetText(std::to_string(player.rank));
  // The name is held encoded in the record and must be decoded before display; data() still
  // returns the record as it came.
  _nameText->SetText(Data::DecodeString(player.name));
  Language::ApplyDirection(*_nameText, Language::Current());
}

// ---- window

UI_PlayersRanking::UI_PlayersRanking(Engine::Widget& layer) : layer_(layer) {}

UI_PlayersRanking::~UI_PlayersRanking() {
  Shell::scene().screens.Remove<UI_PlayersRanking>(*this);
  Shell::scene().screens.Remove<Seams::RankingOpener>(*this);
}

void UI_PlayersRanking::Awake() {
  // Registered under two types: its own for instanse(), and the opener role for callers that know
  // only that interface. Both happen before the layer test, so the window can be found even if it
  // has no widgets.
  Shell::scene().screens.Put<UI_PlayersRanking>(*this);
  Shell::scene().screens.Put<Seams::RankingOpener>(*this);
  Engine::Widget* layer = layer_.get();
  if (!layer) {
    Engine::Log::Error("UI_PlayersRanking: no layer to build on");
    return;
  }
  const float s = scale_ = PanelStyle::ScaleFor(app().ui().screenSize());
  auto& root = layer->Add<Engine::Widget>("UI_PlayersRanking");
  root.Stretch();
  auto& dim = root.Add<Engine::Image>("Dim");
  dim.Stretch();
  dim.SetColor(SocialLook::kDim);
  dim.SetRaycastTarget(true);

  auto& window = SocialLook::AddPanel(root, "Window", PanelStyle::kPanel, 18.0f * s);
  window.Place({0.5f, 0.5f}, {0.0f, 0.0f}, Vec2{780.0f, 640.0f} * s);
  auto& title = SocialLook::AddText(window, "Title", "Players Ranking", 34.0f, s, HAlign::Center, PanelStyle::kAccent);
  SocialLook::PlaceTopLeft(title, Vec2{0.0f, 14.0f} * s, Vec2{780.0f, 48.0f} * s);
  SocialLook::Translate(title, {{L::persian, "رتبه بندی بازیکنان"}, {L::chinese, "玩家排行榜"}});

  auto& close = SocialLook::AddButton(window, "Close", "X", SocialLook::kDanger, {52.0f, 52.0f}, s, 26.0f);
  close.Place({1.0f, 0.0f}, Vec2{-14.0f, 14.0f} * s, Vec2{52.0f, 52.0f} * s);
  close.AddListener([this] { Close(); });
  _closeButton = &close;

  auto& header = window.Add<Engine::Widget>("Header");
  // The header has the same left edge (24) and width (732) as the list below, so column positions
  // can be worked out in the list's units. Change both together.
  SocialLook::PlaceTopLeft(header, Vec2{24.0f, 70.0f} * s, Vec2{732.0f, 30.0f} * s);
  auto& hRank = SocialLook::AddText(header, "Rank", "#", 20.0f, s, HAlign::Center, PanelStyle::kMuted);
  SocialLook::PlaceTopLeft(hRank, Vec2{8.0f, 0.0f} * s, Vec2{70.0f, 30.0f} * s);
  auto& hName = SocialLook::AddText(header, "Name", "Name", 20.0f, s, HAlign::Left, PanelStyle::kMuted);
  // As wide as the rows' name column (their width less 330), so that both
  // sides line up.
  SocialLook::PlaceTopLeft(hName, Vec2{94.0f, 0.0f} * s, Vec2{732.0f - 8.0f - 330.0f, 30.0f} * s);
  SocialLook::Translate(hName, {{L::persian, "نام"}, {L::chinese, "名字"}});
  auto& hLevel = SocialLook::AddText(header, "Level", "Level", 20.0f, s, HAlign::Center, PanelStyle::kMuted);
  // Wider than the rows' level column but on the same centre: 478 plus half of 90 is 523, and the
  // column starts at 4 + 484 = 488, plus half of 70, again 523.
  SocialLook::PlaceTopLeft(hLevel, Vec2{732.0f - 14.0f - 240.0f, 0.0f} * s, Vec2{90.0f, 30.0f} * s);
  SocialLook::Translate(hLevel, {{L::persian, "سطح"}, {L::chinese, "等级"}});
  auto& hTrophies = SocialLook::AddText(header, "Trophies", "Trophies", 20.0f, s, HAlign::Right, PanelStyle::kMuted);
  // The rows stand 4 units inside the list (its padding): so does the column.
  SocialLook::PlaceTopLeft(hTrophies, Vec2{732.0f - 4.0f - 14.0f - 140.0f, 0.0f} * s, Vec2{140.0f, 30.0f} * s);
  SocialLook::Translate(hTrophies, {{L::persian, "جام"}, {L::chinese, "奖杯"}});
  // A header stands over its column: names start on the reading side, the
  // trophies keep the right in every language.
  hName.SetAlignment(Language::IsRTL(Language::Current()) ? HAlign::Right : HAlign::Left);
  hTrophies.SetAlignment(HAlign::Right);

  auto& list = SocialLook::AddList(window, "Players", 6.0f * s);
  SocialLook::PlaceTopLeft(list, Vec2{24.0f, 104.0f} * s, Vec2{732.0f, 440.0f} * s);
  _playersParent = &list;

  auto& paging = window.Add<Engine::Widget>("Paging");
  paging.Place({0.5f, 1.0f}, Vec2{0.0f, -16.0f} * s, Vec2{560.0f, 60.0f} * s);
  // The listener outlives this lambda's call, so it captures the member pointer by value. The x
  // positions fill the 560 units of the bar: two buttons up to 190, the page text up to 370, then
  // two more buttons.
  auto pageButton = [&](const char* name, const char* label, float x, void (UI_PlayersRanking::*fn)()) {
    auto& b = SocialLook::AddButton(paging, name, label, PanelStyle::kNeutral, {90.0f, 56.0f}, s, 26.0f);
    SocialLook::PlaceTopLeft(b, Vec2{x, 2.0f} * s, Vec2{90.0f, 56.0f} * s);
    b.AddListener([this, fn] { (this->*fn)(); });
    return Engine::Handle<Engine::Button>(&b);
  };
  _firstButton = pageButton("First", "<<", 0.0f, &UI_PlayersRanking::OpenClansListFirst);
  _prevButton = pageButton("Prev", "<", 100.0f, &UI_PlayersRanking::OpenClansListPrev);
  _nextButton = pageButton("Next", ">", 370.0f, &UI_PlayersRanking::OpenClansListNext);
  _lastButton = pageButton("Last", ">>", 470.0f, &UI_PlayersRanking::OpenClansListLast);
  auto& page = SocialLook::AddText(paging, "Page", "1/1", 28.0f, s, HAlign::Center);
  SocialLook::PlaceTopLeft(page, Vec2{190.0f, 2.0f} * s, Vec2{180.0f, 56.0f} * s);
  _pageText = &page;

  SetPaging(false, false);
  root.Hide();
  _elements = &root;
}

void UI_PlayersRanking::Start() { Shell::scene().screens.Put<Seams::PlayersRankingScreen>(*this); }

void UI_PlayersRanking::OnDestroy() {
  // Gives up the role that receives answers before the widgets go, so no answer is routed here
  // while they are being destroyed.
  Shell::scene().screens.Remove<Seams::PlayersRankingScreen>(*this);
  if (Engine::Widget* root = _elements.get()) root->Destroy();
  Shell::scene().screens.Remove<UI_PlayersRanking>(*this);
  Shell::scene().screens.Remove<Seams::RankingOpener>(*this);
}

// Next and last share one state, previous and first the other, since each pair makes sense under
// the same condition.
void UI_PlayersRanking::SetPaging(bool next, bool prev) {
  if (_nextButton) _nextButton->SetInteractable(next);
  if (_lastButton) _lastButton->SetInteractable(next);
  if (_prevButton) _prevButton->SetInteractable(prev);
  if (_firstButton) _firstButton->SetInteractable(prev);
}

void UI_PlayersRanking::Open() {
  // Rows of an earlier visit are removed at once, so the window opens empty and not with old
  // places while the answer is awaited.
  ClearItems();
  OpenClansList(0);
  _active = true;
  if (_elements) {
    _elements->Show();
    _elements->BringToFront();
  }
}

void UI_PlayersRanking::Close() {
  SoundManager::Click();
  _active = false;
  if (_elements) _elements->Hide();
}

void UI_PlayersRanking::ClearItems() {
  for (auto& item : items_)
    if (item) item->Destroy();
  items_.clear();
}

void UI_PlayersRanking::OpenClansList(int page) {
  // Turned off before sending, so that the buttons can't ask for another page until an answer sets
  // them again.
  SetPaging(false, false);
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::PLAYERSRANK);
  // The cast fixes the page number at 32 bits in the packet.
  packet.Write(static_cast<std::int32_t>(page));
  SocialRequests::Send(packet);
  ++pending_;
}

void UI_PlayersRanking::OpenClansListNext() {
  // On page 3 of 3 the test is 3 >= 4, and nothing is sent.
  if (clansMaxPage >= clansPage + 1) OpenClansList(clansPage + 1);
}
void UI_PlayersRanking::OpenClansListPrev() {
  // Page 2 leads to page 1; on page 1 the result would be 0, and nothing is sent.
  if (clansPage - 1 > 0) OpenClansList(clansPage - 1);
}
void UI_PlayersRanking::OpenClansListFirst() { OpenClansList(1); }
// Uses the page count of the last answer shown, which is 1 until there has been one.
void UI_PlayersRanking::OpenClansListLast() { OpenClansList(clansMaxPage); }

void UI_PlayersRanking::OpenResponse(Data::PlayersRanking players) {
  if (pending_ <= 0) {
    Engine::Log::Warn("PLAYERSRANK answer without a request; dropped");
    return;
  }
  // Counted down even when the window has been closed meanwhile, so the count keeps matching the
  // requests. After Open, Close and then the answer, it goes from 1 to 0 and no row is built.
  --pending_;
  if (!_active) return;
  clansPage = players.page;
  clansMaxPage = players.pagesCount;
  ClearItems();
  if (_playersParent) {
    for (const Data::PlayerRank& rank : players.players) {
      // Rows are numbered from Row0 on each page, because ClearItems has just emptied items_.
      auto& row = _playersParent->content().Add<UI_PlayerRank>("Row" + std::to_string(items_.size()), scale_);
      row.Initialize(rank);
      items_.emplace_back(&row);
    }
  }
  const bool rows = !players.players.empty();
  // Forward is off on the last page and back is off on the first: page 2 of 5 allows both, 5 of 5
  // only back, 1 of 1 neither. A page without rows turns all four off.
  SetPaging(players.pagesCount != players.page && rows, players.page != 1 && rows);
  if (_pageText) _pageText->SetText(std::to_string(players.page) + "/" + std::to_string(players.pagesCount));
  // Set again for each page, so a new one does not start at the scroll position left by the one
  // before.
  if (_playersParent) _playersParent->SetVerticalNormalizedPosition(1.0f);
}
