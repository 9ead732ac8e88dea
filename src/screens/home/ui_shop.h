#pragma once
// UI_Shop: the shop window, one card (UI_Building) per building kind the
// player can build, with the player's totals and gems over them. The HUD's
// shop button opens it (SetStatus(true)); a card starts a placement on the
// home grid (PlaceBuilding), which closes the shop and shows the HUD again;
// the close button returns to the HUD. PlaceBuilding also serves the wall
// chain of the placement bar (UI_Build).
//
// Lifetime: one per game scene (instanse()), made after the Player, the
// grid, the camera and the placement bar with
// app.Create<UI_Shop>("UI_Shop", layer[, options]); it builds its widgets
// under `layer` (a full-screen container below the scene's MessageBox and
// Loading) when it wakes, hidden, and makes its cards when it starts. The
// HUD is reached through its Seams::Home role (world_seams.h).
//
// Refusals are silent, as a player sees them: a card stays disabled,
// PlaceBuilding returns false. Main thread only.

#include <vector>

#include "data/enums.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "screens/home/ui_shop_card.h"
#include "world/world_seams.h"

class UI_Shop : public Engine::Object, public Seams::ShopOpener {
 public:
  struct Options {
    // The kinds offered, in display order (the scene's list); a kind named
    // twice gets one card, clancastle none.
    std::vector<Data::BuildingID> buildingsAvailable = DefaultBuildings();
  };
  static std::vector<Data::BuildingID> DefaultBuildings();

  explicit UI_Shop(Engine::Widget& layer);
  UI_Shop(Engine::Widget& layer, Options options);
  ~UI_Shop() override;
  UI_Shop(const UI_Shop&) = delete;
  UI_Shop& operator=(const UI_Shop&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_Shop* instanse();
  bool isActive() const { return _active; }

  void SetStatus(bool status) override;
  void CloseShop();
  // Starts a placement of `id`; x < 0 or y < 0 takes the best free place.
  bool PlaceBuilding(Data::BuildingID id, int x, int y);
  bool IsBuildingInShop(Data::BuildingID id) const override;
  void Init();

  // ---- fields, in declaration order
  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Button> _closeButton;
  Engine::Handle<Engine::Widget> _buildingsGrid;
  Engine::Handle<Engine::Text> _goldText, _elixirText, _darkText, _gemsText;
  std::vector<Data::BuildingID> _buildingsAvailable;
  bool _active = false;
  std::vector<Engine::Handle<UI_Building>> ui_buildings;
  Engine::Handle<Engine::ScrollView> scrollRect;
  Engine::Handle<Engine::Widget> viewport;
  Engine::Handle<Engine::Widget> content;

  // ---- engine hooks
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Build();
  void BuildTotals(Engine::Widget& panel, float s);
  void BuildCardList(Engine::Widget& elements, float s);
  void MakeCards();

  Engine::Widget& layer_;
  float scale_ = 1.0f;
};
