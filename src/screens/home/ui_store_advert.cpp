/*
 * Turns the advert provider's events into store actions. Start attaches the listener, initializes
 * the provider and begins the first load; after that the events drive it: a reward makes the
 * current gem pack send its request, and a closed advert starts the next load. A tap on a gem pack
 * enters at ShowRewardAD, which either shows the loaded advert or tells the player to try again.
 */
#include "screens/home/ui_store_advert.h"

#include <cassert>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"
#include "screens/home/ui_store_packs.h"
#include "shell/message_box.h"
#include "shell/shell.h"

RewardedAdScript* RewardedAdScript::instanse() { return Shell::scene().screens.Get<RewardedAdScript>(); }

RewardedAdSettings& RewardedAdScript::settings() {
  // One set for the whole program, made at first use and shared by all scenes. InitSDK copies the
  // ids, so they have to be filled in before Start runs.
  static RewardedAdSettings values;
  return values;
}

RewardedAdScript::RewardedAdScript(std::unique_ptr<Engine::AdvertProvider> provider) : provider_(std::move(provider)) {
  assert(provider_ && "the advert driver needs a provider");
}

RewardedAdScript::~RewardedAdScript() {
  // The listener captures `this`, so it is detached before the object goes. OnDestroy does the
  // same earlier when that hook runs.
  if (provider_) provider_->SetListener(nullptr);
  Shell::scene().screens.Remove<RewardedAdScript>(*this);
}

void RewardedAdScript::Awake() { Shell::scene().screens.Put<RewardedAdScript>(*this); }

void RewardedAdScript::Start() {
  InitSDK();
  LoadRewardAD();
}

void RewardedAdScript::OnDestroy() {
  provider_->SetListener(nullptr);
  Shell::scene().screens.Remove<RewardedAdScript>(*this);
}

void RewardedAdScript::InitSDK() {
  Engine::Log::Info("InitSDK");
  // Events come back on the main thread (the provider posts them).
  provider_->SetListener([this](Engine::AdvertEvent e, const std::string& detail) { Event(e, detail); });
  Engine::AdvertSettings ids;
  ids.applicationId = settings().AD_APP_ID;
  ids.rewardedUnitId = settings().REWARD_VIDEO_AD_PLACEMENT_ID;
  provider_->Initialize(ids);
}

void RewardedAdScript::LoadRewardAD() {
  Engine::Log::Info("LoadReward");
  provider_->Load();
}

void RewardedAdScript::ShowRewardAD() {
  Engine::Log::Info("ShowReward");
  if (provider_->IsReady()) {
    provider_->Show();
    return;
  }
  // A load still running is not repeated: the player taps again later.
  if (loadFailed_) LoadRewardAD();
  MessageBox::Open(
      MessageLayout::error, 0.8f, true,
      [](int layout, int button) {
        // Looks the driver up again when the button is pressed and captures nothing, so a box that
        // outlives this scene's driver does no harm.
        if (RewardedAdScript* self = RewardedAdScript::instanse()) self->MessageResponded(layout, button);
      },
      std::vector<std::string>{"正在加载广告"}, std::vector<std::string>{"请等一秒重新点击观看"});
}

void RewardedAdScript::MessageResponded(int layoutIndex, int buttonIndex) {
  (void)buttonIndex;
  if (layoutIndex == ToInt(MessageLayout::error)) MessageBox::Close();
}

void RewardedAdScript::Event(Engine::AdvertEvent event, const std::string& detail) {
  switch (event) {
    case Engine::AdvertEvent::Loaded:
      // Only this event and FailedToLoad change the flag, so while a new load runs it still tells
      // how the last one ended.
      loadFailed_ = false;
      Engine::Log::Info("Rewarded advert loaded for placement '{}'", settings().REWARD_VIDEO_AD_PLACEMENT_ID);
      return;
    case Engine::AdvertEvent::FailedToLoad:
      loadFailed_ = true;
      Engine::Log::Info("Rewarded advert failed to load: {}", detail);
      return;
    case Engine::AdvertEvent::Rewarded:
      Engine::Log::Info("Rewarded advert granted its reward {}", detail);
      // The instance is the pack tapped last, because UI_GemPack::Clicked registers itself before
      // asking for the advert.
      if (UI_GemPack* pack = UI_GemPack::instanse()) {
        pack->Send();
      } else {
        Engine::Log::Warn("A reward arrived with no gem pack to pay it");
      }
      return;
    case Engine::AdvertEvent::Closed:
      Engine::Log::Info("Rewarded advert closed {}", detail);
      LoadRewardAD();
      return;
    case Engine::AdvertEvent::Initialized:
    case Engine::AdvertEvent::Opened:
    case Engine::AdvertEvent::FailedToShow:
      Engine::Log::Info("Rewarded advert {}: {}", Engine::AdvertEventName(event), detail);
      return;
  }
}
