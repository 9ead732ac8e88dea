#pragma once
// App: the frame loop and the owner of a running game's parts: the live
// objects, the routines, the widget canvas, the input, the camera, the two
// audio sources, the scenes and the services. Main thread only, except
// Post, which any thread may call.
//
// One Frame(), in this order:
//   1. time: the real frame time (at most maximumDeltaTime), scaled by the
//      time scale (0 pauses scaled time; real time goes on)
//   2. events: each goes to the widgets first, then to the input actions,
//      told whether a widget took it
//   3. work posted from other threads, in posting order
//   4. Start (once) and Update of every enabled object, in creation order
//      (objects created during the pass run in the same pass)
//   5. routines whose wait is over
//   6. widgets: Update, Layout; drawing: objects' DrawWorld, then widgets
//   7. EndOfFrame routines; objects and widgets destroyed this frame are
//      freed (OnDestroy runs); a requested scene change happens.
//
// Scenes are registered builders. Changing scene destroys every object and
// top-level widget not kept across scenes, then runs the new builder.
// LoadSceneAsync reports progress up to 0.9 and holds there while
// allowActivation is false; once allowed, the scene changes at the end of
// that frame and progress becomes 1.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/services.h"
#include "engine/scaled_renderer.h"
#include "engine/ui.h"

namespace Engine {

struct Time {
  float deltaTime = 0.0f;          // scaled seconds of this frame
  float unscaledDeltaTime = 0.0f;  // real seconds of this frame (capped)
  float timeScale = 1.0f;
  double time = 0.0;  // scaled seconds since start
  double unscaledTime = 0.0;
  double realtimeSinceStartup = 0.0;  // the backend's clock
  std::int64_t frameCount = 0;
  float maximumDeltaTime = 1.0f / 3.0f;
};

struct SceneLoad {
  int scene = -1;
  float progress = 0.0f;
  bool allowActivation = true;
  bool isDone = false;
  double started = 0.0;
};

using RoutineId = std::int64_t;

class App {
 public:
  App(Backend& backend, Services& services);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Backend& backend() { return backend_; }
  Services& services() { return services_; }
  Preferences& preferences() { return *services_.preferences; }
  SecretStore& secrets() { return *services_.secrets; }
  Ui& ui() { return ui_; }
  Input& input() { return input_; }
  Camera& camera() { return camera_; }
  // ---- canvas
  // Screens laid out for a window of `reference` pixels keep that layout at
  // any window size: the Ui, the camera and the pointer work in canvas
  // units, the window's size over the reference (the smaller ratio) times
  // as small, and drawing is scaled up to the window's pixels. A resize
  // changes only the scale (and, at another shape of window, the canvas's
  // longer side). Without a reference a canvas unit is a pixel.
  void SetCanvasReference(Vec2 reference);
  // Window pixels per canvas unit.
  float canvasScale() const { return canvasScale_; }
  Vec2 ToCanvas(Vec2 windowPixel) const { return {windowPixel.x / canvasScale_, windowPixel.y / canvasScale_}; }
  Vec2 ToWindow(Vec2 canvasPoint) const { return {canvasPoint.x * canvasScale_, canvasPoint.y * canvasScale_}; }
  // What the Ui and the world draw and measure through (canvas units).
  Renderer& renderer();
  MusicSource& music() { return music_; }
  EffectSource& effects() { return effects_; }
  const Time& time() const { return time_; }
  // Negative and NaN count as 0.
  void SetTimeScale(float scale);
  Color clearColor{40, 60, 40, 255};

  // ---- objects
  template <class T, class... Args>
  T& Create(std::string name, Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Register(std::move(owned), std::move(name));
    return ref;
  }
  void Destroy(Object& object);
  void DestroyAfter(Object& object, float seconds);
  // Live objects in creation order (destroyed ones excluded).
  std::vector<Object*> objects() const;
  template <class T>
  T* FindObject() const {
    for (Object* o : objects())
      if (auto* t = dynamic_cast<T*>(o)) return t;
    return nullptr;
  }

  // ---- routines
  RoutineId StartRoutine(Routine routine, Object* owner = nullptr);
  void StopRoutine(RoutineId id);
  void StopRoutines(Object& owner);
  bool RoutineRunning(RoutineId id) const;
  // Runs fn once after `seconds` of scaled time.
  RoutineId After(float seconds, std::function<void()> fn, Object* owner = nullptr);
  // Runs fn every frame, starting now, until it returns true.
  RoutineId EveryFrame(std::function<bool()> fn, Object* owner = nullptr);

  // ---- scenes
  int AddScene(std::string name, std::function<void(App&)> build, float simulatedLoadSeconds = 0.0f);
  // Changes scene at the end of this frame.
  void LoadScene(int index);
  std::shared_ptr<SceneLoad> LoadSceneAsync(int index);
  int activeScene() const { return activeScene_; }
  std::string activeSceneName() const;
  // The running scene's own state (its screen registry), emptied on every
  // scene change, after the old scene's objects are gone.
  Scene& scene() { return scene_; }

  // ---- threads
  // Runs fn on the main thread at the start of the next frame's work.
  void Post(std::function<void()> fn);

  // ---- the loop
  void Frame();
  // Frames until Quit (or a Quit event), at most `fps` a second.
  void Run(int fps = 60);
  void Quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

 private:
  struct RoutineEntry {
    RoutineId id = 0;
    Routine routine;
    Handle<Object> owner;
    bool owned = false;
    bool dead = false;
  };
  struct SceneEntry {
    std::string name;
    std::function<void(App&)> build;
    float loadSeconds = 0.0f;
  };

  void Register(std::unique_ptr<Object> object, std::string name);
  bool Resume(RoutineEntry& e);
  void RunRoutines(bool endOfFrame);
  void RunPosted();
  void UpdateObjects();
  void FlushDestroyed();
  void SwitchScene(int index);
  void SceneStep();
  void FitCanvas();

  Backend& backend_;
  Services& services_;
  Ui ui_;
  Input input_;
  Camera camera_;
  Vec2 canvasReference_{};
  float canvasScale_ = 1.0f;
  ScaledRenderer scaled_;
  MusicSource music_;
  EffectSource effects_;
  Time time_;
  bool firstFrame_ = true;
  double lastReal_ = 0.0;
  bool quit_ = false;

  Scene scene_;  // before objects_, so it outlives them
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  RoutineId nextRoutine_ = 1;

  std::vector<SceneEntry> scenes_;
  int activeScene_ = -1;
  int pendingScene_ = -1;
  std::shared_ptr<SceneLoad> asyncLoad_;

  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
};

}  // namespace Engine
