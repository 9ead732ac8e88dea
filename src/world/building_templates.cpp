/*
 * Builds the prototype from which a Building object is made, for one id or for the whole look
 * table. Make copies colour, height and letters from the table, then adds the markers and effects,
 * nearly all switched off, and the levels in ascending order. Two id tests steer the optional
 * parts: one grants range nodes, the other grants facings. Results share nothing, as each call
 * returns a fresh value.
 */
#include "world/building_templates.h"

#include <cmath>
#include <numbers>

namespace {

using Data::BuildingID;

struct KindLook {
  BuildingID id;
  Engine::Color color;
  float height;
  const char* letters;
};

// Make searches this table and All walks it, so the row order is the order of All's result. An id
// without a row would keep the default grey look in Make and be absent from All.
constexpr KindLook kLooks[] = {
    {BuildingID::townhall, {196, 120, 64, 255}, 1.1f, "TH"},
    {BuildingID::goldmine, {226, 182, 48, 255}, 0.55f, "GM"},
    {BuildingID::goldstorage, {240, 204, 80, 255}, 0.7f, "GS"},
    {BuildingID::elixirmine, {196, 72, 196, 255}, 0.55f, "EM"},
    {BuildingID::elixirstorage, {214, 104, 226, 255}, 0.7f, "ES"},
    {BuildingID::darkelixirmine, {86, 70, 110, 255}, 0.55f, "DM"},
    {BuildingID::darkelixirstorage, {106, 86, 140, 255}, 0.7f, "DS"},
    {BuildingID::buildershut, {164, 128, 88, 255}, 0.45f, "BH"},
    {BuildingID::armycamp, {150, 120, 74, 255}, 0.2f, "AC"},
    {BuildingID::barracks, {178, 84, 62, 255}, 0.7f, "BK"},
    {BuildingID::darkbarracks, {92, 64, 84, 255}, 0.7f, "DB"},
    {BuildingID::wall, {170, 170, 176, 255}, 0.45f, ""},
    {BuildingID::cannon, {92, 96, 108, 255}, 0.4f, "C"},
    {BuildingID::archertower, {150, 110, 80, 255}, 1.0f, "AT"},
    {BuildingID::mortor, {120, 116, 104, 255}, 0.45f, "M"},
    {BuildingID::airdefense, {176, 70, 60, 255}, 0.8f, "AD"},
    {BuildingID::wizardtower, {86, 120, 196, 255}, 1.0f, "WT"},
    {BuildingID::hiddentesla, {110, 150, 190, 255}, 0.3f, "HT"},
    {BuildingID::bombtower, {140, 90, 70, 255}, 0.9f, "BT"},
    {BuildingID::xbow, {120, 90, 150, 255}, 0.7f, "XB"},
    {BuildingID::infernotower, {210, 96, 40, 255}, 1.0f, "IT"},
    {BuildingID::decoration, {120, 180, 110, 255}, 0.3f, "D"},
    {BuildingID::obstacle, {70, 112, 56, 255}, 0.5f, ""},
    {BuildingID::boomb, {70, 70, 70, 255}, 0.05f, ""},
    {BuildingID::springtrap, {120, 110, 90, 255}, 0.05f, ""},
    {BuildingID::airbomb, {110, 70, 70, 255}, 0.05f, ""},
    {BuildingID::giantbomb, {60, 60, 60, 255}, 0.05f, ""},
    {BuildingID::seekingairmine, {120, 60, 60, 255}, 0.05f, ""},
    {BuildingID::skeletontrap, {180, 180, 170, 255}, 0.05f, ""},
    {BuildingID::clancastle, {150, 100, 120, 255}, 0.9f, "CC"},
    {BuildingID::spellfactory, {110, 170, 220, 255}, 0.8f, "SF"},
    {BuildingID::darkspellfactory, {90, 80, 130, 255}, 0.8f, "DF"},
    {BuildingID::laboratory, {90, 150, 160, 255}, 0.8f, "LB"},
    {BuildingID::airsweeper, {140, 150, 120, 255}, 0.5f, "AS"},
    {BuildingID::kingaltar, {200, 170, 90, 255}, 0.25f, "K"},
    {BuildingID::qeenaltar, {170, 120, 190, 255}, 0.25f, "Q"},
};

// Decides who gets range nodes. The list is wider than IsTurret's: airdefense, hiddentesla and
// clancastle have ranges but no facings. The two lists are separate, so an id added to one does
// not enter the other.
bool IsDefence(BuildingID id) {
  switch (id) {
    case BuildingID::cannon:
    case BuildingID::archertower:
    case BuildingID::mortor:
    case BuildingID::airdefense:
    case BuildingID::wizardtower:
    case BuildingID::hiddentesla:
    case BuildingID::bombtower:
    case BuildingID::xbow:
    case BuildingID::infernotower:
    case BuildingID::airsweeper:
    case BuildingID::clancastle: return true;
    default: return false;
  }
}

BuildingNode Node(Engine::Vec3 local = {}, bool active = true) {
  BuildingNode n;
  n.localPosition = local;
  n.active = active;
  return n;
}

}  // namespace

bool BuildingTemplates::IsTurret(BuildingID id) {
  switch (id) {
    case BuildingID::cannon:
    case BuildingID::archertower:
    case BuildingID::mortor:
    case BuildingID::wizardtower:
    case BuildingID::bombtower:
    case BuildingID::xbow:
    case BuildingID::infernotower:
    case BuildingID::airsweeper: return true;
    default: return false;
  }
}

BuildingTemplate BuildingTemplates::Make(BuildingID id) {
  BuildingTemplate t;
  t.id = id;
  for (const KindLook& look : kLooks) {
    if (look.id != id) continue;
    // The scan goes on to the end of the table, so if an id had two rows the later one would win.
    // heightPerLevel and inset are not in the table and keep their defaults.
    t.look.color = look.color;
    t.look.height = look.height;
    t.look.letters = look.letters;
  }
  // Template points are measured from the middle of the footprint.
  t.center = Node();
  t.selectEffects = Node({}, false);
  t.boostEffects = Node({}, false);
  t.constructionEffects = Node({}, false);
  SpriteRenderer plate;
  plate.color = {0, 255, 0, 255};
  plate.active = false;
  t.baseArea = plate;
  if (IsDefence(id)) {
    // Other kinds leave both optionals empty, so a reader has to test them before use.
    t.rangeEffects = Node({}, false);
    t.blindRangeEffects = Node({}, false);
  }
  const bool turret = IsTurret(id);
  for (int level = 1; level <= 10; ++level) {
    BuildingLevel l;
    // Levels start at 1, so level n sits at index n - 1: level 10 is levels[9].
    l.level = level;
    l.elements = Node({}, false);
    if (id == BuildingID::wall) {
      BuildingWall wall;
      wall.center = Node({}, false);
      wall.back = Node({}, false);
      wall.left = Node({}, false);
      l.wall = wall;
    }
    if (turret) {
      // Eight facings around the centre, the first pointing straight down
      // the screen; each sprite carries its muzzle and a direction marker.
      for (int f = 0; f < 8; ++f) {
        // f turns counter-clockwise in steps of 45 degrees, with y up: f = 0 gives (0, -1), f = 2
        // gives (1, 0), f = 4 gives (0, 1) and f = 6 gives (-1, 0).
        const float a = static_cast<float>(f) * std::numbers::pi_v<float> / 4.0f;
        const float dx = std::sin(a), dy = -std::cos(a);
        BuildingNode sprite = Node({}, false);
        // The order of the two children matters: BuildingFacing takes the first as the muzzle and
        // the second as the direction. At f = 2 they stand at (0.3, 0) and (1, 0).
        sprite.children.push_back(Node({dx * 0.3f, dy * 0.3f, 0.0f}));
        sprite.children.push_back(Node({dx, dy, 0.0f}));
        // The angles list stays empty here. Its entries hold raw node pointers, which would go on
        // pointing into the template after a level is copied.
        l._angles.push_back(std::move(sprite));
      }
    }
    t.levels.push_back(std::move(l));
  }
  return t;
}

std::vector<BuildingTemplate> BuildingTemplates::All() {
  std::vector<BuildingTemplate> all;
  for (const KindLook& look : kLooks) all.push_back(Make(look.id));
  return all;
}
