#pragma once
// Rewarded-video adverts behind one interface. No advert network is linked:
// PlaceholderAdvert shows a local full-screen placeholder with a countdown,
// and FakeAdvert is scripted by tests. Whatever thread an event starts on,
// listeners hear it on the main thread, at the start of a following frame
// (through App::Post), in the order the events happened.
// Ids are settings, empty by default; the placeholder needs none.

#include <functional>
#include <string>

#include "engine/handle.h"
#include "engine/widget.h"

namespace Engine {

class App;

struct AdvertSettings {
  std::string applicationId;
  std::string rewardedUnitId;
};

enum class AdvertEvent { Initialized, Loaded, FailedToLoad, Opened, Rewarded, Closed, FailedToShow };
const char* AdvertEventName(AdvertEvent e);

class AdvertProvider {
 public:
  using Listener = std::function<void(AdvertEvent, const std::string& detail)>;
  explicit AdvertProvider(App& app) : app_(app) {}
  virtual ~AdvertProvider();

  virtual void Initialize(const AdvertSettings& settings) = 0;
  virtual void Load() = 0;
  virtual bool IsReady() const = 0;
  // Shows a loaded advert; FailedToShow when none is ready.
  virtual void Show() = 0;

  void SetListener(Listener l) { listener_ = std::move(l); }

 protected:
  // Any thread.
  void Emit(AdvertEvent e, std::string detail = {});
  App& app_;

 private:
  Listener listener_;
  // Events posted after the provider is gone are dropped.
  std::shared_ptr<AdvertProvider*> alive_ = std::make_shared<AdvertProvider*>(this);
};

class PlaceholderAdvert : public AdvertProvider {
 public:
  // `seconds` of countdown before the reward and the close button.
  explicit PlaceholderAdvert(App& app, float seconds = 5.0f, double loadSeconds = 0.5);
  ~PlaceholderAdvert() override;

  void Initialize(const AdvertSettings& settings) override;
  void Load() override;
  bool IsReady() const override { return ready_; }
  void Show() override;
  bool showing() const { return static_cast<bool>(overlay_); }

 private:
  float seconds_;
  double loadSeconds_;
  bool initialized_ = false, loading_ = false, ready_ = false;
  Handle<Widget> overlay_;
  std::int64_t routine_ = 0;
};

class FakeAdvert : public AdvertProvider {
 public:
  explicit FakeAdvert(App& app) : AdvertProvider(app) {}
  void Initialize(const AdvertSettings& settings) override;
  void Load() override;
  bool IsReady() const override { return ready_; }
  void Show() override;

  // Script.
  bool loadSucceeds = true;
  bool rewardOnShow = true;
  // Sends an event from a new thread, as an advert network would.
  void EmitFromAnotherThread(AdvertEvent e, std::string detail = {});
  int loads = 0, shows = 0;
  AdvertSettings settings;

 private:
  bool ready_ = false;
};

}  // namespace Engine
