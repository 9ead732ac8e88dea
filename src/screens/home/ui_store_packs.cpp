/*
 * Holds the behaviour behind the store's cards: pricing, enabling the button, and sending the
 * purchase. Shield packs ask for confirmation and are recomputed every frame while visible;
 * resource packs send at the tap and are recomputed on request; gem packs send only after an
 * advert has paid its reward. Each tells the store or its own pending flag that an answer is due
 * before the packet leaves, since the store ignores answers nobody expects.
 */
#include "screens/home/ui_store_packs.h"

#include <string>
#include <vector>

#include "data/formulas.h"
#include "data/numeric.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "net/packet.h"
#include "screens/home/ui_store.h"
#include "screens/home/ui_store_advert.h"
#include "shell/language.h"
#include "shell/message_box.h"
#include "shell/request_outbox.h"
#include "shell/player.h"
#include "shell/requests_id.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/tools.h"

namespace {

// A request of the store: its id and one int32.
void SendIntRequest(RequestsID id, std::int32_t value) {
  // One outbox, created at the first request, is shared by the three kinds of pack.
  static RequestOutbox outbox;
  Sarnelle::Packet packet = RequestOutbox::Begin(id);
  packet.Write(value);
  outbox.Send(packet);
}

void SetButton(const Engine::Handle<Engine::Button>& handle, bool enabled) {
  Engine::Button* button = handle.get();
  // Touches the widget only on a change, as Update calls this on every frame; an empty handle is
  // skipped.
  if (button && button->interactable() != enabled) button->SetInteractable(enabled);
}

}  // namespace

// ---------------------------------------------------------------------------
// Shield packs

UI_ShieldPack::UI_ShieldPack(UI_Store& store, StorePackWidgets widgets, int pack)
    : store_(store), widgets_(std::move(widgets)), _pack(pack) {
  if (Engine::Button* b = widgets_.button.get()) b->AddListener([this] { Clicked(); });
  if (Engine::Text* t = widgets_.priceText.get()) t->SetText(std::to_string(Price(_pack)));
  if (Engine::Text* t = widgets_.cooldownText.get()) t->SetText(Label(_pack));
}

int UI_ShieldPack::Price(int pack) {
  switch (pack) {
    case 1: return 10;
    case 2: return 100;
    case 3: return 250;
    default: return 0;
  }
}

std::string UI_ShieldPack::Label(int pack) {
  switch (pack) {
    case 1: return "23H";
    case 2: return "5d";
    case 3: return "35d";
    default: return "0H";
  }
}

// An unknown pack number gives no end time, which RemainingSeconds turns into 0.
std::optional<Data::DateTime> UI_ShieldPack::CooldownEnd(const Data::Player& player, int pack) {
  switch (pack) {
    case 1: return player.shield1;
    case 2: return player.shield2;
    case 3: return player.shield3;
    default: return std::nullopt;
  }
}

double UI_ShieldPack::RemainingSeconds(const Data::Player& player, int pack) {
  const std::optional<Data::DateTime> end = CooldownEnd(player, pack);
  if (!end) return 0.0;
  // Measured against nowTime from the player's data and not the device clock. An end 90 seconds
  // after nowTime gives 90; one that has passed would be negative and is returned as 0.
  const double left = end->SecondsSince(player.nowTime);
  return left > 0.0 ? left : 0.0;
}

// Affordability is settled first and a running cooldown then overrides it. With 120 gems and a
// price of 100 the price is white and the button enabled, but 30 seconds left still disable it and
// show the countdown in red. Without a player the gems count as 0.
void UI_ShieldPack::Update() {
  const Player* player = Player::instanse();
  const int gems = player ? player->data.gems : 0;
  const int price = Price(_pack);
  const bool covers = gems >= price;
  if (Engine::Text* t = widgets_.priceText.get()) {
    t->SetText(std::to_string(price));
    t->SetColor(covers ? kStoreWhite : kStoreRed);
  }
  SetStatus(covers && !pending_);
  const double remaining = player ? RemainingSeconds(player->data, _pack) : 0.0;
  Engine::Text* cooldown = widgets_.cooldownText.get();
  if (remaining > 0.0) {
    if (cooldown) {
      cooldown->SetText(Tools::SecondsToTimeFormat(std::chrono::duration<double>(remaining)));
      cooldown->SetColor(kStoreRed);
    }
    SetStatus(false);
  } else if (cooldown) {
    cooldown->SetText(Label(_pack));
    cooldown->SetColor(kStoreWhite);
  }
}

// Sends nothing yet: the request goes out from MessageResponded once the player has confirmed.
void UI_ShieldPack::Clicked() {
  SoundManager::Click();
  const bool persian = Language::Current() == Language::LanguageID::persian;
  std::weak_ptr<int> alive = store_.alive();
  MessageBox::Open(
      MessageLayout::yesNo, 0.8f, true,
      [alive, this](int layout, int button) {
        if (alive.lock()) MessageResponded(layout, button);
      },
      std::vector<std::string>{persian ? "خرید بسته سپر دفاعی؟" : "Buy the shield pack?"},
      std::vector<std::string>{persian ? "بله" : "Yes", persian ? "خیر" : "No"});
}

void UI_ShieldPack::MessageResponded(int layoutIndex, int buttonIndex) {
  if (layoutIndex != ToInt(MessageLayout::yesNo)) return;
  // Index 0 is the first caption, the yes button. The other answer just closes the box.
  if (buttonIndex == 0) {
    SetStatus(false);
    // Keeps Update from enabling the button again on the next frame while the answer is
    // outstanding.
    pending_ = true;
    SendIntRequest(RequestsID::BUYSHIELD, _pack);
    if (Player* player = Player::instanse()) {
      std::weak_ptr<int> alive = store_.alive();
      // Gives the player's answer tracker a way to free this pack. UI_Store::Close withdraws it
      // with Forget.
      player->answers().Expect(RequestsID::BUYSHIELD, [alive, this] {
        if (alive.lock()) ClearPending();
      });
    }
  }
  MessageBox::Close();
}

void UI_ShieldPack::SetStatus(bool enabled) { SetButton(widgets_.button, enabled); }

// ---------------------------------------------------------------------------
// Resource packs

UI_ResourcePack::UI_ResourcePack(UI_Store& store, StorePackWidgets widgets, Data::BuyResourcePack pack)
    : store_(store), widgets_(std::move(widgets)), _pack(pack) {
  if (Engine::Button* b = widgets_.button.get()) b->AddListener([this] { Clicked(); });
}

UI_ResourcePack::Amounts UI_ResourcePack::AmountsFor(Data::BuyResourcePack pack, std::int64_t freeGold,
                                                     std::int64_t freeElixir, std::int64_t freeDark) {
  return Data::GetResourcePackAmounts(pack, freeGold, freeElixir, freeDark);
}

UI_ResourcePack::Amounts UI_ResourcePack::CurrentAmounts() const {
  const Player* p = Player::instanse();
  if (!p) return {};
  // Widened to 64 bits before subtracting, so the free space cannot overflow an int.
  return AmountsFor(_pack, std::int64_t{p->maxGold()} - p->gold(), std::int64_t{p->maxElixir()} - p->elixir(),
                    std::int64_t{p->maxDarkElixir()} - p->darkElixir());
}

// Has to be called again whenever gems or storages change, as price_ is a snapshot. With a price
// of 50, 40 gems give a red price and a disabled button, and 60 give white and enabled.
void UI_ResourcePack::Initialize() {
  const Amounts a = CurrentAmounts();
  price_ = Data::GetResourceGemCost(a.gold, a.elixir, a.dark);
  const Player* p = Player::instanse();
  const int gems = p ? p->data.gems : 0;
  Engine::Text* label = widgets_.priceText.get();
  if (label) label->SetText(std::to_string(price_));
  if (Engine::Text* amount = widgets_.amountText.get()) {
    const std::int64_t sum = std::int64_t{a.gold} + a.elixir + a.dark;
    amount->SetText("+" + std::to_string(sum));
  }
  if (gems < price_) {
    SetStatus(false);
    if (label) label->SetColor(kStoreRed);
  } else {
    // A full storage costs 0 and cannot be bought.
    SetStatus(price_ > 0);
    if (label) label->SetColor(kStoreWhite);
  }
}

void UI_ResourcePack::Clicked() {
  SoundManager::Click();
  // The cards are disabled and the answer announced before sending, so ResourcePurchased cannot
  // find resourceRequest_ still false.
  store_.GoingToBuyResource(_pack);
  store_.ResourceRequestSent();
  SendIntRequest(RequestsID::BUYRESOURCE, static_cast<std::int32_t>(_pack));
}

void UI_ResourcePack::SetStatus(bool enabled) { SetButton(widgets_.button, enabled); }

// ---------------------------------------------------------------------------
// Gem packs

UI_GemPack* UI_GemPack::instanse() { return Shell::scene().screens.Get<UI_GemPack>(); }

UI_GemPack::UI_GemPack(UI_Store& store, StorePackWidgets widgets, int pack, std::string id)
    : store_(store), widgets_(std::move(widgets)), _pack(pack), _id(std::move(id)) {
  // With several offers the last one built is the instance until a tap puts another in its place.
  Shell::scene().screens.Put<UI_GemPack>(*this);
  if (Engine::Button* b = widgets_.button.get()) b->AddListener([this] { Clicked(); });
}

UI_GemPack::~UI_GemPack() { Shell::scene().screens.Remove<UI_GemPack>(*this); }

void UI_GemPack::Clicked() {
  SoundManager::Click();
  // The reward pays the pack that was tapped, whichever woke last.
  Shell::scene().screens.Put<UI_GemPack>(*this);
  if (RewardedAdScript* ads = RewardedAdScript::instanse()) {
    ads->ShowRewardAD();
  } else {
    Engine::Log::Warn("No advert driver in this scene");
  }
  Engine::Log::Info("播放");
}

// Called by RewardedAdScript when the reward is granted, not by the tap. The count goes up first
// so that GemPurchased accepts the answer.
void UI_GemPack::Send() {
  store_.GemRequestSent();
  SendIntRequest(RequestsID::BUYGEM, _pack);
}

void UI_GemPack::SetStatus(bool enabled) { SetButton(widgets_.button, enabled); }
