/*
 * Builds the whole store once, hidden, and from then on switches pages by activating and
 * deactivating cards that share one scrolled grid. The pack objects own what a card shows and
 * sends, while the store keeps the expectations for their answers. A purchase runs from a card's
 * button to its pack, out as a request, and back through ShieldPurchased, GemPurchased or
 * ResourcePurchased, which act only if something was asked for. A successful resource purchase
 * takes one more step: the cards stay disabled until Sync brings the new balances.
 */
#include "screens/home/ui_store.h"

#include <algorithm>
#include <cassert>
#include <array>
#include <string>

#include "engine/app.h"
#include "engine/image.h"
#include "engine/layout_group.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "shell/assets_bank.h"
#include "shell/language.h"
#include "shell/message_box.h"
#include "shell/panel_style.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"

UI_Store* UI_Store::instanse() { return Shell::scene().screens.Get<UI_Store>(); }

namespace {

// Takes a pointer to a sprite member, so callers can name an icon before a bank exists. Without a
// bank, or with that sprite unset in it, the card gets a coloured tile with the letter instead of
// an empty image.
Engine::SpritePtr Icon(Engine::SpritePtr AssetsBank::*field, Engine::Color fallback, const char* letter) {
  if (AssetsBank* bank = AssetsBank::instanse(); bank && bank->*field) return bank->*field;
  return Engine::MakeLetterTile(fallback, letter);
}

constexpr Engine::Color kCard{48, 58, 84, 255};
constexpr Engine::Color kTabOff{58, 72, 104, 255};
constexpr Engine::Color kTabOn{196, 140, 40, 255};
constexpr Engine::Color kShield{70, 120, 200, 255};
constexpr Engine::Color kClose{178, 58, 58, 255};

// Top-left placement inside the parent, in base pixels times the scale.
void At(Engine::Widget& w, float x, float y, float width, float height, float s) {
  // Anchor and pivot sit on the same corner, so x and y are plain gaps from the parent's corner.
  // All callers pass unscaled base pixels; multiplying by the scale beforehand would apply it
  // twice.
  w.SetAnchor({0.0f, 0.0f});
  w.SetPivot({0.0f, 0.0f});
  w.SetPosition({x * s, y * s});
  w.SetSize({width * s, height * s});
}

// Text and direction follow the current language at the time of the call. Labels that show digits
// call SetRightToLeft(false) on the result, which has to come after this to win over
// ApplyDirection.
Engine::Text& Label(Engine::Widget& parent, std::string name, std::string text, float size, float s,
                    Engine::HAlign align = Engine::HAlign::Left, Engine::Color color = PanelStyle::kText) {
  Engine::Text& t = PanelStyle::AddLabel(parent, std::move(name), std::move(text), size, s, color);
  // A right-to-left text starts at the right.
  const bool rtl = Language::IsRTL(Language::Current());
  // Only a left alignment is mirrored; a centred title stays centred in every language.
  t.SetAlignment(rtl && align == Engine::HAlign::Left ? Engine::HAlign::Right : align, Engine::VAlign::Middle);
  Language::ApplyDirection(t, Language::Current());
  return t;
}

// A card of the grid with an icon on its left.
Engine::Image& Card(Engine::Widget& grid, std::string name, Engine::SpritePtr icon, float s) {
  // The card gets no size here: the grid's cellSize of 330 by 126 base pixels decides it. The icon
  // leaves 18 above and below (18 + 90 + 18 = 126) and ends at x = 106, clear of the texts and the
  // button, which start at 120.
  auto& card = grid.Add<Engine::Image>(std::move(name));
  card.SetSprite(Engine::MakeBox(kCard, 14.0f * s));
  auto& image = card.Add<Engine::Image>("Icon");
  At(image, 16, 18, 90, 90, s);
  image.SetSprite(std::move(icon));
  return card;
}

// The buy button of a card: a gem and the price, or a caption.
Engine::Button& BuyButton(Engine::Widget& card, float s, Engine::Text** price, const std::string& caption = {}) {
  // With an empty caption the label becomes the price and is handed back through `price`, for the
  // pack to fill later. With a caption `price` is left untouched, so a caller that passes both
  // must not read it.
  Engine::Button& button = PanelStyle::AddButton(card, "Buy", PanelStyle::kGo, {194.0f, 50.0f}, s);
  At(button, 120, 66, 194, 50, s);
  Engine::Text* label = button.label();
  if (caption.empty()) {
    auto& gem = button.Add<Engine::Image>("Gem");
    At(gem, 14, 9, 32, 32, s);
    gem.SetSprite(Icon(&AssetsBank::gemsIcon, PanelStyle::kGem, "G"));
    // The 52 pixel inset keeps the number clear of the gem, which ends at 14 + 32 = 46.
    label->Stretch(52.0f * s, 4.0f * s, 10.0f * s, 4.0f * s);
    label->SetFontSize(28.0f * s);
    if (price) *price = label;
  } else {
    label->SetText(caption);
    Language::ApplyDirection(*label, Language::Current());
  }
  return button;
}

}  // namespace

UI_Store::UI_Store(Engine::Widget& layer) : UI_Store(layer, Options{}) {}

// Only stores its arguments; no widget exists until Awake, so the handles stay empty and code that
// runs earlier has to cope with null from get().
UI_Store::UI_Store(Engine::Widget& layer, Options options) : layer_(&layer), options_(std::move(options)) {}

UI_Store::~UI_Store() {
  // Repeats what OnDestroy does, so the store also leaves the registry if it is destroyed without
  // that hook having run.
  Unregister();
  Shell::scene().screens.Remove<UI_Store>(*this);
  Shell::scene().screens.Remove<Seams::StoreOpener>(*this);
  Shell::scene().screens.Remove<Seams::StoreWindow>(*this);
  // The packs go before the widgets they hold handles to.
  gemPacks_.clear();
  shieldPacks_.clear();
  resourcePacks_.clear();
  // Only the store's own root is destroyed, together with the widgets under it; the layer was
  // passed in and stays.
  if (Engine::Widget* root = _elements.get()) root->Destroy();
}

// The packs and widgets are made here, so the handles and vectors are filled before Start adds the
// close listener.
void UI_Store::Awake() {
  Shell::scene().screens.Put<UI_Store>(*this);
  Shell::scene().screens.Put<Seams::StoreOpener>(*this);
  Shell::scene().screens.Put<Seams::StoreWindow>(*this);
  Build();
  for (auto& pack : gemPacks_) pack->SetStatus(true);
}

void UI_Store::Start() {
  if (Engine::Button* close = _closeButton.get()) close->AddListener([this] { Close(); });
  // Joined last, once Awake has built the packs that the answer methods walk through.
  Shell::scene().screens.Put<Seams::StoreScreen>(*this);
}

void UI_Store::OnDestroy() { Unregister(); }

// Covers StoreScreen alone; the other three registrations last until the destructor.
void UI_Store::Unregister() { Shell::scene().screens.Remove<Seams::StoreScreen>(*this); }

void UI_Store::Build() {
  Engine::Widget* layer = layer_.get();
  assert(layer && "the store needs its layer");
  // One scale is worked out here and handed to every builder, so the layout is fixed for the
  // screen size at this moment.
  const float s = PanelStyle::ScaleFor(app().ui().screenSize());

  auto& root = layer->Add<Engine::Widget>("UI_Store");
  root.Stretch();
  root.Hide();
  _elements = &root;
  auto& dim = root.Add<Engine::Image>("Background");
  dim.Stretch();
  dim.SetColor({0, 0, 0, 150});
  // The dimmed background takes the touches beside the panel, so they do not reach the HUD
  // underneath.
  dim.SetRaycastTarget(true);

  auto& panel = root.Add<Engine::Image>("Panel");
  panel.Place({0.5f, 0.5f}, {0.0f, 0.0f}, Engine::Vec2{1120.0f, 660.0f} * s);
  panel.SetSprite(Engine::MakeBox({34, 42, 62, 255}, 24.0f * s));

  auto& title = Label(panel, "Title", Language::Pick("Store", "فروشگاه", "商店"), 40, s, Engine::HAlign::Center,
                      PanelStyle::kAccent);
  At(title, 120, 14, 880, 56, s);

  auto& close = PanelStyle::AddButton(panel, "Close", kClose, {64.0f, 64.0f}, s);
  // The x leaves a 16 pixel gap at the right edge: 1120 - 64 - 16 = 1040.
  At(close, 1120 - 64 - 16, 12, 64, 64, s);
  close.label()->SetText("X");
  close.label()->SetFontSize(36.0f * s);
  _closeButton = &close;

  BuildTotals(panel, s);
  BuildTabs(panel, s);
  Engine::Widget& content = BuildItems(panel, s);
  // The calls fix the order of the cards in the grid. Open relies on the three pack lists and not
  // on that order to tell the pages apart.
  AddGemPacks(content, s);
  AddShieldPacks(content, s);
  AddResourcePacks(content, s);
}

// The player's totals.
void UI_Store::BuildTotals(Engine::Widget& panel, float s) {
  auto& totals = panel.Add<Engine::Widget>("Totals");
  At(totals, 40, 82, 1040, 48, s);
  struct Total {
    const char* name;
    Engine::SpritePtr AssetsBank::*icon;
    Engine::Color color;
    const char* letter;
    Engine::Handle<Engine::Text>* text;
  };
  // Each row carries the address of the handle it fills, so the loop can bind the four texts that
  // Sync writes to.
  const std::array<Total, 4> rows{{{"Gold", &AssetsBank::goldIcon, PanelStyle::kGold, "G", &_goldText},
                                   {"Elixir", &AssetsBank::elixirIcon, PanelStyle::kElixir, "E", &_elixirText},
                                   {"Dark", &AssetsBank::darkIcon, PanelStyle::kDark, "D", &_darkText},
                                   {"Gems", &AssetsBank::gemsIcon, PanelStyle::kGem, "G", &_gemsText}}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto& item = totals.Add<Engine::Image>(rows[i].name);
    // Tiles are 248 wide at a step of 264, a gap of 16; the fourth starts at 792 and ends at 1040,
    // the full width of the row.
    At(item, static_cast<float>(i) * 264.0f, 0, 248, 48, s);
    item.SetSprite(Engine::MakeBox({24, 30, 46, 255}, 10.0f * s));
    auto& icon = item.Add<Engine::Image>("Icon");
    At(icon, 6, 6, 36, 36, s);
    icon.SetSprite(Icon(rows[i].icon, rows[i].color, rows[i].letter));
    auto& value = Label(item, "Value", "0", 26, s, Engine::HAlign::Left);
    value.SetRightToLeft(false);
    At(value, 52, 0, 188, 48, s);
    *rows[i].text = &value;
  }
}

// One tab a page.
void UI_Store::BuildTabs(Engine::Widget& panel, float s) {
  auto& tabs = panel.Add<Engine::Widget>("Tabs");
  // The width fits three tabs exactly: 2 * 232 + 216 = 680.
  At(tabs, 220, 146, 680, 56, s);
  const std::array<std::string, 3> tabNames{Language::Pick("Gems", "الماس", "宝石"),
                                            Language::Pick("Shields", "سپر", "护盾"),
                                            Language::Pick("Resources", "منابع", "资源")};
  for (int i = 0; i < 3; ++i) {
    auto& tab = PanelStyle::AddButton(tabs, "Tab" + std::to_string(i + 1), kTabOff, {216.0f, 56.0f}, s);
    // Right to left, the first page sits on the right.
    const int slot = Language::IsRTL(Language::Current()) ? 2 - i : i;
    At(tab, static_cast<float>(slot) * 232.0f, 0, 216, 56, s);
    tab.label()->SetText(tabNames[static_cast<std::size_t>(i)]);
    Language::ApplyDirection(*tab.label(), Language::Current());
    // The index is captured by value, as the loop variable is gone when the tab is tapped. Pages
    // count from 1, so i = 0 opens page 1.
    tab.AddListener([this, i] {
      SoundManager::Click();
      Open(i + 1);
    });
    // Kept in page order, whatever slot the tab was drawn in: tabs_[0] belongs to page 1 even when
    // it sits on the right. Open's highlighting depends on this.
    tabs_.emplace_back(&tab);
  }
}

// The scrolled grid of the offers; returns the grid the cards go into.
Engine::Widget& UI_Store::BuildItems(Engine::Widget& panel, float s) {
  auto& items = panel.Add<Engine::ScrollView>("Items");
  At(items, 36, 222, 1048, 414, s);
  items.SetColor({0, 0, 0, 0});
  auto grid = std::make_unique<Engine::GridLayout>("Grid");
  // Three columns need 3 * 330 + 2 * 18 + 2 * 4 = 1034 of the 1048 available. The nine resource
  // cards take three rows, 3 * 126 + 2 * 12 + 2 * 4 = 410 of 414, so a larger cell or spacing
  // would make that page scroll.
  grid->cellSize = Engine::Vec2{330.0f, 126.0f} * s;
  grid->cellSpacing = Engine::Vec2{18.0f, 12.0f} * s;
  grid->columns = 3;
  grid->fitContent = true;
  grid->padding = {4.0f * s, 4.0f * s, 4.0f * s, 4.0f * s};
  // The scroll view takes ownership of the grid; the reference it returns is what the builders add
  // cards to.
  Engine::LayoutGroup& content = items.SetContent(std::move(grid));
  _itemsGrid = &items;
  return content;
}

// The free gems of the adverts, one card an offer.
void UI_Store::AddGemPacks(Engine::Widget& content, float s) {
  for (std::size_t i = 0; i < options_.gemPacks.size(); ++i) {
    const GemPackOffer& offer = options_.gemPacks[i];
    auto& card = Card(content, "Gem" + std::to_string(i + 1), Icon(&AssetsBank::gemsIcon, PanelStyle::kGem, "G"), s);
    auto& name = Label(card, "Title", Language::Pick("Free gems", "الماس رایگان", "免费宝石"), 26, s);
    At(name, 120, 8, 200, 30, s);
    auto& hint = Label(card, "Hint", Language::Pick("Watch a video", "یک ویدیو ببینید", "观看视频"), 20, s,
                       Engine::HAlign::Left, PanelStyle::kMuted);
    At(hint, 120, 36, 200, 28, s);
    StorePackWidgets w;
    w.card = &card;
    // The caption form of the button: an advert has no gem price, so priceText stays empty for
    // these packs.
    w.button = &BuyButton(card, s, nullptr, Language::Pick("Watch", "تماشا", "观看"));
    gemPacks_.push_back(std::make_unique<UI_GemPack>(*this, std::move(w), offer.pack, offer.id));
  }
}

// The three shields.
void UI_Store::AddShieldPacks(Engine::Widget& content, float s) {
  // These numbers are the ones UI_ShieldPack switches on for price, label and end time, and the
  // ones sent to the server. A fourth card would need a case in each of those switches.
  for (int pack = 1; pack <= 3; ++pack) {
    auto& card = Card(content, "Shield" + std::to_string(pack), Engine::MakeLetterTile(kShield, "S"), s);
    auto& cooldown = Label(card, "Cooldown", "", 30, s);
    At(cooldown, 120, 10, 200, 50, s);
    StorePackWidgets w;
    w.card = &card;
    w.cooldownText = &cooldown;
    Engine::Text* price = nullptr;
    w.button = &BuyButton(card, s, &price);
    w.priceText = price;
    // The pack's constructor writes the price and the duration, so both labels are filled before
    // the store is first shown.
    shieldPacks_.push_back(std::make_unique<UI_ShieldPack>(*this, std::move(w), pack));
  }
}

// A tenth, half or all of each storage, bought with gems.
void UI_Store::AddResourcePacks(Engine::Widget& content, float s) {
  struct ResourceOffer {
    const char* name;
    Engine::SpritePtr AssetsBank::*icon;
    Engine::Color color;
    const char* letter;
    Data::BuyResourcePack pack;
  };
  using R = Data::BuyResourcePack;
  // Ordered by share and then by resource, which in a grid of three columns gives a row per share
  // and a column per resource.
  const std::array<ResourceOffer, 9> offers{{
      {"Gold10", &AssetsBank::goldIcon, PanelStyle::kGold, "G", R::gold_10},
      {"Elixir10", &AssetsBank::elixirIcon, PanelStyle::kElixir, "E", R::elixir_10},
      {"Dark10", &AssetsBank::darkIcon, PanelStyle::kDark, "D", R::dark_10},
      {"Gold50", &AssetsBank::goldIcon, PanelStyle::kGold, "G", R::gold_50},
      {"Elixir50", &AssetsBank::elixirIcon, PanelStyle::kElixir, "E", R::elixir_50},
      {"Dark50", &AssetsBank::darkIcon, PanelStyle::kDark, "D", R::dark_50},
      {"Gold100", &AssetsBank::goldIcon, PanelStyle::kGold, "G", R::gold_100},
      {"Elixir100", &AssetsBank::elixirIcon, PanelStyle::kElixir, "E", R::elixir_100},
      {"Dark100", &AssetsBank::darkIcon, PanelStyle::kDark, "D", R::dark_100},
  }};
  for (const ResourceOffer& offer : offers) {
    auto& card = Card(content, offer.name, Icon(offer.icon, offer.color, offer.letter), s);
    // The share is read from the enum's number: remainder 0 gives 10%, 1 gives 50% and 2 gives
    // 100%. Renumbering Data::BuyResourcePack would change these captions.
    const int share = static_cast<int>(offer.pack) % 3 == 0 ? 10 : (static_cast<int>(offer.pack) % 3 == 1 ? 50 : 100);
    auto& percent = Label(card, "Share", std::to_string(share) + "%", 28, s);
    percent.SetRightToLeft(false);
    At(percent, 120, 4, 200, 36, s);
    auto& amount = Label(card, "Amount", "", 20, s, Engine::HAlign::Left, PanelStyle::kMuted);
    amount.SetRightToLeft(false);
    At(amount, 120, 36, 200, 28, s);
    StorePackWidgets w;
    w.card = &card;
    w.amountText = &amount;
    Engine::Text* price = nullptr;
    w.button = &BuyButton(card, s, &price);
    w.priceText = price;
    // Amount and price stay blank until Open calls Initialize, since they depend on what the
    // player's storages hold at that time.
    resourcePacks_.push_back(std::make_unique<UI_ResourcePack>(*this, std::move(w), offer.pack));
  }
}

// Sets up cards, totals and tabs first and shows the root last, so the first visible frame already
// has the right page. Calling it while the store is open is how the tabs change page.
void UI_Store::Open(int pack) {
  waitingSync = false;
  for (auto& p : gemPacks_)
    if (Engine::Widget* card = p->widgets().card.get()) card->SetActive(pack == 1);
  for (auto& p : shieldPacks_)
    if (Engine::Widget* card = p->widgets().card.get()) card->SetActive(pack == 2);
  for (auto& p : resourcePacks_) {
    p->Initialize();
    if (Engine::Widget* card = p->widgets().card.get()) card->SetActive(pack == 3);
  }
  Sync();
  // Resets the horizontal offset only; the vertical scroll position carries over from the previous
  // page.
  if (Engine::ScrollView* grid = _itemsGrid.get()) grid->SetOffset({0.0f, grid->offset().y});
  page_ = pack;
  const float s = PanelStyle::ScaleFor(app().ui().screenSize());
  for (std::size_t i = 0; i < tabs_.size(); ++i)
    if (Engine::Button* tab = tabs_[i].get())
      tab->SetSprite(Engine::MakeBox(static_cast<int>(i) + 1 == pack ? kTabOn : kTabOff, 12.0f * s));
  // Without a root there is nothing to show, so _active keeps its value and isActive() does not
  // report a window that cannot be seen.
  Engine::Widget* root = _elements.get();
  if (!root) return;
  root->BringToFront();
  _active = true;
  root->Show();
  // The shield cards show their real state from the first frame on.
  if (pack == 2)
    for (auto& p : shieldPacks_) p->Update();
}

// Resets the shield expectation only. gemRequests_ and resourceRequest_ survive, so those answers
// are still accepted after the store is closed, while a late shield answer finds no pack pending
// and is just logged.
void UI_Store::Close() {
  SoundManager::Click();
  _active = false;
  // A purchase still unanswered no longer holds its pack when the store reopens.
  for (auto& p : shieldPacks_) p->ClearPending();
  // Drops the callback that UI_ShieldPack::MessageResponded registered with Expect, to match the
  // pending flags cleared above.
  if (Player* player = Player::instanse()) player->answers().Forget(RequestsID::BUYSHIELD);
  if (Engine::Widget* root = _elements.get()) root->Hide();
}

// Also called by Open, so the totals are current without waiting for the next answer. With no
// player all four show 0.
void UI_Store::Sync() {
  const Player* player = Player::instanse();
  auto set = [](const Engine::Handle<Engine::Text>& label, long long value) {
    if (Engine::Text* t = label.get()) t->SetText(std::to_string(value));
  };
  set(_goldText, player ? player->gold() : 0);
  set(_elixirText, player ? player->elixir() : 0);
  set(_darkText, player ? player->darkElixir() : 0);
  set(_gemsText, player ? player->data.gems : 0);
  // The second half of a resource purchase: the buttons were disabled at the tap, and Initialize
  // now recomputes prices and enables them from the synced gems and storages. The flag is cleared
  // so that later syncs leave the cards alone.
  if (waitingSync) {
    waitingSync = false;
    for (auto& p : resourcePacks_) p->Initialize();
  }
}

void UI_Store::Update() {
  if (!_active) return;
  for (auto& p : shieldPacks_) {
    Engine::Widget* card = p->widgets().card.get();
    // Shield cards are inactive on the other pages, so the countdown work is done only while page
    // 2 is showing.
    if (card && card->activeInHierarchy()) p->Update();
  }
}

void UI_Store::ShieldPurchased(bool success, int pack) {
  // Expectation is read from the packs' own pending flags; there is no separate counter for
  // shields as there is for gems.
  const bool expected = std::any_of(shieldPacks_.begin(), shieldPacks_.end(), [](auto& p) { return p->pending(); });
  if (!expected) {
    Engine::Log::Warn("A shield purchase answer arrived while none was asked for; ignored");
    return;
  }
  // A refusal names no pack, and a success may name one that was not
  // waiting: then every waiting pack is free again.
  const bool named = success && std::any_of(shieldPacks_.begin(), shieldPacks_.end(),
                                            [pack](auto& p) { return p->pending() && p->pack() == pack; });
  // With packs 1 and 2 waiting, a success for 2 frees only 2. A refusal, or a success for 3, frees
  // both, so no pack stays locked by an answer that cannot be matched.
  for (auto& p : shieldPacks_)
    if (!named || p->pack() == pack) p->ClearPending();
  for (auto& p : shieldPacks_) {
    if (p->pack() == pack) {
      // Provisional: while the shield page is showing, the pack's next Update decides again from
      // the gems, the pending flag and the remaining time.
      p->SetStatus(true);
      break;
    }
  }
  if (!success) return;
  const bool chinese = Language::Current() == Language::LanguageID::chinese;
  // The box can outlive the store. The callback keeps a weak pointer and touches `this` only if
  // the lock succeeds, which fails once alive_ is gone with the store.
  std::weak_ptr<int> alive = alive_;
  MessageBox::Open(
      MessageLayout::message, 0.8f, true,
      [alive, this](int layout, int button) {
        if (alive.lock()) MessageResponded(layout, button);
      },
      std::vector<std::string>{chinese ? "护盾购买成功并且已启动"
                                       : "Target shield purchased and activated successfully."},
      std::vector<std::string>{chinese ? "收到" : "OK"});
}

// Counts requests where resources use a flag, because further adverts can pay out before the first
// answer is back. With two sent, the first answer leaves one expected and a third would be
// ignored.
void UI_Store::GemPurchased() {
  if (gemRequests_ <= 0) {
    Engine::Log::Warn("A gem purchase answer arrived while none was asked for; ignored");
    return;
  }
  --gemRequests_;
  const bool chinese = Language::Current() == Language::LanguageID::chinese;
  std::weak_ptr<int> alive = alive_;
  MessageBox::Open(
      MessageLayout::message, 0.8f, true,
      [alive, this](int layout, int button) {
        if (alive.lock()) MessageResponded(layout, button);
      },
      std::vector<std::string>{chinese ? "绿叶包获取成功" : "Target pack purchased successfully."},
      std::vector<std::string>{chinese ? "好滴" : "OK"});
}

void UI_Store::GoingToBuyResource(Data::BuyResourcePack pack) {
  (void)pack;
  // Every resource card is disabled, not just the tapped one: the purchase changes the gems and
  // storages from which the others get their price and status.
  for (auto& p : resourcePacks_) p->SetStatus(false);
}

void UI_Store::ResourcePurchased(bool success, int pack) {
  if (!resourceRequest_) {
    Engine::Log::Warn("A resource purchase answer (pack {}) arrived while none was asked for; ignored", pack);
    return;
  }
  // Cleared before the result is looked at, so a repeated answer is treated as a stray whether the
  // first was a success or a refusal.
  resourceRequest_ = false;
  if (success) {
    // The cards are not refreshed yet, as the local balances are still those from before the
    // purchase. Sync does it when the requested data arrives.
    waitingSync = true;
    if (Player* player = Player::instanse()) player->RushSyncRequest();
  } else {
    // After a refusal there is no new balance to wait for, so the cards are priced and enabled
    // again at once from the current data.
    for (auto& p : resourcePacks_) p->Initialize();
  }
}

void UI_Store::MessageResponded(int layoutIndex, int buttonIndex) {
  (void)buttonIndex;
  Engine::Log::Info("{}", layoutIndex);
  // Any other layout is left open for the callback of whoever opened it.
  if (layoutIndex == ToInt(MessageLayout::message)) MessageBox::Close();
}

void UI_Store::ServiceStarted() {
  for (auto& p : gemPacks_) p->SetStatus(true);
}

int UI_Store::GetGemPackNumber(const std::string& product) const {
  // Goes through the packs in the order of options_.gemPacks, so of two offers with the same
  // product name the earlier one wins.
  for (const auto& p : gemPacks_)
    if (p->id() == product) return p->pack();
  return 0;
}
