/*
 * Builds one shop card and refreshes it from the player's records. The constructor makes the
 * widgets and their listeners once; Initialize then fills in texts, sprites and the enabled state,
 * and can be run again at each opening. The wanted kind must be set with setId before that, since
 * name, definition, count and limit are all looked up by it. SharedDefinition hands out a pointer
 * into the player's own data, so a hut price written there is what later readers find. LayOutPrice
 * ends each refresh because the row's geometry depends on the price text.
 */
#include "screens/home/ui_shop_card.h"

#include <algorithm>
#include <string>

#include "data/building_limits.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "screens/home/ui_shop.h"
#include "screens/home/ui_shop_rules.h"
#include "shell/assets_bank.h"
#include "shell/language.h"
#include "shell/panel_style.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/tools.h"
#include "world/world_seams.h"

namespace {

constexpr Engine::Color kWhite{255, 255, 255, 255};
constexpr Engine::Color kRed{255, 0, 0, 255};
constexpr Engine::Color kCard{58, 70, 100, 255};

// The shared level-1 definition of a kind, which the hut price is written into.
Data::ServerBuilding* SharedDefinition(Data::BuildingID id) {
  Player* player = Player::instanse();
  const std::optional<std::string_view> name = Data::NameOf(id);
  if (!player || !name) return nullptr;
  // The loop takes references, so the result points into the player's vector: it stays good only
  // while that vector is not resized or replaced.
  for (Data::ServerBuilding& b : player->initializationData.serverBuildings)
    if (b.id == *name && b.level == 1) return &b;
  return nullptr;
}

Engine::Text& AddText(Engine::Widget& parent, std::string name, float size, Engine::Color color) {
  auto& text = parent.Add<Engine::Text>(std::move(name));
  text.SetFontSize(size);
  text.SetColor(color);
  text.SetAlignment(Engine::HAlign::Center, Engine::VAlign::Middle);
  text.SetWrap(false);
  return text;
}

}  // namespace

// Positions are design units times scale. At scale 1 the title takes 8 to 54 from the top, the
// icon 60 to 172, the count 178 to 204 and the time 206 to 232; the price row hangs from the
// bottom edge and takes 248 to 288 of 300. A taller row means moving those under it.
UI_Building::UI_Building(float scale) : scale_(scale) {
  const float s = scale;
  SetSize({kWidth * s, kHeight * s});

  // An opaque backing, so that a disabled (faded) card does not show the world through.
  auto& back = Add<Engine::Image>("Back");
  back.Stretch();
  back.SetSprite(Engine::MakeBox({30, 36, 54, 255}, 14.0f * s));
  back.SetRaycastTarget(false);

  auto& card = Add<Engine::Button>("Card");
  card.Stretch();
  card.SetSprite(Engine::MakeBox(kCard, 14.0f * s));
  _button = &card;

  auto& title = AddText(card, "Title", 20.0f * s, kWhite);
  title.Place({0.5f, 0.0f}, {0.0f, 8.0f * s}, {(kWidth - 16.0f) * s, 46.0f * s});
  title.SetWrap(true);
  _titleText = &title;

  auto& icon = card.Add<Engine::Image>("Icon");
  icon.Place({0.5f, 0.0f}, {0.0f, 60.0f * s}, {112.0f * s, 112.0f * s});
  icon.SetRaycastTarget(false);
  _icon = &icon;

  auto& count = AddText(card, "Count", 20.0f * s, PanelStyle::kMuted);
  count.Place({0.5f, 0.0f}, {0.0f, 178.0f * s}, {(kWidth - 16.0f) * s, 26.0f * s});
  _countText = &count;

  auto& time = AddText(card, "Time", 20.0f * s, PanelStyle::kText);
  time.Place({0.5f, 0.0f}, {0.0f, 206.0f * s}, {(kWidth - 16.0f) * s, 26.0f * s});
  _timeText = &time;

  auto& priceRow = card.Add<Engine::Image>("Price");
  priceRow.Place({0.5f, 1.0f}, {0.0f, -12.0f * s}, {(kWidth - 24.0f) * s, 40.0f * s});
  priceRow.SetSprite(Engine::MakeBox({24, 30, 46, 255}, 10.0f * s));
  priceRow.SetRaycastTarget(false);
  auto& resource = priceRow.Add<Engine::Image>("Icon");
  resource.SetRaycastTarget(false);
  _resourceIcon = &resource;
  auto& price = AddText(priceRow, "Text", 22.0f * s, kWhite);
  _resourceText = &price;

  auto& info = card.Add<Engine::Button>("Info");
  info.Place({1.0f, 0.0f}, {-8.0f * s, 60.0f * s}, {30.0f * s, 30.0f * s});
  info.SetSprite(Engine::MakeDisc(PanelStyle::kNeutral));
  auto& infoLabel = AddText(info, "Label", 20.0f * s, kWhite);
  infoLabel.SetText("i");
  infoLabel.Stretch();
  _buttonInfo = &info;

  // Both listeners read _id when clicked, not now, so setId may follow construction.
  card.AddListener([this] { Clicked(); });
  info.AddListener([this] { InfoClicked(); });
  LayOutPrice();
}

void UI_Building::Clicked() {
  SoundManager::Click();
  if (UI_Shop* shop = UI_Shop::instanse()) shop->PlaceBuilding(_id, -1, -1);
}

void UI_Building::InfoClicked() {
  SoundManager::Click();
  if (Seams::InfoPanel* info = Shell::scene().screens.Get<Seams::InfoPanel>()) info->OpenBuildingInfo(_id, 1);
}

void UI_Building::SetCardInteractable(bool on) {
  if (Engine::Button* b = _button.get()) b->SetInteractable(on);
  if (Engine::Image* icon = _icon.get()) icon->SetColor(on ? kWhite : Engine::Color{150, 150, 150, 200});
}

void UI_Building::Initialize(bool haveWorker) {
  Player* player = Player::instanse();
  const Language& language = Language::instanse();
  AssetsBank* bank = AssetsBank::instanse();

  if (Engine::Text* t = _titleText.get()) {
    t->SetText(language.GetBuildingName(_id, 1));
    Language::ApplyDirection(*t, language.language());
  }
  if (Engine::Image* icon = _icon.get())
    if (AssetsBank::Icon sprite = AssetsBank::GetBuildingIcon(_id, 1)) icon->SetSprite(sprite);

  Data::ServerBuilding* d = SharedDefinition(_id);
  Engine::Text* price = _resourceText.get();
  Engine::Image* resource = _resourceIcon.get();
  // Without a definition there is nothing to price or count, so price, time and count get neutral
  // values, which also clears what an earlier refresh left.
  if (!d || !player) {
    if (price) {
      price->SetText("0");
      price->SetColor(kWhite);
    }
    if (Engine::Text* t = _timeText.get()) t->SetText("0");
    if (Engine::Text* t = _countText.get()) t->SetText("0/0");
    if (resource && bank) resource->SetSprite(bank->gemsIcon);
    SetCardInteractable(false);
    LayOutPrice();
    return;
  }

  // Starts from the free builder and is only lowered by the checks below, so one passing check
  // cannot undo another's refusal.
  bool interactable = haveWorker;
  const int townHall = ShopRules::TownHallLevel(player->data);
  const int have = ShopRules::CountOf(player->data, _id);
  const std::optional<std::string_view> name = Data::NameOf(_id);
  const std::optional<Data::BuildingCount> limit =
      name ? Data::GetBuildingLimits(townHall, *name) : std::optional<Data::BuildingCount>{};
  if (Engine::Text* t = _countText.get())
    t->SetText(limit ? std::to_string(have) + "/" + std::to_string(limit->count) : std::string("0/0"));
  // With a limit of 2, a count of 1 passes and a count of 2 disables the card; a kind with no
  // limit entry shows 0/0 and is disabled too.
  if (!limit || have >= limit->count) interactable = false;

  if (Engine::Text* t = _timeText.get()) t->SetText(Tools::SecondsToTimeFormat(static_cast<long long>(d->buildTime)));

  // The row shows one resource: the first above zero in the order gold, elixir, dark elixir, with
  // gems as the fallback.
  std::string priceText;
  AssetsBank::Icon priceIcon;
  if (d->requiredGold > 0) {
    priceText = std::to_string(d->requiredGold);
    if (bank) priceIcon = bank->goldIcon;
  } else if (d->requiredElixir > 0) {
    priceText = std::to_string(d->requiredElixir);
    if (bank) priceIcon = bank->elixirIcon;
  } else if (d->requiredDarkElixir > 0) {
    priceText = std::to_string(d->requiredDarkElixir);
    if (bank) priceIcon = bank->darkIcon;
  } else {
    // The hut price must be stored before the affordability test below, which reads it back: with
    // 2 huts it becomes 500, with 5 it becomes 0 and the text reads "none".
    if (_id == Data::BuildingID::buildershut) d->requiredGems = have < 5 ? ShopRules::HutGemPrice(have) : 0;
    priceText = have <= 4 ? std::to_string(d->requiredGems) : std::string("none");
    if (bank) priceIcon = bank->gemsIcon;
  }
  if (resource && priceIcon) resource->SetSprite(priceIcon);

  // All four costs are compared, not just the one shown, so a kind priced in gold that also needs
  // gems turns red when gems run short.
  const bool affordable = player->gold() >= d->requiredGold && player->elixir() >= d->requiredElixir &&
                          player->darkElixir() >= d->requiredDarkElixir && player->data.gems >= d->requiredGems;
  if (price) {
    price->SetText(priceText);
    price->SetColor(affordable ? kWhite : kRed);
  }
  if (!affordable) interactable = false;
  SetCardInteractable(interactable);
  LayOutPrice();
}

void UI_Building::LayOutPrice() {
  // The icon sits just left of the number, the pair centred in the row.
  Engine::Text* price = _resourceText.get();
  Engine::Image* icon = _resourceIcon.get();
  if (!price || !icon || !price->parent()) return;
  const float s = scale_;
  const float iconSize = 28.0f * s;
  const float gap = 6.0f * s;
  // Width is estimated from the character count, at 0.6 of the font size each. At scale 1, "250"
  // in size 22 gives 39.6, and the pair 28 + 6 + 39.6 = 73.6; the icon's centre lands at -22.8 and
  // the text's at 17, which keeps the gap of 6 between them.
  const float digits = static_cast<float>(price->text().size());
  const float textWidth = std::max(1.0f, digits) * price->fontSize() * 0.6f;
  const float total = iconSize + gap + textWidth;
  icon->Place({0.5f, 0.5f}, {-total / 2.0f + iconSize / 2.0f, 0.0f}, {iconSize, iconSize});
  price->Place({0.5f, 0.5f}, {-total / 2.0f + iconSize + gap + textWidth / 2.0f, 0.0f},
               {textWidth + 8.0f * s, 36.0f * s});
}
