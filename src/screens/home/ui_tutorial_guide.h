#pragma once
// The mask of the first-run tutorial: a full-screen image that darkens the
// screen except for a hole (a circle or a rectangle) over the control the
// player must touch, and lets taps through only inside that hole.
//
//   GuideMaterial    named properties set from code ("_Center", "_Slider",
//                    "_SliderX", "_SliderY"), read by the mask's drawing
//   GuideMask        the image: draws the darkening outside the hole its
//                    material describes; its raycast filter is the controller
//   GuideBase        a hole shape: centre, corners of the target, the move
//   CircleGuide,     and scale animations; the circle goes through the
//   RectGuide        target's corners, the rectangle matches it
//   GuideController  picks the shape and material for a step's target
//
// Canvas-local coordinates are pixels from the canvas's centre with y up;
// the canvas is a widget that spans the screen (the Ui root). The shapes
// are stepped by their owner every frame (the guide panel). Main thread only.

#include <array>
#include <map>
#include <optional>
#include <string>

#include "engine/handle.h"
#include "engine/image.h"
#include "engine/math.h"
#include "engine/widget.h"

enum class GuideType { Rect = 0, Circle = 1 };
enum class TranslateType { Direct = 0, Slow = 1 };

struct GuideVec4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
  friend bool operator==(const GuideVec4&, const GuideVec4&) = default;
};

// A material: a shader kind and its named properties.
class GuideMaterial {
 public:
  enum class Shader { Rect, Circle };
  explicit GuideMaterial(Shader shader) : shader_(shader) {}

  Shader shader() const { return shader_; }
  void SetVector(const std::string& name, GuideVec4 value) { vectors_[name] = value; }
  GuideVec4 GetVector(const std::string& name) const;
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  float GetFloat(const std::string& name) const;
  bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }

 private:
  Shader shader_;
  std::map<std::string, GuideVec4> vectors_;
  std::map<std::string, float> floats_;
};

// The full-screen mask image. Draws nothing without a material.
class GuideMask : public Engine::Image {
 public:
  explicit GuideMask(std::string name = {});
  GuideMaterial* material() const { return material_; }
  void SetMaterial(GuideMaterial* material) { material_ = material; }
  // The canvas whose centre the material's coordinates start from.
  void SetCanvas(Engine::Widget* canvas) { canvas_ = canvas; }
  Engine::Color shade{6, 10, 18, 175};
  Engine::Color rim{250, 210, 90, 230};
  void Draw(Engine::DrawContext& ctx, const Engine::Rect& rect) override;

 private:
  GuideMaterial* material_ = nullptr;
  Engine::Handle<Engine::Widget> canvas_;
};

// Screen point (y down) <-> canvas-local point (from the centre, y up).
Engine::Vec3 CanvasLocal(const Engine::Widget& canvas, Engine::Vec2 screen);
Engine::Vec2 CanvasToScreen(const Engine::Widget& canvas, Engine::Vec3 local);

class GuideBase {
 public:
  virtual ~GuideBase() = default;

  // ---- fields, in declaration order
  GuideMaterial* material = nullptr;
  Engine::Vec3 center{};
  Engine::Handle<Engine::Widget> target;
  std::array<Engine::Vec3, 4> targetCorners{};  // bottom-left, top-left, top-right, bottom-right
  float scaleTimer = 0.0f, scaleTime = 0.0f;
  bool isScaling = false;
  Engine::Vec3 startCenter{};
  float centerTimer = 0.0f, centerTime = 0.0f;
  bool isMoving = false;

  // `mask` is the image on the shape's own object, whose material it drives.
  explicit GuideBase(GuideMask& mask) : mask_(&mask) {}

  virtual void Start() {}
  virtual void Update(float dt);
  virtual void Guide(Engine::Widget& canvas, Engine::Widget* target, TranslateType translateType, float time);
  virtual void Guide(Engine::Widget& canvas, Engine::Widget* target, float scale, float time,
                     TranslateType translateType, float moveTime);
  Engine::Vec3 Center() const;

 protected:
  Engine::Handle<GuideMask> mask_;
};

class CircleGuide : public GuideBase {
 public:
  using GuideBase::GuideBase;
  float r = 0.0f;
  float scaleR = 0.0f;
  void Update(float dt) override;
  void Guide(Engine::Widget& canvas, Engine::Widget* target, TranslateType translateType, float time) override;
  void Guide(Engine::Widget& canvas, Engine::Widget* target, float scale, float time, TranslateType translateType,
             float moveTime) override;
};

class RectGuide : public GuideBase {
 public:
  using GuideBase::GuideBase;
  float width = 0.0f, height = 0.0f;
  float scaleWidth = 0.0f, scaleHeight = 0.0f;
  void Update(float dt) override;
  void Guide(Engine::Widget& canvas, Engine::Widget* target, TranslateType translateType, float time) override;
  void Guide(Engine::Widget& canvas, Engine::Widget* target, float scale, float time, TranslateType translateType,
             float moveTime) override;
};

class GuideController : public Engine::Tracked {
 public:
  // Throws std::runtime_error "mask 初始化失败!" without a mask image and
  // "材质未赋值!" without either material; the shapes then stay unset.
  GuideController(GuideMask* mask, GuideMaterial* rectMat, GuideMaterial* circleMat);
  ~GuideController();
  GuideController(const GuideController&) = delete;
  GuideController& operator=(const GuideController&) = delete;

  // The one in this scene's screen registry, or null.
  static GuideController* instanse();

  // ---- fields, in declaration order
  std::optional<CircleGuide> circleGuide;
  std::optional<RectGuide> rectGuide;
  GuideMaterial* rectMat = nullptr;
  GuideMaterial* circleMat = nullptr;
  Engine::Handle<GuideMask> mask;
  Engine::Handle<Engine::Widget> target;
  GuideType guideType = GuideType::Rect;

  void Guide(Engine::Widget* target, GuideType type);
  void Guide(Engine::Widget& canvas, Engine::Widget* target, GuideType type, TranslateType translateType, float time);
  void Guide(Engine::Widget& canvas, Engine::Widget* target, GuideType type, float scale, float time,
             TranslateType translateType, float moveTime);
  Engine::Vec3 Center() const;
  // The mask's raycast filter (screen pixels, y down): without a target
  // every tap passes; with one, the mask takes taps outside the target.
  bool IsRaycastLocationValid(Engine::Vec2 screenPoint) const;
  // Steps both shapes.
  void Update(float dt);

 private:
};
