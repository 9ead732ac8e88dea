#pragma once
// UI_Research: the laboratory (see ui_train.h for the family). One row per
// unit kind of the barracks screen's list and per spell kind of the spell
// screen's list (repeats included), each in one of three states: the next
// level with its cost and time (the button works when the kind is unlocked
// and every cost is covered), a running research with its countdown against
// Player's server clock, or the highest level. A tap sends RESEARCH; Player
// stores the answered record and calls ResearchResponse, which refills the
// row. The HUD stays shown underneath; Close shows it again.
//
// Lifetime: one per game scene, made after the Player, UI_Train and UI_Spell
// (their lists make the rows; without them the default lists serve) with
// app.Create<UI_Research>("UI_Research", canvas); registers in
// the scene's Seams::ResearchScreen and the world's research slot in Start.
// Main thread only.

#include <optional>
#include <type_traits>
#include <vector>

#include "data/date_time.h"
#include "data/enums.h"
#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/layout_group.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "screens/home/ui_army_screen.h"
#include "shell/screen_seams.h"
#include "shell/shell.h"
#include "world/world_seams.h"

// A laboratory row of a unit kind (UI_ResearchUnit) or a spell kind
// (UI_ResearchSpell); Kind is Data::UnitID or Data::SpellID.
template <class Kind>
class UI_ResearchRow : public Engine::Widget {
 public:
  UI_ResearchRow(Kind id, Engine::Vec2 cell);

  Kind id() const { return _id; }
  // Fills the row from the current data.
  void Initialize();
  // The normal panel for the current level and the next level's row index.
  void SetupItem(int level, std::size_t dataIndex);
  void Clicked();
  void Info();
  // One frame of the countdown.
  void Tick();

  bool researching = false;
  Data::DateTime endResearch() const { return _endResearch; }

  Engine::Button& button() const { return *_button; }
  Engine::Widget& normalPanel() const { return *_normalPanel; }
  Engine::Widget& maxPanel() const { return *_maxPanel; }
  Engine::Widget& researchingPanel() const { return *_researchingPanel; }

 private:
  static constexpr Data::ResearchType kType =
      std::is_same_v<Kind, Data::UnitID> ? Data::ResearchType::unit : Data::ResearchType::spell;

  Kind _id;
  Engine::Button* _button = nullptr;
  Engine::Button* _buttonInfo = nullptr;
  Engine::Image* _icon = nullptr;
  Engine::Image* _resourceIcon = nullptr;
  Engine::Text* _titleText = nullptr;
  Engine::Text* _resourceText = nullptr;
  Engine::Text* _levelText = nullptr;
  Engine::Text* _maxLevelText = nullptr;
  Engine::Text* _reqTimeText = nullptr;
  Engine::Text* _timeText = nullptr;
  Engine::Widget* _normalPanel = nullptr;
  Engine::Widget* _maxPanel = nullptr;
  Engine::Widget* _researchingPanel = nullptr;
  Data::DateTime _endResearch;
};

using UI_ResearchUnit = UI_ResearchRow<Data::UnitID>;
using UI_ResearchSpell = UI_ResearchRow<Data::SpellID>;
extern template class UI_ResearchRow<Data::UnitID>;
extern template class UI_ResearchRow<Data::SpellID>;

class UI_Research : public Engine::Object, public Seams::ResearchScreen, public Seams::ResearchWindow {
 public:
  explicit UI_Research(Engine::Widget& parent);
  ~UI_Research() override;
  UI_Research(const UI_Research&) = delete;
  UI_Research& operator=(const UI_Research&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_Research* instanse();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Seams::StatusScreen, Seams::ResearchScreen
  void SetStatus(bool status) override;
  void ResearchResponse(int response, const std::optional<Data::Research>& research) override;
  void Close();

  bool isActive() const { return _active; }
  std::vector<Engine::Handle<UI_ResearchUnit>> units;
  std::vector<Engine::Handle<UI_ResearchSpell>> spells;

  Engine::Widget* elements() const { return _elements.get(); }

 private:
  void Unregister();

  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Button> _closeButton;
  Engine::Handle<Engine::ScrollView> _listRoot;
  Engine::Handle<Engine::GridLayout> _listLayout;
  bool _active = false;
  ArmyScreen::Slots<Seams::ResearchScreen, Seams::ResearchWindow> slots_;
};
