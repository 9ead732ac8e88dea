#pragma once
// SpriteRenderer: a picture drawn in the world (a footprint plate, an
// effect), with a colour and an on/off switch. SpriteAnimator: plays a
// sequence of sprites on a UI image or on a SpriteRenderer, one frame every
// `delay` seconds of scaled time. Placed on effect objects; nothing else
// drives it. Main thread only.

#include <vector>

#include "engine/handle.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/sprite.h"

struct SpriteRenderer {
  Engine::SpritePtr sprite;
  Engine::Color color{255, 255, 255, 255};
  bool active = true;
  void SetActive(bool on) { active = on; }
};

class SpriteAnimator : public Engine::Object {
 public:
  enum class Type { UIImage = 0, SpriteRenderer = 1 };

  SpriteAnimator() = default;
  // The frames and their target are the template's, known when it wakes.
  SpriteAnimator(std::vector<Engine::SpritePtr> frames, Engine::Image& target, float frameDelay = 0.01f)
      : type(Type::UIImage), delay(frameDelay), sprites(std::move(frames)), image(&target) {}
  SpriteAnimator(std::vector<Engine::SpritePtr> frames, ::SpriteRenderer& target, float frameDelay = 0.01f)
      : type(Type::SpriteRenderer), delay(frameDelay), sprites(std::move(frames)), _renderer(&target) {}

  bool animate = true;
  Type type = Type::UIImage;
  float delay = 0.01f;
  std::vector<Engine::SpritePtr> sprites;
  float timer = 0.0f;
  int index = 0;
  Engine::Handle<Engine::Image> image;
  // Not owned; must outlive the animator.
  ::SpriteRenderer* _renderer = nullptr;

  void Awake() override;
  void Update() override;
  // One step of the animation, for playing it while editing.
  void EditorUpdate();

 private:
  void Step(float dt);
  void Show(const Engine::SpritePtr& sprite);
};
