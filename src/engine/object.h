#pragma once
// Object: a live thing of a scene with per-frame behaviour (a screen's
// controller, a building, the camera rig). App::Create makes and owns it;
// refer to it through Handle<T>. Hooks, all on the main thread:
//   Awake      right after creation (app() is set)
//   Start      before its first Update
//   Update     every frame while enabled, in creation order
//   DrawWorld  every frame while enabled, before the widgets are drawn
//   OnDestroy  when it is freed at the end of the frame it was destroyed in,
//              or when its scene is replaced

#include <string>

#include "engine/handle.h"
#include "engine/render.h"

namespace Engine {

class App;

class Object : public Tracked {
 public:
  Object() = default;
  ~Object() override = default;

  App& app() const { return *app_; }
  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }

  // Deferred to the end of the frame; idempotent.
  void Destroy();
  bool destroyed() const { return destroyed_; }
  // Survives scene changes (App::LoadScene).
  void KeepAcrossScenes() { keep_ = true; }
  bool keptAcrossScenes() const { return keep_; }

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void DrawWorld(Renderer& renderer) { (void)renderer; }
  virtual void OnDestroy() {}

 private:
  friend class App;
  App* app_ = nullptr;
  std::string name_;
  bool enabled_ = true;
  bool started_ = false;
  bool destroyed_ = false;
  bool keep_ = false;
};

}  // namespace Engine
