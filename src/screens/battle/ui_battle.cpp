/*
 * Runs the attack on an opponent's base from preparation to result. Display fills the deploy bar,
 * packs the opponent on a worker thread, stands the enemy base on the grid and creates a local
 * simulation. Update then drives everything: it collects the packed bytes, counts down and, after
 * the server's confirmation, steps the simulation. Taps go into queues that RunFrame hands to both
 * simulation and server. The flags readyToStart, startSent_, isStarted and endSent_ mark the
 * phases, and late answers are dropped by testing them. EndBattle reports the outcome, BattleEnded
 * shows it and Close returns home.
 */
#include "screens/battle/ui_battle.h"

#include <algorithm>
#include <cmath>

#include <asio/post.hpp>
#include <spdlog/spdlog.h>

#include "battle/battle_buildings.h"
#include "data/codec.h"
#include "data/codec_async.h"
#include "data/formulas.h"
#include "data/settings.h"
#include "data/text.h"
#include "engine/app.h"
#include "engine/art.h"
#include "engine/image.h"
#include "engine/layout_group.h"
#include "engine/math.h"
#include "engine/scroll_view.h"
#include "engine/scene.h"
#include "screens/battle/ui_battle_requests.h"
#include "shell/assets_bank.h"
#include "shell/language.h"
#include "shell/message_box.h"
#include "shell/panel_style.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "world/build_grid.h"
#include "world/building.h"
#include "world/building_templates.h"
#include "world/ui_bar.h"

// Looks the screen up in the scene's registry, where Awake puts it and the destructor takes it
// out.
UI_Battle* UI_Battle::instanse() { return Shell::scene().screens.Get<UI_Battle>(); }

namespace {

using Data::BuildingID;
using LanguageID = Language::LanguageID;

bool Chinese() { return Language::Is(LanguageID::chinese); }

// Callers test the result before using it, so the battle flow also runs when no grid is
// registered.
BuildGrid* HomeGrid() { return Shell::scene().screens.Get<BuildGrid>(); }

// The bytes of the opponent snapshot, made on the codec's pool from a copy.
std::future<std::vector<std::uint8_t>> MakeSnapshot(Data::OpponentData opponent) {
  // The shared pointer lets the posted lambda keep the task alive after this function has
  // returned. Whatever Serialize or Compress throws is stored in the future and comes out again at
  // get() in PollSnapshot.
  auto task = std::make_shared<std::packaged_task<std::vector<std::uint8_t>()>>(
      [o = std::move(opponent)] { return Data::Compress(Data::Serialize(o)); });
  std::future<std::vector<std::uint8_t>> future = task->get_future();
  asio::post(Data::CodecPool(), [task] { (*task)(); });
  return future;
}

// A five-pointed star filling its rectangle.
Engine::SpritePtr StarSprite(Engine::Color color) {
  return Engine::MakeSprite("star", [color](Engine::Renderer& r, const Engine::SpriteDraw& how) {
    const Engine::Color c = Engine::Art::Tint(color, how.tint);
    // The centre sits a little below the middle because a star reaches less far down than up. In a
    // 100 by 100 rectangle outer is 50, so the tip is at y 4 and the two feet at about 54 + 40.5 =
    // 94.5, which leaves similar margins.
    const Engine::Vec2 center{how.rect.x + how.rect.w * 0.5f, how.rect.y + how.rect.h * 0.54f};
    const float outer = std::min(how.rect.w, how.rect.h) * 0.5f, inner = outer * 0.45f;
    Engine::Vec2 p[10];
    for (int i = 0; i < 10; ++i) {
      // Starts at minus a quarter turn, which points up because y grows downwards, and steps by 36
      // degrees. Even points lie on the outer radius and odd ones on the inner radius.
      const float a = -1.5707964f + static_cast<float>(i) * 0.62831855f;
      const float radius = i % 2 == 0 ? outer : inner;
      p[i] = {center.x + std::cos(a) * radius, center.y + std::sin(a) * radius};
    }
    std::vector<Engine::Vertex> v;
    // Ten triangles fan out from the centre. The modulo joins the last point back to the first: i
    // = 9 uses p[9] and p[0].
    for (int i = 0; i < 10; ++i) v.insert(v.end(), {{center, c}, {p[i], c}, {p[(i + 1) % 10], c}});
    r.Triangles(v);
  });
}

Engine::Image& Panel(Engine::Widget& parent, std::string name, float scale, Engine::Color color = PanelStyle::kPanel) {
  auto& panel = parent.Add<Engine::Image>(std::move(name));
  // The box itself is white, which leaves the panel's colour to SetColor.
  panel.SetSprite(Engine::MakeBox({255, 255, 255, 255}, 14.0f * scale));
  panel.SetColor(color);
  return panel;
}

Engine::Image& Icon(Engine::Widget& parent, std::string name, AssetsBank::Icon icon, Engine::Vec2 at, float side) {
  auto& image = parent.Add<Engine::Image>(std::move(name));
  image.SetAnchor({0.0f, 0.0f});
  // With the pivot at the left edge and half height, `at` is the middle of the icon's left side.
  // The value labels next to the icons use the same pivot, so one y lines up both.
  image.SetPivot({0.0f, 0.5f});
  image.SetPosition(at);
  image.SetSize({side, side});
  image.SetSprite(std::move(icon));
  image.SetRaycastTarget(false);
  return image;
}

Engine::Text& Label(Engine::Widget& parent, std::string name, std::string text, float size, float scale,
                    Engine::HAlign align = Engine::HAlign::Left, Engine::Color color = PanelStyle::kText) {
  Engine::Text& label = PanelStyle::AddLabel(parent, std::move(name), std::move(text), size, scale, color);
  label.SetAlignment(align, Engine::VAlign::Middle);
  label.SetWrap(false);
  return label;
}

// The bank's icon, or a letter tile while the bank has none.
AssetsBank::Icon BankIcon(const AssetsBank* bank, AssetsBank::Icon AssetsBank::*field, const char* letters,
                          Engine::Color color) {
  // The member pointer picks which of the bank's icons to read, so one helper serves gold, elixir
  // and dark. A null bank and an empty icon end in the same letter tile.
  if (bank && bank->*field) return bank->*field;
  return Engine::MakeLetterTile(color, letters);
}

// Three grey slots with a gold star over each (the stars start hidden).
void Stars(Engine::Widget& parent, Engine::Handle<Engine::Widget>* stars, Engine::Vec2 origin, float side, float gap) {
  // `stars` must point to at least three handles. The damage panel passes origin 35, side 46 and
  // gap 10, which puts the stars at x 35, 91 and 147 (times the scale).
  for (int i = 0; i < 3; ++i) {
    const Engine::Vec2 at{origin.x + static_cast<float>(i) * (side + gap), origin.y};
    auto& slot = parent.Add<Engine::Image>("Slot" + std::to_string(i + 1));
    slot.Place({0.0f, 0.0f}, at, {side, side});
    slot.SetPivot({0.0f, 0.0f});
    slot.SetSprite(StarSprite({70, 74, 88, 255}));
    slot.SetRaycastTarget(false);
    auto& star = parent.Add<Engine::Image>("Star" + std::to_string(i + 1));
    star.Place({0.0f, 0.0f}, at, {side, side});
    star.SetPivot({0.0f, 0.0f});
    star.SetSprite(StarSprite({255, 206, 48, 255}));
    star.SetRaycastTarget(false);
    star.Hide();
    stars[i] = &star;
  }
}

// An empty handle is skipped, so the flow can set texts without knowing whether the widgets still
// exist.
void SetText(const Engine::Handle<Engine::Text>& label, std::string text) {
  if (Engine::Text* t = label.get()) t->SetText(std::move(text));
}

void SetShown(const Engine::Handle<Engine::Widget>& widget, bool on) {
  if (Engine::Widget* w = widget.get()) w->SetActive(on);
}
// Accepts handles to derived widgets such as Button, Image or Text. A plain Handle<Widget> still
// picks the overload above, since a non-template match is preferred.
template <class T>
void SetShown(const Engine::Handle<T>& widget, bool on) {
  if (T* w = widget.get()) w->SetActive(on);
}

}  // namespace

// ---------------------------------------------------------------------------
// Lifetime

UI_Battle::UI_Battle(Engine::Widget& layer) : layer_(&layer) {}

// Withdraws what Awake registered. Register(false) may already have run in OnDestroy; registered_
// turns the second call into a no-op.
UI_Battle::~UI_Battle() {
  Shell::scene().screens.Remove<UI_Battle>(*this);
  Shell::scene().screens.Remove<ScoutSeams::Attack>(*this);
  Register(false);
}

// Builds the whole widget tree once and leaves it hidden. Later attacks reuse these widgets, and
// SetStatus switches their root on and off.
void UI_Battle::Awake() {
  Shell::scene().screens.Put<UI_Battle>(*this);
  Shell::scene().screens.Put<ScoutSeams::Attack>(*this);
  views.Attach(app());
  Build();
  if (Engine::Widget* root = _elements.get()) root->Hide();
}

void UI_Battle::Start() {
  if (Engine::Button* b = _closeButton.get()) b->AddListener([this] { Close(); });
  if (Engine::Button* b = _findButton.get()) b->AddListener([this] { Find(); });
  if (Engine::Button* b = _okButton.get()) b->AddListener([this] { CloseEndPanel(); });
  if (Engine::Button* b = _surrenderButton.get()) b->AddListener([this] { Surrender(); });
  // Turns the bar's share of the screen into pixels: anchors 0.86 to 1.0 on a screen 1080 high
  // give 151.2. AddDeployButtons uses the result as the side of its square buttons, so this has to
  // run before the first Display.
  if (const Engine::Widget* bar = battleItemsGridRoot.get())
    itemHeight = (bar->anchorMax().y - bar->anchorMin().y) * app().ui().screenSize().y;
  // Comes last, so the battle interfaces are published once the buttons are wired and itemHeight
  // is known.
  Register(true);
}

// The widget tree hangs under layer_ and not under this object, so it has to be destroyed
// explicitly. The in-battle flag is static on Player and would stay set after a screen that goes
// away in mid-battle.
void UI_Battle::OnDestroy() {
  Register(false);
  if (Engine::Widget* root = _elements.get()) root->Destroy();
  if (_active) Player::setInBattle(false);
}

// Publishes or withdraws the two interfaces through which the rest of the program reaches this
// screen. registered_ lets the withdrawal be called more than once.
void UI_Battle::Register(bool on) {
  if (on) {
    Shell::scene().screens.Put<Seams::BattleScreen>(*this);
    Shell::scene().screens.Put<Seams::BattleView>(*this);
    registered_ = true;
    return;
  }
  if (!registered_) return;
  registered_ = false;
  Shell::scene().screens.Remove<Seams::BattleScreen>(*this);
  Shell::scene().screens.Remove<Seams::BattleView>(*this);
}

double UI_Battle::Now() const {
  // A clock that was set replaces the backend's time. baseTime and the elapsed times are both read
  // through Now, so swapping the clock during a countdown would shift the countdown by the
  // difference between the two.
  if (clock) return clock();
  return app().backend().RealTime();
}

// ---------------------------------------------------------------------------
// Widgets

void UI_Battle::Build() {
  // The order of the Add calls below is also the stacking order: health bars at the bottom, then
  // the info panels, the deploy bar and the buttons, with the result panel on top. Moving a block
  // changes what covers what.
  const Engine::Vec2 screen = app().ui().screenSize();
  const float s = PanelStyle::ScaleFor(screen);
  const AssetsBank* bank = AssetsBank::instanse();

  auto& root = layer_->Add<Engine::Widget>("Battle");
  root.Stretch();
  _elements = &root;

  auto& bars = root.Add<Engine::Widget>("HealthBars");
  bars.Stretch();
  // They follow units and buildings that may stand beyond the screen's edge.
  bars.SetClipChildren(true);
  healthBarGrid = &bars;
  views.healthBarGrid = &bars;

  // Opaque: a building's white label behind would read through even a
  // nearly opaque panel.
  constexpr Engine::Color kInfoPanel{24, 30, 46, 255};
  auto& info = root.Add<Engine::Widget>("Info");
  info.Stretch();
  _infoPanel = &info;
  BuildOpponentPanel(info, kInfoPanel, s, bank);
  BuildTimerPanel(info, kInfoPanel, s);
  BuildDamagePanel(info, kInfoPanel, s);

  BuildDeployBar(root, s);
  BuildButtons(root, screen, s, bank);
  BuildEndPanel(root, s, bank);
  // The handles are copied here because the panel builders above fill them; copied any earlier
  // they would still be empty. Through them the views can update percentage, loot and stars while
  // the simulation runs.
  views.labels = {_percentageText, _lootGoldText, _lootElixirText, _lootDarkText, _star1, _star2, _star3};
  // Runs after the building since it finds captions by their path in the finished tree.
  ApplyLanguage();
}

// Who is attacked and what there is to take.
void UI_Battle::BuildOpponentPanel(Engine::Widget& info, Engine::Color color, float s, const AssetsBank* bank) {
  auto& opponent = Panel(info, "Opponent", s, color);
  opponent.Place({0.0f, 0.0f}, {14.0f * s, 14.0f * s}, {300.0f * s, 236.0f * s});
  opponent.SetPivot({0.0f, 0.0f});
  auto& name = Label(opponent, "Name", "", 26.0f, s, Engine::HAlign::Left, PanelStyle::kAccent);
  name.SetOverflow(Engine::Overflow::Ellipsis);
  name.Place({0.0f, 0.0f}, {16.0f * s, 10.0f * s}, {270.0f * s, 36.0f * s});
  name.SetPivot({0.0f, 0.0f});
  _playerNameText = &name;
  auto& caption =
      Label(opponent, "LootCaption", "", 17.0f, s,
            Language::IsRTL(Language::Current()) ? Engine::HAlign::Right : Engine::HAlign::Left, PanelStyle::kMuted);
  caption.Place({0.0f, 0.0f}, {16.0f * s, 48.0f * s}, {270.0f * s, 24.0f * s});
  caption.SetPivot({0.0f, 0.0f});
  const float rowY = 92.0f * s, rowStep = 34.0f * s, side = 28.0f * s;
  // Ties together what differs between the three loot rows, including the field that receives the
  // label's handle. The loop below then builds the rows from one piece of code.
  struct Row {
    const char* name;
    AssetsBank::Icon AssetsBank::*field;
    const char* letters;
    Engine::Color color;
    Engine::Handle<Engine::Text>* label;
  } rows[] = {{"Gold", &AssetsBank::goldIcon, "G", PanelStyle::kGold, &_lootGoldText},
              {"Elixir", &AssetsBank::elixirIcon, "E", PanelStyle::kElixir, &_lootElixirText},
              {"Dark", &AssetsBank::darkIcon, "D", PanelStyle::kDark, &_lootDarkText}};
  for (int i = 0; i < 3; ++i) {
    const float y = rowY + static_cast<float>(i) * rowStep;
    Icon(opponent, std::string(rows[i].name) + "Icon", BankIcon(bank, rows[i].field, rows[i].letters, rows[i].color),
         {16.0f * s, y}, side);
    auto& value = Label(opponent, rows[i].name, "0", 22.0f, s);
    value.Place({0.0f, 0.0f}, {56.0f * s, y}, {200.0f * s, side});
    value.SetPivot({0.0f, 0.5f});
    *rows[i].label = &value;
  }
  // The trophy line follows the three loot rows with 4 extra units of space. Before scaling, the
  // rows sit at y 92, 126 and 160, and this one at 92 + 102 + 4 = 198.
  const float y = rowY + 3.0f * rowStep + 4.0f * s;
  Icon(opponent, "TrophyIcon", Engine::MakeLetterTile({220, 170, 60, 255}, "T"), {16.0f * s, y}, side);
  auto& win = Label(opponent, "WinTrophies", "0", 22.0f, s, Engine::HAlign::Left, {140, 230, 120, 255});
  win.Place({0.0f, 0.0f}, {56.0f * s, y}, {90.0f * s, side});
  win.SetPivot({0.0f, 0.5f});
  _winTrophiesText = &win;
  auto& lose = Label(opponent, "LoseTrophies", "-0", 22.0f, s, Engine::HAlign::Left, {250, 120, 110, 255});
  lose.Place({0.0f, 0.0f}, {150.0f * s, y}, {90.0f * s, side});
  lose.SetPivot({0.0f, 0.5f});
  _looseTrophiesText = &lose;
}

// The countdown of the preparation, later of the battle.
void UI_Battle::BuildTimerPanel(Engine::Widget& info, Engine::Color color, float s) {
  auto& timer = Panel(info, "Timer", s, color);
  timer.Place({0.5f, 0.0f}, {0.0f, 14.0f * s}, {250.0f * s, 92.0f * s});
  timer.SetPivot({0.5f, 0.0f});
  auto& description = Label(timer, "Description", "", 18.0f, s, Engine::HAlign::Center, PanelStyle::kMuted);
  description.Place({0.5f, 0.0f}, {0.0f, 8.0f * s}, {240.0f * s, 26.0f * s});
  description.SetPivot({0.5f, 0.0f});
  _timerDescription = &description;
  // The text is a placeholder; Display writes the real preparation time before the screen is
  // shown.
  auto& value = Label(timer, "Value", "00:30", 40.0f, s, Engine::HAlign::Center);
  value.Place({0.5f, 0.0f}, {0.0f, 36.0f * s}, {240.0f * s, 48.0f * s});
  value.SetPivot({0.5f, 0.0f});
  _timerText = &value;
}

// Percentage and stars, shown once the battle runs.
void UI_Battle::BuildDamagePanel(Engine::Widget& info, Engine::Color color, float s) {
  auto& damage = Panel(info, "Damage", s, color);
  damage.Place({1.0f, 0.0f}, {-14.0f * s, 14.0f * s}, {230.0f * s, 150.0f * s});
  damage.SetPivot({1.0f, 0.0f});
  _damagePanel = &damage;
  auto& caption = Label(damage, "Caption", "", 17.0f, s, Engine::HAlign::Center, PanelStyle::kMuted);
  caption.Place({0.5f, 0.0f}, {0.0f, 8.0f * s}, {220.0f * s, 24.0f * s});
  caption.SetPivot({0.5f, 0.0f});
  auto& percentage = Label(damage, "Percentage", "0%", 40.0f, s, Engine::HAlign::Center);
  percentage.Place({0.5f, 0.0f}, {0.0f, 34.0f * s}, {220.0f * s, 48.0f * s});
  percentage.SetPivot({0.5f, 0.0f});
  _percentageText = &percentage;
  // Stars fills an array while the screen keeps separate fields, so the handles pass through a
  // local array.
  Engine::Handle<Engine::Widget> stars[3];
  Stars(damage, stars, {35.0f * s, 88.0f * s}, 46.0f * s, 10.0f * s);
  _star1 = stars[0];
  _star2 = stars[1];
  _star3 = stars[2];
}

// The deploy bar along the bottom, anchored by screen fractions.
void UI_Battle::BuildDeployBar(Engine::Widget& root, float s) {
  auto& deploy = root.Add<Engine::Image>("Deploy");
  // The anchors span the full width and the lowest 14 percent of the screen. With size zero the
  // bar fills just that area, which Start measures and BuildButtons has to clear.
  deploy.SetAnchors({0.0f, 0.86f}, {1.0f, 1.0f});
  deploy.SetSize({0.0f, 0.0f});
  deploy.SetColor({16, 20, 30, 255});
  battleItemsGridRoot = &deploy;
  // An army of many kinds is wider than the screen: the bar scrolls sideways.
  auto& scroll = deploy.Add<Engine::ScrollView>("Bar");
  scroll.Stretch();
  scroll.SetColor({0, 0, 0, 0});
  scroll.vertical = false;
  scroll.horizontal = true;
  // The scroll view takes ownership of the layout and returns it as a more general type. The cast
  // holds because the object was created as a HorizontalLayout in this same statement.
  auto& items = static_cast<Engine::HorizontalLayout&>(scroll.SetContent(std::make_unique<Engine::HorizontalLayout>()));
  // The content hangs on the left edge at full height with no width of its own; fitContent lets it
  // grow with the buttons it holds.
  items.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
  items.SetSize({0.0f, 0.0f});
  items.padding = {12.0f * s, 0.0f, 12.0f * s, 0.0f};
  items.spacing = 10.0f * s;
  items.childAlignment = Engine::Align::Center;
  items.fitContent = true;
  battleItemsGrid = &items;
}

// The buttons just above the deploy bar.
void UI_Battle::BuildButtons(Engine::Widget& root, Engine::Vec2 screen, float s, const AssetsBank* bank) {
  // Offset from the bottom edge to just above the deploy bar, negative because y grows downwards.
  // On a screen 1080 high at scale 1 it is -(151.2 + 14) = -165.2. The 0.14 is the counterpart of
  // the 0.86 anchor in BuildDeployBar, so the two have to change together.
  const float above = -(0.14f * screen.y + 14.0f * s);
  auto& close = PanelStyle::AddButton(root, "Close", {200, 70, 60, 255}, {170.0f, 64.0f}, s);
  close.Place({0.0f, 1.0f}, {14.0f * s, above}, close.size());
  close.SetPivot({0.0f, 1.0f});
  _closeButton = &close;
  // Lies exactly where Close lies. The flow shows at most one of them at a time: Close during
  // preparation, Surrender once the start has been sent.
  auto& giveUp = PanelStyle::AddButton(root, "Surrender", {200, 70, 60, 255}, {170.0f, 64.0f}, s);
  giveUp.Place({0.0f, 1.0f}, {14.0f * s, above}, giveUp.size());
  giveUp.SetPivot({0.0f, 1.0f});
  giveUp.Hide();
  _surrenderButton = &giveUp;
  auto& find = PanelStyle::AddButton(root, "Find", {232, 150, 40, 255}, {190.0f, 84.0f}, s);
  find.Place({1.0f, 1.0f}, {-14.0f * s, above}, find.size());
  find.SetPivot({1.0f, 1.0f});
  if (Engine::Text* label = find.label()) {
    // Keeps the caption in the upper 55 percent of the button, which is about 46 of its 84 units.
    // The gold icon and the cost, centred at 60, take the space below.
    label->SetAnchors({0.0f, 0.0f}, {1.0f, 0.55f});
    label->SetSize({-16.0f * s, 0.0f});
    label->SetPosition({0.0f, 2.0f * s});
  }
  _findButton = &find;
  Icon(find, "GoldIcon", BankIcon(bank, &AssetsBank::goldIcon, "G", PanelStyle::kGold), {40.0f * s, 60.0f * s},
       24.0f * s);
  auto& cost = Label(find, "Cost", "0", 22.0f, s);
  cost.Place({0.0f, 0.0f}, {70.0f * s, 60.0f * s}, {110.0f * s, 28.0f * s});
  cost.SetPivot({0.0f, 0.5f});
  _findCostText = &cost;
}

// The result panel, over everything.
void UI_Battle::BuildEndPanel(Engine::Widget& root, float s, const AssetsBank* bank) {
  // Covers the whole screen with a half-transparent black that dims the battle behind the panel.
  // It stays hidden until BattleEnded shows it.
  auto& end = root.Add<Engine::Image>("End");
  end.Stretch();
  end.SetColor({0, 0, 0, 150});
  end.Hide();
  _endPanel = &end;
  auto& panel = Panel(end, "Panel", s, {34, 42, 62, 255});
  panel.Place({0.5f, 0.5f}, {0.0f, 0.0f}, {520.0f * s, 470.0f * s});
  auto& glow = panel.Add<Engine::Image>("WinEffects");
  glow.Place({0.5f, 0.0f}, {0.0f, -26.0f * s}, {360.0f * s, 120.0f * s});
  glow.SetPivot({0.5f, 0.0f});
  glow.SetSprite(Engine::MakeBox({255, 255, 255, 255}, 40.0f * s));
  glow.SetColor({255, 200, 60, 90});
  glow.SetRaycastTarget(false);
  _endWinEffects = &glow;
  auto& title = Label(panel, "Result", "", 48.0f, s, Engine::HAlign::Center, PanelStyle::kAccent);
  title.Place({0.5f, 0.0f}, {0.0f, 18.0f * s}, {480.0f * s, 60.0f * s});
  title.SetPivot({0.5f, 0.0f});
  _endText = &title;
  Engine::Handle<Engine::Widget> stars[3];
  // Centres three stars of 72 with gaps of 14 in a panel 520 wide: (520 - 216 - 28) / 2 = 138
  // remains on either side.
  Stars(panel, stars, {(520.0f - 3.0f * 72.0f - 2.0f * 14.0f) * 0.5f * s, 90.0f * s}, 72.0f * s, 14.0f * s);
  _endStar1 = stars[0];
  _endStar2 = stars[1];
  _endStar3 = stars[2];
  auto& caption = Label(panel, "LootCaption", "", 18.0f, s, Engine::HAlign::Center, PanelStyle::kMuted);
  caption.Place({0.5f, 0.0f}, {0.0f, 176.0f * s}, {480.0f * s, 26.0f * s});
  caption.SetPivot({0.5f, 0.0f});
  // Holds finished icons where the opponent panel's rows hold bank fields, because the trophy row
  // has no bank icon and gets a letter tile.
  struct Row {
    const char* name;
    AssetsBank::Icon icon;
    Engine::Handle<Engine::Text>* label;
  } rows[] = {{"Gold", BankIcon(bank, &AssetsBank::goldIcon, "G", PanelStyle::kGold), &_endGoldText},
              {"Elixir", BankIcon(bank, &AssetsBank::elixirIcon, "E", PanelStyle::kElixir), &_endElixirText},
              {"Dark", BankIcon(bank, &AssetsBank::darkIcon, "D", PanelStyle::kDark), &_endDarkText},
              {"Trophies", Engine::MakeLetterTile({220, 170, 60, 255}, "T"), &_endTrophiesText}};
  for (int i = 0; i < 4; ++i) {
    // Lays the four values out in two columns: the parity of i picks the column and i / 2 the row.
    // Trophies, i = 3, lands at x 290 and y 226 + 48 = 274 before scaling.
    const float x = (i % 2 == 0 ? 110.0f : 290.0f) * s, y = (226.0f + static_cast<float>(i / 2) * 48.0f) * s;
    Icon(panel, std::string(rows[i].name) + "Icon", rows[i].icon, {x, y}, 34.0f * s);
    auto& value = Label(panel, rows[i].name, "0", 26.0f, s);
    value.Place({0.0f, 0.0f}, {x + 46.0f * s, y}, {120.0f * s, 34.0f * s});
    value.SetPivot({0.0f, 0.5f});
    *rows[i].label = &value;
  }
  auto& ok = PanelStyle::AddButton(panel, "Ok", PanelStyle::kGo, {260.0f, 66.0f}, s);
  ok.Place({0.5f, 1.0f}, {0.0f, -22.0f * s}, ok.size());
  ok.SetPivot({0.5f, 1.0f});
  _okButton = &ok;
}

// Captions that are the screen's own (the texts of the flow are set where they change).
void UI_Battle::ApplyLanguage() {
  const LanguageID language = Language::Current();
  auto caption = [language](Engine::Widget* w, const std::string& text) {
    // Find may come back with nothing, and dynamic_cast turns a null pointer into null, so a
    // missing caption is skipped. The paths below repeat the names given in the builders; renaming
    // a widget there would silently leave its caption empty.
    if (auto* t = dynamic_cast<Engine::Text*>(w)) {
      t->SetText(text);
      Language::ApplyDirection(*t, language);
    }
  };
  if (Engine::Widget* info = _infoPanel.get()) {
    caption(info->Find("Opponent/LootCaption"), Language::Pick("Available loot:", "غنیمت موجود:", "可掠夺资源:"));
    caption(info->Find("Damage/Caption"), Language::Pick("Overall damage", "تخریب کل", "总摧毁率"));
  }
  if (Engine::Widget* end = _endPanel.get())
    caption(end->Find("Panel/LootCaption"), Language::Pick("You got:", "به دست آوردید:", "你获得了:"));
  auto label = [](const Engine::Handle<Engine::Button>& b, const std::string& text) {
    if (Engine::Button* button = b.get())
      if (Engine::Text* t = button->label()) t->SetText(text);
  };
  label(_closeButton, Language::Pick("End Battle", "پایان نبرد", "结束战斗"));
  label(_surrenderButton, Language::Pick("Surrender", "تسلیم", "投降"));
  label(_findButton, Language::Pick("Next", "بعدی", "下一个"));
  label(_okButton, Language::Pick("Return Home", "بازگشت به خانه", "回家"));
}

// ---------------------------------------------------------------------------
// Templates and the base

std::optional<std::pair<BuildingTemplate, Data::ServerBuilding>> UI_Battle::Template(Data::BuildingID id) {
  // When a home screen is registered its answer is final: a missing part means no template, with
  // no second attempt through the player. Without a home screen the look comes from
  // BuildingTemplates and the definition from the player's server data at level 1.
  if (Seams::Home* home = Shell::scene().screens.Peek<Seams::Home>()) {
    const Seams::Home::Template t = home->GetBuildingTemplate(id);
    if (!t.building || !t.definition) return std::nullopt;
    return std::make_pair(*t.building, *t.definition);
  }
  Player* player = Player::instanse();
  if (!player) return std::nullopt;
  std::optional<Data::ServerBuilding> definition = player->GetServerBuilding(id, 1);
  if (!definition) return std::nullopt;
  return std::make_pair(BuildingTemplates::Make(id), *definition);
}

// Without a home screen, a return home asks the player for a sync instead, and leaving home does
// nothing.
void UI_Battle::HomeStatus(bool status) {
  if (Seams::Home* home = Shell::scene().screens.Peek<Seams::Home>()) {
    home->SetStatus(status);
    return;
  }
  if (status)
    if (Player* player = Player::instanse()) player->RushSyncRequest();
}

// ---------------------------------------------------------------------------
// Display

namespace {

// One button per ready kind, made on first sight of the kind under `grid`; each hands its kind out in the
// player's list order. Units and spells fill their bars alike.
template <class Button, class Record, class OnSelect>
void FillDeployButtons(Engine::Widget* grid, const std::vector<Record>& records,
                       std::vector<Engine::Handle<Button>>& buttons, const std::string& prefix, float side, float s,
                       OnSelect onSelect) {
  // Groups records by kind: three ready records of kinds 1, 2 and 1 give two buttons, the first
  // holding two databaseIDs. Records that are not ready are left out, so a kind with none ready
  // gets no button.
  for (const Record& record : records) {
    if (!record.ready) continue;
    Button* button = nullptr;
    for (const auto& h : buttons)
      if (Button* b = h.get(); b && b->id == record.id) {
        button = b;
        break;
      }
    if (!button) {
      // Without a bar no new button can be made, so filling stops here.
      if (!grid) break;
      auto& made = grid->Add<Button>(prefix + std::to_string(buttons.size()));
      made.Initialize(record.id);
      made.SetSize({side, side});
      if (Engine::Text* count = made._haveText.get()) count->SetFontSize(std::max(14.0f, 24.0f * s));
      // The kind is copied into the callback because `record` is a loop reference, while the
      // button lives on.
      made.onSelect = [onSelect, kind = record.id] { onSelect(kind); };
      buttons.emplace_back(&made);
      button = &made;
    }
    button->Add(record.databaseID);
  }
}

// The level of the opponent's town hall (1 without one). A war battle stands on the war layout, so its
// records move there first.
std::int32_t OpponentTownHall(std::vector<Data::Building>& records, Data::BattleType battleType) {
  // Works on the caller's list in place. The war branch runs through to the end because each
  // record has to move to its war position, whereas the normal branch can stop at the first town
  // hall.
  std::int32_t tl = 1;
  if (battleType == Data::BattleType::war) {
    for (Data::Building& r : records) {
      r.x = r.warX;
      r.y = r.warY;
      if (r.id == BuildingID::townhall) tl = r.level;
    }
  } else {
    for (const Data::Building& r : records)
      if (r.id == BuildingID::townhall) {
        tl = r.level;
        break;
      }
  }
  return tl;
}

}  // namespace

// Prepares a new attack and returns whether the screen opened. Without a ready unit it returns
// false after the old opponent and deploy bar have been cleared, and a message tells the player
// why.
bool UI_Battle::Display(const std::optional<Data::Player>& player,
                        const std::optional<std::vector<Data::Building>>& buildings, std::int64_t defender,
                        Data::BattleType battleType) {
  Player* me = Player::instanse();

  ForgetOpponent(player);
  if (me) AddDeployButtons(*me);

  // Spells alone do not allow an attack.
  if (units.empty()) {
    SayNoUnits();
    return false;
  }

  _battleType = battleType;
  // A missing building list is treated as an empty base.
  std::vector<Data::Building> records = buildings ? *buildings : std::vector<Data::Building>{};
  // Has to come before startbuildings is filled. In a war battle it rewrites the positions, and
  // both the snapshot and the simulation must start from the rewritten ones.
  const std::int32_t tl = OpponentTownHall(records, battleType);

  // The snapshot works on its own copy: ShowOpponentBase moves the records into battle cells.
  target = defender;
  startbuildings = records;
  {
    Data::OpponentData snapshot;
    snapshot.id = defender;
    snapshot.buildings = startbuildings;
    snapshot_ = MakeSnapshot(std::move(snapshot));
    // Remembers which Display this snapshot belongs to, so PollSnapshot can drop the result if
    // another opponent has been shown since.
    snapshotGeneration_ = displayGeneration_;
  }

  // These steps depend on their order. The battle list is made in base cells, ShowOpponentBase
  // draws from it and then shifts it into battle cells, and StartSimulation further down takes the
  // shifted list.
  MakeBattleBuildings(tl);
  SetText(_timerDescription, Chinese() ? "战斗开始" : "Battle Starts In:");
  SetText(_timerText, CountdownText(Data::battlePrepDuration));
  ShowOpponentBase();
  ShowFindCost(me, battleType);

  SetShown(_closeButton, true);
  SetShown(_surrenderButton, false);
  // The preparation countdown starts here; StartBattle later moves baseTime to the start of the
  // battle.
  baseTime = Now();
  SetStatus(true);
  // Drops deployments still queued from an earlier attack, which would otherwise enter the new
  // battle with its first frame.
  toAddSpells.clear();
  toAddUnits.clear();

  // Must come before ShowStakes, which reads the percentage from the new simulation.
  StartSimulation(me);
  ShowStakes(me, player);

  surrender = false;
  isStarted = false;
  // From here on Update may run the countdown and a tap may start the battle. Clearing the two
  // sent flags makes answers that belong to an earlier attack count as unexpected.
  readyToStart = true;
  startSent_ = false;
  endSent_ = false;
  return true;
}

bool UI_Battle::Display(const Data::Player& player, const std::vector<Data::Building>& buildings, std::int64_t defender,
                        Data::BattleType battleType) {
  return Display(std::optional<Data::Player>(player), std::optional<std::vector<Data::Building>>(buildings), defender,
                 battleType);
}

// A new opponent starts from an empty deploy bar and hidden stars, whatever the last one left.
void UI_Battle::ForgetOpponent(const std::optional<Data::Player>& player) {
  // StartBattle refuses to run without these bytes, so clearing them keeps the new attack from
  // being started with the previous opponent's data.
  opponentBytes.reset();
  ++displayGeneration_;
  // Dropping the future does not wait for the worker. A task still running finishes on the pool
  // and its result is thrown away with it.
  snapshot_ = {};
  ClearSpells();
  ClearUnits();
  SetShown(_damagePanel, false);
  SetShown(_star1, false);
  SetShown(_star2, false);
  SetShown(_star3, false);
  SetText(_playerNameText, player ? Data::DecodeString(player->name) : std::string());
  if (Engine::Text* name = _playerNameText.get()) Language::ApplyDirection(*name, Language::Current());
}

// The deploy bar from the player's own ready army.
void UI_Battle::AddDeployButtons(const Player& me) {
  const float s = PanelStyle::ScaleFor(app().ui().screenSize());
  // Units and spells share one bar; units are added first and therefore stand to the left of the
  // spells.
  FillDeployButtons(battleItemsGrid.get(), me.data.units, units, "Unit", itemHeight, s,
                    [this](Data::UnitID kind) { UnitSelected(kind); });
  FillDeployButtons(battleItemsGrid.get(), me.data.spells, spells, "Spell", itemHeight, s,
                    [this](Data::SpellID kind) { SpellSelected(kind); });
}

void UI_Battle::SayNoUnits() {
  if (Chinese()) Say("您没有军队可供攻击", "好滴");
  else Say("You do not have any units for battle.", "OK");
}

// A one-button box whose answer comes back to this screen.
void UI_Battle::Say(const std::string& text, const std::string& button) {
  MessageBox::Open(
      MessageLayout::message, 0.8f, true, [this](int l, int b) { MessageResponded(l, b); },
      std::vector<std::string>{text}, std::vector<std::string>{button});
}

// The simulation's buildings: only records on the grid take part, each with its share of the loot.
void UI_Battle::MakeBattleBuildings(std::int32_t townHallLevel) {
  battleBuildings.clear();
  views.ForgetSpellEffects();
  // Records with a negative coordinate stay out of the simulation but remain in startbuildings and
  // so in the snapshot. The resulting list can therefore be shorter than startbuildings, and the
  // indices of the two do not match.
  for (const Data::Building& r : startbuildings) {
    if (r.x < 0 || r.y < 0) continue;
    Battle::Building b(r);
    Data::SetBuildingLoot(b, townHallLevel);
    battleBuildings.push_back(std::move(b));
  }
}

// The home base goes and the opponent's buildings stand in its place, in base cells; then the records move
// into battle cells.
void UI_Battle::ShowOpponentBase() {
  ClearBuildingsOnGrid();
  ClearUnitsOnGrid();
  BuildGrid* grid = HomeGrid();
  if (grid) grid->Clear();

  for (std::size_t i = 0; i < battleBuildings.size(); ++i) {
    // A reference, so the shift at the end of the loop changes the list the simulation will
    // receive.
    Data::Building& record = battleBuildings[i].building;
    // A record without a template, or without a grid to stand on, gets no visible building. It is
    // still shifted below and takes part in the simulation.
    if (auto made = Template(record.id); made && grid) {
      BuildingTemplate look = std::move(made->first);
      for (BuildingLevel& level : look.levels) level.projectile = views.DefenceProjectile(record.id);
      auto& b = app().Create<Building>("Building", look);
      b.position = {};
      b.setRows(made->second.rows);
      b.setColumns(made->second.columns);
      b.setDatabaseID(record.databaseID);
      b.PlacedOnGrid(record.x, record.y, true, false);
      if (b._baseArea) b._baseArea->SetActive(false);
      if (UI_Bar* bar = views.NewHealthBar(false)) b.healthBar = bar;
      // An opponent's building is never a local edit: the record always binds.
      b.lastChange = Data::DateTime::MinValue();
      b.setData(record);
      // Links the visible building to its place in battleBuildings by index, as well as to its
      // databaseID. Reordering battleBuildings after this would connect buildings to the wrong
      // entries.
      views.buildingsOnGrid.push_back({record.databaseID, static_cast<std::int32_t>(i), Engine::Handle<Building>(b)});
      grid->buildings.emplace_back(&b);
    }
    // Comes after PlacedOnGrid and setData, which are given base cells. With an offset of k, a
    // record at (10, 12) stands at (10 + k, 12 + k) in the battle.
    record.x += Data::battleGridOffset;
    record.y += Data::battleGridOffset;
  }

  for (const BuildingOnGrid& entry : views.buildingsOnGrid)
    if (Building* b = entry.building.get()) b->AdjustUI(true);
}

// The next opponent costs gold by the player's own town hall; a war battle has no next opponent.
void UI_Battle::ShowFindCost(const Player* me, Data::BattleType battleType) {
  Engine::Button* find = _findButton.get();
  if (!find) return;
  find->SetActive(battleType == Data::BattleType::normal);
  if (battleType != Data::BattleType::normal) return;
  // Level 1 applies when there is no player or no town hall. Without a player the button also
  // stays disabled, whatever the cost.
  std::int32_t level = 1;
  if (me)
    for (const Data::Building& b : me->data.buildings)
      if (b.id == BuildingID::townhall) level = b.level;
  const std::int32_t cost = Data::GetBattleSearchCost(level);
  SetText(_findCostText, std::to_string(cost));
  const bool afford = me && me->gold() >= cost;
  find->SetInteractable(afford);
  if (Engine::Text* text = _findCostText.get())
    text->SetColor(afford ? Engine::Color{255, 255, 255, 255} : Engine::Color{255, 0, 0, 255});
}

// The screen's own simulation, whose callbacks draw the battle.
void UI_Battle::StartSimulation(const Player* me) {
  battle = std::make_unique<Battle>();
  // The assignment above destroyed the previous simulation, so the views need the new pointer at
  // once; the old one no longer points to a live object.
  views.battle = battle.get();
  // The callbacks capture the address of a member of this screen, not a copy, so they reach the
  // same views that Update draws.
  BattleViews* v = &views;
  battle->Initialize(
      battleBuildings, me && me->localClock ? me->localClock() : LocalNow(),
      [v](std::int64_t id, std::int64_t t) { v->BuildingAttackCallBack(id, t); },
      [v](std::int64_t id, double p) { v->BuildingDestroyedCallBack(id, p); },
      [v](std::int64_t id, float d) { v->BuildingDamageCallBack(id, d); }, [v] { v->StarGained(); });
}

// Percentage, loot and the trophies a win and a defeat would bring.
void UI_Battle::ShowStakes(const Player* me, const std::optional<Data::Player>& player) {
  SetText(_percentageText, BattleViews::PercentageText(battle->percentage));
  UpdateLoots();
  // Missing trophies on either side count as 0.
  const auto [win, lose] = Data::GetBattleTrophies(me ? me->data.trophies : 0, player ? player->trophies : 0);
  SetText(_winTrophiesText, std::to_string(win));
  SetText(_looseTrophiesText, "-" + std::to_string(lose));
}

void UI_Battle::PollSnapshot() {
  if (!snapshot_.valid()) return;
  // A wait of zero seconds only asks whether the result is there, so the frame loop does not stall
  // while the worker is busy.
  if (snapshot_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  // Moving the future out leaves snapshot_ invalid, so each result is handled once and later calls
  // return at the first line.
  std::future<std::vector<std::uint8_t>> done = std::move(snapshot_);
  // A snapshot belongs to the Display that started it.
  if (snapshotGeneration_ != displayGeneration_) return;
  try {
    // Rethrows here what the worker threw. opponentBytes then stays empty, which keeps StartBattle
    // from running.
    opponentBytes = done.get();
  } catch (const std::exception& e) {
    spdlog::error("The opponent snapshot could not be made: {}", e.what());
    // No BATTLESTART can go out: let the player leave.
    SetShown(_closeButton, true);
  }
}

// ---------------------------------------------------------------------------
// Deploying

void UI_Battle::UnitSelected(Data::UnitID id) {
  // Finds the button by its kind, since the callback passes a kind and not a position. A result of
  // -1 means that no button holds it.
  const int pressed = [&] {
    for (std::size_t i = 0; i < units.size(); ++i)
      if (const UI_BattleUnit* b = units[i].get(); b && b->id == id) return static_cast<int>(i);
    return -1;
  }();
  // The pressed button keeps the highlight its Select switched on.
  if (_selectedUnit >= 0) {
    if (_selectedUnit != pressed && _selectedUnit < static_cast<int>(units.size()))
      if (UI_BattleUnit* b = units[static_cast<std::size_t>(_selectedUnit)].get()) b->Deselect();
    _selectedUnit = -1;
  }
  // Choosing a unit gives up a chosen spell, and SpellSelected does the reverse. At most one of
  // _selectedUnit and _selectedSpell is therefore 0 or more, which PlaceUnit relies on to know
  // what a tap deploys.
  if (_selectedSpell >= 0) {
    if (_selectedSpell < static_cast<int>(spells.size()))
      if (UI_BattleSpell* b = spells[static_cast<std::size_t>(_selectedSpell)].get()) b->Deselect();
    _selectedSpell = -1;
  }
  _selectedUnit = pressed;
  if (_selectedUnit >= 0) {
    UI_BattleUnit* b = units[static_cast<std::size_t>(_selectedUnit)].get();
    // A used-up button cannot stay selected: its highlight is switched off and the selection
    // returns to none.
    if (!b || b->count() <= 0) {
      if (b) b->Deselect();
      _selectedUnit = -1;
    }
  }
}

void UI_Battle::SpellSelected(Data::SpellID id) {
  // The same steps as UnitSelected with the roles swapped: find the button, drop the old choice of
  // either sort, then take the new one if it still has something to give.
  const int pressed = [&] {
    for (std::size_t i = 0; i < spells.size(); ++i)
      if (const UI_BattleSpell* b = spells[i].get(); b && b->id == id) return static_cast<int>(i);
    return -1;
  }();
  if (_selectedUnit >= 0) {
    if (_selectedUnit < static_cast<int>(units.size()))
      if (UI_BattleUnit* b = units[static_cast<std::size_t>(_selectedUnit)].get()) b->Deselect();
    _selectedUnit = -1;
  }
  if (_selectedSpell >= 0) {
    if (_selectedSpell != pressed && _selectedSpell < static_cast<int>(spells.size()))
      if (UI_BattleSpell* b = spells[static_cast<std::size_t>(_selectedSpell)].get()) b->Deselect();
    _selectedSpell = -1;
  }
  _selectedSpell = pressed;
  if (_selectedSpell >= 0) {
    UI_BattleSpell* b = spells[static_cast<std::size_t>(_selectedSpell)].get();
    if (!b || b->count() <= 0) {
      if (b) b->Deselect();
      _selectedSpell = -1;
    }
  }
}

void UI_Battle::PlaceUnit(int x, int y) {
  // Nothing can be placed before the snapshot is ready, because the first placement also starts
  // the battle and the start request carries those bytes.
  if (!battle || !opponentBytes) return;
  UI_BattleUnit* unit = _selectedUnit >= 0 && _selectedUnit < static_cast<int>(units.size())
                            ? units[static_cast<std::size_t>(_selectedUnit)].get()
                            : nullptr;
  UI_BattleSpell* spell = _selectedSpell >= 0 && _selectedSpell < static_cast<int>(spells.size())
                              ? spells[static_cast<std::size_t>(_selectedSpell)].get()
                              : nullptr;
  if (unit && unit->count() > 0 && battle->CanAddUnit(x, y)) {
    if (SoundManager* sound = SoundManager::instanse(); sound && sound->placeUnitSound)
      sound->PlaySound(sound->placeUnitSound);
    // The first placement starts the battle. StartBattle clears readyToStart while isStarted waits
    // for the server, so the first unit is queued, and further taps are ignored until the
    // confirmation arrives.
    if (!isStarted) {
      if (!readyToStart) return;
      StartBattle();
    }
    // Get hands out the databaseID of one unit of this kind; a negative value means there was
    // none, and nothing is queued.
    const std::int64_t id = unit->Get();
    if (id < 0) return;
    if (unit->count() == 0) {
      unit->Deselect();
      _selectedUnit = -1;
    }
    // The unit does not enter the simulation here. It waits in the queue until RunFrame gives it
    // to the simulation and the server under the same frame number.
    toAddUnits.emplace_back(id, x, y);
    return;
  }
  if (spell && spell->count() > 0 && battle->CanAddSpell(x, y)) {
    if (!isStarted) {
      if (!readyToStart) return;
      StartBattle();
    }
    const std::int64_t id = spell->Get();
    if (id < 0) return;
    if (spell->count() == 0) {
      spell->Deselect();
      _selectedSpell = -1;
    }
    toAddSpells.emplace_back(id, x, y);
  }
}

// Counts units only. With spells left but no unit to place and none alive on the grid, RunFrame
// ends the battle.
bool UI_Battle::HaveUnitLeftToPlace() const {
  if (units.empty()) return false;
  for (const auto& h : units)
    if (const UI_BattleUnit* b = h.get(); b && b->count() > 0) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Starting

void UI_Battle::StartBattle() {
  // BATTLESTART carries the snapshot; the countdown waits for it.
  if (!opponentBytes) return;
  if (SoundManager* sound = SoundManager::instanse()) {
    const Engine::MusicSource& music = app().music();
    // Compares the playing clip with the battle music, so music that is already running is not
    // restarted.
    if (!(music.playing() && sound->battleMusic && music.clip() == sound->battleMusic.get()))
      sound->PlayMusic(sound->battleMusic);
  }
  SetText(_timerDescription, Chinese() ? "战斗开始" : "Battle Ends In:");
  SetText(_timerText, CountdownText(Data::battleDuration));
  SetShown(_findButton, false);
  SetShown(_closeButton, false);
  SetShown(_surrenderButton, true);
  SetShown(_damagePanel, true);
  // Keeps the countdown and further taps from sending a second start while the answer is awaited.
  readyToStart = false;
  // The battle clock starts with the request, not with the answer. Time spent waiting for the
  // server counts as battle time, and Update works off the frames that fell due meanwhile.
  baseTime = Now();
  BattleRequests::Start(*opponentBytes, _battleType);
  startSent_ = true;
  Await(RequestsID::BATTLESTART, [this] {
    // A cleared flag means the answer has already been handled, and the buttons must stay as they
    // are.
    if (!startSent_) return;
    startSent_ = false;
    // As a refusal: nothing more will come for this attack.
    SetShown(_surrenderButton, false);
    SetShown(_closeButton, true);
  });
}

void UI_Battle::Await(RequestsID id, std::function<void()> restore) {
  Player* me = Player::instanse();
  if (!me) return;
  // The callback may run after this screen is gone, so it holds a handle instead of relying on
  // `this`. Testing _active also keeps it from touching the buttons once the screen has been
  // closed.
  Engine::Handle<UI_Battle> self(this);
  me->answers().Expect(id, [self, restore = std::move(restore)] {
    if (self && self->_active) restore();
  });
}

void UI_Battle::PreparationCountdown() {
  const double elapsed = Now() - baseTime;
  if (elapsed >= static_cast<double>(Data::battlePrepDuration)) {
    if (opponentBytes) {
      StartBattle();
      return;
    }
    // Time is up but the snapshot is not ready: the display holds at zero, and the battle starts
    // in the first Update that finds the bytes.
    SetText(_timerText, CountdownText(0.0));
    return;
  }
  SetText(_timerText, CountdownText(static_cast<double>(Data::battlePrepDuration) - elapsed));
}

void UI_Battle::StartBattleConfirm(bool confirmed, std::optional<std::vector<Data::BattleStartBuildingData>> buildings,
                                   int winTrophies, int loseTrophies) {
  // Accepts an answer solely between the sent start and the confirmation. After Close or a new
  // Display the flag is down, so an old answer cannot start the wrong battle.
  if (!startSent_ || !battle || isStarted) {
    spdlog::warn("BATTLESTART answer while no start is awaited; ignored");
    return;
  }
  if (!confirmed) {
    spdlog::debug("Battle is not confirmed by the server.");
    startSent_ = false;
    // Nothing more will come for this attack: the player may go home.
    SetShown(_surrenderButton, false);
    SetShown(_closeButton, true);
    Say(Language::Pick("The server did not start this battle. Close it to go back home.",
                       "سرور این نبرد را آغاز نکرد. برای بازگشت به خانه آن را ببندید.",
                       "服务器没有开始这场战斗。关闭后返回基地。"),
        Language::Pick("OK", "باشه", "好的"));
    return;
  }
  startSent_ = false;
  battle->winTrophies = winTrophies;
  battle->loseTrophies = loseTrophies;
  // The server's loot figures replace the local shares. Entries are matched by databaseID, and a
  // building without an entry keeps the share computed in MakeBattleBuildings.
  if (buildings) {
    for (Battle::Building& b : battle->_buildings) {
      // Compares the numeric order of the enum, so kinds declared after darkelixirstorage are
      // skipped. Inserting or moving enumerators changes which buildings receive server loot.
      if (static_cast<std::int32_t>(b.building.id) > static_cast<std::int32_t>(BuildingID::darkelixirstorage)) continue;
      for (const Data::BattleStartBuildingData& entry : *buildings) {
        if (entry.databaseID != b.building.databaseID) continue;
        b.lootGoldStorage = entry.lootGoldStorage;
        b.lootElixirStorage = entry.lootElixirStorage;
        b.lootDarkStorage = entry.lootDarkStorage;
        break;
      }
    }
  }
  // Set last, so the first frame runs with the server's trophies and loot in place.
  isStarted = true;
}

// Just raises a flag. RunFrame reads it after a complete step, so the surrender is reported with
// the number of a frame that has been executed.
void UI_Battle::Surrender() { surrender = true; }

// ---------------------------------------------------------------------------
// The frame loop

void UI_Battle::Update() {
  PollSnapshot();
  if (!battle || battle->end) return;
  if (isStarted) {
    const double elapsed = Now() - baseTime;
    SetText(_timerText, CountdownText(static_cast<double>(Data::battleDuration) - elapsed));
    // Number of frames that should have run by now, where battleFrameRate is the length of one
    // frame. If that were 0.05, an elapsed time of 1.02 would give 20.4 and so 20 frames.
    const std::int32_t due = Engine::FloorToInt(elapsed / static_cast<double>(Data::battleFrameRate));
    // Runs at most one frame per Update. After a stall the simulation catches up step by step over
    // the following calls, not in one burst.
    if (battle->frameCount < due) RunFrame();
  } else if (readyToStart) {
    PreparationCountdown();
  }
  // Tested again because RunFrame may have ended the battle a moment ago.
  if (battle && !battle->end) {
    views.UpdateUnits();
    views.UpdateBuildings();
  }
}

void UI_Battle::RunFrame() {
  Player* me = Player::instanse();
  if (!toAddUnits.empty() || !toAddSpells.empty()) {
    Data::BattleFrame frame;
    // Deployments carry the number of the frame about to run, one past the last executed one.
    frame.frame = battle->frameCount + 1;
    BattleViews* v = &views;
    // Walks the queue from the newest entry to the oldest. The simulation and the message get the
    // units in this same order; changing it for one of them alone would make the two differ.
    for (auto it = toAddUnits.rbegin(); it != toAddUnits.rend(); ++it) {
      // Without a player there are no records to deploy, and the queued entries are discarded by
      // the clear below.
      if (!me) break;
      for (const Data::Unit& record : me->data.units) {
        if (record.databaseID != it->id) continue;
        battle->AddUnit(
            record, it->x, it->y, [v](std::int64_t id) { v->UnitSpawnCallBack(id); },
            [v](std::int64_t id, std::int64_t t) { v->UnitAttackCallBack(id, t); },
            [v](std::int64_t id) { v->UnitDiedCallBack(id); },
            [v](std::int64_t id, float d) { v->UnitDamageCallBack(id, d); },
            [v](std::int64_t id, float h) { v->UnitHealCallBack(id, h); },
            [v](std::int64_t id) { v->UnitTargetSelectedCallBack(id); });
        Data::BattleFrameUnit entry;
        entry.id = record.databaseID;
        entry.x = it->x;
        entry.y = it->y;
        frame.units.push_back(entry);
        break;
      }
    }
    toAddUnits.clear();
    for (auto it = toAddSpells.rbegin(); it != toAddSpells.rend(); ++it) {
      if (!me) break;
      for (Data::Spell& record : me->data.spells) {
        if (record.databaseID != it->id) continue;
        // The loop takes the record by non-const reference so that this call can fill it in before
        // AddSpell receives it.
        me->AssignServerSpell(record);
        battle->AddSpell(
            record, it->x, it->y,
            [v](std::int64_t db, Data::SpellID id, Battle::BattleVector2 at, float r) {
              v->SpellSpawnCallBack(db, id, at, r);
            },
            [v](std::int64_t id) { v->SpellPalseCallBack(id); }, [v](std::int64_t id) { v->SpellEndCallBack(id); });
        Data::BattleFrameSpell entry;
        entry.id = record.databaseID;
        entry.x = it->x;
        entry.y = it->y;
        frame.spells.push_back(entry);
        break;
      }
    }
    toAddSpells.clear();
    // Sent just when something was deployed; frames without deployments produce no message.
    BattleRequests::Frame(frame);
  }

  battle->ExecuteFrame();

  const std::int32_t n = battle->frameCount;
  // The time limit is measured in simulated frames and not on the clock, so a slow device still
  // plays the full number of frames. With a frame of 0.05 and a duration of 10, the battle would
  // end at frame 200.
  if (Data::battleFrameRate * static_cast<float>(n) >= battle->duration) {
    EndBattle(false, n);
  } else if (std::fabs(battle->percentage - 1.0) <= 0.0001) {
    EndBattle(false, n);
  } else if (surrender) {
    EndBattle(true, n);
  } else if (!battle->IsAliveUnitsOnGrid() && !HaveUnitLeftToPlace()) {
    EndBattle(true, n);
  }
}

void UI_Battle::EndBattle(bool surrendered, int surrenderFrame) {
  SetShown(_findButton, false);
  SetShown(_closeButton, false);
  SetShown(_surrenderButton, false);
  // Stops further frames and view updates: Update returns early once this is set.
  battle->end = true;
  battle->surrender = surrendered;
  isStarted = false;
  BattleRequests::End(surrendered, surrenderFrame);
  endSent_ = true;
  Await(RequestsID::BATTLEEND, [this] {
    // When the server's answer came first, BattleEnded has already cleared endSent_ and nothing is
    // left to do.
    if (!endSent_ || !battle) return;
    // The client's own result, and the way home; the next SYNC tells the truth.
    const Battle::LootedResources loot = battle->GetlootedResources();
    // Runs while endSent_ is still up, since BattleEnded refuses to work otherwise. It clears the
    // flag, so a server answer that arrives later is ignored.
    BattleEnded(battle->stars(), 0, loot.lootedGold, loot.lootedElixir, loot.lootedDark, 0, 0);
    // Replaces the 0 passed above, because the trophy change is not known here.
    SetText(_endTrophiesText, "?");
    if (Player* me = Player::instanse()) me->RushSyncRequest();
  });
}

// Shows the result, whether it comes from the server or from the fallback in EndBattle. Two stars,
// for example, light the first two and read as a victory; zero stars hide the win effects and read
// as a defeat.
void UI_Battle::BattleEnded(int stars, int, int lootedGold, int lootedElixir, int lootedDark, int trophies, int) {
  if (!endSent_ || !_active) {
    spdlog::warn("BATTLEEND answer while no battle end is awaited; ignored");
    return;
  }
  endSent_ = false;
  SetShown(_findButton, false);
  SetShown(_closeButton, false);
  SetShown(_surrenderButton, false);
  SetText(_endTrophiesText, std::to_string(trophies));
  SetText(_endGoldText, std::to_string(lootedGold));
  SetText(_endElixirText, std::to_string(lootedElixir));
  SetText(_endDarkText, std::to_string(lootedDark));
  SetShown(_endWinEffects, stars > 0);
  SetShown(_endStar1, stars >= 1);
  SetShown(_endStar2, stars >= 2);
  SetShown(_endStar3, stars >= 3);
  if (Language::Is(LanguageID::persian)) SetText(_endText, stars >= 1 ? "پیروزی" : "شکست");
  else SetText(_endText, stars >= 1 ? "Victory" : "Defeat");
  if (Engine::Text* title = _endText.get()) Language::ApplyDirection(*title, Language::Current());
  if (Engine::Widget* bars = healthBarGrid.get()) {
    // Iterates over a copy of the child list, so destroying a bar cannot disturb the loop.
    const std::vector<Engine::Widget*> children = bars->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->Destroy();
  }
  SetShown(_infoPanel, false);
  SetShown(_endPanel, true);
}

// ---------------------------------------------------------------------------
// Next opponent, closing

void UI_Battle::Find() {
  // Stops the countdown, which could otherwise start a battle against the current opponent while
  // the search is under way.
  readyToStart = false;
  SetShown(_findButton, false);
  SetShown(_closeButton, false);
  if (BattleSeams::Search* search = Shell::scene().screens.Peek<BattleSeams::Search>()) search->Find();
  else BattleRequests::Find();
}

// The screen closes before the message opens, so the player reads it with the battle already put
// away.
void UI_Battle::NoTarget() {
  Close();
  if (Chinese()) Say("没有玩家可以攻击", "好吧");
  else Say("There is no target to attack at this moment. Please try again later.", "OK");
}

void UI_Battle::Close() {
  if (BuildGrid* grid = HomeGrid()) grid->Clear();
  if (Player* me = Player::instanse()) me->SyncData(me->data);
  // With these four flags down, a start or end answer that is still on its way finds nothing
  // waiting for it and is ignored.
  isStarted = false;
  readyToStart = false;
  startSent_ = false;
  endSent_ = false;
  SetStatus(false);
  HomeStatus(true);
}

// Opening clears nothing, because Display has already filled the bar and the grid when it calls
// this. Closing removes the buttons, effects, units and buildings of the attack.
void UI_Battle::SetStatus(bool status) {
  if (status) {
    SetShown(_endPanel, false);
    SetShown(_infoPanel, true);
  } else {
    ClearSpells();
    views.ClearSpellEffects();
    ClearBuildingsOnGrid();
    ClearUnitsOnGrid();
    ClearUnits();
  }
  Player::setInBattle(status);
  _active = status;
  SetShown(_elements, status);
}

void UI_Battle::MessageResponded(int layoutIndex, int) {
  if (layoutIndex == ToInt(MessageLayout::message)) MessageBox::Close();
}

void UI_Battle::ClearSpells() {
  for (const auto& h : spells)
    if (UI_BattleSpell* b = h.get()) b->Destroy();
  spells.clear();
  // The indices named buttons that are gone.
  _selectedSpell = -1;
}

void UI_Battle::ClearUnits() {
  for (const auto& h : units)
    if (UI_BattleUnit* b = h.get()) b->Destroy();
  units.clear();
  _selectedUnit = -1;
}

// ---------------------------------------------------------------------------
// Texts

std::string UI_Battle::CountdownText(double seconds) {
  // The sign is dropped, so a countdown that has run over counts upwards: -3.2 shows as 00:03.
  double magnitude = std::fabs(seconds);
  // Infinity becomes the upper limit and a value that is not a number becomes 0. The limit keeps
  // the product with 1000 at 1e15, well inside 64 bits.
  if (!std::isfinite(magnitude)) magnitude = std::isnan(magnitude) ? 0.0 : 1e12;
  if (magnitude > 1e12) magnitude = 1e12;
  // Rounds to milliseconds before cutting to whole seconds, so 89.9996 shows as 01:30 and not
  // 01:29, while 89.4 still shows as 01:29.
  const auto ms = static_cast<std::int64_t>(std::round(magnitude * 1000.0));
  const std::int64_t total = ms / 1000;
  // Hours are dropped: 3725 seconds are 62 minutes and 5 seconds and show as 02:05. Both parts
  // stay below 60, so the text takes five characters and fits the buffer.
  const std::int64_t minutes = (total / 60) % 60, secs = total % 60;
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes), static_cast<int>(secs));
  return text;
}

// ---------------------------------------------------------------------------

namespace BattleScreens {

// The given layer becomes the parent of the widget tree that Build creates.
UI_Battle& Install(Engine::App& app, Engine::Widget& layer) { return app.Create<UI_Battle>("UI_Battle", layer); }

}  // namespace BattleScreens
