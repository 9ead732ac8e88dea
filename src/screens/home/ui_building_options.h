#pragma once
// UI_BuildingOptions: the row of panels under a selected building on the
// home base: information, upgrade, finishing early with gems, training,
// clan, spells, research, removing an obstacle, boosting a mine. It only
// decides which panels are shown and what they cost, once per selection;
// a tap on one of its buttons is recognised and carried out by the
// camera's tap dispatch (the world's options slot).
//
// Lifetime: one per game scene, made after the Player with
// app.Create<UI_BuildingOptions>("UI_BuildingOptions", layer); hidden when
// made; plays Seams::BuildingOptions in Start and leaves it when it
// goes. Main thread only.

#include <array>

#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "world/world_seams.h"

class Player;

class UI_BuildingOptions : public Engine::Object, public Seams::BuildingOptions {
 public:
  explicit UI_BuildingOptions(Engine::Widget& layer);
  ~UI_BuildingOptions() override;
  UI_BuildingOptions(const UI_BuildingOptions&) = delete;
  UI_BuildingOptions& operator=(const UI_BuildingOptions&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_BuildingOptions* instanse();

  // ---- fields, in declaration order
  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Widget> infoPanel, upgradePanel, instantPanel, trainPanel, clanPanel, spellPanel,
      researchPanel, removePanel, boostPanel;
  Engine::Handle<Engine::Button> infoButton, upgradeButton, instantButton, trainButton, clanButton, spellButton,
      researchButton, removeButton, boostButton;
  Engine::Handle<Engine::Text> instantCost, removeCost, boostCost;
  Engine::Handle<Engine::Image> removeCostIcon;
  bool _canDo = false;

  // ---- Seams::BuildingOptions
  // true: recomputes the panels for Building::selectedInstanse and shows the bar.
  void SetStatus(bool status) override;
  bool canDo() const override { return _canDo; }
  const Engine::Widget* button(ButtonKind kind) const override;

  bool shown() const { return _elements && _elements->activeSelf(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct Option;
  void Build();
  void AddOption(Engine::Widget& row, const Option& e, float s);
  void ShowRemoveCost(const Player& player, std::int32_t level);
  void Unregister();
  Engine::Widget& layer_;
};
