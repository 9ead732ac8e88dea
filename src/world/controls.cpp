/*
 * Builds a set of engine input actions from a JSON text and hands out raw pointers to them. The
 * constructor records the bindings and actions of the map "Main", translates each used control
 * path to an engine control, and then fills one member pointer per entry of kActionNames. The
 * descriptions in asset_->actions and the pointers in ordered_ grow in step, so one index serves
 * both; the lookups depend on that. Enable attaches the map to the engine's input, and
 * SetCallbacks routes the phases of the actions to one receiver. Dispose clears the pointers
 * before it destroys the set.
 */
#include "world/controls.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

// The order matters in two places: actions are enumerated in the order written here, and the parts
// of a composite must directly follow it, since the constructor stops collecting at the first
// entry that is not a part. A binding refers to its action by name, so renaming an action means
// changing its bindings and kActionNames too.
const char* const Controls::kControlsDefinition = R"json({
  "name": "Controls",
  "maps": [
    {
      "name": "Main",
      "id": "8f0b2d4e-5a61-4c3e-9b1f-2e6d7a9c0b11",
      "actions": [
        {"name": "Move", "type": "Button", "id": "1d4c6e2a-7b3f-4a58-8e91-0c2b5d7f3a21", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
        {"name": "MoveDelta", "type": "Value", "id": "2e5d7f3b-8c4a-4b69-9fa2-1d3c6e8a4b32", "expectedControlType": "Vector2", "processors": "", "interactions": "", "initialStateCheck": true},
        {"name": "MouseScroll", "type": "Value", "id": "3f6e8a4c-9d5b-4c7a-8ab3-2e4d7f9b5c43", "expectedControlType": "Axis", "processors": "", "interactions": "", "initialStateCheck": true},
        {"name": "MousePosition", "type": "Value", "id": "4a7f9b5d-ae6c-4d8b-9bc4-3f5e8a0c6d54", "expectedControlType": "Vector2", "processors": "", "interactions": "", "initialStateCheck": true},
        {"name": "TouchZoom", "type": "Button", "id": "5b8a0c6e-bf7d-4e9c-8cd5-4a6f9b1d7e65", "expectedControlType": "Button", "processors": "", "interactions": "Press", "initialStateCheck": false},
        {"name": "TouchPosition0", "type": "Value", "id": "6c9b1d7f-c08e-4fad-9de6-5b7a0c2e8f76", "expectedControlType": "Vector2", "processors": "", "interactions": "", "initialStateCheck": true},
        {"name": "TouchPosition1", "type": "Value", "id": "7dac2e8a-d19f-40be-8ef7-6c8b1d3f9a87", "expectedControlType": "Vector2", "processors": "", "interactions": "", "initialStateCheck": true},
        {"name": "PointerPosition", "type": "Value", "id": "8ebd3f9b-e2a0-41cf-9fa8-7d9c2e4a0b98", "expectedControlType": "Vector2", "processors": "", "interactions": "", "initialStateCheck": true},
        {"name": "PointerClick", "type": "Button", "id": "9fce4a0c-f3b1-42d0-8ab9-8ead3f5b1ca9", "expectedControlType": "Button", "processors": "", "interactions": "Tap", "initialStateCheck": false}
      ],
      "bindings": [
        {"name": "", "id": "a0df5b1d-04c2-43e1-9bca-9fbe4a6c2dba", "path": "<Mouse>/leftButton", "interactions": "", "processors": "", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "b1e06c2e-15d3-44f2-8cdb-a0cf5b7d3ecb", "path": "<Touchscreen>/primaryTouch/press", "interactions": "", "processors": "", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "c2f17d3f-26e4-4503-9dec-b1d06c8e4fdc", "path": "<Mouse>/delta", "interactions": "", "processors": "", "groups": "", "action": "MoveDelta", "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "d3028e4a-37f5-4614-8efd-c2e17d9f50ed", "path": "<Touchscreen>/primaryTouch/delta", "interactions": "", "processors": "", "groups": "", "action": "MoveDelta", "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "e4139f5b-4806-4725-9f0e-d3f28e0a61fe", "path": "<Mouse>/scroll/y", "interactions": "", "processors": "", "groups": "", "action": "MouseScroll", "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "f524a06c-5917-4836-8a1f-e4039f1b720f", "path": "<Mouse>/position", "interactions": "", "processors": "", "groups": "", "action": "MousePosition", "isComposite": false, "isPartOfComposite": false},
        {"name": "One Modifier", "id": "0635b17d-6a28-4947-9b20-f514a02c8310", "path": "OneModifier", "interactions": "", "processors": "", "groups": "", "action": "TouchZoom", "isComposite": true, "isPartOfComposite": false},
        {"name": "modifier", "id": "1746c28e-7b39-4a58-8c31-0625b13d9421", "path": "<Touchscreen>/touch0/press", "interactions": "", "processors": "", "groups": "", "action": "TouchZoom", "isComposite": false, "isPartOfComposite": true},
        {"name": "binding", "id": "2857d39f-8c4a-4b69-9d42-1736c24ea532", "path": "<Touchscreen>/touch1/press", "interactions": "", "processors": "", "groups": "", "action": "TouchZoom", "isComposite": false, "isPartOfComposite": true},
        {"name": "", "id": "3968e4a0-9d5b-4c7a-8e53-2847d35fb643", "path": "<Touchscreen>/touch0/position", "interactions": "", "processors": "", "groups": "", "action": "TouchPosition0", "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "4a79f5b1-ae6c-4d8b-9f64-3958e46ac754", "path": "<Touchscreen>/touch1/position", "interactions": "", "processors": "", "groups": "", "action": "TouchPosition1", "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "5b8a06c2-bf7d-4e9c-8a75-4a69f57bd865", "path": "<Mouse>/position", "interactions": "", "processors": "", "groups": "", "action": "PointerPosition", "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "6c9b17d3-c08e-4fad-9b86-5b7a068ce976", "path": "<Touchscreen>/primaryTouch/position", "interactions": "", "processors": "", "groups": "", "action": "PointerPosition", "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "7dac28e4-d19f-40be-8c97-6c8b179dfa87", "path": "<Mouse>/leftButton", "interactions": "", "processors": "", "groups": "", "action": "PointerClick", "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "8ebd39f5-e2a0-41cf-9da8-7d9c28ae0b98", "path": "<Touchscreen>/primaryTouch/tap", "interactions": "", "processors": "", "groups": "", "action": "PointerClick", "isComposite": false, "isPartOfComposite": false}
      ]
    }
  ],
  "controlSchemes": []
})json";

namespace {

// Paired by index with the fields array in the constructor: entry 4, "TouchZoom", fills
// m_Main_TouchZoom. Swapping two names here without swapping the fields would cross the actions
// and raise no error. The order in the JSON is free, because the constructor looks the actions up
// by name.
const char* const kActionNames[] = {"Move",           "MoveDelta",      "MouseScroll",     "MousePosition", "TouchZoom",
                                    "TouchPosition0", "TouchPosition1", "PointerPosition", "PointerClick"};

// Translates a path by exact, case-sensitive comparison and gives nullopt for anything else.
// "OneModifier" is not in the table, so the constructor must deal with composites before it asks
// for a control.
std::optional<Engine::Control> ControlOf(std::string_view path) {
  using C = Engine::Control;
  struct Entry {
    std::string_view path;
    C control;
  };
  // A new path in a definition needs a row here first, or the constructor throws when it reaches
  // the binding.
  static constexpr Entry kPaths[] = {
      {"<Mouse>/leftButton", C::MouseLeft},
      {"<Mouse>/rightButton", C::MouseRight},
      {"<Mouse>/position", C::MousePosition},
      {"<Mouse>/delta", C::MouseDelta},
      {"<Mouse>/scroll/y", C::MouseScrollY},
      {"<Touchscreen>/primaryTouch/press", C::PrimaryTouchPress},
      {"<Touchscreen>/primaryTouch/tap", C::PrimaryTouchTap},
      {"<Touchscreen>/primaryTouch/position", C::PrimaryTouchPosition},
      {"<Touchscreen>/primaryTouch/delta", C::PrimaryTouchDelta},
      {"<Touchscreen>/touch0/press", C::Touch0Press},
      {"<Touchscreen>/touch0/position", C::Touch0Position},
      {"<Touchscreen>/touch1/press", C::Touch1Press},
      {"<Touchscreen>/touch1/position", C::Touch1Position},
  };
  for (const Entry& e : kPaths)
    if (e.path == path) return e.control;
  return std::nullopt;
}

// Removes one pair of braces, and only when both are there: "{ab}" gives "ab", while "{ab" stays
// as it is. The size test comes first because front() and back() must not be called on an empty
// view.
std::string StripBraces(std::string_view id) {
  if (id.size() >= 2 && id.front() == '{' && id.back() == '}') id = id.substr(1, id.size() - 2);
  return std::string(id);
}

}  // namespace

// `input` is kept by reference and used at each Enable, so it must outlive this object. Malformed
// JSON or a missing "maps" throws the JSON library's own exceptions. If anything throws here the
// destructor does not run, but asset_ frees what was built so far.
Controls::Controls(Engine::Input& input, std::string_view definition) : input_(input) {
  const nlohmann::json json = nlohmann::json::parse(definition);
  const nlohmann::json* mainMap = nullptr;
  // mainMap points into the local `json`, so it is good only inside the constructor. The loop does
  // not stop at a match: of two maps named "Main" the last one is used.
  for (const nlohmann::json& map : json.at("maps"))
    if (map.value("name", "") == "Main") mainMap = &map;
  if (!mainMap) throw std::logic_error("the input definition has no map \"Main\"");

  asset_ = std::make_unique<ActionSet>();
  asset_->name = json.value("name", "");
  asset_->map = std::make_unique<Engine::InputMap>("Main");
  asset_->mapId = mainMap->value("id", "");
  for (const nlohmann::json& s : json.value("controlSchemes", nlohmann::json::array()))
    asset_->controlSchemes.push_back(s.value("name", ""));

  // The bindings are read in full before the actions, because each action below searches the whole
  // list for its own.
  for (const nlohmann::json& b : mainMap->at("bindings")) {
    BindingInfo info;
    // A missing key falls back to the default given, but a key with a value of the wrong type
    // throws.
    info.id = b.value("id", "");
    info.name = b.value("name", "");
    info.path = b.value("path", "");
    info.action = b.value("action", "");
    info.groups = b.value("groups", "");
    info.interactions = b.value("interactions", "");
    info.processors = b.value("processors", "");
    info.isComposite = b.value("isComposite", false);
    info.isPartOfComposite = b.value("isPartOfComposite", false);
    asset_->bindings.push_back(std::move(info));
  }

  for (const nlohmann::json& a : mainMap->at("actions")) {
    ActionInfo info;
    info.id = a.value("id", "");
    info.name = a.value("name", "");
    info.type = a.value("type", "");
    info.expectedControlType = a.value("expectedControlType", "");
    info.interactions = a.value("interactions", "");
    info.processors = a.value("processors", "");
    info.initialStateCheck = a.value("initialStateCheck", false);

    // The engine's bindings of this action: plain paths, and a one-modifier
    // composite as its binding part held with its modifier part.
    std::vector<Engine::Binding> bindings;
    const auto& all = asset_->bindings;
    for (std::size_t i = 0; i < all.size(); ++i) {
      const BindingInfo& b = all[i];
      // Parts are skipped because their composite gathers them below. A binding that names no
      // existing action is not picked up by any pass and causes no error.
      if (b.action != info.name || b.isPartOfComposite) continue;
      if (b.isComposite) {
        std::optional<Engine::Control> modifier, binding;
        // Reads the run of parts right after the composite. In the embedded definition the
        // composite is entry 6, the parts are 7 and 8, and entry 9 ends the scan.
        for (std::size_t j = i + 1; j < all.size() && all[j].isPartOfComposite; ++j) {
          if (all[j].name == "modifier") modifier = ControlOf(all[j].path);
          if (all[j].name == "binding") binding = ControlOf(all[j].path);
        }
        // A part that is absent and a part with an unknown path both leave the optional empty, so
        // both end here.
        if (!binding || !modifier) throw std::logic_error("composite binding of " + info.name + " is incomplete");
        // The triggering control goes first and the one that must be held second: for TouchZoom,
        // touch 1 pressed while touch 0 is down.
        bindings.push_back({*binding, *modifier});
        continue;
      }
      std::optional<Engine::Control> control = ControlOf(b.path);
      if (!control) throw std::logic_error("unknown control path " + b.path);
      bindings.push_back({*control, std::nullopt});
    }
    // Any type other than "Button" becomes Value, and below any interaction other than "Press" or
    // "Tap" becomes Default; unknown words are not reported.
    const Engine::ActionType type = info.type == "Button" ? Engine::ActionType::Button : Engine::ActionType::Value;
    const Engine::Interaction interaction = info.interactions == "Press" ? Engine::Interaction::Press
                                            : info.interactions == "Tap" ? Engine::Interaction::Tap
                                                                         : Engine::Interaction::Default;
    Engine::InputAction& action = asset_->map->AddAction(info.name, type, interaction, std::move(bindings));
    // Keeps the address of the action, so the map must not relocate its actions while later ones
    // are added.
    ordered_.push_back(&action);
    // Moved last, since info.name is still needed for AddAction and for the error messages above.
    asset_->actions.push_back(std::move(info));
  }

  m_Main = asset_->map.get();
  // Addresses of the member pointers, in the order of kActionNames, so that one loop can fill them
  // all.
  Engine::InputAction** fields[] = {&m_Main_Move,           &m_Main_MoveDelta,       &m_Main_MouseScroll,
                                    &m_Main_MousePosition,  &m_Main_TouchZoom,       &m_Main_TouchPosition0,
                                    &m_Main_TouchPosition1, &m_Main_PointerPosition, &m_Main_PointerClick};
  for (std::size_t i = 0; i < std::size(kActionNames); ++i) {
    *fields[i] = m_Main->Find(kActionNames[i]);
    // After this check all nine pointers are set, which is what lets the MainActions accessors
    // dereference them without a test until Dispose.
    if (!*fields[i]) throw std::logic_error(std::string("the input map \"Main\" has no action ") + kActionNames[i]);
  }
}

Controls::~Controls() { Dispose(); }

// Can be called early and again by the destructor: the second call finds asset_ empty and returns.
// Afterwards the action pointers are null, so the MainActions accessors and the accessors that
// read asset_ must no longer be used.
void Controls::Dispose() {
  if (!asset_) return;
  // The map is disabled while its actions still exist.
  asset_->map->Disable();
  // The handler ids are dropped without Remove, as the map that holds the actions is destroyed
  // below.
  callbackIds_.clear();
  m_MainActionsCallbackInterface = nullptr;
  ordered_.clear();
  m_Main = nullptr;
  m_Main_Move = m_Main_MoveDelta = m_Main_MouseScroll = m_Main_MousePosition = m_Main_TouchZoom = nullptr;
  m_Main_TouchPosition0 = m_Main_TouchPosition1 = m_Main_PointerPosition = m_Main_PointerClick = nullptr;
  asset_.reset();
}

// Compares addresses, not names: the "Move" of another Controls object is not contained here.
// False for everything after Dispose.
bool Controls::Contains(const Engine::InputAction& action) const {
  return std::find(ordered_.begin(), ordered_.end(), &action) != ordered_.end();
}

// Returns a copy of the list, whereas begin and end point into ordered_ itself and are invalidated
// by Dispose. In both cases the actions pointed to do not survive Dispose.
std::vector<Engine::InputAction*> Controls::GetEnumerator() const { return ordered_; }
std::vector<Engine::InputAction*>::const_iterator Controls::begin() const { return ordered_.begin(); }
std::vector<Engine::InputAction*>::const_iterator Controls::end() const { return ordered_.end(); }

Engine::InputAction* Controls::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
  std::string_view name = nameOrId;
  // Drops the five characters of "Main/" from the local view only; nameOrId stays whole for the id
  // and the error text. An id is therefore matched without a map prefix.
  if (name.starts_with("Main/")) name.remove_prefix(5);
  const std::string id = StripBraces(nameOrId);
  if (asset_) {
    for (std::size_t i = 0; i < ordered_.size(); ++i) {
      const ActionInfo& info = asset_->actions[i];
      // Names are compared with case, and the first match in definition order wins.
      if (info.name == name || info.id == id) return ordered_[i];
    }
  }
  if (throwIfNotFound) throw std::invalid_argument("no input action " + std::string(nameOrId));
  return nullptr;
}

// The index counts the composite and its parts as separate entries: the path
// "<Touchscreen>/touch1/press" gives TouchZoom and 2, after the composite at 0 and the modifier at
// 1. It is thus an index into the recorded bindings of the action, not into the engine's list,
// where the composite is a single entry.
int Controls::FindBinding(const BindingMask& mask, Engine::InputAction*& action) const {
  action = nullptr;
  if (!asset_) return -1;
  for (std::size_t i = 0; i < ordered_.size(); ++i) {
    int index = 0;
    for (const BindingInfo& b : asset_->bindings) {
      // Bindings of other actions do not advance the index. Actions are tried in definition order,
      // so "<Mouse>/leftButton" gives Move and 0, not PointerClick.
      if (b.action != asset_->actions[i].name) continue;
      const bool pathOk = !mask.path || *mask.path == b.path;
      const bool groupsOk = !mask.groups || *mask.groups == b.groups;
      // A field left unset in the mask accepts anything, so the last test keeps a wholly empty
      // mask from matching the first binding.
      if (pathOk && groupsOk && (mask.path || mask.groups)) {
        action = ordered_[i];
        return index;
      }
      ++index;
    }
  }
  return -1;
}

void Controls::Enable() {
  // m_Main is null after Dispose, which makes Enable and Disable do nothing then.
  if (m_Main) m_Main->Enable(input_);
}

void Controls::Disable() {
  if (m_Main) m_Main->Disable();
}

void Controls::MainActions::Enable() const { m_Wrapper->Enable(); }
void Controls::MainActions::Disable() const { m_Wrapper->Disable(); }

// Replaces the receiver: the old one's handlers are removed first, so it gets no more calls and
// setting the same receiver twice does not double them. Null only detaches.
void Controls::MainActions::SetCallbacks(IMainActions* instance) const {
  Controls& c = *m_Wrapper;
  if (c.m_MainActionsCallbackInterface) {
    for (auto& [action, id] : c.callbackIds_) action->Remove(id);
    c.callbackIds_.clear();
  }
  c.m_MainActionsCallbackInterface = instance;
  if (!instance) return;
  using Method = void (IMainActions::*)(const Engine::ActionContext&);
  const std::pair<Engine::InputAction*, Method> table[] = {
      {c.m_Main_Move, &IMainActions::OnMove},
      {c.m_Main_MoveDelta, &IMainActions::OnMoveDelta},
      {c.m_Main_MouseScroll, &IMainActions::OnMouseScroll},
      {c.m_Main_MousePosition, &IMainActions::OnMousePosition},
      {c.m_Main_TouchZoom, &IMainActions::OnTouchZoom},
      {c.m_Main_TouchPosition0, &IMainActions::OnTouchPosition0},
      {c.m_Main_TouchPosition1, &IMainActions::OnTouchPosition1},
      {c.m_Main_PointerPosition, &IMainActions::OnPointerPosition},
      {c.m_Main_PointerClick, &IMainActions::OnPointerClick},
  };
  for (const auto& [action, method] : table) {
    // The handler holds the raw receiver pointer, so the receiver must stay alive until it is
    // detached or the set is disposed of. It does not capture this MainActions, which may be a
    // temporary from Main().
    auto handler = [instance, method = method](const Engine::ActionContext& ctx) { (instance->*method)(ctx); };
    // One handler serves all three phases, so the receiver must tell them apart by the context.
    // Nine actions with three phases leave 27 ids to remove later.
    c.callbackIds_.emplace_back(action, action->OnStarted(handler));
    c.callbackIds_.emplace_back(action, action->OnPerformed(handler));
    c.callbackIds_.emplace_back(action, action->OnCanceled(handler));
  }
}
