// The settings panel, a box over it and the privacy panel drawn offscreen
// in English and Persian (sdl_output/settings_<lang>*.png, privacy_<lang>.png).

#include <gtest/gtest.h>

#include "store_settings_look.h"

namespace hometest {
namespace {

// Renders one scene per language, then takes it through three states, saving a picture at each:
// the open panel, the log-out box over it, and the privacy panel. Counting ink against the colour
// behind a widget shows that its text was drawn at all, not that it reads correctly. The links are
// static and outlive the scene, so they are set before Open and emptied at the end of each pass.
TEST(SettingsLook, PanelBoxAndPrivacyInTwoScripts) {
  const std::pair<const char*, int> languages[] = {{"en", 0}, {"fa", 1}};
  for (const auto& [name, language] : languages) {
    LookScene scene(language);
    ASSERT_TRUE(scene.backend);
    UI_Settings::links() = {"https://video.example/channel", "https://chat.example/join"};
    scene.app->preferences().SetInt("music_mute", 1);
    scene.player->data.email = "rostam@example.org";
    scene.settings->Open();
    scene.settings->CancelEmail();  // shows the bound address
    ASSERT_TRUE(scene.Save(std::string("settings_") + name));
    const Engine::Color row{24, 30, 46, 255};
    EXPECT_GT(scene.InkIn("Screens/UI_Settings/Panel/Name/Label", row), 60) << name;
    EXPECT_GT(scene.InkIn("Screens/UI_Settings/Panel/Language/Name", row), 60) << name;
    EXPECT_GT(scene.InkIn("Screens/UI_Settings/Panel/Email/Input", PanelStyle::kField), 60) << name;

    scene.settings->EditEmail();
    scene.settings->LogOut();
    ASSERT_TRUE(scene.Save(std::string("settings_") + name + "_logout"));
    // The box has to go first, or it would still be in the privacy picture.
    MessageBox::Close();

    scene.settings->PrivacyPolicyClicked();
    ASSERT_TRUE(scene.Save(std::string("privacy_") + name));
    EXPECT_GT(scene.InkIn("Screens/UI_PrivacyPolicy/Panel/Text1", Engine::Color{34, 42, 62, 255}), 400) << name;
    UI_Settings::links() = {};
  }
}

}  // namespace
}  // namespace hometest
