/*
 * Builds one member's slot on a war map and reports clicks to its panel. The constructor creates
 * the widgets once, sized from the screen height; Initialize fills them and can be called again
 * with other data. Select only tells the panel, while the highlight changes through SetSelected.
 */
#include "screens/social/ui_war_member.h"

#include <cmath>
#include <string>

#include "data/settings.h"
#include "data/text.h"
#include "engine/art.h"
#include "engine/sprite.h"
#include "screens/social/social_look.h"
#include "screens/social/ui_clan_war_panel.h"
#include "shell/assets_bank.h"
#include "shell/language.h"

namespace {

using Engine::Vec2;

// Two overlapping triangles, one pointing up and one down, make a six-pointed star. Corners are
// fractions of the target rectangle: in a 100 by 100 one the top tip is at (50, 2). The colour is
// captured by value because the sprite draws after this call returns.
Engine::SpritePtr Star(Engine::Color color) {
  return Engine::MakeSprite("war:star", [color](Engine::Renderer& r, const Engine::SpriteDraw& how) {
    const Engine::Rect& rc = how.rect;
    const Engine::Color c = Engine::Art::Tint(color, how.tint);
    auto at = [&](float x, float y) { return Vec2{rc.x + rc.w * x, rc.y + rc.h * y}; };
    const Engine::Vertex v[6] = {{at(0.5f, 0.02f), c}, {at(0.92f, 0.72f), c}, {at(0.08f, 0.72f), c},
                                 {at(0.5f, 0.98f), c}, {at(0.08f, 0.3f), c},  {at(0.92f, 0.3f), c}};
    r.Triangles(v);
  });
}

}  // namespace

// Only a mirrored image with a sprite is drawn here, passing true for the flip; the rest goes
// through the base class.
void WarBaseImage::Draw(Engine::DrawContext& ctx, const Engine::Rect& rect) {
  if (!mirrored || !sprite()) {
    Engine::Image::Draw(ctx, rect);
    return;
  }
  sprite()->Draw(ctx.renderer(), Engine::SpriteDraw{rect, color(), true});
}

UI_WarMember::UI_WarMember(ClanWarPanel& panel, float screenHeight, float s) : panel_(panel) {
  // The slot's edge: a fifth of the screen height, rounded half to even.
  const float side = std::nearbyint(screenHeight * 0.2f);
  // Most sizes below derive from side: a screen 1080 high gives 216, and stars of about 56.
  SetAnchor({0.5f, 0.5f});
  SetPivot({0.5f, 0.5f});
  SetPosition({0.0f, 0.0f});
  SetSize({side, side});

  auto& effects = Add<Engine::Widget>("SelectedEffects");
  effects.Stretch();
  auto& circle = effects.Add<Engine::Image>("SelectedCircle");
  circle.Place({0.5f, 0.5f}, {0.0f, 0.0f}, {side * 1.25f, side * 1.25f});
  circle.SetSprite(Engine::MakeSprite("war:selected", [](Engine::Renderer& r, const Engine::SpriteDraw& how) {
    const Vec2 c = Engine::Center(how.rect);
    Engine::Art::Disc(r, c, how.rect.w * 0.5f, {255, 230, 120, 70}, 40);
    Engine::Art::Ring(r, c, how.rect.w * 0.5f, how.rect.w * 0.05f, {255, 214, 64, 255}, 40);
  }));
  effects.Hide();

  auto& image = Add<WarBaseImage>("Image");
  image.Stretch();
  if (AssetsBank::instanse()) image.SetSprite(AssetsBank::GetBuildingIcon(Data::BuildingID::townhall, 1));
  else image.SetSprite(Engine::MakeLetterTile({200, 140, 60, 255}, "TH"));

  // Attack markers at the top-right corner: d wide, 2d high.
  const float d = screenHeight * 0.02f;
  auto marker = [&](const char* name, float x) {
    auto& m = Add<Engine::Image>(name);
    m.SetAnchor({1.0f, 0.0f});
    m.SetPivot({1.0f, 0.0f});
    m.SetPosition({x, 0.0f});
    m.SetSize({d, d * 2.0f});
    m.SetSprite(Engine::MakeBox({245, 150, 40, 255}, d * 0.3f));
    return Engine::Handle<Engine::Image>(&m);
  };
  attack1 = marker("Attack1", 0.0f);
  // With its right edge as pivot, the second marker ends where the first begins.
  attack2 = marker("Attack2", -d);

  // The best attack suffered: three stars along the lower edge.
  auto& best = Add<Engine::Widget>("BestAttack");
  best.SetAnchor({0.5f, 1.0f});
  best.SetPivot({0.5f, 1.0f});
  best.SetPosition({0.0f, 0.0f});
  const float star = side * 0.26f;
  best.SetSize({star * 3.3f, star});
  Engine::Handle<Engine::Image>* stars[3] = {&bestAttackStar1, &bestAttackStar2, &bestAttackStar3};
  for (int i = 0; i < 3; ++i) {
    // Centres the three stars at -1.1, 0 and 1.1 star widths, which fills the 3.3 set above. The
    // front star is smaller, so the dark one behind shows as a rim, and alone when the front is
    // hidden.
    const float x = (static_cast<float>(i) - 1.0f) * star * 1.1f;
    auto& back = best.Add<Engine::Image>("StarBack" + std::to_string(i + 1));
    back.Place({0.5f, 0.5f}, {x, 0.0f}, {star, star});
    back.SetSprite(Star({40, 40, 48, 220}));
    auto& front = best.Add<Engine::Image>("Star" + std::to_string(i + 1));
    front.Place({0.5f, 0.5f}, {x, 0.0f}, {star * 0.86f, star * 0.86f});
    front.SetSprite(Star({255, 204, 40, 255}));
    *stars[i] = &front;
  }
  bestAttack = &best;

  auto& nameBack = Add<Engine::Image>("NameBack");
  nameBack.SetAnchor({0.5f, 1.0f});
  nameBack.SetPivot({0.5f, 0.0f});
  nameBack.SetPosition({0.0f, 4.0f * s});
  nameBack.SetSize({side * 1.7f, 30.0f * s});
  nameBack.SetSprite(Engine::MakeBox({0, 0, 0, 150}, 8.0f * s));
  auto& name = SocialLook::AddText(nameBack, "Name", "", 19.0f, s, Engine::HAlign::Center);
  name.Stretch(4.0f * s, 0.0f, 4.0f * s, 0.0f);
  _name = &name;

  // Stretched over the whole slot and fully transparent, so a click anywhere on the square selects
  // the member.
  auto& b = Add<Engine::Button>("Button");
  b.Stretch();
  b.SetColor({0, 0, 0, 0});
  button = &b;

  _image = &image;
  selectedEffects = &effects;
  _selectedCircle = &circle;
}

void UI_WarMember::Initialize(const Data::ClanMember& data, int attacksDone,
                              const std::optional<Data::ClanWarAttack>& bestEnemyAttack, bool isEnemy) {
  _data = data;
  isEnemy_ = isEnemy;
  if (_image) _image->mirrored = isEnemy;
  // One attack left shows only the first marker; zero or less hides both.
  remainedAttacks = Data::clanWarAttacksPerPlayer - attacksDone;
  SetSelected(false);
  if (_name) {
    // War positions count from zero but are shown from one: warPos 0 reads "1. " and the name. The
    // value is widened before the addition.
    _name->SetText(std::to_string(static_cast<std::int64_t>(data.warPos) + 1) + ". " + Data::DecodeString(data.name));
    Language::ApplyDirection(*_name, Language::Current());
  }
  if (attack1) attack1->SetActive(remainedAttacks > 0);
  if (attack2) attack2->SetActive(remainedAttacks > 1);
  if (bestAttack) {
    // No attack hides the whole group, so the stars' old states do not matter. An attack with 0
    // stars still shows the three dark ones; with 2, the first two light up.
    bestAttack->SetActive(bestEnemyAttack.has_value());
    if (bestEnemyAttack) {
      const int stars = bestEnemyAttack->stars;
      if (bestAttackStar1) bestAttackStar1->SetActive(stars > 0);
      if (bestAttackStar2) bestAttackStar2->SetActive(stars > 1);
      if (bestAttackStar3) bestAttackStar3->SetActive(stars > 2);
    }
  }
  if (button) {
    // Without this, a second Initialize would add another listener and one click would select
    // twice.
    button->RemoveAllListeners();
    button->AddListener([this] { Select(); });
  }
}

void UI_WarMember::Select() { panel_.SelectWarMember(*this); }

void UI_WarMember::SetSelected(bool selected) {
  if (selectedEffects) selectedEffects->SetActive(selected);
}
