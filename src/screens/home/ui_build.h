#pragma once
// UI_Build: the placement bar, a confirm and a cancel button that float
// beside the building being placed (Building::buildInstanse) while the
// player drags it. Confirm checks the town-hall limit and the price on the
// home layout, deducts the price from Player's totals at once and remembers
// it on the object, sends BUILD and moves the object to the grid's list of
// unconfirmed buildings; a confirmed wall offers the next wall beside it
// (the wall chain). Cancel drops the preview. A refused BUILD removes its
// unconfirmed building (answers are matched to BUILDs in sending order). The war-layout editor uses
// the same bar for its own placements (layout 2, its placing id).
//
// Lifetime: one per game scene (instanse()), made after the Player, the
// grid and the camera with app.Create<UI_Build>("UI_Build", layer), where
// `layer` spans the screen with one unit per pixel (the floating buttons'
// canvas). Hidden when made. It plays Seams::BuildPanel when it
// starts and leaves it when it goes.
//
// BUILD (3): device id string, kind name string, x int32, y int32, layout
// int32 (2 while the war-layout editor is shown, else 1), placing id int64.
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/enums.h"

#include "engine/button.h"
#include "engine/camera.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/widget.h"
#include "world/world_seams.h"

namespace Sarnelle {
class Packet;
}
class Building;

class UI_Build : public Engine::Object, public Seams::BuildPanel {
 public:
  using Sink = std::function<void(Sarnelle::Packet&)>;

  explicit UI_Build(Engine::Widget& layer);
  ~UI_Build() override;
  UI_Build(const UI_Build&) = delete;
  UI_Build& operator=(const UI_Build&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_Build* instanse();

  // ---- fields, in declaration order
  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Widget> buttonConfirm, buttonCancel;
  Engine::Handle<Engine::Button> clickConfirmButton_;
  float height = 0.06f;
  Engine::Vec2 size{1.0f, 1.0f};
  bool isBuildingWall = false;
  int wallX = 0, wallY = 0;
  std::vector<Engine::Cell> wallsBuilt;

  // ---- operations
  void SetStatus(bool status) override;
  Engine::Button* clickConfirmButton() override { return clickConfirmButton_.get(); }
  void Confirm();
  void Cancel() override;
  void BuildConf();
  bool CheckLimit() const;
  void CheckeWall();
  void PlaceWall(int x, int y, int warIndex);
  // The server refused the BUILD of this unconfirmed building: it leaves
  // the grid and its remembered price goes back to the totals.
  static void PlacementRefused(Building* placed);

  bool shown() const;

  // BUILD, written and sent (or handed to the sink).
  static void SendBuild(const std::string& deviceId, Data::BuildingID id, std::int32_t x, std::int32_t y,
                        std::int32_t layout, std::int64_t placingID);
  // Empty sink: packets go to the game's network client. For tests.
  static void SetSink(Sink sink);

  // ---- engine hooks
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StartBar();
  void Unregister();

  Engine::Widget& layer_;
  bool started_ = false;
};
