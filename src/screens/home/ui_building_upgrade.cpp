/*
 * Fills the upgrade window for the selected building and carries the upgrade out. Open finds the
 * building's record and the definition of its next level, then shows either the maximum-level
 * notice or the costs, along with whatever stands in the way. Its checks share one button: Open
 * enables it first, and each failed condition can only disable it. Open leaves id,
 * selectedInstanse and serverBuilding behind for Upgrade, which changes the local record and sends
 * the request. The widgets are made once in Awake; only the rows of required buildings come and
 * go.
 */
#include "screens/home/ui_building_upgrade.h"

#include <limits>
#include <string>

#include "data/building_limits.h"
#include "engine/app.h"
#include "engine/layout_group.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "screens/home/ui_main.h"
#include "screens/home/ui_main_look.h"
#include "shell/assets_bank.h"
#include "shell/language.h"
#include "shell/panel_style.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/tools.h"
#include "world/building.h"
#include "world/world_requests.h"

UI_BuildingUpgrade* UI_BuildingUpgrade::instanse() { return Shell::scene().screens.Get<UI_BuildingUpgrade>(); }

namespace {

using Data::BuildingID;

// Stays at the largest int, because adding 1 there would be signed overflow, which is undefined.
int NextLevel(int level) { return level == std::numeric_limits<int>::max() ? level : level + 1; }

std::string TownHallName() { return Language::instanse().GetBuildingName(BuildingID::townhall, 1); }

// Without a shop the town-hall upgrade counts no missing buildings.
bool OfferedInShop(BuildingID id) {
  const Seams::ShopOpener* shop = Shell::scene().screens.Get<Seams::ShopOpener>();
  return shop && shop->IsBuildingInShop(id);
}

// The clock for lastChange, which the options bar compares with lastUpdateSent. Construction end
// times use data.nowTime instead; do not mix the two.
Data::DateTime LocalClockNow(const Player& player) { return player.localClock ? player.localClock() : LocalNow(); }

// The shop's buildings a town hall of this level asks for and the base lacks, with how many are missing.
std::vector<std::pair<BuildingID, int>> MissingBuildings(const Data::BuildingAvailability& limits,
                                                         const std::vector<Data::Building>& records) {
  std::vector<std::pair<BuildingID, int>> missing;
  // An absent list gives an empty result, which CheckTownHallNeeds reads as nothing missing.
  if (!limits.buildings) return missing;
  for (const Data::BuildingCount& entry : *limits.buildings) {
    const std::optional<BuildingID> kind = Data::EnumFromName<BuildingID>(entry.id);
    if (!kind) continue;  // kinds this client does not know are not offered in its shop
    // These kinds never hold the town hall back, whatever the limits say, and neither does a kind
    // the shop does not offer.
    if (*kind == BuildingID::townhall || *kind == BuildingID::clancastle || *kind == BuildingID::buildershut ||
        *kind == BuildingID::decoration || *kind == BuildingID::obstacle || !OfferedInShop(*kind))
      continue;
    // Every record of the kind counts, whatever its level and even while under construction. With
    // a limit of 3 and one record, the kind is listed with 2 missing.
    int have = 0;
    for (const Data::Building& b : records)
      if (b.id == *kind) ++have;
    if (have < entry.count) missing.emplace_back(*kind, entry.count - have);
  }
  return missing;
}

}  // namespace

// ---------------------------------------------------------------------------
// A row

UI_RequiredBuilding::UI_RequiredBuilding() {
  SetSprite(Engine::MakeBox({46, 56, 84, 255}, 10.0f));
  SetRaycastTarget(false);
  auto& icon = Add<Engine::Image>("Icon");
  // The parts are placed by anchors with zero extra size, so they follow whatever size
  // CheckTownHallNeeds gives the tile. From top to bottom come the icon, the title and the count.
  icon.SetAnchors({0.15f, 0.05f}, {0.85f, 0.62f});
  icon.SetSize({0.0f, 0.0f});
  icon.SetRaycastTarget(false);
  _Icon = &icon;
  auto& title = HomeLook::Label(*this, "Title", "", 14.0f, PanelStyle::kText);
  title.SetAnchors({0.0f, 0.62f}, {1.0f, 0.82f});
  title.SetSize({0.0f, 0.0f});
  _title = &title;
  auto& count = HomeLook::Label(*this, "Count", "", 18.0f, PanelStyle::kAccent);
  count.SetAnchors({0.0f, 0.8f}, {1.0f, 1.0f});
  count.SetSize({0.0f, 0.0f});
  _count = &count;
}

// Uses the level 1 name and icon, since the player has yet to build these. Without an icon for the
// kind the image is left untouched.
void UI_RequiredBuilding::Initialize(BuildingID kind, int count) {
  id_ = kind;
  if (Engine::Text* t = _title.get()) {
    t->SetText(Language::instanse().GetBuildingName(kind, 1));
    HomeLook::Direction(*t);
  }
  if (Engine::SpritePtr icon = AssetsBank::GetBuildingIcon(kind, 1))
    if (Engine::Image* i = _Icon.get()) i->SetSprite(icon);
  if (Engine::Text* t = _count.get()) t->SetText("x" + std::to_string(count));
}

// ---------------------------------------------------------------------------

UI_BuildingUpgrade::UI_BuildingUpgrade(Engine::Widget& layer) : layer_(layer) {}

// Repeats the removals of OnDestroy, so no registry entry outlives the object when that hook did
// not run.
UI_BuildingUpgrade::~UI_BuildingUpgrade() {
  Unregister();
  Shell::scene().screens.Remove<UI_BuildingUpgrade>(*this);
}

// Build must come before Start, which attaches listeners to the buttons made here.
void UI_BuildingUpgrade::Awake() {
  Shell::scene().screens.Put<UI_BuildingUpgrade>(*this);
  Build();
  if (_elements) _elements->Hide();
}

void UI_BuildingUpgrade::Start() {
  // The listeners capture this, so they must not outlive the window; OnDestroy destroys the widget
  // tree that holds the buttons.
  if (Engine::Button* b = _closeButton.get()) b->AddListener([this] { Close(); });
  if (Engine::Button* b = _upgradeButton.get()) b->AddListener([this] { Upgrade(); });
  Shell::scene().screens.Put<Seams::UpgradeWindow>(*this);
}

void UI_BuildingUpgrade::OnDestroy() {
  // Leaves the seam before the widgets go, so that nobody can open a half-destroyed window through
  // it.
  Unregister();
  if (_elements) _elements->Destroy();
  Shell::scene().screens.Remove<UI_BuildingUpgrade>(*this);
}

void UI_BuildingUpgrade::Unregister() { Shell::scene().screens.Remove<Seams::UpgradeWindow>(*this); }

// Runs at each opening and closing, so rows from one building never pile up under the next. A row
// that is already gone is skipped, and its handle is dropped with the rest.
void UI_BuildingUpgrade::ClearRows() {
  for (auto& row : _buildings)
    if (UI_RequiredBuilding* r = row.get()) r->Destroy();
  _buildings.clear();
}

// There is one reason line, so a later call replaces the earlier text. Open hides the panel again
// before each new check.
void UI_BuildingUpgrade::Reason(const std::string& text) {
  if (Engine::Text* t = _townHallRequiredText.get()) {
    t->SetText(text);
    HomeLook::Direction(*t);
  }
  if (Engine::Widget* p = _townHallRequiredPanel.get()) p->Show();
}

// Everything the last building left behind is reset first, because the checks further down only
// disable the button and only show panels. The early returns leave the window as visible or hidden
// as it was.
void UI_BuildingUpgrade::Open() {
  serverBuilding.reset();
  ClearRows();
  Engine::Button* button = _upgradeButton.get();
  if (button) button->SetInteractable(true);
  if (_requiredBuildingPanel) _requiredBuildingPanel->Hide();
  if (_townHallRequiredPanel) _townHallRequiredPanel->Hide();
  Building* selected = Building::selectedInstanse();
  Player* player = Player::instanse();
  if (!selected || !player) return;
  // Id and building are remembered here, so Upgrade acts on the building the window was opened for
  // even if the selection has changed since.
  id = selected->data().databaseID;
  selectedInstanse = selected;

  const std::vector<Data::Building>& records = player->data.buildings;
  // Points into the player's vector, so it is good only within this call and must not be stored.
  const Data::Building* r = nullptr;
  std::optional<int> townHall;
  for (const Data::Building& b : records) {
    if (!r && b.databaseID == id) r = &b;
    // The first town hall found counts, and the loop ends as soon as both records are known.
    if (!townHall && b.id == BuildingID::townhall) townHall = b.level;
    if (r && townHall) break;
  }
  if (!r) return;
  // A base without a town hall is treated as having one of level 0.
  const int T = townHall.value_or(0);
  const bool zh = Language::Is(Language::LanguageID::chinese);
  ShowTitle(*r, zh);

  serverBuilding = player->GetServerBuilding(r->id, NextLevel(r->level));
  // No definition for the next level means there is nothing to upgrade to. The town hall also
  // stops by a fixed rule: at level 9 it can still go to 10, but at level 10 it counts as finished
  // even if a definition for 11 exists.
  const bool maxLevel = !serverBuilding || (r->id == BuildingID::townhall && r->level > 9);
  if (!maxLevel) {
    const Data::ServerBuilding& next = *serverBuilding;
    const bool affordable = player->gold() >= next.requiredGold && player->elixir() >= next.requiredElixir &&
                            player->darkElixir() >= next.requiredDarkElixir && player->data.gems >= next.requiredGems;
    // Both checks need the affordability result, as they look for a free builder only once the
    // price can be met.
    if (r->id != BuildingID::townhall) CheckLevelLimit(*r, T, affordable, zh);
    else CheckTownHallNeeds(*r, records, affordable, zh);

    if (reqGold) reqGold->SetText(std::to_string(next.requiredGold));
    if (reqElixir) reqElixir->SetText(std::to_string(next.requiredElixir));
    if (reqDark) reqDark->SetText(std::to_string(next.requiredDarkElixir));
    if (reqGems) reqGems->SetText(std::to_string(next.requiredGems));
    // When the price is the only obstacle, the checks above just show the reason; disabling the
    // button is done here.
    if (!affordable && button) button->SetInteractable(false);
    if (reqTime)
      reqTime->SetText("升级所需消耗时间:" + Tools::SecondsToTimeFormat(static_cast<long long>(next.buildTime)));
  }
  // Exactly one of the two panels is on. The upgrade button sits in the details panel and so
  // disappears with it at the maximum level.
  if (_maxLevelPanel) _maxLevelPanel->SetActive(maxLevel);
  if (_detailsPanel) _detailsPanel->SetActive(!maxLevel);

  _active = true;
  if (_elements) {
    _elements->BringToFront();
    _elements->Show();
  }
}

// "<name> 升级至 <level>" with the building's icon.
void UI_BuildingUpgrade::ShowTitle(const Data::Building& r, bool zh) {
  Language& language = Language::instanse();
  if (Engine::Text* t = _titleBuilding.get()) {
    // Chinese reads without spaces; the other languages get one between the
    // words they have (a language without names has none of the first two).
    std::string title;
    for (const std::string& part :
         {language.GetBuildingName(r.id, 1), language.GetMyTransfer("升级至"), std::to_string(NextLevel(r.level))}) {
      // Skipping empty parts avoids a stray space: with only the last part present, a level 4
      // building gets the plain title "5".
      if (part.empty()) continue;
      if (!title.empty() && !zh) title += ' ';
      title += part;
    }
    t->SetText(title);
    HomeLook::Direction(*t);
  }
  if (Engine::Image* icon = _icon.get()) {
    // Shows the icon of the current level, not the next. The default tile steps in when there is
    // none, so the previous building's picture does not stay.
    Engine::SpritePtr sprite = AssetsBank::GetBuildingIcon(r.id, r.level);
    icon->SetSprite(sprite ? sprite : _defaultIcon);
  }
}

// An upgrade that can be paid for still needs a free builder.
void UI_BuildingUpgrade::BuilderTest(bool zh) {
  const UI_Main* hud = UI_Main::instanse();
  // Without a HUD to ask, the answer is taken as no free builder and the upgrade is refused.
  if (hud && hud->haveAvalibaleBuilder()) return;
  if (Engine::Button* button = _upgradeButton.get()) button->SetInteractable(false);
  Reason(zh ? "您没有多余的工人来建设了" : "You do not have available worker");
}

// A building other than the town hall goes no higher than its town hall allows.
void UI_BuildingUpgrade::CheckLevelLimit(const Data::Building& r, int townHallLevel, bool affordable, bool zh) {
  const std::string name(Data::NameOf(r.id).value_or(""));
  const std::optional<Data::BuildingCount> limits = Data::GetBuildingLimits(townHallLevel, name);
  // The limit is the highest level allowed, so with maxLevel 5 a level 4 building passes and a
  // level 5 one is refused. A kind without limits at this town hall level is refused in the same
  // way.
  if (limits && r.level < limits->maxLevel) {
    if (affordable) BuilderTest(zh);
    else Reason(zh ? "你没有足够的资源" : "You do not have enough resources");
  } else {
    if (Engine::Button* button = _upgradeButton.get()) button->SetInteractable(false);
    Reason(zh ? "升级需要 " + TownHallName() : TownHallName() + " Upgrade is Required");
  }
}

// The town hall rises only once the base has every building its level asks for.
void UI_BuildingUpgrade::CheckTownHallNeeds(const Data::Building& r, const std::vector<Data::Building>& records,
                                            bool affordable, bool zh) {
  Engine::Button* button = _upgradeButton.get();
  // Looks up the town hall's present level, not the next one: the base must be complete for the
  // level it has before it may rise.
  const std::optional<Data::BuildingAvailability> limits = Data::GetTownHallLimits(r.level);
  if (!limits) {
    Reason(TownHallName() + (zh ? "已经到达最大等级" : " is at Max Level"));
    if (button) button->SetInteractable(false);
    return;
  }
  const std::vector<std::pair<BuildingID, int>> missing = MissingBuildings(*limits, records);
  // Missing buildings take precedence: while there are some, neither the price nor the builders
  // are mentioned.
  if (missing.empty()) {
    if (affordable) BuilderTest(zh);
    else Reason(zh ? "资源不足，无法建设" : "You do not have enough resources");
  } else if (Engine::Widget* grid = _requiredBuildingGrid.get()) {
    // The side of a square tile in pixels, taken from the anchors of the invisible RowSize widget.
    // They span 0 to 0.1, so a screen 1080 high gives tiles of 108.
    float f = 0.0f;
    if (const Engine::Widget* root = _requiredBuildingRoot.get())
      f = (root->anchorMax().y - root->anchorMin().y) * app().ui().screenSize().y;
    for (const auto& [kind, count] : missing) {
      auto& row = grid->Add<UI_RequiredBuilding>("Required");
      row.SetSize({f, f});
      row.Initialize(kind, count);
      // Kept so that ClearRows can destroy the tile later.
      _buildings.emplace_back(&row);
    }
    // Brings the row back to its horizontal start and keeps its height.
    grid->SetPosition({0.0f, grid->position().y});
    if (_requiredBuildingPanel) _requiredBuildingPanel->Show();
    if (button) button->SetInteractable(false);
  }
}

void UI_BuildingUpgrade::Upgrade() {
  // Open leaves this empty when it found no next level or gave up early, so there is nothing to
  // request and the window just closes.
  if (!serverBuilding) {
    Close();
    return;
  }
  Player* player = Player::instanse();
  if (Building* building = selectedInstanse.get(); building && player) {
    // The change is made on the local record at once, without waiting for the server's answer, so
    // the base shows it immediately.
    Data::Building& record = building->Record();
    const std::int32_t buildTime = serverBuilding->buildTime;
    // A level without build time is finished on the spot: the level rises here and AdjustUI
    // refreshes the building.
    if (buildTime <= 0) {
      record.isConstructing = false;
      record.level = NextLevel(record.level);
      building->AdjustUI(true);
    } else {
      record.isConstructing = true;
      // With nowTime at 10:00:00 and a build time of 90 seconds, construction ends at 10:01:30.
      // The options bar prices finishing early from this value.
      record.constructionTime = player->data.nowTime.AddSeconds(buildTime);
      record.buildTime = buildTime;
    }
    // Marks the building as changed, so the options bar treats it as pending until a later update
    // request has been sent.
    building->lastChange = LocalClockNow(*player);
  }
  // Sent by the stored id and outside the block above, so the request goes out even if the
  // building object has gone in the meantime.
  WorldRequests::ByDatabaseId(RequestsID::UPGRADE, id);
  // Does the work of Close2 inline; Close would add the click to the construction sound below.
  _active = false;
  ClearRows();
  if (_elements) _elements->Hide();
  if (SoundManager* sound = SoundManager::instanse()) sound->PlaySound(sound->buildStart);
}

// The close button's handler. Close2 is the silent variant for closing without a tap.
void UI_BuildingUpgrade::Close() {
  SoundManager::Click();
  Close2();
}

void UI_BuildingUpgrade::Close2() {
  _active = false;
  ClearRows();
  if (_elements) _elements->Hide();
}

// ---------------------------------------------------------------------------

void UI_BuildingUpgrade::Build() {
  const float s = HomeLook::Scale(layer_);
  auto& root = layer_.Add<Engine::Widget>("BuildingUpgrade");
  root.Stretch();
  _elements = &root;
  auto& dim = root.Add<Engine::Image>("Backdrop");
  dim.Stretch();
  dim.SetColor({0, 0, 0, 120});
  // Sets the size of the rows: a tenth of the screen height.
  auto& rowSize = root.Add<Engine::Widget>("RowSize");
  rowSize.SetAnchors({0.0f, 0.0f}, {0.0f, 0.1f});
  rowSize.SetSize({0.0f, 0.0f});
  _requiredBuildingRoot = &rowSize;

  // The lengths below are design units times s, so offsets within the window keep their
  // proportions at any scale.
  const Engine::Vec2 size{860.0f * s, 560.0f * s};
  HomeLook::Window w = HomeLook::MakeWindow(root, "Panel", size, s);
  Engine::Image& panel = *w.panel;
  _titleBuilding = w.title;
  _closeButton = w.close;
  _defaultIcon = Engine::MakeLetterTile({120, 120, 130, 255}, "?");

  auto& icon = panel.Add<Engine::Image>("Icon");
  icon.Place({0.0f, 0.0f}, {30.0f * s, 96.0f * s}, {220.0f * s, 220.0f * s});
  icon.SetRaycastTarget(false);
  _icon = &icon;

  auto& details = panel.Add<Engine::Widget>("Details");
  // Starts 80 below the top edge to leave the title bar free. The icon is a child of the panel
  // instead, so it stays visible at the maximum level.
  details.Stretch(0.0f, 80.0f * s, 0.0f, 0.0f);
  _detailsPanel = &details;
  BuildCosts(details, s);
  BuildReasons(details, s);

  auto& upgrade = HomeLook::Button(details, "Upgrade", {60, 150, 70, 255}, {300.0f * s, 76.0f * s},
                                   Language::Pick("Upgrade", "ارتقا", "升级"), 32.0f * s);
  upgrade.Place({0.5f, 1.0f}, {0.0f, -20.0f * s}, {300.0f * s, 76.0f * s});
  _upgradeButton = &upgrade;

  auto& maxLevel = panel.Add<Engine::Widget>("MaxLevel");
  // The left inset of 260 clears the icon, which ends at 30 + 220 = 250.
  maxLevel.Stretch(260.0f * s, 80.0f * s, 20.0f * s, 20.0f * s);
  auto& maxText = HomeLook::Label(
      maxLevel, "Text", Language::Pick("Maximum level reached", "به بالاترین سطح رسیده است", "已达到最高等级"),
      32.0f * s, PanelStyle::kAccent);
  maxText.Stretch();
  _maxLevelPanel = &maxLevel;
  maxLevel.Hide();
}

// Captions start on the reading side.
static Engine::HAlign StartSide() {
  // Evaluated while the widgets are built, so the captions keep the side of the language in use at
  // that moment.
  return Language::IsRTL(Language::Current()) ? Engine::HAlign::Right : Engine::HAlign::Left;
}

// What the next level costs, in each resource and in time.
void UI_BuildingUpgrade::BuildCosts(Engine::Widget& details, float s) {
  auto& costCaption = HomeLook::Label(details, "CostCaption", Language::Pick("Upgrade cost", "هزینه ارتقا", "升级费用"),
                                      24.0f * s, PanelStyle::kMuted, StartSide());
  costCaption.Place({0.0f, 0.0f}, {280.0f * s, 16.0f * s}, {540.0f * s, 30.0f * s});
  // Ties each price strip to the handle member that Open later writes the amount through.
  struct Price {
    const char* name;
    HomeLook::Resource resource;
    Engine::Handle<Engine::Text>* text;
  };
  const Price prices[] = {{"Gold", HomeLook::Resource::gold, &reqGold},
                          {"Elixir", HomeLook::Resource::elixir, &reqElixir},
                          {"Dark", HomeLook::Resource::dark, &reqDark},
                          {"Gems", HomeLook::Resource::gems, &reqGems}};
  for (std::size_t i = 0; i < std::size(prices); ++i) {
    // Lays the four prices out in two columns and two rows. At scale 1 the last one, i = 3, has
    // column 1 and row 1 and lands at x = 280 + 270 = 550, y = 54 + 60 = 114. It ends at 164, just
    // above the time line at 180, so a fifth price would run into that line.
    const float x = 280.0f * s + static_cast<float>(i % 2) * 270.0f * s;
    const float y = 54.0f * s + static_cast<float>(i / 2) * 60.0f * s;
    auto& strip = HomeLook::Strip(details, prices[i].name, {250.0f * s, 50.0f * s}, 12.0f * s);
    strip.Place({0.0f, 0.0f}, {x, y}, {250.0f * s, 50.0f * s});
    auto& priceIcon = strip.Add<Engine::Image>("Icon");
    priceIcon.Place({0.0f, 0.5f}, {6.0f * s, 0.0f}, {40.0f * s, 40.0f * s});
    priceIcon.SetSprite(HomeLook::ResourceIcon(prices[i].resource));
    priceIcon.SetRaycastTarget(false);
    auto& value = HomeLook::Label(strip, "Value", "0", 26.0f * s, HomeLook::kWhite, Engine::HAlign::Right);
    value.Stretch(52.0f * s, 0.0f, 12.0f * s, 0.0f);
    *prices[i].text = &value;
  }
  auto& time = HomeLook::Label(details, "Time", "", 24.0f * s, PanelStyle::kText, Engine::HAlign::Left);
  time.Place({0.0f, 0.0f}, {280.0f * s, 180.0f * s}, {540.0f * s, 34.0f * s});
  reqTime = &time;
}

// Why the upgrade is refused: a line of text, or the buildings the town hall still needs.
void UI_BuildingUpgrade::BuildReasons(Engine::Widget& details, float s) {
  auto& reason = HomeLook::Strip(details, "Reason", {800.0f * s, 52.0f * s}, 12.0f * s, {120, 40, 40, 220});
  // Shares its area with the required buildings below, at 250 to 302 against 236 to 386. They do
  // not collide because Open hides both and CheckTownHallNeeds then shows one or the other.
  reason.Place({0.5f, 0.0f}, {0.0f, 250.0f * s}, {800.0f * s, 52.0f * s});
  _townHallRequiredPanel = &reason;
  auto& reasonText = HomeLook::Label(reason, "Text", "", 24.0f * s, HomeLook::kWhite);
  reasonText.Stretch(10.0f * s, 0.0f, 10.0f * s, 0.0f);
  _townHallRequiredText = &reasonText;
  reason.Hide();

  auto& required = details.Add<Engine::Widget>("Required");
  required.Place({0.5f, 0.0f}, {0.0f, 236.0f * s}, {800.0f * s, 150.0f * s});
  _requiredBuildingPanel = &required;
  auto& requiredCaption =
      HomeLook::Label(required, "Caption",
                      Language::Pick("Build these first", "ابتدا این‌ها را بسازید", "需要先建造"),
                      22.0f * s, PanelStyle::kAccent, StartSide());
  requiredCaption.Place({0.0f, 0.0f}, {0.0f, 0.0f}, {800.0f * s, 28.0f * s});
  auto& rows = required.Add<Engine::HorizontalLayout>("Grid");
  rows.spacing = 10.0f * s;
  rows.fitContent = true;
  // Begins 32 below the panel's top, under the caption's 28. The width of 10 is only a starting
  // value, as fitContent is set.
  rows.Place({0.0f, 0.0f}, {0.0f, 32.0f * s}, {10.0f, 112.0f * s});
  _requiredBuildingGrid = &rows;
  required.Hide();
}
