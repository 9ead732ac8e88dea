/*
 * Turns fixed tables of colours, letters and proportions into sprites, each holding a closure that
 * paints the icon afresh into whatever rectangle it is given. The constructor runs the sprite
 * factories once, stores the results in the bank's fields and then enters the bank in the scene's
 * screen registry. A static lookup fetches the bank from that registry and passes the id on to a
 * private member, which picks the stored field. A missing bank and an id or level without a
 * picture both end as nullptr, so callers have one case to handle.
 */
#include "shell/assets_bank.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/art.h"

#include "engine/scene.h"
#include "shell/shell_app.h"
#include "engine/math.h"

// Asks the registry of the current scene on every call and keeps no pointer here, so the result
// follows a change of scene.
AssetsBank* AssetsBank::instanse() { return Shell::scene().screens.Get<AssetsBank>(); }

namespace {

using Engine::Color;
using Engine::Rect;
using Engine::Renderer;
using Engine::SpriteDraw;
namespace Art = Engine::Art;

// Centres the text both ways in the box and keeps it on one line; wrapping is off so that two
// letters in a narrow icon are not split over two rows.
void Label(Renderer& r, const Rect& box, const std::string& letters, float size, Color color) {
  Engine::TextStyle style;
  style.size = size;
  style.color = color;
  style.halign = Engine::HAlign::Center;
  style.valign = Engine::VAlign::Middle;
  style.wrap = false;
  r.DrawText(box, letters, style);
}

// A shaded isometric box on a dark tile, with the kind's letters above it.
AssetsBank::Icon BuildingSprite(std::string name, Color color, std::string letters, float lift = 0.30f) {
  // The closure captures by value because it runs long after this factory has returned; a
  // reference to the colour or letters would dangle by then.
  return Engine::MakeSprite("building:" + name, [=](Renderer& r, const SpriteDraw& how) {
    const Rect& rc = how.rect;
    // Shapes are sized by the shorter side, so they keep their proportions in an oblong rectangle,
    // while the tile fills all of it. In a 200 by 100 rectangle s is 100 and the box is 72 wide,
    // not 144.
    const float s = std::min(rc.w, rc.h);
    Art::RoundedRect(r, rc, s * 0.16f, Art::Tint(Art::Shade(color, 0.32f), how.tint));
    Engine::Vec2 base{rc.x + rc.w * 0.5f, rc.y + rc.h * 0.70f};
    // The box stands at 70% of the height and `lift` sets how tall it is as a share of s: with s
    // at 100 the default 0.30 gives 30. A larger lift brings the box closer to the letters, whose
    // strip ends at 32% of the height.
    Art::IsoBox(r, base, s * 0.72f, s * 0.36f, s * lift, Art::Tint(color, how.tint));
    Label(r, {rc.x, rc.y + rc.h * 0.02f, rc.w, rc.h * 0.30f}, letters, s * 0.24f,
          Art::Tint({255, 255, 255, 255}, how.tint));
  });
}

AssetsBank::Icon WallSprite(int level) {
  // Grey stone that warms with the level.
  const float t =
      static_cast<float>(std::clamp(level, 0, AssetsBank::kWallLevels)) / static_cast<float>(AssetsBank::kWallLevels);
  // Red and green rise while blue falls, with t going from 0 to 1. Level 0 gives 120, 120, 130;
  // level 8 has t = 0.5 and gives 175, 140, 95; level 16 gives 230, 160, 60. The clamp on t keeps
  // the channels within a byte for levels outside the range.
  const Color color{static_cast<std::uint8_t>(Engine::ToInt(120.0f + 110.0f * t)),
                    static_cast<std::uint8_t>(Engine::ToInt(120.0f + 40.0f * t)),
                    static_cast<std::uint8_t>(Engine::ToInt(130.0f - 70.0f * t)), 255};
  // The name and the letters take the level as passed, not the clamped one; level 8 is named
  // building:wall8 and shows 8.
  return BuildingSprite("wall" + std::to_string(level), color, std::to_string(level), 0.16f);
}

// Kinds up to 3 are trees and the others are a pair of stones; the constructor asks for 1 to 5.
AssetsBank::Icon ObstacleSprite(int kind) {
  const bool tree = kind <= 3;
  return Engine::MakeSprite("obstacle:" + std::to_string(kind), [=](Renderer& r, const SpriteDraw& how) {
    const Rect& rc = how.rect;
    const float s = std::min(rc.w, rc.h);
    const Engine::Vec2 c = Engine::Center(rc);
    Art::RoundedRect(r, rc, s * 0.16f, Art::Tint({52, 70, 40, 255}, how.tint));
    if (tree) {
      // The crown grows with the kind: 0.26, 0.30 and 0.34 of s for kinds 1, 2 and 3.
      const float crown = s * (0.22f + 0.04f * static_cast<float>(kind));
      // The trunk goes first so that the crown covers its top. For kind 1 the crown reaches 0.21 s
      // below the centre and the trunk 0.34 s, which leaves 0.13 s of trunk in view.
      r.FillRect({c.x - s * 0.05f, c.y, s * 0.10f, s * 0.34f}, Art::Tint({110, 72, 40, 255}, how.tint));
      Art::Disc(r, {c.x, c.y - s * 0.05f}, crown, Art::Tint({46, 140, 56, 255}, how.tint));
    } else {
      Art::Disc(r, {c.x - s * 0.12f, c.y + s * 0.08f}, s * 0.26f, Art::Tint({128, 128, 134, 255}, how.tint));
      // Kinds 4 and 5 differ only in this second stone, 0.18 against 0.24 of s.
      Art::Disc(r, {c.x + s * 0.14f, c.y + s * 0.12f}, s * (kind == 5 ? 0.24f : 0.18f),
                Art::Tint({150, 150, 156, 255}, how.tint));
    }
  });
}

// A figure: a body and a head on a tile, with the kind's letters.
AssetsBank::Icon UnitSprite(std::string name, Color color, std::string letters) {
  return Engine::MakeSprite("unit:" + name, [=](Renderer& r, const SpriteDraw& how) {
    const Rect& rc = how.rect;
    const float s = std::min(rc.w, rc.h);
    const Engine::Vec2 c = Engine::Center(rc);
    Art::RoundedRect(r, rc, s * 0.16f, Art::Tint(Art::Shade(color, 0.30f), how.tint));
    // The order of drawing matters: the head overlaps the top of the body, and the band with its
    // letters lies over the body's lower part.
    Art::Disc(r, {c.x, c.y + s * 0.22f}, s * 0.26f, Art::Tint(color, how.tint));
    Art::Disc(r, {c.x, c.y - s * 0.08f}, s * 0.15f, Art::Tint({240, 204, 170, 255}, how.tint));
    // A dark band keeps the letters readable over light bodies.
    const Rect band{rc.x + rc.w * 0.12f, rc.y + rc.h * 0.70f, rc.w * 0.76f, rc.h * 0.24f};
    Art::RoundedRect(r, band, s * 0.06f, Art::Tint({0, 0, 0, 150}, how.tint));
    Label(r, band, letters, s * 0.20f, Art::Tint({255, 255, 255, 255}, how.tint));
  });
}

// A round flask of the spell's colour with its letters.
AssetsBank::Icon SpellSprite(std::string name, Color color, std::string letters) {
  return Engine::MakeSprite("spell:" + name, [=](Renderer& r, const SpriteDraw& how) {
    const Rect& rc = how.rect;
    const float s = std::min(rc.w, rc.h);
    const Engine::Vec2 c = Engine::Center(rc);
    // Painted from the back forward: a dark disc, a smaller bright one that leaves a dark rim,
    // then the ring along the outer edge and the letters on top.
    Art::Disc(r, c, s * 0.48f, Art::Tint(Art::Shade(color, 0.40f), how.tint), 32);
    Art::Disc(r, c, s * 0.40f, Art::Tint(color, how.tint), 32);
    Art::Ring(r, c, s * 0.48f, s * 0.05f, Art::Tint({240, 220, 160, 255}, how.tint), 32);
    Label(r, rc, letters, s * 0.30f, Art::Tint({255, 255, 255, 255}, how.tint));
  });
}

// `gem` chooses between a cut stone and a coin; both are a darker shape under a smaller one in the
// full colour.
AssetsBank::Icon ResourceSprite(std::string name, Color color, bool gem) {
  return Engine::MakeSprite("resource:" + name, [=](Renderer& r, const SpriteDraw& how) {
    const Rect& rc = how.rect;
    const float s = std::min(rc.w, rc.h);
    const Engine::Vec2 c = Engine::Center(rc);
    if (gem) {
      Art::Diamond(r, c, s * 0.80f, s * 0.96f, Art::Tint(Art::Shade(color, 0.7f), how.tint));
      Art::Diamond(r, {c.x, c.y - s * 0.06f}, s * 0.50f, s * 0.56f, Art::Tint(color, how.tint));
    } else {
      Art::Disc(r, c, s * 0.46f, Art::Tint(Art::Shade(color, 0.65f), how.tint), 32);
      // The bright face is shifted up and to the left, so the dark rim looks like a shadow: about
      // 0.06 s wide on the left and 0.14 s on the right.
      Art::Disc(r, {c.x - s * 0.04f, c.y - s * 0.04f}, s * 0.36f, Art::Tint(color, how.tint), 32);
    }
  });
}

AssetsBank::Icon LanguageSprite(Color color, std::string code) {
  return Engine::MakeLetterTile(color, std::move(code));
}

// One row of the unit table. `letters` points at a string literal, which lives as long as the
// program, so the row owns nothing and the table can be constexpr.
struct Kind {
  Color color;
  const char* letters;
};

// Shared so that a resource's coin, its mine and its storage keep the same colour; a change here
// recolours all of them.
constexpr Color kGold{236, 190, 44, 255};
constexpr Color kElixir{200, 70, 200, 255};
constexpr Color kDark{74, 52, 96, 255};
constexpr Color kArmy{176, 96, 52, 255};
constexpr Color kDefense{150, 150, 160, 255};

// By Data::UnitID.
constexpr Kind kUnitKinds[27] = {
    {{200, 160, 60, 255}, "So"},  {{210, 60, 120, 255}, "Ar"},  {{60, 170, 70, 255}, "Go"},
    {{230, 230, 240, 255}, "He"}, {{90, 90, 200, 255}, "WB"},   {{190, 120, 60, 255}, "Gi"},
    {{130, 110, 90, 255}, "Mi"},  {{200, 60, 60, 255}, "Ba"},   {{70, 100, 210, 255}, "Wz"},
    {{200, 60, 40, 255}, "DA"},   {{60, 60, 110, 255}, "Kn"},   {{90, 180, 90, 255}, "Te"},
    {{70, 170, 230, 255}, "ED"},  {{170, 200, 230, 255}, "Ye"}, {{150, 40, 40, 255}, "DR"},
    {{60, 140, 220, 255}, "ET"},  {{60, 70, 120, 255}, "Mn"},   {{150, 100, 60, 255}, "GR"},
    {{220, 120, 40, 255}, "Va"},  {{110, 100, 90, 255}, "Gl"},  {{120, 50, 140, 255}, "Wi"},
    {{200, 80, 30, 255}, "LH"},   {{80, 90, 170, 255}, "Bw"},   {{140, 200, 230, 255}, "IG"},
    {{90, 90, 90, 255}, "HH"},    {{220, 220, 210, 255}, "Sk"}, {{80, 60, 110, 255}, "Bt"},
};

}  // namespace

AssetsBank::AssetsBank() {
  goldIcon = ResourceSprite("gold", kGold, false);
  elixirIcon = ResourceSprite("elixir", kElixir, false);
  darkIcon = ResourceSprite("dark", kDark, false);
  gemsIcon = ResourceSprite("gems", {60, 200, 110, 255}, true);

  // The last argument, where given, replaces the default lift of 0.30: 0.12 keeps the army camp
  // flat, while 0.40 makes the towers tall.
  townhallIcon = BuildingSprite("townhall", {200, 150, 80, 255}, "TH", 0.36f);
  buildershutIcon = BuildingSprite("buildershut", {170, 120, 70, 255}, "BH", 0.22f);
  // The upper bound is included, so the vector gets 17 entries, 0 to 16, and the index equals the
  // wall level. BuildingIcon relies on that order.
  for (int level = 0; level <= kWallLevels; ++level) wallIcons.push_back(WallSprite(level));
  goldmineIcon = BuildingSprite("goldmine", kGold, "GM");
  elixirmineIcon = BuildingSprite("elixirmine", kElixir, "EC");
  darkmineIcon = BuildingSprite("darkmine", kDark, "DD");
  goldstorageIcon = BuildingSprite("goldstorage", kGold, "GS", 0.22f);
  elixirstorageIcon = BuildingSprite("elixirstorage", kElixir, "ES", 0.22f);
  darkstorageIcon = BuildingSprite("darkstorage", kDark, "DS", 0.22f);
  barracksIcon = BuildingSprite("barracks", kArmy, "Br");
  darkbarracksIcon = BuildingSprite("darkbarracks", Engine::Art::Shade(kArmy, 0.6f), "DB");
  spellfacroryIcon = BuildingSprite("spellfactory", {90, 120, 220, 255}, "SF");
  darkspellfacroryIcon = BuildingSprite("darkspellfactory", {70, 60, 140, 255}, "DF");
  armycampIcon = BuildingSprite("armycamp", {150, 130, 70, 255}, "AC", 0.12f);
  clancastleIcon = BuildingSprite("clancastle", {170, 60, 60, 255}, "CC", 0.34f);
  cannonIcon = BuildingSprite("cannon", kDefense, "Cn", 0.20f);
  archertowerIcon = BuildingSprite("archertower", {180, 120, 160, 255}, "AT", 0.40f);
  mortorIcon = BuildingSprite("mortor", {120, 110, 100, 255}, "Mo", 0.18f);
  airdefenseIcon = BuildingSprite("airdefense", {200, 90, 60, 255}, "AD", 0.34f);
  wizardTowerIcon = BuildingSprite("wizardtower", {90, 110, 220, 255}, "LT", 0.40f);
  infernoTowerIcon = BuildingSprite("infernotower", {220, 90, 30, 255}, "IT", 0.40f);
  labIcon = BuildingSprite("laboratory", {70, 160, 190, 255}, "Lb");
  obsticle01Icon = ObstacleSprite(1);
  obsticle02Icon = ObstacleSprite(2);
  obsticle03Icon = ObstacleSprite(3);
  obsticle04Icon = ObstacleSprite(4);
  obsticle05Icon = ObstacleSprite(5);

  // The index is at once the Data::UnitID, the row of kUnitKinds and the slot in unitIcons. The
  // loop is bounded by unitIcons alone, so the table must have at least as many rows, in the
  // enum's order; a unit inserted in the middle has to go into the same place in both.
  for (std::size_t i = 0; i < unitIcons.size(); ++i) {
    const auto& kind = kUnitKinds[i];
    unitIcons[i] =
        UnitSprite(std::string(Data::NameOf(static_cast<Data::UnitID>(i)).value_or("unit")), kind.color, kind.letters);
  }

  lightningIcon = SpellSprite("lightning", {80, 120, 240, 255}, "Li");
  healingIcon = SpellSprite("healing", {230, 200, 60, 255}, "He");
  rageIcon = SpellSprite("rage", {160, 50, 200, 255}, "Ra");
  jumpIcon = SpellSprite("jump", {70, 190, 90, 255}, "Ju");
  freezeIcon = SpellSprite("freeze", {120, 200, 240, 255}, "Fr");
  invisibilityIcon = SpellSprite("invisibility", {150, 150, 200, 255}, "In");
  recallIcon = SpellSprite("recall", {210, 130, 200, 255}, "Re");
  earthquakeIcon = SpellSprite("earthquake", {150, 110, 70, 255}, "Eq");
  hasteIcon = SpellSprite("haste", {230, 110, 160, 255}, "Ha");
  skeletonSommonIcon = SpellSprite("skeleton", {90, 80, 90, 255}, "Sk");
  batSommonIcon = SpellSprite("bat", {60, 50, 80, 255}, "Bt");

  englishIcon = LanguageSprite({40, 70, 150, 255}, "EN");
  persianIcon = LanguageSprite({30, 130, 70, 255}, "FA");
  arabicIcon = LanguageSprite({20, 110, 60, 255}, "AR");
  russianIcon = LanguageSprite({60, 90, 180, 255}, "RU");
  spanishIcon = LanguageSprite({190, 50, 40, 255}, "ES");
  frenchIcon = LanguageSprite({40, 60, 160, 255}, "FR");
  italianIcon = LanguageSprite({40, 140, 70, 255}, "IT");
  germanIcon = LanguageSprite({40, 40, 40, 255}, "DE");

  // Comes last, so that a lookup through the registry finds this bank with its icons already
  // filled in.
  Shell::scene().screens.Put<AssetsBank>(*this);
}

// Reaches for the scene again, so the scene and its registry must still be there when the bank is
// destroyed.
AssetsBank::~AssetsBank() { Shell::scene().screens.Remove<AssetsBank>(*this); }

AssetsBank::Icon AssetsBank::GetBuildingIcon(Data::BuildingID id, int level) {
  AssetsBank* bank = instanse();
  return bank ? bank->BuildingIcon(id, level) : nullptr;
}
AssetsBank::Icon AssetsBank::GetUnitIcon(Data::UnitID id) {
  AssetsBank* bank = instanse();
  return bank ? bank->UnitIcon(id) : nullptr;
}
AssetsBank::Icon AssetsBank::GetSpellIcon(Data::SpellID id) {
  AssetsBank* bank = instanse();
  return bank ? bank->SpellIcon(id) : nullptr;
}
AssetsBank::Icon AssetsBank::GetLanguageIcon(Language::LanguageID id) {
  AssetsBank* bank = instanse();
  return bank ? bank->LanguageIcon(id) : nullptr;
}

// `level` counts only for walls and obstacles; for the other kinds it is ignored and one picture
// serves all levels.
AssetsBank::Icon AssetsBank::BuildingIcon(Data::BuildingID id, int level) const {
  using B = Data::BuildingID;
  switch (id) {
    case B::townhall: return townhallIcon;
    case B::goldmine: return goldmineIcon;
    case B::goldstorage: return goldstorageIcon;
    case B::elixirmine: return elixirmineIcon;
    case B::elixirstorage: return elixirstorageIcon;
    case B::darkelixirmine: return darkmineIcon;
    case B::darkelixirstorage: return darkstorageIcon;
    case B::buildershut: return buildershutIcon;
    case B::armycamp: return armycampIcon;
    case B::barracks: return barracksIcon;
    case B::darkbarracks: return darkbarracksIcon;
    case B::wall:
      // The sign is tested before the cast, since a negative level would become a huge index. The
      // bound is the vector's real size, so a replaced list of another length stays in range; with
      // the built-in one, level 17 gives nullptr rather than the picture of level 16.
      if (level < 0 || static_cast<std::size_t>(level) >= wallIcons.size()) return nullptr;
      return wallIcons[static_cast<std::size_t>(level)];
    case B::cannon: return cannonIcon;
    case B::archertower: return archertowerIcon;
    case B::mortor: return mortorIcon;
    case B::airdefense: return airdefenseIcon;
    case B::wizardtower: return wizardTowerIcon;
    case B::infernotower: return infernoTowerIcon;
    case B::obstacle:
      // For an obstacle the level says which of the five pictures it is, starting at 1; level 0
      // has none.
      switch (level) {
        case 1: return obsticle01Icon;
        case 2: return obsticle02Icon;
        case 3: return obsticle03Icon;
        case 4: return obsticle04Icon;
        case 5: return obsticle05Icon;
        default: return nullptr;
      }
    case B::clancastle: return clancastleIcon;
    case B::spellfactory: return spellfacroryIcon;
    case B::darkspellfactory: return darkspellfacroryIcon;
    case B::laboratory: return labIcon;
    default: return nullptr;
  }
}

AssetsBank::Icon AssetsBank::UnitIcon(Data::UnitID id) const {
  const auto index = static_cast<std::int32_t>(id);
  // With 27 slots the last valid index is 26. An id cast from an unknown number is turned away
  // here instead of reading outside the array.
  if (index < 0 || static_cast<std::size_t>(index) >= unitIcons.size()) return nullptr;
  return unitIcons[static_cast<std::size_t>(index)];
}

AssetsBank::Icon AssetsBank::SpellIcon(Data::SpellID id) const {
  using S = Data::SpellID;
  switch (id) {
    case S::lightning: return lightningIcon;
    case S::healing: return healingIcon;
    case S::rage: return rageIcon;
    case S::jump: return jumpIcon;
    case S::freeze: return freezeIcon;
    case S::invisibility: return invisibilityIcon;
    case S::recall: return recallIcon;
    case S::earthquake: return earthquakeIcon;
    case S::haste: return hasteIcon;
    case S::skeleton: return skeletonSommonIcon;
    case S::bat: return batSommonIcon;
    // Reached by ids not listed above, so a new spell shows no icon until it gets a field, a
    // sprite in the constructor and a case here.
    default: return nullptr;
  }
}

AssetsBank::Icon AssetsBank::LanguageIcon(Language::LanguageID id) const {
  using L = Language::LanguageID;
  switch (id) {
    case L::english: return englishIcon;
    case L::persian: return persianIcon;
    case L::russian: return russianIcon;
    case L::arabic: return arabicIcon;
    case L::spanish: return spanishIcon;
    case L::french: return frenchIcon;
    case L::italian: return italianIcon;
    case L::german: return germanIcon;
    default: return nullptr;
  }
}
