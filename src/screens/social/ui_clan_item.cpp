/*
 * Lays out a clickable row for one clan, fills it from a clan record and, when pressed, passes
 * that clan's id to the clan window. The constructor makes empty texts and an emblem and keeps
 * handles to them. Initialize writes through those handles and copies the record, so a press reads
 * the id from the row's own copy.
 */
#include "screens/social/ui_clan_item.h"

#include "data/text.h"
#include "screens/social/ui_clan.h"
#include "shell/language.h"
#include "shell/sound_manager.h"

namespace {
using Engine::HAlign;
using Engine::Vec2;
}  // namespace

UI_ClanItem::UI_ClanItem(float s) {
  SetSprite(Engine::MakeBox(SocialLook::kRow, 8.0f * s));
  SetSize({0.0f, 64.0f * s});
  auto& rank = SocialLook::AddText(*this, "Rank", "", 24.0f, s, HAlign::Center, PanelStyle::kAccent);
  SocialLook::PlaceTopLeft(rank, Vec2{6.0f, 0.0f} * s, Vec2{70.0f, 64.0f} * s);
  emblem_ = SocialLook::AddEmblem(*this, "Emblem", Vec2{80.0f, 6.0f} * s, 52.0f * s);
  auto& name = SocialLook::AddText(*this, "Name", "", 26.0f, s);
  name.SetOverflow(Engine::Overflow::Ellipsis);
  name.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  name.SetPivot({0.0f, 0.5f});
  name.SetPosition({150.0f * s, 0.0f});
  // The negative width is taken off the anchored span: a row 1040 units wide gives a name of 1040
  // - 330 = 710, starting at 150.
  name.SetSize({-330.0f * s, 0.0f});
  auto& trophies = SocialLook::AddText(*this, "Trophies", "", 24.0f, s, HAlign::Right, PanelStyle::kGold);
  trophies.SetAnchors({1.0f, 0.0f}, {1.0f, 1.0f});
  trophies.SetPivot({1.0f, 0.5f});
  trophies.SetPosition({-16.0f * s, 0.0f});
  trophies.SetSize({160.0f * s, 0.0f});
  auto& icon = SocialLook::AddIcon(*this, "TrophiesIcon", PanelStyle::kGold, "T", {}, 26.0f * s);
  icon.SetAnchor({1.0f, 0.5f});
  icon.SetPivot({1.0f, 0.5f});
  icon.SetPosition({-184.0f * s, 0.0f});
  _rankText = &rank;
  _nameText = &name;
  _trophiesText = &trophies;
  AddListener([this] { Select(); });
}

void UI_ClanItem::Initialize(const Data::Clan& clan) {
  _clan = clan;
  _trophiesText->SetText(std::to_string(clan.trophies));
  _rankText->SetText(std::to_string(clan.rank));
  _nameText->SetText(Data::DecodeString(clan.name));
  Language::ApplyDirectionAndSide(*_nameText, Language::Current());
  SocialLook::PaintEmblem(emblem_, clan.pattern, clan.patternColor, clan.backgroundColor);
}

void UI_ClanItem::Select() {
  SoundManager::Click();
  // With no clan window in the scene's registry, a press plays the click and does nothing else.
  if (UI_Clan* clan = UI_Clan::instanse()) clan->OpenClan(_clan.id);
}
