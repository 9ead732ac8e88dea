/*
 * Turns drawing functions into shared sprites. The tile, disc and box makers each wrap a lambda
 * holding its own colours, and one private class calls it at draw time. The tint is applied on
 * each draw, so one sprite can appear in many places with different tints.
 */
#include "engine/sprite.h"

#include <algorithm>

#include "engine/art.h"
#include "engine/math.h"

namespace Engine {

namespace {

class FunctionSprite final : public Sprite {
 public:
  FunctionSprite(std::string name, std::function<void(Renderer&, const SpriteDraw&)> draw)
      : name_(std::move(name)), draw_(std::move(draw)) {}
  void Draw(Renderer& r, const SpriteDraw& how) const override {
    // Calling an empty std::function would throw, so a sprite made without one draws nothing.
    if (draw_) draw_(r, how);
  }
  std::string name() const override { return name_; }

 private:
  std::string name_;
  std::function<void(Renderer&, const SpriteDraw&)> draw_;
};

}  // namespace

SpritePtr MakeSprite(std::string name, std::function<void(Renderer&, const SpriteDraw&)> draw) {
  return std::make_shared<FunctionSprite>(std::move(name), std::move(draw));
}

SpritePtr MakeLetterTile(Color color, std::string letters, Color textColor) {
  std::string name = "tile:" + letters;
  // Captures by copy, because the sprite outlives these parameters.
  return MakeSprite(std::move(name), [=](Renderer& r, const SpriteDraw& how) {
    Art::LetterTile(r, how.rect, Art::Tint(color, how.tint), letters, Art::Tint(textColor, how.tint));
  });
}

SpritePtr MakeDisc(Color color) {
  return MakeSprite("disc", [=](Renderer& r, const SpriteDraw& how) {
    // The shorter side sets the radius: a 40x20 rectangle gives 10.
    Art::Disc(r, Center(how.rect), std::min(how.rect.w, how.rect.h) * 0.5f, Art::Tint(color, how.tint));
  });
}

SpritePtr MakeBox(Color color, float cornerRadius) {
  return MakeSprite("box", [=](Renderer& r, const SpriteDraw& how) {
    Art::RoundedRect(r, how.rect, cornerRadius, Art::Tint(color, how.tint));
  });
}

}  // namespace Engine
