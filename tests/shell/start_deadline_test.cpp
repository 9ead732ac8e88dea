// The start scene never waits for good: a CHECKNAME, SENDCODE or CONFIRMCODE
// answer that is lost or does not read gives the panel its controls back and
// tells the player; an answer after the deadline is dropped. Also what the
// account panel takes: ASCII passwords only, and codes typed in Persian or
// Arabic-Indic digits.

#include "shell/answer_deadline.h"
#include "start_fixture.h"
#include "support/loopback_server.h"

namespace starttest {
namespace {

constexpr const char* kEmail = "rostam@example.com";

// A server that makes the connection and then answers nothing by itself.
class SilentServer : public StartGame {
 protected:
  void LaunchSilent() { Launch(silent.port()); }

  // Sends the answer `id` with the int32 fields, as the server would.
  void Answer(RequestsID id, std::initializer_list<std::int32_t> fields) {
    testsupport::Bytes body;
    testsupport::AppendInt(body, ToInt(id));
    for (std::int32_t f : fields) testsupport::AppendInt(body, f);
    silent.Send(testsupport::Frame(3, body));
  }
  bool Handled(const std::string& fragment, std::size_t count = 1) {
    return StepUntil([&] { return log.Count(fragment) >= count; });
  }
  // Steps over the deadline.
  void PassTheDeadline() {
    backend.Advance(AnswerDeadline::seconds());
    driver->Step(2);
  }
  void ExpectTold() {
    ASSERT_TRUE(MessageBox::isActive());
    EXPECT_EQ(MessageBox::activeLayout(), 1);
    EXPECT_EQ(BoxText(), AnswerDeadline::NoAnswerText());
    Click(BoxButtonPath(0).c_str());
    driver->Step();
    EXPECT_FALSE(MessageBox::isActive());
  }
  void AskForCode() {
    Click(path::kRecover);
    Type(path::kEmail, kEmail);
    Click(path::kConfirm);
    ASSERT_FALSE(driver->IsInteractable(path::kConfirm));
    ASSERT_FALSE(driver->IsInteractable(path::kCancel));
  }

  testsupport::LoopbackServer silent;
};

TEST_F(SilentServer, LostNameCheckGivesConfirmBackAndALateAnswerIsDropped) {
  LaunchSilent();
  Click(path::kCreate);
  Type(path::kName, "Rostam");
  Type(path::kPassword, "secret-1");
  Click(path::kConfirm);
  EXPECT_FALSE(driver->IsInteractable(path::kConfirm));
  driver->Step(60);
  EXPECT_FALSE(driver->IsInteractable(path::kConfirm)) << "gave up before the deadline";

  PassTheDeadline();
  ExpectTold();
  EXPECT_TRUE(driver->IsInteractable(path::kConfirm));
  EXPECT_TRUE(driver->IsInteractable(path::kName));

  // The answer comes after all: dropped, no account is made.
  Answer(RequestsID::CHECKNAME, {1});
  ASSERT_TRUE(Handled("came after its deadline"));
  EXPECT_FALSE(StartLoading::instanse()->loading());
  EXPECT_FALSE(app->secrets().Get(Player::password_key).has_value());

  // A new try waits afresh, and its answer counts.
  Click(path::kConfirm);
  Answer(RequestsID::CHECKNAME, {1});
  ASSERT_TRUE(StepUntil([&] { return StartLoading::instanse() && StartLoading::instanse()->loading(); }));
}

TEST_F(SilentServer, LostOrUnreadableCodeAnswersGiveThePanelBack) {
  LaunchSilent();
  AskForCode();
  PassTheDeadline();
  ExpectTold();
  EXPECT_TRUE(driver->IsInteractable(path::kEmail));
  EXPECT_TRUE(driver->IsInteractable(path::kConfirm));
  EXPECT_TRUE(driver->IsInteractable(path::kCancel));

  // SENDCODE without its expiration.
  Click(path::kConfirm);
  ASSERT_FALSE(driver->IsInteractable(path::kConfirm));
  Answer(RequestsID::SENDCODE, {1});
  ASSERT_TRUE(Handled("did not read and was dropped"));
  ExpectTold();
  EXPECT_TRUE(driver->IsInteractable(path::kEmail));
  EXPECT_TRUE(driver->IsInteractable(path::kConfirm));

  // A good SENDCODE, then CONFIRMCODE without its password.
  Click(path::kConfirm);
  Answer(RequestsID::SENDCODE, {1, 600});
  ASSERT_TRUE(StepUntil([&] { return driver->IsShown(path::kCode) && driver->IsInteractable(path::kCode); }));
  Type(path::kCode, "123456");
  Click(path::kConfirm);
  ASSERT_FALSE(driver->IsInteractable(path::kCode));
  Answer(RequestsID::CONFIRMCODE, {1});
  ASSERT_TRUE(Handled("did not read and was dropped", 2));
  ExpectTold();
  EXPECT_TRUE(driver->IsInteractable(path::kCode));
  EXPECT_TRUE(driver->IsInteractable(path::kConfirm));
  EXPECT_TRUE(driver->IsInteractable(path::kCancel));

  // And a lost CONFIRMCODE.
  Click(path::kConfirm);
  ASSERT_FALSE(driver->IsInteractable(path::kCode));
  PassTheDeadline();
  ExpectTold();
  EXPECT_TRUE(driver->IsInteractable(path::kCode));
}

using Lang = Language::LanguageID;

struct PasswordCase {
  Lang language;
  const char* password;
  const char* log;  // empty: accepted
};

class PasswordCheck : public StartGame, public ::testing::WithParamInterface<PasswordCase> {};

// The wire strings are ASCII: "رمزی" would be stored and sent as "????".
TEST_P(PasswordCheck, OnlyPrintableAsciiIsTaken) {
  const PasswordCase& c = GetParam();
  Launch();
  Language::instanse().SetLanguage(c.language);
  Click(path::kCreate);
  Type(path::kName, "Rostam");
  Type(path::kPassword, c.password);
  Click(path::kConfirm);
  if (*c.log) {
    driver->Step(5);
    Barrier();
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(server->Count(ToInt(RequestsID::CHECKNAME)), 0);
    EXPECT_TRUE(driver->IsInteractable(path::kConfirm));
  } else {
    ASSERT_TRUE(WaitInGame());
    EXPECT_EQ(app->secrets().Get(Player::password_key), std::optional<std::string>(c.password));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PasswordCheck,
    ::testing::Values(
        PasswordCase{Lang::english, "رمزی", "The password may only hold English letters, digits and signs."},
        PasswordCase{
            Lang::persian, "pass-۱۲۳",
            "رمز عبور فقط می‌تواند حروف انگلیسی، رقم و نشانه داشته باشد."},
        PasswordCase{Lang::chinese, "密码", "密码只能包含英文字母、数字和符号。"},
        PasswordCase{Lang::english, "caf\xC3\xA9", "The password may only hold English letters, digits and signs."},
        PasswordCase{Lang::english, "Plain ASCII ~!@#$%^&*()_+ 0", ""}));

TEST_F(StartGame, CodesTypedInPersianOrArabicIndicDigitsAreTakenAsAsciiDigits) {
  EXPECT_EQ(StartText::AsciiDigits("۰۱۲۳۴۵۶۷۸۹"), "0123456789");
  EXPECT_EQ(StartText::AsciiDigits("٠١٢٣٤٥٦٧٨٩"), "0123456789");
  EXPECT_EQ(StartText::AsciiDigits("a۱-٢ b"), "a1-2 b");

  StartServer();
  server->AddAccount("Rostam", "Recovered-pass", kEmail);
  Launch();
  Click(path::kRecover);
  Type(path::kEmail, kEmail);
  Click(path::kConfirm);
  ASSERT_TRUE(StepUntil([&] { return driver->IsShown(path::kCode) && driver->IsInteractable(path::kCode); }));
  const std::optional<std::string> code = server->LastCode(kEmail);
  ASSERT_TRUE(code);
  std::string persian;
  for (char d : *code) {
    ASSERT_TRUE(d >= '0' && d <= '9') << *code;
    const char32_t c = U'\u06F0' + static_cast<char32_t>(d - '0');  // two UTF-8 bytes
    persian += static_cast<char>(0xC0 | (c >> 6));
    persian += static_cast<char>(0x80 | (c & 0x3F));
  }
  Type(path::kCode, persian);
  Click(path::kConfirm);
  ASSERT_TRUE(WaitInGame());
  EXPECT_EQ(app->secrets().Get(Player::password_key), std::optional<std::string>("Recovered-pass"));
}

}  // namespace
}  // namespace starttest
