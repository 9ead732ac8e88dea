#pragma once
// A Sprite is a picture that draws itself into a rectangle with a tint: the
// stand-in for image files, which this game has none of. Sprites are shared
// and immutable once made (share them as std::shared_ptr<const Sprite>).

#include <functional>
#include <memory>
#include <string>

#include "engine/render.h"

namespace Engine {

struct SpriteDraw {
  Rect rect;
  Color tint{};        // multiplies the sprite's own colours
  bool flipX = false;  // mirrored left to right
};

class Sprite {
 public:
  virtual ~Sprite() = default;
  virtual void Draw(Renderer& renderer, const SpriteDraw& how) const = 0;
  // A short name for tests and logs ("tile:G", "disc").
  virtual std::string name() const { return {}; }
};

using SpritePtr = std::shared_ptr<const Sprite>;

// A rounded tile with letters on it: the icons.
SpritePtr MakeLetterTile(Color color, std::string letters, Color textColor = {255, 255, 255, 255});
// A filled disc in the middle of the rectangle.
SpritePtr MakeDisc(Color color);
// A plain rectangle, optionally with rounded corners (radius in pixels).
SpritePtr MakeBox(Color color, float cornerRadius = 0.0f);
// Anything else: a function that draws.
SpritePtr MakeSprite(std::string name, std::function<void(Renderer&, const SpriteDraw&)> draw);

}  // namespace Engine
