/*
 * Calls each non-empty factory in a single Awake pass and leaves every copy's timed removal to the
 * App.
 */
#include "shell/assets_preloader.h"

#include "engine/app.h"

void AssetsPreloader::Awake() {
  Engine::App& a = app();
  for (const Template& make : assets_) {
    if (!make) continue;
    if (Engine::Object* copy = make(a)) a.DestroyAfter(*copy, kLifetimeSeconds);
  }
  assets_.clear();
  Destroy();
}
