// Every message-box layout drawn offscreen by the SDL backend in English,
// Persian and Chinese, at 1280x720 and 1920x1080. The PNGs
// (sdl_output/message_box_<lang>_<layout>_<size>.png
// next to the test executable) are there to be looked at; the test checks
// that the text, the buttons and the input field put ink where they stand.

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/language.h"
#include "engine/app.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/services.h"
#include "shell/shell.h"
#include "support/sdl_offscreen.h"

namespace {

using Engine::SdlTest::CountInk;
using Engine::SdlTest::OutputDir;

// The three lists handed to MessageBox::Open. inputs stays empty for a layout without an input
// field.
struct Texts {
  std::vector<std::string> text, buttons, inputs;
};

// One language's set of texts. The index into layouts is the layout number passed to
// MessageBox::Open.
struct Script {
  const char* name;
  const char* typed;  // typed into the text input of layout 4
  int language;       // stored choice
  Texts layouts[5];
};

// Layouts 2 and 4 have an input field, layout 1 has a longer text, and layout 3 mixes two scripts
// in one sentence, which for Persian also means two writing directions. The numbers 0, 1 and 8 are
// what is stored under the "language" preference.
const Script kScripts[] = {
    {"en",
     "Rostam",
     0,
     {{{"Connection to the server was lost."}, {"Retry"}, {}},
      {{"Your base is protected by a shield for 2h 30m. Attacking another player ends the shield at once, so think "
        "twice before you go."},
       {"OK"},
       {}},
      {{"Enter the code we sent to your e-mail address."}, {"Confirm", "Cancel"}, {"Code"}},
      {{"Change language to فارسی?"}, {"Yes", "No"}, {}},
      {{"Choose a new name for your village."}, {"Confirm", "Cancel"}, {"Name"}}}},
    {"fa",
     "رستم دستان",
     1,
     {{{"اتصال به سرور قطع شد."}, {"تلاش دوباره"}, {}},
      {{"پایگاه شما تا ۲ ساعت دیگر با سپر محافظت می‌شود. اگر به بازیکن دیگری حمله کنید، سپر همان دم از میان "
        "می‌رود."},
       {"باشه"},
       {}},
      {{"کدی را که به ایمیل شما فرستادیم وارد کنید."}, {"تایید", "لغو"}, {"کد"}},
      {{"زبان به English تغییر کند؟"}, {"بله", "خیر"}, {}},
      {{"یک نام تازه برای دهکده خود برگزینید."}, {"تایید", "لغو"}, {"نام"}}}},
    {"zh",
     "勇士",
     8,
     {{{"与服务器的连接已断开。"}, {"重试"}, {}},
      {{"你的基地受护盾保护，剩余 2小时 30分。"}, {"好"}, {}},
      {{"请输入我们发送到你邮箱的验证码。"}, {"加群联系作者询问原因", "加群联系作者要最新版"}, {"验证码"}},
      {{"改变语言 English؟"}, {"是", "否"}, {}},
      {{"为你的村庄取一个新名字。"}, {"确认", "取消"}, {"名字"}}}},
};

// Draws 2 sizes x 3 scripts x 5 layouts, so 30 pictures. Backend, services and App are built anew
// for each size and script, while one message box is reused for the five layouts.
TEST(SdlMessageBox, EveryLayoutInThreeScriptsAndTwoSizes) {
  const std::filesystem::path dir = OutputDir();
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
    for (const Script& script : kScripts) {
      const std::string size = std::to_string(width) + "x" + std::to_string(height);
      auto backend = Engine::SdlTest::Offscreen(width, height);
      ASSERT_TRUE(backend);
      Engine::Services services = Engine::MakeMemoryServices(script.name);
      // Stored before the App is built and the shell attached, so the chosen language is already
      // there when they start.
      services.preferences->SetInt("language", script.language);
      Engine::App app(*backend, services);
      app.clearColor = {60, 96, 60, 255};
      Shell::Attach(app);
      // Something behind the box, to show the dimming.
      auto& hud = app.ui().root().Add<Engine::Text>("Hud");
      hud.Place({0.0f, 0.0f}, {40.0f, 40.0f}, {900.0f, 80.0f});
      hud.SetPivot({0.0f, 0.0f});
      hud.SetFontSize(48.0f);
      hud.SetText("Gold 12500   Elixir 8300   Gems 250");
      // Added to the root after the Hud text, so the box lies over it.
      auto& box = app.Create<MessageBox>("MessageBox", app.ui().root());

      for (int layout = 0; layout < 5; ++layout) {
        const Texts& t = script.layouts[layout];
        // Opens the next layout straight over the last one, without closing it. Layouts without a
        // field get an empty list for the inputs.
        MessageBox::Open(
            layout, 0.8f, true, [](int, int) {}, t.text, t.buttons, std::nullopt,
            t.inputs.empty() ? MessageBox::Strings() : MessageBox::Strings(t.inputs));
        // Layout 2 has a field too but is left empty, so one of the two shows its placeholder and
        // the other its typed text.
        if (layout == 4) box.layouts()[4].inputs[0]->SetText(script.typed);
        // One frame has to be drawn after Open and SetText, since the screenshot and the capture
        // below read what was last drawn.
        app.Frame();
        const std::string file =
            (dir / ("message_box_" + std::string(script.name) + "_" + std::to_string(layout) + "_" + size + ".png"))
                .string();
        ASSERT_TRUE(backend->SaveScreenshot(file)) << file;

        const Engine::PixelImage image = backend->Capture();
        // The last argument tells the check whether the current language runs right to left, as
        // Persian does here.
        Engine::SdlTest::ExpectLayoutFits(app,
                                          std::string(script.name) + " layout " + std::to_string(layout) + " " + size,
                                          Language::IsRTL(Language::Current()));
        const auto& l = box.layouts()[static_cast<std::size_t>(layout)];
        // Ink is whatever differs from the background passed to CountInk, so this has to equal the
        // colour the panel is drawn in. With a wrong colour the bare panel would count as ink, and
        // the check would pass without any text.
        const Engine::Color panel{34, 42, 62, 255};
        EXPECT_GT(CountInk(image, l.texts[0]->ScreenRect(), panel), 200)
            << script.name << " layout " << layout << " text";
        for (const auto& button : l.buttons) {
          // A label stands on its button, so the button's own colour is the background here and
          // not the panel's. A single differing pixel is enough, as labels can be very short.
          Engine::Rect r = button->label()->ScreenRect();
          EXPECT_GT(CountInk(image, r, button->color()), 0)
              << script.name << " layout " << layout << " " << button->name();
        }
        for (const auto& input : l.inputs) {
          // An empty field shows its placeholder and a filled one its text, so the ink is looked
          // for in the component that is visible.
          Engine::Text& shown = input->text().empty() ? input->placeholder() : input->textComponent();
          EXPECT_GT(CountInk(image, shown.ScreenRect(), {236, 238, 244, 255}), 50)
              << script.name << " layout " << layout << " input";
        }
      }
      // Runs while app still exists, as app is destroyed at the end of this pass. The next pass
      // attaches a new one.
      Shell::Detach();
    }
  }
  // Once for the whole test, after the last App is gone.
  ThreadDispatcher::Shutdown();
}

}  // namespace

namespace {

// Every icon of the bank on one sheet (sdl_output/assets_bank.png).
TEST(SdlAssetsBank, IconSheet) {
  auto backend = Engine::SdlTest::Offscreen(1280, 720);
  ASSERT_TRUE(backend);
  Engine::Services services = Engine::MakeMemoryServices();
  Engine::App app(*backend, services);
  app.clearColor = {30, 34, 44, 255};
  auto& bank = app.Create<AssetsBank>("AssetsBank");

  std::vector<AssetsBank::Icon> icons{bank.goldIcon, bank.elixirIcon, bank.darkIcon, bank.gemsIcon};
  // Ids that have no icon at level 1 give an empty result and are left out of the sheet.
  for (int id = 0; id <= 37; ++id)
    if (auto icon = AssetsBank::GetBuildingIcon(static_cast<Data::BuildingID>(id), 1)) icons.push_back(icon);
  // Walls and obstacles are added at several levels, because their picture can depend on the level
  // and the loop above asked for level 1 alone.
  for (int level : {2, 6, 11}) icons.push_back(AssetsBank::GetBuildingIcon(Data::BuildingID::wall, level));
  for (int level = 2; level <= 5; ++level)
    icons.push_back(AssetsBank::GetBuildingIcon(Data::BuildingID::obstacle, level));
  // The unit, spell and language icons go in without a test for an empty result, so each id in
  // these ranges needs an icon. Widening a range means adding the icons first.
  for (int id = 0; id <= 26; ++id) icons.push_back(AssetsBank::GetUnitIcon(static_cast<Data::UnitID>(id)));
  for (int id = 0; id <= 10; ++id) icons.push_back(AssetsBank::GetSpellIcon(static_cast<Data::SpellID>(id)));
  for (int id = 0; id <= 7; ++id) icons.push_back(AssetsBank::GetLanguageIcon(static_cast<Language::LanguageID>(id)));

  // Pictures are 80 wide in cells of 88, which leaves a gap of 8. Fourteen columns end at 16 + 13
  // * 88 + 80 = 1240, inside the 1280 of the window. Icon 15 has column 1 and row 1, so it stands
  // at (104, 104). Eight rows fit into 720, which is room for 112 icons; the lists above give 95
  // at most.
  const float cell = 88.0f;
  for (std::size_t i = 0; i < icons.size(); ++i) {
    auto& image = app.ui().root().Add<Engine::Image>("Icon" + std::to_string(i));
    image.Place({0.0f, 0.0f}, {16.0f + cell * static_cast<float>(i % 14), 16.0f + cell * static_cast<float>(i / 14)},
                {80.0f, 80.0f});
    image.SetPivot({0.0f, 0.0f});
    image.SetSprite(icons[i]);
  }
  app.Frame();
  const std::string file = (OutputDir() / "assets_bank.png").string();
  ASSERT_TRUE(backend->SaveScreenshot(file));
  const Engine::PixelImage image = backend->Capture();
  for (std::size_t i = 0; i < icons.size(); ++i) {
    // Found again by the name given at creation, so both loops must number the icons alike.
    Engine::Rect r = app.ui().Find("Icon" + std::to_string(i))->ScreenRect();
    // A picture covers 80 x 80 = 6400 pixels. Asking for more than 400 that differ from the clear
    // colour catches an icon that came out blank or nearly so.
    EXPECT_GT(CountInk(image, r, app.clearColor), 400) << icons[i]->name();
  }
}

}  // namespace

#include "shell/language_switch.h"

namespace {

// The language panel with the yes/no box over it (sdl_output/language_switch.png).
TEST(SdlLanguageSwitch, PanelAndConfirmation) {
  auto backend = Engine::SdlTest::Offscreen(1920, 1080);
  ASSERT_TRUE(backend);
  Engine::Services services = Engine::MakeMemoryServices();
  Engine::App app(*backend, services);
  Shell::Attach(app);
  app.Create<AssetsBank>("AssetsBank");
  auto& panel = app.Create<LanguageSwitch>("LanguageSwitch", app.ui().root(), app.preferences());
  // Created after the panel under the same root, so the question is drawn on top of it.
  app.Create<MessageBox>("MessageBox", app.ui().root());
  panel.Open();
  app.Frame();
  ASSERT_TRUE(backend->SaveScreenshot((OutputDir() / "language_switch.png").string()));
  // Switch does not change the language at once: it first asks in a yes/no box, which is layout 3.
  // The second picture shows the panel with that box.
  panel.Switch(Language::LanguageID::arabic);
  app.Frame();
  ASSERT_TRUE(backend->SaveScreenshot((OutputDir() / "language_switch_confirm.png").string()));
  EXPECT_EQ(MessageBox::activeLayout(), 3);
  Shell::Detach();
  ThreadDispatcher::Shutdown();
}

}  // namespace

#include "engine/test_driver.h"
#include "shell/request_refusals.h"

namespace {

// Runs `body` on an offscreen App at the usual window size with a message
// box, once in each script; `name` is the script's short name.
void InEachScript(const std::function<void(const std::string& name, Engine::App&, Engine::SdlBackend&)>& body) {
  // The same names and stored numbers as in kScripts. The name also ends up in the callers'
  // picture files, which keeps the three languages apart.
  const std::pair<const char*, int> scripts[] = {{"en", 0}, {"fa", 1}, {"zh", 8}};
  for (const auto& [name, language] : scripts) {
    auto backend = Engine::SdlTest::Offscreen(1280, 720);
    ASSERT_TRUE(backend);
    Engine::Services services = Engine::MakeMemoryServices(name);
    services.preferences->SetInt("language", language);
    Engine::App app(*backend, services);
    Shell::Attach(app);
    app.Create<MessageBox>("MessageBox", app.ui().root());
    // The App, its message box and the backend last for this one call, so body must not keep
    // references to them.
    body(name, app, *backend);
    Shell::Detach();
  }
  ThreadDispatcher::Shutdown();
}

// The longest refusal reasons of a building request in each script, at the
// usual window size (sdl_output/refusal_<lang>.png): in their box, whole.
TEST(SdlRequestRefusals, ReasonsFitTheirBox) {
  InEachScript([](const std::string& name, Engine::App& app, Engine::SdlBackend& backend) {
    // Each pair is a request and the answer code that refuses it. They run one after the other in
    // the same App, each box taking the place of the one before.
    for (const auto& [request, code] :
         {std::pair{RequestsID::BUILD, 6}, std::pair{RequestsID::INSTANTBUILD, 0}, std::pair{RequestsID::UPGRADE, 3}}) {
      RequestRefusals::Show(request, code);
      app.Frame();
      EXPECT_EQ(MessageBox::activeLayout(), 1) << name;
      // Measures the drawn interface with the backend's own renderer. An empty list means nothing
      // was found wrong, and otherwise DescribeFindings puts the details into the failure message.
      const auto findings = Engine::CheckLayout(app.ui(), backend.renderer());
      EXPECT_TRUE(findings.empty()) << name << " " << ToInt(request) << ": " << Engine::DescribeFindings(findings);
      // The file name holds the language but not the request, so a picture for each request would
      // overwrite the one before.
      if (request == RequestsID::BUILD) {
        ASSERT_TRUE(backend.SaveScreenshot((OutputDir() / ("refusal_" + name + ".png")).string()));
      }
    }
  });
}

}  // namespace

#include "shell/answer_deadline.h"
#include "shell/player.h"

namespace {

// The box of an answer that did not come, and the connection box, in each
// script at the usual window size (sdl_output/no_answer_<lang>.png,
// connection_<lang>.png): in their box, whole.
TEST(SdlAnswerDeadline, BoxesFitInThreeScripts) {
  InEachScript([](const std::string& name, Engine::App& app, Engine::SdlBackend& backend) {
    // A clock moved by hand. The lambda below captures it by reference, so adding to it is seen by
    // AnswerDeadline without any real waiting.
    double now = 0.0;
    AnswerDeadline answers([&] { return now; });
    answers.Expect(RequestsID::SENDCHAT, [] {});
    // Moves the clock by exactly the allowed time. The box is expected after the next Tick, so
    // reaching the limit already counts as too late.
    now += AnswerDeadline::seconds();
    answers.Tick();
    app.Frame();
    EXPECT_EQ(MessageBox::activeLayout(), 1) << name;
    auto findings = Engine::CheckLayout(app.ui(), backend.renderer());
    EXPECT_TRUE(findings.empty()) << name << ": " << Engine::DescribeFindings(findings);
    ASSERT_TRUE(backend.SaveScreenshot((OutputDir() / ("no_answer_" + name + ".png")).string()));

    // Called without creating a Player. It replaces the box of the missing answer, which the
    // change from layout 1 to layout 0 shows.
    Player::OpenConnectionBox([](int, int) {});
    app.Frame();
    EXPECT_EQ(MessageBox::activeLayout(), 0) << name;
    findings = Engine::CheckLayout(app.ui(), backend.renderer());
    EXPECT_TRUE(findings.empty()) << name << ": " << Engine::DescribeFindings(findings);
    ASSERT_TRUE(backend.SaveScreenshot((OutputDir() / ("connection_" + name + ".png")).string()));
  });
}

}  // namespace
