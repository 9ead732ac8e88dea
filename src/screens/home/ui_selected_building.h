#pragma once
// UI_SelectedBuilding: the name label that floats above the selected
// building (the world's selected-label slot), and UI_RectResizer, which
// sizes a rectangle from the screen height once.
//
// Lifetime: one UI_SelectedBuilding per game scene, made after the camera
// with app.Create<UI_SelectedBuilding>("UI_SelectedBuilding", layer), where
// `layer` spans the screen with one unit per pixel. Main thread only.

#include <string>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "world/world_seams.h"

class UI_SelectedBuilding : public Engine::Object, public Seams::SelectedBuildingLabel {
 public:
  explicit UI_SelectedBuilding(Engine::Widget& layer);
  ~UI_SelectedBuilding() override;
  UI_SelectedBuilding(const UI_SelectedBuilding&) = delete;
  UI_SelectedBuilding& operator=(const UI_SelectedBuilding&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_SelectedBuilding* instance();

  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Widget> _buildingName;
  Engine::Handle<Engine::Text> _buildingNameText;
  float buildingNameHeight = 0.06f;
  float buildingNameAspect = 6.0f;
  Engine::Vec2 buildingNameSize{1.0f, 1.0f};

  // Seams::SelectedBuildingLabel
  void Show(const std::string& name) override;
  void Hide() override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Unregister();
  Engine::Widget& layer_;
};

// Sizes a rectangle from the screen height, once.
class UI_RectResizer {
 public:
  enum class Type { sizeOverride = 0, matchWidthWithHeight = 1, matchHeightWithWidth = 2 };

  explicit UI_RectResizer(Engine::Widget& rect) : rect(&rect) {}

  Type action = Type::sizeOverride;
  float width = 0.1f;
  float height = 0.1f;
  bool offset = true;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  Engine::Handle<Engine::Widget> rect;

  // `screenHeight` is the current resolution's height in pixels.
  void Apply(float screenHeight);
  void Apply();
};
