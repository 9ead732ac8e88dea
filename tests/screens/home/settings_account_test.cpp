// The settings panel's account work: renaming, binding an e-mail address
// with a code, and logging out; the bytes of each request and the answers.

#include <gtest/gtest.h>

#include "data/text.h"
#include "engine/scene.h"
#include "engine/secret_store.h"
#include "screens/home/ui_privacy.h"
#include "screens/home/ui_settings.h"
#include "shell/language_switch.h"
#include "shell/shell.h"
#include "store_settings_fixture.h"

namespace hometest {
namespace {

// Plays the settings panel from the player's side: tests click and type, compare the bytes of
// requests read with Sent, and supply replies with Answer. The e-mail row goes from showing to
// editing, is locked behind Loading until the code answer, stays locked under the code box, and
// ends in showing once the confirmation is accepted, or in editing after a refusal, a cancelled
// box or a lost connection. The message box layout tells which dialog is open: 1 a notice, 2 the
// code, 3 the log-out question, 4 the name.
constexpr const char* kPanel = "Screens/UI_Settings/Panel/";

class SettingsTest : public HomeScreenTest {
 protected:
  void BeginSettings(int language = 0) {
    // Begin builds the scene with this function, so it is set first; settings is filled in there,
    // and the ASSERT after Begin checks that it was.
    buildScene = [this](Engine::App& a, Engine::Widget& l) {
      settings = &a.Create<UI_Settings>("UI_Settings", l);
      a.Create<UI_PrivacyPolicy>("UI_PrivacyPolicy", l);
      a.Create<LanguageSwitch>("LanguageSwitch", l, a.preferences());
    };
    Begin(language);
    ASSERT_NE(settings, nullptr);
    settings->Open();
    driver->Step();
  }
  void Rename(const std::string& typed) {
    ASSERT_TRUE(driver->Click(std::string(kPanel) + "Name/Rename"));
    driver->Step();
    // Checking the layout first keeps the typed text from going to some other box. Button 0
    // confirms and 1 cancels; what follows the last step, a sent request or a notice, is left to
    // the caller to check.
    ASSERT_EQ(MessageBox::activeLayout(), 4);
    ASSERT_TRUE(driver->Type(BoxInputPath(4, 0), typed));
    ASSERT_TRUE(driver->Click(BoxButtonPath(4, 0)));
    driver->Step();
  }
  // Edits the address and saves it.
  void SaveAddress(const std::string& typed) {
    // Edit comes first because the input is locked while the row is showing. The helper fits that
    // state alone; a row already in editing needs just a click on Save.
    ASSERT_TRUE(driver->Click(std::string(kPanel) + "Email/Edit"));
    driver->Step();
    ASSERT_TRUE(driver->Type(std::string(kPanel) + "Email/Input", typed));
    ASSERT_TRUE(driver->Click(std::string(kPanel) + "Email/Save"));
    driver->Step();
  }
  // From a fresh panel to the open code box for this address.
  void ReachCodeBox(const std::string& address) {
    SaveAddress(address);
    ASSERT_TRUE(Loading::isActive());
    Answer(Body(RequestsID::EMAILCODE) << 1 << 600);
    driver->Step();
    ASSERT_EQ(MessageBox::activeLayout(), 2);
  }
  // Both buttons have to react. They are locked while an answer or a code is awaited, so this
  // tells waiting from editing.
  bool RowUsable() {
    return driver->IsInteractable(std::string(kPanel) + "Email/Save") &&
           driver->IsInteractable(std::string(kPanel) + "Email/Cancel");
  }

  UI_Settings* settings = nullptr;
};

// ---- renaming

TEST_F(SettingsTest, RenameSendsTheTrimmedNameAsBase64) {
  BeginSettings();
  EXPECT_EQ(Shell::scene().screens.Peek<Seams::SettingsScreen>(), settings);
  ASSERT_TRUE(driver->Click(std::string(kPanel) + "Name/Rename"));
  driver->Step();
  EXPECT_EQ(BoxText(4), "Enter the name.");
  EXPECT_EQ(BoxButton(4, 0), "Confirm");
  EXPECT_EQ(BoxButton(4, 1), "Cancel");
  // Cancelling must send nothing: a stray request here would take index 0 and fail the first
  // comparison in the loop below.
  ASSERT_TRUE(driver->Click(BoxButtonPath(4, 1)));
  driver->Step();
  EXPECT_FALSE(MessageBox::isActive());

  struct Case {
    std::string typed, sent;
  };
  // The limit of 20 counts UTF-16 units after trimming. Ten emoji take two units each, 10 x 2 =
  // 20, and still pass, though they are 40 bytes in UTF-8.
  const std::vector<Case> cases{
      {"  Rostam  ", "Rostam"},
      {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},        // 20 characters
      {"\t abcdefghijklmnopqrst \t", "abcdefghijklmnopqrst"},  // 20 after trimming
      {"رستم دستان", "رستم دستان"},                            // letters, not bytes
      {"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600",
       "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Rename(cases[i].typed);
    EXPECT_FALSE(MessageBox::isActive()) << cases[i].typed;
    // Each accepted name adds one request, so round i waits for i + 1 of them and compares the
    // newest, at index i.
    ASSERT_TRUE(WaitSent(RequestsID::RENAME, i + 1));
    EXPECT_EQ(Sent(RequestsID::RENAME)[i], Body(RequestsID::RENAME) << Data::EncodeString(cases[i].sent))
        << cases[i].typed;
  }
}

TEST_F(SettingsTest, RenameRefusesLongEmptyAndBlankNames) {
  BeginSettings();
  struct Case {
    std::string typed, message;
  };
  // The first name has 21 letters, one past the limit. An empty name and four blanks get the same
  // notice, as trimming leaves nothing of the blanks.
  const std::vector<Case> cases{
      {"abcdefghijklmnopqrstu", "Name length is longer that 20 characters."},
      // Eleven characters outside the basic plane count 22.
      {"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
       "\U0001F600",
       "Name length is longer that 20 characters."},
      {"", "Name is not valid."},
      {"    ", "Name is not valid."},
  };
  for (const Case& c : cases) {
    Rename(c.typed);
    EXPECT_EQ(BoxText(1), c.message) << c.typed;
    EXPECT_EQ(BoxButton(1, 0), "OK");
    ASSERT_TRUE(driver->Click(BoxButtonPath(1, 0)));
    driver->Step();
    EXPECT_FALSE(MessageBox::isActive());
  }
  ExpectSentCount(RequestsID::RENAME, 0);
}

TEST_F(SettingsTest, RenameTextsInPersian) {
  BeginSettings(1);
  ASSERT_TRUE(driver->Click(std::string(kPanel) + "Name/Rename"));
  driver->Step();
  EXPECT_EQ(BoxText(4), "نام را وارد کنید.");
  EXPECT_EQ(BoxButton(4, 0), "تأیید");
  EXPECT_EQ(BoxButton(4, 1), "لغو");
  ASSERT_TRUE(driver->Click(BoxButtonPath(4, 1)));
  driver->Step();
  Rename("abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(BoxText(1), "نام نباید از 20 کاراکتر بیشتر باشد.");
  EXPECT_EQ(BoxButton(1, 0), "باشه");
  MessageBox::Close();
  driver->Step();
  Rename(" ");
  EXPECT_EQ(BoxText(1), "نام مورد نظر قابل قبول نیست.");
}

// ---- e-mail

TEST_F(SettingsTest, EmptyOrUnchangedAddressSendsNothing) {
  BeginSettings();
  player->data.email = "rostam@example.org";
  SaveAddress("   ");
  EXPECT_FALSE(Loading::isActive());
  EXPECT_TRUE(RowUsable());
  // The row stayed in editing, so the address is typed without another click on Edit. Trimmed, it
  // equals the one in the record and counts as unchanged.
  ASSERT_TRUE(driver->Type(std::string(kPanel) + "Email/Input", " rostam@example.org "));
  ASSERT_TRUE(driver->Click(std::string(kPanel) + "Email/Save"));
  driver->Step();
  EXPECT_FALSE(Loading::isActive());
  EXPECT_FALSE(MessageBox::isActive());
  ExpectSentCount(RequestsID::EMAILCODE, 0);
}

TEST_F(SettingsTest, BindingAnAddressWithItsCode) {
  BeginSettings();
  // The row starts showing: input locked, edit shown.
  EXPECT_FALSE(driver->IsInteractable(std::string(kPanel) + "Email/Input"));
  EXPECT_TRUE(driver->IsShown(std::string(kPanel) + "Email/Edit"));
  EXPECT_FALSE(driver->IsShown(std::string(kPanel) + "Email/Save"));
  EXPECT_EQ(driver->TextOf(std::string(kPanel) + "Email/Input"), "");

  SaveAddress("  rostam@example.org ");
  EXPECT_TRUE(Loading::isActive());
  // The address is fixed while its code is on the way: with Save and Cancel locked,
  // settings->email keeps the address the confirmation will name.
  EXPECT_FALSE(RowUsable());
  EXPECT_EQ(settings->email, "rostam@example.org");
  ASSERT_TRUE(WaitSent(RequestsID::EMAILCODE, 1));
  // The device identifier goes first, then the trimmed address; the confirmation below repeats
  // both and adds the code.
  EXPECT_EQ(Sent(RequestsID::EMAILCODE)[0], Body(RequestsID::EMAILCODE)
                                                << std::string(kDevice) << std::string("rostam@example.org"));

  Answer(Body(RequestsID::EMAILCODE) << 1 << 600);
  driver->Step();
  EXPECT_FALSE(Loading::isActive());
  EXPECT_EQ(BoxText(2), "Please enter the confirmation code. You can find it in your email address inbox or spams.");
  EXPECT_EQ(BoxButton(2, 0), "Confirm");
  EXPECT_EQ(BoxButton(2, 1), "Cancel");

  // An empty code does nothing; the box stays.
  ASSERT_TRUE(driver->Type(BoxInputPath(2, 0), "   "));
  ASSERT_TRUE(driver->Click(BoxButtonPath(2, 0)));
  driver->Step();
  EXPECT_EQ(MessageBox::activeLayout(), 2);
  ExpectSentCount(RequestsID::EMAILCONFIRM, 0);

  // Clears the blanks of the previous attempt, so the field holds just the new entry, which is
  // trimmed to 482913.
  MessageBox::instance()->layouts()[2].inputs[0]->SetText("");
  ASSERT_TRUE(driver->Type(BoxInputPath(2, 0), " 482913 "));
  ASSERT_TRUE(driver->Click(BoxButtonPath(2, 0)));
  driver->Step();
  EXPECT_FALSE(MessageBox::isActive());
  ASSERT_TRUE(WaitSent(RequestsID::EMAILCONFIRM, 1));
  EXPECT_EQ(Sent(RequestsID::EMAILCONFIRM)[0], Body(RequestsID::EMAILCONFIRM)
                                                   << std::string(kDevice) << std::string("rostam@example.org")
                                                   << std::string("482913"));

  // The password the answer carries is not kept, logged or shown.
  ASSERT_FALSE(app->secrets().Get(Player::password_key).has_value());
  Answer(Body(RequestsID::EMAILCONFIRM) << 1 << std::string("pw-Zq81xL"));
  driver->Step();
  // The record takes the address now, on the accepted confirmation, and not when the code was
  // sent.
  EXPECT_EQ(player->data.email, "rostam@example.org");
  EXPECT_FALSE(app->secrets().Get(Player::password_key).has_value());
  EXPECT_FALSE(log.Contains("pw-Zq81xL"));
  EXPECT_FALSE(log.Contains(kDevice));
  EXPECT_FALSE(MessageBox::isActive());
  // The row shows the bound address again, ready for another change.
  EXPECT_EQ(settings->emailState(), UI_Settings::EmailState::showing);
  EXPECT_EQ(driver->TextOf(std::string(kPanel) + "Email/Input"), "rostam@example.org");
  EXPECT_FALSE(driver->IsInteractable(std::string(kPanel) + "Email/Input"));
  EXPECT_TRUE(driver->IsShown(std::string(kPanel) + "Email/Edit"));
  EXPECT_FALSE(driver->IsShown(std::string(kPanel) + "Email/Save"));
  ASSERT_TRUE(driver->Click(std::string(kPanel) + "Email/Edit"));
  driver->Step();
  EXPECT_TRUE(RowUsable());
}

TEST_F(SettingsTest, RefusedCodeRequestsAndConfirmationsSayWhy) {
  BeginSettings();
  struct Case {
    RequestsID request;
    int code;
    const char* text;
  };
  // Code 3 has its own text for both requests; the other refusals tried here, 0, 2 and 5, share
  // one.
  const Case cases[] = {
      {RequestsID::EMAILCODE, 3, "Email is in sync with another account."},
      {RequestsID::EMAILCODE, 0, "Code is not valid."},
      {RequestsID::EMAILCODE, 2, "Code is not valid."},
      {RequestsID::EMAILCONFIRM, 3, "Email is in sync with another account."},
      {RequestsID::EMAILCONFIRM, 5, "Code is not valid."},
  };
  for (const Case& c : cases) {
    MessageBox::Close();
    driver->Step();
    // The first round finds the row showing; a refusal leaves it in editing with the address still
    // typed, so later rounds click Save alone.
    if (settings->emailState() == UI_Settings::EmailState::showing) {
      SaveAddress("rostam@example.org");
    } else {
      ASSERT_TRUE(driver->Click(std::string(kPanel) + "Email/Save"));
      driver->Step();
    }
    if (c.request == RequestsID::EMAILCODE) {
      Answer(Body(RequestsID::EMAILCODE) << c.code << 0);
    } else {
      // To reach the confirmation the code request has to succeed first, so this branch answers it
      // with 1 and passes the code box.
      Answer(Body(RequestsID::EMAILCODE) << 1 << 600);
      driver->Step();
      ASSERT_TRUE(driver->Type(BoxInputPath(2, 0), "1111"));
      ASSERT_TRUE(driver->Click(BoxButtonPath(2, 0)));
      driver->Step();
      // The empty string fills the place where an accepted answer carries the password.
      Answer(Body(RequestsID::EMAILCONFIRM) << c.code << std::string());
    }
    driver->Step();
    EXPECT_FALSE(Loading::isActive());
    EXPECT_EQ(BoxText(1), c.text) << RequestName(ToInt(c.request)) << " " << c.code;
    EXPECT_EQ(BoxButton(1, 0), "OK");
    EXPECT_TRUE(RowUsable());
    EXPECT_EQ(player->data.email, "");
  }
}

TEST_F(SettingsTest, RefusalTextsInPersian) {
  BeginSettings(1);
  SaveAddress("rostam@example.org");
  Answer(Body(RequestsID::EMAILCODE) << 3 << 0);
  EXPECT_EQ(BoxText(1), "ایمیل به یک حساب دیگر متصل است.");
  EXPECT_EQ(BoxButton(1, 0), "باشه");
  MessageBox::Close();
  ASSERT_TRUE(driver->Click(std::string(kPanel) + "Email/Save"));
  driver->Step();
  Answer(Body(RequestsID::EMAILCODE) << 4 << 0);
  EXPECT_EQ(BoxText(1), "کد معتبر نمی باشد.");
  MessageBox::Close();
  ASSERT_TRUE(driver->Click(std::string(kPanel) + "Email/Save"));
  driver->Step();
  // The box opens on code 1 even though the second value is 0 here and 600 in the other tests.
  Answer(Body(RequestsID::EMAILCODE) << 1 << 0);
  EXPECT_EQ(BoxText(2), "لطفاً کد تأیید را وارد کنید. این کد در صندوق دریافت و یا اسپم ایمیل شما موجود است.");
  EXPECT_EQ(BoxButton(2, 0), "تأیید");
  EXPECT_EQ(BoxButton(2, 1), "لغو");
}

TEST_F(SettingsTest, LeavingTheCodeBoxMakesTheRowUsableAgain) {
  BeginSettings();
  ReachCodeBox("rostam@example.org");
  // An open code box still counts as waiting, so the row underneath stays locked until the box is
  // left.
  EXPECT_FALSE(RowUsable());
  ASSERT_TRUE(driver->Click(BoxButtonPath(2, 1)));
  driver->Step();
  EXPECT_FALSE(MessageBox::isActive());
  EXPECT_TRUE(RowUsable());
  EXPECT_EQ(settings->emailState(), UI_Settings::EmailState::editing);

  // Dismissed by its background: usable again too.
  ASSERT_TRUE(driver->Click(std::string(kPanel) + "Email/Save"));
  driver->Step();
  Answer(Body(RequestsID::EMAILCODE) << 1 << 600);
  driver->Step();
  ASSERT_EQ(MessageBox::activeLayout(), 2);
  TapBackground();
  EXPECT_FALSE(MessageBox::isActive());
  EXPECT_TRUE(RowUsable());
  ExpectSentCount(RequestsID::EMAILCONFIRM, 0);
  ExpectSentCount(RequestsID::EMAILCODE, 2);

  // Cancelling the row puts the record's address back and locks it.
  player->data.email = "old@example.org";
  ASSERT_TRUE(driver->Click(std::string(kPanel) + "Email/Cancel"));
  driver->Step();
  // The record was changed to another address after the typing, so this text can't be the typed
  // one: cancelling reads it from player->data at that moment.
  EXPECT_EQ(driver->TextOf(std::string(kPanel) + "Email/Input"), "old@example.org");
  EXPECT_FALSE(driver->IsInteractable(std::string(kPanel) + "Email/Input"));
  EXPECT_TRUE(driver->IsShown(std::string(kPanel) + "Email/Edit"));
  EXPECT_FALSE(driver->IsShown(std::string(kPanel) + "Email/Cancel"));
}

TEST_F(SettingsTest, AnswersNobodyWaitsForChangeNothing) {
  BeginSettings();
  Answer(Body(RequestsID::EMAILCODE) << 1 << 600);
  EXPECT_FALSE(MessageBox::isActive());
  Answer(Body(RequestsID::EMAILCONFIRM) << 1 << std::string("pw-unasked"));
  EXPECT_EQ(player->data.email, "");
  EXPECT_FALSE(log.Contains("pw-unasked"));
  // A confirmation answer while the code answer is awaited is stray too.
  SaveAddress("rostam@example.org");
  // Code 1 would bind the address if a code had been confirmed. Here the request for the code is
  // still open, so Loading stays and the record keeps its empty address.
  Answer(Body(RequestsID::EMAILCONFIRM) << 1 << std::string());
  EXPECT_EQ(player->data.email, "");
  EXPECT_TRUE(Loading::isActive());
}

TEST_F(SettingsTest, ALostConnectionEndsTheWaitForTheCode) {
  BeginSettings();
  SaveAddress("rostam@example.org");
  ASSERT_TRUE(Loading::isActive());
  // Three frames without an answer don't end the wait, so what ends it below is the connection.
  driver->Step(3);
  ASSERT_TRUE(Loading::isActive());
  server->CloseFin();
  // The client notices the closed connection some time later, so frames are run with a 1 ms pause
  // between them until Loading is gone.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !Loading::isActive(); },
                                     [&] {
                                       driver->Step();
                                       std::this_thread::sleep_for(1ms);
                                     }));
  EXPECT_TRUE(RowUsable());
  EXPECT_EQ(settings->emailState(), UI_Settings::EmailState::editing);
}

// ---- logging out

TEST_F(SettingsTest, LogOutAsksFirst) {
  BeginSettings();
  ASSERT_TRUE(driver->Click(std::string(kPanel) + "LogOut"));
  driver->Step();
  EXPECT_EQ(BoxText(3),
            "Log out of your account? If you haven't binded your account to an email then all your progress will be "
            "lost.");
  EXPECT_EQ(BoxButton(3, 0), "Log Out");
  EXPECT_EQ(BoxButton(3, 1), "Cancel");
  ASSERT_TRUE(driver->Click(BoxButtonPath(3, 1)));
  driver->Step();
  EXPECT_FALSE(MessageBox::isActive());
  ExpectSentCount(RequestsID::LOGOUT, 0);
  EXPECT_EQ(app->activeScene(), 1);
}

TEST_F(SettingsTest, LogOutDeletesEverythingStoredAndRestarts) {
  BeginSettings();
  Engine::Preferences& prefs = app->preferences();
  prefs.SetString(Player::username_key, Data::EncodeString("Rostam"));
  prefs.SetInt("language", 1);
  prefs.SetInt("music_mute", 1);
  prefs.SetInt("sound_mute", 1);
  prefs.SetInt("tutorial", 1);
  // A key made up for the test: its removal shows that the preferences are cleared as a whole, not
  // from a list of known keys.
  prefs.SetString("anything", "else");
  // The password lies in the secret store, apart from the preferences, so clearing those doesn't
  // cover it and it gets its own check.
  ASSERT_TRUE(app->secrets().Set(Player::password_key, "pw-Kd02"));
  // The count is taken beforehand because the start scene may have run already; exactly one more
  // run proves the restart.
  const int before = startScenes;

  ASSERT_TRUE(driver->Click(std::string(kPanel) + "LogOut"));
  driver->Step();
  ASSERT_TRUE(driver->Click(BoxButtonPath(3, 0)));
  driver->Step(2);

  for (const char* key : {"username", "language", "music_mute", "sound_mute", "tutorial", "anything"})
    EXPECT_FALSE(prefs.HasKey(key)) << key;
  EXPECT_FALSE(app->secrets().Get(Player::password_key).has_value());
  EXPECT_EQ(app->activeScene(), 0);
  EXPECT_EQ(startScenes, before + 1);
  EXPECT_FALSE(Sarnelle::Client::HasInstance());
  // The client instance is gone by now, yet the request arrived, so it has to go out before the
  // client is torn down.
  ASSERT_TRUE(WaitSent(RequestsID::LOGOUT, 1));
  EXPECT_EQ(Sent(RequestsID::LOGOUT)[0], Body(RequestsID::LOGOUT) << std::string(kDevice));
  EXPECT_FALSE(log.Contains(kDevice));
  EXPECT_FALSE(log.Contains("pw-Kd02"));
  // The device keeps its identifier.
  EXPECT_EQ(app->services().deviceId, kDevice);
}

TEST_F(SettingsTest, LogOutTextsInPersian) {
  BeginSettings(1);
  ASSERT_TRUE(driver->Click(std::string(kPanel) + "LogOut"));
  driver->Step();
  // Language 1 changes the wording of layout 3, not the order of its buttons: 0 still logs out and
  // 1 cancels.
  EXPECT_EQ(BoxText(3),
            "از حساب کاربری خارج میشوید؟ در صورتی که حساب را به ایمیل متصل نکرده باشید، تمام اطلاعات خود را از دست "
            "میدهید.");
  EXPECT_EQ(BoxButton(3, 0), "خروج");
  EXPECT_EQ(BoxButton(3, 1), "لغو");
}

}  // namespace
}  // namespace hometest
