// The start scene end to end against the development server: account
// creation, automatic log-in, a taken name and the name rules.

#include "start_fixture.h"

namespace starttest {
namespace {

// Follows one account from the empty profile to the first game screen, checking at each stage what
// the player sees, what was sent and what was stored.
TEST_F(StartGame, FreshProfileCreatesAccountAndLogsIn) {
  const std::string password = "Xq7-orchard-Lantern";
  Launch();
  ASSERT_TRUE(driver->IsShown(path::kPanel));
  EXPECT_FALSE(driver->IsShown(path::kLoadingPanel));
  EXPECT_TRUE(driver->IsShown(path::kCreate));
  EXPECT_TRUE(driver->IsShown(path::kRecover));
  EXPECT_FALSE(driver->IsShown(path::kName));
  EXPECT_EQ(Log(), "");

  Click(path::kCreate);
  driver->Step();
  EXPECT_EQ(Log(), "Enter a name for your new account:");
  EXPECT_TRUE(driver->IsShown(path::kName));
  EXPECT_TRUE(driver->IsShown(path::kPassword));
  EXPECT_FALSE(driver->IsShown(path::kRecover));
  Type(path::kName, "  Rostam ");
  // One space before and two after: the mask covers the raw text, 19 + 3 = 22 asterisks, while the
  // password stored and sent to the server is the trimmed one.
  Type(path::kPassword, " " + password + "  ");
  // The password field shows a mask, never the text.
  EXPECT_EQ(driver->TextOf(std::string(path::kPassword) + "/Text"), std::string(password.size() + 3, '*'));
  Click(path::kConfirm);

  // Being in game means the game scene is active, the player is connected and the first sync is
  // over, so the counts and record values below are settled.
  ASSERT_TRUE(WaitInGame()) << "the game scene did not log in";
  // CHECKNAME carries the trimmed name's Base64 and nothing else.
  const std::vector<Bytes> checks = Bodies(RequestsID::CHECKNAME);
  ASSERT_EQ(checks.size(), 1u);
  Bytes want;
  PutString(want, "Um9zdGFt");  // Base64 of "Rostam"
  EXPECT_EQ(checks[0], want);

  // The name is kept in preferences in its Base64 form; the password goes to the secret store
  // only, under a key that must stay absent from preferences.
  EXPECT_EQ(app->preferences().GetString(Player::username_key), "Um9zdGFt");
  EXPECT_EQ(app->secrets().Get(Player::password_key), password);
  EXPECT_FALSE(app->preferences().HasKey(Player::password_key));
  std::optional<DevServer::Account> account = server->FindAccount("Rostam");
  ASSERT_TRUE(account);
  EXPECT_EQ(account->password, password);

  // AUTH once, then one SYNC: the answered SYNC does not ask for another.
  driver->Step(30);
  // TCP keeps order, so once the barrier request is counted, any extra AUTH or SYNC sent during
  // the 30 frames would have been counted too.
  Barrier();
  EXPECT_EQ(server->Count(ToInt(RequestsID::AUTH)), 1);
  EXPECT_EQ(server->Count(ToInt(RequestsID::SYNC)), 1);
  Player::instanse()->RushSyncRequest();
  const int answered = server->Count(ToInt(RequestsID::SYNC));
  ASSERT_TRUE(StepUntil([&] { return server->Count(ToInt(RequestsID::SYNC)) == answered + 1; }));
  // If an answered SYNC asked for another, these frames would take the count to answered + 2.
  driver->Step(30);
  Barrier();
  EXPECT_EQ(server->Count(ToInt(RequestsID::SYNC)), answered + 1);

  // The first screen shows the synced record.
  EXPECT_EQ(driver->TextOf("Game/Hud/Profile/Name"), "Rostam");
  EXPECT_EQ(driver->TextOf("Game/Hud/Profile/Badge/Level"), std::to_string(Player::instanse()->data.level));
  EXPECT_EQ(driver->TextOf("Game/Hud/Resources/Gold/Value"), std::to_string(Player::instanse()->gold()));
  EXPECT_EQ(driver->TextOf("Game/Hud/Resources/Gems/Value"), std::to_string(Player::instanse()->data.gems));
  const Player& p = *Player::instanse();
  // maxGold divides the expected bar fill below, so zero has to stop the test here.
  ASSERT_GT(p.maxGold(), 0);
  EXPECT_FLOAT_EQ(driver->FillOf("Game/Hud/Resources/Gold/Bar/Fill"),
                  static_cast<float>(p.gold()) / static_cast<float>(p.maxGold()));
  EXPECT_TRUE(driver->IsShown("Game/Base"));

  EXPECT_FALSE(log.Contains(password));
  EXPECT_FALSE(log.Contains(kDevice));
}

TEST_F(StartGame, StoredPasswordLogsInAtOnce) {
  // The server starts before Launch so that the account can be added first; Launch then keeps the
  // running server instead of creating a second one.
  StartServer();
  server->AddAccount("Sohrab", "stored-Pa55-word");
  StoreAccount("Sohrab", "stored-Pa55-word");
  Launch();
  // Launch returns as soon as loading begins, which is why the loading panel can still be observed
  // before the game scene takes over.
  EXPECT_TRUE(StartLoading::instanse()->loading());
  EXPECT_FALSE(driver->IsShown(path::kPanel));
  EXPECT_TRUE(driver->IsShown(path::kLoadingPanel));
  ASSERT_TRUE(WaitInGame());
  // A stored password skips the name check and goes straight to AUTH.
  EXPECT_EQ(server->Count(ToInt(RequestsID::CHECKNAME)), 0);
  EXPECT_EQ(Data::DecodeString(Player::instanse()->data.name), "Sohrab");
  EXPECT_FALSE(log.Contains("stored-Pa55-word"));
}

TEST_F(StartGame, StoredPasswordWithoutNameSendsEmptyName) {
  StartServer();
  // StoreAccount writes no username key for an empty name, so this is a profile with a password
  // alone. The AUTH body still carries three strings in order, device, password and name, with the
  // last one empty.
  StoreAccount("", "nameless-Secret-9");
  Launch();
  ASSERT_TRUE(WaitInGame());
  const std::vector<Bytes> auths = Bodies(RequestsID::AUTH);
  ASSERT_EQ(auths.size(), 1u);
  Bytes want;
  PutString(want, kDevice);
  PutString(want, "nameless-Secret-9");
  PutString(want, "");
  EXPECT_EQ(auths[0], want);
}

TEST_F(StartGame, TakenNameStoresNothingAndAllowsAnotherTry) {
  StartServer();
  server->AddAccount("Rostam", "someone-else");
  Launch();
  Click(path::kCreate);
  Type(path::kName, "Rostam");
  Type(path::kPassword, "mine-Secret-1");
  Click(path::kConfirm);
  ASSERT_TRUE(StepUntil([&] { return Log() == "the name is uesd, please try another one"; }));
  // Name and password are stored only after the server accepts the name, so a refusal leaves the
  // device without an account.
  EXPECT_FALSE(app->preferences().HasKey(Player::username_key));
  EXPECT_FALSE(app->secrets().Get(Player::password_key).has_value());
  EXPECT_EQ(app->activeScene(), GameScenes::kStartScene);
  EXPECT_TRUE(driver->IsInteractable(path::kName));
  EXPECT_TRUE(driver->IsInteractable(path::kPassword));
  EXPECT_TRUE(driver->IsInteractable(path::kConfirm));

  // Only the name is retyped. The password field keeps its text through the refusal, and that same
  // password ends up stored for the second name.
  Retype(path::kName, "Sohrab");
  Click(path::kConfirm);
  ASSERT_TRUE(WaitInGame());
  EXPECT_EQ(app->preferences().GetString(Player::username_key), Data::EncodeString("Sohrab"));
  EXPECT_EQ(app->secrets().Get(Player::password_key), "mine-Secret-1");
  ASSERT_TRUE(server->FindAccount("Sohrab"));
  EXPECT_EQ(server->FindAccount("Rostam")->password, "someone-else");
}

TEST_F(StartGame, ConfirmWaitsForTheCheckNameAnswer) {
  StartServer();
  // Forced result 0 answers each CHECKNAME as taken, so the panel stays up and no account is
  // created.
  server->ForceResult(ToInt(RequestsID::CHECKNAME), 0);
  Launch();
  Click(path::kCreate);
  Type(path::kName, "Zal");
  // Pressed in code, so no frame can run the answer before the check.
  StartLoading::instanse()->RecoverConfirm();
  EXPECT_FALSE(driver->IsInteractable(path::kConfirm));
  // A second press before the answer sends nothing more.
  StartLoading::instanse()->RecoverConfirm();
  ASSERT_TRUE(StepUntil([&] { return Log() == "the name is uesd, please try another one"; }));
  // The barrier goes out after both presses, so a second CHECKNAME would already be in the count.
  Barrier();
  EXPECT_EQ(server->Count(ToInt(RequestsID::CHECKNAME)), 1);
}

// Names are checked after trimming, in UTF-16 units; accepted ones go out as
// CHECKNAME (answered "taken" here, so the panel stays for the next case).
TEST_F(StartGame, NameRules) {
  struct Case {
    std::string typed;
    bool sent;
    std::string log;  // when refused
  };
  const std::string twenty(20, 'a');
  // Limits apply to the trimmed name: 3 + 20 + 2 typed characters pass because 20 remain. The
  // emoji is one character but two UTF-16 units, so 19 + 2 = 21 is refused and 18 + 2 = 20 is
  // accepted.
  const std::vector<Case> cases = {
      {twenty, true, ""},
      {"   " + twenty + "  ", true, ""},
      {twenty + "b", false, "Name length is longer that 20 characters."},
      {"     ", false, "Name is not valid."},
      {"", false, "Name is not valid."},
      {std::string(19, 'c') + "\xF0\x9F\x98\x80", false, "Name length is longer that 20 characters."},  // 19 + 2 units
      {std::string(18, 'd') + "\xF0\x9F\x98\x80", true, ""},                                            // 18 + 2 units
      {"\xE5\x8B\x87\xE5\xA3\xAB", true, ""},                                                           // 勇士
  };
  StartServer();
  server->ForceResult(ToInt(RequestsID::CHECKNAME), 0);
  Launch();
  Click(path::kCreate);
  // The server's record grows over the whole table, so each case compares with this running total
  // rather than with 1 or 0.
  int sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Retype(path::kName, c.typed);
    Click(path::kConfirm);
    if (c.sent) {
      ++sent;
      ASSERT_TRUE(StepUntil([&] { return Log() == "the name is uesd, please try another one"; }));
      const std::vector<Bytes> checks = Bodies(RequestsID::CHECKNAME);
      ASSERT_EQ(checks.size(), static_cast<std::size_t>(sent));
      Bytes want;
      PutString(want, Data::EncodeString(StartText::Trim(c.typed)));
      EXPECT_EQ(checks.back(), want);
      // Without the reset, the next accepted case would find the old "taken" text and stop waiting
      // before its own answer arrived.
      StartLoading::instanse()->CreateNew();  // log back to the prompt
    } else {
      EXPECT_EQ(Log(), c.log);
      // The refusal is decided on the client: after the barrier the CHECKNAME count has not moved.
      Barrier();
      EXPECT_EQ(server->Count(ToInt(RequestsID::CHECKNAME)), sent);
    }
  }
  EXPECT_FALSE(app->preferences().HasKey(Player::username_key));
}

// Trim removes Unicode spaces as well as ASCII white space, but only at the ends: "  a b  " keeps
// its inner space and gives 3 units.
TEST(StartText, TrimAndUtf16Length) {
  struct Case {
    std::string in, trimmed;
    std::size_t units;
  };
  const Case cases[] = {
      {"", "", 0},
      {"  a b  ", "a b", 3},
      {"\t\n x \r", "x", 1},
      {"\xC2\xA0name\xE3\x80\x80", "name", 4},                                      // no-break space, ideographic space
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 2},                                  // outside the basic plane
      {"\xD8\xB1\xD8\xB3\xD8\xAA\xD9\x85", "\xD8\xB1\xD8\xB3\xD8\xAA\xD9\x85", 4},  // رستم
      {" \xFF ", "\xFF", 1},                                                        // a stray byte counts once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(StartText::Trim(c.in), c.trimmed);
    // Length is taken after trimming and is not a byte count: the emoji's 4 UTF-8 bytes give 2
    // units, and the 8 bytes of the Persian name give 4.
    EXPECT_EQ(StartText::Utf16Length(StartText::Trim(c.in)), c.units);
  }
}

}  // namespace
}  // namespace starttest
