/*
 * Turns a target widget's screen rectangle into a hole in a darkened screen and decides which taps
 * the mask takes. A guide call on the controller first puts the chosen shape's material on the
 * mask, then the shape measures the target and writes the hole's centre and half sizes into that
 * material. The frame update steps the timers and rewrites the same properties, and the mask reads
 * them back when it draws. Tap filtering does not go through the material: it tests the
 * controller's target directly.
 */
#include "engine/scene.h"
#include "screens/home/ui_tutorial_guide.h"
#include "shell/shell.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

GuideController* GuideController::instanse() { return Shell::scene().screens.Get<GuideController>(); }

namespace {

float Clamp01(float v) {
  if (!(v > 0.0f)) return 0.0f;  // NaN too
  return v < 1.0f ? v : 1.0f;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Timer step of an animation lasting `time` seconds; a zero or broken
// length finishes at once instead of dividing by zero.
float Advance(float timer, float dt, float time) {
  if (!(time > 0.0f) || !std::isfinite(time)) return 1.0f;
  // The timer holds the share of the animation done, not seconds: with dt 0.1 and time 0.5 each
  // step adds 0.2. The sum can pass 1, so it is clamped before it is used to blend.
  return timer + dt / time;
}

// Half size of the hole when a guide call has no target. From this half size up, Draw also leaves
// out the rectangle's rim.
constexpr float kNoTarget = 2000.0f;

}  // namespace

// ---------------------------------------------------------------------------
// Material and mask

GuideVec4 GuideMaterial::GetVector(const std::string& name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? GuideVec4{} : it->second;
}

// A property that was never set reads as 0, so a fresh material describes a hole of no size at the
// canvas's centre and the whole screen is dark.
float GuideMaterial::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

// For a canvas of 1000 by 600 at the origin, screen point (700, 540) becomes (200, -240): 700 -
// 500 across, 300 - 540 up.
Engine::Vec3 CanvasLocal(const Engine::Widget& canvas, Engine::Vec2 screen) {
  const Engine::Rect r = canvas.ScreenRect();
  return {screen.x - (r.x + r.w / 2.0f), (r.y + r.h / 2.0f) - screen.y, 0.0f};
}

// Undoes CanvasLocal and drops z: with the same 1000 by 600 canvas, (250, -220) gives screen point
// (750, 520).
Engine::Vec2 CanvasToScreen(const Engine::Widget& canvas, Engine::Vec3 local) {
  const Engine::Rect r = canvas.ScreenRect();
  return {r.x + r.w / 2.0f + local.x, r.y + r.h / 2.0f - local.y};
}

GuideMask::GuideMask(std::string name) : Engine::Image(std::move(name)) {
  SetRaycastTarget(true);
  // The image's own colour is fully clear because Draw paints with shade and rim instead.
  SetColor({0, 0, 0, 0});
}

void GuideMask::Draw(Engine::DrawContext& ctx, const Engine::Rect& rect) {
  if (!material_) return;
  const Engine::Widget* canvas = canvas_.get();
  // The centre is stored canvas-local but drawing is in screen pixels, so it is converted here on
  // each draw. Without a canvas the hole sits in the middle of the drawn rectangle, whatever the
  // material holds.
  const GuideVec4 c = material_->GetVector("_Center");
  const Engine::Vec2 centre =
      canvas ? CanvasToScreen(*canvas, {c.x, c.y, 0.0f}) : Engine::Vec2{rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f};
  Engine::Renderer& renderer = ctx.renderer();

  if (material_->shader() == GuideMaterial::Shader::Rect) {
    const float hx = std::max(0.0f, material_->GetFloat("_SliderX"));
    const float hy = std::max(0.0f, material_->GetFloat("_SliderY"));
    // Clamping the edges to the image keeps the strips below from getting a negative size when the
    // hole reaches past the screen or covers all of it.
    const float left = std::clamp(centre.x - hx, rect.x, rect.x + rect.w);
    const float right = std::clamp(centre.x + hx, rect.x, rect.x + rect.w);
    const float top = std::clamp(centre.y - hy, rect.y, rect.y + rect.h);
    const float bottom = std::clamp(centre.y + hy, rect.y, rect.y + rect.h);
    // Four strips surround the hole without overlapping, since a translucent shade drawn twice
    // would look darker. In a 1000 by 600 image with a hole from (700, 500) to (800, 540), they
    // measure 1000x500 above, 1000x60 below, 700x40 left and 200x40 right.
    renderer.FillRect({rect.x, rect.y, rect.w, top - rect.y}, shade);
    renderer.FillRect({rect.x, bottom, rect.w, rect.y + rect.h - bottom}, shade);
    renderer.FillRect({rect.x, top, left - rect.x, bottom - top}, shade);
    renderer.FillRect({right, top, rect.x + rect.w - right, bottom - top}, shade);
    // A thin rim shows where to touch.
    if (right - left > 4.0f && bottom - top > 4.0f && hx < kNoTarget && hy < kNoTarget) {
      const float t = 3.0f;
      // The bars lie outside the hole; the top and bottom ones are longer by t at each end to fill
      // the corners.
      renderer.FillRect({left - t, top - t, right - left + 2 * t, t}, rim);
      renderer.FillRect({left - t, bottom, right - left + 2 * t, t}, rim);
      renderer.FillRect({left - t, top, t, bottom - top}, rim);
      renderer.FillRect({right, top, t, bottom - top}, rim);
    }
    return;
  }

  // Circle: a ring of quads from the hole's edge out past the screen's far corner.
  const float radius = std::max(0.0f, material_->GetFloat("_Slider"));
  // Distance from the hole's centre to the farthest corner of the image; a ring reaching that far
  // covers the screen wherever the hole is.
  float far = 0.0f;
  for (Engine::Vec2 corner : {Engine::Vec2{rect.x, rect.y}, Engine::Vec2{rect.x + rect.w, rect.y},
                              Engine::Vec2{rect.x, rect.y + rect.h}, Engine::Vec2{rect.x + rect.w, rect.y + rect.h}})
    far = std::max(far, std::hypot(corner.x - centre.x, corner.y - centre.y));
  // The hole already contains every corner, so there is nothing to darken.
  if (radius >= far) return;
  // The outer edge is a 72-sided polygon whose sides run slightly inside the circle, about 1 pixel
  // at a radius of 1000; the extra 2 pixels make up for that at the corners.
  far += 2.0f;
  constexpr int kSegments = 72;
  std::vector<Engine::Vertex> ring;
  std::vector<Engine::Vertex> edge;
  ring.reserve(kSegments * 6);
  edge.reserve(kSegments * 6);
  // Index kSegments is a full turn, so the last quad meets the first and closes the ring.
  auto at = [&](float r, int i) {
    const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(kSegments);
    return Engine::Vec2{centre.x + std::cos(a) * r, centre.y + std::sin(a) * r};
  };
  auto quad = [](std::vector<Engine::Vertex>& out, Engine::Vec2 a, Engine::Vec2 b, Engine::Vec2 c, Engine::Vec2 d,
                 Engine::Color color) {
    out.push_back({a, color});
    out.push_back({b, color});
    out.push_back({c, color});
    out.push_back({a, color});
    out.push_back({c, color});
    out.push_back({d, color});
  };
  for (int i = 0; i < kSegments; ++i) {
    quad(ring, at(radius, i), at(far, i), at(far, i + 1), at(radius, i + 1), shade);
    if (radius > 2.0f)
      quad(edge, at(radius, i), at(radius + 3.0f, i), at(radius + 3.0f, i + 1), at(radius, i + 1), rim);
  }
  renderer.Triangles(ring);
  if (!edge.empty()) renderer.Triangles(edge);
}

// ---------------------------------------------------------------------------
// Shapes

void GuideBase::Update(float dt) {
  // Only the timer moves here. The derived Update calls this first and then writes the size from
  // the new timer value while isScaling still holds.
  if (isScaling) {
    scaleTimer = Advance(scaleTimer, dt, scaleTime);
    if (scaleTimer >= 1.0f) {
      isScaling = false;
      scaleTimer = 0.0f;
    }
  }
  if (isMoving) {
    centerTimer = Advance(centerTimer, dt, centerTime);
    // The centre is written before the timer is tested, so the last frame uses t = 1 and lands on
    // the target even if dt overshoots.
    const float t = Clamp01(centerTimer);
    if (material)
      material->SetVector("_Center", {Lerp(startCenter.x, center.x, t), Lerp(startCenter.y, center.y, t),
                                      Lerp(startCenter.z, center.z, t), 0.0f});
    if (centerTimer >= 1.0f) {
      isMoving = false;
      centerTimer = 0.0f;
    }
  }
}

void GuideBase::Guide(Engine::Widget& canvas, Engine::Widget* newTarget, TranslateType translateType, float time) {
  // Read from the mask on each call, so the controller must set this shape's material first;
  // otherwise the hole would be written into the other shape's properties.
  material = mask_ ? mask_->material() : nullptr;
  target = newTarget;
  if (newTarget) {
    const Engine::Rect r = newTarget->ScreenRect();
    targetCorners[0] = CanvasLocal(canvas, {r.x, r.y + r.h});
    targetCorners[1] = CanvasLocal(canvas, {r.x, r.y});
    targetCorners[2] = CanvasLocal(canvas, {r.x + r.w, r.y});
    targetCorners[3] = CanvasLocal(canvas, {r.x + r.w, r.y + r.h});
    const Engine::Vec3 c0 = targetCorners[0], c1 = targetCorners[1], c3 = targetCorners[3];
    // Midpoint of the target: corners (200, -240), (200, -200) and (300, -240) give (250, -220).
    center = {c0.x + (c3.x - c0.x) / 2.0f, c0.y + (c1.y - c0.y) / 2.0f, 0.0f};
    if (translateType == TranslateType::Slow) {
      // A slow move starts from the centre last written to this material, which may be partway
      // through an earlier move. A material not used before starts from the canvas's centre.
      const GuideVec4 now = material ? material->GetVector("_Center") : GuideVec4{};
      startCenter = {now.x, now.y, now.z};
      centerTimer = 0.0f;
      centerTime = time;
      isMoving = true;
    } else if (material) {
      material->SetVector("_Center", {center.x, center.y, center.z, 0.0f});
    }
  } else {
    // Without a target the corners span 4000 pixels each way, so the derived shapes get a very
    // large hole. The material's centre is not written here.
    center = {};
    targetCorners = {Engine::Vec3{-kNoTarget, -kNoTarget, 0.0f}, Engine::Vec3{-kNoTarget, kNoTarget, 0.0f},
                     Engine::Vec3{kNoTarget, kNoTarget, 0.0f}, Engine::Vec3{kNoTarget, -kNoTarget, 0.0f}};
  }
}

// Does nothing in the base; both shapes override it to add the size animation.
void GuideBase::Guide(Engine::Widget&, Engine::Widget*, float, float, TranslateType, float) {}

// Reads the material rather than the center field, so during a slow move it gives where the hole
// is now, not where it is going.
Engine::Vec3 GuideBase::Center() const {
  if (!material) return {};
  const GuideVec4 c = material->GetVector("_Center");
  return {c.x, c.y, c.z};
}

void CircleGuide::Guide(Engine::Widget& canvas, Engine::Widget* newTarget, TranslateType translateType, float time) {
  GuideBase::Guide(canvas, newTarget, translateType, time);
  const float hx = (targetCorners[3].x - targetCorners[0].x) / 2.0f;
  const float hy = (targetCorners[1].y - targetCorners[0].y) / 2.0f;
  // Half the target's diagonal, so the circle passes through its corners: half sizes 50 and 20
  // give about 53.9.
  r = std::sqrt(hx * hx + hy * hy);
  if (material) material->SetFloat("_Slider", r);
}

void CircleGuide::Guide(Engine::Widget& canvas, Engine::Widget* newTarget, float scale, float time,
                        TranslateType translateType, float moveTime) {
  // This call sets r for the new target, so it has to come before the scaled start size is derived
  // from it.
  Guide(canvas, newTarget, translateType, moveTime);
  // The animation runs from the scaled radius towards r: with r 50 and scale 3 it starts at 150
  // and is at 100 halfway.
  scaleR = r * scale;
  if (material) material->SetFloat("_Slider", scaleR);
  isScaling = true;
  scaleTime = time;
  scaleTimer = 0.0f;
}

void CircleGuide::Update(float dt) {
  GuideBase::Update(dt);
  if (isScaling && material) material->SetFloat("_Slider", Lerp(scaleR, r, Clamp01(scaleTimer)));
}

void RectGuide::Guide(Engine::Widget& canvas, Engine::Widget* newTarget, TranslateType translateType, float time) {
  GuideBase::Guide(canvas, newTarget, translateType, time);
  // Half sizes, because Draw measures the hole outwards from its centre: a target of 100 by 40
  // gives 50 and 20.
  width = (targetCorners[3].x - targetCorners[0].x) / 2.0f;
  height = (targetCorners[1].y - targetCorners[0].y) / 2.0f;
  if (material) {
    material->SetFloat("_SliderX", width);
    material->SetFloat("_SliderY", height);
  }
}

void RectGuide::Guide(Engine::Widget& canvas, Engine::Widget* newTarget, float scale, float time,
                      TranslateType translateType, float moveTime) {
  Guide(canvas, newTarget, translateType, moveTime);
  scaleWidth = width * scale;
  scaleHeight = height * scale;
  isScaling = true;
  scaleTimer = 0.0f;
  scaleTime = time;
}

void RectGuide::Update(float dt) {
  GuideBase::Update(dt);
  if (isScaling && material) {
    const float t = Clamp01(scaleTimer);
    material->SetFloat("_SliderX", Lerp(scaleWidth, width, t));
    material->SetFloat("_SliderY", Lerp(scaleHeight, height, t));
  }
}

// ---------------------------------------------------------------------------
// Controller

GuideController::GuideController(GuideMask* maskImage, GuideMaterial* rect, GuideMaterial* circle) {
  mask = maskImage;
  // Checked before the shapes are made, since each of them takes the mask by reference.
  if (!maskImage) throw std::runtime_error("mask 初始化失败!");
  rectMat = rect;
  circleMat = circle;
  if (!rectMat || !circleMat) throw std::runtime_error("材质未赋值!");
  circleGuide.emplace(*maskImage);
  rectGuide.emplace(*maskImage);
  // The filter keeps a bare pointer to this controller, which is why the destructor clears it.
  maskImage->SetRaycastFilter([this](Engine::Vec2 p) { return IsRaycastLocationValid(p); });
  // Only a complete controller becomes the instance: a failed one is never destroyed.
  Shell::scene().screens.Put<GuideController>(*this);
}

GuideController::~GuideController() {
  // The mask may already be gone, or may outlive the controller; in the second case a filter left
  // in place would call into a destroyed object.
  if (GuideMask* m = mask.get()) m->SetRaycastFilter(nullptr);
  Shell::scene().screens.Remove<GuideController>(*this);
}

// Changes the tap target and the material but runs no shape, so the hole stays as that material
// last described it.
void GuideController::Guide(Engine::Widget* newTarget, GuideType type) {
  target = newTarget;
  guideType = type;
  GuideMask* m = mask.get();
  if (!m) return;
  if (type == GuideType::Circle) m->SetMaterial(circleMat);
  else if (type == GuideType::Rect) m->SetMaterial(rectMat);
}

void GuideController::Guide(Engine::Widget& canvas, Engine::Widget* newTarget, GuideType type,
                            TranslateType translateType, float time) {
  target = newTarget;
  guideType = type;
  GuideMask* m = mask.get();
  GuideBase* shape = nullptr;
  if (type == GuideType::Circle) {
    // Set before the shape runs, because the shape writes to whichever material the mask holds at
    // that moment.
    if (m) m->SetMaterial(circleMat);
    shape = circleGuide ? &*circleGuide : nullptr;
  } else if (type == GuideType::Rect) {
    if (m) m->SetMaterial(rectMat);
    shape = rectGuide ? &*rectGuide : nullptr;
  }
  if (shape) shape->Guide(canvas, newTarget, translateType, time);
}

void GuideController::Guide(Engine::Widget& canvas, Engine::Widget* newTarget, GuideType type, float scale, float time,
                            TranslateType translateType, float moveTime) {
  target = newTarget;
  guideType = type;
  GuideMask* m = mask.get();
  GuideBase* shape = nullptr;
  if (type == GuideType::Circle) {
    if (m) m->SetMaterial(circleMat);
    shape = circleGuide ? &*circleGuide : nullptr;
  } else if (type == GuideType::Rect) {
    if (m) m->SetMaterial(rectMat);
    shape = rectGuide ? &*rectGuide : nullptr;
  }
  // Same order as the overload without scaling: material first, then the shape, which also starts
  // its size animation.
  if (shape) shape->Guide(canvas, newTarget, scale, time, translateType, moveTime);
}

Engine::Vec3 GuideController::Center() const {
  if (guideType == GuideType::Circle) return circleGuide ? circleGuide->Center() : Engine::Vec3{};
  return rectGuide ? rectGuide->Center() : Engine::Vec3{};
}

bool GuideController::IsRaycastLocationValid(Engine::Vec2 point) const {
  const Engine::Widget* t = target.get();
  // False means the mask does not take the tap, so without a target the whole screen stays usable.
  if (!t) return false;
  // The target's rectangle is read at the time of the tap and used for both shapes: a tap inside
  // the circle but beside the target is still taken by the mask.
  return !t->ScreenRect().Contains(point);
}

void GuideController::Update(float dt) {
  // Both shapes are stepped whichever one is showing; each writes to the material it picked up in
  // its last guide call.
  if (circleGuide) circleGuide->Update(dt);
  if (rectGuide) rectGuide->Update(dt);
}
