/*
 * Builds the game scene's profile panel, resource rows and base picture under one root widget,
 * then keeps them current by two different paths. Texts and fills are pushed in through
 * ShowResources and ShowProfile, while BaseView pulls the buildings from the Player itself
 * whenever it is drawn. The panels use one scale, taken from the screen size at construction.
 * Widgets are held by handle and tested before use, since they can go before this object does.
 * Awake registers the view with the scene, and both OnDestroy and the destructor take it out.
 */
#include "shell/game_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/art.h"
#include "engine/layout_group.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "shell/language.h"
#include "shell/panel_style.h"
#include "shell/player.h"
#include "shell/shell.h"

namespace {

constexpr int kGridCells = 45;

// Mines and storages of one resource share a colour, and gold and elixir use the same constants as
// their rows in the HUD. Kinds without a case, such as the cannon, get the grey-blue default.
Engine::Color KindColor(Data::BuildingID id) {
  using B = Data::BuildingID;
  switch (id) {
    case B::townhall: return {196, 120, 64, 255};
    case B::goldmine:
    case B::goldstorage: return PanelStyle::kGold;
    case B::elixirmine:
    case B::elixirstorage: return PanelStyle::kElixir;
    case B::darkelixirmine:
    case B::darkelixirstorage: return {110, 84, 140, 255};
    case B::buildershut: return {150, 110, 70, 255};
    case B::armycamp: return {150, 130, 90, 255};
    case B::barracks:
    case B::darkbarracks: return {180, 70, 60, 255};
    case B::wall: return {150, 150, 160, 255};
    case B::obstacle: return {60, 120, 60, 255};
    default: return {120, 130, 150, 255};
  }
}

// The synced base drawn as boxes on an isometric field of 45 by 45 cells.
class BaseView final : public Engine::Widget {
 public:
  using Engine::Widget::Widget;

  void Draw(Engine::DrawContext& ctx, const Engine::Rect& rect) override {
    Engine::Renderer& r = ctx.renderer();
    // Cell width so the field's diamond (45 cells across, half as tall) fits.
    const float cw = std::min(rect.w / kGridCells, 2.0f * rect.h / kGridCells);
    // The field's top corner, with the leftover height split evenly above and below. A 900 by 360
    // rect gives cw = min(20, 16) = 16, so the diamond is 720 by 360 and top.y equals rect.y.
    const Engine::Vec2 top{rect.x + rect.w * 0.5f, rect.y + (rect.h - cw * kGridCells * 0.5f) * 0.5f};
    // Maps grid to screen: x runs down to the right and y down to the left. Point (0, 0) is the
    // top corner, (45, 0) the right one and (45, 45) the bottom one, 22.5 cw below the top.
    auto at = [&](float gx, float gy) {
      return Engine::Vec2{top.x + (gx - gy) * cw * 0.5f, top.y + (gx + gy) * cw * 0.25f};
    };
    // Slightly larger and darker, drawn first so that its rim shows around the field.
    Engine::Art::Diamond(r, at(kGridCells * 0.5f, kGridCells * 0.5f), cw * kGridCells + 8.0f,
                         cw * kGridCells * 0.5f + 4.0f, {48, 92, 44, 255});
    Engine::Art::Diamond(r, at(kGridCells * 0.5f, kGridCells * 0.5f), cw * kGridCells, cw * kGridCells * 0.5f,
                         {76, 138, 62, 255});
    // Checkerboard of 5 by 5 cell patches: the inner start alternates between 0 and 5, so i = 0
    // fills j = 0, 10, 20 and i = 5 fills j = 5, 15, 25.
    for (int i = 0; i < kGridCells; i += 5)
      for (int j = (i / 5) % 2 * 5; j < kGridCells; j += 10)
        Engine::Art::Diamond(r, at(i + 2.5f, j + 2.5f), cw * 5.0f, cw * 2.5f, {84, 148, 68, 255});

    // Without a Player the empty field still shows.
    const Player* player = Player::instanse();
    if (!player) return;
    std::vector<const Data::Building*> order;
    for (const Data::Building& b : player->data.buildings) order.push_back(&b);
    // Far ones first, so near ones cover them.
    std::stable_sort(order.begin(), order.end(), [](const Data::Building* a, const Data::Building* b) {
      // Depth is the sum of the centre's coordinates: a 4 by 4 building at (10, 10) gives 24 and a
      // 1 by 1 wall at (12, 12) gives 25, so the wall is drawn later. Equal depths keep the list's
      // order.
      return a->x + a->y + (a->columns + a->rows) * 0.5f < b->x + b->y + (b->columns + b->rows) * 0.5f;
    });
    for (const Data::Building* b : order) {
      // A size of 0 counts as 1 cell and one above 45 as 45, so the box is never empty or larger
      // than the field.
      const int cols = std::clamp(b->columns, 1, kGridCells), rows = std::clamp(b->rows, 1, kGridCells);
      const Engine::Vec2 c = at(b->x + cols * 0.5f, b->y + rows * 0.5f);
      // The shorter side sets a square footprint, and 0.86 leaves a gap to the neighbours: 3 by 3
      // cells at cw = 16 give about 41.
      const float size = cw * static_cast<float>(std::min(cols, rows)) * 0.86f;
      const float lift = b->id == Data::BuildingID::wall ? cw * 0.5f : size * 0.45f;
      Engine::Art::IsoBox(r, c, size, size * 0.5f, lift, KindColor(b->id));
      // Walls and boxes too small for a readable number show no level; the font never drops below
      // 12.
      if (b->id != Data::BuildingID::wall && size > 18.0f) {
        Engine::TextStyle style;
        style.size = std::max(12.0f, size * 0.28f);
        style.halign = Engine::HAlign::Center;
        style.wrap = false;
        // Centred on the point lift above c, so the number moves up with the box's height.
        const Engine::Rect box{c.x - size * 0.5f, c.y - lift - size * 0.25f, size, size * 0.5f};
        r.DrawText(box, std::to_string(b->level), style);
      }
    }
  }
};

Engine::Image& Tile(Engine::Widget& parent, std::string name, Engine::Color color, const char* letters, float s) {
  auto& tile = parent.Add<Engine::Image>(std::move(name));
  tile.SetSize({40.0f * s, 40.0f * s});
  tile.SetSprite(Engine::MakeLetterTile(color, letters));
  return tile;
}

}  // namespace

GameScreen::GameScreen(Engine::Widget& parent) {
  const Engine::Ui* ui = parent.ui();
  const float s = PanelStyle::ScaleFor(ui ? ui->screenSize() : Engine::Vec2{1280.0f, 720.0f});

  auto& root = parent.Add<Engine::Widget>("Game");
  root.Stretch();
  root_ = &root;

  auto& sky = root.Add<Engine::Image>("Background");
  sky.Stretch();
  sky.SetColor({30, 54, 40, 255});
  sky.SetRaycastTarget(false);

  auto& base = root.Add<BaseView>("Base");
  base.Stretch(40.0f * s, 110.0f * s, 40.0f * s, 30.0f * s);

  auto& hud = root.Add<Engine::Widget>("Hud");
  hud.Stretch();
  BuildProfile(hud, s);
  BuildResources(hud, s);
}

// Name, level, experience and trophies, top left.
void GameScreen::BuildProfile(Engine::Widget& hud, float s) {
  auto& profile = hud.Add<Engine::Image>("Profile");
  // Across the panel's 330 units the badge covers 12 to 82, the name and the bar start at 94, and
  // the name ends at 318, 12 short of the edge.
  profile.Place({0.0f, 0.0f}, {16.0f * s, 16.0f * s}, {330.0f * s, 96.0f * s});
  profile.SetPivot({0.0f, 0.0f});
  profile.SetSprite(Engine::MakeBox({20, 26, 40, 200}, 14.0f * s));
  auto& badge = profile.Add<Engine::Image>("Badge");
  badge.Place({0.0f, 0.5f}, {12.0f * s, 0.0f}, {70.0f * s, 70.0f * s});
  badge.SetPivot({0.0f, 0.5f});
  badge.SetSprite(Engine::MakeDisc(PanelStyle::kXp));
  auto& level = PanelStyle::AddLabel(badge, "Level", "1", 30.0f, s);
  level.Stretch();
  level.SetWrap(false);
  level_ = &level;
  auto& name = PanelStyle::AddLabel(profile, "Name", "", 24.0f, s);
  name.SetOverflow(Engine::Overflow::Ellipsis);
  name.Place({0.0f, 0.0f}, {94.0f * s, 10.0f * s}, {224.0f * s, 32.0f * s});
  name.SetPivot({0.0f, 0.0f});
  name.SetAlignment(Engine::HAlign::Left, Engine::VAlign::Middle);
  name.SetWrap(false);
  name_ = &name;
  auto& xpFill = PanelStyle::AddBar(profile, "XpBar", PanelStyle::kXp, {150.0f, 20.0f}, s);
  // AddBar returns the fill, so its parent, the whole bar, is what gets placed.
  xpFill.parent()->Place({0.0f, 0.0f}, {94.0f * s, 48.0f * s}, {150.0f * s, 20.0f * s});
  xpFill.parent()->SetPivot({0.0f, 0.0f});
  xpFill_ = &xpFill;
  auto& xp = PanelStyle::AddLabel(*xpFill.parent(), "Xp", "0", 14.0f, s);
  xp.Stretch();
  xp.SetWrap(false);
  xp_ = &xp;
  auto& trophyIcon = Tile(profile, "TrophyIcon", {200, 150, 40, 255}, "T", s * 0.6f);
  trophyIcon.Place({0.0f, 0.0f}, {256.0f * s, 46.0f * s}, {24.0f * s, 24.0f * s});
  trophyIcon.SetPivot({0.0f, 0.0f});
  auto& trophies = PanelStyle::AddLabel(profile, "Trophies", "0", 20.0f, s);
  trophies.Place({0.0f, 0.0f}, {284.0f * s, 44.0f * s}, {44.0f * s, 28.0f * s});
  trophies.SetPivot({0.0f, 0.0f});
  trophies.SetAlignment(Engine::HAlign::Left, Engine::VAlign::Middle);
  trophies.SetWrap(false);
  trophies_ = &trophies;
}

// Resources, top right.
void GameScreen::BuildResources(Engine::Widget& hud, float s) {
  auto& resources = hud.Add<Engine::VerticalLayout>("Resources");
  resources.Place({1.0f, 0.0f}, {-16.0f * s, 16.0f * s}, {290.0f * s, 10.0f});
  resources.SetPivot({1.0f, 0.0f});
  resources.spacing = 8.0f * s;
  resources.fitContent = true;
  // The three stored resources get a bar. Gems pass false and have no fill handle, so
  // ShowResources sets only their text.
  gold_ = ResourceRow(resources, "Gold", PanelStyle::kGold, "G", true, s);
  elixir_ = ResourceRow(resources, "Elixir", PanelStyle::kElixir, "E", true, s);
  dark_ = ResourceRow(resources, "DarkElixir", PanelStyle::kDark, "D", true, s);
  gems_ = ResourceRow(resources, "Gems", PanelStyle::kGem, "+", false, s);
}

// One resource: its amount over a fill bar (or a plain plate) and its icon.
GameScreen::Row GameScreen::ResourceRow(Engine::Widget& resources, const char* rowName, Engine::Color color,
                                        const char* letter, bool bar, float s) {
  Row out;
  auto& line = resources.Add<Engine::Widget>(rowName);
  line.SetSize({290.0f * s, 40.0f * s});
  if (bar) {
    auto& fill = PanelStyle::AddBar(line, "Bar", color, {240.0f, 32.0f}, s);
    fill.parent()->Place({0.0f, 0.5f}, {0.0f, 0.0f}, {240.0f * s, 32.0f * s});
    fill.parent()->SetPivot({0.0f, 0.5f});
    out.fill = &fill;
  } else {
    auto& plate = line.Add<Engine::Image>("Bar");
    plate.Place({0.0f, 0.5f}, {0.0f, 0.0f}, {240.0f * s, 32.0f * s});
    plate.SetPivot({0.0f, 0.5f});
    plate.SetSprite(Engine::MakeBox({14, 18, 28, 255}, 5.0f * s));
  }
  auto& value = PanelStyle::AddLabel(line, "Value", "0", 20.0f, s);
  value.Place({0.0f, 0.5f}, {0.0f, 0.0f}, {228.0f * s, 32.0f * s});
  value.SetPivot({0.0f, 0.5f});
  value.SetAlignment(Engine::HAlign::Right, Engine::VAlign::Middle);
  value.SetWrap(false);
  out.value = &value;
  auto& icon = Tile(line, "Icon", color, letter, s);
  icon.Place({1.0f, 0.5f}, {0.0f, 0.0f}, {40.0f * s, 40.0f * s});
  icon.SetPivot({1.0f, 0.5f});
  return out;
}

// Unregisters here as well, for an object that goes without OnDestroy. If the parent's widgets
// went first, root_ is null and nothing is left to destroy.
GameScreen::~GameScreen() {
  Unregister();
  if (root_) root_->Destroy();
}

// Registered under the interface type, which Unregister has to name as well.
void GameScreen::Awake() { Shell::scene().screens.Put<Seams::HudView>(*this); }

void GameScreen::OnDestroy() { Unregister(); }

void GameScreen::Unregister() { Shell::scene().screens.Remove<Seams::HudView>(*this); }

void GameScreen::ShowResources(const Seams::HudResources& values) {
  auto set = [](Row& row, const std::string& text, float fill) {
    if (row.value) row.value->SetText(text);
    if (row.fill) row.fill->SetFillAmount(fill);
  };
  set(gold_, values.gold, values.goldFill);
  set(elixir_, values.elixir, values.elixirFill);
  set(dark_, values.darkElixir, values.darkElixirFill);
  set(gems_, values.gems, 1.0f);
}

// The text is set before ApplyDirection, which reads the direction from the label's current text.
void GameScreen::ShowProfile(const Seams::HudProfile& values) {
  if (name_) {
    name_->SetText(values.name);
    Language::ApplyDirection(*name_, Language::Current());
    // A right-to-left name still starts at the panel's left edge.
    name_->SetAlignment(Engine::HAlign::Left, Engine::VAlign::Middle);
  }
  if (level_) level_->SetText(values.level);
  if (xp_) xp_->SetText(values.xp);
  if (trophies_) trophies_->SetText(values.trophies);
  if (xpFill_) xpFill_->SetFillAmount(values.xpFill);
}
