#pragma once
// UI_Store: the store, an overlay on the home HUD with three pages of
// offers: gems for a rewarded advert (page 1), shields (page 2) and
// resources (page 3). The HUD opens it on a page with Open(page); its close
// button and Close hide it again without touching the HUD. Purchases are
// BUYSHIELD, BUYRESOURCE and BUYGEM; Player hands their answers and every
// SYNC answer (while the store is shown) to the Seams::StoreScreen methods.
//
// Lifetime: one per game scene, made after the Player with
// app.Create<UI_Store>("UI_Store", layer[, options]); it builds its widgets
// under `layer` (a container below the scene's MessageBox and Loading, so
// boxes stay in front) when it wakes, hidden, plays Seams::StoreWindow (the
// camera leaves the world alone while it is shown) from then on, registers in
// the scene's Seams::StoreScreen when it starts and leaves both when it goes. The
// advert is RewardedAdScript's (ui_store_advert.h), made in the same scene.
//
// Answers are acted on only while a request of their kind is outstanding;
// a stray answer is logged and changes nothing. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "screens/home/ui_store_packs.h"
#include "shell/screen_seams.h"
#include "world/world_seams.h"

class UI_Store : public Engine::Object,
                 public Seams::StoreScreen,
                 public Seams::StoreWindow,
                 public Seams::StoreOpener {
 public:
  struct GemPackOffer {
    int pack = 1;
    std::string id = "id";  // product name
  };
  struct Options {
    // The gem offers on page 1, in card order.
    std::vector<GemPackOffer> gemPacks{{1, "gems_video"}};
  };

  explicit UI_Store(Engine::Widget& layer);
  UI_Store(Engine::Widget& layer, Options options);
  ~UI_Store() override;
  UI_Store(const UI_Store&) = delete;
  UI_Store& operator=(const UI_Store&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_Store* instanse();
  bool isActive() const override { return _active; }

  // Shows the store on page `pack` (1 gems, 2 shields, 3 resources; any
  // other number shows no offers).
  void Open(int pack) override;
  void Close();
  void GoingToBuyResource(Data::BuyResourcePack pack);
  // The callback of the store's one-button boxes: closes layout 1.
  void MessageResponded(int layoutIndex, int buttonIndex);
  // Every gem pack usable.
  void ServiceStarted();
  // The number of the first gem pack with this product name; 0 when none.
  int GetGemPackNumber(const std::string& product) const;

  // Seams::StoreScreen
  void Sync() override;
  void ShieldPurchased(bool success, int pack) override;
  void GemPurchased() override;
  void ResourcePurchased(bool success, int pack) override;

  // A resource purchase succeeded; the packs wait for the next SYNC answer.
  bool waitingSync = false;

  // What the packs report when they send (the answers' expectations).
  void ResourceRequestSent() { resourceRequest_ = true; }
  void GemRequestSent() { ++gemRequests_; }
  // Empty once the store is gone (for callbacks that may outlive it).
  std::weak_ptr<int> alive() const { return alive_; }

  // ---- engine hooks
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- reading (tests, the HUD)
  int page() const { return page_; }
  Engine::Widget* elements() const { return _elements.get(); }
  Engine::ScrollView* itemsGrid() const { return _itemsGrid.get(); }
  const std::vector<std::unique_ptr<UI_GemPack>>& gemPacks() const { return gemPacks_; }
  const std::vector<std::unique_ptr<UI_ShieldPack>>& shieldPacks() const { return shieldPacks_; }
  const std::vector<std::unique_ptr<UI_ResourcePack>>& resourcePacks() const { return resourcePacks_; }

 private:
  void Build();
  void BuildTotals(Engine::Widget& panel, float s);
  void BuildTabs(Engine::Widget& panel, float s);
  Engine::Widget& BuildItems(Engine::Widget& panel, float s);
  void AddGemPacks(Engine::Widget& content, float s);
  void AddShieldPacks(Engine::Widget& content, float s);
  void AddResourcePacks(Engine::Widget& content, float s);
  void Unregister();

  Engine::Handle<Engine::Widget> layer_;
  Options options_;
  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Button> _closeButton;
  Engine::Handle<Engine::ScrollView> _itemsGrid;
  Engine::Handle<Engine::Text> _goldText, _elixirText, _darkText, _gemsText;
  std::vector<Engine::Handle<Engine::Button>> tabs_;
  std::vector<std::unique_ptr<UI_GemPack>> gemPacks_;
  std::vector<std::unique_ptr<UI_ShieldPack>> shieldPacks_;
  std::vector<std::unique_ptr<UI_ResourcePack>> resourcePacks_;
  bool _active = false;
  int page_ = 0;
  bool resourceRequest_ = false;
  int gemRequests_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
