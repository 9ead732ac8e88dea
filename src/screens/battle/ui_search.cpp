/*
 * Builds the opponent search window and carries a search from the button press to a battle or back
 * to the base. SetStatus opens the window through Check, which prices the search and enables or
 * locks the button. Find hides the HUD elements, sends the request and raises pending_, which
 * FindResponded, the expectation callback and Close bring down again. FindResponded then either
 * hands the opponent to the attack screen or has that screen report that there is none. Since Find
 * also serves the battle screen, a request can be out while _active is false.
 */
#include "screens/battle/ui_search.h"

#include <string>
#include <utility>

#include "data/formulas.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "screens/battle/ui_scout_look.h"
#include "screens/battle/ui_scout_requests.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"

UI_Search* UI_Search::instanse() { return Shell::scene().screens.Get<UI_Search>(); }

namespace {

using Engine::HAlign;
using Engine::Vec2;
using L = Language::LanguageID;

constexpr Engine::Color kAffordable{255, 255, 255, 255};
constexpr Engine::Color kTooDear{255, 0, 0, 255};

// The HUD, asked quietly: without one the window stands alone.
Seams::Home* Hud() { return Shell::scene().screens.Peek<Seams::Home>(); }

}  // namespace

ScoutSeams::Attack* UI_Search::AttackScreen() { return Shell::scene().screens.Get<ScoutSeams::Attack>(); }

UI_Search::UI_Search(Engine::Widget& layer) : layer_(layer) {}

UI_Search::~UI_Search() {
  // Repeats removals that OnDestroy makes, so the roles registered in Awake do not outlive the
  // object if that hook has not run.
  Shell::scene().screens.Remove<UI_Search>(*this);
  Shell::scene().screens.Remove<Seams::SearchOpener>(*this);
  Shell::scene().screens.Remove<BattleSeams::Search>(*this);
}

void UI_Search::Awake() {
  Shell::scene().screens.Put<UI_Search>(*this);
  Shell::scene().screens.Put<Seams::SearchOpener>(*this);
  Shell::scene().screens.Put<BattleSeams::Search>(*this);
  // Without a layer the widget handles stay empty, which is why later uses test them before
  // touching a widget.
  if (Engine::Widget* layer = layer_.get()) {
    Build(*layer);
  } else {
    Engine::Log::Error("UI_Search: no layer to build on");
  }
  if (Engine::Widget* root = _elements.get()) root->Hide();
}

void UI_Search::Build(Engine::Widget& layer) {
  const float s = PanelStyle::ScaleFor(app().ui().screenSize());
  auto& root = layer.Add<Engine::Widget>("UI_Search");
  root.Stretch();
  auto& dim = root.Add<Engine::Image>("Dim");
  dim.Stretch();
  dim.SetColor(ScoutLook::kDim);
  // The dimmer covers the whole layer and takes the pointer hits, so clicks beside the window do
  // not reach what lies behind it.
  dim.SetRaycastTarget(true);

  const Vec2 size{540.0f, 310.0f};
  auto& window = ScoutLook::AddPanel(root, "Window", PanelStyle::kPanel, 18.0f * s);
  window.Place({0.5f, 0.5f}, {0.0f, 0.0f}, size * s);
  auto& edge = window.Add<Engine::Image>("Edge");
  ScoutLook::PlaceTopLeft(edge, Vec2{100.0f, 80.0f} * s, Vec2{size.x - 200.0f, 3.0f} * s);
  edge.SetSprite(Engine::MakeBox(PanelStyle::kPanelEdge, 1.5f * s));

  auto& title = ScoutLook::AddText(window, "Title", "Find an Opponent", 34.0f, s, HAlign::Center, PanelStyle::kAccent);
  ScoutLook::PlaceTopLeft(title, Vec2{60.0f, 22.0f} * s, Vec2{size.x - 120.0f, 48.0f} * s);
  ScoutLook::Translate(title, {{L::persian, "یافتن حریف"}, {L::chinese, "寻找对手"}});

  auto& close = ScoutLook::AddButton(window, "Close", "X", ScoutLook::kDanger, {52.0f, 52.0f}, s, 26.0f);
  close.Place({1.0f, 0.0f}, Vec2{-36.0f, 36.0f} * s, Vec2{52.0f, 52.0f} * s);
  close.AddListener([this] { Close(); });
  _closeButton = &close;

  auto& caption =
      ScoutLook::AddText(window, "CostCaption", "Search cost", 22.0f, s, HAlign::Center, PanelStyle::kMuted);
  ScoutLook::PlaceTopLeft(caption, Vec2{0.0f, 94.0f} * s, Vec2{size.x, 30.0f} * s);
  ScoutLook::Translate(caption, {{L::persian, "هزینه جستجو"}, {L::chinese, "搜索费用"}});

  auto& costRow = window.Add<Engine::Widget>("Cost");
  // Centres the 200-wide row in the 540-wide window: 540 x 0.5 - 100 = 170 on the left, and 170
  // remains on the right. Inside, the icon ends at 52 and the text runs from 66 to 200.
  ScoutLook::PlaceTopLeft(costRow, Vec2{size.x * 0.5f - 100.0f, 130.0f} * s, Vec2{200.0f, 56.0f} * s);
  auto& goldIcon = costRow.Add<Engine::Image>("GoldIcon");
  ScoutLook::PlaceTopLeft(goldIcon, Vec2{0.0f, 2.0f} * s, Vec2{52.0f, 52.0f} * s);
  goldIcon.SetSprite(Engine::MakeLetterTile(PanelStyle::kGold, "G", {60, 40, 10, 255}));
  auto& cost = ScoutLook::AddText(costRow, "CostText", "0", 38.0f, s, HAlign::Left, kAffordable);
  ScoutLook::PlaceTopLeft(cost, Vec2{66.0f, 0.0f} * s, Vec2{134.0f, 56.0f} * s);
  _costText = &cost;

  auto& find = ScoutLook::AddButton(window, "Find", "Find a Match", PanelStyle::kGo, {300.0f, 70.0f}, s, 30.0f);
  find.Place({0.5f, 1.0f}, Vec2{0.0f, -28.0f} * s, Vec2{300.0f, 70.0f} * s);
  ScoutLook::Translate(find, {{L::persian, "جستجوی حریف"}, {L::chinese, "搜索对手"}});
  find.AddListener([this] { Find(); });
  _findButton = &find;

  _elements = &root;
}

void UI_Search::Start() { Shell::scene().screens.Put<Seams::SearchScreen>(*this); }

void UI_Search::OnDestroy() {
  Shell::scene().screens.Remove<Seams::SearchScreen>(*this);
  // The widgets hang under the layer, not under this object, so they have to be destroyed
  // explicitly.
  if (Engine::Widget* root = _elements.get()) root->Destroy();
  Shell::scene().screens.Remove<UI_Search>(*this);
  Shell::scene().screens.Remove<Seams::SearchOpener>(*this);
  Shell::scene().screens.Remove<BattleSeams::Search>(*this);
}

// Takes the level from the first town hall and stops there. Without a player or a town hall the
// price is that of level 1.
std::int32_t UI_Search::SearchCost() {
  std::int32_t level = 1;
  if (const Player* player = Player::instanse()) {
    for (const Data::Building& b : player->data.buildings) {
      if (b.id == Data::BuildingID::townhall) {
        level = b.level;
        break;
      }
    }
  }
  return Data::GetBattleSearchCost(level);
}

void UI_Search::HomeElements(bool shown) {
  if (Seams::Home* home = Hud()) home->ShowElements(shown);
}

void UI_Search::SetStatus(bool status) {
  if (status) {
    // Forgets the previous opponent, so a freshly opened window may be given the same one again.
    lastTarget = 0;
    Check();
  }
  _active = status;
  if (Engine::Widget* root = _elements.get()) {
    root->SetActive(status);
    if (status) root->BringToFront();
  }
}

void UI_Search::Check() {
  const std::int32_t cost = SearchCost();
  const Player* player = Player::instanse();
  // Exactly enough gold suffices: 500 gold pays a cost of 500. Without a player the search counts
  // as too dear and the button is locked.
  const bool affordable = player && player->gold() >= cost;
  if (Engine::Text* text = _costText.get()) {
    text->SetText(std::to_string(cost));
    text->SetColor(affordable ? kAffordable : kTooDear);
  }
  if (Engine::Button* button = _findButton.get()) button->SetInteractable(affordable);
}

void UI_Search::Find() {
  HomeElements(false);
  SoundManager::Click();
  // Locked until the next Check, so a second press cannot send another request while this one is
  // out.
  if (Engine::Button* button = _findButton.get()) button->SetInteractable(false);
  ScoutRequests::Find();
  ++pending_;
  // A server that never answers leaves a box and the button back, not a
  // window waiting for ever.
  if (Player* player = Player::instanse()) {
    // The callback may run after this window is gone; the handle then tests false, where a raw
    // pointer would dangle.
    Engine::Handle<UI_Search> self(this);
    player->answers().Expect(RequestsID::BATTLEFIND, [self] {
      if (!self) return;
      if (self->pending_ > 0) --self->pending_;
      // After a search started from the battle screen this window is inactive, so only the count
      // drops and the HUD elements stay hidden.
      if (self->_active) {
        self->HomeElements(true);
        self->Check();
      }
    });
  }
}

void UI_Search::FindResponded(std::int64_t target, std::optional<Data::OpponentData> opponent) {
  if (pending_ <= 0) {
    Engine::Log::Warn("BATTLEFIND answer without a search; dropped");
    return;
  }
  --pending_;

  // The battle screen needs the opponent's record and base; an answer that
  // names an opponent without them counts as no opponent.
  const bool complete = opponent && opponent->data && opponent->buildings;
  // A target of 0 or less is the ordinary answer for no opponent and is not logged as an error.
  if (target > 0 && opponent && !complete)
    Engine::Log::Error("BATTLEFIND answer names opponent {} without its base", target);

  // An opponent equal to the last one counts as none found. With lastTarget 7, an answer of 7
  // falls through to NoTarget, while 9 goes on to Display.
  if (target > 0 && complete && target != lastTarget) {
    // Hidden before Display is tried, so a refusal leads to the base and not back to this window.
    _active = false;
    if (Engine::Widget* root = _elements.get()) root->Hide();
    ScoutSeams::Attack* attack = AttackScreen();
    // The target is remembered only once Display accepts it, so a refused opponent can be offered
    // again.
    if (attack && attack->Display(*opponent->data, *opponent->buildings, target, Data::BattleType::normal))
      lastTarget = target;
    else HomeStatusShown();
    return;
  }

  HomeElements(true);
  if (ScoutSeams::Attack* attack = AttackScreen()) attack->NoTarget();
  Engine::Log::Info("No target found.");
}

void UI_Search::Close() {
  SoundManager::Click();
  // Zeroing the count makes FindResponded drop an answer that arrives after closing. The
  // expectation is withdrawn only if a request was out.
  if (std::exchange(pending_, 0) > 0)
    if (Player* player = Player::instanse()) player->answers().Forget(RequestsID::BATTLEFIND);
  _active = false;
  if (Engine::Widget* root = _elements.get()) root->Hide();
  HomeStatusShown();
}

void UI_Search::HomeStatusShown() {
  if (Seams::Home* home = Hud()) home->SetStatus(true);
  else if (Player* player = Player::instanse()) player->RushSyncRequest();
}
