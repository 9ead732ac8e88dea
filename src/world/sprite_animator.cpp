/*
 * Plays a list of sprites in a loop: both update hooks pass the frame time to Step, which shows
 * the next sprite on a renderer or an image, depending on type.
 */
#include "world/sprite_animator.h"

#include "engine/app.h"

void SpriteAnimator::Awake() {
  timer = 0.0f;
  index = 0;
  if (!sprites.empty() && sprites.front()) Show(sprites.front());
}

void SpriteAnimator::Update() { Step(app().time().deltaTime); }

void SpriteAnimator::EditorUpdate() { Step(app().time().deltaTime); }

void SpriteAnimator::Show(const Engine::SpritePtr& sprite) {
  if (type == Type::SpriteRenderer) {
    if (_renderer) _renderer->sprite = sprite;
  } else if (Engine::Image* target = image.get()) {
    target->SetSprite(sprite);
  }
}

void SpriteAnimator::Step(float dt) {
  if (!animate || sprites.empty()) return;
  // With delay 0.1 and 0.04 per update, three updates bring the timer to 0.12 and the fourth
  // advances the frame; the excess is dropped.
  if (timer < delay) {
    timer += dt;
    return;
  }
  timer = 0.0f;
  index = index + 1 >= static_cast<int>(sprites.size()) ? 0 : index + 1;
  // A missing frame keeps the previous picture.
  if (const Engine::SpritePtr& next = sprites[static_cast<std::size_t>(index)]) Show(next);
}
