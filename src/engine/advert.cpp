/*
 * Reports the life of an advert as events that reach one listener later, through the App's queue,
 * never from inside the call that caused them. The placeholder runs on real time, with one routine
 * that ends its pretended loading and one that counts down to the reward; the fake has no waits
 * and queues its events within the call. In both, a load pays for one showing: Show clears the
 * ready flag.
 */
#include "engine/advert.h"

#include <cmath>
#include <thread>

#include "engine/app.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/text.h"

namespace Engine {

const char* AdvertEventName(AdvertEvent e) {
  switch (e) {
    case AdvertEvent::Initialized: return "initialized";
    case AdvertEvent::Loaded: return "loaded";
    case AdvertEvent::FailedToLoad: return "failed to load";
    case AdvertEvent::Opened: return "opened";
    case AdvertEvent::Rewarded: return "rewarded";
    case AdvertEvent::Closed: return "closed";
    case AdvertEvent::FailedToShow: return "failed to show";
  }
  return "?";
}

AdvertProvider::~AdvertProvider() = default;

void AdvertProvider::Emit(AdvertEvent e, std::string detail) {
  // The queued work holds a weak pointer, so it neither keeps the provider alive nor touches it
  // once gone. The listener is looked up when the work runs, so one set after Emit still hears the
  // event.
  std::weak_ptr<AdvertProvider*> weak = alive_;
  app_.Post([weak, e, detail = std::move(detail)] {
    auto alive = weak.lock();
    if (!alive) return;
    AdvertProvider* self = *alive;
    if (self->listener_) self->listener_(e, detail);
  });
}

// ---- placeholder

namespace {
Routine LoadAfter(double seconds, std::function<void()> done) {
  co_await WaitRealSeconds{seconds};
  done();
}

// The handles are asked again after each wait, since the overlay may have gone meanwhile; the
// reward is given even then. Rounding up keeps the label above 0 until the end: 4.9 left still
// reads 5.
Routine Countdown(float seconds, Handle<Text> label, Handle<Button> close, std::function<void()> rewarded) {
  double left = seconds;
  while (left > 0) {
    if (Text* t = label.get()) t->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(left))));
    co_await WaitRealSeconds{0.1};
    left -= 0.1;
  }
  if (Text* t = label.get()) t->SetText("Reward granted");
  if (Button* b = close.get()) b->Show();
  rewarded();
}
}  // namespace

PlaceholderAdvert::PlaceholderAdvert(App& app, float seconds, double loadSeconds)
    : AdvertProvider(app), seconds_(seconds), loadSeconds_(loadSeconds) {}

// The routine's callback uses this object, so it is stopped first. The overlay is kept across
// scenes, so no scene change would remove it.
PlaceholderAdvert::~PlaceholderAdvert() {
  if (routine_) app_.StopRoutine(routine_);
  if (Widget* w = overlay_.get()) w->Destroy();
}

void PlaceholderAdvert::Initialize(const AdvertSettings&) {
  initialized_ = true;
  Emit(AdvertEvent::Initialized);
}

void PlaceholderAdvert::Load() {
  if (ready_ || loading_) return;
  loading_ = true;
  routine_ = app_.StartRoutine(LoadAfter(loadSeconds_, [this] {
    loading_ = false;
    ready_ = true;
    routine_ = 0;
    Emit(AdvertEvent::Loaded);
  }));
}

void PlaceholderAdvert::Show() {
  // When ready_ is true here, the overlay must be the reason for refusing, which is how the detail
  // is chosen.
  if (!ready_ || overlay_) {
    Emit(AdvertEvent::FailedToShow, ready_ ? "already showing" : "not loaded");
    return;
  }
  ready_ = false;
  auto& overlay = app_.ui().root().Add<Image>("Advert");
  overlay.Stretch();
  overlay.SetColor({10, 10, 30, 255});  // a whole-screen video: nothing of the game shows through
  overlay.SetKeepAcrossScenes(true);
  auto& title = overlay.Add<Text>("Title", "Advert");
  title.Place({0.5f, 0.3f}, {0, 0}, {800, 100});
  title.SetFontSize(64);
  title.SetColor({255, 255, 255, 255});
  title.SetAlignment(HAlign::Center);
  auto& count = overlay.Add<Text>("Countdown");
  count.Place({0.5f, 0.5f}, {0, 0}, {800, 80});
  count.SetFontSize(40);
  count.SetColor({230, 230, 230, 255});
  count.SetAlignment(HAlign::Center);
  auto& close = overlay.Add<Button>("Close");
  close.Place({0.5f, 0.7f}, {0, 0}, {240, 80});
  close.SetColor({70, 140, 70, 255});
  auto& label = close.Add<Text>("Label", "Close");
  label.Stretch();
  label.SetAlignment(HAlign::Center);
  label.SetColor({255, 255, 255, 255});
  // Countdown shows the button when the time is up, so the advert can't be closed before that.
  close.Hide();
  overlay_ = Handle<Widget>(overlay);
  close.AddListener([this] {
    if (Widget* w = overlay_.get()) w->Destroy();
    overlay_.reset();
    Emit(AdvertEvent::Closed);
  });
  // Queued before the routine starts, because StartRoutine runs Countdown to its first wait at
  // once; with seconds_ at 0 that already includes the reward.
  Emit(AdvertEvent::Opened);
  routine_ = app_.StartRoutine(Countdown(seconds_, Handle<Text>(count), Handle<Button>(close), [this] {
    routine_ = 0;
    Emit(AdvertEvent::Rewarded);
  }));
}

// ---- fake

void FakeAdvert::Initialize(const AdvertSettings& s) {
  settings = s;
  Emit(AdvertEvent::Initialized);
}

void FakeAdvert::Load() {
  ++loads;
  // A failed load also clears the readiness left by an earlier successful one.
  ready_ = loadSucceeds;
  Emit(loadSucceeds ? AdvertEvent::Loaded : AdvertEvent::FailedToLoad, loadSucceeds ? "" : "no fill");
}

void FakeAdvert::Show() {
  ++shows;
  if (!ready_) {
    Emit(AdvertEvent::FailedToShow, "not loaded");
    return;
  }
  ready_ = false;
  Emit(AdvertEvent::Opened);
  if (rewardOnShow) Emit(AdvertEvent::Rewarded);
  Emit(AdvertEvent::Closed);
}

void FakeAdvert::EmitFromAnotherThread(AdvertEvent e, std::string detail) {
  // Joining means the event is already queued when this returns, and the thread can't outlast the
  // provider.
  std::thread([this, e, detail = std::move(detail)] { Emit(e, detail); }).join();
}

}  // namespace Engine
