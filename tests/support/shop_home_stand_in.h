#pragma once
// A stand-in HUD for the shop, the placement bar and the war-layout editor:
// it hands out its templates with Player's level-1 definitions and records
// every SetStatus.

#include <optional>
#include <utility>
#include <vector>

#include "engine/handle.h"
#include "engine/scene.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "world/building_templates.h"
#include "world/world_seams.h"

namespace ShopStandIns {

// Both halves, or neither: a kind missing from `templates` or without a
// level-1 definition in Player gives an empty template.
inline Seams::Home::Template TemplateOf(const std::vector<BuildingTemplate>& templates, Data::BuildingID id) {
  Seams::Home::Template t;
  Player* player = Player::instanse();
  std::optional<Data::ServerBuilding> d = player ? player->GetServerBuilding(id, 1) : std::nullopt;
  for (const BuildingTemplate& b : templates)
    if (b.id == id && d) {
      t.building = &b;
      t.definition = d;
    }
  return t;
}

struct Home : Engine::Tracked, Seams::Home {
  explicit Home(std::vector<BuildingTemplate> kinds = BuildingTemplates::All()) : templates(std::move(kinds)) {}

  bool active = true;
  bool noTemplates = false;  // every kind without a template
  std::vector<bool> status;
  std::vector<BuildingTemplate> templates;

  Template GetBuildingTemplate(Data::BuildingID id) const override {
    return noTemplates ? Template{} : TemplateOf(templates, id);
  }
  void SetStatus(bool on) override {
    status.push_back(on);
    active = on;
  }
  bool isActive() const override { return active; }
};

}  // namespace ShopStandIns
