/*
 * Shows another player's base, either standing still for scouting or as a replay of a stored
 * battle. Open chooses between them: PlaceBuildings only puts objects on the grid, while Display
 * also sets up a Battle from the report. During a replay Update compares real time with baseTime,
 * RunFrame feeds the recorded units and spells into the simulation, and the simulation's callbacks
 * move and change the objects held in `views`. Scouting and replay share the home base's grid and
 * the app's time scale, so Close empties the one, resets the other and has the player's own data
 * synced again.
 */
#include "screens/battle/ui_scout.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "battle/battle_buildings.h"
#include "data/formulas.h"
#include "data/numeric.h"
#include "data/settings.h"
#include "data/text.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "screens/battle/ui_battle.h"
#include "screens/battle/ui_battle_reports.h"
#include "screens/battle/ui_projectile.h"
#include "screens/battle/ui_scout_look.h"
#include "screens/battle/ui_search.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "world/build_grid.h"
#include "world/building.h"
#include "world/building_templates.h"
#include "world/ui_bar.h"

UI_Scout* UI_Scout::instanse() { return Shell::scene().screens.Get<UI_Scout>(); }

namespace {

using Engine::HAlign;
using Engine::Vec2;
using L = Language::LanguageID;

void SetShown(const Engine::Handle<Engine::Widget>& w, bool shown) {
  // The handle is empty once its widget is gone; these helpers then do nothing, so callers need no
  // checks of their own.
  if (Engine::Widget* widget = w.get()) widget->SetActive(shown);
}
void SetShown(const Engine::Handle<Engine::Button>& w, bool shown) {
  if (Engine::Widget* widget = w.get()) widget->SetActive(shown);
}
void SetText(const Engine::Handle<Engine::Text>& t, std::string text) {
  if (Engine::Text* label = t.get()) label->SetText(std::move(text));
}

Engine::Vec3 Normalized(Engine::Vec3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Too short a vector, or one with a NaN length, gives zero instead of a division by almost
  // nothing.
  if (!(length > 1e-6f)) return {};
  return {v.x / length, v.y / length, v.z / length};
}

WorldPoint BuildingAim(Building& building) {
  // The point keeps a handle, not the reference, because the building can be destroyed while a
  // shot is in the air. WorldPoint checks the owner before it calls the function, so the zero
  // vector is only a last resort.
  Engine::Handle<Building> h(building);
  return WorldPoint{Engine::Handle<Engine::Object>(h), [h]() -> Engine::Vec3 {
                      const Building* b = h.get();
                      return b ? b->shootTarget() : Engine::Vec3{};
                    }};
}

}  // namespace

UI_Scout::UI_Scout(Engine::Widget& layer) : layer_(layer) {}

UI_Scout::~UI_Scout() { Shell::scene().screens.Remove<UI_Scout>(*this); }

// ---- building the view

void UI_Scout::Awake() {
  Shell::scene().screens.Put<UI_Scout>(*this);
  views.Attach(app());
  if (Engine::Widget* layer = layer_.get()) {
    Build(*layer);
  } else {
    Engine::Log::Error("UI_Scout: no layer to build on");
  }
  // Built but hidden until Open shows it.
  if (Engine::Widget* root = _elements.get()) root->Hide();
}

void UI_Scout::Build(Engine::Widget& layer) {
  const float s = PanelStyle::ScaleFor(app().ui().screenSize());
  auto& root = layer.Add<Engine::Widget>("UI_Scout");
  root.Stretch();

  // The bars go first: the panels are drawn over them.
  auto& bars = root.Add<Engine::Widget>("HealthBars");
  bars.Stretch();
  // They follow units and buildings that may stand beyond the screen's edge.
  bars.SetClipChildren(true);
  // The same layer is kept twice: `views` gets it for the health bars, and Finish clears the bars
  // through the member here.
  healthBarGrid = &bars;
  views.healthBarGrid = &bars;

  auto& top = ScoutLook::AddPanel(root, "Top", ScoutLook::kBarBack, 14.0f * s);
  top.Place({0.5f, 0.0f}, Vec2{0.0f, 48.0f} * s, Vec2{520.0f, 64.0f} * s);
  auto& name = ScoutLook::AddText(top, "Name", "", 30.0f, s, HAlign::Center, PanelStyle::kText);
  name.SetOverflow(Engine::Overflow::Ellipsis);
  name.Stretch(16.0f * s, 4.0f * s, 16.0f * s, 4.0f * s);
  _playerNameText = &name;

  auto& back = ScoutLook::AddButton(root, "Back", "Back", ScoutLook::kDanger, {170.0f, 64.0f}, s, 26.0f);
  back.Place({0.0f, 1.0f}, Vec2{110.0f, -56.0f} * s, Vec2{170.0f, 64.0f} * s);
  ScoutLook::Translate(back, {{L::persian, "بازگشت"}, {L::chinese, "返回"}});
  back.AddListener([this] { Back(); });
  _backButton = &back;

  // Scouting: a caption, no controls.
  auto& scoutPanel = root.Add<Engine::Widget>("ScoutPanel");
  scoutPanel.Stretch();
  auto& scoutTag = ScoutLook::AddPanel(scoutPanel, "Tag", ScoutLook::kBarBack, 12.0f * s);
  scoutTag.Place({0.5f, 1.0f}, Vec2{0.0f, -56.0f} * s, Vec2{300.0f, 56.0f} * s);
  auto& scoutText = ScoutLook::AddText(scoutTag, "Text", "Scouting", 26.0f, s, HAlign::Center, PanelStyle::kAccent);
  scoutText.Stretch();
  ScoutLook::Translate(scoutText, {{L::persian, "شناسایی"}, {L::chinese, "侦察"}});
  _panelScout = &scoutPanel;

  // Replaying: clock, destruction and stars, play, pause and replay.
  auto& reportPanel = root.Add<Engine::Widget>("ReportPanel");
  reportPanel.Stretch();
  _panelReport = &reportPanel;

  BuildReportPanel(reportPanel, s);

  // BuildReportPanel creates these widgets, so the handles can be copied only after it has run;
  // copied earlier they would be empty.
  views.labels.percentage = _percentageText;
  views.labels.star1 = _star1;
  views.labels.star2 = _star2;
  views.labels.star3 = _star3;
  _elements = &root;
}

// The clock, the destruction and the controls of a replay.
void UI_Scout::BuildReportPanel(Engine::Widget& reportPanel, float s) {
  auto& timerBox = ScoutLook::AddPanel(reportPanel, "TimerBox", ScoutLook::kBarBack, 12.0f * s);
  timerBox.Place({1.0f, 0.0f}, Vec2{-130.0f, 48.0f} * s, Vec2{220.0f, 64.0f} * s);
  auto& caption = ScoutLook::AddText(timerBox, "Caption", "Replay", 16.0f, s, HAlign::Center, PanelStyle::kMuted);
  ScoutLook::PlaceTopLeft(caption, Vec2{0.0f, 2.0f} * s, Vec2{220.0f, 20.0f} * s);
  ScoutLook::Translate(caption, {{L::persian, "بازپخش"}, {L::chinese, "回放"}});
  auto& timer = ScoutLook::AddText(timerBox, "Timer", "02:00", 32.0f, s, HAlign::Center, PanelStyle::kText);
  ScoutLook::PlaceTopLeft(timer, Vec2{0.0f, 20.0f} * s, Vec2{220.0f, 42.0f} * s);
  _timerText = &timer;

  BuildDamagePanel(reportPanel, s);

  // All three buttons take the same spot. ShowControls is called with one of them on at a time, so
  // they do not cover each other.
  auto control = [&](const char* name, const char* label, Engine::Color color,
                     std::vector<Language::Translation> translations, void (UI_Scout::*fn)()) {
    auto& b = ScoutLook::AddButton(reportPanel, name, label, color, {200.0f, 64.0f}, s, 28.0f);
    b.Place({0.5f, 1.0f}, Vec2{0.0f, -56.0f} * s, Vec2{200.0f, 64.0f} * s);
    ScoutLook::Translate(b, translations);
    // fn is captured by value, since the helper's parameter is gone by the time the button is
    // pressed.
    b.AddListener([this, fn] { (this->*fn)(); });
    return Engine::Handle<Engine::Button>(&b);
  };
  _playButton = control("Play", "Play", PanelStyle::kGo, {{L::persian, "پخش"}, {L::chinese, "播放"}},
                        &UI_Scout::PlayReplyFirstTime);
  _pauseButton = control("Pause", "Pause", PanelStyle::kNeutral, {{L::persian, "توقف"}, {L::chinese, "暂停"}},
                         &UI_Scout::PauseReply);
  _replayButton = control("Replay", "Replay", PanelStyle::kAccent, {{L::persian, "پخش دوباره"}, {L::chinese, "重播"}},
                          &UI_Scout::ReplayReort);
}

// Percentage and stars of the replayed battle.
void UI_Scout::BuildDamagePanel(Engine::Widget& reportPanel, float s) {
  auto& damage = ScoutLook::AddPanel(reportPanel, "DamagePanel", ScoutLook::kBarBack, 12.0f * s);
  damage.Place({1.0f, 0.0f}, Vec2{-130.0f, 130.0f} * s, Vec2{220.0f, 92.0f} * s);
  auto& percentage = ScoutLook::AddText(damage, "Percentage", "0%", 34.0f, s, HAlign::Center, PanelStyle::kText);
  ScoutLook::PlaceTopLeft(percentage, Vec2{0.0f, 2.0f} * s, Vec2{220.0f, 42.0f} * s);
  _percentageText = &percentage;
  Engine::Handle<Engine::Widget> stars[3];
  for (int i = 0; i < 3; ++i) {
    // Left edges at 38, 90 and 142 before scaling; with stars 44 wide the row ends at 186 of the
    // panel's 220.
    const Vec2 at = Vec2{38.0f + 52.0f * static_cast<float>(i), 44.0f} * s;
    auto& slot = damage.Add<Engine::Image>("StarSlot" + std::to_string(i + 1));
    ScoutLook::PlaceTopLeft(slot, at, Vec2{44.0f, 44.0f} * s);
    slot.SetSprite(ScoutLook::StarSprite());
    slot.SetColor(ScoutLook::kStarOff);
    // The bright star lies exactly over its dim slot, so hiding the star leaves the slot visible
    // as one not yet earned.
    auto& star = damage.Add<Engine::Image>("Star" + std::to_string(i + 1));
    ScoutLook::PlaceTopLeft(star, at, Vec2{44.0f, 44.0f} * s);
    star.SetSprite(ScoutLook::StarSprite());
    star.SetColor(ScoutLook::kStar);
    stars[i] = &star;
  }
  _damagePanel = &damage;
  _star1 = stars[0];
  _star2 = stars[1];
  _star3 = stars[2];
}

void UI_Scout::Start() { Register(true); }

void UI_Scout::OnDestroy() {
  Register(false);
  // The time scale belongs to the whole app, so a paused replay that goes away must not leave
  // everything else frozen.
  if (_active) app().SetTimeScale(1.0f);
  // `views` holds a plain pointer to the battle this object owns, so it is cleared before the
  // battle goes.
  views.battle = nullptr;
  if (Engine::Widget* root = _elements.get()) root->Destroy();
  Shell::scene().screens.Remove<UI_Scout>(*this);
}

void UI_Scout::Register(bool on) {
  if (on) {
    Shell::scene().screens.Put<Seams::ScoutScreen>(*this);
    // ScoutView is taken only when nobody holds it yet, whereas ScoutScreen is put without asking.
    if (!Shell::scene().screens.Has<Seams::ScoutView>()) Shell::scene().screens.Put<Seams::ScoutView>(*this);
    return;
  }
  Shell::scene().screens.Remove<Seams::ScoutScreen>(*this);
  Shell::scene().screens.Remove<Seams::ScoutView>(*this);
}

// ---- helpers

namespace {
// The HUD, asked quietly: without one the screen stands alone.
Seams::Home* Hud() { return Shell::scene().screens.Peek<Seams::Home>(); }
}  // namespace

// Real time runs on during a pause, although the time scale is 0; PlayReplyFirstTime makes up for
// that. A set `clock` replaces it.
double UI_Scout::Now() const { return clock ? clock() : app().backend().RealTime(); }

// The HUD's grid comes first, then the one in the registry. The result can be null, which callers
// check.
BuildGrid* UI_Scout::Grid() const {
  if (Seams::Home* home = Hud())
    if (BuildGrid* grid = home->Grid()) return grid;
  return Shell::scene().screens.Get<BuildGrid>();
}

const BuildingTemplate* UI_Scout::Template(Data::BuildingID id) {
  // With a HUD its answer is final, even a null one; the fallback list serves only a scene without
  // a HUD.
  if (Seams::Home* home = Hud()) return home->GetBuildingTemplate(id).building;
  // Filled once and then left alone, so the pointers returned below stay valid.
  if (fallbackTemplates_.empty()) fallbackTemplates_ = BuildingTemplates::All();
  for (const BuildingTemplate& t : fallbackTemplates_)
    if (t.id == id) return &t;
  return nullptr;
}

// Without a HUD there is nothing to hide or show: true asks the player for a fresh sync instead,
// and false does nothing.
void UI_Scout::HomeStatus(bool status) {
  if (Seams::Home* home = Hud()) {
    home->SetStatus(status);
  } else if (status) {
    if (Player* player = Player::instanse()) player->RushSyncRequest();
  }
}

void UI_Scout::ShowControls(bool play, bool pause, bool replay) {
  SetShown(_playButton, play);
  SetShown(_pauseButton, pause);
  SetShown(_replayButton, replay);
}

void UI_Scout::DestroySpellEffects() { views.ClearSpellEffects(); }

// Makes one building object from a record at the given cell. Returns null, with a warning, when
// the kind has no template or no definition; callers leave that building out and go on with the
// rest.
Building* UI_Scout::MakeBuilding(const Data::Building& record, int x, int y, bool scouting) {
  const BuildingTemplate* source = Template(record.id);
  if (!source) {
    Engine::Log::Warn("UI_Scout: no template for building kind {}; not drawn", static_cast<int>(record.id));
    return nullptr;
  }
  const Player* player = Player::instanse();
  // Level 1 is asked for whatever the record's level, because only the rows and columns are taken
  // from it.
  const std::optional<Data::ServerBuilding> definition =
      player ? player->GetServerBuilding(record.id, 1) : std::nullopt;
  if (!definition) {
    Engine::Log::Warn("UI_Scout: no level-1 definition for building kind {}; not drawn", static_cast<int>(record.id));
    return nullptr;
  }
  // A copy, so the projectile set on each level does not reach the shared template.
  BuildingTemplate look = *source;
  for (BuildingLevel& level : look.levels) level.projectile = views.DefenceProjectile(record.id);
  Building& b = app().Create<Building>("Building", look);
  b.position = {};
  b.setScout(true);
  // A new object has no local change to keep: the record binds whatever the HUD shows.
  b.lastChange = Data::DateTime{};
  if (!b.setData(record)) Engine::Log::Warn("UI_Scout: building {} refused its record", record.databaseID);
  b.setRows(definition->rows);
  b.setColumns(definition->columns);
  b.setDatabaseID(record.databaseID);
  b.PlacedOnGrid(x, y, true, scouting);
  if (b._baseArea) b._baseArea->SetActive(false);
  return &b;
}

// ---- opening

void UI_Scout::Open(Data::Player player, Data::BattleType type, std::optional<Data::BattleReport> report) {
  // A pause of an earlier replay must not freeze what is shown now.
  if (paused_) app().SetTimeScale(1.0f);
  // Set before PlaceBuildings runs, which reads it to choose between the war and the home layout.
  _type = type;
  if (report) {
    _player = std::move(player);
    _report = std::move(report);
    SetShown(_panelScout, false);
    SetShown(_panelReport, true);
    // The report was stored just above, so the check for a missing one inside Display cannot fail
    // here.
    Display();
  } else {
    _player = std::move(player);
    // Stops Update from running the battle of an earlier replay behind the scouted base.
    isStarted = false;
    paused_ = false;
    // A replay still on screen goes with the scouted base.
    ClearBuildingsOnGrid();
    ClearUnitsOnGrid();
    DestroySpellEffects();
    SetShown(_panelScout, true);
    SetShown(_panelReport, false);
    SetText(_playerNameText, Data::DecodeString(_player.name));
    PlaceBuildings();
  }
  if (Engine::Text* name = _playerNameText.get()) Language::ApplyDirection(*name, Language::Current());

  // Remembers whether the clan screen was open, so that Close can bring it back; it is closed here
  // to make room.
  Seams::ClanScreen* clan = Shell::scene().screens.Peek<Seams::ClanScreen>();
  if (clan && clan->isActive()) {
    _backPanel = Panel::clan;
    clan->Close();
  } else {
    _backPanel = Panel::main;
  }

  // The HUD is switched off only when it is on show.
  const bool hudShown = Seams::Shown<Seams::Home>();
  if (hudShown) HomeStatus(false);

  _active = true;
  if (Engine::Widget* root = _elements.get()) {
    root->Show();
    root->BringToFront();
  }
}

void UI_Scout::PlaceBuildings() {
  BuildGrid* grid = Grid();
  if (!grid) {
    Engine::Log::Error("UI_Scout: no grid to place the scouted base on");
    return;
  }
  grid->Clear();
  // War bases have their own coordinates, and a negative one means the building has no place
  // there. A record at (10, 12) with warX -1 is left out of a war base but stands at (10, 12)
  // otherwise.
  const bool war = _type == Data::BattleType::war;
  for (const Data::Building& record : _player.buildings) {
    if (war && (record.warX < 0 || record.warY < 0)) continue;
    const int x = war ? record.warX : record.x;
    const int y = war ? record.warY : record.y;
    if (Building* b = MakeBuilding(record, x, y, true)) grid->buildings.emplace_back(b);
  }
  grid->RefreshBuildings();
}

// Prepares the replay from its first frame and leaves it stopped with the play button showing.
// Returns false, changing nothing, when there is no report. ReplayReort calls it again to start
// over, so it has to reset all that an earlier run left behind.
bool UI_Scout::Display() {
  if (!_report) {
    Engine::Log::Error("UI_Scout: no report to replay");
    return false;
  }
  SetText(_playerNameText, Data::DecodeString(_player.name));
  SetShown(_damagePanel, false);
  SetShown(_star1, false);
  SetShown(_star2, false);
  SetShown(_star3, false);
  ShowControls(true, false, false);

  // The report's records are in battle cells; the objects stand in base
  // cells. A copy is moved, so the stored report stays as it came.
  std::vector<Data::Building> records = _report->buildings;
  // The town hall can stand anywhere in the list, so its level is found in this pass, before the
  // next one uses it for the loot. Without a town hall the level counts as 1.
  std::int32_t tl = 1;
  for (Data::Building& r : records) {
    if (r.id == Data::BuildingID::townhall) tl = r.level;
    r.x = Numeric::WrappingAdd(r.x, -Data::battleGridOffset);
    r.y = Numeric::WrappingAdd(r.y, -Data::battleGridOffset);
  }

  battleBuildings.clear();
  DestroySpellEffects();
  for (const Data::Building& r : records) {
    // A building that falls outside the base grid after the shift is left out of both the
    // simulation and the view.
    if (r.x < 0 || r.y < 0) continue;
    Battle::Building& b = battleBuildings.emplace_back(r);
    Data::SetBuildingLoot(b, tl);
  }

  SetText(_timerText, CountdownText(Data::battleDuration));

  ClearBuildingsOnGrid();
  ClearUnitsOnGrid();
  BuildGrid* grid = Grid();
  if (grid) grid->Clear();

  for (std::size_t i = 0; i < battleBuildings.size(); ++i) {
    // A reference into battleBuildings: the object is placed with base cells, and the shift
    // further down puts the same record back into battle cells before Initialize receives it. With
    // an offset of 3, a recorded x of 10 is drawn at 7 and fought at 10.
    Data::Building& record = battleBuildings[i].building;
    if (grid) {
      if (Building* b = MakeBuilding(record, record.x, record.y, false)) {
        if (UI_Bar* bar = views.NewHealthBar(false)) b->healthBar = bar;
        // The entry keeps the index i, which links the drawn object to its place in
        // battleBuildings, so that list must not be reordered afterwards.
        views.buildingsOnGrid.push_back(BuildingOnGrid{record.databaseID, static_cast<std::int32_t>(i), b});
        grid->buildings.emplace_back(b);
      }
    }
    record.x = Numeric::WrappingAdd(record.x, Data::battleGridOffset);
    record.y = Numeric::WrappingAdd(record.y, Data::battleGridOffset);
  }
  for (const BuildingOnGrid& entry : views.buildingsOnGrid)
    if (Building* b = entry.building.get()) b->AdjustUI(true);

  // ReplayReort goes straight on to PlayReply, which does not set the start time, so it has to be
  // set here. The play button sets it anew.
  baseTime = Now();
  battle = std::make_unique<Battle>();
  // The assignment above freed the previous battle, so the plain pointer in `views` is renewed at
  // once.
  views.battle = battle.get();
  // The callbacks hold `this`; the battle is owned by this object and so does not outlive it.
  battle->Initialize(
      battleBuildings, LocalNow(), [this](std::int64_t id, std::int64_t target) { BuildingAttackCallBack(id, target); },
      [this](std::int64_t id, double percentage) { views.BuildingDestroyedCallBack(id, percentage); },
      [this](std::int64_t id, float damage) { BuildingDamageCallBack(id, damage); }, [this] { views.StarGained(); },
      {});

  SetText(_percentageText, BattleViews::PercentageText(0.0));
  isStarted = false;
  paused_ = false;
  finished_ = false;
  return true;
}

// ---- play, pause, replay

void UI_Scout::PlayReplyFirstTime() {
  // Starts the clock, or moves it on by the length of a pause. With baseTime 100, a pause at 130
  // and play at 150, baseTime becomes 120, so elapsed is 30 again, just as when it stopped.
  const double now = Now();
  if (paused_) {
    baseTime += now - pauseTime;
  } else {
    baseTime = now;
  }
  paused_ = false;
  PlayReply();
}

// Expects baseTime to be right already; both callers see to that.
void UI_Scout::PlayReply() {
  isStarted = true;
  app().SetTimeScale(1.0f);
  ShowControls(false, true, false);
  SetShown(_damagePanel, true);
}

void UI_Scout::PauseReply() {
  // Without this check a pause before the start would set paused_, and the next play would shift
  // baseTime instead of setting it.
  if (!isStarted) return;
  isStarted = false;
  paused_ = true;
  pauseTime = Now();
  // Freezes what runs on scaled time, such as shots in the air; the battle itself stops because
  // isStarted is false.
  app().SetTimeScale(0.0f);
  ShowControls(true, false, false);
}

void UI_Scout::ReplayReort() {
  if (!Display()) return;
  // Display has cleared paused_ and set baseTime to now, so the replay starts from the beginning.
  PlayReply();
}

// ---- the frame loop

void UI_Scout::Update() {
  // Nothing moves before play, during a pause or after the end: the views below are updated only
  // while the replay runs.
  if (!battle || battle->end || !isStarted || !_report) return;
  if (battle->frameCount < _report->totalFrames) {
    const double elapsed = Now() - baseTime;
    if (_timerText) SetText(_timerText, CountdownText(static_cast<double>(Data::battleDuration) - elapsed));
    // The number of frames that should have run by now. If a frame lasted 0.05 seconds, 1.02
    // seconds would make 20 due.
    const std::int32_t due = Numeric::FloorToInt32(elapsed / static_cast<double>(Data::battleFrameRate));
    // At most one frame for each Update, so after a hitch the replay catches up over several
    // updates instead of in one burst.
    if (battle->frameCount < due) RunFrame();
  } else {
    Finish();
  }
  views.UpdateUnits();
  views.UpdateBuildings();
}

void UI_Scout::RunFrame() {
  // Recorded frames are found by their number, not their position in the list. The number sought
  // is one above the frames already run, so the first is 1.
  const std::int32_t next = battle->frameCount + 1;
  const Data::BattleFrame* frame = nullptr;
  for (const Data::BattleFrame& f : _report->frames) {
    if (f.frame == next) {
      frame = &f;
      break;
    }
  }
  // A number without a record is normal: nothing was placed then, and the battle simply runs on.
  if (frame) {
    for (const Data::BattleFrameUnit& entry : frame->units) {
      if (!entry.unit) {
        Engine::Log::Warn("Replay frame {}: unit {} without its record; left out", next, entry.id);
        continue;
      }
      const bool added = battle->AddUnit(
          *entry.unit, entry.x, entry.y, [this](std::int64_t id) { views.UnitSpawnCallBack(id); },
          [this](std::int64_t id, std::int64_t target) { UnitAttackCallBack(id, target); },
          [this](std::int64_t id) { views.UnitDiedCallBack(id); },
          [this](std::int64_t id, float damage) { views.UnitDamageCallBack(id, damage); },
          [this](std::int64_t id, float health) { views.UnitHealCallBack(id, health); }, {});
      // A refused unit is logged and the replay goes on without it.
      if (!added) Engine::Log::Warn("Replay frame {}: unit {} refused at ({}, {})", next, entry.id, entry.x, entry.y);
    }
    for (const Data::BattleFrameSpell& entry : frame->spells) {
      if (!entry.spell) {
        Engine::Log::Warn("Replay frame {}: spell {} without its record; left out", next, entry.id);
        continue;
      }
      const bool added = battle->AddSpell(
          *entry.spell, entry.x, entry.y,
          [this](std::int64_t databaseID, Data::SpellID id, Battle::BattleVector2 target, float radius) {
            views.SpellSpawnCallBack(databaseID, id, target, radius);
          },
          [this](std::int64_t id) { views.SpellPalseCallBack(id); },
          [this](std::int64_t id) { views.SpellEndCallBack(id); });
      if (!added) Engine::Log::Warn("Replay frame {}: spell {} refused at ({}, {})", next, entry.id, entry.x, entry.y);
    }
  }
  // Comes after the units and spells were added, so they are in the battle when their own frame
  // runs.
  battle->ExecuteFrame();
}

// Offers the replay button and leaves the final picture standing. Clearing isStarted keeps Update
// from coming here again.
void UI_Scout::Finish() {
  ShowControls(false, false, true);
  isStarted = false;
  finished_ = true;
  if (Engine::Widget* bars = healthBarGrid.get())
    for (Engine::Widget* child : bars->children())
      if (child->activeSelf()) child->Destroy();
}

// ---- the callbacks that differ

void UI_Scout::BuildingAttackCallBack(std::int64_t id, std::int64_t target) {
  // Fires a visible shot only; damage comes separately from the simulation. Any missing piece, be
  // it building, unit, projectile or muzzle, ends it quietly, because the objects may be gone
  // before the simulation's call arrives.
  BuildingOnGrid* entry = views.FindBuilding(id);
  if (!entry) return;
  Building* building = entry->building.get();
  if (!building) return;
  const Data::Building& record = building->data();
  // Buildings without a radius or a projectile speed make no shot, and do not turn either.
  if (!(record.radius > 0.0f && record.rangedSpeed > 0.0f)) return;
  BattleUnit* unit = views.FindUnit(target);
  if (!unit) return;
  // The building turns first, and the muzzle is read after that.
  building->LookAt(unit->position);
  const UI_Projectile* source = building->GetProjectile();
  const std::optional<Engine::Vec3> muzzle = building->GetMuzzle();
  if (!source || !muzzle) return;
  auto& shot = app().Create<UI_Projectile>("Projectile", source->look);
  shot.position = *muzzle;
  const Engine::Vec3 along = Normalized(unit->position - *muzzle);
  // Initialize leaves the rotation alone, so it is set here for a shot drawn before its first
  // step.
  shot.rotation = UI_Projectile::LookAtTarget({along.x, along.y});
  // The record's speed counts cells per second, and the cell size turns it into world units: a
  // speed of 5 covers five cell lengths each second.
  shot.Initialize(*muzzle, unit->AimPoint(), record.rangedSpeed * Data::gridCellSize,
                  UI_Projectile::GetCutveHeight(building->id));
}

void UI_Scout::UnitAttackCallBack(std::int64_t id, std::int64_t target) {
  BattleUnit* unit = views.FindUnit(id);
  if (!unit) return;
  Building* building = nullptr;
  for (const BuildingOnGrid& entry : views.buildingsOnGrid) {
    if (Building* b = entry.building.get(); b && b->databaseID() == target) {
      building = b;
      break;
    }
  }
  // The target is no longer among the drawn buildings, so the unit still attacks, but without a
  // point to aim at.
  if (!building) {
    unit->Attack();
    return;
  }
  // Units lacking any of these, such as those with no attack range, strike without a shot.
  if (unit->projectileTemplate && unit->shootPoint && unit->data.attackRange > 0.0f && unit->data.rangedSpeed > 0.0f) {
    // A curve height of 0 makes the shots of units fly straight.
    auto& shot = app().Create<UI_Projectile>("Projectile", unit->projectileTemplate->look);
    shot.Initialize(unit->ShootPointWorld(), BuildingAim(*building), unit->data.rangedSpeed * Data::gridCellSize, 0.0f);
  }
  unit->Attack(building->shootTarget());
}

// ---- closing

void UI_Scout::Close() {
  isStarted = false;
  paused_ = false;
  _active = false;
  // Closing during a pause would otherwise leave the whole game at time scale 0.
  app().SetTimeScale(1.0f);
  ClearBuildingsOnGrid();
  ClearUnitsOnGrid();
  DestroySpellEffects();
  if (BuildGrid* grid = Grid()) grid->Clear();
  // The grid was emptied of the shown base just before, so the player's own data is passed through
  // the sync again.
  if (Player* player = Player::instanse()) player->SyncData(player->data);
  HomeStatus(true);
  // Undoes the choice made in Open: the clan window comes back if it was open then.
  if (_backPanel == Panel::clan) {
    if (Seams::OpenableScreen* clan = Shell::scene().screens.Get<Seams::ClanWindow>()) {
      clan->Open();
    } else {
      Engine::Log::Warn("UI_Scout: no clan window to return to");
    }
  }
  if (Engine::Widget* root = _elements.get()) root->Hide();
}

// ---- texts

std::string UI_Scout::CountdownText(double seconds) {
  // The span to the nearest millisecond, halves away from zero.
  const double rounded = std::round(seconds * 1000.0);
  // 120 gives "02:00", 59.9 gives "00:59", and 59.9996 is rounded up to a full minute, "01:00". An
  // infinite or NaN input counts as 0.
  const std::int64_t ms = std::isfinite(rounded) ? Numeric::TruncateToInt64(rounded) : 0;
  // The sign is dropped, so -1.5 reads "00:01". Negating as unsigned also works for the lowest
  // 64-bit value, which has no positive counterpart.
  const std::uint64_t magnitude = ms < 0 ? 0ull - static_cast<std::uint64_t>(ms) : static_cast<std::uint64_t>(ms);
  const std::uint64_t totalSeconds = magnitude / 1000u;
  // Whole hours are dropped, which keeps the minutes to two digits and the text within the buffer:
  // 3660 seconds read "01:00".
  const unsigned minutes = static_cast<unsigned>((totalSeconds / 60u) % 60u);
  const unsigned secs = static_cast<unsigned>(totalSeconds % 60u);
  char text[8];
  std::snprintf(text, sizeof text, "%02u:%02u", minutes, secs);
  return text;
}

// ---- installation

namespace ScoutScreens {

// Creates the three windows on one layer and returns plain pointers to them; the app keeps the
// objects, so the caller must not delete them.
Installed Install(Engine::App& app, Engine::Widget& layer) {
  Installed out;
  out.search = &app.Create<UI_Search>("UI_Search", layer);
  out.reports = &app.Create<UI_BattleReports>("UI_BattleReports", layer);
  out.scout = &app.Create<UI_Scout>("UI_Scout", layer);
  return out;
}

}  // namespace ScoutScreens
