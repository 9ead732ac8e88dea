#include "shell/language_switch.h"

#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/test_driver.h"
#include "shell/language_text.h"
#include "shell/shell.h"

namespace {

using L = Language::LanguageID;

// A headless game with the shell attached: scene 0 is the start scene,
// scene 1 a settings screen with the language panel.
class ShellApp : public ::testing::Test {
 protected:
  explicit ShellApp(std::string deviceLanguage = "en") : services(Engine::MakeMemoryServices(deviceLanguage)) {}
  void SetUp() override {
    Shell::Attach(app);
    app.AddScene("start", [this](Engine::App& a) {
      a.Create<MessageBox>("MessageBox", a.ui().root());
      startLanguage = Language::Current();
      ++starts;
    });
    app.AddScene("settings", [](Engine::App& a) {
      a.Create<AssetsBank>("AssetsBank");
      a.Create<SoundManager>("SoundManager", a.music(), a.effects(), a.preferences());
      a.Create<LanguageSwitch>("LanguageSwitch", a.ui().root(), a.preferences());
      a.Create<MessageBox>("MessageBox", a.ui().root());
    });
  }
  void TearDown() override {
    Shell::Detach();
    ThreadDispatcher::Shutdown();
  }
  void Load(int scene) {
    app.LoadScene(scene);
    driver.Step();
  }

  // The order of these members matters: app is built from backend and services, and driver from
  // app and backend, so each must come after what it uses and be destroyed before it.
  Engine::HeadlessBackend backend;
  Engine::Services services;
  Engine::App app{backend, services};
  Engine::TestDriver driver{app, backend};
  L startLanguage = L::english;
  int starts = 0;
};

TEST_F(ShellApp, DeviceAndStoredLanguageThroughTheAppServices) {
  Load(0);
  EXPECT_EQ(startLanguage, L::english);
  EXPECT_FALSE(app.preferences().HasKey("language"));  // a missing key stays missing

  // The change reaches the next language decision because the services object is shared with the
  // app, not copied at construction.
  services.language = "zh";
  Load(0);  // a new scene decides again
  EXPECT_EQ(startLanguage, L::chinese);

  // The device still reports zh, so this shows the stored number winning over the device.
  app.preferences().SetInt("language", 1);
  Load(0);
  EXPECT_EQ(startLanguage, L::persian);

  // The device is still Chinese here, so a failed read goes straight to English and does not fall
  // through to the device language as a missing key does.
  app.preferences().SetString("language", "fa");  // unreadable: default, written back
  Load(0);
  EXPECT_EQ(startLanguage, L::english);
  // The fallback of -1 tells a rewritten 0 apart from a key that is missing.
  EXPECT_EQ(app.preferences().GetInt("language", -1), 0);
}

TEST_F(ShellApp, SwitchAsksStoresAndRestarts) {
  Load(1);
  auto* panel = LanguageSwitch::instanse();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(driver.IsShown("LanguageSwitch"));
  panel->Open();
  driver.Step();
  EXPECT_TRUE(panel->isActive());
  // The language in use cannot be chosen.
  EXPECT_FALSE(driver.IsInteractable("LanguageSwitch/Panel/Item0"));
  EXPECT_FALSE(driver.Click("LanguageSwitch/Panel/Item0"));

  ASSERT_TRUE(driver.Click("LanguageSwitch/Panel/Item1")) << driver.CanClick("LanguageSwitch/Panel/Item1").reason;
  driver.Step();
  EXPECT_EQ(MessageBox::activeLayout(), ToInt(MessageLayout::yesNo));
  EXPECT_EQ(driver.TextOf("MessageBox/Question/Text0"), "Change language to فارسی?");
  EXPECT_EQ(driver.TextOf("MessageBox/Question/Button0"), "Yes");

  // No: the box closes, the language stays, nothing is stored.
  ASSERT_TRUE(driver.Click("MessageBox/Question/Button1"));
  driver.Step();
  EXPECT_FALSE(MessageBox::isActive());
  EXPECT_FALSE(app.preferences().HasKey("language"));
  EXPECT_EQ(starts, 0);

  // Yes: stored, and the start scene loads in the new language.
  ASSERT_TRUE(driver.Click("LanguageSwitch/Panel/Item1"));
  driver.Step();
  ASSERT_TRUE(driver.Click("MessageBox/Question/Button0"));
  driver.Step();
  EXPECT_EQ(app.preferences().GetInt("language", -1), 1);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(startLanguage, L::persian);
}

TEST_F(ShellApp, CloseButtonHidesThePanelWithAClick) {
  Load(1);
  LanguageSwitch::instanse()->Open();
  driver.Step();
  ASSERT_TRUE(driver.Click("LanguageSwitch/Panel/Close"));
  driver.Step();
  EXPECT_FALSE(LanguageSwitch::instanse()->isActive());
  EXPECT_FALSE(driver.IsShown("LanguageSwitch"));
  // Asserted rather than expected, since calling back() on an empty container is undefined.
  ASSERT_FALSE(backend.recordingAudio().audibleEffects.empty());
  EXPECT_EQ(backend.recordingAudio().audibleEffects.back(), "click");
}

class ChineseShellApp : public ShellApp {
 protected:
  // The string reaches the services before the app is built, so the device is Chinese from the
  // first scene on.
  ChineseShellApp() : ShellApp("zh_CN") {}
};

TEST_F(ChineseShellApp, ToolsReadTheRunningLanguageAndScreen) {
  Load(0);
  EXPECT_EQ(Tools::SecondsToTimeFormat(125), "2分 5秒");
  EXPECT_EQ(Tools::SecondsToTimeFormat(std::chrono::hours(25)), "1天 1小时");
  EXPECT_EQ(Tools::GetCurrentResolutionEditor(), (Engine::Vec2{1920.0f, 1080.0f}));
  backend.SetScreenSize({1280.0f, 720.0f});
  driver.Step();  // the Ui takes the window's size at the next frame
  EXPECT_EQ(Tools::GetCurrentResolutionEditor(), (Engine::Vec2{1280.0f, 720.0f}));
  Shell::Detach();
  EXPECT_EQ(Tools::GetCurrentResolutionEditor(), (Engine::Vec2{0.0f, 0.0f}));
  EXPECT_EQ(Tools::SecondsToTimeFormat(125), "2m 5s");
}

TEST_F(ChineseShellApp, SwitchBoxInChinese) {
  Load(1);
  LanguageSwitch::instanse()->Open();
  driver.Step();
  // Item numbers follow the language IDs, so item 8 is Chinese, the language in use, and cannot be
  // picked.
  EXPECT_FALSE(driver.IsInteractable("LanguageSwitch/Panel/Item8"));
  ASSERT_TRUE(driver.Click("LanguageSwitch/Panel/Item0"));
  driver.Step();
  EXPECT_EQ(driver.TextOf("MessageBox/Question/Text0"), "改变语言 English؟");
  EXPECT_EQ(driver.TextOf("MessageBox/Question/Button0"), "是");
  EXPECT_EQ(driver.TextOf("MessageBox/Question/Button1"), "否");
  // A background click dismisses it without storing.
  driver.Tap({10.0f, 10.0f});
  driver.Step();
  EXPECT_FALSE(MessageBox::isActive());
  EXPECT_FALSE(app.preferences().HasKey("language"));
}

TEST(PlatformLanguageName, FromLocaleCodes) {
  const std::pair<const char*, const char*> cases[] = {
      {"en", "English"},
      {"en_US.UTF-8", "English"},
      {"zh", "ChineseSimplified"},
      {"zh_CN", "ChineseSimplified"},
      {"zh-Hans", "ChineseSimplified"},
      {"zh_TW", "ChineseTraditional"},
      {"zh_HK.UTF-8", "ChineseTraditional"},
      {"zh-Hant-TW", "ChineseTraditional"},
      {"fa_IR", "Persian"},
      {"ar", "Arabic"},
      {"de_DE@euro", "German"},
      {"", "Unknown"},
      {"zhx", "Unknown"},
      {"C", "Unknown"},
  };
  for (auto [code, name] : cases) EXPECT_EQ(Shell::PlatformLanguageName(code), name) << code;
}

TEST(LanguageComponents, TextTranslationsAndRightToLeftAlignment) {
  // The list has an empty Arabic entry and a second Persian one: an empty translation counts as
  // none, and the first match wins.
  const std::vector<Language::Translation> translations{
      {L::persian, "تنظیمات"}, {L::chinese, "设置"}, {L::arabic, ""}, {L::persian, "second"}};
  struct Case {
    L language;
    const char* text;
    Engine::HAlign align;
    bool rtl;
  };
  // Alignment follows the language, but direction follows the text that ends up in the label.
  // Arabic without a translation therefore keeps "Settings" aligned right yet read left to right.
  const Case cases[] = {
      {L::english, "Settings", Engine::HAlign::Left, false},
      {L::persian, "تنظیمات", Engine::HAlign::Right, true},
      {L::chinese, "设置", Engine::HAlign::Left, false},
      {L::arabic, "Settings", Engine::HAlign::Right, false},  // empty: scene text kept
      {L::russian, "Settings", Engine::HAlign::Left, false},
      {static_cast<L>(42), "Settings", Engine::HAlign::Left, false},
  };
  for (const auto& c : cases) {
    Engine::Text label;
    label.SetText("Settings");
    label.SetAlignment(Engine::HAlign::Left);
    LanguageText::Apply(label, translations, c.language);
    EXPECT_EQ(label.text(), c.text) << static_cast<int>(c.language);
    EXPECT_EQ(label.style().halign, c.align) << static_cast<int>(c.language);
    EXPECT_EQ(label.rightToLeft(), c.rtl) << static_cast<int>(c.language);
  }
  Engine::Text centred;
  centred.SetAlignment(Engine::HAlign::Center);
  LanguageText::Apply(centred, {}, L::persian);
  // Left alignment is turned to the right for Persian, but centred text stays where it is.
  EXPECT_EQ(centred.style().halign, Engine::HAlign::Center);
}

TEST(LanguageComponents, ObjectsShownForTheirLanguageOnly) {
  Engine::Widget root;
  auto& en = root.Add<Engine::Widget>("en");
  auto& fa = root.Add<Engine::Widget>("fa");
  auto& fa2 = root.Add<Engine::Widget>("fa2");
  // The last Persian handle is empty and has to be passed over; one language may own several
  // objects.
  std::vector<LanguageObject::Item> items{{L::english, {&en}}, {L::persian, {&fa, &fa2, {}}}};
  LanguageObject::Apply(items, L::persian);
  EXPECT_FALSE(en.activeSelf());
  EXPECT_TRUE(fa.activeSelf());
  EXPECT_TRUE(fa2.activeSelf());
  // An unknown language matches no item, so even the object that was just shown is hidden.
  LanguageObject::Apply(items, static_cast<L>(42));
  EXPECT_FALSE(en.activeSelf());
  EXPECT_FALSE(fa.activeSelf());
}

TEST(LanguageComponents, RectMirroredInPersianAndArabicOnly) {
  for (L language : {L::english, L::persian, L::arabic, L::chinese}) {
    Engine::Widget rect;
    rect.SetAnchors({0.1f, 0.2f}, {0.4f, 0.9f});
    rect.SetPosition({30.0f, 12.0f});
    LanguageRect::Apply(rect, language);
    if (Language::IsRTL(language)) {
      // Mirroring subtracts each x anchor from 1 and swaps the two, which keeps the minimum below
      // the maximum: 1 - 0.4 = 0.6 and 1 - 0.1 = 0.9.
      EXPECT_FLOAT_EQ(rect.anchorMin().x, 0.6f);
      EXPECT_FLOAT_EQ(rect.anchorMax().x, 0.9f);
      // The offset is dropped on both axes, so the y value of 12 is lost along with the x value.
      EXPECT_EQ(rect.position(), (Engine::Vec2{0.0f, 0.0f}));
    } else {
      EXPECT_FLOAT_EQ(rect.anchorMin().x, 0.1f);
      EXPECT_FLOAT_EQ(rect.anchorMax().x, 0.4f);
      EXPECT_EQ(rect.position(), (Engine::Vec2{30.0f, 12.0f}));
    }
    EXPECT_FLOAT_EQ(rect.anchorMin().y, 0.2f);
    EXPECT_FLOAT_EQ(rect.anchorMax().y, 0.9f);
  }
}

}  // namespace
