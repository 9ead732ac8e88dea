#pragma once
// CharacterSprite: the stand-in for a pixel-character package. Named
// animations of procedural frames, advanced by the scaled frame time the
// owner passes to Update (so a time scale of 0 freezes it) and mirrored
// left to right while xScale is negative. Asking for the animation that is
// already playing continues it; another one starts from its first frame.

#include <map>
#include <string>
#include <vector>

#include "engine/sprite.h"

namespace Engine {

struct Animation {
  std::vector<SpritePtr> frames;
  float framesPerSecond = 8.0f;
  bool loop = true;
};

class CharacterSprite {
 public:
  void AddAnimation(std::string name, Animation animation);
  bool HasAnimation(const std::string& name) const { return animations_.count(name) > 0; }
  // False (logged) for an unknown name; the current one goes on.
  bool Play(const std::string& name);
  void Update(float scaledDeltaTime);

  const std::string& playing() const { return playing_; }
  int frame() const { return frame_; }
  // True once a non-looping animation showed its last frame for its time.
  bool finished() const { return finished_; }
  SpritePtr currentFrame() const;

  float xScale = 1.0f;
  bool mirrored() const { return xScale < 0.0f; }
  void Draw(Renderer& renderer, const Rect& rect, Color tint = {}) const;

 private:
  std::map<std::string, Animation> animations_;
  std::string playing_;
  float time_ = 0.0f;
  int frame_ = 0;
  bool finished_ = false;
};

// Procedural figures: "idle", "walk", "attack" and "die" animations of a
// small body of the given colour, facing right.
std::map<std::string, Animation> MakeFigureAnimations(Color body);

}  // namespace Engine
