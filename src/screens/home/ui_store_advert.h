#pragma once
// RewardedAdScript: the game's driver of the rewarded-video advert behind
// the store's gem packs. It starts the advert provider, keeps one advert
// loading or loaded, shows it when a gem pack asks, and pays the reward by
// sending BUYGEM for UI_GemPack::instanse. A new advert is loaded after
// every showing; a failed load is retried only when the player asks to
// watch again.
//
// The provider is the engine's (engine/advert.h): PlaceholderAdvert in the
// running game, FakeAdvert in tests. Its events reach the listener on the
// main thread. The ids are settings of the operator's advert account,
// empty by default (the placeholder needs none).
//
// Lifetime: one per game scene, made with
// app.Create<RewardedAdScript>("RewardedAdScript", std::move(provider));
// it becomes the instance when it wakes and starts the provider when it
// starts. Main thread only.

#include <memory>
#include <string>

#include "engine/advert.h"
#include "engine/object.h"

struct RewardedAdSettings {
  std::string REWARD_VIDEO_AD_PLACEMENT_ID;
  std::string AD_APP_ID;
  // The advert account's key; given to a provider that asks for one,
  // never logged.
  std::string AD_APP_KEY;
};

class RewardedAdScript : public Engine::Object {
 public:
  explicit RewardedAdScript(std::unique_ptr<Engine::AdvertProvider> provider);
  ~RewardedAdScript() override;
  RewardedAdScript(const RewardedAdScript&) = delete;
  RewardedAdScript& operator=(const RewardedAdScript&) = delete;

  // The one in this scene's screen registry, or null.
  static RewardedAdScript* instanse();
  static RewardedAdSettings& settings();

  void InitSDK();
  void LoadRewardAD();
  void ShowRewardAD();
  // The loading box's callback: closes layout 0.
  void MessageResponded(int layoutIndex, int buttonIndex);

  // 是否加载失败: the last load failed.
  bool loadFailed() const { return loadFailed_; }
  Engine::AdvertProvider& provider() { return *provider_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Event(Engine::AdvertEvent event, const std::string& detail);

  std::unique_ptr<Engine::AdvertProvider> provider_;
  bool loadFailed_ = false;
};
