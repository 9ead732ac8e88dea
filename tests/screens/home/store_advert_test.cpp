// Gem packs and the rewarded advert: the loading box, retried loads, the
// reward that sends BUYGEM, and the BUYGEM answer.

#include <gtest/gtest.h>

#include "screens/home/ui_store.h"
#include "screens/home/ui_store_advert.h"
#include "store_settings_fixture.h"

namespace hometest {
namespace {

constexpr const char* kGrid = "Screens/UI_Store/Panel/Items/Viewport/Content/";

// BeginStore stores a scene builder and Begin runs it, creating the store and the advert script
// around a fake provider. The tests then tap a gem pack, step frames so that the provider's events
// are handled, and check the requests and the message box.
class StoreAdvertTest : public HomeScreenTest {
 protected:
  // The load result is set before the script is created, because the first load belongs to the
  // start-up and a later change would miss it.
  void BeginStore(int language = 0, UI_Store::Options options = {}, bool loads = true) {
    buildScene = [this, options, loads](Engine::App& a, Engine::Widget& l) {
      // Options and loads are captured by value, since the builder is kept in a member and must
      // not refer to this call's parameters.
      store = &a.Create<UI_Store>("UI_Store", l, options);
      auto fake = std::make_unique<Engine::FakeAdvert>(a);
      fake->loadSucceeds = loads;
      // The pointer is taken before the move, which leaves the unique_ptr empty; from then on the
      // provider is owned elsewhere.
      advert = fake.get();
      ads = &a.Create<RewardedAdScript>("RewardedAdScript", std::move(fake));
    };
    Begin(language);
    ASSERT_NE(store, nullptr);
    driver->Step(2);  // the advert's first events
    store->Open(1);
    driver->Step();
  }
  std::string Card(const std::string& name) const { return kGrid + name; }

  UI_Store* store = nullptr;
  Engine::FakeAdvert* advert = nullptr;
  RewardedAdScript* ads = nullptr;
};

TEST_F(StoreAdvertTest, StartsTheProviderWithTheIdsFromTheSettings) {
  // The settings are static, so they are set before the scene starts and cleared at the end to
  // keep them from reaching other tests. The unit id comes first and the application id second;
  // the third value must stay out of the log.
  RewardedAdScript::settings() = {"b1c2d3e4f5a6b7", "a9b8c7d6e5f4a3", "k-not-logged"};
  BeginStore();
  EXPECT_EQ(RewardedAdScript::instanse(), ads);
  EXPECT_EQ(advert->settings.applicationId, "a9b8c7d6e5f4a3");
  EXPECT_EQ(advert->settings.rewardedUnitId, "b1c2d3e4f5a6b7");
  EXPECT_EQ(advert->loads, 1);
  EXPECT_TRUE(log.Contains("InitSDK"));
  EXPECT_TRUE(log.Contains("LoadReward"));
  EXPECT_FALSE(log.Contains("k-not-logged"));
  RewardedAdScript::settings() = {};
}

TEST_F(StoreAdvertTest, WatchingTheAdvertSendsBuyGemAndShowsTheAnswer) {
  BeginStore();
  EXPECT_TRUE(driver->IsInteractable(Card("Gem1/Buy")));
  ASSERT_TRUE(driver->Click(Card("Gem1/Buy")));
  // The show, the reward and the closing arrive as events, which need frames to be handled.
  driver->Step(3);
  EXPECT_EQ(advert->shows, 1);
  EXPECT_TRUE(log.Contains("ShowReward"));
  EXPECT_TRUE(log.Contains("播放"));
  ASSERT_TRUE(WaitSent(RequestsID::BUYGEM, 1));
  EXPECT_EQ(Sent(RequestsID::BUYGEM)[0], Body(RequestsID::BUYGEM) << 1);
  // Closing the advert loads the next one.
  EXPECT_EQ(advert->loads, 2);

  // The first value is the success flag that opens the box. The value after it is 25 here and 0 in
  // the Chinese test, and the box appears for both.
  Answer(Body(RequestsID::BUYGEM) << 1 << 25);
  EXPECT_EQ(BoxText(1), "Target pack purchased successfully.");
  EXPECT_EQ(BoxButton(1, 0), "OK");
  EXPECT_FALSE(player->updating());
  ASSERT_TRUE(driver->Click(BoxButtonPath(1, 0)));
  driver->Step();
  EXPECT_FALSE(MessageBox::isActive());
}

TEST_F(StoreAdvertTest, RefusedGemPurchaseShowsNothing) {
  BeginStore();
  ASSERT_TRUE(driver->Click(Card("Gem1/Buy")));
  driver->Step(3);
  ASSERT_TRUE(WaitSent(RequestsID::BUYGEM, 1));
  Answer(Body(RequestsID::BUYGEM) << 0);
  EXPECT_FALSE(MessageBox::isActive());
}

TEST_F(StoreAdvertTest, GemAnswerInChinese) {
  BeginStore(8);
  ASSERT_TRUE(driver->Click(Card("Gem1/Buy")));
  driver->Step(3);
  ASSERT_TRUE(WaitSent(RequestsID::BUYGEM, 1));
  Answer(Body(RequestsID::BUYGEM) << 1 << 0);
  EXPECT_EQ(BoxText(1), "绿叶包获取成功");
  EXPECT_EQ(BoxButton(1, 0), "好滴");
}

TEST_F(StoreAdvertTest, NoAdvertReadyShowsTheLoadingBoxAndRetriesOnlyAFailedLoad) {
  BeginStore(0, {}, /*loads=*/false);
  EXPECT_TRUE(ads->loadFailed());
  EXPECT_EQ(advert->loads, 1);

  // After a failed load the tap starts a new one and shows the box.
  ASSERT_TRUE(driver->Click(Card("Gem1/Buy")));
  driver->Step(2);
  // The start-up load was the first; the tap after its failure adds exactly one more.
  EXPECT_EQ(advert->loads, 2);
  EXPECT_EQ(advert->shows, 0);
  EXPECT_EQ(BoxText(0), "正在加载广告");
  EXPECT_EQ(BoxButton(0, 0), "请等一秒重新点击观看");
  ASSERT_TRUE(driver->Click(BoxButtonPath(0, 0)));
  driver->Step();
  EXPECT_FALSE(MessageBox::isActive());

  // The retry succeeds; the tap came before it was ready, so the box shows.
  advert->loadSucceeds = true;
  ASSERT_TRUE(driver->Click(Card("Gem1/Buy")));
  // The retry has been started but its event is still to come, so this tap gets the box as well.
  EXPECT_EQ(advert->loads, 3);
  EXPECT_EQ(BoxText(0), "正在加载广告");
  driver->Step(2);
  EXPECT_FALSE(ads->loadFailed());
  MessageBox::Close();

  // Loaded now: the tap shows it and the reward sends BUYGEM.
  ASSERT_TRUE(driver->Click(Card("Gem1/Buy")));
  driver->Step(3);
  EXPECT_EQ(advert->shows, 1);
  ASSERT_TRUE(WaitSent(RequestsID::BUYGEM, 1));
}

// A provider whose load takes as long as the test wants.
class SlowAdvert final : public Engine::AdvertProvider {
 public:
  using AdvertProvider::AdvertProvider;
  void Initialize(const Engine::AdvertSettings&) override {}
  // Only counts the call. No event follows until the test calls Finish, which keeps the load under
  // way for as long as needed.
  void Load() override { ++loads; }
  // Never ready, so each tap takes the path that shows the loading box.
  bool IsReady() const override { return false; }
  void Show() override { ++shows; }
  void Finish(bool ok) { Emit(ok ? Engine::AdvertEvent::Loaded : Engine::AdvertEvent::FailedToLoad); }
  int loads = 0, shows = 0;
};

TEST_F(HomeScreenTest, ALoadUnderWayIsNotStartedAgain) {
  SlowAdvert* slow = nullptr;
  UI_Store* store = nullptr;
  // The builder refers to locals of this test, so it is valid only while the test body runs.
  buildScene = [&](Engine::App& a, Engine::Widget& l) {
    store = &a.Create<UI_Store>("UI_Store", l);
    auto provider = std::make_unique<SlowAdvert>(a);
    slow = provider.get();
    a.Create<RewardedAdScript>("RewardedAdScript", std::move(provider));
  };
  Begin();
  store->Open(1);
  driver->Step();
  ASSERT_EQ(slow->loads, 1);
  ASSERT_TRUE(driver->Click(std::string(kGrid) + "Gem1/Buy"));
  driver->Step();
  EXPECT_EQ(BoxText(0), "正在加载广告");
  // The box appears, but the count stays at 1 because the first load has not ended.
  EXPECT_EQ(slow->loads, 1);
  EXPECT_EQ(slow->shows, 0);
  // Background taps close the loading box too.
  TapBackground();
  EXPECT_FALSE(MessageBox::isActive());
  // The failure event ends the load, and only then may a tap start the second one.
  slow->Finish(false);
  driver->Step();
  ASSERT_TRUE(driver->Click(std::string(kGrid) + "Gem1/Buy"));
  EXPECT_EQ(slow->loads, 2);
}

TEST_F(StoreAdvertTest, TheRewardPaysThePackThatWasTapped) {
  UI_Store::Options options;
  // The numbers 3 and 5 differ from the positions 1 and 2, so a request built from the position
  // would be noticed.
  options.gemPacks = {{3, "gems_small"}, {5, "gems_big"}};
  BeginStore(0, options);
  EXPECT_EQ(store->GetGemPackNumber("gems_big"), 5);
  EXPECT_EQ(store->GetGemPackNumber("gems_small"), 3);
  // An unknown id gives 0 instead of failing.
  EXPECT_EQ(store->GetGemPackNumber("nothing"), 0);
  // The pack that woke last holds the reward until one is tapped.
  EXPECT_EQ(UI_GemPack::instanse(), store->gemPacks()[1].get());

  ASSERT_TRUE(driver->Click(Card("Gem1/Buy")));
  driver->Step(3);
  ASSERT_TRUE(WaitSent(RequestsID::BUYGEM, 1));
  // The tap moved the reward from the second pack to the first, so the request carries 3 and not
  // 5.
  EXPECT_EQ(Sent(RequestsID::BUYGEM)[0], Body(RequestsID::BUYGEM) << 3);
}

TEST_F(StoreAdvertTest, EventsFromAnotherThreadAreHandledOnTheMainThread) {
  BeginStore();
  advert->EmitFromAnotherThread(Engine::AdvertEvent::FailedToLoad, "no fill");
  EXPECT_FALSE(ads->loadFailed());  // not before the next frame
  driver->Step();
  EXPECT_TRUE(ads->loadFailed());
  // No pack was tapped here; the reward goes to the pack that holds it since start-up.
  advert->EmitFromAnotherThread(Engine::AdvertEvent::Rewarded);
  driver->Step();
  ASSERT_TRUE(WaitSent(RequestsID::BUYGEM, 1));
  // Events that change nothing.
  advert->EmitFromAnotherThread(Engine::AdvertEvent::Opened, "video");
  advert->EmitFromAnotherThread(Engine::AdvertEvent::FailedToShow, "video");
  driver->Step();
  // Opened and FailedToShow add no request, so the count stays at the one caused by the reward.
  ExpectSentCount(RequestsID::BUYGEM, 1);
  EXPECT_FALSE(MessageBox::isActive());
}

TEST_F(StoreAdvertTest, GemPacksAreUsableFromTheStartAndAfterServiceStarted) {
  BeginStore();
  // Disabled by hand first, so that the check after ServiceStarted shows a change and not the
  // starting state.
  store->gemPacks()[0]->SetStatus(false);
  EXPECT_FALSE(driver->IsInteractable(Card("Gem1/Buy")));
  store->ServiceStarted();
  EXPECT_TRUE(driver->IsInteractable(Card("Gem1/Buy")));
}

}  // namespace
}  // namespace hometest
