// The account panel in the three scripts: the texts the player reads, their
// direction, and the fields' reading side.

#include "engine/text.h"
#include "shell/language.h"
#include "start_fixture.h"

namespace starttest {
namespace {

struct Script {
  int stored;                // the stored language choice
  const char* createPrompt;  // after "new account"
  const char* recoverPrompt;
  const char* badName;
  bool rightToLeft;
};

class PanelLanguage : public StartGame, public ::testing::WithParamInterface<Script> {};

TEST_P(PanelLanguage, TextsAndDirection) {
  const Script& s = GetParam();
  app->preferences().SetInt("language", s.stored);
  Launch();
  ASSERT_TRUE(driver->IsShown(path::kPanel));
  auto* log = dynamic_cast<Engine::Text*>(driver->Find(path::kLog));
  ASSERT_NE(log, nullptr);

  Click(path::kCreate);
  EXPECT_EQ(Log(), s.createPrompt);
  EXPECT_EQ(log->rightToLeft(), s.rightToLeft);
  auto* name = dynamic_cast<Engine::InputField*>(driver->Find(path::kName));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->textComponent().style().halign, s.rightToLeft ? Engine::HAlign::Right : Engine::HAlign::Left);
  EXPECT_FALSE(name->placeholder().text().empty());

  Type(path::kName, "   ");
  Click(path::kConfirm);
  EXPECT_EQ(Log(), s.badName);

  Click(path::kCancel);
  Click(path::kRecover);
  EXPECT_EQ(Log(), s.recoverPrompt);
  // Every button has a label in every script.
  for (const char* b : {path::kConfirm, path::kCancel}) EXPECT_FALSE(driver->TextOf(b).empty()) << b;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PanelLanguage,
    ::testing::Values(Script{0, "Enter a name for your new account:", "Please enter your account recovery email.",
                             "Name is not valid.", false},
                      Script{1, "یک نام برای حساب جدید خود وارد کنید:", "لطفاً ایمیل متصل به حساب خود را وارد کنید:",
                             "این نام معتبر نیست.", true},
                      // Chinese has its own prompt for a new name only; the rest falls back to English.
                      Script{8, "请输入名字", "Please enter your account recovery email.", "Name is not valid.",
                             false}),
    [](const ::testing::TestParamInfo<Script>& info) {
      return info.param.stored == 1 ? std::string("persian") : info.param.stored == 8 ? "chinese" : "english";
    });

}  // namespace
}  // namespace starttest
