#pragma once
// CameraController: the one camera of the game scene (instanse()). It
// drives the App's orthographic camera over the base grid: pans under a
// one-finger or mouse drag, zooms under a pinch or the mouse wheel, keeps
// the view inside the grid's playable area and follows its rig with
// smoothing. It owns the game's input actions (Controls) and turns them
// into world actions: a tap selects a building, presses a button of the
// building options bar or deploys in a battle; a drag that starts on the
// building being placed or on the selected building moves that building.
//
// For drawing over the world it offers zoomScale (orthographic size over
// the largest zoom), by which floating bars and buttons scale, and
// planDownLeft / planTopRight, the world points of the screen's corners.
//
// Screen positions in this class's interface are pixels from the screen's
// lower-left corner with y up (the engine's pointer has y down; the
// controller converts). The grid is the home HUD's (the scene's BuildGrid);
// the screens it asks are the world seams. Create it after the grid.
// Main thread only.

#include <memory>
#include <optional>

#include "engine/camera.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/widget.h"
#include "world/controls.h"

class BuildGrid;

class CameraController : public Engine::Object {
 public:
  // A transform of the rig: its position is the parent's plus the local one
  // (the rig never rotates).
  struct RigNode {
    const char* name = "";
    RigNode* parent = nullptr;
    Engine::Vec3 localPosition{};
    Engine::Vec3 position() const { return parent ? parent->position() + localPosition : localPosition; }
    void SetPosition(Engine::Vec3 world) { localPosition = parent ? world - parent->position() : world; }
  };

  CameraController();
  ~CameraController() override;

  // The one in this scene's screen registry, or null.
  static CameraController* instanse();

  // ---- fields, in declaration order
  Engine::Camera* _camera = nullptr;  // the App's camera once awake
  float _moveSmooth = 5.0f;
  float _mouseZoomSpeed = 10.0f;
  float _zoomSpeed = 5.0f;
  float _zoomSmooth = 5.0f;
  std::unique_ptr<Controls> inputs;
  bool _zooming = false;
  bool _moving = false;
  float _zoom = 5.0f;
  float _zoomMax = 10.0f;
  float _zoomMin = 1.0f;
  Engine::Vec2 _zoomPositionOnScreen{};
  Engine::Vec3 _zoomPositionInWorld{};
  float _zoomBaseValue = 0.0f;
  float _zoomBaseDistance = 0.0f;
  Engine::Vec3 _moveRootBasePosition{};
  Engine::Vec3 _moveInputBaseWorldPosition{};
  Engine::Vec2 _moveInputBaseScreenPosition{};
  Engine::Vec2 _moveBaseDirection{};
  RigNode _root{"CameraHelper"};
  RigNode _pivot{"CameraPivot"};
  RigNode _target{"CameraTarget"};
  bool _building = false;
  Engine::Vec3 _buildBasePosition{};
  bool _movingBuilding = false;
  bool _replacing = false;
  Engine::Vec3 _replaceBasePosition{};
  bool _replacingBuilding = false;
  Engine::Vec3 planDownLeft{};
  Engine::Vec3 planTopRight{};
  // A drag that starts inside this panel does not pan; may be empty.
  Engine::Handle<Engine::Widget> panelRectTransform;
  bool 面滚 = false;  // the last drag started inside panelRectTransform
  bool aaa = false;   // a pan has just started: the next frame takes its base

  // ---- properties
  float zoomScale() const;
  bool isPlacingBuilding() const { return _building; }
  void setIsPlacingBuilding(bool value) { _building = value; }
  bool isReplacingBuilding() const { return _replacing; }
  void setIsReplacingBuilding(bool value) { _replacing = value; }

  // ---- operations
  void Initialize();
  void AdjustBounds();
  // `uiTook`: a widget took the tap's press or release, even if it has
  // hidden itself since; the tap then counts as one over the UI.
  void ScreenClicked(bool uiTook = false);
  Engine::Vec3 CameraScreenPositionToWorldPosition(Engine::Vec2 position) const;
  bool IsScreenPointOverUI(Engine::Vec2 position) const;
  void MoveStarted(bool uiTook = false);
  void MoveCanceled();
  void ZoomStarted();
  void ZoomCanceled();
  // Centres the view on a world point at once, within the bounds, without
  // the smoothing, so that screen positions computed next frame hold.
  void JumpTo(Engine::Vec3 world);

  // The pointer and the two touches, y up.
  Engine::Vec2 PointerPosition() const;
  Engine::Vec2 TouchPosition(int slot) const;
  // The engine's screen point (y down) of one of ours, and back.
  Engine::Vec2 ToEngineScreen(Engine::Vec2 position) const;

  // Enabling subscribes the five handlers and enables the inputs;
  // disabling removes them and disables the inputs.
  void SetCameraEnabled(bool enabled);
  bool cameraEnabled() const { return handlersOn_; }

  // ---- engine hooks
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  float Aspect() const;
  Engine::Vec2 Screen() const;
  BuildGrid* Grid() const;
  bool AnyWorldScreenShown() const;
  void Subscribe();
  void Unsubscribe();
  void PressOptionsButton(int kind);
  static void ClickSound();

  bool handlersOn_ = false;
  Engine::InputAction::HandlerId clickId_ = 0, moveStartId_ = 0, moveCancelId_ = 0, zoomStartId_ = 0, zoomCancelId_ = 0;
};
