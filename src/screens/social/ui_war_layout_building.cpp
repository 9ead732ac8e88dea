/*
 * Builds one list entry, an icon above a name inside a button, and passes its clicks to the
 * editor. Initialized must run first, because StartPlacing finds the record by the id stored
 * there.
 */
#include "screens/social/ui_war_layout_building.h"

#include "screens/social/social_look.h"
#include "screens/social/ui_war_layout.h"
#include "shell/assets_bank.h"
#include "shell/language.h"

UI_WarLayoutBuilding::UI_WarLayoutBuilding(UI_WarLayout& editor, float s) : editor_(editor) {
  auto& button = Add<Engine::Button>("Button");
  button.Stretch();
  button.SetSprite(Engine::MakeBox(SocialLook::kRowAlt, 10.0f * s));
  auto& icon = button.Add<Engine::Image>("Icon");
  icon.SetAnchors({0.18f, 0.08f}, {0.82f, 0.70f});
  icon.SetPivot({0.5f, 0.5f});
  icon.SetPosition({0.0f, 0.0f});
  icon.SetSize({0.0f, 0.0f});
  auto& name = SocialLook::AddText(button, "Name", "", 15.0f, s, Engine::HAlign::Center);
  name.SetAnchors({0.0f, 0.72f}, {1.0f, 0.98f});
  name.SetPivot({0.5f, 0.5f});
  name.SetPosition({0.0f, 0.0f});
  name.SetSize({-6.0f * s, 0.0f});
  button.AddListener([this] { Clicked(); });
  _button = &button;
  _icon = &icon;
  _name = &name;
}

void UI_WarLayoutBuilding::Initialized(const Data::Building& building) {
  _globalID = building.id;
  _id = building.databaseID;
  _name->SetText(Language::instanse().GetBuildingName(building.id, 1));
  // Name and icon are both requested with 1, whatever the record's level; a missing icon becomes a
  // grey "?" tile.
  if (AssetsBank::Icon icon = AssetsBank::GetBuildingIcon(building.id, 1)) _icon->SetSprite(icon);
  else _icon->SetSprite(Engine::MakeLetterTile({120, 120, 130, 255}, "?"));
}

void UI_WarLayoutBuilding::Clicked() { editor_.StartPlacing(*this); }

void UI_WarLayoutBuilding::PlaceWall(int x, int y) {
  // Stored before the click because StartPlacing reads its starting cell from these fields; left
  // at -1, the grid would choose instead.
  preferedX = x;
  preferedY = y;
  Clicked();
}
