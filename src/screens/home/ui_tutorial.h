#pragma once
// The first-run tutorial. The game scene opens behind clouds (cloudAni)
// that part once Player has the first SYNC answer; then, while the stored
// preference "tutorial" is 0, a dialog (tutorialFirst) types three welcome
// messages one character at a time, each waiting for a tap; then the guide
// panel (NoviceGuidePanel) walks through the first actions: step 0 over the
// HUD's shop button, step 1 over the open shop, step 2 over the town hall
// once the shop closes, step 3 when a building is selected. Each step
// darkens the screen except for a hole over its target and lets taps
// through only inside it (ui_tutorial_guide.h). The first time a building
// is moved and saved, Building::SaveLocation stores "tutorial" = 1 and hides
// the steps: from the next load on, neither the dialog nor the guide shows.
//
// Lifetime: one each per game scene, made after the Player with
// app.Create<cloudAni>("cloudAni", layer), app.Create<tutorialFirst>(...,
// layer) and app.Create<NoviceGuidePanel>(..., layer, grid); the clouds
// register as Player's OpeningCloud seam, the panel as the world's
// FirstRunGuide seam (Building and the shop call its steps through it).
// The clouds start held (the HUD's SetSpeed(0) at its start is the same).
// Step 0 needs its target from the HUD (SetStepTarget(0, shop button));
// step 1 takes the shop's panel unless one is set.
// Main thread only; typing and delayed steps are routines of the frame loop.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "screens/home/ui_tutorial_guide.h"
#include "shell/screen_seams.h"
#include "world/world_seams.h"

class BuildGrid;
class Controls;

// Show/hide base of the panel and its steps: shows or hides its widget.
class View {
 public:
  virtual ~View() = default;
  virtual void Show();
  virtual void Hide();
  Engine::Handle<Engine::Widget> view;
};

// One guide step: its hole's target and shape, the animation, the hint it
// shows (its own widget) and an optional pointer kept on the hole's centre.
class Step : public View {
 public:
  std::string EventName;
  Engine::Handle<Engine::Widget> target;
  GuideType guideType = GuideType::Rect;
  float scale = 1.0f;
  float scaleTime = 1.0f;
  TranslateType translateType = TranslateType::Direct;
  float transTime = 1.0f;
  Engine::Handle<Engine::Widget> targetPos;
  float delayTime = 0.0f;
  GuideController* guideController = nullptr;

  // The hint bubble, placed beside the hole when the step runs.
  Engine::Handle<Engine::Widget> hint;

  void Excute(GuideController& controller, Engine::Widget& canvas);
  // Keeps the pointer on the hole's centre.
  void Update(const Engine::Widget& canvas);

 private:
  void PlaceHint();
};

// The opening clouds: an animation of two cloud banks that part. Player
// plays it on the first SYNC answer after login (Seams::OpeningCloud).
class cloudAni : public Engine::Object, public Seams::OpeningCloud {
 public:
  explicit cloudAni(Engine::Widget& layer, float seconds = 2.5f);
  ~cloudAni() override;
  // The one in this scene's screen registry, or null.
  static cloudAni* instanse();

  // The animation player: speed 1 plays, 0 holds. It starts held, as the
  // HUD leaves it when it starts, so the clouds stay closed until Player
  // has the first SYNC answer (a HUD that also sets 0 changes nothing).
  struct Animator {
    float speed = 0.0f;
    float length = 2.5f;  // seconds
    float time = 0.0f;
    float normalizedTime() const { return length > 0.0f ? time / length : 1.0f; }
  };
  Animator animator;

  void SetSpeed(float speed) { animator.speed = speed; }
  void PlayOn() override;
  bool shown() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  Engine::Widget* root() const { return root_.get(); }

 private:
  Engine::Widget& layer_;
  Engine::Handle<Engine::Widget> root_;
};

// The welcome dialog.
class tutorialFirst : public Engine::Object {
 public:
  explicit tutorialFirst(Engine::Widget& layer);
  ~tutorialFirst() override;
  // The one in this scene's screen registry, or null.
  static tutorialFirst* instanse();

  // ---- fields, in declaration order
  std::unique_ptr<Controls> inputs;
  Engine::Handle<Engine::Text> textComponent;
  float typingSpeed = 0.1f;
  std::deque<std::string> messagesQueue;
  std::string currentText;
  bool isTyping = false;
  bool isWaitingForClick = false;

  void AddMessage(std::string message);
  void ShowNextMessage1();
  void OnUserClick();
  void CloseDialog();

  // The dialog's object shown or hidden (enables or disables its controls).
  void SetShown(bool shown);
  bool shown() const;

  void Awake() override;
  void OnDestroy() override;

  // The three messages queued when the dialog first shows.
  static std::vector<std::string> WelcomeMessages();

 private:
  Engine::Routine Typing(std::string message);
  void OnEnable();
  void OnDisable();

  Engine::Widget& layer_;
  Engine::Handle<Engine::Widget> root_;
  bool firstRun_ = true;
  bool enabled_ = false;
  Engine::InputAction::HandlerId clickId_ = 0;
  Engine::RoutineId typing_ = 0;
};

// The step sequencer, and the mask it drives.
class NoviceGuidePanel : public Engine::Object, public View, public Seams::FirstRunGuide {
 public:
  // `grid`: the home grid (null: the world's grid slot).
  NoviceGuidePanel(Engine::Widget& layer, BuildGrid* grid = nullptr);
  ~NoviceGuidePanel() override;
  // The one in this scene's screen registry, or null.
  static NoviceGuidePanel* instanse();

  // ---- fields, in declaration order
  GuideController* guideController = nullptr;
  std::vector<Step*> steps;
  int currentStep = 0;
  Engine::Handle<Engine::Widget> canvas;
  int tempStep = 0;
  bool isExcuting = false;
  std::vector<std::function<void()>> onFinshGuide;
  int 第几步 = 0;
  bool 是否正式开始 = false;
  Engine::Handle<BuildGrid> _grid;

  void ExcuteStep(int step) override;
  void NextStep(const std::string& eventName);
  void HideAllSteps() override;
  void Hide() override;
  bool started() const override { return 是否正式开始; }

  // The target of a step's hole (steps 0 and 1 point at other screens' controls).
  void SetStepTarget(int step, Engine::Widget* target);
  Step* step(int index) { return index >= 0 && index < static_cast<int>(steps.size()) ? steps[index] : nullptr; }
  GuideMask* mask() const { return mask_.get(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Build();
  void Excute();
  void Unregister();

  Engine::Widget& layer_;
  Engine::Handle<GuideMask> mask_;
  // Hidden by Update while a battle or a scouted base is shown, and shown again after.
  bool hiddenAway_ = false;
  std::unique_ptr<GuideMaterial> rectMaterial_, circleMaterial_;
  std::unique_ptr<GuideController> controller_;
  std::vector<std::unique_ptr<Step>> ownedSteps_;
  Engine::RoutineId delayed_ = 0;
};
