/*
 * Moves a shot from its start to a target that may itself move, and draws it. Initialize fixes the
 * start and the flight time; Fly then turns elapsed time into a share of the way and places the
 * shot between the start and the target's latest position. A target that disappears leaves its
 * last position as the goal. The object destroys itself on arrival, so whoever launches it need
 * not keep track of it.
 */
#include "screens/battle/ui_projectile.h"

#include <cmath>

#include "engine/app.h"
#include "engine/art.h"

namespace {

float Clamp01(float v) {
  // NaN (0 / 0 of a flight of no length) counts as arrived.
  if (!(v >= 0.0f)) return v < 0.0f ? 0.0f : 1.0f;
  return v > 1.0f ? 1.0f : v;
}

}  // namespace

void UI_Projectile::Initialize(Engine::Vec3 start, WorldPoint target, float speed, float curveHeight) {
  // Tested before any field is written: without a target the object stays as it was, and a new one
  // stays inactive, neither moving nor drawn.
  const std::optional<Engine::Vec3> at = target.Position();
  if (!at) return;
  _target = std::move(target);
  _launchHeight = curveHeight;
  const Engine::Vec3 d = *at - start;
  const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Set once, from the distance at launch: 6 units at speed 3 take 2 seconds even if the target
  // moves meanwhile.
  time = distance / speed;
  // A speed of 0 or a broken one would keep the shot in the air for ever.
  if (!std::isfinite(time) || time < 0.0f) time = 0.0f;
  timer = 0.0f;
  _start = start;
  _lastKnowPosition = *at;
  active = true;
  position = start;
}

float UI_Projectile::GetCutveHeight(Data::BuildingID id) { return id == Data::BuildingID::mortor ? 1.0f : 0.0f; }

// A zero vector gives 0, so asking for the direction at the goal itself does no harm.
float UI_Projectile::LookAtTarget(Engine::Vec2 r) { return std::atan2(r.y, r.x); }

// The weights add up to 1: t = 0 gives p0, t = 1 gives p3, and t = 0.5 weighs the points 1/8, 3/8,
// 3/8 and 1/8.
Engine::Vec3 UI_Projectile::CubeBezier3(Engine::Vec3 p0, Engine::Vec3 p1, Engine::Vec3 p2, Engine::Vec3 p3, float t) {
  const float u = 1.0f - t;
  auto axis = [&](float a, float b, float c, float d) {
    return u * u * u * a + 3.0f * u * u * t * b + 3.0f * u * t * t * c + t * t * t * d;
  };
  return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y), axis(p0.z, p1.z, p2.z, p3.z)};
}

void UI_Projectile::Update() { Fly(app().time().deltaTime); }

void UI_Projectile::Fly(float dt) {
  if (!active || destroyed()) return;
  timer = timer + dt;
  if (timer > time) timer = time;
  if (std::optional<Engine::Vec3> at = _target.Position()) _lastKnowPosition = *at;
  // A flight time of 0 counts as the whole way, so such a shot arrives on its first step.
  const float s = time > 0.0f ? Clamp01(timer / time) : 1.0f;

  // An arc needs a horizontal run; a shell dropped straight down flies straight.
  if (_launchHeight <= 0.0f || _lastKnowPosition.x == _start.x) {
    // Computed from the start each time, not from the last position, so a moving target bends the
    // path without adding up errors.
    position.x = _start.x + (_lastKnowPosition.x - _start.x) * s;
    position.y = _start.y + (_lastKnowPosition.y - _start.y) * s;
    position.z = _start.z + (_lastKnowPosition.z - _start.z) * s;
    rotation = LookAtTarget({_lastKnowPosition.x - position.x, _lastKnowPosition.y - position.y});
    // At s = 1 rounding may leave the sum a hair off the target: done all the same.
    if ((position.x == _lastKnowPosition.x && position.y == _lastKnowPosition.y) || s >= 1.0f) Destroy();
    return;
  }

  playerX = _start.x;
  targetX = _lastKnowPosition.x;
  dist = targetX - playerX;
  nextX = playerX + dist * s;
  // dist cannot be 0 here, as equal x values took the straight branch above.
  const float u = Clamp01((nextX - playerX) / dist);
  baseY = _start.y + (_lastKnowPosition.y - _start.y) * u;
  // A parabola that is 0 at both ends and _launchHeight in the middle. From x = 0 to 4 with height
  // 1, x = 2 gives 2 * -2 / -4 = 1 and x = 1 gives 0.75. It works leftwards too, because dist is
  // squared.
  _height = _launchHeight * (nextX - playerX) * (nextX - targetX) / (-0.25f * dist * dist);
  movePosition = {nextX, baseY + _height, position.z};
  // Taken from the step just made, so it has to come before position is overwritten.
  rotation = LookAtTarget({movePosition.x - position.x, movePosition.y - position.y});
  position = movePosition;
  if (std::fabs(movePosition.x - _lastKnowPosition.x) <= 0.1f &&
      std::fabs(movePosition.y - _lastKnowPosition.y) <= 0.1f &&
      std::fabs(movePosition.z - _lastKnowPosition.z) <= 0.1f)
    Destroy();
}

void UI_Projectile::DrawWorld(Engine::Renderer& renderer) {
  if (!active) return;
  const Engine::Camera& camera = app().camera();
  const Engine::Vec2 at = camera.WorldToScreen(position);
  const float upp = camera.UnitsPerPixel();
  // World size to pixels: 0.35 units at 0.01 units per pixel is 35 pixels. The fixed 8 avoids
  // dividing by zero.
  const float px = upp > 0.0f ? look.size / upp : 8.0f;
  switch (look.shape) {
    case ProjectileLook::Shape::arrow: {
      // World y is up, screen y down.
      const float dx = std::cos(rotation), dy = -std::sin(rotation);
      const Engine::Vec2 tail{at.x - dx * px, at.y - dy * px};
      const float w = px * 0.09f + 1.0f;
      // Perpendicular to the flight and half the shaft's width long; the two triangles below make
      // the shaft, with its front end at the shot's position.
      const Engine::Vec2 n{-dy * w, dx * w};
      const Engine::Vertex v[6] = {
          {{tail.x + n.x, tail.y + n.y}, look.color}, {{at.x + n.x, at.y + n.y}, look.color},
          {{at.x - n.x, at.y - n.y}, look.color},     {{tail.x + n.x, tail.y + n.y}, look.color},
          {{at.x - n.x, at.y - n.y}, look.color},     {{tail.x - n.x, tail.y - n.y}, look.color}};
      renderer.Triangles(v);
      Engine::Art::Arrow(renderer, at, dx, dy, px * 0.3f + 3.0f, Engine::Art::Shade(look.color, 0.7f));
      break;
    }
    case ProjectileLook::Shape::shell:
      // Shadow, body and highlight, each painted over the one before.
      Engine::Art::Disc(renderer, {at.x + 2.0f, at.y + 2.0f}, px * 0.5f, {0, 0, 0, 90}, 14);
      Engine::Art::Disc(renderer, at, px * 0.5f, look.color, 14);
      Engine::Art::Disc(renderer, {at.x - px * 0.15f, at.y - px * 0.15f}, px * 0.18f, {255, 255, 255, 120}, 8);
      break;
    case ProjectileLook::Shape::bolt:
      Engine::Art::Disc(renderer, at, px * 0.75f, {look.color.r, look.color.g, look.color.b, 90}, 14);
      Engine::Art::Disc(renderer, at, px * 0.4f, look.color, 12);
      break;
  }
}
