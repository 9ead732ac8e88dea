/*
 * Builds one roster row and keeps its two buttons in step with what it reports to the panel. The
 * constructor lays out the texts and buttons and keeps handles to them; Initialize fills them for
 * a member. Each press then swaps the buttons and sends that member's id to the panel with true or
 * false, so Initialize has to run before a press can name the right member.
 */
#include "screens/social/ui_war_member_select.h"

#include <string>

#include "data/text.h"
#include "screens/social/social_look.h"
#include "screens/social/ui_clan_war_panel.h"
#include "shell/language.h"

namespace {
using Engine::HAlign;
using Engine::Vec2;
using L = Language::LanguageID;
}  // namespace

UI_WarMemberSelect::UI_WarMemberSelect(ClanWarPanel& panel, float s) : panel_(panel) {
  SetSprite(Engine::MakeBox(SocialLook::kRow, 8.0f * s));
  SetSize({0.0f, 60.0f * s});
  auto& name = SocialLook::AddText(*this, "Name", "", 24.0f, s);
  name.SetOverflow(Engine::Overflow::Ellipsis);
  name.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  name.SetPivot({0.0f, 0.5f});
  name.SetPosition({16.0f * s, 0.0f});
  // The width is relative to the row: with the 16 offset the name ends 464 from the right edge,
  // just clear of the level column, whose left side lies at 330 + 110 = 440.
  name.SetSize({-480.0f * s, 0.0f});
  auto& level = SocialLook::AddText(*this, "Level", "", 20.0f, s, HAlign::Center, PanelStyle::kXp);
  level.Place({1.0f, 0.5f}, {-330.0f * s, 0.0f}, Vec2{110.0f, 40.0f} * s);
  level.SetPivot({1.0f, 0.5f});
  auto& trophies = SocialLook::AddText(*this, "Trophies", "", 20.0f, s, HAlign::Center, PanelStyle::kGold);
  trophies.Place({1.0f, 0.5f}, {-200.0f * s, 0.0f}, Vec2{120.0f, 40.0f} * s);
  trophies.SetPivot({1.0f, 0.5f});

  // Both buttons get the same place at the right edge, so just one of them may be shown at a time.
  auto button = [&](const char* n, const char* label, Engine::Color color, const char* persian, const char* chinese) {
    auto& b = SocialLook::AddButton(*this, n, label, color, {150.0f, 44.0f}, s, 20.0f);
    b.Place({1.0f, 0.5f}, {-14.0f * s, 0.0f}, Vec2{150.0f, 44.0f} * s);
    b.SetPivot({1.0f, 0.5f});
    SocialLook::Translate(b, {{L::persian, persian}, {L::chinese, chinese}});
    return Engine::Handle<Engine::Button>(&b);
  };
  _in = button("In", "Add", PanelStyle::kGo, "اضافه", "加入");
  _out = button("Out", "Remove", SocialLook::kDanger, "حذف", "移除");
  _in->AddListener([this] { In(); });
  _out->AddListener([this] { Out(); });
  _out->Hide();
  _name = &name;
  _level = &level;
  _trophies = &trophies;
}

void UI_WarMemberSelect::Initialize(const Data::ClanMember& data) {
  // In and Out read the id from this copy.
  _data = data;
  _name->SetText(Data::DecodeString(data.name));
  Language::ApplyDirection(*_name, Language::Current());
  const bool persian = Language::Current() == L::persian;
  _level->SetText((persian ? "سطح " : "Level ") + std::to_string(data.level));
  _trophies->SetText(std::to_string(data.trophies));
}

void UI_WarMemberSelect::In() {
  if (_in) _in->Hide();
  if (_out) _out->Show();
  panel_.WarMemberStatus(_data.id, true);
}

void UI_WarMemberSelect::Out() {
  if (_out) _out->Hide();
  if (_in) _in->Show();
  panel_.WarMemberStatus(_data.id, false);
}
