#pragma once
// The offers of the store (UI_Store, ui_store.h): shield packs bought for
// gems with a cooldown, resource packs that fill part of the free storage
// for gems, and gem packs paid by watching a rewarded advert. Each pack
// drives the widgets of its card, which the store builds and owns; a pack
// only keeps handles to them. Every purchase is the server's decision: a
// pack sends its request and the store shows the answer.
//
// Main thread only. The packs read Player::instanse() for gems, totals and
// the server clock; without a Player they count everything as 0.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "data/date_time.h"
#include "data/enums.h"
#include "data/formulas.h"
#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/text.h"
#include "engine/widget.h"

class UI_Store;

// The card widgets of one pack (any may be missing).
struct StorePackWidgets {
  Engine::Handle<Engine::Widget> card;
  Engine::Handle<Engine::Button> button;
  Engine::Handle<Engine::Text> priceText;
  Engine::Handle<Engine::Text> cooldownText;  // shield packs
  Engine::Handle<Engine::Text> amountText;    // resource packs
};

inline constexpr Engine::Color kStoreWhite{255, 255, 255, 255};
inline constexpr Engine::Color kStoreRed{255, 0, 0, 255};

class UI_ShieldPack {
 public:
  UI_ShieldPack(UI_Store& store, StorePackWidgets widgets, int pack = 1);

  int pack() const { return _pack; }
  void setPack(int pack) { _pack = pack; }

  // Price in gems, fixed in the client: 10, 100, 250; 0 for other numbers.
  static int Price(int pack);
  // What the cooldown label shows while the pack can be bought.
  static std::string Label(int pack);
  // The record's cooldown end of this pack; none for other numbers.
  static std::optional<Data::DateTime> CooldownEnd(const Data::Player& player, int pack);
  // Seconds until the cooldown ends (0 when none or over).
  static double RemainingSeconds(const Data::Player& player, int pack);

  // The per-frame step while the card is shown: price colour, cooldown
  // label, and whether the button can be used.
  void Update();
  void Clicked();
  void MessageResponded(int layoutIndex, int buttonIndex);
  void SetStatus(bool enabled);

  // BUYSHIELD sent and not answered: the button stays unusable, so one tap
  // cannot buy twice while the answer travels.
  bool pending() const { return pending_; }
  void ClearPending() { pending_ = false; }

  const StorePackWidgets& widgets() const { return widgets_; }

 private:
  UI_Store& store_;
  StorePackWidgets widgets_;
  int _pack = 1;
  bool pending_ = false;
};

class UI_ResourcePack {
 public:
  UI_ResourcePack(UI_Store& store, StorePackWidgets widgets, Data::BuyResourcePack pack);

  Data::BuyResourcePack pack() const { return _pack; }
  void setPack(Data::BuyResourcePack pack) { _pack = pack; }

  using Amounts = Data::ResourceAmounts;
  // What the pack buys from these free amounts (capacity less stored);
  // a value outside the nine packs buys all three. Never negative.
  static Amounts AmountsFor(Data::BuyResourcePack pack, std::int64_t freeGold, std::int64_t freeElixir,
                            std::int64_t freeDark);
  // The same from Player's totals.
  Amounts CurrentAmounts() const;

  // Prices the pack: the price label, its colour and the button.
  void Initialize();
  void Clicked();
  void SetStatus(bool enabled);

  int price() const { return price_; }
  const StorePackWidgets& widgets() const { return widgets_; }

 private:
  UI_Store& store_;
  StorePackWidgets widgets_;
  Data::BuyResourcePack _pack;
  int price_ = 0;
};

class UI_GemPack : public Engine::Tracked {
 public:
  // Becomes UI_GemPack::instanse (the pack that woke last).
  UI_GemPack(UI_Store& store, StorePackWidgets widgets, int pack = 1, std::string id = "id");
  ~UI_GemPack();
  UI_GemPack(const UI_GemPack&) = delete;
  UI_GemPack& operator=(const UI_GemPack&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_GemPack* instanse();

  int pack() const { return _pack; }
  void setPack(int pack) { _pack = pack; }
  const std::string& id() const { return _id; }
  void setId(std::string id) { _id = std::move(id); }

  // Asks the advert to play; the reward sends BUYGEM for this pack.
  void Clicked();
  // BUYGEM with this pack's number.
  void Send();
  void SetStatus(bool enabled);

  const StorePackWidgets& widgets() const { return widgets_; }

 private:
  UI_Store& store_;
  StorePackWidgets widgets_;
  int _pack = 1;
  std::string _id = "id";
};
