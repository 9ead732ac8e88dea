// The settings panel itself: opening, the language label, the mute
// toggles, the language and privacy panels and the outside pages.

#include <gtest/gtest.h>

#include "screens/home/ui_privacy.h"
#include "screens/home/ui_settings.h"
#include "shell/language_switch.h"
#include "store_settings_fixture.h"

namespace hometest {
namespace {

// Driver paths are widget names joined by slashes from the UI root down. P() puts this prefix in
// front of a part, so P("Title") becomes "Screens/UI_Settings/Panel/Title".
constexpr const char* kPanel = "Screens/UI_Settings/Panel/";

// Tests start the scene through BeginSettings, so that the stored preferences and the language are
// settled before any panel exists. The scene holds a bare "Hud" widget for the settings to open
// over, and the two panels that the settings' own buttons lead to.
class SettingsPanelTest : public HomeScreenTest {
 protected:
  // `stored` is captured by value because the callback is kept in `buildScene` beyond this
  // statement. It runs ahead of the Create calls, so the panels find the preferences already
  // written. Begin has to run the callback: the check at the end relies on `settings` having been
  // filled in by it.
  void BeginSettings(int language = 0, const std::function<void(Engine::Preferences&)>& stored = {}) {
    buildScene = [this, stored](Engine::App& a, Engine::Widget& l) {
      if (stored) stored(a.preferences());
      hud = &l.Add<Engine::Widget>("Hud");
      settings = &a.Create<UI_Settings>("UI_Settings", l);
      privacy = &a.Create<UI_PrivacyPolicy>("UI_PrivacyPolicy", l);
      a.Create<LanguageSwitch>("LanguageSwitch", l, a.preferences());
    };
    Begin(language);
    ASSERT_NE(settings, nullptr);
  }
  void TearDown() override {
    // links() is static state and would outlive the test. Without this reset, the addresses set by
    // one test would make the buttons appear in the next one.
    UI_Settings::links() = {};
    HomeScreenTest::TearDown();
  }
  std::string P(const std::string& path) const { return kPanel + path; }

  // Plain pointers to objects made inside the scene callback, valid until TearDown. Tests that
  // build several scenes set `settings` back to null between them, so the null check in
  // BeginSettings proves that the new callback ran rather than passing on the pointer of the scene
  // before.
  UI_Settings* settings = nullptr;
  UI_PrivacyPolicy* privacy = nullptr;
  Engine::Widget* hud = nullptr;
};

TEST_F(SettingsPanelTest, OpensOverTheHudAndCloses) {
  BeginSettings();
  // The instance is reachable while the panel is still closed, which lets other screens open it.
  EXPECT_EQ(UI_Settings::instanse(), settings);
  EXPECT_FALSE(settings->isActive());
  EXPECT_FALSE(driver->IsShown("Screens/UI_Settings"));
  settings->Open();
  driver->Step();
  EXPECT_TRUE(settings->isActive());
  EXPECT_TRUE(Seams::Shown<Seams::SettingsWindow>()) << "the camera sees the settings over the world";
  EXPECT_TRUE(driver->IsShown(P("Title")));
  EXPECT_EQ(driver->TextOf(P("Title")), "Settings");
  ASSERT_TRUE(driver->Click(P("Close")));
  driver->Step();
  EXPECT_FALSE(settings->isActive());
  EXPECT_FALSE(Seams::Shown<Seams::SettingsWindow>());
  EXPECT_FALSE(driver->IsShown("Screens/UI_Settings"));
  // The settings lie over the HUD and must not leave it switched off after closing.
  EXPECT_TRUE(hud->activeInHierarchy());
  // Shows that the audio backend was called at some point, not which sound was played.
  EXPECT_FALSE(backend.recordingAudio().calls.empty());
}

TEST_F(SettingsPanelTest, TheLanguageLabelNamesTheCurrentLanguage) {
  struct Case {
    int stored;
    const char* name;
  };
  // The number is the stored language and each name is written in its own language: 1 is Persian,
  // 7 German and 8 Chinese.
  for (Case c : {Case{0, "English"}, Case{1, "فارسی"}, Case{8, "中文"}, Case{7, "Deutsch"}}) {
    SCOPED_TRACE(c.stored);
    BeginSettings(c.stored);
    settings->Open();
    EXPECT_EQ(driver->TextOf(P("Language/Name")), c.name);
    // Called by hand so that the next pass builds a fresh app with another stored language. The
    // test framework calls TearDown once more after the last pass, so it must stand being run
    // twice in a row; SetUp is not repeated between passes.
    TearDown();
    player = nullptr;
    settings = nullptr;
  }
}

TEST_F(SettingsPanelTest, MuteTogglesStoreTheChoiceAndShowIt) {
  BeginSettings();
  settings->Open();
  driver->Step();
  Engine::Preferences& prefs = app->preferences();
  // Opening the panel must not write the key: a missing key means not muted, and it is first
  // stored by a press.
  ASSERT_FALSE(prefs.HasKey("music_mute"));
  // The two pictures are named after the state they show: "Unmute" is seen while the music plays,
  // "Mute" while it is muted.
  EXPECT_TRUE(driver->IsShown(P("Sound/Music/Unmute")));
  EXPECT_FALSE(driver->IsShown(P("Sound/Music/Mute")));

  ASSERT_TRUE(driver->Click(P("Sound/Music")));
  driver->Step();
  // The fallback of -1 tells a missing key apart from a stored 0. One press has to reach three
  // places: the preference, the sound manager and the audio backend.
  EXPECT_EQ(prefs.GetInt("music_mute", -1), 1);
  EXPECT_TRUE(SoundManager::instanse()->musicMute());
  EXPECT_TRUE(backend.recordingAudio().musicMuted);
  EXPECT_TRUE(driver->IsShown(P("Sound/Music/Mute")));
  EXPECT_FALSE(driver->IsShown(P("Sound/Music/Unmute")));
  // The effects are untouched.
  EXPECT_FALSE(prefs.HasKey("sound_mute"));
  EXPECT_TRUE(driver->IsShown(P("Sound/Effects/Unmute")));

  ASSERT_TRUE(driver->Click(P("Sound/Music")));
  driver->Step();
  // Switching the music back on stores 0 and keeps the key, so from here on HasKey alone no longer
  // tells whether it is muted.
  EXPECT_EQ(prefs.GetInt("music_mute", -1), 0);
  EXPECT_FALSE(SoundManager::instanse()->musicMute());
  EXPECT_TRUE(driver->IsShown(P("Sound/Music/Unmute")));

  ASSERT_TRUE(driver->Click(P("Sound/Effects")));
  driver->Step();
  EXPECT_EQ(prefs.GetInt("sound_mute", -1), 1);
  EXPECT_TRUE(SoundManager::instanse()->soundMute());
  EXPECT_TRUE(driver->IsShown(P("Sound/Effects/Mute")));
}

TEST_F(SettingsPanelTest, StoredFlagsDecideTheLooksWhenOpened) {
  struct Case {
    std::function<void(Engine::Preferences&)> store;
    bool musicMuted, soundMuted;
    // The value stored after one press, which starts from how the flag was understood and not from
    // the raw number: a stored 2 counts as not muted, so the press mutes and writes 1, while a
    // stored 1 becomes 0.
    int musicAfterTap;
  };
  const Case cases[] = {
      {[](Engine::Preferences& p) { p.SetInt("music_mute", 1); }, true, false, 0},
      {[](Engine::Preferences& p) {
         p.SetInt("music_mute", 0);
         p.SetInt("sound_mute", 1);
       },
       false, true, 1},
      // Anything but the number 1 is not muted.
      {[](Engine::Preferences& p) { p.SetInt("music_mute", 2); }, false, false, 1},
      {[](Engine::Preferences& p) { p.SetString("music_mute", "1"); }, false, false, 1},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i++);
    BeginSettings(0, c.store);
    settings->Open();
    driver->Step();
    EXPECT_EQ(driver->IsShown(P("Sound/Music/Mute")), c.musicMuted);
    // Exactly one of the two pictures may show, so both are checked against the same flag.
    EXPECT_EQ(driver->IsShown(P("Sound/Music/Unmute")), !c.musicMuted);
    EXPECT_EQ(driver->IsShown(P("Sound/Effects/Mute")), c.soundMuted);
    EXPECT_EQ(driver->IsShown(P("Sound/Effects/Unmute")), !c.soundMuted);
    // Calls the button's handler directly; the click path is covered by the test above.
    settings->MusicMute();
    EXPECT_EQ(app->preferences().GetInt("music_mute", -1), c.musicAfterTap);
    TearDown();
    player = nullptr;
    settings = nullptr;
  }
}

TEST_F(SettingsPanelTest, LanguageButtonOpensTheLanguagePanel) {
  BeginSettings();
  settings->Open();
  driver->Step();
  ASSERT_TRUE(driver->Click(P("Language/Change")));
  driver->Step();
  // Guards the dereference on the next line.
  ASSERT_NE(LanguageSwitch::instanse(), nullptr);
  EXPECT_TRUE(LanguageSwitch::instanse()->isActive());
  EXPECT_TRUE(driver->IsShown("Screens/LanguageSwitch"));
}

TEST_F(SettingsPanelTest, PrivacyPanelOpensInFrontAndCloses) {
  BeginSettings();
  settings->Open();
  driver->Step();
  ASSERT_TRUE(driver->Click(P("More/Privacy")));
  driver->Step();
  EXPECT_TRUE(privacy->isActive());
  EXPECT_TRUE(driver->IsShown("Screens/UI_PrivacyPolicy/Panel/Text0"));
  // True for both secret stores: the Secret Service, or the profile's private file.
  const std::string where = driver->TextOf("Screens/UI_PrivacyPolicy/Panel/Text0");
  EXPECT_NE(where.find("Secret Service"), std::string::npos) << where;
  EXPECT_NE(where.find("private file of your game profile"), std::string::npos) << where;
  Engine::Widget* root = privacy->elements();
  // The last sibling is the one in front. With three children under the parent, the panel must
  // have index 2.
  EXPECT_EQ(root->siblingIndex(), static_cast<int>(root->parent()->childCount()) - 1);
  ASSERT_TRUE(driver->Click("Screens/UI_PrivacyPolicy/Panel/Close"));
  driver->Step();
  EXPECT_FALSE(privacy->isActive());
  EXPECT_FALSE(driver->IsShown("Screens/UI_PrivacyPolicy"));
  // Closing the front panel leaves the settings open behind it.
  EXPECT_TRUE(settings->isActive());
}

TEST_F(SettingsPanelTest, OutsidePagesAreSettingsOpenedWithoutAShell) {
  BeginSettings();
  settings->Open();
  driver->Step();
  // None set: the buttons are not offered.
  EXPECT_FALSE(driver->IsShown(P("More/Video")));
  EXPECT_FALSE(driver->IsShown(P("More/Chat")));
  // The handler itself also does nothing without a link, independently of the hidden button.
  settings->OpenVideoChannel();
  EXPECT_TRUE(urls->opened.empty());

  // The video channel comes first and the chat group second.
  UI_Settings::links() = {"https://video.example/channel", "https://chat.example/join/abc"};
  // Opening again while already open makes the panel decide anew which buttons to offer, now that
  // the links are set.
  settings->Open();
  driver->Step();
  ASSERT_TRUE(driver->Click(P("More/Video")));
  ASSERT_TRUE(driver->Click(P("More/Chat")));
  driver->Step();
  EXPECT_EQ(urls->opened, (std::vector<std::string>{"https://video.example/channel", "https://chat.example/join/abc"}));

  // Only plain web addresses are opened.
  UI_Settings::links().chatGroup = "https://x.example/$(rm -rf ~)";
  // An https start is not enough: the characters after the host are checked as well. The next
  // address fails on its scheme.
  settings->OpenChatGroup();
  UI_Settings::links().chatGroup = "file:///etc/passwd";
  settings->OpenChatGroup();
  // Still the two pages from the clicks above, so neither refused address was passed on.
  EXPECT_EQ(urls->opened.size(), 2u);
  EXPECT_TRUE(log.Contains("could not be opened"));
}

TEST_F(SettingsPanelTest, CaptionsInPersian) {
  BeginSettings(1);
  settings->Open();
  driver->Step();
  EXPECT_EQ(driver->TextOf(P("Title")), "تنظیمات");
  EXPECT_EQ(driver->TextOf(P("LogOut")), "خروج");
  // Persian rows read from the right: the label sits right of the button.
  EXPECT_GT(driver->Find(P("Name/Label"))->ScreenRect().x, driver->Find(P("Name/Rename"))->ScreenRect().x);
}

}  // namespace
}  // namespace hometest
