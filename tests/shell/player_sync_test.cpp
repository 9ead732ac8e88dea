// Player against the development server: log-in, the sync loop, the clock,
// the version, failure, ban and connection boxes, and the restart.

#include "player_fixture.h"

namespace playertest {
namespace {

// The dev server counts and forces requests by raw int32 id, so the enum values are converted once
// here.
constexpr std::int32_t kAuth = ToInt(RequestsID::AUTH);
constexpr std::int32_t kSync = ToInt(RequestsID::SYNC);

// Builds a frame body of id and result code with nothing after it. Passed to ServerSends, it gives
// the client an answer that no request asked for.
Sarnelle::Packet Answer(RequestsID id, std::int32_t code) {
  Sarnelle::Packet p;
  p.Write(ToInt(id));
  p.Write(code);
  return p;
}

using PlayerSync = PlayerGame;

// The account is stored before LoadGame because the Player sends AUTH in the scene's first frames.
// The reads follow the wire order: device id, password, encoded name. The final zero unread length
// shows that no further field follows.
TEST_F(PlayerSync, AuthCarriesDeviceStoredPasswordAndName) {
  StartServer();
  Connect();
  StoreAccount("Ada", std::string("s3cret-pass"));
  LoadGame();
  // The request travels over a real socket, so front() may be read only once the server has
  // recorded it.
  ASSERT_TRUE(server->WaitForCount(kAuth, 1));
  const DevServer::Request auth = server->Received().front();
  ASSERT_EQ(auth.id, kAuth);
  Sarnelle::Packet body(auth.body);
  EXPECT_EQ(body.ReadString(), kDevice);
  EXPECT_EQ(body.ReadString(), "s3cret-pass");
  EXPECT_EQ(body.ReadString(), Data::EncodeString("Ada"));
  EXPECT_EQ(body.UnreadLength(), 0);
  // The server met the name for the first time: the account now exists.
  ASSERT_TRUE(StepUntil([&] { return player->connected(); }));
  ASSERT_TRUE(server->FindAccount("Ada").has_value());
  EXPECT_FALSE(MessageBox::isActive());
}

TEST_F(PlayerSync, NoStoredNameOrPasswordSendsEmptyNameAndThePlaceholder) {
  // Must be set before LoadGame, since AUTH is built there. SetUp and TearDown both restore the
  // default settings, so the value does not reach another test.
  Player::settings().placeholderPassword = "#";
  StartServer();
  Connect();
  LoadGame();
  ASSERT_TRUE(server->WaitForCount(kAuth, 1));
  Sarnelle::Packet body(server->Received().front().body);
  EXPECT_EQ(body.ReadString(), kDevice);
  EXPECT_EQ(body.ReadString(), "#");
  EXPECT_EQ(body.ReadString(), "");
}

// Follows the outstanding-request flag through the SYNC count: 1 after log-in, still 1 after
// answers that leave the flag set, 2 after a clearing BUILD answer, 3 after a rush.
TEST_F(PlayerSync, ExactlyOneSyncPerClearingAnswer) {
  StoreAccount("Bea", std::string("pw"));
  LogIn();
  EXPECT_EQ(server->Count(kAuth), 1);
  EXPECT_EQ(cloud.played, 1);
  EXPECT_EQ(main.unread, std::vector<int>{0});

  // The SYNC answer itself does not clear: many frames, still one SYNC.
  driver->Step(120);
  // Without the barrier a surplus SYNC could still be on its way, and the count of 1 would hold
  // merely by timing.
  Barrier();
  EXPECT_EQ(server->Count(kSync), 1);
  // The flag stays set after the answer was applied; this is what holds the loop back until
  // something clears it.
  EXPECT_TRUE(player->updating());

  // Answers that do not clear: TRAIN 1, BUILD 2, BREW 0, CANCELTRAIN 0.
  ServerSends(Answer(RequestsID::TRAIN, 1));
  ServerSends(Answer(RequestsID::BUILD, 2));
  ServerSends(Answer(RequestsID::BREW, 0));
  ServerSends(Answer(RequestsID::CANCELTRAIN, 0));
  // Extra frames give a wrongly cleared flag the chance to send its SYNC before the barrier and
  // the count.
  driver->Step(10);
  Barrier();
  EXPECT_EQ(server->Count(kSync), 1);

  // A clearing answer: the next frame sends one SYNC, and only one.
  ServerSends(Answer(RequestsID::BUILD, 1));
  // This wait steps no frames: the SYNC has to come from the frames ServerSends stepped while
  // waiting for its marker.
  ASSERT_TRUE(server->WaitForCount(kSync, 2));
  driver->Step(60);
  Barrier();
  EXPECT_EQ(server->Count(kSync), 2);

  // A rush from a screen works the same way.
  player->RushSyncRequest();
  driver->Step();
  ASSERT_TRUE(server->WaitForCount(kSync, 3));
  driver->Step(60);
  Barrier();
  EXPECT_EQ(server->Count(kSync), 3);
  // Only the first SYNC answer plays the opening cloud.
  ASSERT_TRUE(StepUntil([&] { return main.synced >= 3; }));
  // Checked once three SYNC answers have been applied; earlier, a count of 1 would say nothing
  // about the later answers.
  EXPECT_EQ(cloud.played, 1);
}

// Two fixed clocks make the timestamps exact: lastUpdate starts at 1 tick and localClock returns
// 42, so reading 42 proves that the SYNC answer wrote it.
TEST_F(PlayerSync, SyncAnswerAppliesTheStartingBase) {
  StoreAccount("Cy", std::string("pw"));
  const Data::DateTime constructed = Data::DateTime(1, Data::DateTimeKind::Local);
  // Runs inside the scene loader, right after the Player is created and before its first frame, so
  // the clock is replaced before any answer can use it.
  onGameScene = [&](Player& p) {
    p.localClock = [] { return Data::DateTime(42, Data::DateTimeKind::Local); };
    p.lastUpdate = constructed;
  };
  LogIn();
  // Town hall 500 of 1000 and a storage 250 of 1500, for both resources.
  EXPECT_EQ(player->gold(), 750);
  EXPECT_EQ(player->maxGold(), 2500);
  EXPECT_EQ(player->elixir(), 750);
  EXPECT_EQ(player->maxElixir(), 2500);
  EXPECT_EQ(player->townHallLevel(), 1);
  EXPECT_EQ(player->barracksLevel(), 1);
  // The record keeps the name encoded, whereas the HUD profile below receives it decoded.
  EXPECT_EQ(Data::DecodeString(player->data.name), "Cy");
  EXPECT_EQ(player->lastUpdate.ticks, 42);
  EXPECT_EQ(player->lastUpdateSent.ticks, 42);
  EXPECT_EQ(main.synced, 1);
  ASSERT_FALSE(hud.resources.empty());
  EXPECT_EQ(hud.resources.back().gold, "750");
  // The totals add up over both buildings: 500 + 250 = 750 held, 1000 + 1500 = 2500 capacity,
  // which gives a fill of 0.3.
  EXPECT_FLOAT_EQ(hud.resources.back().goldFill, 750.0f / 2500.0f);
  ASSERT_FALSE(hud.profiles.empty());
  EXPECT_EQ(hud.profiles.back().name, "Cy");
  // The definitions came with the AUTH answer.
  EXPECT_TRUE(player->GetServerBuilding(Data::BuildingID::townhall, 1).has_value());
}

// A name changed on the server (a rename) is the one the next log-in sends,
// so the device does not log in to a new account of its old name.
TEST_F(PlayerSync, TheStoredNameFollowsTheSyncedOne) {
  StoreAccount("Cy", std::string("pw"));
  LogIn();
  // Both the account's own name and the one in its base record change, each in encoded form, so
  // that the log-in name and the synced name stay the same.
  ASSERT_TRUE(
      server->UpdateAccount("Cy", [](DevServer::Account& a) { a.name = a.base.name = Data::EncodeString("Cyrus"); }));
  // The client sees the new name when it next receives its record, so a SYNC is requested instead
  // of waiting for a clearing answer.
  player->RushSyncRequest();
  ASSERT_TRUE(StepUntil([&] { return Data::DecodeString(player->data.name) == "Cyrus"; }));
  // The preference holds the encoded form, the same as StoreAccount writes and AUTH sends.
  EXPECT_EQ(app->preferences().GetString(Player::username_key, ""), Data::EncodeString("Cyrus"));
}

TEST_F(PlayerSync, ClockAdvancesByRoundedScaledFrameTime) {
  StoreAccount("Dee", std::string("pw"));
  LogIn();
  // At 60 frames a second each frame adds 17 ms, not 16.67.
  const Data::DateTime t0 = player->data.nowTime;
  driver->Step(3);
  // Rounding is done per frame: three frames give 3 * 17 = 51 ms, while rounding their sum would
  // give 50.
  EXPECT_EQ(player->data.nowTime.ticks - t0.ticks, 3 * 17 * Data::DateTime::kTicksPerMillisecond);

  // Paused: the clock stands still.
  app->SetTimeScale(0.0f);
  const Data::DateTime t1 = player->data.nowTime;
  driver->Step(5);
  EXPECT_EQ(player->data.nowTime, t1);

  // Half speed: 8.33 ms rounds to 8.
  app->SetTimeScale(0.5f);
  driver->Step();
  // Measuring from t1 is still right, because the paused frames left the clock at that value.
  EXPECT_EQ(player->data.nowTime.ticks - t1.ticks, 8 * Data::DateTime::kTicksPerMillisecond);

  // 12.5 ms rounds away from zero, to 13.
  app->SetTimeScale(1.0f);
  // 12.5 ms is an exact tie: rounding half to even would give 12, so 13 tells the two rules apart.
  driver->frameSeconds = 0.0125;
  const Data::DateTime t2 = player->data.nowTime;
  driver->Step();
  // Confirms that the engine passed the frame time through unchanged; otherwise the next check
  // would not be testing a tie.
  EXPECT_FLOAT_EQ(app->time().deltaTime * 1000.0f, 12.5f);
  EXPECT_EQ(player->data.nowTime.ticks - t2.ticks, 13 * Data::DateTime::kTicksPerMillisecond);
}

// The rush made during the battle is held back, not dropped: after the battle one frame sends the
// second SYNC without another rush.
TEST_F(PlayerSync, NoSyncWhileInBattleButTheClockRuns) {
  StoreAccount("Eve", std::string("pw"));
  LogIn();
  Player::setInBattle(true);
  player->RushSyncRequest();
  const Data::DateTime t0 = player->data.nowTime;
  driver->Step(30);
  // The barrier's packet still goes out during a battle, so the count is reliable here too.
  Barrier();
  EXPECT_EQ(server->Count(kSync), 1);
  EXPECT_GT(player->data.nowTime, t0);
  // Leaving the battle resumes at once.
  Player::setInBattle(false);
  driver->Step();
  EXPECT_TRUE(server->WaitForCount(kSync, 2));
}

TEST_F(PlayerSync, ExpiredVersionShowsItsBoxAndTheLogInCompletes) {
  StoreAccount("Fay", std::string("pw"));
  StartServer();
  // Near misses of the accepted "1.0.0", one with a trailing space, show that versions are
  // compared as whole strings.
  server->SetAcceptedVersions({"0.9.0", "1.0.1", "1.0.0 "});
  Connect();
  LoadGame();
  ASSERT_TRUE(StepUntil([&] { return player->connected() && !player->firstSyncPending(); }));
  EXPECT_EQ(MessageBox::activeLayout(), ToInt(MessageLayout::message));
  EXPECT_EQ(BoxText(1), "This version is expired. Please download the new version of the game.");
  EXPECT_FALSE(MessageBox::instance()->closableByBackground());
  // The box does not hold up the log-in: behind it the first SYNC was sent and its record applied.
  EXPECT_EQ(server->Count(kSync), 1);
  EXPECT_EQ(player->gold(), 750);

  // The button opens the support link and leaves the box open.
  ASSERT_TRUE(driver->Click(BoxButtonPath(1)));
  driver->Step();
  EXPECT_EQ(urls->opened, std::vector<std::string>{"https://support.example/group"});
  EXPECT_EQ(MessageBox::activeLayout(), ToInt(MessageLayout::message));
}

// Counterpart of the expired case: the list holds the client's exact version.
TEST_F(PlayerSync, AcceptedVersionShowsNoBox) {
  StoreAccount("Gus", std::string("pw"));
  StartServer();
  server->SetAcceptedVersions({"1.0.0"});
  Connect();
  LoadGame();
  ASSERT_TRUE(StepUntil([&] { return player->connected(); }));
  EXPECT_FALSE(MessageBox::isActive());
}

TEST_F(PlayerSync, RefusedAuthShowsTheFailureBoxWithoutDisconnectBoxOrSync) {
  StartServer();
  // AddAccount takes the plain name, while StoreAccount encodes it for the device. The account
  // must exist beforehand, as an unknown name would be registered with the wrong password and
  // accepted.
  server->AddAccount("Hal", "right-password");
  StoreAccount("Hal", std::string("wrong-password"));
  Connect();
  LoadGame();
  ASSERT_TRUE(StepUntil([&] { return MessageBox::isActive(); }));
  EXPECT_EQ(MessageBox::activeLayout(), ToInt(MessageLayout::error));
  EXPECT_EQ(BoxText(0), "Failed to authenticate your account.");
  EXPECT_FALSE(player->connected());
  // The client let go of the connection; the server sees it close.
  ASSERT_TRUE(server->WaitFor([&] { return server->SessionCount() == 0; }));
  // Leaves time for a late disconnect report, which would otherwise show up as a different box
  // text or a log line.
  driver->Step(60);
  // No barrier is possible here, as the client has no connection left to send one on.
  EXPECT_EQ(server->Count(kSync), 0);
  EXPECT_EQ(BoxText(0), "Failed to authenticate your account.");
  EXPECT_FALSE(log.Contains("The connection to the server was lost"));

  // Its button restarts at the start scene without a client.
  ASSERT_TRUE(driver->Click(BoxButtonPath(0)));
  driver->Step();
  EXPECT_EQ(app->activeScene(), 0);
  EXPECT_FALSE(Sarnelle::Client::HasInstance());
  // The Player went with the game scene, so the fixture's player pointer must not be used after
  // the restart.
  EXPECT_EQ(Player::instanse(), nullptr);
}

TEST_F(PlayerSync, BoxesSpeakChineseInChinese) {
  StartServer();
  // Refuses AUTH whatever the account holds, so the box appears without setting up a wrong
  // password.
  server->ForceResult(kAuth, 0);
  Connect();
  StoreAccount("Wu", std::string("pw"));
  LoadGame();
  Language::instanse().SetLanguage(Language::LanguageID::chinese);
  ASSERT_TRUE(StepUntil([&] { return MessageBox::isActive(); }));
  EXPECT_EQ(BoxText(0), "认证失败");
  EXPECT_EQ(driver->TextOf(BoxButtonPath(0)), "重试");
}

TEST_F(PlayerSync, ForcedAuthFailureCode) {
  StartServer();
  // A code that is neither 0 nor 1 must also count as a refusal; the account itself would have
  // been accepted.
  server->ForceResult(kAuth, 7);
  Connect();
  StoreAccount("Ida", std::string("pw"));
  LoadGame();
  ASSERT_TRUE(StepUntil([&] { return MessageBox::isActive(); }));
  EXPECT_EQ(MessageBox::activeLayout(), ToInt(MessageLayout::error));
  EXPECT_FALSE(player->connected());
}

// A ban stops the handling of the answer partway: record, totals and HUD are applied, but the
// timestamp, the first-sync mark and the opening cloud are not reached. lastUpdate therefore stays
// at 5 ticks although localClock returns 99.
TEST_F(PlayerSync, BannedRecordIsAppliedThenTheBanBox) {
  StartServer();
  server->AddAccount("Jo", "pw");
  // The account has to be added first, because otherwise it would not exist until its first AUTH.
  server->SetBanned("Jo", true);
  StoreAccount("Jo", std::string("pw"));
  Connect();
  const Data::DateTime constructed(5, Data::DateTimeKind::Local);
  onGameScene = [&](Player& p) {
    p.lastUpdate = constructed;
    p.localClock = [] { return Data::DateTime(99, Data::DateTimeKind::Local); };
  };
  LoadGame();
  ASSERT_TRUE(StepUntil([&] { return player->data.banned; }));
  EXPECT_EQ(player->gold(), 750);  // totals and HUD were updated first
  EXPECT_EQ(main.synced, 1);
  EXPECT_EQ(MessageBox::activeLayout(), ToInt(MessageLayout::message));
  EXPECT_EQ(BoxText(1), "Your account has been banned. Please contact us for more information.");
  EXPECT_FALSE(MessageBox::instance()->closableByBackground());
  EXPECT_EQ(player->lastUpdate, constructed);
  EXPECT_TRUE(player->firstSyncPending());
  EXPECT_EQ(cloud.played, 0);
  // The request still counts as outstanding, which keeps the loop from sending a second SYNC in
  // the frames below.
  EXPECT_TRUE(player->updating());
  driver->Step(30);
  Barrier();
  EXPECT_EQ(server->Count(kSync), 1);
}

// Code 0 is a readable refusal: it ends the first sync and plays the cloud, but no record is
// applied and nothing is asked again. Compare code 1 without a record, which is retried.
TEST_F(PlayerSync, SyncFailureSendsNothingNew) {
  StoreAccount("Kit", std::string("pw"));
  StartServer();
  server->ForceResult(kSync, 0);
  Connect();
  LoadGame();
  ASSERT_TRUE(StepUntil([&] { return player->connected() && !player->firstSyncPending(); }));
  EXPECT_EQ(cloud.played, 1);
  EXPECT_EQ(main.synced, 0);
  driver->Step(30);
  Barrier();
  EXPECT_EQ(server->Count(kSync), 1);
}

TEST_F(PlayerSync, ServerClosingGivesOneBoxAndTryAgainRestarts) {
  StoreAccount("Lu", std::string("pw"));
  LogIn();
  server->CloseConnections();
  ASSERT_TRUE(StepUntil([&] { return MessageBox::isActive(); }));
  EXPECT_EQ(MessageBox::activeLayout(), ToInt(MessageLayout::error));
  EXPECT_EQ(BoxText(0), "Failed to connect to server. Please check you internet connection and try again.");
  EXPECT_FALSE(player->connected());
  // The loop and the clock stop.
  const Data::DateTime t = player->data.nowTime;
  // Clears the way for a SYNC, so the stopped loop is tested with a request waiting.
  player->RushSyncRequest();
  driver->Step(10);
  EXPECT_EQ(player->data.nowTime, t);
  // A second disconnect report cannot open a second box.
  player->DisconnectedFromServer();
  driver->Step(5);
  // One log line across both reports shows that the second was ignored, not merely hidden behind
  // the open box.
  EXPECT_EQ(log.Count("The connection to the server was lost"), 1u);

  ASSERT_TRUE(driver->Click(BoxButtonPath(0)));
  driver->Step();
  EXPECT_EQ(app->activeScene(), 0);
  EXPECT_FALSE(Sarnelle::Client::HasInstance());
}

// A restart out of a paused game must not leave the start scene at time scale 0.
TEST_F(PlayerSync, RestartGameResetsTimeScaleAndDropsTheConnection) {
  StoreAccount("Max", std::string("pw"));
  LogIn();
  app->SetTimeScale(0.0f);
  Player::RestartGame();
  // The scene change takes effect when a frame is stepped, not inside RestartGame.
  driver->Step();
  EXPECT_EQ(app->time().timeScale, 1.0f);
  EXPECT_EQ(app->activeScene(), 0);
  EXPECT_FALSE(Sarnelle::Client::HasInstance());
  // Closing the connection raised no event: no box, and the server saw it go.
  ASSERT_TRUE(server->WaitFor([&] { return server->SessionCount() == 0; }));
  // Further frames run whatever the old client may have queued, so a late disconnect event would
  // be noticed.
  driver->Step(5);
  EXPECT_FALSE(log.Contains("The connection to the server was lost"));
}

// Walks through the places where a secret could reach the log: AUTH, the version box, a server
// frame carrying the password, and a lost connection. The password is long so that a match cannot
// be chance, as it might be with "pw".
TEST_F(PlayerSync, LogNeverHoldsThePasswordOrTheDeviceId) {
  const std::string password = "pa55-Word-that-is-long";
  StartServer();
  server->SetAcceptedVersions({"0.1"});
  StoreAccount("Ned", password);
  Connect();
  LoadGame();
  ASSERT_TRUE(StepUntil([&] { return player->connected() && !player->firstSyncPending(); }));
  Sarnelle::Packet confirm;
  confirm.Write(ToInt(RequestsID::EMAILCONFIRM));
  confirm.Write(std::int32_t{1});
  confirm.Write(password);
  ServerSends(confirm);
  server->CloseConnections();
  // Waits for the error layout by name, since the version box is already active.
  ASSERT_TRUE(StepUntil([&] { return MessageBox::activeLayout() == ToInt(MessageLayout::error); }));
  // The absence checks below would pass on an empty log; this and the AUTH line prove that the
  // capture worked.
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_TRUE(log.Contains("Sent AUTH"));
  EXPECT_FALSE(log.Contains(password));
  EXPECT_FALSE(log.Contains(kDevice));
}

// A SYNC answer that does not read clears the outstanding flag: asked again
// after a pause, and the loop goes on once one reads.
TEST_F(PlayerSync, UnreadableSyncIsAskedAgainAfterAPause) {
  // LogIn cannot be used in this test, because it waits for a first SYNC that stays unreadable
  // until the forced result is cleared.
  Player::settings().unreadAnswerPause = 0.3;
  StoreAccount("Ola", std::string("pw"));
  StartServer();
  server->ForceResult(kSync, 1);  // 1 and no record
  Connect();
  LoadGame();
  ASSERT_TRUE(StepUntil([&] { return log.Contains("Asking again for the unreadable answer"); }));
  const double asked = app->time().realtimeSinceStartup;
  ASSERT_TRUE(StepUntil([&] { return server->Count(kSync) == 2; }));
  // The bound is below the 0.3 s pause because the start time is read after the frame that wrote
  // the log line.
  EXPECT_GE(app->time().realtimeSinceStartup - asked, 0.25) << "no pause between tries";
  server->ClearForcedResults();
  ASSERT_TRUE(StepUntil([&] { return !player->firstSyncPending(); }));
  EXPECT_EQ(player->gold(), 750);
  EXPECT_FALSE(MessageBox::isActive());
  // The loop goes on.
  player->RushSyncRequest();
  // Four counts two tries with the forced answer, the one that reads, and the rush.
  ASSERT_TRUE(StepUntil([&] { return server->Count(kSync) >= 4; }));
}

TEST_F(PlayerSync, SyncThatNeverReadsEndsInTheConnectionBox) {
  // A short pause lets the retries run out well within StepUntil's deadline.
  Player::settings().unreadAnswerPause = 0.02;
  StoreAccount("Pia", std::string("pw"));
  LogIn();
  server->ForceResult(kSync, 1);
  player->RushSyncRequest();
  ASSERT_TRUE(StepUntil([&] { return MessageBox::isActive(); }));
  EXPECT_EQ(MessageBox::activeLayout(), ToInt(MessageLayout::error));
  EXPECT_EQ(BoxText(0), "Failed to connect to server. Please check you internet connection and try again.");
  EXPECT_FALSE(player->connected());
  driver->Step(20);
  // The SYNC of the log-in and the rushed one make 2, and each retry adds one: with 3 retries the
  // total would be 5. The frames stepped before show that it stops there.
  EXPECT_EQ(server->Count(kSync), 2 + Player::settings().unreadAnswerRetries);
}

TEST_F(PlayerSync, AConnectionLostWhileTheSceneLoadedShowsTheBox) {
  StoreAccount("Quinn", std::string("pw"));
  StartServer();
  Connect();
  server->CloseConnections();
  // WaitReal steps no frames, so NetPump does not run between the loss and the loading of the
  // scene; the Player starts with a client that is already disconnected.
  ASSERT_TRUE(WaitReal([&] { return !Sarnelle::Client::instance().isConnected(); }));
  LoadGame();
  ASSERT_TRUE(StepUntil([&] { return MessageBox::isActive(); }));
  EXPECT_EQ(BoxText(0), "Failed to connect to server. Please check you internet connection and try again.");
  // The Player must notice the dead connection before it tries to authenticate.
  EXPECT_EQ(server->Count(kAuth), 0);
}

// With no link to open, the same button of the version box quits the game instead. SetUp fills the
// link in, so it has to be cleared before the box is used.
TEST_F(PlayerSync, ExitWithoutASupportLinkClosesTheClient) {
  Player::settings().supportGroupLink.clear();
  StoreAccount("Rex", std::string("pw"));
  StartServer();
  server->SetAcceptedVersions({"0.9.0"});
  Connect();
  LoadGame();
  ASSERT_TRUE(StepUntil([&] { return MessageBox::activeLayout() == ToInt(MessageLayout::message); }));
  EXPECT_FALSE(app->quitRequested());
  ASSERT_TRUE(driver->Click(BoxButtonPath(1)));
  EXPECT_TRUE(app->quitRequested());
  EXPECT_TRUE(urls->opened.empty());
}

}  // namespace
}  // namespace playertest
