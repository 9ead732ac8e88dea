/*
 * Plays named frame animations and builds the frames of a simple figure from drawing code. Play
 * selects an animation and resets its clock, Update turns elapsed time into a frame index, and
 * Draw shows that frame with the owner's tint and mirroring. MakeFigureAnimations returns a map
 * whose entries can be passed to AddAnimation.
 */
#include "engine/character_sprite.h"

#include <cmath>

#include "engine/art.h"
#include "engine/log.h"
#include "engine/math.h"

namespace Engine {

void CharacterSprite::AddAnimation(std::string name, Animation animation) {
  animations_[std::move(name)] = std::move(animation);
}

bool CharacterSprite::Play(const std::string& name) {
  // A finished animation also counts as playing, so asking for "die" again does not restart it.
  if (name == playing_) return true;
  if (!HasAnimation(name)) {
    Log::Warn("character has no animation '{}'", name);
    return false;
  }
  playing_ = name;
  time_ = 0.0f;
  frame_ = 0;
  finished_ = false;
  return true;
}

void CharacterSprite::Update(float dt) {
  auto it = animations_.find(playing_);
  // Written as a negation so that a NaN step is rejected along with zero and negative ones.
  if (it == animations_.end() || it->second.frames.empty() || !(dt > 0.0f)) return;
  const Animation& a = it->second;
  time_ += dt;
  const float fps = a.framesPerSecond > 0.0f ? a.framesPerSecond : 1.0f;
  const int count = static_cast<int>(a.frames.size());
  // The index comes from the total time, so a long step skips frames instead of slowing the
  // animation. At 8 frames per second, 0.7 s gives index 5, which is frame 1 of a four-frame loop.
  const int index = FloorToInt(static_cast<double>(time_) * fps);
  if (a.loop) {
    frame_ = index % count;
  } else {
    frame_ = index >= count ? count - 1 : index;
    // The last frame gets its full duration first: two frames at 4 per second finish at 0.5 s, not
    // at 0.25 s.
    finished_ = index >= count;
  }
}

SpritePtr CharacterSprite::currentFrame() const {
  auto it = animations_.find(playing_);
  if (it == animations_.end() || it->second.frames.empty()) return nullptr;
  // The modulo keeps the index in range if AddAnimation has replaced the playing animation with a
  // shorter one.
  return it->second.frames[static_cast<std::size_t>(frame_) % it->second.frames.size()];
}

void CharacterSprite::Draw(Renderer& r, const Rect& rect, Color tint) const {
  if (SpritePtr f = currentFrame()) f->Draw(r, SpriteDraw{rect, tint, mirrored()});
}

namespace {

// One pose: legs apart by `stride` (-1..1), arm raised by `arm` (0..1),
// body tilted by `fall` (0 standing, 1 lying).
SpritePtr Figure(Color body, float stride, float arm, float fall, std::string name) {
  // The pose is captured by value because the drawing code runs after Figure has returned.
  return MakeSprite(std::move(name), [=](Renderer& r, const SpriteDraw& how) {
    const Rect& b = how.rect;
    const Color c = Art::Tint(body, how.tint);
    const Color dark = Art::Shade(c, 0.6f);
    const float dir = how.flipX ? -1.0f : 1.0f;
    const float cx = b.x + b.w * 0.5f;
    const float u = b.h / 10.0f;  // one unit of the figure
    // Falling lowers the hips, body, head and arm by up to four units, while the feet stay on the
    // bottom edge.
    const float sink = fall * u * 4.0f;
    // Legs.
    for (float s : {stride, -stride}) {
      Vec2 hip{cx, b.y + u * 6.5f + sink};
      Vec2 foot{cx + s * u * 1.5f, b.y + b.h};
      const Vertex v[3] = {{{hip.x - u * 0.5f, hip.y}, dark}, {{hip.x + u * 0.5f, hip.y}, dark}, {foot, dark}};
      r.Triangles(v);
    }
    // Body and head.
    r.FillRect({cx - u * 1.2f, b.y + u * 3.0f + sink, u * 2.4f, u * 3.8f}, c);
    Art::Disc(r, {cx + dir * fall * u * 2.0f, b.y + u * 1.6f + sink}, u * 1.3f, c, 12);
    // Weapon arm, facing the way the figure looks.
    Art::Arrow(r, {cx + dir * u * 1.2f, b.y + u * (4.5f - arm * 2.0f) + sink}, dir, -arm, u * 2.0f, dark);
  });
}

}  // namespace

std::map<std::string, Animation> MakeFigureAnimations(Color body) {
  std::map<std::string, Animation> out;
  out["idle"] = {{Figure(body, 0.2f, 0.0f, 0.0f, "idle0"), Figure(body, 0.25f, 0.1f, 0.0f, "idle1")}, 2.0f, true};
  out["walk"] = {{Figure(body, 1.0f, 0.0f, 0.0f, "walk0"), Figure(body, 0.0f, 0.0f, 0.0f, "walk1"),
                  Figure(body, -1.0f, 0.0f, 0.0f, "walk2"), Figure(body, 0.0f, 0.0f, 0.0f, "walk3")},
                 8.0f,
                 true};
  out["attack"] = {{Figure(body, 0.3f, 1.0f, 0.0f, "attack0"), Figure(body, 0.3f, 0.2f, 0.0f, "attack1")}, 6.0f, true};
  // Does not loop, so the lying pose stays on screen once finished() turns true.
  out["die"] = {{Figure(body, 0.2f, 0.0f, 0.4f, "die0"), Figure(body, 0.2f, 0.0f, 1.0f, "die1")}, 4.0f, false};
  return out;
}

}  // namespace Engine
