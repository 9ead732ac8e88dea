/*
 * Builds the widgets that the army screens share and answers their common questions about prices
 * and research levels. MakeQueueFrame puts a sideways scrolling queue into the window from
 * MakeFrame, and MakeCardList adds a scrolling ColumnGrid below it. MakeCardCell works out the
 * cell size that makes the rows fill the list; ColumnGrid::Fit and MakeCard take that size.
 * Positions are mostly shares of the parent and sizes follow the screen height or the cell, so the
 * layout scales with the screen.
 */
#include "screens/home/ui_train_look.h"

#include <limits>
#include <memory>

#include "engine/ui.h"
#include "shell/assets_bank.h"
#include "shell/language.h"
#include "shell/panel_style.h"
#include "shell/player.h"

namespace ArmyLook {

// A widget that is not attached to a Ui is measured as if the screen were 720 high.
float ScreenHeight(const Engine::Widget& widget) {
  const Engine::Ui* ui = widget.ui();
  return ui ? ui->screenSize().y : 720.0f;
}

Engine::Text& Label(Engine::Widget& parent, const std::string& name, Engine::Vec2 min, Engine::Vec2 max, float size,
                    Engine::HAlign align, Engine::Color color) {
  auto& label = parent.Add<Engine::Text>(name);
  label.SetAnchors(min, max);
  // Zero size with spread anchors makes the box exactly the anchored part of the parent; callers
  // may then shift it with SetPosition.
  label.SetSize({0.0f, 0.0f});
  label.SetFontSize(size);
  label.SetColor(color);
  label.SetAlignment(align, Engine::VAlign::Middle);
  label.SetWrap(false);
  return label;
}

Engine::Image& Picture(Engine::Widget& parent, const std::string& name, Engine::Vec2 min, Engine::Vec2 max) {
  auto& image = parent.Add<Engine::Image>(name);
  image.SetAnchors(min, max);
  image.SetSize({0.0f, 0.0f});
  // Pictures lie over buttons, as the icon does on a card, and must let the press through.
  image.SetRaycastTarget(false);
  return image;
}

// Callers that pass equal anchors get a button of no size and must set anchor, pivot, position and
// size themselves. The label is stretched, so it follows whatever size is set later.
Engine::Button& RoundButton(Engine::Widget& parent, const std::string& name, Engine::Vec2 min, Engine::Vec2 max,
                            Engine::Color color, const std::string& text, float size) {
  auto& button = parent.Add<Engine::Button>(name);
  button.SetAnchors(min, max);
  button.SetSize({0.0f, 0.0f});
  button.SetSprite(Engine::MakeDisc(color));
  auto& label = button.Add<Engine::Text>("Label", text);
  label.Stretch();
  label.SetFontSize(size);
  label.SetColor(kWhite);
  label.SetAlignment(Engine::HAlign::Center, Engine::VAlign::Middle);
  label.SetWrap(false);
  return button;
}

// The column count is rounded up: 25 cards in 2 rows need (25 + 1) / 2 = 13 columns. An empty grid
// keeps the width of one column. The size includes a margin of one spacing on every side, which
// MakeCardCell also allows for.
void ColumnGrid::Fit(Engine::Vec2 cell, float spacing, std::size_t count) {
  const int r = rows > 0 ? rows : 1;
  const int columns =
      count == 0 ? 1 : static_cast<int>((count + static_cast<std::size_t>(r) - 1) / static_cast<std::size_t>(r));
  cellSize = cell;
  cellSpacing = {spacing, spacing};
  padding = {spacing, spacing, spacing, spacing};
  SetSize({2.0f * spacing + static_cast<float>(columns) * cell.x + static_cast<float>(columns - 1) * spacing,
           2.0f * spacing + static_cast<float>(r) * cell.y + static_cast<float>(r - 1) * spacing});
}

// Fills each column from top to bottom before starting the next: with 2 rows, child 5 lands in
// column 2, row 1. The row count gets the same lower limit of 1 as in Fit, so that the size and
// the positions agree.
void ColumnGrid::LayoutChildren() {
  const int r = rows > 0 ? rows : 1;
  int i = 0;
  for (Engine::Widget* c : Laid()) {
    const int col = i / r, row = i % r;
    c->SetSize(cellSize);
    c->SetAnchor({0.0f, 0.0f});
    c->SetPivot({0.0f, 0.0f});
    c->SetPosition({padding.left + static_cast<float>(col) * (cellSize.x + cellSpacing.x),
                    padding.top + static_cast<float>(row) * (cellSize.y + cellSpacing.y)});
    ++i;
  }
}

Frame MakeFrame(Engine::Widget& parent, const std::string& name, const std::string& title, bool withHousing) {
  const float H = ScreenHeight(parent);
  const float k = Scale(H);
  Frame f;
  auto& root = parent.Add<Engine::Widget>(name);
  root.Stretch();
  // The window stays hidden until its owner shows it.
  root.Hide();
  f.root = &root;

  // Catches every press, so nothing reaches the base below, and hides it:
  // the base's labels must not read through the cards.
  auto& backdrop = root.Add<Engine::Image>("Backdrop");
  backdrop.Stretch();
  backdrop.SetColor(PanelStyle::kBackdrop);

  auto& bar = root.Add<Engine::Image>("TopBar");
  bar.SetAnchors({0.0f, 0.0f}, {1.0f, 0.1f});
  bar.SetSize({0.0f, 0.0f});
  bar.SetColor(PanelStyle::kPanel);
  bar.SetRaycastTarget(false);

  f.title = &Label(bar, "Title", {0.02f, 0.0f}, {0.5f, 1.0f}, 34.0f * k, Engine::HAlign::Left, PanelStyle::kAccent);
  f.title->SetText(title);
  FollowDirection(*f.title);

  // Without housing, f.housing and f.housingIcon are left unset.
  if (withHousing) {
    f.housingIcon = &Picture(bar, "HousingIcon", {0.0f, 0.5f}, {0.0f, 0.5f});
    f.housingIcon->SetAnchor({0.56f, 0.5f});
    f.housingIcon->SetSize({48.0f * k, 48.0f * k});
    f.housing = &Label(bar, "Housing", {0.56f, 0.0f}, {0.86f, 1.0f}, 30.0f * k, Engine::HAlign::Left);
    // The text box begins at the icon's anchor, so it is moved right to start beside the icon.
    f.housing->SetPosition({34.0f * k, 0.0f});
  }

  f.close = &RoundButton(bar, "Close", {0.0f, 0.0f}, {0.0f, 0.0f}, kClose, "X", 30.0f * k);
  f.close->SetAnchor({1.0f, 0.5f});
  // With the pivot on its right edge, the button keeps a margin of 14 * k from the end of the bar
  // at any size.
  f.close->SetPivot({1.0f, 0.5f});
  f.close->SetPosition({-14.0f * k, 0.0f});
  f.close->SetSize({58.0f * k, 58.0f * k});
  return f;
}

QueueFrame MakeQueueFrame(Engine::Widget& parent, const std::string& name, const std::string& title,
                          Data::BuildingID housingBuilding, float queueTop, float queueBottom) {
  const float H = ScreenHeight(parent);
  QueueFrame q;
  // Asking for housing is what makes the two housing members usable on the next lines.
  q.frame = MakeFrame(parent, name, title, true);
  q.frame.housing->SetText("0/0");
  q.frame.housingIcon->SetSprite(AssetsBank::GetBuildingIcon(housingBuilding, 1));

  auto& strip = Picture(*q.frame.root, "QueueStrip", {0.0f, queueTop}, {1.0f, queueBottom});
  strip.SetSprite(Engine::MakeBox(kStrip, 0.0f));
  strip.SetSize({0.0f, 0.012f * H});

  // A long queue scrolls sideways, so every item can be seen and cancelled.
  auto& queueRoot = q.frame.root->Add<Engine::ScrollView>("Queue");
  queueRoot.SetAnchors({0.015f, queueTop}, {0.985f, queueBottom});
  queueRoot.SetSize({0.0f, 0.0f});
  queueRoot.vertical = false;
  queueRoot.horizontal = true;
  q.queueRoot = &queueRoot;
  auto& queue =
      static_cast<Engine::HorizontalLayout&>(queueRoot.SetContent(std::make_unique<Engine::HorizontalLayout>("Items")));
  // Anchored to the left edge over the full height; the width starts at 0 and comes from
  // fitContent as items are added.
  queue.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
  queue.SetSize({0.0f, 0.0f});
  queue.spacing = 0.01f * H;
  queue.childAlignment = Engine::Align::Center;
  queue.fitContent = true;
  q.queue = &queue;
  return q;
}

CardList MakeCardList(Engine::Widget& root, float top, int rows) {
  CardList c;
  auto& list = root.Add<Engine::ScrollView>("List");
  list.SetAnchors({0.0f, top}, {1.0f, 1.0f});
  list.SetSize({0.0f, 0.0f});
  list.vertical = false;
  list.horizontal = true;
  c.list = &list;
  auto& cards = static_cast<ColumnGrid&>(list.SetContent(std::make_unique<ColumnGrid>(rows)));
  // The grid has no extent of its own until Fit gives it one.
  cards.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
  c.cards = &cards;
  return c;
}

// Subtracts the rows + 1 gaps and shares the rest among the rows, which must be at least 1. For H
// = 720, top = 0.3 and 2 rows, the gap is 7.2 and the cell height (504 - 21.6) / 2 = 241.2, with a
// width of 217.08. Fit then arrives at exactly 504 again.
CardCell MakeCardCell(float H, float top, int rows) {
  const float s = 0.01f * H;
  const float cellHeight = ((1.0f - top) * H - static_cast<float>(rows + 1) * s) / static_cast<float>(rows);
  return {{0.9f * cellHeight, cellHeight}, s};
}

CardParts MakeCard(Engine::Widget& card, Engine::Vec2 cell, Engine::SpritePtr housingIcon) {
  const float h = cell.y, w = cell.x;
  CardParts p;
  card.SetSize(cell);
  p.button = &card.Add<Engine::Button>("Button");
  p.button->Stretch();
  p.button->SetSprite(Engine::MakeBox(kCard, 0.07f * w));

  p.title = &Label(card, "Title", {0.06f, 0.02f}, {0.94f, 0.15f}, 0.085f * h, Engine::HAlign::Left);
  p.count = &Label(card, "Count", {0.06f, 0.15f}, {0.6f, 0.26f}, 0.085f * h, Engine::HAlign::Left, PanelStyle::kAccent);
  p.count->SetText("x0");

  p.info = &RoundButton(card, "Info", {0.0f, 0.0f}, {0.0f, 0.0f}, PanelStyle::kNeutral, "i", 0.1f * h);
  p.info->SetAnchor({1.0f, 0.0f});
  p.info->SetPivot({1.0f, 0.0f});
  p.info->SetPosition({-0.04f * w, 0.16f * h});
  // Both sides use the width, which keeps the disc round.
  p.info->SetSize({0.16f * w, 0.16f * w});

  p.icon = &Picture(card, "Icon", {0.5f, 0.27f}, {0.5f, 0.27f});
  p.icon->SetPivot({0.5f, 0.0f});
  // In a cell from MakeCardCell the width is 0.9 of the height, so the icon is 0.414 of the height
  // tall. Hanging from 0.27 it ends at 0.684, just above the housing row at 0.69; a larger icon
  // would run into it.
  p.icon->SetSize({0.46f * w, 0.46f * w});
  p.icon->SetSprite(Engine::MakeLetterTile({120, 130, 150, 255}, "?"));

  auto& houseIcon = Picture(card, "HousingIcon", {0.06f, 0.695f}, {0.06f, 0.695f});
  houseIcon.SetPivot({0.0f, 0.0f});
  houseIcon.SetSize({0.1f * h, 0.1f * h});
  houseIcon.SetSprite(std::move(housingIcon));
  p.housing = &Label(card, "Housing", {0.06f, 0.69f}, {0.9f, 0.8f}, 0.08f * h, Engine::HAlign::Left);
  // Clears the housing icon, which is 0.1 * h wide and starts at the same left edge.
  p.housing->SetPosition({0.12f * h, 0.0f});
  p.housing->SetText("1");

  auto& strip = Picture(card, "PriceStrip", {0.05f, 0.815f}, {0.95f, 0.965f});
  strip.SetSprite(Engine::MakeBox(kStrip, 0.05f * w));
  p.resourceIcon = &Picture(strip, "ResourceIcon", {0.0f, 0.5f}, {0.0f, 0.5f});
  p.resourceIcon->SetPivot({0.0f, 0.5f});
  p.resourceIcon->SetPosition({0.03f * w, 0.0f});
  p.resourceIcon->SetSize({0.11f * h, 0.11f * h});
  p.price = &Label(strip, "Price", {0.0f, 0.0f}, {0.95f, 1.0f}, 0.085f * h, Engine::HAlign::Right);
  p.price->SetText("0");
  return p;
}

// The first positive cost in the order gold, elixir, dark decides and the others are ignored: (0,
// 300, 40, 5) gives 300 elixir. Gems are the fallback, even at a cost of 0. The last value is what
// the player owns, 0 without a Player.
Price ChoosePrice(std::int32_t gold, std::int32_t elixir, std::int32_t dark, std::int32_t gems) {
  const Player* player = Player::instanse();
  Price p;
  if (gold > 0) {
    p = {Price::Resource::gold, gold, player ? player->gold() : 0};
  } else if (elixir > 0) {
    p = {Price::Resource::elixir, elixir, player ? player->elixir() : 0};
  } else if (dark > 0) {
    p = {Price::Resource::dark, dark, player ? player->darkElixir() : 0};
  } else {
    p = {Price::Resource::gems, gems, player ? player->data.gems : 0};
  }
  return p;
}

Engine::SpritePtr ResourceIcon(Price::Resource resource) {
  const AssetsBank* bank = AssetsBank::instanse();
  if (!bank) return nullptr;
  switch (resource) {
    case Price::Resource::gold: return bank->goldIcon;
    case Price::Resource::elixir: return bank->elixirIcon;
    case Price::Resource::dark: return bank->darkIcon;
    case Price::Resource::gems: return bank->gemsIcon;
  }
  // Reached only by a value that names no resource.
  return nullptr;
}

// A missing name matches nothing, nor does a record without a globalID. The result points into the
// caller's vector, so it must not be kept once that vector may change.
const Data::Research* FindResearch(const std::vector<Data::Research>& research, Data::ResearchType type,
                                   std::optional<std::string_view> name) {
  for (const Data::Research& r : research)
    if (r.type == type && name && r.globalID && *r.globalID == *name) return &r;
  return nullptr;
}

int ResearchedLevel(const std::vector<Data::Research>& research, Data::ResearchType type,
                    std::optional<std::string_view> name) {
  const Data::Research* record = FindResearch(research, type, name);
  // No record means the kind was never researched, which counts as level 1.
  return record ? record->level : 1;
}

// Clamps instead of wrapping: 3000000000 becomes 2147483647, so a huge total cannot turn negative.
std::int32_t Saturate(std::int64_t value) {
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

void FollowDirection(Engine::Text& label) {
  const Language::LanguageID language = Language::Current();
  // Only left-aligned labels are mirrored; centred ones keep their place, and the vertical
  // alignment is passed through unchanged.
  if (Language::IsRTL(language) && label.style().halign == Engine::HAlign::Left)
    label.SetAlignment(Engine::HAlign::Right, label.style().valign);
  Language::ApplyDirection(label, language);
}

}  // namespace ArmyLook
