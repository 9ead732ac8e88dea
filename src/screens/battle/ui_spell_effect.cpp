/*
 * Draws the area of a cast spell on the battle ground and, for lightning, a short bolt at each
 * pulse. Initialize chooses which tinted node is shown and keeps the radius in localScale;
 * DrawWorld then projects a circle of that radius through the grid and camera and fills and
 * outlines the resulting ring in screen space. Pulse creates a separate flash object that ages by
 * itself, so it no longer depends on the effect once made. Both objects animate by adding up the
 * frame's deltaTime.
 */
#include "screens/battle/ui_spell_effect.h"

#include <cmath>
#include <vector>

#include "engine/app.h"
#include "engine/art.h"
#include "engine/scene.h"
#include "shell/shell.h"
#include "world/build_grid.h"
#include "world/world_seams.h"

namespace {

// The ground ellipse of a circle of `radius` world units around a point of
// the grid's plane, as the grid's axes draw it.
std::vector<Engine::Vec2> GroundCircle(const Engine::Camera& camera, Engine::Vec3 center, float radius) {
  const BuildGrid* grid = Shell::scene().screens.Get<BuildGrid>();
  // Without a grid, or with a cell size of zero or less, one cell counts as one world unit, which
  // also keeps the division below valid.
  const float cell = grid && grid->cellSize > 0.0f ? grid->cellSize : 1.0f;
  // GridToWorld takes cells, so the radius is converted first: 3 world units with cells of 0.5
  // give 6 cells.
  const float r = radius / cell;
  std::vector<Engine::Vec2> points;
  constexpr int kSegments = 40;
  for (int i = 0; i < kSegments; ++i) {
    // Forty steps of 9 degrees. The first point is not repeated at the end, so users of the ring
    // close it themselves with a modulo.
    const float a = 6.2831853f * static_cast<float>(i) / kSegments;
    const float gx = std::cos(a) * r, gy = std::sin(a) * r;
    const Engine::Vec3 d = grid ? grid->GridToWorld(gx, gy) : Engine::Vec3{gx * cell, gy * cell, 0.0f};
    points.push_back(camera.WorldToScreen(center + d));
  }
  return points;
}

// Builds a triangle fan around the center, three vertices per ring point (120 for 40 points). The
// modulo joins the last point to the first.
void FillPolygon(Engine::Renderer& renderer, Engine::Vec2 center, const std::vector<Engine::Vec2>& ring,
                 Engine::Color color) {
  std::vector<Engine::Vertex> v;
  v.reserve(ring.size() * 3);
  for (std::size_t i = 0; i < ring.size(); ++i) {
    v.push_back({center, color});
    v.push_back({ring[i], color});
    v.push_back({ring[(i + 1) % ring.size()], color});
  }
  renderer.Triangles(v);
}

// Draws a band along the ring: each edge and its copy pulled toward the center form a quad of two
// triangles. The inset is in screen pixels, so the line keeps its width at any zoom.
void Outline(Engine::Renderer& renderer, const std::vector<Engine::Vec2>& outer, Engine::Vec2 center, float inset,
             Engine::Color color) {
  std::vector<Engine::Vertex> v;
  v.reserve(outer.size() * 6);
  auto in = [&](Engine::Vec2 p) {
    const Engine::Vec2 d = p - center;
    const float length = Engine::Length(d);
    // At 50 pixels from the center an inset of 3 gives k = 0.94. Points nearer than the inset
    // collapse onto the center, which also avoids dividing by a zero length.
    const float k = length > inset ? (length - inset) / length : 0.0f;
    return Engine::Vec2{center.x + d.x * k, center.y + d.y * k};
  };
  for (std::size_t i = 0; i < outer.size(); ++i) {
    const Engine::Vec2 a = outer[i], b = outer[(i + 1) % outer.size()];
    const Engine::Vec2 c = in(b), d = in(a);
    v.insert(v.end(), {{a, color}, {b, color}, {c, color}, {a, color}, {c, color}, {d, color}});
  }
  renderer.Triangles(v);
}

}  // namespace

// ---- the flash

void SpellPulseFlash::Update() { age += app().time().deltaTime; }

void SpellPulseFlash::DrawWorld(Engine::Renderer& renderer) {
  const Engine::Camera& camera = app().camera();
  const Engine::Vec2 ground = camera.WorldToScreen(position);
  const float upp = camera.UnitsPerPixel();
  // Pixels per world unit, so the bolt scales with the zoom: 0.025 units per pixel gives 40. The
  // fallback covers a camera that reports no scale.
  const float unit = upp > 0.0f ? 1.0f / upp : 40.0f;
  // Falls from 1 to 0 over the one second that Pulse lets the flash live. The clamp keeps the
  // alpha cast in range if a frame runs past that second.
  const float fade = age < 1.0f ? 1.0f - age : 0.0f;
  const auto a = static_cast<std::uint8_t>(255.0f * fade);
  // A jagged bolt from above the screen's top edge of the spell down to the ground.
  const float top = ground.y - unit * 3.0f;
  // Screen y grows downward, so subtracting lifts a point. The last point is the ground position
  // itself, where the disc is drawn.
  const Engine::Vec2 p[5] = {{ground.x + unit * 0.2f, top},
                             {ground.x - unit * 0.25f, ground.y - unit * 2.0f},
                             {ground.x + unit * 0.15f, ground.y - unit * 1.3f},
                             {ground.x - unit * 0.1f, ground.y - unit * 0.6f},
                             ground};
  const Engine::Color glow{170, 210, 255, static_cast<std::uint8_t>(a / 2)}, core{250, 250, 255, a};
  for (int i = 0; i < 4; ++i) {
    // The glow goes first so that the narrower, brighter core lies on top of it.
    for (const auto& [width, color] : {std::pair{unit * 0.16f, glow}, std::pair{unit * 0.06f, core}}) {
      const Engine::Vec2 d = p[i + 1] - p[i];
      const float length = Engine::Length(d);
      // Two equal points have no direction, and normalizing below would divide by zero.
      if (length <= 0.0f) continue;
      // The perpendicular is scaled to `width` and applied to both sides, so a strip is twice
      // `width` across: 4.8 pixels for the core at 40 pixels per unit.
      const Engine::Vec2 n{-d.y / length * width, d.x / length * width};
      const Engine::Vertex v[6] = {{p[i] + n, color}, {p[i + 1] + n, color}, {p[i + 1] - n, color},
                                   {p[i] + n, color}, {p[i + 1] - n, color}, {p[i] - n, color}};
      renderer.Triangles(v);
    }
  }
  Engine::Art::Disc(renderer, ground, unit * 0.35f * (0.5f + fade), {220, 235, 255, static_cast<std::uint8_t>(a / 2)});
}

// ---- the effect

UI_SpellEffect::UI_SpellEffect() {
  // Nodes start active, so until Initialize runs Shown finds the lightning node, the first in its
  // scan.
  lightnignEffect = SpellEffectNode{{120, 170, 255, 255}};
  healingEffect = SpellEffectNode{{250, 220, 80, 255}};
  rageEffect = SpellEffectNode{{200, 60, 220, 255}};
  freezeEffect = SpellEffectNode{{150, 230, 255, 255}};
  invisibilityEffect = SpellEffectNode{{200, 200, 210, 255}};
}

// Leaves at most one node active. A kind without a node hides all five, and DrawWorld then falls
// back to its pale color.
void UI_SpellEffect::Initialize(Data::SpellID id, std::int64_t databaseID, float radius) {
  using Data::SpellID;
  auto show = [&](std::optional<SpellEffectNode>& node, SpellID kind) {
    if (node) node->SetActive(id == kind);
  };
  show(lightnignEffect, SpellID::lightning);
  show(healingEffect, SpellID::healing);
  show(rageEffect, SpellID::rage);
  show(freezeEffect, SpellID::freeze);
  show(invisibilityEffect, SpellID::invisibility);
  _id = id;
  _databaseID = databaseID;
  localScale = {radius, radius, localScale.z};
}

// Ignored unless the spell is lightning and the flash template is set; ignored pulses are not
// counted. The flash copies the position now and does not follow the effect later.
void UI_SpellEffect::Pulse() {
  if (_id != Data::SpellID::lightning || !lightnignPulse) return;
  auto& flash = app().Create<SpellPulseFlash>("LightningPulse");
  flash.position = position;
  app().DestroyAfter(flash, 1.0f);
  ++pulses_;
}

void UI_SpellEffect::End() { Destroy(); }

void UI_SpellEffect::Update() { time_ += app().time().deltaTime; }

// Skips absent nodes and returns the first active one. The pointer leads into this object's own
// members.
const SpellEffectNode* UI_SpellEffect::Shown() const {
  for (const auto* node : {&lightnignEffect, &healingEffect, &rageEffect, &freezeEffect, &invisibilityEffect})
    if (*node && (*node)->active) return &**node;
  return nullptr;
}

void UI_SpellEffect::DrawWorld(Engine::Renderer& renderer) {
  const SpellEffectNode* node = Shown();
  // The kinds without an element of their own still mark their area faintly.
  const Engine::Color color = node ? node->color : Engine::Color{235, 235, 235, 255};
  const Engine::Camera& camera = app().camera();
  const float radius = std::fabs(localScale.x);
  // Written as a negated comparison so that NaN is rejected along with zero; the second test
  // rejects infinity.
  if (!(radius > 0.0f) || !std::isfinite(radius)) return;
  const std::vector<Engine::Vec2> ring = GroundCircle(camera, position, radius);
  const Engine::Vec2 center = camera.WorldToScreen(position);
  // Swings between 0 and 1 about every 1.6 seconds, moving the fill's alpha between 60 and 90. The
  // fallback color stays at a steady 40.
  const float breathe = 0.5f + 0.5f * std::sin(time_ * 4.0f);
  FillPolygon(renderer, center, ring,
              {color.r, color.g, color.b, static_cast<std::uint8_t>(node ? 60 + 30 * breathe : 40)});
  Outline(renderer, ring, center, 3.0f, {color.r, color.g, color.b, 200});
}
