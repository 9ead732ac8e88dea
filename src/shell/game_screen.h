#pragma once
// GameScreen: the game scene's first screen, until the home HUD takes its
// place: the player's name, level and experience, trophies, the three
// resource totals with their fill against the capacities, the gems, and a
// plain isometric picture of the synced base. It is Player's HUD view
// (Seams::HudView): the labels change only when Player applies a SYNC
// answer; the picture reads Player::data each frame.
//
// Lifetime: one per game scene, made after the Player with
// app.Create<GameScreen>("GameScreen", app.ui().root()); it registers
// itself as the scene's Seams::HudView and leaves it when it goes. It builds its
// widgets under the parent ("Game") and removes them with itself.
// Main thread only.

#include "engine/handle.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "shell/screen_seams.h"

class GameScreen : public Engine::Object, public Seams::HudView {
 public:
  explicit GameScreen(Engine::Widget& parent);
  ~GameScreen() override;
  GameScreen(const GameScreen&) = delete;
  GameScreen& operator=(const GameScreen&) = delete;

  void Awake() override;
  void OnDestroy() override;

  // Seams::HudView
  void ShowResources(const Seams::HudResources& values) override;
  void ShowProfile(const Seams::HudProfile& values) override;

  Engine::Widget* root() const { return root_.get(); }

 private:
  struct Row {
    Engine::Handle<Engine::Text> value;
    Engine::Handle<Engine::Image> fill;
  };
  void BuildProfile(Engine::Widget& hud, float s);
  void BuildResources(Engine::Widget& hud, float s);
  static Row ResourceRow(Engine::Widget& resources, const char* rowName, Engine::Color color, const char* letter,
                         bool bar, float s);
  void Unregister();

  Engine::Handle<Engine::Widget> root_;
  Row gold_, elixir_, dark_, gems_;
  Engine::Handle<Engine::Text> name_, level_, xp_, trophies_;
  Engine::Handle<Engine::Image> xpFill_;
};
