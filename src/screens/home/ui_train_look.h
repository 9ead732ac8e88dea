#pragma once
// What the barracks, spell-factory and laboratory screens share: the frame
// of a full-screen army window (backdrop, title, housing label, close
// button), its queue strip and card list, the card face, the choice of the
// price a card shows, the laboratory record of a kind, saturating sums of
// server numbers, and the language checks of their texts.
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/button.h"
#include "engine/image.h"
#include "data/enums.h"
#include "data/records.h"
#include "engine/layout_group.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "engine/widget.h"

namespace ArmyLook {

inline constexpr Engine::Color kCard{58, 70, 100, 255};
inline constexpr Engine::Color kCardEdge{84, 100, 140, 255};
inline constexpr Engine::Color kStrip{40, 48, 70, 240};
inline constexpr Engine::Color kWhite{255, 255, 255, 255};
inline constexpr Engine::Color kRed{255, 0, 0, 255};
inline constexpr Engine::Color kClose{190, 60, 56, 255};

// Screen height of the widget's Ui (720 without one).
float ScreenHeight(const Engine::Widget& widget);
// Pixel scale against 720 lines.
inline float Scale(float screenHeight) { return screenHeight > 0.0f ? screenHeight / 720.0f : 1.0f; }

// A grid of a fixed number of rows that fills column by column and grows
// sideways (the card lists scroll horizontally): the order reads down each
// column, then across.
class ColumnGrid : public Engine::GridLayout {
 public:
  explicit ColumnGrid(int rowCount) : rows(rowCount) {}
  int rows = 1;
  // Cell size and spacing (also the padding) for `count` cells.
  void Fit(Engine::Vec2 cell, float spacing, std::size_t count);
  void MeasureContent() override {}
  void LayoutChildren() override;
};

// The window parts a screen keeps.
struct Frame {
  Engine::Widget* root = nullptr;  // stretched over the parent, hidden
  Engine::Text* title = nullptr;
  Engine::Image* housingIcon = nullptr;
  Engine::Text* housing = nullptr;  // null when the window has none
  Engine::Button* close = nullptr;
};
Frame MakeFrame(Engine::Widget& parent, const std::string& name, const std::string& title, bool withHousing);

// The frame of the barracks or spell-factory screen: housing "0/0" beside
// the icon of `housingBuilding`, the queue strip and the queue ("Queue", a
// sideways scroll view whose content row holds the items) between
// `queueTop` and `queueBottom` of the screen height.
struct QueueFrame {
  Frame frame;
  Engine::Widget* queueRoot = nullptr;
  Engine::HorizontalLayout* queue = nullptr;
};
QueueFrame MakeQueueFrame(Engine::Widget& parent, const std::string& name, const std::string& title,
                          Data::BuildingID housingBuilding, float queueTop, float queueBottom);

// The card list ("List") from `top` of the screen height to the bottom edge,
// scrolled sideways, its cards in `rows` rows.
struct CardList {
  Engine::ScrollView* list = nullptr;
  ColumnGrid* cards = nullptr;
};
CardList MakeCardList(Engine::Widget& root, float top, int rows);

// The cell of a card list of `rows` rows from `top` of a screen `H` pixels
// high: spacing of 1% of H around and between the cells, cells 9 wide by 10 high.
struct CardCell {
  Engine::Vec2 size;
  float spacing = 0.0f;
};
CardCell MakeCardCell(float H, float top, int rows);

// A label placed by anchors inside its parent.
Engine::Text& Label(Engine::Widget& parent, const std::string& name, Engine::Vec2 min, Engine::Vec2 max, float size,
                    Engine::HAlign align = Engine::HAlign::Center, Engine::Color color = kWhite);
Engine::Image& Picture(Engine::Widget& parent, const std::string& name, Engine::Vec2 min, Engine::Vec2 max);
Engine::Button& RoundButton(Engine::Widget& parent, const std::string& name, Engine::Vec2 min, Engine::Vec2 max,
                            Engine::Color color, const std::string& text, float size);

// The face of a unit or spell card of `cell` pixels: the whole card is the
// button; a title, the ready count, an info button, the kind's icon, the
// housing of one and the price sit on it.
struct CardParts {
  Engine::Button* button = nullptr;
  Engine::Button* info = nullptr;
  Engine::Image* icon = nullptr;
  Engine::Image* resourceIcon = nullptr;
  Engine::Text* title = nullptr;
  Engine::Text* price = nullptr;
  Engine::Text* count = nullptr;
  Engine::Text* housing = nullptr;
};
CardParts MakeCard(Engine::Widget& card, Engine::Vec2 cell, Engine::SpritePtr housingIcon);

// The price a card shows: the first of gold, elixir and dark elixir above 0,
// else the gems, with the matching total.
struct Price {
  enum class Resource { gold, elixir, dark, gems };
  Resource resource = Resource::gems;
  std::int32_t amount = 0;
  std::int64_t have = 0;
  bool covered() const { return have >= amount; }
};
Price ChoosePrice(std::int32_t gold, std::int32_t elixir, std::int32_t dark, std::int32_t gems);
// The resource's icon from the icon bank (null without one).
Engine::SpritePtr ResourceIcon(Price::Resource resource);

// The laboratory record of a kind of `type` named `name` (null when there is
// none, or the kind names no member).
const Data::Research* FindResearch(const std::vector<Data::Research>& research, Data::ResearchType type,
                                   std::optional<std::string_view> name);
// The level the laboratory has reached for the kind: 1 without a record.
int ResearchedLevel(const std::vector<Data::Research>& research, Data::ResearchType type,
                    std::optional<std::string_view> name);

// int64 sums and products of server numbers, kept inside int32.
std::int32_t Saturate(std::int64_t value);

// Right-aligns a left-aligned label in a right-to-left language and sets
// its paragraph direction from its text.
void FollowDirection(Engine::Text& label);

}  // namespace ArmyLook
