/*
 * Shows the player's battle log as a window of rows and passes a requested replay on to the scout
 * screen. Open sends the list request and OpenResponse turns its answer into rows; a row's reply
 * request leads to PlayReply, which closes the log and opens the replay. Two counters,
 * pendingLists_ and pendingReplays_, tie answers to requests: an answer that arrives while its
 * counter is zero is logged and dropped. Awake must have built the widgets before rows can be
 * made.
 */
#include "screens/battle/ui_battle_reports.h"

#include <cassert>
#include <string>
#include <utility>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "screens/battle/ui_scout_look.h"
#include "screens/battle/ui_scout_requests.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "world/building.h"

UI_BattleReports* UI_BattleReports::instanse() { return Shell::scene().screens.Get<UI_BattleReports>(); }

namespace {

using Engine::HAlign;
using Engine::Vec2;
using L = Language::LanguageID;

}  // namespace

UI_BattleReports::UI_BattleReports(Engine::Widget& layer) : layer_(layer) {}

UI_BattleReports::~UI_BattleReports() {
  Shell::scene().screens.Remove<UI_BattleReports>(*this);
  Shell::scene().screens.Remove<Seams::BattleReportsOpener>(*this);
}

void UI_BattleReports::Awake() {
  Shell::scene().screens.Put<UI_BattleReports>(*this);
  Shell::scene().screens.Put<Seams::BattleReportsOpener>(*this);
  if (Engine::Widget* layer = layer_.get()) {
    Build(*layer);
  } else {
    // Without a layer the widget handles stay empty, which is why later methods test them before
    // use.
    Engine::Log::Error("UI_BattleReports: no layer to build on");
  }
  if (Engine::Widget* root = _elements.get()) root->Hide();
}

void UI_BattleReports::Build(Engine::Widget& layer) {
  // The scale is kept because NewRow needs it long after the window is built.
  const float s = scale_ = PanelStyle::ScaleFor(app().ui().screenSize());
  auto& root = layer.Add<Engine::Widget>("UI_BattleReports");
  root.Stretch();
  auto& dim = root.Add<Engine::Image>("Dim");
  dim.Stretch();
  dim.SetColor(ScoutLook::kDim);
  dim.SetRaycastTarget(true);

  const Vec2 size{820.0f, 640.0f};
  auto& window = ScoutLook::AddPanel(root, "Window", PanelStyle::kPanel, 18.0f * s);
  window.Place({0.5f, 0.5f}, {0.0f, 0.0f}, size * s);
  auto& title = ScoutLook::AddText(window, "Title", "Battle Log", 34.0f, s, HAlign::Center, PanelStyle::kAccent);
  ScoutLook::PlaceTopLeft(title, Vec2{60.0f, 14.0f} * s, Vec2{size.x - 120.0f, 48.0f} * s);
  ScoutLook::Translate(title, {{L::persian, "گزارش نبردها"}, {L::chinese, "战斗记录"}});

  auto& close = ScoutLook::AddButton(window, "Close", "X", ScoutLook::kDanger, {52.0f, 52.0f}, s, 26.0f);
  close.Place({1.0f, 0.0f}, Vec2{-36.0f, 36.0f} * s, Vec2{52.0f, 52.0f} * s);
  close.AddListener([this] { Close(); });
  _closeButton = &close;

  auto& list = ScoutLook::AddList(window, "Reports", 8.0f * s);
  // The list starts 92 below the window's top and is 640 - 116 = 524 high, so it ends at 616 and
  // leaves 24 at the bottom, the same margin as at the sides.
  ScoutLook::PlaceTopLeft(list, Vec2{24.0f, 92.0f} * s, Vec2{size.x - 48.0f, size.y - 116.0f} * s);
  _reportsParent = &list;

  auto& empty = ScoutLook::AddText(window, "Empty", "No battles yet.", 26.0f, s, HAlign::Center, PanelStyle::kMuted);
  ScoutLook::PlaceTopLeft(empty, Vec2{24.0f, 300.0f} * s, Vec2{size.x - 48.0f, 40.0f} * s);
  ScoutLook::Translate(empty, {{L::persian, "هنوز نبردی نیست."}, {L::chinese, "还没有战斗。"}});
  empty.Hide();
  empty_ = &empty;

  _elements = &root;
}

void UI_BattleReports::Start() {
  Shell::scene().screens.Put<Seams::BattleReportsScreen>(*this);
  // A window already registered in this slot keeps it; this one steps in only when the slot is
  // vacant.
  if (!Shell::scene().screens.Has<Seams::BattleReportsWindow>())
    Shell::scene().screens.Put<Seams::BattleReportsWindow>(*this);
}

void UI_BattleReports::OnDestroy() {
  Shell::scene().screens.Remove<Seams::BattleReportsScreen>(*this);
  Shell::scene().screens.Remove<Seams::BattleReportsWindow>(*this);
  ClearItems();
  // The root hangs under the layer, not under this object, so it has to be destroyed explicitly.
  if (Engine::Widget* root = _elements.get()) root->Destroy();
  Shell::scene().screens.Remove<UI_BattleReports>(*this);
  Shell::scene().screens.Remove<Seams::BattleReportsOpener>(*this);
}

// The row is named after the current size of items, so the caller must append each row before
// asking for the next: Report0, then Report1. The callbacks keep pendingReplays_ in step with the
// rows' requests.
UI_BattleReportsItem& UI_BattleReports::NewRow() {
  Engine::ScrollView* list = _reportsParent.get();
  assert(list && "the reports list is built in Awake");
  auto& row = list->content().Add<UI_BattleReportsItem>("Report" + std::to_string(items.size()), scale_);
  row.onReply = [this](std::int64_t) { ++pendingReplays_; };
  row.onReplyLost = [this](std::int64_t) {
    // The guard keeps the counter from going negative, which would make the next genuine request
    // look unasked for.
    if (pendingReplays_ > 0) --pendingReplays_;
  };
  return row;
}

void UI_BattleReports::ClearItems() {
  for (const auto& item : items)
    if (UI_BattleReportsItem* row = item.get()) row->Destroy();
  items.clear();
  // A row's request still out loses its row; its answer is still taken.
}

// Each call sends a request and adds one to pendingLists_, even if the log is already open. After
// two calls the first answer fills the list and the second replaces it.
void UI_BattleReports::Open() {
  ClearItems();
  if (Engine::Widget* empty = empty_.get()) empty->Hide();
  ScoutRequests::Reports();
  ++pendingLists_;
  _active = true;
  if (Engine::Widget* root = _elements.get()) {
    root->Show();
    root->BringToFront();
  }
}

void UI_BattleReports::OpenResponse(std::vector<Data::BattleReportItem> reports) {
  if (pendingLists_ <= 0) {
    Engine::Log::Warn("BATTLEREPORTS answer without a request; dropped");
    return;
  }
  --pendingLists_;
  ClearItems();
  const Player* player = Player::instanse();
  // With no player the id falls back to 0 and the rows are still built.
  const std::int64_t me = player ? player->data.id : 0;
  if (_reportsParent) {
    for (const Data::BattleReportItem& report : reports) {
      UI_BattleReportsItem& row = NewRow();
      row.Initialize(report, me);
      items.emplace_back(&row);
    }
    _reportsParent->SetVerticalNormalizedPosition(1.0f);
  }
  // The notice waits for the last outstanding answer: an empty list with one more request pending
  // keeps it hidden.
  if (Engine::Widget* empty = empty_.get()) empty->SetActive(items.empty() && pendingLists_ == 0);
}

void UI_BattleReports::Close() {
  SoundManager::Click();
  _Close();
}

// Closes without the click sound, so PlayReply can use it too. The counters are left alone, so a
// list answer arriving after closing still fills the hidden rows.
void UI_BattleReports::_Close() {
  if (Building* selected = Building::selectedInstanse()) selected->Deselected();
  _active = false;
  if (Engine::Widget* root = _elements.get()) root->Hide();
}

void UI_BattleReports::PlayReply(Data::BattleReport report, Data::Player player) {
  if (pendingReplays_ <= 0) {
    Engine::Log::Warn("BATTLEREPORT answer without a request; dropped");
    return;
  }
  --pendingReplays_;
  // The log closes before the replay view is looked up, so it is gone even when there is none to
  // open.
  if (_active) _Close();
  Seams::ScoutScreen* scout = Shell::scene().screens.Peek<Seams::ScoutScreen>();
  if (!scout) {
    Engine::Log::Error("BATTLEREPORT answer: no replay view to show it");
    return;
  }
  // The type is copied first because argument evaluation order is unspecified, and report may
  // already be moved from when the type is read.
  const Data::BattleType type = report.type;
  scout->Open(std::move(player), type, std::move(report));
}
