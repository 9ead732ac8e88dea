#pragma once
// UI_Info: the info panel with the name, icon and a built-in English or
// Chinese description of a building, unit or spell kind. Opened from the
// options bar, the shop cards and the unit, spell and research cards (the
// world's info slot and the army screens' info slot).
//
// Lifetime: one per game scene, made with
// app.Create<UI_Info>("UI_Info", layer); hidden when made; registers in
// Start and leaves when it goes. Main thread only.

#include <string>

#include "data/enums.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "screens/home/ui_train_seams.h"
#include "shell/language.h"
#include "world/world_seams.h"

class UI_Info : public Engine::Object, public Seams::InfoPanel, public Seams::ArmyInfoPanel {
 public:
  explicit UI_Info(Engine::Widget& layer);
  ~UI_Info() override;
  UI_Info(const UI_Info&) = delete;
  UI_Info& operator=(const UI_Info&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_Info* instanse();

  // ---- fields, in declaration order
  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Button> _closeButton;
  Engine::Handle<Engine::Text> _titleText;
  Engine::Handle<Engine::Text> _descriptionText;
  Engine::Handle<Engine::Image> _icon;
  bool _active = false;

  bool isActive() const override { return _active; }
  void OpenBuildingInfo(Data::BuildingID id, int level) override;
  void OpenUnitInfo(Data::UnitID id) override;
  void OpenSpellInfo(Data::SpellID id) override;
  void Close();

  // The built-in descriptions; "" for kinds without one.
  static std::string BuildingDescription(Data::BuildingID id, Language::LanguageID language);
  static std::string UnitDescription(Data::UnitID id, Language::LanguageID language);
  static std::string SpellDescription(Data::SpellID id, Language::LanguageID language);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Show(const Engine::SpritePtr& icon, const std::string& title, const std::string& description);
  void Unregister();
  Engine::Widget& layer_;
};
