// Journey: a player's store and settings, by clicks against the development
// server. A shield, a resource pack and the advert's gems are bought; the
// player renames, mutes and unmutes, switches the language twice through
// Settings, binds an e-mail with the code the server logged, logs out and
// gets the same base back with that e-mail.

#include <algorithm>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "data/text.h"
#include "journeys/social_journey.h"
#include "shell/game_scenes.h"
#include "shell/player.h"
#include "support/message_box_reader.h"

namespace {

const std::string kStore = "Home/UI_Store/Panel/";
const std::string kCards = kStore + "Items/Viewport/Content/";
const std::string kSettings = "Home/UI_Settings/Panel/";

class StoreAndSettings : public journey::SocialJourney {
 protected:
  std::optional<DevServer::Account> Account(const std::string& name) { return server().FindAccount(name); }

  // The last code the server logged for `email`.
  std::string CodeFromLog(const std::string& email) {
    const std::string tag = "code for " + email + " is ";
    std::string found;
    for (const std::string& line : ServerLog()) {
      const std::size_t at = line.find(tag);
      if (at == std::string::npos) continue;
      const std::size_t from = at + tag.size();
      found = line.substr(from, line.find_first_not_of("0123456789", from) - from);
    }
    return found;
  }
  // Settings -> Change -> the language's item -> the box's first button;
  // the game restarts in it.
  bool SwitchLanguage(Language::LanguageID to) {
    if (!Click("Home/Hud/Settings") || !Click(kSettings + "Language/Change")) return false;
    if (!Click("Screens/LanguageSwitch/Panel/Item" + std::to_string(static_cast<int>(to)))) return false;
    if (!Answer(3, 0)) return false;
    EXPECT_EQ(client().services.preferences->GetInt("language", -1), static_cast<int>(to));
    return Until([this] { return app().activeScene() == GameScenes::kStartScene; }) && WaitForHome();
  }
};

TEST_P(StoreAndSettings, BuysRenamesMutesSwitchesLanguageBindsAnEmailAndRecoversTheBase) {
  auto options = ServerOptions();
  options.startTownHall = 10;
  StartServer(options);
  journey::Client& device = Device("Rostam", "keeper-secret");
  Start(device);
  ASSERT_TRUE(WaitForHome());
  Look("home");

  // ---- a shield from the HUD's "+" beside the shield
  const int gems = Me().gems;
  ASSERT_TRUE(Click("Home/Hud/Shield/AddShield"));
  ASSERT_TRUE(WaitShown(kCards + "Shield1/Buy"));
  Look("store-shields");
  ASSERT_TRUE(Click(kCards + "Shield1/Buy"));
  Look("shield-confirm");
  ASSERT_TRUE(Answer(3, 0));
  ASSERT_TRUE(Until([&] { return Me().gems == gems - 10 && Me().shield > Me().nowTime; }));
  EXPECT_GT(Account("Rostam")->base.shield, Me().nowTime);
  ASSERT_TRUE(Until([] { return !BoxReader::Text(1).empty(); }));
  Look("shield-bought");
  ASSERT_TRUE(Answer(1, 0));
  EXPECT_FALSE(driver().IsInteractable(kCards + "Shield1/Buy"));  // it cools down

  // ---- a resource pack: a tenth of the free gold storage
  const std::int64_t gold = Player::instanse()->gold();
  const int gemsNow = Me().gems;
  ASSERT_TRUE(Click(kStore + "Tabs/Tab3"));
  ASSERT_TRUE(WaitShown(kCards + "Gold10/Buy"));
  Look("store-resources");
  const int price = std::stoi(TextOf(kCards + "Gold10/Buy"));
  ASSERT_TRUE(Click(kCards + "Gold10/Buy"));
  ASSERT_TRUE(Until([&] { return Player::instanse()->gold() > gold && Me().gems == gemsNow - price; }));

  // ---- the advert's gems
  const int gemsBeforeAdvert = Me().gems;
  ASSERT_TRUE(Click(kStore + "Tabs/Tab1"));
  ASSERT_TRUE(Click(kCards + "Gem1/Buy"));
  ASSERT_TRUE(WaitShown("Advert/Countdown"));
  Look("advert");
  ASSERT_TRUE(Click("Advert/Close"));  // it shows when the countdown is over
  ASSERT_TRUE(Until([] { return !BoxReader::Text(1).empty(); }));
  ASSERT_TRUE(Until([&] { return Me().gems == gemsBeforeAdvert + 10; }));
  Look("advert-paid");
  ASSERT_TRUE(Answer(1, 0));
  ASSERT_TRUE(Click(kStore + "Close"));

  // ---- rename
  ASSERT_TRUE(Click("Home/Hud/Settings"));
  ASSERT_TRUE(WaitShown(kSettings + "Title"));
  Look("settings");
  ASSERT_TRUE(Click(kSettings + "Name/Rename"));
  ASSERT_TRUE(Until([] { return !BoxReader::Text(4).empty(); }));
  ASSERT_TRUE(Type(BoxReader::InputPath(4, 0), "Rostam Dastan"));
  Look("rename");
  ASSERT_TRUE(Answer(4, 0));
  ASSERT_TRUE(Until([this] { return TextOf("Home/Hud/Profile/Name") == "Rostam Dastan"; }));
  EXPECT_TRUE(Account("Rostam Dastan").has_value());
  EXPECT_FALSE(Account("Rostam").has_value());

  // ---- mute and unmute, each stored
  Engine::Preferences& prefs = *device.services.preferences;
  for (const char* which : {"Music", "Effects"}) {
    SCOPED_TRACE(which);
    const char* key = std::string(which) == "Music" ? "music_mute" : "sound_mute";
    const std::string button = kSettings + "Sound/" + which;
    ASSERT_TRUE(Click(button));
    EXPECT_EQ(prefs.GetInt(key, 0), 1);
    EXPECT_TRUE(Shown(button + "/Mute"));
    EXPECT_FALSE(Shown(button + "/Unmute"));
    if (std::string(which) == "Effects") Look("muted");
    ASSERT_TRUE(Click(button));
    EXPECT_EQ(prefs.GetInt(key, 1), 0);
    EXPECT_TRUE(Shown(button + "/Unmute"));
  }

  // ---- bind an e-mail with the code from the server's log
  const std::string email = "rostam." + std::string(language().code) + "@example.com";
  ASSERT_TRUE(Click(kSettings + "Email/Edit"));
  ASSERT_TRUE(Type(kSettings + "Email/Input", email));
  ASSERT_TRUE(Click(kSettings + "Email/Save"));
  ASSERT_TRUE(Until([] { return !BoxReader::Text(2).empty(); }));
  const std::string code = CodeFromLog(email);
  ASSERT_FALSE(code.empty()) << "no code for " << email << " in the server's log";
  ASSERT_TRUE(Type(BoxReader::InputPath(2, 0), code));
  Look("email-code");
  ASSERT_TRUE(Answer(2, 0));
  ASSERT_TRUE(Until([&] { return Account("Rostam Dastan")->email == email; }));
  ASSERT_TRUE(Until([&] { return Shown(kSettings + "Email/Edit"); }));
  EXPECT_EQ(TextOf(kSettings + "Email/Input"), email);
  ASSERT_TRUE(Click(kSettings + "Close"));

  // ---- the language, switched through Settings: the game restarts in it
  struct Switch {
    journey::LanguageCase to;
    const char* shop;
    const char* settings;  // Settings speaks English or Persian
  };
  const Switch english{journey::kEnglish, "Shop", "Settings"}, persian{journey::kPersian, "فروشگاه", "تنظیمات"},
      chinese{journey::kChinese, "商店", "Settings"};
  std::vector<Switch> order{persian, chinese, english};  // each run ends in its own language
  std::rotate(order.begin(),
              order.begin() + (language().id == journey::kPersian.id   ? 1
                               : language().id == journey::kChinese.id ? 2
                                                                       : 0),
              order.end());
  for (const Switch& to : order) {
    SCOPED_TRACE(to.to.code);
    ASSERT_TRUE(SwitchLanguage(to.to.id));
    EXPECT_EQ(TextOf("Home/Hud/Shop"), to.shop);
    ASSERT_TRUE(Click("Home/Hud/Settings"));
    ASSERT_TRUE(WaitShown(kSettings + "Title"));
    EXPECT_EQ(TextOf(kSettings + "Title"), to.settings);
    Look(std::string("settings-in-") + to.to.code);
    ASSERT_TRUE(Click(kSettings + "Close"));
  }

  // ---- log out, then the e-mail brings the base back
  const std::size_t buildings = Me().buildings.size();
  const std::int64_t id = Me().id;
  ASSERT_TRUE(Click("Home/Hud/Settings"));
  ASSERT_TRUE(Click(kSettings + "LogOut"));
  ASSERT_TRUE(Until([] { return !BoxReader::Text(3).empty(); }));
  Look("logout");
  ASSERT_TRUE(Answer(3, 0));
  ASSERT_TRUE(WaitShown("Start/AuthPanel/Buttons/Recover"));
  EXPECT_FALSE(device.services.secrets->Get("password").has_value());
  ASSERT_TRUE(Click("Start/AuthPanel/Buttons/Recover"));
  ASSERT_TRUE(Type("Start/AuthPanel/Fields/Email", email));
  Look("recover");
  ASSERT_TRUE(Click("Start/AuthPanel/Buttons/Confirm"));
  ASSERT_TRUE(WaitShown("Start/AuthPanel/Fields/Code"));
  const std::string recovery = CodeFromLog(email);
  ASSERT_FALSE(recovery.empty());
  ASSERT_TRUE(Type("Start/AuthPanel/Fields/Code", recovery));
  Look("recover-code");
  ASSERT_TRUE(Click("Start/AuthPanel/Buttons/Confirm"));
  ASSERT_TRUE(WaitForHome());
  EXPECT_EQ(Me().id, id);
  EXPECT_EQ(Me().buildings.size(), buildings);
  EXPECT_EQ(TextOf("Home/Hud/Profile/Name"), "Rostam Dastan");
  EXPECT_TRUE(device.services.secrets->Get("password").has_value());
  Look("home-recovered");
}

JOURNEY_IN_EVERY_LANGUAGE(StoreAndSettings);

}  // namespace
