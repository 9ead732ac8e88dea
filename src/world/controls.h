#pragma once
// Controls: the game's input configuration, the action set "Controls" with
// one map "Main" of nine actions bound to both mouse and touchscreen, built
// from a definition embedded in the program (kControlsDefinition) over the
// engine's input actions (phases started, performed, canceled):
//
//   Move            button, Press   <Mouse>/leftButton; <Touchscreen>/primaryTouch/press
//   MoveDelta       value 2D        <Mouse>/delta; <Touchscreen>/primaryTouch/delta
//   MouseScroll     value axis      <Mouse>/scroll/y
//   MousePosition   value 2D        <Mouse>/position
//   TouchZoom       button, Press   One Modifier: modifier touch0/press, binding touch1/press
//   TouchPosition0  value 2D        <Touchscreen>/touch0/position
//   TouchPosition1  value 2D        <Touchscreen>/touch1/position
//   PointerPosition value 2D        <Mouse>/position; <Touchscreen>/primaryTouch/position
//   PointerClick    button, Tap     <Mouse>/leftButton; <Touchscreen>/primaryTouch/tap
//
// Each owner (the camera, the first-run guide) makes and enables its own
// copy. Positions are the engine's screen pixels (y down). Main thread only.
// A definition without the map or one of the actions is our own bug and
// throws std::logic_error.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"

class Controls {
 public:
  // The embedded definition (JSON).
  static const char* const kControlsDefinition;

  struct BindingInfo {
    std::string id;
    std::string name;    // "" for plain bindings; the composite's or the part's name
    std::string path;    // "<Mouse>/leftButton", "OneModifier" for a composite
    std::string action;  // the action's name
    std::string groups;
    std::string interactions;
    std::string processors;
    bool isComposite = false;
    bool isPartOfComposite = false;
  };
  struct ActionInfo {
    std::string id;
    std::string name;
    std::string type;                 // "Button" or "Value"
    std::string expectedControlType;  // "Button", "Vector2", "Axis"
    std::string interactions;         // "Press", "Tap" or ""
    std::string processors;
    bool initialStateCheck = false;
  };
  struct BindingMask {
    std::optional<std::string> path;
    std::optional<std::string> groups;
  };
  // The action set the definition builds.
  struct ActionSet {
    std::string name;
    std::unique_ptr<Engine::InputMap> map;  // the only map: "Main"
    std::string mapId;
    std::vector<ActionInfo> actions;
    std::vector<BindingInfo> bindings;
    std::vector<std::string> controlSchemes;
    std::optional<BindingMask> bindingMask;
    std::optional<std::vector<std::string>> devices;
  };

  struct IMainActions {
    virtual ~IMainActions() = default;
    virtual void OnMove(const Engine::ActionContext& context) = 0;
    virtual void OnMoveDelta(const Engine::ActionContext& context) = 0;
    virtual void OnMouseScroll(const Engine::ActionContext& context) = 0;
    virtual void OnMousePosition(const Engine::ActionContext& context) = 0;
    virtual void OnTouchZoom(const Engine::ActionContext& context) = 0;
    virtual void OnTouchPosition0(const Engine::ActionContext& context) = 0;
    virtual void OnTouchPosition1(const Engine::ActionContext& context) = 0;
    virtual void OnPointerPosition(const Engine::ActionContext& context) = 0;
    virtual void OnPointerClick(const Engine::ActionContext& context) = 0;
  };

  class MainActions {
   public:
    explicit MainActions(Controls& wrapper) : m_Wrapper(&wrapper) {}
    Engine::InputAction& Move() const { return *m_Wrapper->m_Main_Move; }
    Engine::InputAction& MoveDelta() const { return *m_Wrapper->m_Main_MoveDelta; }
    Engine::InputAction& MouseScroll() const { return *m_Wrapper->m_Main_MouseScroll; }
    Engine::InputAction& MousePosition() const { return *m_Wrapper->m_Main_MousePosition; }
    Engine::InputAction& TouchZoom() const { return *m_Wrapper->m_Main_TouchZoom; }
    Engine::InputAction& TouchPosition0() const { return *m_Wrapper->m_Main_TouchPosition0; }
    Engine::InputAction& TouchPosition1() const { return *m_Wrapper->m_Main_TouchPosition1; }
    Engine::InputAction& PointerPosition() const { return *m_Wrapper->m_Main_PointerPosition; }
    Engine::InputAction& PointerClick() const { return *m_Wrapper->m_Main_PointerClick; }
    Engine::InputMap& Get() const { return *m_Wrapper->m_Main; }
    operator Engine::InputMap&() const { return Get(); }  // NOLINT: the map itself
    void Enable() const;
    void Disable() const;
    bool enabled() const { return Get().enabled(); }
    void SetCallbacks(IMainActions* instance) const;

   private:
    Controls* m_Wrapper;
  };

  // Builds the set from the definition and attaches it to `input` when enabled.
  explicit Controls(Engine::Input& input, std::string_view definition = kControlsDefinition);
  ~Controls();
  Controls(const Controls&) = delete;
  Controls& operator=(const Controls&) = delete;

  const ActionSet& asset() const { return *asset_; }
  void Dispose();

  const std::optional<BindingMask>& bindingMask() const { return asset_->bindingMask; }
  void setBindingMask(std::optional<BindingMask> mask) { asset_->bindingMask = std::move(mask); }
  const std::optional<std::vector<std::string>>& devices() const { return asset_->devices; }
  void setDevices(std::optional<std::vector<std::string>> devices) { asset_->devices = std::move(devices); }
  const std::vector<std::string>& controlSchemes() const { return asset_->controlSchemes; }
  const std::vector<BindingInfo>& bindings() const { return asset_->bindings; }

  bool Contains(const Engine::InputAction& action) const;
  // The actions, in definition order.
  std::vector<Engine::InputAction*> GetEnumerator() const;
  std::vector<Engine::InputAction*>::const_iterator begin() const;
  std::vector<Engine::InputAction*>::const_iterator end() const;
  // By name ("Move"), map and name ("Main/Move") or id (with or without
  // braces). Null when missing, or std::invalid_argument with throwIfNotFound.
  Engine::InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const;
  // Index of the first binding that matches the mask (its path, its groups)
  // within its action's bindings, and that action; -1 and null when none.
  int FindBinding(const BindingMask& mask, Engine::InputAction*& action) const;

  void Enable();
  void Disable();
  MainActions Main() { return MainActions(*this); }

  // ---- fields, in declaration order
  Engine::InputMap* m_Main = nullptr;
  IMainActions* m_MainActionsCallbackInterface = nullptr;
  Engine::InputAction* m_Main_Move = nullptr;
  Engine::InputAction* m_Main_MoveDelta = nullptr;
  Engine::InputAction* m_Main_MouseScroll = nullptr;
  Engine::InputAction* m_Main_MousePosition = nullptr;
  Engine::InputAction* m_Main_TouchZoom = nullptr;
  Engine::InputAction* m_Main_TouchPosition0 = nullptr;
  Engine::InputAction* m_Main_TouchPosition1 = nullptr;
  Engine::InputAction* m_Main_PointerPosition = nullptr;
  Engine::InputAction* m_Main_PointerClick = nullptr;

 private:
  Engine::Input& input_;
  std::unique_ptr<ActionSet> asset_;
  std::vector<Engine::InputAction*> ordered_;
  // The receiver's handler in each action, for SetCallbacks to remove.
  std::vector<std::pair<Engine::InputAction*, Engine::InputAction::HandlerId>> callbackIds_;
};
