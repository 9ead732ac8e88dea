#pragma once
// Loading: a full-screen busy indicator (a spinning ring over a dimmed
// screen) that screens open while they wait for an answer and close when it
// comes. Opening it while open starts the animation again from its first
// frame. The overlay catches the pointer, so nothing under it is clicked.
//
// Lifetime: one per scene, made with app.Create<Loading>("Loading",
// app.ui().root()); it builds its overlay "Loading" under that parent and
// removes it when it goes. The static calls act on the scene's instance
// and do nothing without one. Main thread only.

#include <vector>

#include "engine/handle.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/widget.h"

class Loading : public Engine::Object {
 public:
  explicit Loading(Engine::Widget& parent);
  ~Loading() override;
  Loading(const Loading&) = delete;
  Loading& operator=(const Loading&) = delete;

  // The one in this scene's screen registry, or null.
  static Loading* instance();
  static void Open();
  static void Close();
  static bool isActive() {
    const Loading* loading = instance();
    return loading && loading->active;
  }

  // Seconds each frame of the animation is shown.
  float _speed = 0.01f;

  int frameIndex() const { return _index; }
  int frameCount() const { return static_cast<int>(_sprites.size()); }
  const Engine::SpritePtr& frame(int index) const { return _sprites[static_cast<std::size_t>(index)]; }
  Engine::Image* image() const { return _image.get(); }
  Engine::Widget* elements() const { return _elements.get(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OpenOverlay();
  void CloseOverlay();

  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Image> _image;
  std::vector<Engine::SpritePtr> _sprites;
  bool active = false;
  float _timer = 0.0f;
  int _index = 0;
};
