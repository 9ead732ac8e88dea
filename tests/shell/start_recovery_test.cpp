// Account recovery by e-mail code against the development server: a right
// code, a wrong one, an expired one, and the panel's way back.

#include "start_fixture.h"

namespace starttest {
namespace {

constexpr const char* kEmail = "rostam@example.com";
constexpr const char* kPassword = "Recovered-Zx81-pass";

class Recovery : public StartGame {
 protected:
  void SetUp() override {
    StartGame::SetUp();
    StartServer();
    server->AddAccount("Rostam", kPassword, kEmail);
  }

  // Recover, type the address, confirm: waits for the SENDCODE answer.
  void AskForCode(const std::function<void()>& afterLaunch = nullptr) {
    const std::string typed = std::string("  ") + kEmail + " ";
    Launch();
    if (afterLaunch) afterLaunch();
    Click(path::kRecover);
    EXPECT_EQ(Log(), "Please enter your account recovery email.");
    EXPECT_TRUE(driver->IsShown(path::kEmail));
    EXPECT_FALSE(driver->IsShown(path::kCreate));
    Type(path::kEmail, typed);
    Click(path::kConfirm);
    ASSERT_TRUE(StepUntil([&] { return server->Count(ToInt(RequestsID::SENDCODE)) == 1; }));
  }
  bool WaitForCodeInput() {
    return StepUntil([&] { return driver->IsShown(path::kCode) && driver->IsInteractable(path::kCode); });
  }
};

TEST_F(Recovery, RightCodeStoresThePasswordAndLogsIn) {
  AskForCode();
  ASSERT_TRUE(WaitForCodeInput());
  EXPECT_EQ(Log(), "Please enter the code that has been sent to your email:");
  EXPECT_FALSE(driver->IsShown(path::kEmail));
  EXPECT_TRUE(StartLoading::instanse()->waitingForCode());
  // SENDCODE: device id, then the trimmed address.
  Bytes want;
  PutString(want, kDevice);
  PutString(want, kEmail);
  EXPECT_EQ(Bodies(RequestsID::SENDCODE).at(0), want);

  const std::optional<std::string> code = server->LastCode(kEmail);
  ASSERT_TRUE(code);
  Type(path::kCode, " " + *code + " ");
  Click(path::kConfirm);
  ASSERT_TRUE(WaitInGame());
  Bytes confirm;
  PutString(confirm, kDevice);
  PutString(confirm, kEmail);
  PutString(confirm, *code);
  EXPECT_EQ(Bodies(RequestsID::CONFIRMCODE).at(0), confirm);
  EXPECT_EQ(app->secrets().Get(Player::password_key), kPassword);
  // The stored name is left as it was (none here).
  EXPECT_FALSE(app->preferences().HasKey(Player::username_key));
  EXPECT_EQ(Data::DecodeString(Player::instanse()->data.name), "Rostam");
  EXPECT_FALSE(log.Contains(kPassword));
  EXPECT_FALSE(log.Contains(kDevice));
}

TEST_F(Recovery, WrongCodeLeavesTheControlsForAnotherTry) {
  AskForCode();
  ASSERT_TRUE(WaitForCodeInput());
  const std::string code = server->LastCode(kEmail).value();
  const std::string wrong = code == "000000" ? "111111" : "000000";
  Type(path::kCode, wrong);
  // Pressed in code, so no frame can run the answer before the checks.
  StartLoading::instanse()->RecoverConfirm();
  EXPECT_FALSE(driver->IsInteractable(path::kConfirm));
  EXPECT_FALSE(driver->IsInteractable(path::kCode));
  EXPECT_FALSE(driver->IsInteractable(path::kCancel));
  ASSERT_TRUE(StepUntil([&] { return driver->IsInteractable(path::kConfirm); }));
  EXPECT_TRUE(driver->IsInteractable(path::kCode));
  EXPECT_TRUE(driver->IsInteractable(path::kCancel));
  EXPECT_EQ(Log(), "Please enter the code that has been sent to your email:");
  EXPECT_FALSE(app->secrets().Get(Player::password_key).has_value());
  EXPECT_EQ(app->activeScene(), GameScenes::kStartScene);

  Retype(path::kCode, code);
  Click(path::kConfirm);
  ASSERT_TRUE(WaitInGame());
  EXPECT_EQ(app->secrets().Get(Player::password_key), kPassword);
}

TEST_F(Recovery, ZeroLifetimeExpiresOnTheNextFrame) {
  server->SetCodeLifetime(0);
  AskForCode();
  ASSERT_TRUE(StepUntil([&] { return StartLoading::instanse()->waitingForCode(); }));
  // The frame that took the answer still waits; the next one expires it.
  EXPECT_NE(Log(), "Time expired.");
  driver->Step();
  EXPECT_EQ(Log(), "Time expired.");
  EXPECT_FALSE(StartLoading::instanse()->waitingForCode());
  EXPECT_FALSE(driver->IsInteractable(path::kCode));
  EXPECT_FALSE(driver->IsInteractable(path::kConfirm));
  EXPECT_TRUE(driver->IsInteractable(path::kCancel));
  // Cancel after expiry goes back to the first view.
  Click(path::kCancel);
  driver->Step();
  EXPECT_TRUE(driver->IsShown(path::kCreate));
  EXPECT_TRUE(driver->IsShown(path::kRecover));
  EXPECT_FALSE(driver->IsShown(path::kCode));
  EXPECT_EQ(Log(), "");
}

TEST_F(Recovery, CodeExpiresWhenItsSecondsRunOut) {
  server->SetCodeLifetime(60);
  std::chrono::system_clock::time_point now{std::chrono::hours(1000)};
  // The clock is read when the answer arrives: bound before the request.
  AskForCode([&] { StartLoading::instanse()->clock = [&] { return now; }; });
  ASSERT_TRUE(WaitForCodeInput());
  // Whole seconds left, rounded down: one second left still waits...
  now += std::chrono::milliseconds(58'900);
  driver->Step(3);
  EXPECT_TRUE(StartLoading::instanse()->waitingForCode()) << "1.1 s are left";
  // ...less than one has run out.
  now += std::chrono::milliseconds(200);
  driver->Step();
  EXPECT_FALSE(StartLoading::instanse()->waitingForCode());
  EXPECT_EQ(Log(), "Time expired.");
}

TEST_F(Recovery, CancelWhileWaitingAsksForTheAddressAgain) {
  AskForCode();
  ASSERT_TRUE(WaitForCodeInput());
  Click(path::kCancel);
  driver->Step();
  EXPECT_FALSE(StartLoading::instanse()->waitingForCode());
  EXPECT_TRUE(driver->IsShown(path::kEmail));
  EXPECT_EQ(driver->TextOf(path::kEmail), "");
  EXPECT_FALSE(driver->IsShown(path::kCode));
  EXPECT_EQ(Log(), "Please enter your account recovery email.");
  Click(path::kCancel);
  driver->Step();
  EXPECT_TRUE(driver->IsShown(path::kCreate));
}

TEST_F(Recovery, BadAddressesAndRefusedCodes) {
  Launch();
  Click(path::kRecover);
  for (const char* typed : {"", "   ", "not-an-address", "rostam@example.com."}) {
    SCOPED_TRACE(typed);
    Retype(path::kEmail, typed);
    Click(path::kConfirm);
    EXPECT_EQ(Log(), "Email is not valid.");
  }
  Barrier();
  EXPECT_EQ(server->Count(ToInt(RequestsID::SENDCODE)), 0);

  // An address no account has: the server refuses and the field is usable again.
  Retype(path::kEmail, "nobody@example.com");
  Click(path::kConfirm);
  ASSERT_TRUE(StepUntil([&] { return Log() == "Failed to send the code."; }));
  EXPECT_TRUE(driver->IsInteractable(path::kEmail));
  EXPECT_TRUE(driver->IsInteractable(path::kConfirm));
  EXPECT_FALSE(StartLoading::instanse()->waitingForCode());
}

}  // namespace
}  // namespace starttest
