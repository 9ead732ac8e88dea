/*
 * Builds the option panels once, then on each SetStatus(true) works out from the selected
 * building's record and the player's data which of them to show. Build walks a table of Option
 * entries, and AddOption stores the widgets it makes in the handles that SetStatus and button()
 * read later, so Awake has to run before either is of use. Prices are written as the panels are
 * decided, red when the player is short. _canDo carries the result of the removal or boost price
 * check out to whoever handles the tap.
 */
#include "screens/home/ui_building_options.h"

#include <limits>
#include <string>

#include "data/formulas.h"
#include "engine/app.h"
#include "engine/layout_group.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "screens/home/ui_main_look.h"
#include "shell/assets_bank.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "world/building.h"

UI_BuildingOptions* UI_BuildingOptions::instanse() { return Shell::scene().screens.Get<UI_BuildingOptions>(); }

namespace {

using Data::BuildingID;

// Narrows a 64-bit count by saturating, since a plain cast would wrap: 3,000,000,000 becomes
// 2,147,483,647 and not a negative number.
std::int32_t ClampToInt32(long long v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// The kinds SetStatus may offer a boost for; for all others the boost panel stays hidden.
bool IsMine(BuildingID id) {
  return id == BuildingID::goldmine || id == BuildingID::elixirmine || id == BuildingID::darkelixirmine;
}

// A cost in white, or in red when the player cannot pay it.
void Price(Engine::Handle<Engine::Text>& label, std::int32_t value, bool affordable) {
  // A label whose handle yields null is skipped, so the price logic can run without its widget.
  if (Engine::Text* t = label.get()) {
    t->SetText(std::to_string(value));
    t->SetColor(affordable ? HomeLook::kWhite : HomeLook::kRed);
  }
}

}  // namespace

// One entry of Build's table. The three handle pointers aim at members of the UI_BuildingOptions
// being built, and AddOption fills them in. A null cost means the option has no price strip.
struct UI_BuildingOptions::Option {
  const char* name;
  std::string caption;
  const char* letters;
  Engine::Color color;
  Engine::Handle<Engine::Widget>* panel;
  Engine::Handle<Engine::Button>* button;
  Engine::Handle<Engine::Text>* cost;
};

// The layer is held by reference and used in Build, so it must still exist when Awake runs.
UI_BuildingOptions::UI_BuildingOptions(Engine::Widget& layer) : layer_(layer) {}

// Drops both registrations again, so that the registry holds no pointer to this object even if it
// goes without OnDestroy.
UI_BuildingOptions::~UI_BuildingOptions() {
  Unregister();
  Shell::scene().screens.Remove<UI_BuildingOptions>(*this);
}

// Registers under its own type only; the seam entry follows in Start. Between the two, instanse()
// finds the bar but a lookup of Seams::BuildingOptions does not. Build leaves the root visible,
// hence the Hide afterwards.
void UI_BuildingOptions::Awake() {
  Shell::scene().screens.Put<UI_BuildingOptions>(*this);
  Build();
  if (_elements) _elements->Hide();
}

void UI_BuildingOptions::Start() { Shell::scene().screens.Put<Seams::BuildingOptions>(*this); }

// The seam entry goes first, so a lookup through it cannot return a bar whose widgets are already
// being destroyed.
void UI_BuildingOptions::OnDestroy() {
  Unregister();
  if (_elements) _elements->Destroy();
  Shell::scene().screens.Remove<UI_BuildingOptions>(*this);
}

void UI_BuildingOptions::Unregister() { Shell::scene().screens.Remove<Seams::BuildingOptions>(*this); }

const Engine::Widget* UI_BuildingOptions::button(ButtonKind kind) const {
  switch (kind) {
    case ButtonKind::info: return infoButton.get();
    case ButtonKind::upgrade: return upgradeButton.get();
    case ButtonKind::instant: return instantButton.get();
    case ButtonKind::train: return trainButton.get();
    case ButtonKind::clan: return clanButton.get();
    case ButtonKind::spell: return spellButton.get();
    case ButtonKind::research: return researchButton.get();
    case ButtonKind::remove: return removeButton.get();
    case ButtonKind::boost: return boostButton.get();
  }
  // Reached only for a value outside the listed kinds. A listed kind can give null too, when its
  // handle is empty.
  return nullptr;
}

// With false, no selection or no player the whole bar is hidden. Otherwise every panel is set
// explicitly on or off, so nothing is left over from the building selected before.
void UI_BuildingOptions::SetStatus(bool status) {
  if (!status) {
    if (_elements) _elements->Hide();
    return;
  }
  Building* s = Building::selectedInstanse();
  Player* player = Player::instanse();
  if (!s || !player) {
    if (_elements) _elements->Hide();
    return;
  }
  const Data::Building& data = s->data();
  const BuildingID kind = data.id;
  const bool hud = Seams::Shown<Seams::Home>();
  // True while the building's last local change is not older than the last update request, so the
  // data at hand may not reflect that change yet. A change at 12:00:05 with a request sent at
  // 12:00:03 is pending; after a request at 12:00:06 it no longer is. Equal times count as
  // pending. This holds back upgrading, finishing early and training.
  const bool pending = s->lastChange >= player->lastUpdateSent;
  const bool constructing = data.isConstructing;
  // UI_BuildingUpgrade::Upgrade computes constructionTime from this same clock, so the subtraction
  // below gives the time really left.
  const Data::DateTime now = player->data.nowTime;
  auto show = [](Engine::Handle<Engine::Widget>& panel, bool on) {
    if (Engine::Widget* p = panel.get()) p->SetActive(on);
  };

  show(infoPanel, hud);
  show(upgradePanel,
       !pending && !constructing && hud && kind != BuildingID::buildershut && kind != BuildingID::obstacle);

  std::int32_t instant = 0;
  if (constructing) {
    // Integer division drops the started second: 90.7 seconds left are priced as 90.
    const long long remaining = (data.constructionTime.ticks - now.ticks) / Data::DateTime::kTicksPerSecond;
    instant = Data::GetInstantBuildRequiredGems(ClampToInt32(remaining));
    Price(instantCost, instant, player->data.gems >= instant);
  }
  // A price of zero hides the panel, which also covers a building not under construction, as
  // instant then keeps its initial 0.
  show(instantPanel, !pending && constructing && hud && instant > 0);

  // The price is filled in before the panel appears, so the cost of another obstacle is never seen
  // on it.
  const bool removing = kind == BuildingID::obstacle && hud && data.level >= 1 && !constructing;
  if (removing) ShowRemoveCost(*player, data.level);
  show(removePanel, removing);

  bool boosting = false;
  // Mines and obstacles are different kinds, so in one pass _canDo is written by this block or by
  // ShowRemoveCost, never by both.
  if (IsMine(kind) && data.level > 0) {
    _canDo = true;
    const std::int32_t cost = Data::GetBoostResourcesCost(kind, data.level);
    if (player->data.gems < cost) _canDo = false;
    Price(boostCost, cost, player->data.gems >= cost);
    // The boost field is compared as an end time: with a boost until 14:00 the panel is hidden at
    // 13:30 and back at 14:01.
    boosting = data.boost < now;
  }
  show(boostPanel, boosting);

  show(trainPanel, (kind == BuildingID::armycamp || kind == BuildingID::barracks) && !pending && hud && data.level > 0);
  show(clanPanel, kind == BuildingID::clancastle && hud && data.level > 0);
  show(spellPanel, kind == BuildingID::spellfactory && hud && data.level > 0);
  show(researchPanel, kind == BuildingID::laboratory && hud && data.level > 0);

  // Shown last, once all panels are decided, so the row never appears with the previous
  // selection's options.
  if (_elements) {
    _elements->Show();
    _elements->BringToFront();
  }
}

// An obstacle's removal costs the one resource its definition asks for (gems when it asks for none).
void UI_BuildingOptions::ShowRemoveCost(const Player& player, std::int32_t level) {
  _canDo = true;
  // Definitions are matched by id string and level, and the break makes the first match count.
  for (const Data::ServerBuilding& d : player.initializationData.serverBuildings) {
    if (d.id != "obstacle" || d.level != level) continue;
    std::int32_t cost = d.requiredGems;
    std::int32_t have = player.data.gems;
    Engine::SpritePtr icon = HomeLook::ResourceIcon(HomeLook::Resource::gems);
    // Gold is tried first, then elixir, then dark elixir; gems remain when none of them is at
    // least 1. With requiredGold 0, requiredElixir 500 and 300 elixir in store, the label reads
    // 500 in red and _canDo turns false.
    if (d.requiredGold >= 1) {
      cost = d.requiredGold, have = player.gold(), icon = HomeLook::ResourceIcon(HomeLook::Resource::gold);
    } else if (d.requiredElixir >= 1) {
      cost = d.requiredElixir, have = player.elixir(), icon = HomeLook::ResourceIcon(HomeLook::Resource::elixir);
    } else if (d.requiredDarkElixir >= 1) {
      cost = d.requiredDarkElixir, have = player.darkElixir(), icon = HomeLook::ResourceIcon(HomeLook::Resource::dark);
    }
    if (have < cost) _canDo = false;
    Price(removeCost, cost, have >= cost);
    if (Engine::Image* i = removeCostIcon.get()) i->SetSprite(icon);
    break;
  }
}

// ---------------------------------------------------------------------------

void UI_BuildingOptions::Build() {
  const float s = HomeLook::Scale(layer_);
  auto& root = layer_.Add<Engine::Widget>("BuildingOptions");
  root.Stretch();
  _elements = &root;
  auto& row = root.Add<Engine::HorizontalLayout>("Row");
  row.spacing = 12.0f * s;
  row.fitContent = true;
  row.Place({0.5f, 1.0f}, {0.0f, -18.0f * s}, {100.0f, 156.0f * s});

  // The table is needed only during the loop below; the handles it points to are members and
  // outlive it. The order here is the order in which panels are added to the row.
  const Option entries[] = {
      {"Info", Language::Pick("Info", "اطلاعات", "信息"), "i", {70, 110, 170, 255}, &infoPanel, &infoButton, nullptr},
      {"Upgrade",
       Language::Pick("Upgrade", "ارتقا", "升级"),
       "^",
       {60, 150, 70, 255},
       &upgradePanel,
       &upgradeButton,
       nullptr},
      {"Instant",
       Language::Pick("Finish now", "اتمام فوری", "立即完成"),
       ">>",
       {40, 150, 110, 255},
       &instantPanel,
       &instantButton,
       &instantCost},
      {"Train", Language::Pick("Train", "آموزش", "训练"), "T", {180, 90, 60, 255}, &trainPanel, &trainButton, nullptr},
      {"Clan", Language::Pick("Clan", "قبیله", "部落"), "C", {150, 110, 60, 255}, &clanPanel, &clanButton, nullptr},
      {"Spell", Language::Pick("Brew", "معجون", "法术"), "S", {150, 70, 190, 255}, &spellPanel, &spellButton, nullptr},
      {"Research",
       Language::Pick("Research", "پژوهش", "研究"),
       "R",
       {60, 130, 170, 255},
       &researchPanel,
       &researchButton,
       nullptr},
      {"Remove",
       Language::Pick("Remove", "پاکسازی", "移除"),
       "X",
       {150, 120, 80, 255},
       &removePanel,
       &removeButton,
       &removeCost},
      {"Boost",
       Language::Pick("Boost", "تقویت", "加速"),
       "B",
       {200, 150, 40, 255},
       &boostPanel,
       &boostButton,
       &boostCost},
  };
  for (const Option& e : entries) AddOption(row, e, s);
}

// One option: a panel with its button, and a price strip for the options that cost.
void UI_BuildingOptions::AddOption(Engine::Widget& row, const Option& e, float s) {
  // At scale 1 the panel is 156 high: the button takes the top 112 and the price strip the bottom
  // 36, which leaves a gap of 8. Change these heights together.
  const float w = 124.0f * s, b = 112.0f * s;
  auto& panel = row.Add<Engine::Widget>(std::string(e.name) + "Panel");
  panel.SetSize({w, 156.0f * s});
  *e.panel = &panel;
  auto& button = panel.Add<Engine::Button>("Button");
  button.Place({0.5f, 0.0f}, {0.0f, 0.0f}, {b, b});
  button.SetSprite(Engine::MakeBox(e.color, 22.0f * s));
  *e.button = &button;
  auto& glyph = HomeLook::Label(button, "Glyph", e.letters, 46.0f * s, {255, 255, 255, 235});
  // The glyph covers 6 to 70 of the button's 112 and the caption 76 to 106, so the two do not
  // overlap.
  glyph.Place({0.5f, 0.0f}, {0.0f, 6.0f * s}, {b, 64.0f * s});
  auto& caption = HomeLook::Label(button, "Caption", e.caption, 20.0f * s, HomeLook::kWhite);
  caption.Place({0.5f, 1.0f}, {0.0f, -6.0f * s}, {b + 8.0f * s, 30.0f * s});
  if (e.cost) {
    auto& strip = HomeLook::Strip(panel, "Price", {b, 36.0f * s}, 10.0f * s);
    strip.Place({0.5f, 1.0f}, {0.0f, 0.0f}, {b, 36.0f * s});
    auto& icon = strip.Add<Engine::Image>("Icon");
    icon.Place({0.0f, 0.5f}, {4.0f * s, 0.0f}, {28.0f * s, 28.0f * s});
    icon.SetRaycastTarget(false);
    icon.SetSprite(HomeLook::ResourceIcon(HomeLook::Resource::gems));
    // Only the removal price can be in different resources, so only its icon is kept for
    // ShowRemoveCost to swap. The other strips stay with the gems icon set above.
    if (e.cost == &removeCost) removeCostIcon = &icon;
    auto& text = HomeLook::Label(strip, "Cost", "0", 22.0f * s, HomeLook::kWhite, Engine::HAlign::Right);
    text.Stretch(34.0f * s, 0.0f, 8.0f * s, 0.0f);
    *e.cost = &text;
  }
}
