#pragma once
// Warms up a list of templates once when a scene starts: one copy of each is
// made and destroyed a second later, so the first real use does not stall.
// Then the preloader removes itself. The templates are factories that make
// an object in the App (and may return null when they make none).
// Main thread only.

#include <functional>
#include <vector>

#include "engine/object.h"

namespace Engine {
class App;
}

class AssetsPreloader : public Engine::Object {
 public:
  using Template = std::function<Engine::Object*(Engine::App&)>;

  explicit AssetsPreloader(std::vector<Template> assets) : assets_(std::move(assets)) {}
  void Awake() override;

  static constexpr float kLifetimeSeconds = 1.0f;

 private:
  std::vector<Template> assets_;
};
