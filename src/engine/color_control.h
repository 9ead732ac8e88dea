#pragma once
// ColorControl: the stand-in for a colour picker. A grid of swatches (hues
// across, shades down) and a preview; a click on a swatch picks it. The
// colour can be set and read in 8-bit channels, and listeners hear every
// change made by the user or by SetColor.

#include <functional>
#include <vector>

#include "engine/widget.h"

namespace Engine {

class ColorControl : public Widget {
 public:
  using Listener = std::function<void(Color)>;
  explicit ColorControl(std::string name = {});

  Color color() const { return color_; }
  void SetColor(Color c);
  void SetColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) { SetColor(Color{r, g, b, 255}); }
  std::uint8_t red() const { return color_.r; }
  std::uint8_t green() const { return color_.g; }
  std::uint8_t blue() const { return color_.b; }
  void AddListener(Listener l) { listeners_.push_back(std::move(l)); }

  static constexpr int kColumns = 12, kRows = 5;
  // The swatch colour at a column and row of the grid.
  static Color Swatch(int column, int row);
  // The swatch under a screen point, if any.
  bool SwatchAt(Vec2 p, int& column, int& row) const;

  bool WantsClick() const override { return true; }
  void OnClick(Vec2 p) override;
  void Draw(DrawContext& ctx, const Rect& rect) override;

 private:
  Rect GridRect(const Rect& r) const;
  Color color_{255, 255, 255, 255};
  std::vector<Listener> listeners_;
};

}  // namespace Engine
